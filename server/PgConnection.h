#pragma once
// One libpq connection with the statements it has prepared, used by one
// thread at a time, and every wait on it bounded: connecting, sending and
// each answer end at the connection's deadline, and then the connection is
// closed (Broken) and the call throws PgError with State PgNoAnswer, so a
// database that stops answering costs a call its deadline, not a hang.

#include <libpq-fe.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/Store.h"

namespace velmora {

using PgClock = std::chrono::steady_clock;

// How long a call waits for the database: to connect, and for each answer.
inline constexpr auto PgConnectPatience = std::chrono::milliseconds(1000);
inline constexpr auto PgAnswerPatience = std::chrono::milliseconds(1000);

// Not an SQLSTATE: the database did not answer in time.
inline constexpr const char* PgNoAnswer = "no answer";

struct PgResultClearer {
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, PgResultClearer>;

// A failure of the database, with its SQLSTATE ("" when the connection
// itself failed, PgNoAnswer when it did not answer in time).
class PgError : public StoreError {
public:
    PgError(const std::string& message, std::string state) : StoreError(message), State(std::move(state)) {}
    std::string State;
};

class PgConnection {
public:
    // Connects by libpq's keywords and values, by the deadline (and within
    // PgConnectPatience); throws PgError, never naming a password.
    PgConnection(const std::vector<const char*>& keywords, const std::vector<std::string>& values,
                 PgClock::time_point deadline);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    bool Broken() const { return !c_ || PQstatus(c_) != CONNECTION_OK; }
    // The following calls wait for the database until then at most.
    void WaitUntil(PgClock::time_point deadline) { deadline_ = deadline; }
    int Socket() const { return c_ ? PQsocket(c_) : -1; }
    PGconn* Raw() { return c_; }

    // Runs statements that bind nothing; the last result.
    PgResult Exec(const char* sql);
    // Runs sql (prepared once per connection) with params bound as text.
    PgResult Run(const char* sql, const std::vector<std::string>& params);

    // Sends sql for its rows one at a time; Next gives each (nullptr after
    // the last). Waits as long as the rows take.
    void Stream(const char* sql);
    PgResult Next();

private:
    void Close();
    void Live();
    PgError Lost() const;
    bool Wait(short events);
    [[noreturn]] void GiveUp();
    PgResult Await();
    PgError Error(const PGresult* r) const;

    PGconn* c_ = nullptr;
    PgClock::time_point deadline_;
    std::unordered_map<const char*, std::string> prepared_;
};

// The first line of a text (libpq's messages run on with details).
std::string FirstLine(std::string text);

// A value of a result's row: as a number, and as text.
std::int64_t PgInt(const PGresult* r, int row, int column);
std::string PgText(const PGresult* r, int row, int column);

} // namespace velmora
