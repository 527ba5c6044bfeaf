#include "app/WatchedRunView.h"

#include <cstdio>

#include "app/GameBoot.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/loop/FrameLoop.h"
#include "platform/replay/SessionPlayer.h"
#include "platform/scene/GameObject.h"
#include "platform/services/ServicesOverlay.h"
#include "platform/ui/RectTransform.h"

namespace Skarn::App {
namespace {
// How long frames are played through between two frames drawn while loading: long enough that drawing
// costs little of the time, short enough that the window stays alive (and a leave is seen at once).
constexpr auto LoadingBatch = std::chrono::milliseconds(250);
} // namespace

WatchedRunView::WatchedRunView(Platform::FrameLoop& loop, GameBoot& boot, Platform::SessionPlayer& player,
                               std::uint64_t runStartFrame, std::string caption, std::chrono::steady_clock::time_point tapped,
                               bool progress)
    : _loop(loop), _boot(boot), _player(player), _runStartFrame(runStartFrame), _caption(std::move(caption)),
      _tapped(tapped), _progress(progress) {
    if (Platform::GameObject* object = Platform::GameObject::Find(Platform::ServicesOverlay::ObjectName)) {
        _overlay = object->GetComponent<Platform::ServicesOverlay>();
    }
    if (_overlay != nullptr) _overlay->ShowWatching(_caption, Loading());
    _player.SetLiveInputListener([this](const Platform::InputTap::Event& event) {
        using Kind = Platform::InputTap::Kind;
        OnLiveInput(event.kind == Kind::KeyDown && (event.key == Platform::Key::Escape || event.key == Platform::Key::Back),
                    event.kind == Kind::PointerDown, event.x, event.y);
    });
    _loop.AddObserver(*this);
    if (_progress) {
        std::printf("t=%6.2fs watch=loading\n", Platform::Time::GameTime());
        std::fflush(stdout);
    }
    if (!Loading()) StartRun();
}

WatchedRunView::~WatchedRunView() {
    _player.SetLiveInputListener(nullptr);
    _loop.RemoveObserver(*this);
    _loop.HoldDrawing(false);
}

bool WatchedRunView::Loading() const { return _player.FramesPlayed() < _runStartFrame; }

void WatchedRunView::OnLiveInput(bool escape, bool pointerDown, float x, float y) {
    if (escape) _left = true;
    if (!pointerDown || _overlay == nullptr) return;
    float layoutX = 0.0f, layoutY = 0.0f;
    _boot.WindowToLayout(x, y, layoutX, layoutY);
    if (_overlay->LeaveButtonContains(layoutX, layoutY)) _left = true;
}

void WatchedRunView::StartRun() {
    _runShown = true;
    if (_overlay != nullptr) _overlay->ShowWatching(_caption, false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - _tapped).count();
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.3f", seconds);
    Platform::Log::Info("Watching: the run starts at frame " + std::to_string(_runStartFrame) + ", " + figure +
                        " s after the tap");
    if (_progress) {
        // Where the leave button is (pixels of the laid-out screen), for whoever drives the window.
        const Platform::RectTransform* leave = _overlay != nullptr ? _overlay->LeaveButton() : nullptr;
        if (leave != nullptr && leave->WasLaidOut()) {
            std::printf("t=%6.2fs watch=run leave=%.0f,%.0f\n", Platform::Time::GameTime(), leave->ScreenCenter().x,
                        leave->ScreenCenter().y);
        } else {
            std::printf("t=%6.2fs watch=run\n", Platform::Time::GameTime());
        }
        std::fflush(stdout);
    }
}

bool WatchedRunView::Advance() {
    if (_left) return false;
    if (!Loading() || !_coverDrawn) {
        // The cover is drawn once before the first batch, so it shows at once.
        _coverDrawn = true;
        return _loop.Step() && !_left;
    }
    // The pace is the machine's while loading; the recorded pace observer takes over with the run.
    const int pace = Platform::Application::TargetFrameRate();
    Platform::Application::SetTargetFrameRate(0);
    _loop.HoldDrawing(true);
    const auto until = std::chrono::steady_clock::now() + LoadingBatch;
    bool going = true;
    while (going && Loading() && !_left && !_player.Halted() && std::chrono::steady_clock::now() < until) {
        going = _loop.Step();
    }
    _loop.HoldDrawing(false);
    Platform::Application::SetTargetFrameRate(pace);
    if (going && !Loading() && !_runShown) StartRun();
    // Then one frame drawn: the cover while loading, else the run's first frame at pace.
    return going && !_left && !_player.Halted() && _loop.Step() && !_left;
}

void WatchedRunView::AfterStage(Platform::FrameStage stage, Platform::FrameLoop&) {
    if (stage != Platform::FrameStage::FreeDestroyed || _runShown || Loading()) return;
    StartRun();
}

} // namespace Skarn::App
