#include "platform/services/RemoteSettings.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/serialization/JsonTextCheck.h"
#include "platform/services/ServiceThread.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/PosixFileSystem.h"

namespace Platform {
namespace {
using Values = std::map<std::string, std::string, std::less<>>;

struct Service {
    ServiceThread thread{"remote-settings"};
    RemoteSettings::Settings settings;
    Values values;  // main thread only
    bool downloadBegun = false;
    bool completed = false;
    // Bumped by Reset, so that a download of an earlier run that is still on its way is dropped.
    unsigned generation = 0;
};

Service& TheService() {
    static Service service;
    return service;
}

// "an array", "a number", ...: what a JSON value is, for a message.
std::string Described(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::null: return "null";
        default: return "a number";
    }
}

// Text in JSON quotes, for a message: a line break stays on the message's line, and bytes that are not
// UTF-8 (a damaged file, a cut inside a sequence) are shown as U+FFFD instead of throwing.
std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void WarnUnusable(const std::string& what) {
    Log::Write(LogType::Warning, "RemoteSettings: " + what + "; the settings will not arrive");
}

// On the service thread: the values of the file's text, or nothing (logged, saying what is wrong) when
// they cannot be used.
std::unique_ptr<Values> ParseValues(const std::string& path, const std::string& content) {
    if (const auto fault = JsonTextCheck::Find(content)) {
        const std::string near = fault->near.empty() ? std::string("(end of file)") : Quoted(fault->near);
        WarnUnusable(path + ": " + JsonTextCheck::LineAndColumn(content, fault->offset) + ": " + near + ": " +
                     fault->problem);
        return nullptr;
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(content);
    } catch (const std::exception& e) {  // passed the check: only an allocation failure is left
        WarnUnusable(path + ": could not be read (" + e.what() + ")");
        return nullptr;
    }
    if (!document.is_object()) {
        WarnUnusable(path + " holds " + Described(document) + ", not a JSON object of strings");
        return nullptr;
    }
    auto values = std::make_unique<Values>();
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) {
            WarnUnusable("the value under " + Quoted(key) + " in " + path + " is " + Described(value) +
                         ", not a string");
            return nullptr;
        }
        values->emplace(key, value.get<std::string>());
    }
    return values;
}

// On the service thread: the values of the first file that exists, or nothing (logged) when there is none
// or it cannot be used.
std::unique_ptr<Values> ReadValues(const RemoteSettings::Settings& settings) {
    std::string path = settings.FilePath;
    std::string content;
    FileSystem& files = settings.Files != nullptr ? *settings.Files : FileSystem::Default();
    int error = path.empty() ? ENOENT : files.ReadFile(path, content);
    if (error == ENOENT && !settings.FallbackPath.empty()) {  // the usual case, so nothing is logged
        // A file of the content, beside game.json: on the file system on every platform (in the browser
        // build, the preloaded data), while FilePath is in the stores' medium.
        path = settings.FallbackPath;
        error = PosixFileSystem::Default().ReadFile(path, content);
    }
    if (error == ENOENT) {
        Log::Write(LogType::Log, "RemoteSettings: no " + path + "; the settings will not arrive");
        return nullptr;
    }
    if (error != 0) {
        WarnUnusable("cannot read " + path + " (" + FileSystem::Describe(error) + ")");
        return nullptr;
    }
    return ParseValues(path, content);
}
} // namespace

Event<bool, bool, int>& RemoteSettings::CompletedEvent() {
    static Event<bool, bool, int> completed;
    return completed;
}

void RemoteSettings::Configure(Settings settings) { TheService().settings = std::move(settings); }

void RemoteSettings::BeginDownload() {
    Service& service = TheService();
    if (service.downloadBegun) return;
    service.downloadBegun = true;
    if (service.settings.Offline) {
        Log::Info("RemoteSettings: offline; the settings will not arrive");
        return;
    }
    if (service.settings.FilePath.empty() && service.settings.FallbackPath.empty()) {
        Log::Info("RemoteSettings: no settings file; the settings will not arrive");
        return;
    }
    const unsigned generation = service.generation;
    // The thread reads its own copy of the settings: the main thread may reset them meanwhile.
    service.thread.Schedule(service.settings.LatencySeconds, [generation, settings = service.settings] {
        std::shared_ptr<Values> values = ReadValues(settings);
        if (!values) return;
        MainThreadQueue::Post([generation, values] {
            Service& main = TheService();
            if (generation != main.generation) return;
            main.values = std::move(*values);
            main.completed = true;
            CompletedEvent().Raise(true, true, 200);
        });
    });
}

std::string RemoteSettings::GetString(std::string_view key) {
    const Values& values = TheService().values;
    auto it = values.find(key);
    return it != values.end() ? it->second : std::string();
}

bool RemoteSettings::HasCompleted() { return TheService().completed; }

void RemoteSettings::Reset() {
    Service& service = TheService();
    service.thread.Clear();
    service.settings = Settings{};
    service.values.clear();
    service.downloadBegun = false;
    service.completed = false;
    ++service.generation;
    CompletedEvent().Reset();
}

void RemoteSettings::SetValuesForTests(std::initializer_list<std::pair<const std::string, std::string>> values) {
    TheService().values = Values(values);
}

void RemoteSettings::RunDueForTests(double now) { TheService().thread.RunDue(now); }

} // namespace Platform
