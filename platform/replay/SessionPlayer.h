#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/ClockTap.h"
#include "platform/core/InputTap.h"
#include "platform/loop/FrameSource.h"
#include "platform/replay/ByteReader.h"
#include "platform/replay/FrameDecoder.h"
#include "platform/replay/ReplayFrame.h"
#include "platform/replay/SessionHooks.h"
#include "platform/replay/StateProbe.h"

namespace Platform {

class FrameLoop;
class Recording;

// Plays a recording back in place of the live session: each game frame gets the recorded time step,
// input events (pointer positions mapped from the reference canvas to the recorded screen, which the
// game is to be laid out for: GameBoot's layout size), pause and focus
// changes (told to the scripts; the machine's own only suspend the loop, so a window replay pauses as
// usual) and clock readings; the machine's input is dropped. The safe-area insets are the recorded
// session's while attached (the machine's own are set again at Detach). Along the way it compares the recorded
// checks with the run's course (the random draws, and the app's state where the recording kept it) and
// keeps the first place where the replay left the recording.
// After the last recorded frame, frames get the measured time step and no input. Main thread.
class SessionPlayer final : public FrameSource, public InputTap, public ClockTap {
public:
    // recording must have been checked by Recording::Parse (or made by a recorder) and outlive the player.
    explicit SessionPlayer(const Recording& recording);
    ~SessionPlayer();
    SessionPlayer(const SessionPlayer&) = delete;
    SessionPlayer& operator=(const SessionPlayer&) = delete;

    // The app's state, compared with the one the recording's checks kept (recordings without it, older
    // ones, are checked on their random draws only). The same probe the recorder had.
    void SetStateProbe(StateProbe probe) { _probe = probe; }

    // Sees the machine's own input events before they are dropped (a watcher's way out of a replay:
    // its leave button, the back key). Called on the main thread during the backend's poll; it must not
    // allocate. Empty: none.
    void SetLiveInputListener(std::function<void(const InputTap::Event&)> listener) { _liveInput = std::move(listener); }

    // Answers clock readings from now (before the first scene is built, as the recorder listened).
    void AttachClock();
    void Attach(FrameLoop& loop);
    void Detach();

    std::uint64_t FramesPlayed() const { return _played; }
    bool Finished() const;
    // The replay has left the recording where it cannot go on (a system window shows that the recorded
    // session never answered): the caller stops the loop; Divergence() says where.
    bool Halted() const { return _halted; }
    // Checks the last frame played (call once the loop stopped). Then Divergence() is final.
    void Finish();
    // Empty while the replay follows the recording; else where and how it first left it.
    const std::string& Divergence() const { return _divergence; }
    // The recorded screen's size as of the frames played (it changes where the recorded window was
    // resized): the size the game is to be laid out for, in pixels.
    int ScreenWidth() const { return static_cast<int>(_screenWidth); }
    int ScreenHeight() const { return static_cast<int>(_screenHeight); }

    float BeginGameFrame(float measured, FrameLoop& loop) override;
    void BeginSystemFrame(FrameLoop& loop) override;
    bool ForwardsAppEvents() const override { return false; }
    bool OnInput(Event& event) override;
    bool OnSafeInsets(const Input::Insets& insets) override;
    std::int64_t OnRead(std::int64_t ticks) override;

private:
    void CheckPlayedFrame();
    void Diverged(std::string what);
    void Inject(const ReplayFrame& frame);
    void SetRecordedInsets(const Input::Insets& insets);
    // Takes the changes of the screen's size and insets of an entry that is not played.
    void FollowScreenSize(const ReplayFrame& frame);
    // The next recorded entry into _frame (a game frame or a system window's); false at the end.
    bool NextEntry();

    const Recording& _recording;
    FrameDecoder _decoder;
    ByteReader _readings;
    ReplayFrame _frame;
    bool _hasFrame = false;
    ReplayFrame _ahead;  // an entry read but not yet played: the replay's frames took another turn
    bool _hasAhead = false;
    bool _halted = false;
    std::uint64_t _played = 0;
    std::int64_t _lastReading = 0;
    std::uint64_t _readingsServed = 0;
    std::uint32_t _readsThisFrame = 0;
    std::uint64_t _drawsAtCheck = 0;
    bool _injecting = false;
    StateProbe _probe = nullptr;
    std::uint32_t _screenWidth = 0;
    std::uint32_t _screenHeight = 0;
    Input::Insets _deviceInsets{};  // the machine's, kept from the game while it replays
    std::string _divergence;
    std::function<void(const InputTap::Event&)> _liveInput;
    SessionHooks _hooks{*this, *this, *this};
};

} // namespace Platform
