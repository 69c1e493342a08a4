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
    // 429 and 503 pages otherwise.
    ServiceResponse Handle(const ServiceRequest& request);

    // Whether target is a submission (it stores, so it may wait on the
    // database's commit).
    static bool IsSubmission(std::string_view target);

private:
    ServiceResponse Submit(std::string_view query, std::string_view client);

    Store& store_;
    RateLimiter& limiter_;
};

} // namespace velmora
