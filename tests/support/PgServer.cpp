/*
 * Runs a private PostgreSQL server by spawning its command-line programs, and queries it through
 * libpq. The constructor finds the programs, makes the scratch directory, runs initdb, writes the
 * configuration, starts the server and creates the password role; a step that reports failure
 * leaves its reason in error_ and ends the sequence. The process helper reads runAs_ and dir_, so
 * both must be set before the first program runs. running_ tells the start, stop, freeze and crash
 * methods whether there is a server to act on. Each query opens and closes its own connection, so
 * none is left over when the server stops.
 */
#include "support/PgServer.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <pwd.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace velmora::testing {

namespace {

// With TCP off, the port only forms part of the socket's file name, so it cannot clash with
// another server on 5432 whose socket lies in another directory.
constexpr int Port = 5432;
constexpr const char* Superuser = "velmora";

// The newest installed server's programs (Debian keeps them per version).
std::filesystem::path ServerPrograms() {
    // The forced directory is returned unchecked: a wrong one shows up later as a failed initdb,
    // an empty one as missing programs.
    if (const char* forced = std::getenv("VELMORA_PG_BINDIR"))
        return forced;
    std::filesystem::path best;
    int bestVersion = 0;
    // With an error code, a missing directory gives an empty loop instead of an exception, and the
    // empty path returned tells the constructor that nothing is installed.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        // Versions compare as numbers, so 15 beats 9, which it would not as text. A name without
        // leading digits gives 0 and never beats the starting bestVersion.
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion && std::filesystem::exists(entry.path() / "bin" / "initdb")) {
            bestVersion = version;
            best = entry.path() / "bin";
        }
    }
    return best;
}

// Works byte by byte, so "/tmp/a" becomes "%2Ftmp%2Fa". The unsigned char keeps isalnum defined
// for bytes above 127 and the hex form at two digits.
std::string PercentEncode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

void Append(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::app);
    out << text;
}

struct ConnectionCloser {
    void operator()(PGconn* c) const { PQfinish(c); }
};
struct ResultClearer {
    void operator()(PGresult* r) const { PQclear(r); }
};

} // namespace

PgServer::PgServer() {
    bin_ = ServerPrograms();
    if (bin_.empty()) {
        error_ = "no PostgreSQL server programs under /usr/lib/postgresql (run scripts/install-deps test)";
        return;
    }
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("velmora-pg-" + std::to_string(rd() % 1000000000u));
    data_ = dir_ / "data";
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
    // Only "pw-" and digits, so the password needs no escaping inside the quoted SQL literal of
    // CREATE ROLE.
    password_ = "pw-" + std::to_string(rd()) + std::to_string(rd());

    // postgres refuses to run as root: hand the directory to a system user.
    if (::geteuid() == 0) {
        const passwd* user = ::getpwnam("postgres");
        if (!user)
            user = ::getpwnam("nobody");
        if (!user) {
            error_ = "running as root and no postgres or nobody user to run the server as";
            return;
        }
        // From here on Run starts programs as this user, who must own the directory before initdb
        // creates the data directory in it.
        runAs_ = user->pw_name;
        if (::chown(dir_.c_str(), user->pw_uid, user->pw_gid) != 0) {
            error_ = "cannot give the scratch directory to " + runAs_;
            return;
        }
    }

    if (!Run({(bin_ / "initdb").string(), "--pgdata=" + data_.string(),
              "--username=" + std::string(Superuser), "--auth=trust", "--encoding=UTF8", "--locale=C.UTF-8",
              "--no-sync", "--no-instructions"})) {
        error_ = "initdb failed; see " + (dir_ / "commands.log").string();
        return;
    }
    // The password role is checked before the catch-all trust line.
    const std::filesystem::path hba = data_ / "pg_hba.conf";
    std::ifstream in(hba);
    std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    {
        // The old text must be in memory before this open empties the file. Rewriting in place
        // keeps the file's owner, so a server running as another user can still read it, and the
        // block closes it before the server starts.
        std::ofstream out(hba, std::ios::trunc);
        out << "local all " << PasswordRole << " scram-sha-256\n" << old;
    }
    // PostgreSQL takes the last value given for a setting, so these appended lines override what
    // initdb wrote above them.
    Append(data_ / "postgresql.conf", "listen_addresses = ''\n"
                                      "unix_socket_directories = '" +
                                          dir_.string() +
                                          "'\n"
                                          "port = " +
                                          std::to_string(Port) +
                                          "\n"
                                          "max_connections = 300\n"
                                          "shared_buffers = 256MB\n"
                                          "max_wal_size = 2GB\n"
                                          "fsync = on\n"
                                          "synchronous_commit = on\n"
                                          "log_min_messages = warning\n"
                                          "log_min_error_statement = panic\n");
    if (!Start()) {
        error_ = "the PostgreSQL server did not start; see " + (dir_ / "server.log").string();
        return;
    }
    // An exception leaving the constructor would skip the destructor and leave the started server
    // running, so the failure goes into error_ instead.
    try {
        Query("postgres", "CREATE ROLE " + std::string(PasswordRole) + " LOGIN PASSWORD '" + password_ + "'");
    } catch (const std::exception& e) {
        error_ = e.what();
    }
}

PgServer::~PgServer() {
    Stop();
    // After a failed setup the variable, whatever its value, keeps the directory, so the logs that
    // error_ names can still be read.
    if (!error_.empty() && std::getenv("VELMORA_KEEP_PG"))
        return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

// Runs one program to its end, its output appended to commands.log. True only when it could be
// started and exited with status 0; death by a signal counts as failure.
bool PgServer::Run(const std::vector<std::string>& args) {
    std::vector<std::string> full;
    // The "--" ends runuser's own options, so that those of the program are passed on to it.
    if (!runAs_.empty())
        full = {"runuser", "-u", runAs_, "--"};
    full.insert(full.end(), args.begin(), args.end());
    // argv points into the strings of full, which must therefore stay unchanged until the spawn.
    std::vector<char*> argv;
    for (const std::string& a : full)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string log = (dir_ / "commands.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Must follow the opening of descriptor 1, since it makes standard error a copy of whatever
    // that is at this moment.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PgServer::Start() {
    if (running_)
        return true;
    // With --wait, pg_ctl returns once the server is ready, so a query may follow at once.
    running_ = Run({(bin_ / "pg_ctl").string(), "start", "--pgdata=" + data_.string(), "--wait",
                    "--timeout=60", "--silent", "--log=" + (dir_ / "server.log").string()});
    return running_;
}

bool PgServer::Stop() {
    if (!running_)
        return true;
    // A failed stop leaves running_ true, so a later call, such as the destructor's, tries again.
    running_ = !Run({(bin_ / "pg_ctl").string(), "stop", "--pgdata=" + data_.string(), "--wait",
                     "--timeout=60", "--silent", "--mode=fast"});
    return !running_;
}

// The postmaster (first line of postmaster.pid) and its children.
bool PgServer::SignalAll(int sig) {
    std::ifstream pidFile(data_ / "postmaster.pid");
    long postmaster = 0;
    // Zero or a negative number must not reach kill, which would take it for a process group.
    if (!(pidFile >> postmaster) || postmaster <= 0)
        return false;
    std::vector<long> pids{postmaster};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The program name stands in parentheses and may itself hold spaces or parentheses, so
        // fields are counted from the last one. "812 (postgres) S 790 ..." leaves "S 790 ...",
        // hence parent 790. A process that has ended meanwhile gives no line and is skipped.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        long parent = 0;
        if (rest >> state >> parent && parent == postmaster)
            pids.push_back(std::stol(name));
    }
    bool ok = true;
    // kill stands before the && so that every process gets the signal even after one has failed.
    for (long pid : pids)
        ok = ::kill(static_cast<pid_t>(pid), sig) == 0 && ok;
    return ok;
}

// running_ stays true while frozen. Call Thaw before Stop: a stopped process does not act on the
// shutdown request, and pg_ctl would wait out its timeout.
bool PgServer::Freeze() {
    return running_ && SignalAll(SIGSTOP);
}

bool PgServer::Thaw() {
    return running_ && SignalAll(SIGCONT);
}

bool PgServer::CrashAndRestart() {
    if (!running_)
        return false;
    running_ = !Run({(bin_ / "pg_ctl").string(), "stop", "--pgdata=" + data_.string(), "--wait",
                     "--timeout=60", "--silent", "--mode=immediate"});
    // Start returns at once while running_ is true, so it is tried only after the stop succeeded.
    return !running_ && Start();
}

std::string PgServer::ConnectionString(const std::string& database) const {
    return "host='" + dir_.string() + "' port=" + std::to_string(Port) + " user=" + Superuser +
           " dbname=" + database;
}

std::string PgServer::Uri(const std::string& database) const {
    // The host part stays empty and the socket directory goes into the query, where its slashes
    // must be encoded.
    return "postgresql://" + std::string(Superuser) + "@/" + database +
           "?host=" + PercentEncode(dir_.string()) + "&port=" + std::to_string(Port);
}

std::string PgServer::CreateDatabase() {
    const std::string name = "velmora_" + std::to_string(++databases_);
    Query("postgres", "CREATE DATABASE " + name);
    return name;
}

// PQexec runs several statements in one string as a single transaction, so CREATE DATABASE, which
// PostgreSQL refuses inside one, needs a call of its own. A command without rows gives an empty
// result.
std::vector<std::vector<std::string>> PgServer::Query(const std::string& database, const std::string& sql) {
    std::unique_ptr<PGconn, ConnectionCloser> c(PQconnectdb(ConnectionString(database).c_str()));
    if (PQstatus(c.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect to the test database: ") +
                                 PQerrorMessage(c.get()));
    std::unique_ptr<PGresult, ResultClearer> r(PQexec(c.get(), sql.c_str()));
    const ExecStatusType status = PQresultStatus(r.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw std::runtime_error(std::string("test query failed: ") + PQerrorMessage(c.get()));
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        std::vector<std::string> row;
        for (int j = 0; j < PQnfields(r.get()); ++j)
            row.emplace_back(PQgetvalue(r.get(), i, j), static_cast<std::size_t>(PQgetlength(r.get(), i, j)));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string PgServer::Value(const std::string& database, const std::string& sql) {
    const auto rows = Query(database, sql);
    if (rows.size() != 1 || rows[0].size() != 1)
        throw std::runtime_error("test query did not give one value: " + sql);
    return rows[0][0];
}

} // namespace velmora::testing
