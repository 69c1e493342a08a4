/*
 * Drives one PostgreSQL connection through libpq's asynchronous calls, so that connecting and
 * ordinary commands give up at a deadline instead of hanging. Exec and Run send a command and
 * leave the rest to Await, which flushes, polls and gathers results through Wait. Stream and Next
 * take the other path, in blocking mode, one row at a time until null. A timeout closes the
 * connection, and Live then refuses each later command.
 */
#include "server/PgConnection.h"

#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace velmora {

namespace {

// Stands in for libpq's default processor, which prints the server's notices on stderr.
void IgnoreNotice(void*, const char*) {}

} // namespace

std::string FirstLine(std::string text) {
    const std::size_t end = text.find('\n');
    if (end != std::string::npos)
        text.resize(end);
    return text;
}

// Reads the text form, so "42" gives 42; SQL NULL arrives as an empty string and gives 0.
std::int64_t PgInt(const PGresult* r, int row, int column) {
    return std::strtoll(PQgetvalue(r, row, column), nullptr, 10);
}

std::string PgText(const PGresult* r, int row, int column) {
    return std::string(PQgetvalue(r, row, column), static_cast<std::size_t>(PQgetlength(r, row, column)));
}

PgConnection::PgConnection(const std::vector<const char*>& keywords, const std::vector<std::string>& values,
                           PgClock::time_point deadline)
    : deadline_(std::min(deadline, PgClock::now() + PgConnectPatience)) {
    std::vector<const char*> k(keywords), v;
    for (const std::string& value : values)
        v.push_back(value.c_str());
    // libpq finds the end of both arrays by a null keyword.
    k.push_back(nullptr);
    v.push_back(nullptr);
    c_ = PQconnectStartParams(k.data(), v.data(), 0);
    for (PostgresPollingStatusType state = PGRES_POLLING_WRITING; state != PGRES_POLLING_OK;) {
        if (!c_ || PQstatus(c_) == CONNECTION_BAD || state == PGRES_POLLING_FAILED) {
            // Copied before Close, which frees libpq's message. Close is called by hand because a
            // constructor that throws never reaches its destructor.
            const std::string message = c_ ? FirstLine(PQerrorMessage(c_)) : "out of memory";
            Close();
            throw PgError("cannot connect to the database: " + message, "");
        }
        if (!Wait(state == PGRES_POLLING_READING ? POLLIN : POLLOUT)) {
            Close();
            throw PgError("cannot connect to the database: no answer", PgNoAnswer);
        }
        state = PQconnectPoll(c_);
    }
    PQsetNoticeProcessor(c_, IgnoreNotice, nullptr);
    PQsetnonblocking(c_, 1);
    deadline_ = PgClock::time_point::max();
}

PgResult PgConnection::Exec(const char* sql) {
    Live();
    if (!PQsendQuery(c_, sql))
        throw Lost();
    return Await();
}

// Each distinct SQL text is prepared once per connection, under the names v1, v2 and so on. The
// name is stored only after Await succeeds, so a failed prepare is tried again next time.
PgResult PgConnection::Run(const char* sql, const std::vector<std::string>& params) {
    Live();
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
        std::string name = "v" + std::to_string(prepared_.size() + 1);
        if (!PQsendPrepare(c_, name.c_str(), sql, 0, nullptr))
            throw Lost();
        Await();
        found = prepared_.emplace(sql, std::move(name)).first;
    }
    std::vector<const char*> values;
    for (const std::string& p : params)
        values.push_back(p.c_str());
    if (!PQsendQueryPrepared(c_, found->second.c_str(), static_cast<int>(values.size()), values.data(),
                             nullptr, nullptr, 0))
        throw Lost();
    return Await();
}

void PgConnection::Stream(const char* sql) {
    Live();
    PQsetnonblocking(c_, 0);
    if (!PQsendQueryParams(c_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) || !PQsetSingleRowMode(c_))
        throw PgError("query: " + FirstLine(PQerrorMessage(c_)), "");
}

// In single-row mode the rows end with an empty PGRES_TUPLES_OK. Results must be read down to null
// before libpq accepts another command, hence the draining here and after an error.
PgResult PgConnection::Next() {
    PgResult r(PQgetResult(c_));
    if (!r)
        return r;
    if (PQresultStatus(r.get()) == PGRES_TUPLES_OK) {
        // The end of the rows; drain what follows.
        while (PgResult rest{PQgetResult(c_)}) {
        }
        PQsetnonblocking(c_, 1);
        return nullptr;
    }
    if (PQresultStatus(r.get()) != PGRES_SINGLE_TUPLE) {
        const PgError error = Error(r.get());
        while (PgResult rest{PQgetResult(c_)}) {
        }
        PQsetnonblocking(c_, 1);
        throw error;
    }
    return r;
}

void PgConnection::Close() {
    PQfinish(c_);
    c_ = nullptr;
}

void PgConnection::Live() {
    if (!c_)
        throw PgError("database: the connection was closed", "");
}

PgError PgConnection::Lost() const {
    return PgError("database: " + (c_ ? FirstLine(PQerrorMessage(c_)) : std::string("connection closed")),
                   "");
}

bool PgConnection::Wait(short events) {
    for (;;) {
        // Rounded up: with 0.3 ms left, poll waits 1 ms rather than being told the time is over.
        // An interrupted poll comes back here and counts only what remains.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - PgClock::now()).count();
        if (deadline_ != PgClock::time_point::max() && left <= 0)
            return false;
        pollfd p{PQsocket(c_), events, 0};
        const int n = ::poll(&p, 1, deadline_ == PgClock::time_point::max() ? -1 : static_cast<int>(left));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return true; // libpq tells what went wrong
    }
}

void PgConnection::GiveUp() {
    // A late answer would otherwise be taken for the next command's.
    Close();
    throw PgError("database: no answer in time", PgNoAnswer);
}

PgResult PgConnection::Await() {
    for (;;) {
        const int flushed = PQflush(c_);
        if (flushed == 0)
            break;
        if (flushed < 0)
            throw Lost();
        // Input is watched too: a server blocked on sending its own output may stop reading ours
        // until we take it.
        if (!Wait(POLLIN | POLLOUT))
            GiveUp();
        if (!PQconsumeInput(c_))
            throw Lost();
    }
    PgResult last;
    std::optional<PgError> error;
    for (;;) {
        while (PQisBusy(c_)) {
            if (!Wait(POLLIN))
                GiveUp();
            if (!PQconsumeInput(c_))
                throw Lost();
        }
        PgResult r(PQgetResult(c_));
        if (!r)
            break;
        const ExecStatusType status = PQresultStatus(r.get());
        // The first error is kept and thrown only after the null result, which leaves the
        // connection ready for another command. For a script of several statements, the last
        // result is returned.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && !error)
            error = Error(r.get());
        last = std::move(r);
    }
    if (error)
        throw *error;
    if (!last)
        throw Lost();
    return last;
}

PgError PgConnection::Error(const PGresult* r) const {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return PgError(std::string("database: ") + (primary ? primary : FirstLine(PQerrorMessage(c_))),
                   state ? state : "");
}

PgConnection::~PgConnection() {
    Close();
}

} // namespace velmora
