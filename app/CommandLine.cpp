/*
 * Turns the argument list into options, or into the text of the first error met. One pass over the
 * list fills the options, with strict helpers that accept a number or size only if the whole text
 * fits. Checks on combinations follow once the pass has succeeded; they need the complete set of
 * options, so the order on the command line does not matter to them. Options and error travel in
 * the same result, and the options may be half filled when an error is set, so the error has to be
 * looked at first.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/Input.h"

namespace Skarn::App {
namespace {
// Accepts a text only if from_chars consumes all of it: "12" passes, while "12x" stops at the x
// and fails, as do an empty text, a leading blank or plus sign, and a number too large for long
// long. On failure out keeps its old value, so an option's default survives.
bool ParseInteger(const std::string& text, long long minimum, long long& out) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < minimum) return false;
    out = value;
    return true;
}

bool ParseRate(const std::string& text, double& out) {
    // Without this test an empty text would count as 0: strtod converts nothing and leaves end at
    // the start, which for an empty text is also its end.
    if (text.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The isfinite test is what stops "nan", since both range comparisons are false for it.
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value < 0.0 || value > 1.0) return false;
    out = value;
    return true;
}
// Splits at the first x, so "540x960" gives "540" and "960", while "540x960x2" fails because
// "960x2" is not a whole number. Both sides are checked before either output is written, so a bad
// height does not leave a new width behind.
bool ParseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long long w = 0, h = 0;
    if (!ParseInteger(text.substr(0, x), 64, w) || !ParseInteger(text.substr(x + 1), 64, h)) return false;
    // Compared while still long long, so a huge number is refused before the casts could cut it
    // down to a plausible one.
    if (w > Platform::Input::MaxScreenSide || h > Platform::Input::MaxScreenSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
} // namespace

// The defaults and limits quoted here are typed by hand; a change to an option's default or range
// has to be repeated in this text. The result points to a string literal, so it stays valid for
// the whole program and must not be freed.
const char* UsageText() {
    return "Usage: skarn [options]\n"
           "  --headless             run without a window or sound (fixed 1/60 s frames, no pacing)\n"
           "  --fixed                in the window, fixed 1/60 s frames as fast as they can run (no pacing)\n"
           "  --autoplay             a bot plays through the screens: it presses their buttons as a finger would\n"
           "  --frames N             stop after N frames\n"
           "  --seed N               seed of the random generator (a seed reproduces a run)\n"
           "  --data-dir DIR         where the preferences store lives\n"
           "                         (default $XDG_DATA_HOME/skarn, else ~/.local/share/skarn)\n"
           "  --content-dir DIR      where game.json is (default $SKARN_CONTENT_DIR, else the\n"
           "                         installed ../share/skarn beside the program, else the sources)\n"
           "  --summary              print one JSON line of figures at exit\n"
           "  --progress             print one line per simulated second (headless demo)\n"
           "  --screenshot FILE      write a PNG of the frame given by --screenshot-frame\n"
           "  --screenshot-frame N   the frame to capture (default 30)\n"
           "  --bot-miss-rate R      how often the bot misses on purpose, 0 to 1 (default 0.05)\n"
           "  --path-log FILE        write one JSON line per dressed path piece\n"
           "  --remote-settings FILE the remote settings (default: remote-settings.json in the data directory,\n"
           "                         else the published settings beside game.json)\n"
           "  --offline              no network: remote settings never arrive, ad loads and sign-in fail\n"
           "  --ad-fill-rate R       the share of ad loads that fill, 0 to 1 (default 1)\n"
           "  --mute                 start with sound paused for this run (the stored switch is unchanged)\n"
           "  --export-sounds DIR    write the game's six sounds to DIR as WAV files and exit\n"
           "  --clock-offset SECONDS shift the clock the game sees (the daily gems' countdown and claims)\n"
           "  --size WxH             window or headless screenshot size in pixels (default 540x960)\n"
           "  --record FILE          write this session's recording to FILE when it ends\n"
           "  --replay FILE          play a recording instead of live input and check that it ends in the\n"
           "                         same state (exit code 1 if not); \"best\" plays the best run kept in\n"
           "                         the data directory. With --headless it runs as fast as it can\n"
           "  --scratch-record       play on a fresh record that is thrown away at the end (the data\n"
           "                         directory's record is neither read nor written)\n"
           "  --player-id ID         the signed-in player of the online services (they set it): recorded\n"
           "                         with the session and mixed into its seed, so a run stays its player's\n"
           "  --server URL           play with the game-services server at URL (http://127.0.0.1:8787): sign-in,\n"
           "                         best runs ranked on its board, achievements\n"
           "  --server-wait SECONDS  how long a quit waits for the server's answers still on their way (default 3)\n"
           "  --watch-rank N         with --autoplay: the bot opens the leaderboard and watches the run of\n"
           "                         rank N there, and once back on the board closes the game\n"
           "  --account-code CODE    with --server: first move to this device the account whose code another\n"
           "                         device shows (its settings' \"Get a code\"); the session plays as that player\n"
           "  --help                 show this text\n"
           "  --version              show the version\n";
}

// Reads every element as an option from index 0 on, so the program name must not be in the list.
// An empty error means success. When an option is repeated, the later value replaces the earlier
// one.
ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
    ParseResult result;
    AppOptions& o = result.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Takes the next argument as it stands and moves i past it, so the loop does not read it
        // as an option. A leading dash is no obstacle, which is what lets --clock-offset take
        // -3600.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= arguments.size()) {
                result.error = "option " + arg + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--fixed") {
            o.fixed = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--summary") {
            o.summary = true;
        } else if (arg == "--progress") {
            o.progress = true;
        } else if (arg == "--mute") {
            o.mute = true;
        } else if (arg == "--scratch-record") {
            o.scratchRecord = true;
        } else if (arg == "--help" || arg == "-h") {
            // Sets a flag and reads on, so an error in a later argument is still reported
            // alongside it.
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--frames") {
            // This break leaves the whole loop; the lambda has already set the error.
            if (!value(text)) break;
            if (!ParseInteger(text, 1, o.frames)) result.error = "--frames needs a whole number of at least 1, not \"" + text + "\"";
        } else if (arg == "--seed") {
            if (!value(text)) break;
            long long seed = 0;
            // The upper limit is 2^32 - 1, tested in long long because 4294967296 would wrap to 0
            // in a 32-bit unsigned.
            if (!ParseInteger(text, 0, seed) || seed > 4294967295LL) {
                result.error = "--seed needs a whole number from 0 to 4294967295, not \"" + text + "\"";
            } else {
                o.seed = static_cast<unsigned>(seed);
            }
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) break;
            // A missing value and an empty one are different errors: the lambda reports the first,
            // this line the second, as happens when a shell variable in quotes expands to nothing.
            if (o.dataDir.empty()) result.error = "--data-dir needs a directory";
        } else if (arg == "--content-dir") {
            if (!value(o.contentDir)) break;
            if (o.contentDir.empty()) result.error = "--content-dir needs a directory";
        } else if (arg == "--screenshot") {
            if (!value(o.screenshotFile)) break;
            if (o.screenshotFile.empty()) result.error = "--screenshot needs a file name";
        } else if (arg == "--screenshot-frame") {
            if (!value(text)) break;
            if (!ParseInteger(text, 1, o.screenshotFrame)) result.error = "--screenshot-frame needs a whole number of at least 1, not \"" + text + "\"";
        } else if (arg == "--bot-miss-rate") {
            if (!value(text)) break;
            if (!ParseRate(text, o.botMissRate)) result.error = "--bot-miss-rate needs a number from 0 to 1, not \"" + text + "\"";
        } else if (arg == "--remote-settings") {
            if (!value(o.remoteSettingsFile)) break;
            if (o.remoteSettingsFile.empty()) result.error = "--remote-settings needs a file name";
        } else if (arg == "--offline") {
            o.offline = true;
        } else if (arg == "--ad-fill-rate") {
            if (!value(text)) break;
            if (!ParseRate(text, o.adFillRate)) result.error = "--ad-fill-rate needs a number from 0 to 1, not \"" + text + "\"";
        } else if (arg == "--clock-offset") {
            if (!value(text)) break;
            // The limit is 100 years of 365 days: 100 * 365 * 86400 = 3153600000 seconds, in
            // either direction. The helper checks the lower end; the upper end is checked on the
            // value already stored.
            if (!ParseInteger(text, -3153600000LL, o.clockOffsetSeconds) || o.clockOffsetSeconds > 3153600000LL) {
                result.error = "--clock-offset needs a whole number of seconds within 100 years, not \"" + text + "\"";
            }
        } else if (arg == "--size") {
            if (!value(text)) break;
            // Keeps the fact that a size was asked for, which width and height could not show when
            // --size repeats the default 540x960.
            o.sizeGiven = true;
            if (!ParseSize(text, o.width, o.height)) {
                // The upper limit comes from the constant ParseSize uses, so the two stay in step;
                // the 64 is written out in both places.
                result.error = "--size needs WIDTHxHEIGHT, each from 64 to " + std::to_string(Platform::Input::MaxScreenSide) +
                               ", not \"" + text + "\"";
            }
        } else if (arg == "--path-log") {
            if (!value(o.pathLogFile)) break;
            if (o.pathLogFile.empty()) result.error = "--path-log needs a file name";
        } else if (arg == "--record") {
            if (!value(o.recordFile)) break;
            if (o.recordFile.empty()) result.error = "--record needs a file name";
        } else if (arg == "--replay") {
            if (!value(o.replayFile)) break;
            if (o.replayFile.empty()) result.error = "--replay needs a file name, or best";
        } else if (arg == "--player-id") {
            if (!value(o.playerId)) break;
            // The size counts bytes, which equals characters here because the permitted set is
            // plain ASCII. An id of 64 passes and one of 65 is refused.
            if (o.playerId.empty() || o.playerId.size() > 64 ||
                o.playerId.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_") !=
                    std::string::npos) {
                result.error = "--player-id needs 1 to 64 letters, digits, - or _, not \"" + o.playerId + "\"";
            }
        } else if (arg == "--server") {
            if (!value(o.serverUrl)) break;
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test. It is case-sensitive and looks at the scheme alone, not at the host or
            // port.
            if (o.serverUrl.rfind("http://", 0) != 0 && o.serverUrl.rfind("https://", 0) != 0) {
                result.error = "--server needs an http:// or https:// address, not \"" + o.serverUrl + "\"";
            }
        } else if (arg == "--server-wait") {
            if (!value(text)) break;
            char* end = nullptr;
            o.serverWaitSeconds = std::strtod(text.c_str(), &end);
            // Written as !(x >= 0.0) rather than x < 0.0 so that "nan" is refused too, every
            // ordered comparison with it being false. Infinity falls to the 600 limit.
            if (text.empty() || end != text.c_str() + text.size() || !(o.serverWaitSeconds >= 0.0) || o.serverWaitSeconds > 600.0) {
                result.error = "--server-wait needs a number of seconds from 0 to 600, not \"" + text + "\"";
            }
        } else if (arg == "--watch-rank") {
            if (!value(text)) break;
            long long rank = 0;
            // Ranks start at 1, which leaves 0 free to mean that no watching was asked for, as the
            // combination check after the loop relies on.
            if (!ParseInteger(text, 1, rank) || rank > 1000) {
                result.error = "--watch-rank needs a whole number from 1 to 1000, not \"" + text + "\"";
            } else {
                o.watchRank = static_cast<int>(rank);
            }
        } else if (arg == "--account-code") {
            if (!value(o.accountCode)) break;
            if (o.accountCode.empty()) result.error = "--account-code needs the code another device shows";
        } else if (arg == "--export-sounds") {
            if (!value(o.exportSoundsDir)) break;
            if (o.exportSoundsDir.empty()) result.error = "--export-sounds needs a directory";
        } else {
            // A bare word such as a file name without its option also ends here, since there are
            // no positional arguments.
            result.error = "unknown option \"" + arg + "\" (see --help)";
        }
        // Stopping at once keeps the message about the earliest mistake; a later one cannot
        // overwrite it.
        if (!result.error.empty()) break;
    }
    // From here on each check runs only while no error is set, so one conflict is reported at a
    // time. The word best gets no special treatment here and is passed on like a file name.
    if (result.error.empty() && !o.replayFile.empty()) {
        // A replay's input, seed and settings are the recording's.
        if (o.autoplay) result.error = "--replay plays a recording; it cannot be combined with --autoplay";
        else if (!o.recordFile.empty()) result.error = "--replay cannot be combined with --record";
        else if (o.seed) result.error = "--replay takes the seed from the recording; leave out --seed";
        else if (!o.playerId.empty()) result.error = "--replay takes the player from the recording; leave out --player-id";
        else if (!o.serverUrl.empty()) result.error = "--replay plays offline; leave out --server";
    }
    if (result.error.empty() && o.watchRank > 0 && (!o.autoplay || !o.replayFile.empty() || o.scratchRecord)) {
        result.error = "--watch-rank is the bot's: it needs --autoplay on the player's own record";
    }
    if (result.error.empty() && !o.serverUrl.empty() && !o.playerId.empty()) {
        result.error = "--server signs the player in and sets the player id; leave out --player-id";
    }
    // Because --replay already refuses --server, needing a server here also rules out
    // --account-code during a replay.
    if (result.error.empty() && !o.accountCode.empty() && o.serverUrl.empty()) {
        result.error = "--account-code moves an account of a game-services server; give its --server";
    }
    if (result.error.empty() && !o.serverUrl.empty() && o.scratchRecord) {
        // The account is part of the record: a thrown-away record would make a new player each time.
        result.error = "--scratch-record plays on a record thrown away at the end; leave out --server";
    }
    // Nothing is printed and the program is not ended here; showing the error, the help or the
    // version is left to the caller.
    return result;
}

} // namespace Skarn::App
