#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Skarn::App {

struct AppOptions {
    bool headless = false;
    bool fixed = false;  // the window with the headless run's fixed frames, unpaced
    bool autoplay = false;
    bool summary = false;
    bool progress = false;
    bool help = false;
    bool version = false;
    long long frames = -1;  // -1: until quit
    std::optional<unsigned> seed;
    std::string dataDir;
    std::string contentDir;
    std::string screenshotFile;
    long long screenshotFrame = 30;
    double botMissRate = 0.05;
    std::string pathLogFile;
    // Outside services: where the remote settings come from (empty: remote-settings.json in the data
    // directory, else the published settings beside game.json), no network at all, and the share of ad
    // loads that fill.
    std::string remoteSettingsFile;
    bool offline = false;
    double adFillRate = 1.0;
    bool mute = false;            // the audio pause set for this run; the stored switch is left alone
    std::string exportSoundsDir;  // non-empty: write the six sounds there as WAV files and exit
    long long clockOffsetSeconds = 0;  // added to the UTC clock the game reads
    // Sessions: write this session's recording to recordFile at the end; play recordFile back instead of
    // live input ("best": the best run kept in the data directory).
    std::string recordFile;
    std::string replayFile;
    // Play on a fresh record in a temporary directory, thrown away at the end: the player's record is
    // neither read nor written (the page's sessions whose options come from its address).
    bool scratchRecord = false;
    // The online services' id of the signed-in player (set by them; empty: nobody signed in). It goes into
    // the recording and the session's random seed, which binds a recorded run to its player.
    std::string playerId;
    // The game-services server (http://host:port; empty: the device's own services) and how long a quit
    // waits, at most, for its answers still on their way (seconds of wall time).
    std::string serverUrl;
    double serverWaitSeconds = 3.0;
    // With --autoplay: the bot opens the leaderboard at its first main menu and watches the run of this
    // rank (0: it watches nothing).
    int watchRank = 0;
    // An account code made on another device (--account-code): claimed before the session starts, so the
    // session already plays as that player.
    std::string accountCode;
    int width = 540;  // window, or headless screenshot, size in pixels
    int height = 960;
    bool sizeGiven = false;  // --size was given (a headless replay opens at the recorded size otherwise)
};

struct ParseResult {
    AppOptions options;
    std::string error;  // empty when the command line is valid
};

ParseResult ParseCommandLine(const std::vector<std::string>& arguments);
const char* UsageText();

} // namespace Skarn::App
