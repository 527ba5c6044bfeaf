#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "server/abuse/RateLimiter.h"
#include "server/content/ServerContent.h"
#include "server/http/HttpServer.h"
#include "server/metrics/Metrics.h"
#include "server/ranks/Ranks.h"
#include "server/store/Store.h"
#include "server/web/StaticFiles.h"

namespace Server {

// The HTTP API under /v1, /healthz, /metrics and (with a web root) the page's files. Every answer that is
// not a file or a recording is JSON; every error is {"error": "..."} with its status. One line per
// request goes to stderr: method, route (its pattern, with no ids and never a token), status, ms.
class Api {
public:
    struct Limits {
        std::int64_t MaxRecordingBytes = 8ll << 20;
        int AddressRequestsPerMinute = 600;
        int PlayerSubmissionsPerMinute = 30;
        int AddressSignupsPerMinute = 30;
        // Claims of transfer codes a minute per address, right or wrong: what keeps guessing a code slow.
        int AddressClaimsPerMinute = 10;
        std::int64_t TransferCodeLifetimeMs = 10 * 60 * 1000;
    };

    // webRoot may be null (no page served). onSubmitted is called after a new submission was stored.
    Api(Store& store, Ranks& ranks, Metrics& metrics, const ServerContent& content, const StaticFiles* webRoot,
        Limits limits, std::function<void()> onSubmitted);

    void Handle(const HttpRequest& request, const std::string& remote, HttpResponse& response);
    // A request the HTTP layer refused before routing (413, 431, 400): logged and counted.
    void Refused(const std::string& remote, int status, const std::string& why);

    // One answer before it becomes the response (status, body, type, extra headers).
    struct Reply;

private:
    Reply Route(const HttpRequest& request, const std::string& remote, std::string& route);

    Store& _store;
    Ranks& _ranks;
    Metrics& _metrics;
    const ServerContent& _content;
    const StaticFiles* _webRoot;
    Limits _limits;
    std::function<void()> _onSubmitted;
    RateLimiter _addressLimit;
    RateLimiter _playerLimit;
    RateLimiter _signupLimit;
    RateLimiter _claimLimit;
};

} // namespace Server
