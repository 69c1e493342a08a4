// velmora-scores: the world table page of the game, and the maker's tools
// to hide a result and to export every result with its e-mail address.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <string>

#include "server/CommandLine.h"
#include "server/HttpServer.h"
#include "server/PgStore.h"
#include "server/RateLimiter.h"
#include "server/ScoreService.h"
#include "server/Store.h"

using namespace velmora;

// Does one of three jobs on the store the options name: hides a result, exports them all, or
// serves the page until a signal comes. The store is migrated before each of them, and HideId is
// looked at first, so with Export also set only the hiding is done. The exit code is 2 for a bad
// command line, 1 for a failure.
int main(int argc, char** argv) {
    CommandLine options;
    std::string error;
    if (!ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "velmora-scores: %s\n%s", error.c_str(), Usage().c_str());
        return 2;
    }
    if (options.Help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    // The maker's tools read a table that exists; they never make an empty one.
    if ((options.HideId || options.Export) && !IsPgConnectionString(options.Database) &&
        !std::filesystem::exists(options.Database)) {
        std::fprintf(stderr, "velmora-scores: il database %s non esiste\n", options.Database.c_str());
        return 1;
    }
    try {
        std::unique_ptr<Store> store = OpenStore(options.Database);
        store->Migrate();
        if (options.HideId) {
            // False means an unknown id; a database failure throws StoreError instead and ends in
            // the catch below, also with code 1.
            if (!store->Hide(*options.HideId)) {
                std::fprintf(stderr, "velmora-scores: nessun risultato con id %lld\n",
                             static_cast<long long>(*options.HideId));
                return 1;
            }
            std::fprintf(stderr, "velmora-scores: risultato %lld tolto dalla tabella\n",
                         static_cast<long long>(*options.HideId));
            return 0;
        }
        if (options.Export) {
            WriteCsv(*store, std::cout);
            // Flushed before the stream is tested: rows still in the buffer could fail to be
            // written, on a full disk say, after 0 had been chosen.
            std::cout.flush();
            return std::cout ? 0 : 1;
        }

        // SIGINT and SIGTERM end the service cleanly; the pool's threads never see them.
        sigset_t stop;
        sigemptyset(&stop);
        sigaddset(&stop, SIGINT);
        sigaddset(&stop, SIGTERM);
        // Threads inherit the mask of their creator, so this comes before the server is made;
        // sigwait also needs both signals blocked here.
        pthread_sigmask(SIG_BLOCK, &stop, nullptr);
        // Writing to a connection the client has closed then fails with EPIPE instead of ending
        // the process.
        std::signal(SIGPIPE, SIG_IGN);

        // Destruction runs in reverse: server, service, limiter, and the store last.
        RateLimiter limiter(options.Limit);
        ScoreService service(*store, limiter);
        HttpOptions http;
        http.Address = options.Address;
        http.Port = options.Port;
        http.Proxies = options.Proxies;
        HttpServer server(service, http);
        const bool v6 = http.Address.find(':') != std::string::npos && http.Address.front() != '[';
        std::fprintf(stderr, "velmora-scores: in ascolto su http://%s%s%s:%u/velmora.asp (database %s)\n",
                     v6 ? "[" : "", http.Address.c_str(), v6 ? "]" : "", static_cast<unsigned>(server.Port()),
                     options.Database.c_str());
        int signal = 0;
        sigwait(&stop, &signal);
        std::fprintf(stderr, "velmora-scores: fermato\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-scores: %s\n", e.what());
        return 1;
    }
    return 0;
}
