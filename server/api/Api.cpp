/*
 * Answers the game service's HTTP requests: players and their tokens, transfer codes,
 * achievements, boards, submitted recordings and the static page. Handle wraps Route, turning
 * exceptions into error replies, adding the common headers, then counting and logging the result.
 * Route tests paths from top to bottom, and the order matters: health, metrics and info come
 * before the address limit, static files take from that limit themselves, and the other v1 routes
 * follow it. Routes that act for a player call authenticate before they touch the player record.
 * Each branch also sets a route label with placeholders, so metrics and logs hold
 * "/v1/submissions/{id}" and not the real path.
 */
#include "server/api/Api.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/api/RequestBodies.h"
#include "platform/replay/Recording.h"
#include "server/auth/Tokens.h"
#include "server/auth/TransferCodes.h"

namespace Server {

namespace http = boost::beast::http;
using Json = nlohmann::ordered_json;

// What a route hands back to Handle. The defaults suit a JSON success, so routes set only what
// differs. Headers are applied after Handle's common ones and replace those of the same name.
struct Api::Reply {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    std::vector<std::pair<std::string, std::string>> Headers;
};

namespace {

// Wall-clock milliseconds since the Unix epoch, for times that are stored or sent to clients.
// Durations are measured with steady_clock instead, which does not jump when the system time is
// set.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The replace handler puts U+FFFD where a string holds malformed UTF-8. With the library's default
// handler, dump would throw and one bad name could fail a whole board page.
std::string Dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

Api::Reply JsonReply(int status, const Json& json) {
    Api::Reply reply;
    reply.Status = status;
    reply.Body = Dump(json);
    return reply;
}

Api::Reply Error(int status, const std::string& message) { return JsonReply(status, Json{{"error", message}}); }

// Splits after the leading slash: "/v1/players" gives "v1" and "players". A trailing slash gives
// one more, empty segment, so "/v1/players/" does not match that route. The views point into path
// and nothing is percent-decoded.
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

// Reads a positive decimal number that fills the whole text. "0", "-3", "12x", an empty text and a
// number too large for 64 bits all give nullopt, which callers treat as an unknown id or a bad
// limit.
std::optional<std::int64_t> Id(std::string_view text) {
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

// The value of key in a query string (no decoding: the API's parameters are numbers).
std::optional<std::string_view> QueryValue(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        std::size_t amp = query.find('&');
        // With no '&' left, amp is npos and substr takes the rest of the query.
        std::string_view pair = query.substr(0, amp);
        std::size_t eq = pair.find('=');
        // The first match wins. A key without '=' gives an empty value, not nullopt, so a bare
        // "limit" is refused as a bad number and does not fall back to the default.
        if (pair.substr(0, eq) == key) return eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

// The rows start as an explicit array so that an empty page is sent as [] and not as null. Size
// comes from the page and is not the number of rows listed.
Json RowsJson(const BoardPage& page) {
    Json rows = Json::array();
    for (const auto& row : page.Rows) {
        rows.push_back(Json{{"rank", row.Rank},
                            {"playerId", row.Entry.PlayerId},
                            {"name", row.Entry.Name},
                            {"score", row.Entry.Score},
                            {"runId", row.Entry.RunId}});
    }
    return Json{{"size", page.Size}, {"rows", std::move(rows)}};
}

// The player id a recording's header names; empty when it does not parse (the verifier rejects it later
// with the reason) or names none.
std::optional<std::string> RecordedPlayer(const std::string& bytes) {
    Platform::Recording recording;
    // Both cases of nullopt pass the ownership check in Route, which refuses only a named player
    // who differs from the sender.
    if (!Platform::Recording::Parse(bytes, recording).empty() || recording.PlayerId.empty()) return std::nullopt;
    return recording.PlayerId;
}

// Takes six characters from a token made just for the name, so no part of the player's own token
// is shown. A token too short to cut, such as the empty one NewToken's callers check for, gives
// the fixed digits.
std::string GeneratedName() {
    std::string token = Tokens::NewToken();
    return "Runner " + (token.size() >= 10 ? token.substr(4, 6) : std::string("000000"));
}

} // namespace

// The four limiters keep separate buckets, so signing up uses none of the claim allowance. webRoot
// may be null, which turns static paths into 404, and onSubmitted may be empty, as it is tested
// before the call.
Api::Api(Store& store, Ranks& ranks, Metrics& metrics, const ServerContent& content, const StaticFiles* webRoot,
         Limits limits, std::function<void()> onSubmitted)
    : _store(store),
      _ranks(ranks),
      _metrics(metrics),
      _content(content),
      _webRoot(webRoot),
      _limits(limits),
      _onSubmitted(std::move(onSubmitted)),
      _addressLimit(limits.AddressRequestsPerMinute),
      _playerLimit(limits.PlayerSubmissionsPerMinute),
      _signupLimit(limits.AddressSignupsPerMinute),
      _claimLimit(limits.AddressClaimsPerMinute) {}

// Records a refusal that has no Route result, in the same log format as Handle, with "-" for the
// method and no duration. The two unnamed strings are not logged.
void Api::Refused(const std::string&, int status, const std::string&) {
    _metrics.CountRequest("-", "(refused)", status, 0);
    std::fprintf(stderr, "- (refused) %d 0.0 ms\n", status);
}

void Api::Handle(const HttpRequest& request, const std::string& remote, HttpResponse& response) {
    const auto started = std::chrono::steady_clock::now();
    // Route fills this in through a reference as soon as it knows the route, so the label is right
    // even when the route then throws.
    std::string route = "(unknown)";
    Reply reply;
    try {
        reply = Route(request, remote, route);
    } catch (const StoreError& error) {
        // The details go to the log only, and the client gets a fixed text. A store failure is
        // answered with 503 and a time to retry, to set it apart from the 500 of other failures.
        std::fprintf(stderr, "skarn-server: store: %s\n", error.what());
        reply = Error(503, "the service's store is unavailable; try again later");
        reply.Headers.emplace_back("Retry-After", "5");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "skarn-server: %s\n", error.what());
        reply = Error(500, "the server failed to answer this request");
    }
    response.result(static_cast<http::status>(reply.Status));
    response.set(http::field::content_type, reply.ContentType);
    response.body() = std::move(reply.Body);
    response.set(http::field::server, "skarn-server");
    response.set("X-Content-Type-Options", "nosniff");
    response.set(http::field::cache_control, "no-store");
    // This has to come after the common headers: set replaces a field of the same name, which is
    // how static files swap no-store for their own Cache-Control.
    for (const auto& [name, value] : reply.Headers) response.set(name, value);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Copied into a string because the log line's %s needs a terminating zero, which a string view
    // does not promise.
    const std::string method(request.method_string());
    _metrics.CountRequest(method, route, static_cast<int>(response.result_int()), seconds);
    std::fprintf(stderr, "%s %s %u %.1f ms\n", method.c_str(), route.c_str(), response.result_int(), seconds * 1000.0);
}

// Returns the reply for one request and sets route to its label. Errors the client caused are
// returned as replies, while exceptions are left to Handle.
Api::Reply Api::Route(const HttpRequest& request, const std::string& remote, std::string& route) {
    const std::string_view target = request.target();
    const std::size_t question = target.find('?');
    const std::string_view path = target.substr(0, question);
    const std::string_view query = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
    const http::verb method = request.method();
    const auto segments = Segments(path);
    // Matches when the number of segments is equal and each part is the same, with "*" standing
    // for exactly one segment of any text. So {"v1", "boards", "*", "top"} matches
    // /v1/boards/x/top but not /v1/boards/top. Patterns are literal text, with no decoding or
    // change of case.
    auto is = [&](std::initializer_list<std::string_view> pattern) {
        if (segments.size() != pattern.size()) return false;
        std::size_t i = 0;
        for (std::string_view part : pattern) {
            if (part != "*" && segments[i] != part) return false;
            ++i;
        }
        return true;
    };
    // The allow text is used twice, in the message and in the Allow header, so it has to be a
    // valid list of methods such as "GET, PATCH".
    auto methodNotAllowed = [&](const char* allow) {
        Reply reply = Error(405, std::string("this route answers ") + allow + " only");
        reply.Headers.emplace_back("Allow", allow);
        return reply;
    };

    // Placed before the address limit, so frequent probes neither use it up nor get 429.
    if (path == "/healthz") {
        route = "/healthz";
        if (method != http::verb::get && method != http::verb::head) return methodNotAllowed("GET");
        // A StoreError thrown from this call leaves through Handle as a 503, so "ok" is sent only
        // when the call returned.
        const int version = _store.StoredSchemaVersion();
        return JsonReply(200, Json{{"status", "ok"}, {"schemaVersion", version}});
    }
    if (path == "/metrics") {
        route = "/metrics";
        if (method != http::verb::get) return methodNotAllowed("GET");
        Reply reply;
        reply.Body = _metrics.Render();
        // The content type of the Prometheus text format, in place of the JSON default.
        reply.ContentType = "text/plain; version=0.0.4; charset=utf-8";
        return reply;
    }

    if (path == "/v1/info") {
        // What the page asks to tell whether the site that served it is a game-services server.
        route = "/v1/info";
        if (method != http::verb::get && method != http::verb::head) return methodNotAllowed("GET");
        return JsonReply(200, Json{{"service", "skarn-server"}, {"api", 1}});
    }
    // Everything outside v1 ends in this branch. "/v1" alone goes on past it and gets the 404 at
    // the end.
    if (segments.empty() || segments[0] != "v1") {
        route = "(static)";
        if (_webRoot != nullptr && (method == http::verb::get || method == http::verb::head)) {
            // Page requests share the address limit with the API. They are counted here because
            // this branch returns before the check below, so no request is counted twice.
            if (int wait = _addressLimit.Take(remote); wait > 0) {
                Reply reply = Error(429, "too many requests from this address; try again later");
                reply.Headers.emplace_back("Retry-After", std::to_string(wait));
                return reply;
            }
            // Serve fills a whole HTTP response, but only its body, content type and the three
            // headers named below are carried over. Another header it sets would have to be added
            // to that list to reach the client.
            HttpResponse file;
            Reply reply;
            if (!_webRoot->Serve(path, file)) return Error(404, "there is no such page");
            reply.Body = std::move(file.body());
            reply.ContentType = std::string(file[http::field::content_type]);
            for (const char* name : {"X-Content-Type-Options", "Content-Security-Policy", "Referrer-Policy"}) {
                reply.Headers.emplace_back(name, std::string(file[name]));
            }
            // Lets a browser keep the file but makes it ask again before each use, so a new build
            // is picked up.
            reply.Headers.emplace_back("Cache-Control", "no-cache");
            // The page looks for this on its own build.json: a static host has no such header, and no 404 is
            // logged in the page's console for asking.
            reply.Headers.emplace_back("X-Skarn-Api", "/v1");
            return reply;
        }
        return Error(404, "there is no such route");
    }

    // Comes before any token is looked up, so requests with bad tokens count as well and a limited
    // address costs no store lookup. The route is not matched yet, hence the label of its own.
    if (int wait = _addressLimit.Take(remote); wait > 0) {
        route = "(limited)";
        Reply reply = Error(429, "too many requests from this address; try again later");
        reply.Headers.emplace_back("Retry-After", std::to_string(wait));
        return reply;
    }

    // The player the request acts for: 401 without a valid token.
    std::optional<PlayerRecord> player;
    std::string authError;
    // Fills either player or authError. The routes read player only after this returns true, and
    // unauthorized only after it returns false.
    auto authenticate = [&]() -> bool {
        const auto header = request.find(http::field::authorization);
        if (header == request.end()) {
            authError = "this route needs Authorization: Bearer TOKEN";
            return false;
        }
        const auto token = Tokens::FromAuthorization(header->value());
        if (token) {
            // Tokens are looked up by hash, the same form in which CreatePlayer and
            // ClaimTransferCode are given them. Both sides have to use Tokens::Hash, or existing
            // tokens stop matching.
            const std::string hash = Tokens::Hash(*token);
            player = _store.FindPlayerByTokenHash(hash);
            // A device the account moved to signs in with a token of its own.
            if (!player) player = _store.FindPlayerByDeviceTokenHash(hash);
        }
        if (!player) {
            // One message covers a header that cannot be read as a bearer token and a token nobody
            // has.
            authError = "the token is not valid";
            return false;
        }
        return true;
    };
    auto unauthorized = [&] {
        Reply reply = Error(401, authError);
        reply.Headers.emplace_back("WWW-Authenticate", "Bearer");
        return reply;
    };
    // The key is a player id or an address, depending on the limiter passed. Asking already takes
    // a token when one is left, so a route should call this once. nullopt means go ahead.
    auto limitPlayer = [&](RateLimiter& limiter, const std::string& key) -> std::optional<Reply> {
        if (int wait = limiter.Take(key); wait > 0) {
            Reply reply = Error(429, "too many requests; try again later");
            reply.Headers.emplace_back("Retry-After", std::to_string(wait));
            return reply;
        }
        return std::nullopt;
    };
    // The "16 KB" in the replies that follow this check is written out by hand, so a change to
    // MaxJsonBytes has to be made there too.
    auto jsonBodyTooLarge = [&] { return request.body().size() > RequestBodies::MaxJsonBytes; };

    // /v1/players
    if (is({"v1", "players"})) {
        route = "/v1/players";
        if (method != http::verb::post) return methodNotAllowed("POST");
        if (jsonBodyTooLarge()) return Error(413, "the body is larger than 16 KB");
        // After the size check, so an oversized body uses up no sign-up, but before parsing, so a
        // malformed one does.
        if (auto limited = limitPlayer(_signupLimit, remote)) return *limited;
        // With false a missing name is no error, and a generated name is used below.
        auto body = RequestBodies::ParseName(request.body(), false);
        if (!body.Error.empty()) return Error(400, body.Error);
        std::string token = Tokens::NewToken();
        if (token.empty()) return Error(500, "the server could not make a token");
        const std::string name = body.Name ? *body.Name : GeneratedName();
        // Only the hash goes to the store. The token itself is sent in this one reply, so a client
        // that loses it cannot ask for it again.
        PlayerRecord created = _store.CreatePlayer(name, Tokens::Hash(token), NowMs());
        Reply reply = JsonReply(201, Json{{"playerId", created.Id}, {"token", token}, {"name", created.Name}});
        reply.Headers.emplace_back("Location", "/v1/players/me");
        return reply;
    }
    if (is({"v1", "players", "me"})) {
        route = "/v1/players/me";
        if (method != http::verb::get && method != http::verb::patch) return methodNotAllowed("GET, PATCH");
        if (!authenticate()) return unauthorized();
        if (method == http::verb::get) return JsonReply(200, Json{{"playerId", player->Id}, {"name", player->Name}});
        if (jsonBodyTooLarge()) return Error(413, "the body is larger than 16 KB");
        // With true the name is required: *body.Name below is read without a test and relies on
        // ParseName reporting an error when there is none.
        auto body = RequestBodies::ParseName(request.body(), true);
        if (!body.Error.empty()) return Error(400, body.Error);
        if (!_store.RenamePlayer(player->Id, *body.Name)) return Error(404, "there is no such player");
        // Called after the store has the new name, since it passes on only the player's id.
        _ranks.OnRename(player->Id);
        return JsonReply(200, Json{{"playerId", player->Id}, {"name", *body.Name}});
    }
    if (is({"v1", "players", "me", "transfer-code"})) {
        route = "/v1/players/me/transfer-code";
        if (method != http::verb::post) return methodNotAllowed("POST");
        if (!authenticate()) return unauthorized();
        const std::string code = TransferCodes::NewCode();
        if (code.empty()) return Error(500, "the server could not make a code");
        // The lifetime is a setting, but the claim route's error text says ten minutes, so the two
        // have to be changed together.
        const std::int64_t expiresAt = NowMs() + _limits.TransferCodeLifetimeMs;
        // The hash is of the code as made, not of its Display form. ParseCode has to bring what a
        // player types back to the same form, or the claim finds nothing.
        _store.SaveTransferCode(player->Id, Tokens::Hash(code), expiresAt);
        // The expiry is sent both as a wall-clock time in milliseconds and as a duration in
        // seconds (600000 ms gives 600), so a client whose clock is wrong can still count down.
        return JsonReply(201, Json{{"code", TransferCodes::Display(code)},
                                   {"expiresAt", expiresAt},
                                   {"expiresInSeconds", _limits.TransferCodeLifetimeMs / 1000}});
    }
    if (is({"v1", "players", "claim"})) {
        route = "/v1/players/claim";
        if (method != http::verb::post) return methodNotAllowed("POST");
        if (jsonBodyTooLarge()) return Error(413, "the body is larger than 16 KB");
        // Taken before parsing, so malformed codes count as tries too. The key is the address
        // because no player is known yet.
        if (auto limited = limitPlayer(_claimLimit, remote)) return *limited;
        auto body = RequestBodies::ParseCode(request.body());
        if (!body.Error.empty()) return Error(400, body.Error);
        // Made before the code is claimed, so a failure here does not use up the player's code.
        std::string token = Tokens::NewToken();
        if (token.empty()) return Error(500, "the server could not make a token");
        auto claimed = _store.ClaimTransferCode(Tokens::Hash(body.Code), Tokens::Hash(token), NowMs());
        // One answer for a code never made, one used already and one expired: the answer tells a guesser
        // nothing.
        if (!claimed) return Error(404, "this code is not valid: it may be mistyped, used already, or older than ten minutes");
        return JsonReply(200, Json{{"playerId", claimed->Id}, {"token", token}, {"name", claimed->Name}});
    }
    if (is({"v1", "players", "me", "achievements"})) {
        route = "/v1/players/me/achievements";
        if (method != http::verb::get) return methodNotAllowed("GET");
        if (!authenticate()) return unauthorized();
        Json list = Json::array();
        for (const auto& record : _store.Achievements(player->Id)) {
            list.push_back(Json{{"id", record.Id}, {"unlockedAt", record.UnlockedAtMs}});
        }
        return JsonReply(200, Json{{"achievements", std::move(list)}});
    }
    if (is({"v1", "players", "me", "achievements", "*"})) {
        route = "/v1/players/me/achievements/{id}";
        if (method != http::verb::post) return methodNotAllowed("POST");
        if (!authenticate()) return unauthorized();
        const std::string id(segments[4]);
        // Checked against the game's content first, so this route stores no made-up ids.
        if (!_content.AchievementIds.contains(id)) return Error(404, "there is no such achievement");
        // False when the player already had it. A repeated request then gets 200 with "new" false,
        // where the first got 201.
        const bool fresh = _store.UnlockAchievement(player->Id, id, NowMs());
        return JsonReply(fresh ? 201 : 200, Json{{"id", id}, {"unlocked", true}, {"new", fresh}});
    }

    // Boards.
    auto knownBoard = [&](std::string_view board) { return _content.Boards.contains(board); };
    // Returns a reply only when the limit is bad, else leaves 10 or the number given in limit. Id
    // has already refused zero and negatives, so only the upper bound is tested: 100 passes, 101
    // gives 400.
    auto limitOf = [&](std::int64_t& limit) -> std::optional<Reply> {
        limit = 10;
        if (auto text = QueryValue(query, "limit")) {
            auto parsed = Id(*text);
            if (!parsed || *parsed > 100) return Error(400, "limit must be a whole number from 1 to 100");
            limit = *parsed;
        }
        return std::nullopt;
    };
    if (is({"v1", "boards", "*", "runs"})) {
        route = "/v1/boards/{board}/runs";
        if (method != http::verb::post) return methodNotAllowed("POST");
        if (!authenticate()) return unauthorized();
        if (!knownBoard(segments[2])) return Error(404, "there is no such board");
        // The size is cast to a signed type so that it compares with the signed setting without a
        // sign conversion.
        if (static_cast<std::int64_t>(request.body().size()) > _limits.MaxRecordingBytes) {
            return Error(413, "the recording is larger than " + std::to_string(_limits.MaxRecordingBytes) + " bytes");
        }
        if (request.body().empty()) return Error(400, "the body must be a recording (application/octet-stream)");
        // The key is the player, so several addresses of one account share one allowance. Empty
        // and oversized bodies were turned away above and cost nothing, while the parse and the
        // store write below are held back by it.
        if (auto limited = limitPlayer(_playerLimit, std::to_string(player->Id))) return *limited;
        // A run recorded for another player is refused before it is stored: its bytes stay free for the
        // player they belong to (a copy sent first by someone else must not block them).
        if (auto recorded = RecordedPlayer(request.body()); recorded && *recorded != std::to_string(player->Id)) {
            return Error(403, "the recording was made by another player");
        }
        // Hashes the recording's bytes, so sending the same file again gives the same hash,
        // whoever sends it.
        const std::string hash = Tokens::Hash(request.body());
        SubmitOutcome outcome = _store.SubmitRun(player->Id, segments[2], hash, request.body(), NowMs());
        const SubmissionRecord& submission = outcome.Submission;
        // Created is false when the submission was there before. The same player then gets its
        // present state, and another player gets 409. That can still happen after the check above
        // when a recording names no player or does not parse.
        if (!outcome.Created && submission.PlayerId != player->Id) {
            return Error(409, "this recording was already submitted by another player");
        }
        // Only a new submission gives notice, and only once the store has it, so whoever is told
        // can find it.
        if (outcome.Created && _onSubmitted) _onSubmitted();
        Json answer{{"submissionId", submission.Id}, {"status", SubmissionStateName(submission.State)}};
        // A repeat may already be judged, so it carries the score and reason too, each null unless
        // the state calls for it. A new submission leaves both keys out.
        if (!outcome.Created) {
            answer["score"] = submission.State == SubmissionState::Accepted ? Json(submission.Score) : Json();
            answer["reason"] = submission.State == SubmissionState::Rejected ? Json(submission.Reason) : Json();
        }
        // 200 means the verdict is final and 202 that the client should ask again at the Location
        // below. A recording sent a second time after it was accepted gets 200.
        const bool decided = submission.State == SubmissionState::Accepted || submission.State == SubmissionState::Rejected;
        Reply reply = JsonReply(decided ? 200 : 202, answer);
        reply.Headers.emplace_back("Location", "/v1/submissions/" + std::to_string(submission.Id));
        return reply;
    }
    if (is({"v1", "submissions", "*"})) {
        route = "/v1/submissions/{id}";
        if (method != http::verb::get) return methodNotAllowed("GET");
        if (!authenticate()) return unauthorized();
        auto id = Id(segments[2]);
        // An id that is not a number takes the same 404 as one that does not exist.
        auto submission = id ? _store.FindSubmission(*id) : std::nullopt;
        if (!submission) return Error(404, "there is no such submission");
        if (submission->PlayerId != player->Id) return Error(403, "this submission is another player's");
        // All keys are present from the start, with null where nothing is known yet, so clients
        // see one shape in every state. The assignments below replace values in place.
        Json answer{{"submissionId", submission->Id},
                    {"board", submission->Board},
                    {"status", SubmissionStateName(submission->State)},
                    {"score", nullptr},
                    {"rank", nullptr},
                    {"reason", nullptr},
                    {"runId", nullptr}};
        if (submission->State == SubmissionState::Accepted) {
            answer["score"] = submission->Score;
            answer["runId"] = submission->RunId;
            // Looked up at the time of asking, and for the player, not for this run, so it can
            // change between two calls. It stays null when the player has no rank.
            if (auto rank = _ranks.RankOf(submission->Board, player->Id)) answer["rank"] = *rank;
        } else if (submission->State == SubmissionState::Rejected) {
            answer["reason"] = submission->Reason;
        }
        return JsonReply(200, answer);
    }
    if (is({"v1", "boards", "*", "top"})) {
        route = "/v1/boards/{board}/top";
        if (method != http::verb::get) return methodNotAllowed("GET");
        if (!knownBoard(segments[2])) return Error(404, "there is no such board");
        std::int64_t limit = 0;
        // An unknown board is answered first, so a bad limit gives 400 only on a board that
        // exists. No token is asked for here.
        if (auto bad = limitOf(limit)) return *bad;
        return JsonReply(200, RowsJson(_ranks.Top(segments[2], limit)));
    }
    if (is({"v1", "boards", "*", "around", "*"})) {
        route = "/v1/boards/{board}/around/{playerId}";
        if (method != http::verb::get) return methodNotAllowed("GET");
        if (!knownBoard(segments[2])) return Error(404, "there is no such board");
        auto id = Id(segments[4]);
        if (!id) return Error(404, "there is no such player");
        std::int64_t limit = 0;
        if (auto bad = limitOf(limit)) return *bad;
        auto page = _ranks.Around(segments[2], *id, limit);
        // A player without a run here gets a 404 and not an empty page.
        if (!page) return Error(404, "this player has no run on this board");
        return JsonReply(200, RowsJson(*page));
    }
    if (is({"v1", "runs", "*", "recording"})) {
        route = "/v1/runs/{runId}/recording";
        if (method != http::verb::get) return methodNotAllowed("GET");
        auto id = Id(segments[2]);
        auto bytes = id ? _store.RunRecording(*id) : std::nullopt;
        if (!bytes) return Error(404, "there is no such run");
        Reply reply;
        reply.Body = std::move(*bytes);
        reply.ContentType = "application/octet-stream";
        // The name is built from the parsed number, not from the path's text, so only digits can
        // get into the header: "007" gives run-7.skr.
        reply.Headers.emplace_back("Content-Disposition", "attachment; filename=\"run-" + std::to_string(*id) + ".skr\"");
        return reply;
    }
    // Paths under v1 that match nothing share one label, so made-up paths do not add entries to
    // the metrics.
    route = "(unknown)";
    return Error(404, "there is no such route");
}

} // namespace Server
