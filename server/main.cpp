/*
 * Starts the server, waits for a signal and stops it. The parts are built in the order in which
 * they depend on each other: content, store, ranks, metrics, verifier pool, api, HTTP server. They
 * are locals of main holding references or pointers to earlier ones, so their reverse destruction
 * keeps each alive for its users. What can fail is tried before the port is opened, and a failure
 * ends the program with one line on stderr: exit code 2 for a bad command line, 1 for the rest.
 */
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <pthread.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "server/ServerOptions.h"
#include "server/api/Api.h"
#include "server/content/ServerContent.h"
#include "server/http/HttpServer.h"
#include "server/metrics/Metrics.h"
#include "server/ranks/RanksFactory.h"
#include "server/store/StoreFactory.h"
#include "server/verify/VerifierPool.h"

namespace {

namespace fs = std::filesystem;

// The game program beside this one (an installed pair in bin/), else in the build tree's app/.
std::string DefaultVerifier(const std::string& self) {
    std::error_code error;
    const fs::path program = fs::weakly_canonical(fs::path(self), error);
    // For /build/server/skarn-server this tries /build/server/skarn, then /build/app/skarn.
    for (const fs::path& candidate : {program.parent_path() / "skarn", program.parent_path().parent_path() / "app" / "skarn"}) {
        if (fs::exists(candidate, error)) return candidate.string();
    }
    // Neither exists: the path is returned all the same, so that main's check can name it in its
    // message.
    return (program.parent_path() / "skarn").string();
}

std::string SelfPath(const char* argv0) {
    std::error_code error;
    // The link gives the running program's full path even when it was found through PATH and
    // argv[0] is a bare name. argv[0] serves where the link cannot be read.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0) : self.string();
}



std::string HostName() {
    char host[256] = {};
    // One byte less than the array, so the last stays zero and ends a name that was cut.
    gethostname(host, sizeof host - 1);
    return host;
}

// The replay folders that servers of this machine which are no longer running left behind (a server
// killed during a replay). A folder is named after its server: host-pid-random.
void RemoveScratchOfGoneServers(const fs::path& root) {
    std::error_code error;
    const std::string prefix = HostName() + "-";
    // When root does not exist yet, the error_code form gives an empty range instead of throwing.
    for (const auto& entry : fs::directory_iterator(root, error)) {
        const std::string name = entry.path().filename().string();
        // A process id means something on its own machine only, so folders with another host's
        // prefix are left alone.
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        // atoi stops at the dash: on host web1, "web1-4242-0a1b2c3d" leaves "4242-0a1b2c3d" and
        // gives 4242.
        const int pid = std::atoi(rest.c_str());
        // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH says that it
        // does not; a process of another user gives EPERM, and its folder stays. The test of pid
        // comes first because kill takes 0 and negative numbers for process groups.
        if (pid <= 0 || (kill(pid, 0) != 0 && errno == ESRCH)) fs::remove_all(entry.path(), error);
    }
}

// RemoveScratchOfGoneServers reads the host and the process id back out of this form, so the two
// must change together. The random part tells apart servers that got the same process id one after
// the other.
std::string ServerId() {
    std::random_device random;
    char id[512];
    std::snprintf(id, sizeof id, "%s-%d-%08x", HostName().c_str(), static_cast<int>(getpid()), random());
    return id;
}

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "skarn-server: %s\n", message.c_str());
    return code;
}

} // namespace

int main(int argc, char** argv) {
    using namespace Server;
    const auto parsed = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) return Fail(2, parsed.error);
    const ServerOptions& options = parsed.options;
    if (options.help) {
        std::fputs(ServerUsageText(), stdout);
        return 0;
    }
    // The signals that stop the server are taken by the main thread only (every thread started below
    // inherits the mask); a peer closing its socket early is no signal.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Before the store or anything else can start a thread. sigwait at the end also needs these
    // signals blocked: unblocked, their default action would end the process without the orderly
    // stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const std::string self = SelfPath(argv[0]);
    std::error_code error;
    // A directory that exists already is no error.
    fs::create_directories(options.dataDir, error);
    if (error) return Fail(1, "cannot create the data directory " + options.dataDir + ": " + error.message());
    const std::string dataDir = fs::absolute(options.dataDir).string();

    std::unique_ptr<ServerContent> content;
    try {
        const std::string contentDir =
            fs::absolute(options.contentDir.empty() ? ServerContent::DefaultDirectory(self) : options.contentDir).string();
        content = std::make_unique<ServerContent>(ServerContent::Load(contentDir));
    } catch (const std::exception& failure) {
        return Fail(1, failure.what());
    }
    std::unique_ptr<Store> store;
    std::unique_ptr<Ranks> ranks;
    std::unique_ptr<StaticFiles> webRoot;
    try {
        store = OpenStore(options.storeUrl, dataDir);
        ranks = OpenRanks(options.ranksUrl, *store);
        // Without a web root the pointer stays null, and the Api is given that null.
        if (!options.webRoot.empty()) webRoot = std::make_unique<StaticFiles>(options.webRoot);
    } catch (const std::exception& failure) {
        return Fail(1, failure.what());
    }

    Verifier::Settings verify;
    verify.Program = fs::absolute(options.verifierProgram.empty() ? DefaultVerifier(self) : options.verifierProgram).string();
    // Checked at the start, so that a missing verifier shows here and not at the first replay.
    if (access(verify.Program.c_str(), X_OK) != 0) {
        return Fail(1, "the verifier " + verify.Program + " cannot be run (build skarn, or name it with --verifier)");
    }
    verify.ExtraArguments = options.verifierExtraArguments;
    verify.ContentDir = content->Directory;
    verify.ContentHash = content->Hash;
    // Each server replays in a folder of its own, so servers may share a data directory.
    const std::string serverId = ServerId();
    verify.ScratchRoot = (fs::path(dataDir) / "verify" / serverId).string();
    verify.AcceptBotRuns = options.acceptBotRuns;
    verify.CpuSeconds = options.verifyCpuSeconds;
    verify.MemoryBytes = options.verifyMemoryBytes;
    verify.WallSeconds = options.verifyWallSeconds;
    RemoveScratchOfGoneServers(fs::path(dataDir) / "verify");

    Metrics metrics;
    // The callback holds a plain pointer; store is declared before metrics and so outlives it.
    Store* storePtr = store.get();
    metrics.SetQueueDepth([storePtr] {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        return std::make_pair(storePtr->CountPending(now), storePtr->CountVerifying(now));
    });
    VerifierPool::Settings poolSettings;
    poolSettings.Workers = options.verifiers;
    poolSettings.ServerId = serverId;
    // The ll makes the product at least 64 bits wide: 2,200,000 seconds are 2,200,000,000 ms, more
    // than a 32-bit int holds.
    poolSettings.LeaseMs = options.leaseSeconds * 1000ll;
    VerifierPool pool(*store, *ranks, metrics, Verifier(verify), poolSettings);

    Api::Limits limits;
    limits.MaxRecordingBytes = options.maxRecordingBytes;
    limits.AddressRequestsPerMinute = options.addressRequestsPerMinute;
    limits.PlayerSubmissionsPerMinute = options.playerSubmissionsPerMinute;
    limits.AddressSignupsPerMinute = options.signupsPerMinute;
    limits.AddressClaimsPerMinute = options.claimsPerMinute;
    Api api(*store, *ranks, metrics, *content, webRoot.get(), limits, [&pool] { pool.Notify(); });

    HttpServer::Settings http;
    http.Host = options.listenHost;
    http.Port = options.listenPort;
    http.Threads = options.httpThreads;
    // At least 64 KiB, so that a small recording limit does not shrink the cap for every other
    // request: a limit of 10,000 gives 65,536, one of 1,000,000 stays as it is.
    http.MaxBodyBytes = static_cast<std::uint64_t>(std::max<std::int64_t>(options.maxRecordingBytes, 64 * 1024));
    HttpServer server(
        http, [&api](const HttpRequest& request, const std::string& remote, HttpResponse& response) {
            api.Handle(request, remote, response);
        },
        [&api](const std::string& remote, int status, const std::string& why) { api.Refused(remote, status, why); });
    try {
        server.Start();
    } catch (const std::exception& failure) {
        return Fail(1, failure.what());
    }
    // After the port is bound, so that a failed Start returns with no worker running.
    pool.Start();
    // An IPv6 address needs brackets in a URL, to keep its colons apart from the port's: "::1"
    // becomes "[::1]".
    const std::string host = options.listenHost.find(':') != std::string::npos ? "[" + options.listenHost + "]" : options.listenHost;
    std::printf("skarn-server: listening on http://%s:%u/ (store schema %d, %d verifiers%s)\n", host.c_str(),
                server.Port(), store->StoredSchemaVersion(), options.verifiers,
                options.acceptBotRuns ? ", bot runs accepted" : "");
    // Into a pipe or a file stdout is buffered in blocks; without the flush, whoever waits for
    // this line would not see it.
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::fprintf(stderr, "skarn-server: stopping (signal %d): the replays in progress finish first\n", signal);
    // The HTTP server stops first: after it no handler runs that could notify the pool while it
    // stops.
    server.Stop();
    pool.Stop();
    return 0;
}
