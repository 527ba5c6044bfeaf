/*
 * Runs a real server process and a real game process, and talks to the server over HTTP as a
 * client would. A test first makes a scratch folder, then starts a server with its data there; the
 * start returns once the server has printed its port, so requests can follow at once. Recordings
 * travel as byte strings: the game writes one, the edit helpers parse, change and serialize it,
 * and the submit helper posts it and polls for the outcome. Declare the scratch folder before the
 * server, so that the server is stopped before its files are deleted. Set-up failures mostly
 * throw, while the HTTP status is left for the caller to check.
 */
#pragma once
// The server's test fixtures: a scratch folder, the real skarn-server program on a loopback port, an HTTP
// client, and recordings made by the real game (and edited copies of them).
//
// The store and ranks the server runs on come from the environment, so the same suite runs against each:
//   SKARN_TEST_STORE  a --store URL (default: sqlite in the test's scratch folder); "%s" in it is replaced
//                     by a name fresh for each server set-up (a database per test)
//   SKARN_TEST_RANKS  a --ranks URL (default: the store's own)
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "platform/replay/FrameDecoder.h"
#include "platform/replay/FrameEncoder.h"
#include "platform/replay/Recording.h"
#include "platform/replay/ReplayBuffer.h"

namespace ServerTesting {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, not an error. BotRecording relies on this to
// notice a missing best run.
inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces what the file held. The parent folder must already exist.
inline void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A folder of its own for one test, removed after it.
class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp overwrites the six X's in place with a unique suffix, so it needs a writable
        // string, and pattern holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "skarn-server-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        _path = pattern;
    }
    ~ScratchDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the test program.
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

struct HttpAnswer {
    // Stays 0 when no complete response could be read, so a dropped connection can be told from
    // any real HTTP status.
    int Status = 0;
    std::string Body;
    // Keys keep the spelling the server sent and lookup is case-sensitive. If a header is
    // repeated, the last value stays.
    std::map<std::string, std::string> Headers;
    // With exceptions turned off, a body that isn't JSON gives a discarded value instead of a
    // throw; test it with is_discarded().
    nlohmann::json Json() const { return nlohmann::json::parse(Body, nullptr, false); }
    std::string Header(const std::string& name) const {
        const auto found = Headers.find(name);
        return found == Headers.end() ? std::string() : found->second;
    }
};

// One request on a fresh loopback connection.
inline HttpAnswer Request(std::uint16_t port, boost::beast::http::verb method, const std::string& target,
                          const std::string& body = {}, const std::string& token = {},
                          const std::string& contentType = "application/json") {
    namespace beast = boost::beast;
    namespace http = beast::http;
    boost::asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
    stream.expires_after(std::chrono::seconds(30));
    http::request<http::string_body> request(method, target, 11);
    request.set(http::field::host, "127.0.0.1");
    if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
    // POST and PATCH get a content type even when the body is empty, and prepare_payload makes an
    // empty POST announce Content-Length: 0.
    if (!body.empty() || method == http::verb::post || method == http::verb::patch) {
        request.set(http::field::content_type, contentType);
        request.body() = body;
        request.prepare_payload();
    }
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // 64u << 20 is 64 MiB. A longer body makes the read fail, and the caller sees Status 0.
    parser.body_limit(64u << 20);
    beast::error_code error;
    http::read(stream, buffer, parser, error);
    HttpAnswer answer;
    // Only a failed read ends here, with Status 0; a failed connect or write throws from the calls
    // above.
    if (error) return answer;
    auto response = parser.release();
    answer.Status = response.result_int();
    answer.Body = response.body();
    for (const auto& field : response) answer.Headers[std::string(field.name_string())] = std::string(field.value());
    beast::error_code ignored;
    // The server may have closed its side already, so the result is ignored rather than thrown.
    stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    return answer;
}

// The skarn-server program of this build, on a free loopback port, in its own data directory.
class TestServer {
public:
    struct Settings {
        fs::path DataDir;
        // On by default because BotRecording makes its runs with --autoplay.
        bool AcceptBotRuns = true;
        std::vector<std::string> Extra;  // more options
    };

    // The store URL all servers of one test share (made once per test from SKARN_TEST_STORE).
    static std::string StoreUrlFor(const fs::path& scratch) {
        const char* configured = std::getenv("SKARN_TEST_STORE");
        if (configured == nullptr || *configured == '\0') return "sqlite:" + (scratch / "store.db").string();
        std::string url = configured;
        // Only the first "%s" is replaced. Process 4711 gets skarn_test_4711_1, then
        // skarn_test_4711_2: the pid separates test programs running side by side, the serial
        // separates set-ups within one. Call this once and hand the same URL to each server that
        // should share the store.
        if (const std::size_t at = url.find("%s"); at != std::string::npos) {
            url.replace(at, 2, "skarn_test_" + std::to_string(getpid()) + "_" + std::to_string(NextSerial()));
        }
        return url;
    }

    TestServer(const Settings& settings, const std::string& storeUrl) : _settings(settings), _storeUrl(storeUrl) {
        Start();
    }
    ~TestServer() { Stop(); }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Also restarts a server after Stop or Kill, on the same data folder and store. Call it only
    // while no server is running, since it overwrites _pid and _out. Port 0 lets the system
    // choose, so read Port() again after a restart.
    void Start() {
        std::vector<std::string> args = {SKARN_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data-dir",
                                         _settings.DataDir.string(), "--store", _storeUrl, "--verifiers", "2",
                                         "--content-dir", std::string(SKARN_SOURCE_DIR) + "/content"};
        if (const char* ranks = std::getenv("SKARN_TEST_RANKS"); ranks != nullptr && *ranks != '\0') {
            args.push_back("--ranks");
            args.push_back(ranks);
        }
        if (_settings.AcceptBotRuns) args.push_back("--accept-bot-runs");
        args.insert(args.end(), _settings.Extra.begin(), _settings.Extra.end());
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        // Must come before the fork, because the child opens its log in this folder.
        fs::create_directories(_settings.DataDir);
        const std::string log = (_settings.DataDir / "server.log").string();
        const pid_t parent = getpid();
        _pid = fork();
        if (_pid == 0) {
            // A test program that dies (a crash, a kill) takes its server with it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // If the parent died before prctl took effect, no death signal would ever come; a
            // changed parent pid reveals that case. Linux ties the signal to the thread that
            // forked, so start servers from a thread that outlives them.
            if (getppid() != parent) _exit(127);
            dup2(out[1], 1);
            // O_APPEND keeps the log of earlier starts, so after a restart Log() returns the
            // output of both.
            const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (err >= 0) dup2(err, 2);
            close(out[0]);
            std::vector<char*> argv;
            for (auto& arg : args) argv.push_back(arg.data());
            // execv needs a null pointer as the end of the list. The other entries point into
            // args, which must stay unchanged until the call.
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied
            // from the test program, which exit would run and flush a second time.
            _exit(127);
        }
        // While the parent holds the write end, the read loop below can't see end of file, and a
        // server that dies before printing a line would hang the test.
        close(out[1]);
        // The first line says where it listens.
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
        // Kept open for the server's lifetime, as a later write to a pipe without a reader would
        // raise SIGPIPE in the server. It is set before the check below so that Stop closes it on
        // failure too.
        _out = out[0];
        const std::size_t colon = line.rfind(':');
        if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
            // When Start throws inside the constructor, the destructor doesn't run, so the child
            // must be reaped here.
            Stop();
            throw std::runtime_error("skarn-server did not start: " + ReadFile(log));
        }
        _port = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
    }

    // SIGTERM, and waits; returns the exit status.
    int Stop() { return Signal(SIGTERM); }
    // The server gets no chance to shut down in order; follow with Start to see what it recovers
    // from its data.
    int Kill() { return Signal(SIGKILL); }

    std::uint16_t Port() const { return _port; }
    std::string Log() const { return ReadFile(_settings.DataDir / "server.log"); }

    HttpAnswer Get(const std::string& target, const std::string& token = {}) const {
        return Request(_port, boost::beast::http::verb::get, target, {}, token);
    }
    HttpAnswer Post(const std::string& target, const std::string& body, const std::string& token = {},
                    const std::string& type = "application/json") const {
        return Request(_port, boost::beast::http::verb::post, target, body, token, type);
    }
    HttpAnswer Patch(const std::string& target, const std::string& body, const std::string& token) const {
        return Request(_port, boost::beast::http::verb::patch, target, body, token);
    }

private:
    static int NextSerial() {
        static int serial = 0;
        return ++serial;
    }
    // Returns the raw waitpid status, to be read with WIFEXITED and its kin: exit code 1 arrives
    // as 256, death by SIGKILL as 9. Without a running child it returns -1.
    int Signal(int signal) {
        // Makes a second Stop harmless, such as the destructor's after an explicit one. It also
        // matters because kill with pid -1 would signal every process the user may signal.
        if (_pid <= 0) return -1;
        kill(_pid, signal);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        // Closed only after the wait, so the server can still write to stdout while it shuts down.
        if (_out >= 0) close(_out);
        _out = -1;
        return status;
    }

    Settings _settings;
    std::string _storeUrl;
    pid_t _pid = -1;
    int _out = -1;
    std::uint16_t _port = 0;
};

struct Player {
    std::int64_t Id = 0;
    std::string Token;
    std::string Name;
};

inline Player NewPlayer(const TestServer& server, const std::string& name) {
    const HttpAnswer answer = server.Post("/v1/players", nlohmann::json{{"name", name}}.dump());
    if (answer.Status != 201) throw std::runtime_error("POST /v1/players: " + std::to_string(answer.Status) + " " + answer.Body);
    const auto json = answer.Json();
    // The name is taken from the answer, not from the argument, so tests compare against what the
    // server reports.
    return Player{json["playerId"].get<std::int64_t>(), json["token"].get<std::string>(), json["name"].get<std::string>()};
}

inline constexpr const char* Board = "skarn-desktop-leaderboard";

// The best run of a headless autoplay session of the real game, made for playerId.
inline std::string BotRecording(const fs::path& scratch, unsigned seed, const std::string& playerId,
                                long long frames = 4000) {
    // Seed 7 for player 12 runs in game-7-12. The frame count isn't part of the name, so calls
    // differing only in that share a folder.
    const fs::path data = scratch / ("game-" + std::to_string(seed) + "-" + playerId);
    fs::create_directories(data);
    const std::string command = std::string(SKARN_BINARY) + " --headless --autoplay --seed " + std::to_string(seed) +
                                " --frames " + std::to_string(frames) + (playerId.empty() ? "" : " --player-id " + playerId) +
                                " --data-dir " + data.string() + " --content-dir " + SKARN_SOURCE_DIR + "/content" +
                                " > " + (data / "out.txt").string() + " 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("the game did not run: " + command);
    std::string bytes = ReadFile(data / "best-run.skr");
    if (bytes.empty()) throw std::runtime_error("the game kept no best run: " + command);
    return bytes;
}

inline Platform::Recording Parsed(const std::string& bytes) {
    Platform::Recording recording;
    // Parse reports failure through its returned text; an empty string means success.
    const std::string error = Platform::Recording::Parse(bytes, recording);
    if (!error.empty()) throw std::runtime_error("test recording does not parse: " + error);
    return recording;
}

// The recording with every game frame passed through edit(frame, index) and written again.
template <typename Edit>
std::string EditFrames(const std::string& bytes, Edit edit) {
    Platform::Recording recording = Parsed(bytes);
    Platform::FrameDecoder decoder;
    decoder.Reset(recording.Frames, recording.FirstDelta, recording.HasStateChecks);
    Platform::FrameEncoder encoder;
    encoder.Reset(recording.FirstDelta);
    Platform::ReplayBuffer out;
    auto frame = std::make_unique<Platform::ReplayFrame>();
    std::uint64_t index = 0;
    std::uint64_t kept = 0;
    while (decoder.Next(*frame)) {
        // A decoded frame can stand for a run of like frames after it. With like = 3 at index 10,
        // edit is called for 10, 11, 12 and 13, and the next game frame is 14.
        const std::uint64_t like = decoder.TakeLikeFrames();
        // Returning false drops the frame. System frames come through here too, carrying the index
        // of the next game frame, as they don't advance it. Index counts frames of the source,
        // dropped ones included, while kept counts the game frames written.
        const bool keep = edit(*frame, index);
        if (keep) {
            encoder.Put(*frame, out);
            if (!frame->System) ++kept;
        }
        if (!frame->System) ++index;
        // Copied after the edit, and the same copy serves the whole run, so changes carry over
        // from frame to frame. An edit should set values outright: adding 1 each time would give
        // +1, +2, +3.
        auto copy = std::make_unique<Platform::ReplayFrame>(*frame);
        copy->ClearEvents();
        for (std::uint64_t i = 0; i < like; ++i) {
            if (edit(*copy, index)) {
                encoder.Put(*copy, out);
                ++kept;
            }
            ++index;
        }
    }
    // Must precede AppendTo, or anything Flush writes to out would be missing from the recording.
    encoder.Flush(out);
    recording.Frames.clear();
    out.AppendTo(recording.Frames);
    recording.FrameCount = kept;
    // A run start beyond the shortened recording falls back to the beginning: start 900 with 500
    // frames kept becomes 0.
    if (recording.RunStartFrame > kept) recording.RunStartFrame = 0;
    return recording.Serialize();
}

// The change receives the whole recording by reference, and nothing is recomputed afterwards, so a
// header can be made to disagree with its frames.
template <typename Change>
std::string EditHeader(const std::string& bytes, Change change) {
    Platform::Recording recording = Parsed(bytes);
    change(recording);
    return recording.Serialize();
}

// Polls a submission until it is decided (bounded: a minute).
inline nlohmann::json AwaitVerdict(const TestServer& server, std::int64_t submissionId, const std::string& token) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    nlohmann::json json;
    while (std::chrono::steady_clock::now() < deadline) {
        const HttpAnswer answer = server.Get("/v1/submissions/" + std::to_string(submissionId), token);
        json = answer.Json();
        // The status check comes first, so an error answer is polled again and its body is never
        // searched for "status".
        if (answer.Status == 200 && json.value("status", "") != "pending") return json;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // At the deadline the last answer is returned as it is, perhaps still "pending" or an error
    // body, so callers must check the status field.
    return json;
}

// Submits bytes for player and waits for the verdict.
inline nlohmann::json SubmitAndWait(const TestServer& server, const Player& player, const std::string& bytes) {
    const HttpAnswer answer = server.Post(std::string("/v1/boards/") + Board + "/runs", bytes, player.Token,
                                          "application/octet-stream");
    // Both codes count as accepted, and either answer must carry a submissionId to poll.
    if (answer.Status != 202 && answer.Status != 200) {
        throw std::runtime_error("submission answered " + std::to_string(answer.Status) + ": " + answer.Body);
    }
    return AwaitVerdict(server, answer.Json()["submissionId"].get<std::int64_t>(), player.Token);
}

} // namespace ServerTesting
