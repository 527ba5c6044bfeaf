#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/JobSchedule.h"
#include "platform/storage/FileSystem.h"

namespace Platform {

// The desktop stand-in for a phone's game-services SDK: a local account kept in `gameservices.json` in the
// data directory (signed in or not, the player's best per leaderboard, the unlocked achievements with their
// UTC times), written whole with AtomicFile after every change.
//
// It behaves as the game expects of the real SDKs: calls are made on the main thread and answer later on
// the main thread, at the first frame at which their latency of real time (Time::RealtimeSinceStartup,
// the fixed frame time in headless runs) has passed, in the order they fall due (a JobSchedule), so seeded
// headless runs repeat exactly. Offline,
// sign-in fails. Unlocks and scores reported while signed out are dropped, as a real service rejects them;
// a repeated unlock changes nothing. A new unlock shows a short toast; the leaderboard and achievements
// screens are open until closed. What the screens and the toast show is offered here for the overlay that
// draws them.
//
// A file that is not an account (not JSON, wrong shape) is kept as gameservices.json.unreadable-N (the
// first free N), logged, and the account starts fresh and signed out.
class LocalGameServices {
public:
    static constexpr std::string_view FileName = "gameservices.json";
    static constexpr std::string_view UnreadableSuffix = ".unreadable-";
    static constexpr double AuthenticationLatency = 0.4;  // seconds of real time
    static constexpr double ScoreQueryLatency = 0.25;
    static constexpr double ToastDuration = 3.0;
    static constexpr std::string_view PlayerName = "You";
    // The leaderboard screen's title here: the stand-in has no other players, so it shows none.
    static constexpr std::string_view DeviceBoardTitle = "Your best runs on this device";
    // How many best runs' recordings the device keeps (device-run-1.skr ... in the data directory).
    static constexpr int MaxDeviceRuns = 5;
    static constexpr std::string_view DeviceRunPrefix = "device-run-";

    struct AchievementInfo {
        std::string Id;
        std::string Name;
        std::string Description;
    };
    struct ScoreEntry {
        int Rank = 0;  // 1 is the best
        std::string PlayerName;
        std::int64_t Value = 0;
        std::string FormattedValue;  // the value as plain decimal digits
        bool IsLocalPlayer = false;
        int RunId = 0;  // the kept recording of the run (RunPath), 0 when none is kept
    };
    // Public collection and all-time span are the only ones there are.
    struct ScoreQuery {
        bool PlayerCentered = false;  // start at the player's own rank instead of the top
        int Rows = 10;
    };
    struct AchievementEntry {
        AchievementInfo Info;
        bool Unlocked = false;
        std::int64_t UnlockedAtUtc = 0;  // seconds since 1970, UTC
    };
    enum class Screen { None, Leaderboard, Achievements };

    // fileSystem: null means the platform's (FileSystem::Default). Not owned.
    explicit LocalGameServices(FileSystem* fileSystem = nullptr);
    ~LocalGameServices();
    LocalGameServices(const LocalGameServices&) = delete;
    LocalGameServices& operator=(const LocalGameServices&) = delete;

    // The process-wide stand-in the game's adapters talk to.
    static LocalGameServices& Shared();

    // Reads the account from dataDir (which must exist). False when it cannot be read: the account then
    // lives in memory only. Forgets the previous account and every pending answer.
    bool Open(const std::string& dataDir);
    // Back to an unopened, signed-out account in memory, no pending answers, no screen, no toast.
    void Close();
    void SetFileSystem(FileSystem* fileSystem);

    void SetOffline(bool offline) { _offline = offline; }
    bool IsOffline() const { return _offline; }
    // The achievements the service knows, in display order. Unlocks of other ids are logged and dropped.
    void SetAchievements(std::vector<AchievementInfo> achievements);
    // The file the app keeps the latest best run's recording in (a path, or empty for none). Whenever the
    // leaderboard opens, a recording there that is not kept yet joins the device's best runs
    // with the board's best score, and only the MaxDeviceRuns best stay.
    void SetBestRunSource(std::string path) { _bestRunSource = std::move(path); }
    // Seconds since 1970 UTC; the default reads the system clock.
    void SetUtcClock(std::function<std::int64_t()> clock);

    // SDK calls (main thread).
    void Authenticate(std::function<void(bool signedIn)> onAnswer);
    void SignOut();
    bool IsSignedIn() const { return _signedIn; }
    void UnlockAchievement(const std::string& achievementId);
    // Keeps the better of the stored best and score.
    void ReportScore(const std::string& leaderboardId, std::int64_t score);
    // Answers the rows of the leaderboard the query asks for (empty when signed out, or when a
    // player-centred query finds no entry of the player).
    void LoadScores(const std::string& leaderboardId, ScoreQuery query,
                    std::function<void(std::vector<ScoreEntry>)> onAnswer);
    // Opens the leaderboard screen; an empty id shows every leaderboard the account has, which here is
    // the first one it holds a score for. Ignored while signed out.
    void ShowLeaderboard(const std::string& leaderboardId);
    void ShowAchievements();  // ignored while signed out
    void CloseScreen();

    // What the overlay draws.
    Screen OpenScreen() const { return _screen; }
    const std::string& OpenLeaderboardId() const { return _screenLeaderboard; }
    // This device's best runs, best first, all the player's: the kept recordings, and the best score
    // itself when no kept recording reaches it (RunId 0).
    std::vector<ScoreEntry> Leaderboard(const std::string& leaderboardId) const;
    // The path of a kept run's recording (RunId of a row), empty when there is none.
    std::string RunPath(int runId) const;
    // Takes the recording at SetBestRunSource's path into the device's best runs (see there).
    void KeepDeviceRun(const std::string& leaderboardId);
    std::vector<AchievementEntry> Achievements() const;
    // Shows text as the toast for ToastDuration (an outside service's news, such as a run's rank).
    void ShowMessage(std::string_view text);
    // The toast of the latest new unlock or message while it shows, else empty.
    const std::string& ToastText() const;
    // The length of the longest toast the known achievements can show (for room kept in advance).
    std::size_t LongestToastLength() const { return _longestToast; }
    // Changes whenever what the screens show changes (sign-in, scores, unlocks, a screen opened or closed).
    unsigned Revision() const { return _revision; }

    // The account.
    std::optional<std::int64_t> BestScore(const std::string& leaderboardId) const;
    std::optional<std::int64_t> UnlockTime(const std::string& achievementId) const;
    std::size_t UnlockedCount() const { return _unlocked.size(); }
    std::size_t PendingAnswers() const { return _answers.PendingCount(); }
    const std::string& FilePath() const { return _path; }
    // The exact text a save writes for the account.
    std::string SerializedText() const;

    // Runs the answers whose latency has passed, in the order they fall due. Called on the main thread at the
    // start of each frame while answers are pending (the schedule posts itself to the main-thread queue).
    void DeliverDueAnswers();

    // "2026-12-23T15:40:00Z" and back (nullopt for any other text).
    static std::string FormatUtc(std::int64_t secondsSince1970);
    static std::optional<std::int64_t> ParseUtc(std::string_view text);

private:
    // FormatUtc's text into a buffer (its length returned), for saves that allocate nothing.
    static constexpr std::size_t UtcTextSize = 32;
    static std::size_t WriteUtc(std::int64_t secondsSince1970, char (&text)[UtcTextSize]);

    void Schedule(double latency, std::function<void()> deliver);
    bool Load(const std::string& content);
    void MoveAside(const std::string& why);
    void Save();
    void WriteText(std::string& out) const;

    FileSystem* _fileSystem;
    std::string _directory;
    std::string _path;
    std::string _temporaryPath;
    std::string _saveBuffer;
    bool _writable = false;
    bool _offline = false;
    bool _signedIn = false;
    std::map<std::string, std::int64_t, std::less<>> _bestScores;
    std::map<std::string, std::int64_t, std::less<>> _unlocked;
    std::vector<AchievementInfo> _achievements;
    // One ready-made entry of _unlocked per known achievement, so that an unlock during play allocates
    // nothing (it moves the entry in); an id whose entry is already used is inserted the ordinary way.
    std::vector<std::map<std::string, std::int64_t, std::less<>>::node_type> _unlockEntries;
    std::size_t _achievementsTextRoom = 0;
    std::size_t _longestToast = 0;  // what the achievements not yet unlocked can add to the save text
    struct DeviceRun {
        std::int64_t Score = 0;
        int Slot = 0;  // device-run-Slot.skr
    };
    std::vector<DeviceRun> _deviceRuns;  // best first
    std::string _bestRunSource;
    std::function<std::int64_t()> _utcClock;

    JobSchedule _answers{"the game services"};

    Screen _screen = Screen::None;
    std::string _screenLeaderboard;
    std::string _toastText;
    double _toastUntil = 0.0;
    unsigned _revision = 0;
};

} // namespace Platform
