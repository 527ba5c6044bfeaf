#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferencesStore.h"

namespace Testing {

// A fresh headless engine per test: fixed seed, fixed frame time, frames stepped one by one. The shared
// preferences store starts and ends closed and empty (games save at a run's end: values a test left in an
// unopened store would be the next test's record).
class TestWorld : public ::testing::Test {
protected:
    static constexpr float FrameTime = 1.0f / 60.0f;

    void SetUp() override {
        Platform::Engine::Get().Reset();
        Platform::PreferencesStore::Shared().Close();
        Platform::RenderSettings::Reset();
        Platform::Random::InitState(1234);
        subscriptions.push_back(Platform::Log::MessageReceived().Connect(
            [this](const std::string& message, const std::string&, Platform::LogType type) { logged.push_back({type, message}); }));
    }
    void TearDown() override {
        subscriptions.clear();
        Platform::Engine::Get().Reset();
        Platform::PreferencesStore::Shared().Close();
        Platform::RenderSettings::Reset();
    }

    void Step(int frames = 1, float frameTime = FrameTime) {
        for (int i = 0; i < frames; ++i) Platform::Engine::Get().Frame(frameTime);
    }

    Platform::GameObject* Make(const std::string& name, Platform::GameObject* parent = nullptr) {
        return Platform::GameObject::Create(name, parent ? &parent->GetTransform() : nullptr);
    }

    int CountLogged(Platform::LogType type) const {
        int n = 0;
        for (const auto& entry : logged) n += entry.type == type ? 1 : 0;
        return n;
    }

    struct Entry {
        Platform::LogType type;
        std::string message;
    };
    std::vector<Entry> logged;
    // The test's own subscriptions to the engine's and the game's events; they end at TearDown.
    std::vector<Platform::Connection> subscriptions;
};

} // namespace Testing
