/*
 * Turns the server's command line into a ServerOptions value, or into one error message for the
 * person who typed it. ParseServerOptions starts from the struct's defaults and walks the
 * arguments once, with two small lambdas that fetch an option's value and check its range. The
 * walk ends at the first error, so result.error has to be looked at before the options are used.
 * The usage text is kept by hand beside the parser and repeats its option names and defaults.
 */
#include "server/ServerOptions.h"

#include <charconv>

namespace Server {

namespace {

// Accepts text only when the whole of it is one decimal number within low to high, both included:
// "10x", " 10" and "+10" are all refused. A number out of range is still written to out (70000 for
// a port, say), so callers use out only after a true result.
bool ParseNumber(const std::string& text, long long low, long long high, long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty() && out >= low && out <= high;
}

} // namespace

// The defaults here are plain text, separate from the initialisers in ServerOptions: a changed
// default has to be changed in both places.
const char* ServerUsageText() {
    return "usage: skarn-server [options]\n"
           "  --listen HOST:PORT      where to listen (default 127.0.0.1:8787; port 0: any free port)\n"
           "  --data-dir DIR          the server's data directory (default ./skarn-server-data)\n"
           "  --store URL             sqlite:PATH (default sqlite:skarn-server.db in the data directory;\n"
           "                          a relative PATH is in the data directory) or postgresql://...\n"
           "  --ranks URL             where board ranks come from (default: the store; redis://HOST:PORT)\n"
           "  --web-root DIR          also serve the web build's static folder (the page) from /\n"
           "  --verifiers N           recordings replayed at once (default 2)\n"
           "  --content-dir DIR       the game's content the recordings must be made with (game.json)\n"
           "  --accept-bot-runs       rank runs the game's bot played (tests and demonstrations)\n"
           "  --verifier FILE         the game program that replays recordings (default: skarn beside this)\n"
           "  --verify-cpu-seconds N  CPU-time limit of one replay (default 20)\n"
           "  --verify-memory-mb N    address-space limit of one replay (default 2048)\n"
           "  --verify-wall-seconds N wall-clock limit of one replay (default 60)\n"
           "  --max-recording-kb N    the largest recording accepted (default 8192)\n"
           "  --address-rate N        requests a minute one address may make (default 600; 0: no limit)\n"
           "  --player-rate N         submissions a minute one player may make (default 30; 0: no limit)\n"
           "  --signup-rate N         new players a minute one address may make (default 30; 0: no limit)\n"
           "  --claim-rate N          account codes one address may try a minute (default 10; 0: no limit)\n"
           "  --lease-seconds N       how long a verifier's claim holds unless renewed (default 15)\n"
           "  --http-threads N        threads reading and answering requests, and as many again for\n"
           "                          the requests that write (default 4)\n"
           "  --verifier-arg ARG      for tests: an argument put before the verifier's own (repeatable),\n"
           "                          e.g. a test program's mode that loops or allocates\n"
           "  --help                  show this text\n";
}

// An option given twice keeps its last value, except --verifier-arg, which adds to a list. After
// an error the options seen before it stay set in the result.
ServerOptionsParse ParseServerOptions(const std::vector<std::string>& arguments) {
    ServerOptionsParse result;
    ServerOptions& o = result.options;
    for (std::size_t i = 0; i < arguments.size() && result.error.empty(); ++i) {
        // The reference stays on the option's name even after value() moves i on, so the error
        // messages can still name the option.
        const std::string& arg = arguments[i];
        std::string text;
        // Takes the next argument whatever it looks like, so "--data-dir --help" names a directory
        // called --help. Moving i here keeps the loop from reading the value as an option.
        auto value = [&]() -> bool {
            if (i + 1 >= arguments.size()) {
                result.error = arg + " needs a value (see --help)";
                return false;
            }
            text = arguments[++i];
            return true;
        };
        // Sets result.error itself on either failure, so callers need only skip the assignment
        // when it returns false.
        auto number = [&](long long low, long long high, long long& out) -> bool {
            if (!value()) return false;
            if (!ParseNumber(text, low, high, out)) {
                result.error = arg + " needs a whole number from " + std::to_string(low) + " to " +
                               std::to_string(high) + ", not \"" + text + "\"";
                return false;
            }
            return true;
        };
        long long n = 0;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a bad option later in the line still gives an
            // error.
            o.help = true;
        } else if (arg == "--listen") {
            if (!value()) break;
            // The last colon splits host from port, so an IPv6 host can hold colons of its own:
            // "[::1]:8787" gives "[::1]" and 8787. A colon in first place means an empty host and
            // is refused.
            const std::size_t colon = text.rfind(':');
            long long port = 0;
            if (colon == std::string::npos || colon == 0 || !ParseNumber(text.substr(colon + 1), 0, 65535, port)) {
                result.error = "--listen needs HOST:PORT (for example 127.0.0.1:8787), not \"" + text + "\"";
                break;
            }
            o.listenHost = text.substr(0, colon);
            // The brackets only mark off an IPv6 address from its port and are taken away here:
            // "[::1]" is kept as "::1".
            if (o.listenHost.size() > 2 && o.listenHost.front() == '[' && o.listenHost.back() == ']') {
                o.listenHost = o.listenHost.substr(1, o.listenHost.size() - 2);
            }
            // The cast loses nothing, since ParseNumber has held port to 0 to 65535.
            o.listenPort = static_cast<std::uint16_t>(port);
        } else if (arg == "--data-dir") {
            if (!value()) break;
            // The empty value is still assigned below, but the error ends the loop and marks the
            // result as failed.
            if (text.empty()) result.error = "--data-dir needs a directory";
            o.dataDir = text;
        } else if (arg == "--store") {
            if (!value()) break;
            o.storeUrl = text;
        } else if (arg == "--ranks") {
            if (!value()) break;
            o.ranksUrl = text;
        } else if (arg == "--web-root") {
            if (!value()) break;
            if (text.empty()) result.error = "--web-root needs a directory";
            o.webRoot = text;
        } else if (arg == "--verifiers") {
            if (number(1, 256, n)) o.verifiers = static_cast<int>(n);
        } else if (arg == "--content-dir") {
            if (!value()) break;
            if (text.empty()) result.error = "--content-dir needs a directory";
            o.contentDir = text;
        } else if (arg == "--accept-bot-runs") {
            o.acceptBotRuns = true;
        } else if (arg == "--verifier") {
            if (!value()) break;
            if (text.empty()) result.error = "--verifier needs a program";
            o.verifierProgram = text;
        } else if (arg == "--verifier-arg") {
            if (!value()) break;
            // Values pile up in the order given, one for each time the option appears.
            o.verifierExtraArguments.push_back(text);
        } else if (arg == "--verify-cpu-seconds") {
            if (number(1, 3600, n)) o.verifyCpuSeconds = static_cast<int>(n);
        } else if (arg == "--verify-memory-mb") {
            // Megabytes become bytes: 2048 gives 2147483648, the default. The upper bound of
            // 1048576 MB shifts to 2 to the power 40, well inside 64 bits.
            if (number(16, 1 << 20, n)) o.verifyMemoryBytes = n << 20;
        } else if (arg == "--verify-wall-seconds") {
            if (number(1, 3600, n)) o.verifyWallSeconds = static_cast<int>(n);
        } else if (arg == "--max-recording-kb") {
            // Kilobytes become bytes: 8192 gives 8388608, the default.
            if (number(1, 1 << 20, n)) o.maxRecordingBytes = n << 10;
        } else if (arg == "--address-rate") {
            // Zero is allowed for the four rates, unlike the counts and time limits, because
            // RateLimiter takes it to mean no limit.
            if (number(0, 1000000, n)) o.addressRequestsPerMinute = static_cast<int>(n);
        } else if (arg == "--player-rate") {
            if (number(0, 1000000, n)) o.playerSubmissionsPerMinute = static_cast<int>(n);
        } else if (arg == "--signup-rate") {
            if (number(0, 1000000, n)) o.signupsPerMinute = static_cast<int>(n);
        } else if (arg == "--claim-rate") {
            if (number(0, 1000000, n)) o.claimsPerMinute = static_cast<int>(n);
        } else if (arg == "--lease-seconds") {
            if (number(1, 3600, n)) o.leaseSeconds = static_cast<int>(n);
        } else if (arg == "--http-threads") {
            if (number(1, 256, n)) o.httpThreads = static_cast<int>(n);
        } else {
            // Options are compared whole, so "--listen=HOST:PORT" ends up here too, as does any
            // stray word.
            result.error = "unknown option \"" + arg + "\" (see --help)";
        }
    }
    return result;
}

} // namespace Server
