/*
 * Drives the program pass by pass: Step polls the backend, follows the system window, then runs a
 * system window's frame, redraws or waits while suspended, or runs a game frame. Stages go through
 * RunStage, which hands each to the backend, the engine or the registered work and then tells the
 * observers. Pause, focus and system window flags choose the course, and _resumed carries a return
 * from suspension into the next game frame's length. After Shutdown, Step does nothing but return
 * false.
 */
#include "platform/loop/FrameLoop.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/loop/Backend.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/WorkerThreads.h"
#include "platform/loop/FrameObserver.h"
#include "platform/loop/FrameSource.h"
#include "platform/loop/SystemWindow.h"
#include "platform/scene/Engine.h"

namespace Platform {
namespace {
// How long a suspended app waits for events before it looks again.
constexpr int SuspendedWaitMilliseconds = 50;
} // namespace

const char* FrameStageName(FrameStage stage) {
    switch (stage) {
        case FrameStage::PollEvents: return "PollEvents";
        case FrameStage::MainThreadTasks: return "MainThreadTasks";
        case FrameStage::UiPointerEvents: return "UiPointerEvents";
        case FrameStage::Start: return "Start";
        case FrameStage::Update: return "Update";
        case FrameStage::Routines: return "Routines";
        case FrameStage::LateUpdate: return "LateUpdate";
        case FrameStage::UiLayout: return "UiLayout";
        case FrameStage::DrawWorld: return "DrawWorld";
        case FrameStage::DrawUi: return "DrawUi";
        case FrameStage::Audio: return "Audio";
        case FrameStage::Present: return "Present";
        case FrameStage::FreeDestroyed: return "FreeDestroyed";
    }
    return "?";
}

FrameLoop::FrameLoop(Backend& backend) : _backend(backend) {
    Engine& engine = Engine::Get();
    // The loop's own state follows every pause, even when the source keeps the event from the
    // scripts.
    _pauseConnection = Application::OnPause().Connect([this, &engine](bool paused) {
        OnPause(paused);
        if (_source == nullptr || _source->ForwardsAppEvents()) engine.SendApplicationPause(paused);
    });
    _focusConnection = Application::OnFocus().Connect([this, &engine](bool focused) {
        OnFocus(focused);
        // Under a system window the scripts already know the focus is gone; it comes back with the window.
        if (!_systemWindowShown && (_source == nullptr || _source->ForwardsAppEvents())) engine.SendApplicationFocus(focused);
    });
    Application::SetPlaying(true);
}

FrameLoop::~FrameLoop() { Shutdown(); }

void FrameLoop::SetStageWork(FrameStage stage, std::function<void()> work) {
    _work[static_cast<std::size_t>(stage)] = std::move(work);
}

void FrameLoop::AddObserver(FrameObserver& observer) { _observers.push_back(&observer); }

void FrameLoop::RemoveObserver(FrameObserver& observer) { std::erase(_observers, &observer); }

void FrameLoop::OnPause(bool paused) {
    // Only a real return counts: a report of not paused while already running leaves the next
    // frame's measured time alone.
    if (_paused && !paused) _resumed = true;
    _paused = paused;
}

void FrameLoop::OnFocus(bool focused) {
    if (_focusLost && focused) _resumed = true;
    _focusLost = !focused;
}

void FrameLoop::Notify(FrameStage stage) {
    // Indexed, because an observer added from within AfterStage may move the vector's storage; the
    // new one is then called in this same pass.
    for (std::size_t i = 0; i < _observers.size(); ++i) _observers[i]->AfterStage(stage, *this);
}

void FrameLoop::RunWork(FrameStage stage) {
    const auto& work = _work[static_cast<std::size_t>(stage)];
    if (!work) return;
    try {
        work();
    } catch (...) {
        Log::CurrentException(std::string("The ") + FrameStageName(stage) + " stage");
    }
}

void FrameLoop::RunStage(FrameStage stage) {
    Engine& engine = Engine::Get();
    switch (stage) {
        case FrameStage::PollEvents: _backend.PollEvents(); break;
        case FrameStage::MainThreadTasks: engine.RunMainThreadTasks(); break;
        case FrameStage::Start: engine.RunStarts(); break;
        case FrameStage::Update: engine.RunUpdates(); break;
        case FrameStage::Routines: engine.ResumeRoutines(); break;
        case FrameStage::LateUpdate: engine.RunLateUpdates(); break;
        case FrameStage::Present:
            // A frame the backend chose not to draw still reaches Present and Pace; only a game
            // frame under HoldDrawing skips both.
            if (_drawing || !_drawingHeld) {
                _backend.Present();
                _backend.Pace(Application::TargetFrameRate());
            }
            break;
        case FrameStage::FreeDestroyed: engine.FreeDestroyed(); break;
        case FrameStage::DrawWorld:
        case FrameStage::DrawUi:
            if (_drawing) RunWork(stage);
            break;
        case FrameStage::UiPointerEvents:
        case FrameStage::UiLayout:
        case FrameStage::Audio: RunWork(stage); break;
    }
    // Observers hear of a stage even when its drawing was skipped, its work was empty or its work
    // threw.
    Notify(stage);
}

void FrameLoop::RunGameFrame() {
    // Asked for even when the result is not used: after 40 seconds away, this call takes up the 40
    // seconds, the frame lasts 1/60, and the next one is measured from here.
    const float measured = _backend.NextFrameDelta();
    // WantsDrawing stands first so that the backend is asked once per game frame even while
    // drawing is held.
    _drawing = _backend.WantsDrawing() && !_drawingHeld;
    // Coming back from a suspension: the time away is not game time.
    float delta = _resumed ? NominalFrameTime : measured;
    _resumed = false;
    // The source has the last word on the step; after a suspension it is offered the nominal time,
    // not the measured one.
    if (_source != nullptr) delta = _source->BeginGameFrame(delta, *this);
    Engine::Get().BeginFrame(delta);
    // PollEvents is left out because Step has already run it; the rest follow in the order of the
    // enum's values.
    for (std::size_t i = static_cast<std::size_t>(FrameStage::MainThreadTasks); i < FrameStageCount; ++i) {
        RunStage(static_cast<FrameStage>(i));
    }
    ++_gameFrames;
}

// Draws again without advancing the game: no engine frame begins and no script stage runs. Setting
// _drawing makes the stages draw and present even while drawing is held.
void FrameLoop::Redraw() {
    _drawing = true;
    RunStage(FrameStage::DrawWorld);
    RunStage(FrameStage::DrawUi);
    RunStage(FrameStage::Present);
}

void FrameLoop::FollowSystemWindow() {
    const bool shown = _systemWindow != nullptr && _systemWindow->IsShown();
    // Only a change goes on from here, so scripts get one focus event when the window appears and
    // one when it goes.
    if (shown == _systemWindowShown) return;
    _systemWindowShown = shown;
    if (!shown) _resumed = true;
    // The window's own focus is not the app's while the system window holds it.
    if (!_focusLost) Engine::Get().SendApplicationFocus(!shown);
}

// Neither begins an engine frame nor counts in _gameFrames, so game time stands still under the
// system window.
void FrameLoop::RunSystemWindowFrame() {
    _drawing = true;
    if (_source != nullptr) _source->BeginSystemFrame(*this);
    RunStage(FrameStage::UiPointerEvents);
    try {
        _systemWindow->SystemFrame();
    } catch (...) {
        Log::CurrentException("The system window's frame");
    }
    RunStage(FrameStage::UiLayout);
    RunStage(FrameStage::DrawWorld);
    RunStage(FrameStage::DrawUi);
    RunStage(FrameStage::Present);
}

bool FrameLoop::Step() {
    if (_shutDown) return false;
    RunStage(FrameStage::PollEvents);
    // Checked straight after polling, which may itself raise the request; no game frame then
    // follows.
    if (Application::IsQuitRequested()) return false;
    FollowSystemWindow();
    // Drawn while it shows, unless the app is in the background.
    if (_systemWindowShown && !_paused) {
        RunSystemWindowFrame();
        return !Application::IsQuitRequested();
    }
    // A shown system window arrives here only when the app is also paused.
    if (IsSuspended()) {
        if (_backend.TakeRedrawRequest()) {
            Redraw();
        } else {
            _backend.WaitForEvents(SuspendedWaitMilliseconds);
        }
        return true;
    }
    RunGameFrame();
    return !Application::IsQuitRequested();
}

void FrameLoop::Run(long long maxFrames) {
    // Suspended passes and system window frames do not count towards maxFrames, so a limited run
    // lasts until that many game frames have really run.
    while (maxFrames < 0 || _gameFrames < maxFrames) {
        if (!Step()) break;
    }
}

void FrameLoop::Shutdown() {
    if (_shutDown) return;
    // Set before anything is called, so a quit handler that calls Shutdown again returns at once.
    _shutDown = true;
    Engine& engine = Engine::Get();
    // Scripts hear of the quit while their objects and the worker threads still exist.
    engine.SendApplicationQuit();
    Application::ReportQuit();
    // The handlers capture this loop, so they must be gone before it is destroyed.
    _pauseConnection.Disconnect();
    _focusConnection.Disconnect();
    // Threads stop before the objects they may post to are torn down.
    WorkerThreads::StopAll();
    engine.Reset();
    Application::SetPlaying(false);
}

} // namespace Platform
