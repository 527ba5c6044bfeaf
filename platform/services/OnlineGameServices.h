#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

struct HttpRequest;
struct HttpResponse;

// The client of the game-services server (skarn-server): the player's account, the best runs sent for
// ranking, achievements and the boards, all over HttpClient. Main thread only; nothing here waits on the
// network: every call starts requests and returns, and their outcomes arrive at later frames.
//
// The account (player id, name and token) is kept in DataDir/online-account.json, readable by its owner
// only (the page: localStorage), one entry per server URL; the token never reaches a log, a recording or
// the summary. The first start with a server creates the anonymous player; a server that cannot be
// reached is tried again with a growing wait (1 s, doubling, at most 30 s).
//
// A best run to be sent is first kept as DataDir/pending-run.skr with pending-run.json (the server, the
// player it belongs to, the board, the submission's id once the server took it), and removed once the
// server decided: so a run is never lost (offline, a server down, the game quit before the answer) and is
// sent again only to the same server for the same player; a submission the server took is asked about
// (GET /v1/submissions/ID), never sent twice. A rejected run is not sent again. These files are written
// off the main thread, in order (FileWriteQueue); Close waits until they are.
class OnlineGameServices {
public:
    struct BoardRow {
        int Rank = 0;  // 1 is the best
        std::string PlayerId;
        std::string Name;
        std::int64_t Score = 0;
        std::int64_t RunId = 0;  // DownloadRun's argument
        bool IsPlayer = false;   // the signed-in player's own row
    };
    struct Board {
        std::string Id;
        bool Loaded = false;       // an answer came (Error empty) since RefreshBoard
        std::string Error;         // why the last refresh failed
        std::int64_t Size = 0;     // players on the board
        std::vector<BoardRow> Top;     // the best rows (up to TopRows)
        std::vector<BoardRow> Around;  // rows around the player (empty when the player has no run there)
        std::optional<int> PlayerRank;
    };
    struct Stats {
        int ScoresSubmitted = 0;  // best runs the server took this session
        int ScoresAccepted = 0;
        int ScoresRejected = 0;
        int RunsWatched = 0;      // counted by the watching screen (CountRunWatched)
    };
    static constexpr int TopRows = 10;
    static constexpr int AroundRows = 5;
    static constexpr std::string_view AccountFileName = "online-account.json";
    static constexpr std::string_view PendingRunFileName = "pending-run.skr";
    static constexpr std::string_view PendingMetaFileName = "pending-run.json";

    static OnlineGameServices& Shared();
    OnlineGameServices();
    ~OnlineGameServices();
    OnlineGameServices(const OnlineGameServices&) = delete;
    OnlineGameServices& operator=(const OnlineGameServices&) = delete;

    // Uses serverUrl (http://host:port, no path) from now on, with the account and the pending run kept
    // in dataDir. Reads them at once (a session needs its player id at its start); no request yet. Empty
    // on success, else the message of a bad URL. A broken account or pending file is set aside (renamed
    // with .unreadable) and logged.
    std::string Open(const std::string& serverUrl, const std::string& dataDir);
    // Forgets the server, the account in memory and every answer on its way (end of a session).
    void Close();
    bool IsOpen() const { return !_serverUrl.empty(); }
    const std::string& ServerUrl() const { return _serverUrl; }

    // Offline (--offline): no request is made; runs and unlocks wait for a start with the network.
    void SetOffline(bool offline) { _offline = offline; }
    // Starts signing in: checks the kept account, or creates the player. Then sends what waits (the
    // pending run, the unlocks made offline) and loads the achievements.
    void SignIn();
    bool IsSignedIn() const { return _signedIn; }
    // The kept account's player id (known from Open on, before the sign-in answers), else empty.
    const std::string& PlayerId() const { return _playerId; }
    const std::string& PlayerName() const { return _playerName; }

    // A new best run's recording (a whole session up to the end of that run), made by a session that
    // started as sessionPlayerId (empty: before any sign-in; such a run cannot be ranked and is not sent).
    void SubmitBestRun(const std::string& board, std::string recording, const std::string& sessionPlayerId);
    // Sent at once when signed in; otherwise kept with the account and sent at the next sign-in.
    void UnlockAchievement(const std::string& achievementId);
    // The achievement ids the server holds for the player (after the sign-in).
    const std::vector<std::string>& Achievements() const { return _achievements; }

    // The leaderboard screen's data: the top rows and the rows around the player. Changed() follows.
    void RefreshBoard(const std::string& boardId);
    const Board& CurrentBoard() const { return _board; }
    // The recording of a run on the board (bytes, or an error message; exactly one is non-empty).
    void DownloadRun(std::int64_t runId, std::function<void(std::string bytes, std::string error)> onAnswer);
    // A new display name (error empty on success; the server's reason otherwise).
    void Rename(const std::string& name, std::function<void(std::string error)> onAnswer);
    // Moving the account to another device. RequestTransferCode asks the server for a short-lived,
    // single-use code of the signed-in player ("7KQ3M-XW9PD" and the seconds it is valid; error empty on
    // success). ClaimTransferCode gives a code made on another device to the server: on success this
    // device's account for the server becomes that player (kept as the account was; the player here
    // before is forgotten on this device, and a best run of theirs waiting here is never sent for the new
    // one). A session keeps the player it started as: its runs count for the new player from the next start.
    void RequestTransferCode(std::function<void(std::string code, int validSeconds, std::string error)> onAnswer);
    void ClaimTransferCode(const std::string& code, std::function<void(std::string error)> onAnswer);
    void CountRunWatched() { ++_stats.RunsWatched; }

    // Raised on the main thread whenever the sign-in, the name, the board or the achievements change.
    void SetChangedListener(std::function<void()> listener) { _changed = std::move(listener); }
    unsigned Revision() const { return _revision; }
    // What the player should be told of a best run's outcome ("New best: rank 12 of 3 480", or the
    // server's reason); the listener shows it as the game's toast.
    void SetMessageListener(std::function<void(const std::string&)> listener) { _message = std::move(listener); }

    const Stats& CurrentStats() const { return _stats; }
    // Grows whenever this client does work on the main thread (a request started, an answer or a due retry
    // handled, a best run or an unlock taken): a frame on which it did not grow did no network work, so
    // the summary can tell the frame path's own heap allocations from those of answers.
    std::uint64_t WorkDone() const { return _workDone; }
    // Takes up the figures of the sessions this process played before (a session started again after a
    // watched run counts on from them). Close forgets them.
    void RestoreStats(const Stats& stats) { _stats = stats; }
    bool HasPendingRun() const { return _pending != nullptr; }
    // Whether requests are on their way or a retry is due: the quit waits for them (Settle).
    bool IsBusy() const;
    // The quit's bounded wait: runs answers as they arrive, until nothing is on its way or maxSeconds of
    // wall time passed. Never called during play.
    void Settle(double maxSeconds);

private:
    struct Pending;
    void Request(HttpRequest request, std::function<void(HttpResponse)> onAnswer);
    void After(double seconds, std::function<void()> work);
    void PostPump();
    void Tick();
    void Retry(std::function<void()> attempt);
    void CreatePlayer();
    void CheckAccount();
    void OnSignedIn();
    void LostSignIn();
    void SendUnlocks();
    void LoadAchievements();
    void LoadPending();
    void SavePendingMeta();
    void RemovePending();
    bool PendingIsOurs() const;
    void SendPending();
    void PollPending();
    void FinishAccepted(std::string board, int rank);  // a copy: the pending run it came from goes
    void FinishPending(bool accepted, const std::string& text);
    void LoadBoard(const std::string& boardId, std::function<void()> then);
    void Notify();
    void Tell(const std::string& text);
    void SaveAccount();
    void LoadAccount();
    std::string Url(const std::string& path) const;
    std::vector<std::pair<std::string, std::string>> AuthHeaders() const;

    std::string _serverUrl;
    std::string _dataDir;
    std::string _playerId;
    std::string _playerName;
    std::string _token;
    std::vector<std::string> _unsentUnlocks;
    std::vector<std::string> _achievements;
    bool _signedIn = false;
    bool _offline = false;
    bool _signingIn = false;
    std::unique_ptr<Pending> _pending;
    Board _board;
    Stats _stats;
    unsigned _revision = 0;
    std::function<void()> _changed;
    std::function<void(const std::string&)> _message;

    // Retries and polls wait on the wall clock (seconds of steady time), pumped from the main-thread queue
    // while one is due.
    struct Due {
        double at = 0.0;
        std::function<void()> work;
    };
    std::vector<Due> _due;
    double _backoff = 1.0;
    int _inFlight = 0;
    bool _pumpPosted = false;
    std::uint32_t _pumpSerial = 0;  // a pump posted before a Close finds it changed and does nothing
    std::uint64_t _workDone = 0;
    // Answers of requests started before a Close hold this weakly and then do nothing.
    std::shared_ptr<int> _generation;
};

} // namespace Platform
