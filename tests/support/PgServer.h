#pragma once
// A PostgreSQL server of the test's own: initdb in a scratch directory, then
// postgres listening on a Unix socket in that directory only (no TCP at all),
// local connections trusted except for one role that must give a password.
// When the tests run as root the server runs as the `postgres` system user
// (or `nobody`), with the scratch directory given to it. Stop() and Start()
// take it away and bring it back on the same data; the destructor stops it
// and removes the directory. Never touches a system database.

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::testing {

class PgServer {
public:
    // The role that logs in only with Password() (SCRAM over the socket).
    static constexpr const char* PasswordRole = "velmora_pw";

    PgServer();
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    // Whether the server runs; Error() says why not.
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    // The directory of the socket (libpq's host).
    const std::filesystem::path& SocketDirectory() const { return dir_; }
    // A key=value connection string for database, as the trusted superuser.
    std::string ConnectionString(const std::string& database) const;
    // The same as a postgresql:// address (the socket directory encoded).
    std::string Uri(const std::string& database) const;
    const std::string& Password() const { return password_; }

    // Creates a new empty database and returns its name.
    std::string CreateDatabase();
    // Runs sql in database; the rows of its last result as texts (NULL as
    // ""). Throws std::runtime_error with the server's message on an error.
    std::vector<std::vector<std::string>> Query(const std::string& database, const std::string& sql);
    // The one value of a query that returns one row of one column.
    std::string Value(const std::string& database, const std::string& sql);

    // Stops the server (fast shutdown: clients are cut off) and starts it
    // again on the same data and socket.
    bool Stop();
    bool Start();
    // Stops every process of the server where it stands (SIGSTOP), as a
    // machine that stopped answering; Thaw lets them go on.
    bool Freeze();
    bool Thaw();
    // Stops it without a clean shutdown (immediate: the next start
    // recovers from the log), and starts it again.
    bool CrashAndRestart();

private:
    bool Run(const std::vector<std::string>& args);
    bool SignalAll(int sig);

    std::filesystem::path dir_;
    std::filesystem::path data_;
    std::filesystem::path bin_;
    std::string runAs_; // the user the server runs as, when we are root
    std::string password_;
    std::string error_;
    int databases_ = 0;
    bool running_ = false;
};

} // namespace velmora::testing
