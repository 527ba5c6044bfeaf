#include "platform/services/RemoteSettings.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/services/ServiceThread.h"
#include "platform/storage/FileSystem.h"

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

// On the service thread: the file's values, or nothing (logged) when it cannot be used.
std::unique_ptr<Values> ReadValues(const std::string& path) {
    std::string content;
    const int error = FileSystem::Default().ReadFile(path, content);
    if (error == ENOENT) {
        Log::Write(LogType::Log, "RemoteSettings: no " + path + "; the settings will not arrive");
        return nullptr;
    }
    if (error != 0) {
        Log::Write(LogType::Warning, "RemoteSettings: cannot read " + path + " (" + std::strerror(error) +
                     "); the settings will not arrive");
        return nullptr;
    }
    const nlohmann::json document = nlohmann::json::parse(content, nullptr, /*allow_exceptions=*/false);
    if (!document.is_object()) {
        Log::Write(LogType::Warning, "RemoteSettings: " + path + " is not a JSON object; the settings will not arrive");
        return nullptr;
    }
    auto values = std::make_unique<Values>();
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) {
            Log::Write(LogType::Warning, "RemoteSettings: the value under \"" + key + "\" in " + path +
                         " is not a string; the settings will not arrive");
            return nullptr;
        }
        values->emplace(key, value.get<std::string>());
    }
    return values;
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
    if (service.settings.FilePath.empty()) {
        Log::Info("RemoteSettings: no settings file; the settings will not arrive");
        return;
    }
    const unsigned generation = service.generation;
    service.thread.Schedule(service.settings.LatencySeconds, [generation] {
        Service& s = TheService();
        std::shared_ptr<Values> values = ReadValues(s.settings.FilePath);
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
