#include "server/PgChanges.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string_view>

#include "server/PgConnection.h"

namespace velmora {

namespace {

// The channel each change of the results is told on.
constexpr const char* Channel = "velmora_results";

} // namespace

PgChanges::PgChanges(const std::vector<const char*>& keywords, const std::vector<std::string>& values)
    : keywords_(keywords), values_(values) {
    // Counts of changes no other store of the process gives, so that a page
    // kept for one store is never taken for another's.
    static std::atomic<std::uint64_t> stores{0};
    changes_ = (stores.fetch_add(1) + 1) << 40;
    // A mark no other server's notices carry.
    std::random_device random;
    mark_ = std::to_string(random()) + "-" + std::to_string(random()) + ":";
    listener_ = std::thread([this] { Listen(); });
}

PgChanges::~PgChanges() {
    stop_ = true;
    listener_.join();
}

// Holds a connection that listens on the channel, and counts each notice
// as a change: while it listens, a kept table is the table until the count
// moves. Without it (the database gone) nothing kept is believed.
void PgChanges::Listen() {
    std::unique_ptr<PgConnection> c;
    const auto drop = [&] {
        listening_ = false;
        changes_.fetch_add(1);
        c.reset();
    };
    while (!stop_) {
        if (!c) {
            try {
                auto fresh =
                    std::make_unique<PgConnection>(keywords_, values_, PgClock::now() + PgConnectPatience);
                fresh->WaitUntil(PgClock::now() + PgAnswerPatience);
                fresh->Exec((std::string("LISTEN ") + Channel).c_str());
                c = std::move(fresh);
                listenFd_ = c->Socket();
                // Whatever changed before the listening began is read again.
                changes_.fetch_add(1);
                listening_ = true;
            } catch (const StoreError&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                continue;
            }
        }
        pollfd p{c->Socket(), POLLIN, 0};
        const int ready = ::poll(&p, 1, 500);
        try {
            // A quiet connection is asked for a sign of life: a database
            // that stopped answering, or a lost peer, is not listened to.
            c->WaitUntil(PgClock::now() + PgAnswerPatience);
            if (ready == 0)
                c->Exec("SELECT 1");
            else if (ready > 0 && !PQconsumeInput(c->Raw()))
                throw StoreError("the listening connection was lost");
        } catch (const StoreError&) {
            drop();
            continue;
        }
        bool told = false;
        std::uint64_t heard = 0;
        while (PGnotify* n = PQnotifies(c->Raw())) {
            const std::string_view extra = n->extra ? n->extra : "";
            if (extra.substr(0, mark_.size()) == mark_)
                heard = std::max<std::uint64_t>(heard, std::strtoull(n->extra + mark_.size(), nullptr, 10));
            PQfreemem(n);
            told = true;
        }
        if (told)
            changes_.fetch_add(1);
        if (heard) {
            {
                std::lock_guard<std::mutex> lock(heardMutex_);
                heard_ = std::max(heard_, heard);
            }
            heardWake_.notify_all();
        }
    }
    listening_ = false;
}

// The count of changes, when the listening connection is there to tell
// them: a notice already waiting on its socket counts as one more (the
// listener may not have read it yet).
std::optional<std::uint64_t> PgChanges::Count() const {
    if (!listening_)
        return std::nullopt;
    const std::uint64_t count = changes_.load();
    pollfd p{listenFd_.load(), POLLIN, 0};
    if (::poll(&p, 1, 0) != 0)
        return std::nullopt;
    if (!listening_)
        return std::nullopt;
    return count;
}

std::uint64_t PgChanges::Tell(PgConnection& c) {
    const std::uint64_t told = ++notices_;
    c.Run("SELECT pg_notify($1, $2)", {Channel, mark_ + std::to_string(told)});
    return told;
}

void PgChanges::Committed(std::uint64_t told) {
    changes_.fetch_add(1);
    std::unique_lock<std::mutex> lock(heardMutex_);
    heardWake_.wait_for(lock, std::chrono::milliseconds(50), [&] { return heard_ >= told || !listening_; });
}

} // namespace velmora
