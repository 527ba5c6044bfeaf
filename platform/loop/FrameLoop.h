#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Connection.h"
#include "platform/loop/FrameStage.h"

namespace Platform {

class Backend;
class FrameObserver;
class FrameSource;
class SystemWindow;

// The engine's frame: the stages of FrameStage in their fixed order, one game frame per Step.
//
// The backend does PollEvents and Present (then Pace); the engine does the script and routine stages;
// the subsystems that own UiPointerEvents, UiLayout, DrawWorld, DrawUi and Audio hand their work in with
// SetStageWork (a stage with no work is skipped; the draw stages also when the backend does not want this
// frame drawn). An exception out of stage work is logged and the frame
// goes on.
//
// While the app is suspended (paused: minimised, hidden, in the background; or it lost the focus it
// had) no game frame runs: time stands still and scripts get nothing but OnApplicationPause and
// OnApplicationFocus; the window is redrawn when exposed. The first game frame after coming back lasts a
// nominal frame, not the time away. A system window that shows (SetSystemWindow) takes the focus the same
// way, and its own frames run while it shows.
class FrameLoop {
public:
    static constexpr float NominalFrameTime = 1.0f / 60.0f;

    explicit FrameLoop(Backend& backend);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Only the stages owned by subsystems take work; the others are the backend's and the engine's.
    void SetStageWork(FrameStage stage, std::function<void()> work);
    void AddObserver(FrameObserver& observer);
    // The system window asked in every pass (null: none). Not owned: it outlives the loop's last Step or
    // is set back to null first.
    void SetSystemWindow(SystemWindow* window) { _systemWindow = window; }
    void RemoveObserver(FrameObserver& observer);
    // The source of the game frames' time steps (null: the backend's, as measured). Not owned.
    void SetSource(FrameSource* source) { _source = source; }
    FrameSource* Source() const { return _source; }

    // Polls events, then runs one game frame unless the app is suspended or quitting. Returns false once
    // a quit was requested (nothing more runs then).
    bool Step();
    // Steps until a quit request or until maxFrames game frames have run (maxFrames < 0: no limit).
    void Run(long long maxFrames = -1);

    // Tells scripts the app quits (OnApplicationQuit, then Application::OnQuit), stops and joins the
    // worker threads, frees every object. Safe to call more than once; the destructor calls it.
    void Shutdown();

    // While held, game frames run their game stages only: nothing is drawn, shown or paced (a session
    // played through as fast as the machine goes, under a frame drawn now and then). Redraws of an
    // exposed window and system windows' frames are drawn as ever.
    void HoldDrawing(bool held) { _drawingHeld = held; }
    bool IsDrawingHeld() const { return _drawingHeld; }

    long long GameFrames() const { return _gameFrames; }
    bool IsSuspended() const { return _paused || _focusLost || _systemWindowShown; }
    bool IsSystemWindowShown() const { return _systemWindowShown; }
    Backend& GetBackend() { return _backend; }

private:
    void RunStage(FrameStage stage);
    void RunWork(FrameStage stage);
    void Notify(FrameStage stage);
    void RunGameFrame();
    void Redraw();
    void FollowSystemWindow();
    void RunSystemWindowFrame();
    void OnPause(bool paused);
    void OnFocus(bool focused);

    Backend& _backend;
    std::array<std::function<void()>, FrameStageCount> _work{};
    std::vector<FrameObserver*> _observers;
    FrameSource* _source = nullptr;
    SystemWindow* _systemWindow = nullptr;
    long long _gameFrames = 0;
    bool _paused = false;
    bool _focusLost = false;
    bool _systemWindowShown = false;  // it holds the focus whatever the app's window does
    bool _resumed = false;  // the next game frame lasts a nominal frame
    bool _shutDown = false;
    bool _drawing = true;
    bool _drawingHeld = false;
    Connection _pauseConnection;  // until Shutdown
    Connection _focusConnection;  // this frame's draw stages run (Backend::WantsDrawing)
};

} // namespace Platform
