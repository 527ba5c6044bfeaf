#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Server {

struct ServerOptions {
    std::string listenHost = "127.0.0.1";
    std::uint16_t listenPort = 8787;  // 0: any free port (the address line tells which)
    std::string dataDir = "skarn-server-data";
    std::string storeUrl;   // empty: sqlite:skarn-server.db in dataDir
    std::string ranksUrl;   // empty: the store's own ranks
    std::string webRoot;    // empty: no static files
    int verifiers = 2;
    std::string contentDir;  // empty: the game's content beside the program, else the source tree's
    bool acceptBotRuns = false;
    std::string verifierProgram;  // empty: skarn beside this program
    // Limits of one verification (the child's CPU seconds, address space, wall-clock seconds).
    int verifyCpuSeconds = 20;
    std::int64_t verifyMemoryBytes = 2ll << 30;
    int verifyWallSeconds = 60;
    std::int64_t maxRecordingBytes = 8ll << 20;
    // Requests a minute per address and per player (0: no limit).
    int addressRequestsPerMinute = 600;
    int playerSubmissionsPerMinute = 30;
    int signupsPerMinute = 30;  // new players a minute per address
    int claimsPerMinute = 10;   // transfer codes tried a minute per address
    int leaseSeconds = 15;      // a verifier's claim, renewed while it replays
    int httpThreads = 4;
    // Test-only: an extra argument the verifier child gets before the others (see --help).
    std::vector<std::string> verifierExtraArguments;
    bool help = false;
};

struct ServerOptionsParse {
    ServerOptions options;
    std::string error;  // empty when the command line is valid
};

ServerOptionsParse ParseServerOptions(const std::vector<std::string>& arguments);
const char* ServerUsageText();

} // namespace Server
