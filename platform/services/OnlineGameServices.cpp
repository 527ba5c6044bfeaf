/*
 * Signs the game in to a server over HTTP and JSON, sends achievements and the best run, and reads
 * leaderboards. After Open has read the kept account and the run still waiting, SignIn checks the
 * kept token or makes a new player, and OnSignedIn then sends what has waited. Requests go through
 * Request, whose answers are dropped once _generation is replaced; retries and polls wait in _due,
 * which Tick works off from the main-thread queue. A best run is uploaded, then polled by its
 * submission id until accepted or rejected. Account and waiting run are kept on disk.
 */
#include "platform/services/OnlineGameServices.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/scene/Engine.h"
#include "platform/services/HttpClient.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileSystem.h"

namespace Platform {
namespace {
using Json = nlohmann::json;

// Retry doubles the wait from the first value up to the longest: 1, 2, 4, 8, 16, then 30 seconds
// from there on, until a sign-in sets it back to 1.
constexpr double FirstRetrySeconds = 1.0;
constexpr double LongestRetrySeconds = 30.0;
constexpr double PollSeconds = 0.1;
constexpr double RequestTimeoutSeconds = 10.0;
// Longer than the other requests get, because a whole recording travels; DownloadRun uses it too.
constexpr double UploadTimeoutSeconds = 30.0;

// The steady clock does not jump when the system time is changed. Its zero point is arbitrary, so
// just differences between two readings of one session mean something, and a reading must not be
// written to disk.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// "3480" -> "3 480": the board's sizes and ranks as the toast shows them.
std::string Grouped(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever a multiple of three digits is still to come: in "1234567"
        // before the 2 (six left) and the 5 (three left), giving "1 234 567". The i > 0 test keeps
        // "123" from starting with a space.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

// The server's sentence for a failed request ({"error": ...}), else the status or the transport's error.
std::string Reason(const HttpResponse& response) {
    if (!response.Answered()) return "the server could not be reached (" + response.Error + ")";
    // With the exceptions argument false, text that is not JSON gives a discarded value instead of
    // a throw. That value is not an object, so the is_object test covers it; the other parses of
    // server answers and kept files rely on the same.
    const Json body = Json::parse(response.Body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string()) return body["error"].get<std::string>();
    return "the server answered HTTP " + std::to_string(response.Status);
}

// Worth trying again later: no answer, the server busy or failing, too many requests.
bool Transient(const HttpResponse& response) {
    return !response.Answered() || response.Status == 429 || response.Status >= 500;
}

// Ids may come as JSON numbers or strings; both become text, so 42 and "42" compare equal. Any
// other type gives the empty string, which PendingIsOurs and the board rows treat as no player.
std::string IdText(const Json& value) {
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_string()) return value.get<std::string>();
    return {};
}

// True once the new text has taken the place of the file at path. The text goes through a
// temporary file beside it, and a failure is logged here with the step it happened in, so callers
// add a warning just for what the failure means to them.
bool WriteWhole(FileSystem& files, const std::string& dir, const std::string& path, std::string_view text) {
    const AtomicFile::Result result = AtomicFile::Write(files, dir, path, path + std::string(AtomicFile::TemporarySuffix), text);
    if (!result.replaced) {
        Log::Warning("Online: could not write " + path + " (" + result.step + ": " + FileSystem::Describe(result.error) + ")");
    }
    return result.replaced;
}

// Moves a file that cannot be used to the first free name, path.unreadable-1, then -2 and so on.
// The next save would otherwise write over it, and its contents would be lost.
void SetAside(FileSystem& files, const std::string& path, const std::string& why) {
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".unreadable-" + std::to_string(n);
        if (files.Exists(aside) == 0) continue;
        files.Rename(path, aside);
        Log::Warning("Online: " + path + " " + why + "; it is kept as " + aside);
        return;
    }
}
} // namespace

// The one best run that waits to be ranked. Server and playerId say whose it is, since the account
// in use may change while it waits. The object's address also serves as its identity: an answer
// compares it with _pending to learn whether a newer run has taken its place.
struct OnlineGameServices::Pending {
    std::string recording;
    std::string server;
    std::string playerId;
    std::string board;
    std::int64_t submissionId = 0;  // 0: not yet taken by the server
    bool inFlight = false;
    double keptAt = 0.0;  // wall seconds when this session kept it (0: kept by an earlier session)
};

OnlineGameServices& OnlineGameServices::Shared() {
    static OnlineGameServices services;
    return services;
}

OnlineGameServices::OnlineGameServices() : _generation(std::make_shared<int>(0)) {}
OnlineGameServices::~OnlineGameServices() = default;

// Returns an empty string on success, else the sentence to show. Close comes first, so a refused
// address leaves the service closed rather than on the server before. Opening reads the kept files
// but sends nothing; that begins with SignIn.
std::string OnlineGameServices::Open(const std::string& serverUrl, const std::string& dataDir) {
    Close();
    std::string url = serverUrl;
    while (!url.empty() && url.back() == '/') url.pop_back();
    const bool http = url.rfind("http://", 0) == 0, https = url.rfind("https://", 0) == 0;
    const std::size_t hostAt = http ? 7 : 8;
    if ((!http && !https) || url.size() <= hostAt || url.find_first_of(" \t\r\n?#", hostAt) != std::string::npos ||
        url.find('/', hostAt) != std::string::npos) {
        return "--server needs an http:// or https:// address with no path (http://127.0.0.1:8787), not \"" + serverUrl + "\"";
    }
    // An engine reset clears the main-thread queue, the schedule's pump with it: it is posted again.
    Engine::Get().AddResetHook([] {
        OnlineGameServices& services = Shared();
        services._pumpPosted = false;
        services.PostPump();
    });
    // The trimmed address is both the front of each request's URL, whose paths begin with a slash,
    // and the key of the account in the account file. It must be set before LoadAccount looks the
    // account up.
    _serverUrl = url;
    _dataDir = dataDir;
    LoadAccount();
    LoadPending();
    return {};
}

// Forgets the state in memory; the kept account and the waiting run stay on disk for the next
// Open. _inFlight goes straight to 0 because the answers of the old generation return before they
// would count it down.
void OnlineGameServices::Close() {
    _generation = std::make_shared<int>(0);  // answers on their way find their generation gone
    _serverUrl.clear();
    _dataDir.clear();
    _playerId.clear();
    _playerName.clear();
    _token.clear();
    _unsentUnlocks.clear();
    _achievements.clear();
    _signedIn = _signingIn = false;
    _offline = false;
    _pending.reset();
    _board = {};
    _stats = {};
    _due.clear();
    _pumpPosted = false;
    _backoff = FirstRetrySeconds;
    _inFlight = 0;
    ++_revision;
}

std::string OnlineGameServices::Url(const std::string& path) const { return _serverUrl + path; }

std::vector<std::pair<std::string, std::string>> OnlineGameServices::AuthHeaders() const {
    return {{"Authorization", "Bearer " + _token}};
}

// Sends a request and counts it in _inFlight until its answer comes. The answer holds a weak
// pointer to the generation of its sending, so after Close or a claimed transfer code onAnswer is
// not called. Callers must not count on being called back.
void OnlineGameServices::Request(HttpRequest request, std::function<void(HttpResponse)> onAnswer) {
    std::weak_ptr<int> generation = _generation;
    ++_inFlight;
    const std::string refused = HttpClient::Send(std::move(request), [this, generation, onAnswer = std::move(onAnswer)](HttpResponse response) {
        if (generation.expired()) return;
        --_inFlight;
        onAnswer(std::move(response));
    });
    if (!refused.empty()) {
        --_inFlight;
        HttpResponse none;
        none.Error = refused;
        // Told at a later frame, as any answer.
        After(0.0, [onAnswer, none] { onAnswer(none); });
    }
}

// ---- the schedule of retries and polls (wall time) ----

void OnlineGameServices::After(double seconds, std::function<void()> work) {
    _due.push_back({WallSeconds() + seconds, std::move(work)});
    PostPump();
}

// Keeps at most one pump in the main-thread queue, and none while nothing is due. The flag is
// cleared before Tick runs, so that Tick and the work it starts can post the next one.
void OnlineGameServices::PostPump() {
    if (_pumpPosted || _due.empty()) return;
    _pumpPosted = true;
    std::weak_ptr<int> generation = _generation;
    MainThreadQueue::Post([this, generation] {
        if (generation.expired()) return;
        _pumpPosted = false;
        Tick();
    });
}

// Due work is moved out of _due before any of it runs, because the work may call After, which adds
// to _due and would invalidate the loop's iterator. The closing PostPump keeps the pump going
// while later entries still wait.
void OnlineGameServices::Tick() {
    const double now = WallSeconds();
    std::vector<std::function<void()>> ready;
    for (auto it = _due.begin(); it != _due.end();) {
        if (it->at <= now) {
            ready.push_back(std::move(it->work));
            it = _due.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& work : ready) work();
    PostPump();
}

// Waits the current backoff, then doubles it for the next failure. Sign-in, upload and poll share
// the one value, so failures of one lengthen the wait of the others; OnSignedIn and Close reset
// it.
void OnlineGameServices::Retry(std::function<void()> attempt) {
    const double wait = _backoff;
    _backoff = std::min(LongestRetrySeconds, _backoff * 2.0);
    After(wait, std::move(attempt));
}

// Busy while an answer is awaited, or while a run taken by the server waits for its verdict; the
// second part covers the pauses between polls, when nothing is in flight. An upload waiting for
// its retry does not count, so Settle does not sit through the backoff.
bool OnlineGameServices::IsBusy() const {
    return _inFlight > 0 || (_pending && _pending->submissionId != 0 && _signedIn);
}

// Blocks the caller and runs the main-thread queue itself, since answers and polls need it to move
// on. It ends when nothing is busy, when the service is closed by something it ran, or when the
// time is up. The short sleep keeps the loop from spinning.
void OnlineGameServices::Settle(double maxSeconds) {
    const double until = WallSeconds() + maxSeconds;
    while (IsOpen() && IsBusy() && WallSeconds() < until) {
        MainThreadQueue::RunPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// ---- the account ----

void OnlineGameServices::LoadAccount() {
    if (_dataDir.empty()) return;
    FileSystem& files = FileSystem::Default();
    const std::string path = _dataDir + "/" + std::string(AccountFileName);
    std::string text;
    if (files.ReadFile(path, text) != 0) return;
    const Json json = Json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("accounts") || !json["accounts"].is_object()) {
        SetAside(files, path, "is not an account file");
        return;
    }
    // The file holds one account per server address under "accounts". No entry for this server is
    // no error: the token stays empty, and SignIn makes a new player.
    const auto it = json["accounts"].find(_serverUrl);
    if (it == json["accounts"].end()) return;
    const Json& account = *it;
    if (!account.is_object() || !account.contains("token") || !account["token"].is_string() || !account.contains("playerId")) {
        SetAside(files, path, "holds an account without a player id or a token");
        return;
    }
    _token = account["token"].get<std::string>();
    _playerId = IdText(account["playerId"]);
    if (account.contains("name") && account["name"].is_string()) _playerName = account["name"].get<std::string>();
    if (account.contains("unsentUnlocks") && account["unsentUnlocks"].is_array()) {
        for (const Json& id : account["unsentUnlocks"]) {
            if (id.is_string()) _unsentUnlocks.push_back(id.get<std::string>());
        }
    }
}

bool OnlineGameServices::SaveAccount() {
    if (_dataDir.empty()) return false;
    FileSystem& files = FileSystem::Default();
    const std::string path = _dataDir + "/" + std::string(AccountFileName);
    // Other servers' accounts stay as they are.
    std::string text;
    // The file is read again and just this server's entry is replaced. A missing file or one
    // without an "accounts" object starts from an empty object.
    Json json = Json::object();
    if (files.ReadFile(path, text) == 0) {
        json = Json::parse(text, nullptr, false);
        if (!json.is_object() || !json.contains("accounts") || !json["accounts"].is_object()) json = Json::object();
    }
    Json account{{"playerId", _playerId}, {"name", _playerName}, {"token", _token}, {"unsentUnlocks", _unsentUnlocks}};
    json["accounts"][_serverUrl] = std::move(account);
    return WriteWhole(files, _dataDir, path, json.dump(2));
}

// Does nothing while closed, offline, signed in or already signing in, so it may be called
// repeatedly. _signingIn stays set through the retries, which keeps a second sign-in from running
// beside the first, until OnSignedIn clears it.
void OnlineGameServices::SignIn() {
    if (!IsOpen() || _offline || _signedIn || _signingIn) return;
    _signingIn = true;
    if (_token.empty()) {
        CreatePlayer();
    } else {
        CheckAccount();
    }
}

void OnlineGameServices::CreatePlayer() {
    HttpRequest request;
    request.Method = "POST";
    request.Url = Url("/v1/players");
    request.Headers = {{"Content-Type", "application/json"}};
    request.Body = "{}";
    request.TimeoutSeconds = RequestTimeoutSeconds;
    Request(std::move(request), [this](HttpResponse response) {
        // Success needs both the 201 and a body with a token and a player id. Whatever else comes
        // is tried again after the backoff; a lasting refusal differs from a passing failure just
        // in being logged.
        if (response.Status == 201) {
            const Json body = Json::parse(response.Body, nullptr, false);
            if (body.is_object() && body.contains("token") && body["token"].is_string() && body.contains("playerId")) {
                _token = body["token"].get<std::string>();
                _playerId = IdText(body["playerId"]);
                _playerName = body.value("name", std::string());
                if (!SaveAccount()) {
                    Log::Warning("Online: the new account could not be kept; this device signs in anew next time");
                }
                Log::Info("Online: signed in as a new player (" + _playerId + ")");
                OnSignedIn();
                return;
            }
        }
        if (!Transient(response)) {
            Log::Warning("Online: the server refused a new player: " + Reason(response));
        }
        Retry([this] { CreatePlayer(); });
    });
}

void OnlineGameServices::CheckAccount() {
    HttpRequest request;
    request.Url = Url("/v1/players/me");
    request.Headers = AuthHeaders();
    request.TimeoutSeconds = RequestTimeoutSeconds;
    Request(std::move(request), [this](HttpResponse response) {
        // A 200 shows that the token still holds, even when the body brings no name; the kept name
        // is then used on.
        if (response.Status == 200) {
            const Json body = Json::parse(response.Body, nullptr, false);
            if (body.is_object() && body.contains("name") && body["name"].is_string()) {
                _playerName = body["name"].get<std::string>();
            }
            OnSignedIn();
            return;
        }
        if (response.Status == 401) {
            // The server no longer knows the account (a reset server): a new player. A pending run of
            // the old one stays with the old id and is never sent for the new player.
            Log::Warning("Online: the server does not know the kept account; a new player is made");
            // 401 is the one answer that gives up the kept token; others are tried again, so a
            // failing server does not cost the player the account. _signingIn stays set, since
            // CreatePlayer carries on the same sign-in. Unsent unlocks stay listed and go out for
            // the new player.
            _token.clear();
            _playerId.clear();
            CreatePlayer();
            return;
        }
        Retry([this] { CheckAccount(); });
    });
}

// Reached from a new player, a checked account and a claimed transfer code. The flag must be set
// before the sends, because SendPending returns at once without it. A board already chosen is
// loaded again, as its player rows and rank depend on who is signed in.
void OnlineGameServices::OnSignedIn() {
    _signingIn = false;
    _signedIn = true;
    _backoff = FirstRetrySeconds;
    Notify();
    SendUnlocks();
    LoadAchievements();
    SendPending();
    if (!_board.Id.empty()) RefreshBoard(_board.Id);
}

// Called when an upload or a poll gets a 401. The token is kept, so SignIn goes through
// CheckAccount, which decides whether it is really gone; OnSignedIn then takes up the waiting run
// again.
void OnlineGameServices::LostSignIn() {
    _signedIn = false;
    Notify();
    SignIn();
}

// ---- achievements ----

void OnlineGameServices::UnlockAchievement(const std::string& achievementId) {
    if (!IsOpen() || achievementId.empty()) return;
    if (std::find(_achievements.begin(), _achievements.end(), achievementId) != _achievements.end()) return;
    if (std::find(_unsentUnlocks.begin(), _unsentUnlocks.end(), achievementId) == _unsentUnlocks.end()) {
        _unsentUnlocks.push_back(achievementId);
        // Saved before it is sent, so the unlock outlives a game that ends offline. Without a
        // token there is no account to save yet; CreatePlayer's SaveAccount writes the list along
        // with the new one.
        if (!_token.empty()) SaveAccount();
    }
    if (_signedIn) SendUnlocks();
}

// Sends the whole list, including ids whose request is still on its way; the search at the answer
// keeps such an id from being listed twice. The loop relies on answers coming after it has ended,
// because they erase from the same vector.
void OnlineGameServices::SendUnlocks() {
    for (const std::string& id : _unsentUnlocks) {
        HttpRequest request;
        request.Method = "POST";
        request.Url = Url("/v1/players/me/achievements/" + id);
        request.Headers = AuthHeaders();
        request.TimeoutSeconds = RequestTimeoutSeconds;
        Request(std::move(request), [this, id](HttpResponse response) {
            if (Transient(response)) return;  // stays unsent: the next sign-in sends it
            if (response.Status == 200 || response.Status == 201) {
                if (std::find(_achievements.begin(), _achievements.end(), id) == _achievements.end()) _achievements.push_back(id);
                Notify();
            } else {
                Log::Warning("Online: the server refused the achievement " + id + ": " + Reason(response));
            }
            // Taken or refused, the id leaves the list and the shorter list is saved, so the next
            // sign-in does not send it again. The lambda's own copy of id is needed here: the
            // element it came from is being erased.
            _unsentUnlocks.erase(std::remove(_unsentUnlocks.begin(), _unsentUnlocks.end(), id), _unsentUnlocks.end());
            SaveAccount();
        });
    }
}

void OnlineGameServices::LoadAchievements() {
    HttpRequest request;
    request.Url = Url("/v1/players/me/achievements");
    request.Headers = AuthHeaders();
    request.TimeoutSeconds = RequestTimeoutSeconds;
    Request(std::move(request), [this](HttpResponse response) {
        if (response.Status != 200) return;
        const Json body = Json::parse(response.Body, nullptr, false);
        if (!body.is_object() || !body.contains("achievements") || !body["achievements"].is_array()) return;
        std::vector<std::string> ids;
        for (const Json& entry : body["achievements"]) {
            if (entry.is_object() && entry.contains("id") && entry["id"].is_string()) ids.push_back(entry["id"].get<std::string>());
        }
        // An unlock confirmed while this request was on its way may be missing from the answer, so
        // ids known here are added to the server's: the answer [a] with b known here gives [a, b].
        for (const std::string& id : _achievements) {
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
        _achievements = std::move(ids);
        Notify();
    });
}

// ---- best runs ----

void OnlineGameServices::LoadPending() {
    // The description file decides whether a run waits: without it a recording on disk is ignored,
    // and a description without a readable, non-empty recording is set aside. A run of another
    // server or player is loaded as well; SendPending judges whose it is.
    if (_dataDir.empty()) return;
    const std::string metaPath = _dataDir + "/" + std::string(PendingMetaFileName);
    const std::string runPath = _dataDir + "/" + std::string(PendingRunFileName);
    std::string text;
    if (FileSystem::Default().ReadFile(metaPath, text) != 0) return;
    const Json meta = Json::parse(text, nullptr, false);
    auto pending = std::make_unique<Pending>();
    if (!meta.is_object() || !meta.contains("server") || !meta["server"].is_string() || !meta.contains("playerId") ||
        !meta.contains("board") || !meta["board"].is_string() ||
        FileSystem::BinaryDefault().ReadFile(runPath, pending->recording) != 0 || pending->recording.empty()) {
        SetAside(FileSystem::Default(), metaPath, "does not describe a run waiting to be sent");
        return;
    }
    pending->server = meta["server"].get<std::string>();
    pending->playerId = IdText(meta["playerId"]);
    pending->board = meta["board"].get<std::string>();
    if (meta.contains("submissionId") && meta["submissionId"].is_number_integer()) {
        pending->submissionId = meta["submissionId"].get<std::int64_t>();
    }
    _pending = std::move(pending);
}

bool OnlineGameServices::SavePendingMeta() {
    Json meta{{"server", _pending->server}, {"playerId", _pending->playerId}, {"board", _pending->board}};
    // The id is left out while it is 0, and LoadPending reads a missing one as 0. With it, a
    // restarted game goes on polling instead of uploading the recording a second time.
    if (_pending->submissionId != 0) meta["submissionId"] = _pending->submissionId;
    return WriteWhole(FileSystem::Default(), _dataDir, _dataDir + "/" + std::string(PendingMetaFileName), meta.dump(2));
}

void OnlineGameServices::RemovePending() {
    // The description goes first, the reverse of the order in SubmitBestRun. If the game ends in
    // between, a recording without a description is left, which LoadPending ignores; the other way
    // round it would find a description of nothing and set it aside.
    FileSystem::Default().Remove(_dataDir + "/" + std::string(PendingMetaFileName));
    FileSystem::BinaryDefault().Remove(_dataDir + "/" + std::string(PendingRunFileName));
    _pending.reset();
}

// Takes the place of whatever run was waiting; there is one slot, in memory and on disk. The run
// is filed under the player the session began with, not the one signed in now, so that an account
// changed in mid-session does not get a run it did not play.
void OnlineGameServices::SubmitBestRun(const std::string& board, std::string recording, const std::string& sessionPlayerId) {
    if (!IsOpen() || _dataDir.empty() || board.empty()) return;
    if (sessionPlayerId.empty()) {
        Log::Info("Online: this session began before its first sign-in, so its best run cannot be ranked; the "
                  "next start plays as the signed-in player");
        return;
    }
    if (_pending && _pending->inFlight) {
        // The earlier best is on its way; the new one replaces it once that answer came (it is kept now).
        Log::Info("Online: a better run replaces the one on its way");
    }
    auto pending = std::make_unique<Pending>();
    pending->recording = std::move(recording);
    pending->server = _serverUrl;
    pending->playerId = sessionPlayerId;
    pending->board = board;
    pending->keptAt = WallSeconds();
    // The recording first, its description after: a description always names a whole recording.
    if (!WriteWhole(FileSystem::BinaryDefault(), _dataDir, _dataDir + "/" + std::string(PendingRunFileName), pending->recording)) {
        Log::Warning("Online: the best run cannot be kept until it is sent; it is sent now only");
    }
    // Read before the move, because the new object starts with inFlight false. If the old run is
    // on its way, its answer finds another object in _pending and sends the new one; otherwise it
    // is sent right here.
    const bool wasInFlight = _pending && _pending->inFlight;
    _pending = std::move(pending);
    SavePendingMeta();
    if (!wasInFlight) SendPending();
}

// The last test matters when no id is known: two empty ids would compare equal and pass as the
// same player.
bool OnlineGameServices::PendingIsOurs() const {
    return _pending && _pending->server == _serverUrl && _pending->playerId == _playerId && !_playerId.empty();
}

void OnlineGameServices::SendPending() {
    if (!_signedIn || !_pending || _pending->inFlight) return;
    if (!PendingIsOurs()) {
        Log::Warning("Online: the kept best run belongs to player " + _pending->playerId + " on " + _pending->server +
                     ", not to the player signed in here; it is not sent");
        return;
    }
    // The server has already taken this run, in an earlier session or before the sign-in was lost,
    // so just its verdict is missing.
    if (_pending->submissionId != 0) {
        PollPending();
        return;
    }
    // The answer compares this pointer with _pending before it reads through it, because the
    // object is freed when a better run replaces it.
    Pending* sent = _pending.get();
    sent->inFlight = true;
    HttpRequest request;
    request.Method = "POST";
    request.Url = Url("/v1/boards/" + sent->board + "/runs");
    request.Headers = AuthHeaders();
    request.Headers.emplace_back("Content-Type", "application/octet-stream");
    request.Body = sent->recording;
    request.TimeoutSeconds = UploadTimeoutSeconds;
    Request(std::move(request), [this, sent](HttpResponse response) {
        if (_pending.get() != sent) {
            // A better run took its place meanwhile: that one goes now.
            SendPending();
            return;
        }
        sent->inFlight = false;
        if (response.Status == 200 || response.Status == 202) {
            const Json body = Json::parse(response.Body, nullptr, false);
            if (body.is_object() && body.contains("submissionId") && body["submissionId"].is_number_integer()) {
                sent->submissionId = body["submissionId"].get<std::int64_t>();
                ++_stats.ScoresSubmitted;
                // Written before the first poll, so that a game ending now asks for the verdict
                // next time instead of uploading again.
                SavePendingMeta();
                PollPending();
                return;
            }
        }
        if (response.Status == 401) {
            LostSignIn();
            return;
        }
        if (Transient(response)) {
            Retry([this] { SendPending(); });
            return;
        }
        // A refused run counts as submitted too, since the server had it and answered; uploads
        // that are tried again later are not counted.
        ++_stats.ScoresSubmitted;
        FinishPending(false, Reason(response));
    });
}

// inFlight is shared with the upload, so an upload and a poll, or two polls, do not run side by
// side. The early return also ends a poll chain whose run has been finished or whose sign-in was
// lost; OnSignedIn starts it again through SendPending.
void OnlineGameServices::PollPending() {
    if (!_signedIn || !_pending || _pending->inFlight || _pending->submissionId == 0) return;
    Pending* polled = _pending.get();
    polled->inFlight = true;
    HttpRequest request;
    request.Url = Url("/v1/submissions/" + std::to_string(polled->submissionId));
    request.Headers = AuthHeaders();
    request.TimeoutSeconds = RequestTimeoutSeconds;
    Request(std::move(request), [this, polled](HttpResponse response) {
        if (_pending.get() != polled) {
            SendPending();
            return;
        }
        polled->inFlight = false;
        if (response.Status == 200) {
            const Json body = Json::parse(response.Body, nullptr, false);
            const std::string status = body.is_object() ? body.value("status", std::string()) : std::string();
            if (status == "accepted") {
                const int rank = body.contains("rank") && body["rank"].is_number_integer() ? body["rank"].get<int>() : 0;
                // A run kept by an earlier session has 0 here, as the steady clock's readings do
                // not carry over from one start of the game to the next.
                if (polled->keptAt > 0.0) {
                    char seconds[32];
                    std::snprintf(seconds, sizeof seconds, "%.2f", WallSeconds() - polled->keptAt);
                    Log::Info(std::string("Online: the best run was ranked ") + seconds + " s after its game over");
                }
                FinishAccepted(polled->board, rank);
                return;
            }
            if (status == "rejected") {
                const std::string reason = body.contains("reason") && body["reason"].is_string() ? body["reason"].get<std::string>()
                                                                                                 : std::string("no reason given");
                FinishPending(false, reason);
                return;
            }
            // Neither accepted nor rejected, or a body that cannot be read: the verdict is still
            // open. This short pause is not a failure and leaves the backoff alone.
            After(PollSeconds, [this] { PollPending(); });
            return;
        }
        if (response.Status == 404) {
            // The server lost the submission (its store was reset): sent again, as new.
            polled->submissionId = 0;
            SavePendingMeta();
            SendPending();
            return;
        }
        if (response.Status == 401) {
            LostSignIn();
            return;
        }
        Retry([this] { PollPending(); });
    });
}

// The board name is taken by value on purpose: the caller passes the one inside the pending run,
// which RemovePending destroys before LoadBoard uses it.
void OnlineGameServices::FinishAccepted(std::string board, int rank) {
    ++_stats.ScoresAccepted;
    RemovePending();
    // "of N": the board's size, with the rows the leaderboard screen shows.
    LoadBoard(board, [this, rank] {
        std::string text = "New best: rank " + Grouped(rank);
        // If the board could not be loaded and no size is known from before, the text stays at the
        // rank alone: "New best: rank 3 480" instead of "New best: rank 3 480 of 12 000".
        if (_board.Size > 0) text += " of " + Grouped(_board.Size);
        Tell(text);
    });
}

void OnlineGameServices::FinishPending(bool accepted, const std::string& text) {
    if (accepted) return;
    ++_stats.ScoresRejected;
    Log::Warning("Online: the best run was not ranked: " + text);
    RemovePending();
    Tell("Best run not ranked: " + text);
}

// ---- the board ----

void OnlineGameServices::RefreshBoard(const std::string& boardId) { LoadBoard(boardId, nullptr); }

// Loads in two steps: the top rows, then the rows around the player, whose request is sent from
// the first answer. A signed-in player's screen is notified once, after the second. An answer for
// a board that has since been changed for another is dropped, and "then" is not called.
void OnlineGameServices::LoadBoard(const std::string& boardId, std::function<void()> then) {
    if (!IsOpen() || boardId.empty()) return;
    if (_board.Id != boardId) {
        _board = Board();
        _board.Id = boardId;
    }
    auto parse = [this](const HttpResponse& response, std::vector<BoardRow>& rows, std::int64_t& size) {
        const Json body = Json::parse(response.Body, nullptr, false);
        // Returns before rows and size are touched, so a malformed answer leaves the rows loaded
        // earlier in place.
        if (!body.is_object() || !body.contains("rows") || !body["rows"].is_array()) return false;
        rows.clear();
        size = body.value("size", std::int64_t{0});
        for (const Json& row : body["rows"]) {
            if (!row.is_object()) continue;
            BoardRow entry;
            entry.Rank = row.value("rank", 0);
            entry.PlayerId = row.contains("playerId") ? IdText(row["playerId"]) : std::string();
            entry.Name = row.value("name", std::string());
            entry.Score = row.value("score", std::int64_t{0});
            entry.RunId = row.value("runId", std::int64_t{0});
            entry.IsPlayer = !_playerId.empty() && entry.PlayerId == _playerId;
            rows.push_back(std::move(entry));
        }
        return true;
    };
    HttpRequest top;
    top.Url = Url("/v1/boards/" + boardId + "/top?limit=" + std::to_string(TopRows));
    top.TimeoutSeconds = RequestTimeoutSeconds;
    Request(std::move(top), [this, boardId, parse, then](HttpResponse response) {
        if (_board.Id != boardId) return;
        if (response.Status != 200 || !parse(response, _board.Top, _board.Size)) {
            _board.Error = Reason(response);
            // Earlier rows stay in _board.Top beside the error; Loaded and Error tell that they
            // are not fresh.
            _board.Loaded = false;
            Notify();
            if (then) then();
            return;
        }
        _board.Error.clear();
        _board.Loaded = true;
        _board.PlayerRank.reset();
        for (const BoardRow& row : _board.Top) {
            if (row.IsPlayer) _board.PlayerRank = row.Rank;
        }
        if (_playerId.empty()) {
            _board.Around.clear();
            Notify();
            if (then) then();
            return;
        }
        HttpRequest around;
        around.Url = Url("/v1/boards/" + boardId + "/around/" + _playerId + "?limit=" + std::to_string(AroundRows));
        around.TimeoutSeconds = RequestTimeoutSeconds;
        Request(std::move(around), [this, boardId, parse, then](HttpResponse answer) {
            if (_board.Id != boardId) return;
            // A local copy takes the second answer's size, because parse sets it to 0 when the
            // field is missing. The larger one is kept: 3480 from the top request and 0 from this
            // one stay 3480.
            std::int64_t size = _board.Size;
            if (answer.Status == 200 && parse(answer, _board.Around, size)) {
                _board.Size = std::max(_board.Size, size);
                for (const BoardRow& row : _board.Around) {
                    if (row.IsPlayer) _board.PlayerRank = row.Rank;
                }
            } else {
                _board.Around.clear();  // 404: the player has no run on this board yet
            }
            Notify();
            if (then) then();
        });
    });
}

// Needs an open server but no sign-in, and sends no token. On failure the bytes are empty and
// error says why; a 200 with an empty body counts as a failure. While closed, onAnswer is called
// before this returns, otherwise later.
void OnlineGameServices::DownloadRun(std::int64_t runId, std::function<void(std::string bytes, std::string error)> onAnswer) {
    if (!IsOpen()) {
        if (onAnswer) onAnswer({}, "no game-services server is in use");
        return;
    }
    HttpRequest request;
    request.Url = Url("/v1/runs/" + std::to_string(runId) + "/recording");
    request.TimeoutSeconds = UploadTimeoutSeconds;
    Request(std::move(request), [onAnswer](HttpResponse response) {
        if (!onAnswer) return;
        if (response.Status == 200 && !response.Body.empty()) {
            onAnswer(std::move(response.Body), {});
        } else {
            onAnswer({}, Reason(response));
        }
    });
}

void OnlineGameServices::Rename(const std::string& name, std::function<void(std::string error)> onAnswer) {
    if (!_signedIn) {
        if (onAnswer) onAnswer("not signed in to the game-services server");
        return;
    }
    HttpRequest request;
    request.Method = "PATCH";
    request.Url = Url("/v1/players/me");
    request.Headers = AuthHeaders();
    request.Headers.emplace_back("Content-Type", "application/json");
    request.Body = Json{{"name", name}}.dump(-1, ' ', false, Json::error_handler_t::replace);
    request.TimeoutSeconds = RequestTimeoutSeconds;
    Request(std::move(request), [this, name, onAnswer](HttpResponse response) {
        if (response.Status == 200) {
            _playerName = name;
            SaveAccount();
            // The rows already loaded are changed in place, so the screen shows the new name
            // without another board request.
            for (BoardRow& row : _board.Top) {
                if (row.IsPlayer) row.Name = name;
            }
            for (BoardRow& row : _board.Around) {
                if (row.IsPlayer) row.Name = name;
            }
            Notify();
            if (onAnswer) onAnswer({});
            return;
        }
        if (onAnswer) onAnswer(Reason(response));
    });
}

// The code is empty and the seconds are 0 when error is set. With a code, 0 seconds means that the
// server named no time limit.
void OnlineGameServices::RequestTransferCode(std::function<void(std::string code, int validSeconds, std::string error)> onAnswer) {
    if (!_signedIn) {
        if (onAnswer) onAnswer({}, 0, "not signed in to the game-services server");
        return;
    }
    HttpRequest request;
    request.Method = "POST";
    request.Url = Url("/v1/players/me/transfer-code");
    request.Headers = AuthHeaders();
    request.TimeoutSeconds = RequestTimeoutSeconds;
    Request(std::move(request), [onAnswer](HttpResponse response) {
        if (!onAnswer) return;
        const Json body = Json::parse(response.Body, nullptr, false);
        if (response.Status == 201 && body.is_object() && body.contains("code") && body["code"].is_string()) {
            const int seconds = body.contains("expiresInSeconds") && body["expiresInSeconds"].is_number_integer()
                                    ? body["expiresInSeconds"].get<int>()
                                    : 0;
            onAnswer(body["code"].get<std::string>(), seconds, {});
            return;
        }
        onAnswer({}, 0, Reason(response));
    });
}

void OnlineGameServices::ClaimTransferCode(const std::string& code, std::function<void(std::string error)> onAnswer) {
    if (!IsOpen() || _offline) {
        if (onAnswer) onAnswer("no game-services server is in use");
        return;
    }
    HttpRequest request;
    request.Method = "POST";
    request.Url = Url("/v1/players/claim");
    request.Headers = {{"Content-Type", "application/json"}};
    // The replace handler puts the Unicode replacement character where the text is not valid
    // UTF-8; dump's default would throw on it.
    request.Body = Json{{"code", code}}.dump(-1, ' ', false, Json::error_handler_t::replace);
    request.TimeoutSeconds = RequestTimeoutSeconds;
    Request(std::move(request), [this, onAnswer](HttpResponse response) {
        const Json body = Json::parse(response.Body, nullptr, false);
        if (response.Status != 200 || !body.is_object() || !body.contains("token") || !body["token"].is_string() ||
            !body.contains("playerId")) {
            if (onAnswer) onAnswer(Reason(response));
            return;
        }
        // Up to here the old account is untouched, so a refused or incomplete answer leaves the
        // device playing as before. Kept for the log line below, as _playerId is about to change.
        const std::string before = _playerId;
        // The old player's requests still on their way (a sign-in, its retries, a board) must not land
        // on the new account.
        _generation = std::make_shared<int>(0);
        _due.clear();
        _pumpPosted = false;
        _inFlight = 0;
        // The upload's or poll's answer went with the old generation and will not clear this flag,
        // and SendPending would skip the run from then on. The run itself stays; unless it belongs
        // to the claimed player, SendPending logs that and leaves it unsent.
        if (_pending) _pending->inFlight = false;
        _token = body["token"].get<std::string>();
        _playerId = IdText(body["playerId"]);
        _playerName = body.value("name", std::string());
        // What waited to be sent for the player before was theirs, not the new player's.
        _unsentUnlocks.clear();
        _achievements.clear();
        _board = Board();
        if (!SaveAccount()) Log::Warning("Online: the moved account could not be kept; it is used until the game ends");
        Log::Info("Online: this device now plays as player " + _playerId + (before.empty() ? "" : " (was " + before + ")"));
        _signingIn = false;
        OnSignedIn();
        if (onAnswer) onAnswer({});
    });
}

// The revision is raised before the callback, so a listener that reads it there sees the new
// value.
void OnlineGameServices::Notify() {
    ++_revision;
    if (_changed) _changed();
}

void OnlineGameServices::Tell(const std::string& text) {
    Log::Info("Online: " + text);
    if (_message) _message(text);
}

} // namespace Platform
