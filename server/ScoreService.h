#pragma once
// What the world table answers to each request, apart from HTTP itself:
// the table pages, the submission, the style sheet and banner, and an
// Italian page for everything refused. Safe to call from many threads.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/RateLimiter.h"
#include "server/Store.h"

namespace velmora {

struct ServiceRequest {
    std::string_view Method;        // GET, HEAD, ...
    std::string_view Target;        // path and query exactly as sent, not decoded
    std::string_view ClientAddress; // for the submission limit
};

struct ServiceResponse {
    int Status = 200;
    std::string ContentType;
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Headers; // besides the ones every page gets
    std::string Fault; // for the log only: what went wrong behind a 500 or 503
};

// The headers every answer carries: no script, no framing, no guessing of
// types, no address passed on to other sites.
inline constexpr const char* ContentSecurityPolicy =
    "default-src 'none'; style-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

class ScoreService {
public:
    // Both must outlive the service.
    ScoreService(Store& store, RateLimiter& limiter) : store_(store), limiter_(limiter) {}

    // GET or HEAD of /, /velmora.asp (with the nine keys: a submission),
    // /genere-0 to /genere-5, /velmora.css and /banner.gif; 404, 405, 400,
    // 429 and 503 pages otherwise. HEAD of a submission checks it and
    // answers as GET would, but stores nothing and counts nothing.
    ServiceResponse Handle(const ServiceRequest& request);

    // The Italian page for a request refused before it reached the service
    // (status 400, 408, 413, 414, 431, 505, or any other error status).
    static ServiceResponse HttpRefusal(int status);

    // Whether target is a submission (it stores, so it may wait on the
    // database's commit).
    static bool IsSubmission(std::string_view target);

private:
    ServiceResponse Submit(std::string_view query, std::string_view client, bool store);

    Store& store_;
    RateLimiter& limiter_;
};

} // namespace velmora
