#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/ClockTap.h"
#include "platform/core/Connection.h"
#include "platform/core/InputTap.h"
#include "platform/loop/FrameSource.h"
#include "platform/replay/FrameEncoder.h"
#include "platform/replay/Recording.h"
#include "platform/replay/ReplayBuffer.h"
#include "platform/replay/ReplayFrame.h"
#include "platform/replay/SessionHooks.h"
#include "platform/replay/StateProbe.h"

namespace Platform {

class FrameLoop;

// Records a session as it is played: each game frame's time step, the input events of the frame (keys,
// pointer ids and positions on the reference canvas, and changes of the screen's size and safe-area
// insets, kept before the positions taken with them and before the frame laid out with them), the pause and
// focus changes, the readings of the UTC clock, and a check of the run's course (the random draws, and
// the state the app's probe reports) every ReplayFormat::CheckInterval frames.
// The frames of a shown system window (the exit question) are recorded too, with their input, between
// the game frames. What the seed, the content and the record at the start decide is not recorded again: the service
// stand-ins answer on the frame at which their latency of the frames' real time has passed (ServiceThread),
// and their fills come from seeded generators, so the time steps and the settings in the header decide
// them.
//
// What the live frames see is what the recording keeps: a changed time step is rounded to a tenth of a
// millisecond and a pointer position to an eighth of a canvas unit before the frame uses it, and a frame's
// input events beyond ReplayFormat::MaxInputsPerFrame are dropped (Input holds fewer anyway).
//
// Memory is reserved up front (ReservedBytes: hours of window play); recording allocates nothing until it
// is used up. Main thread.
class SessionRecorder final : public FrameSource, public InputTap, public ClockTap {
public:
    static constexpr std::size_t ReservedBytes = 256 * 1024;

    SessionRecorder();
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // The app's state, kept in every check from now on (before the first frame: the header says whether the
    // checks carry it). Null: the checks hold the random draws only.
    void SetStateProbe(StateProbe probe);

    // Listens to the clock from now: readings made while the first scene is built belong to the session.
    void AttachClock();
    // Becomes the loop's frame source and the input's tap, and listens to pause and focus changes.
    void Attach(FrameLoop& loop);
    // Stops listening to everything (before the loop shuts down). Safe to call more than once.
    void Detach();

    // The header's fields the app knows (content, seed, settings, the record at the start); the frame
    // fields are filled by the recorder.
    Recording& Header() { return _header; }
    std::uint64_t FrameCount() const { return _frameCount; }
    // Bytes the streams use so far.
    std::size_t BytesUsed() const { return _frames.Size() + _clock.Size(); }
    // Input events dropped because a frame had no room left for them.
    std::uint64_t DroppedEvents() const { return _dropped; }

    // The session so far as a recording: every game frame begun (the current one with its clock readings
    // so far). No state hash: the caller adds it. Allocates.
    Recording Snapshot() const;
    // The same as the file's bytes, into out, with note, the run's first frame and the state hash: for
    // recordings kept during play (the best run), it allocates nothing while the bytes fit out's capacity
    // and the recorder's reserve (note must fit the room reserved for it, NoteRoom).
    static constexpr std::size_t NoteRoom = 64;
    void WriteFile(std::string& out, std::string_view note, std::uint64_t runStartFrame, std::uint64_t stateHash);

    float BeginGameFrame(float measured, FrameLoop& loop) override;
    void BeginSystemFrame(FrameLoop& loop) override;
    bool OnInput(Event& event) override;
    void OnBeginFrame() override;
    std::int64_t OnRead(std::int64_t ticks) override;

private:
    void FinishCurrentFrame();
    void TakePending();
    void NoteAppEvent(bool focus, bool value);
    // Puts a change of the screen's size since the last one kept among the pending events.
    void NoteScreenSize();
    static void ScreenSizeNow(std::uint32_t& width, std::uint32_t& height);
    // Puts a change of the safe-area insets since the last one kept (from none) among the pending events.
    void NoteSafeInsets();

    Connection _pauseConnection;  // held while attached
    Connection _focusConnection;
    Recording _header;
    FrameEncoder _encoder;
    ReplayBuffer _frames;
    ReplayBuffer _clock;
    ReplayBuffer _file;  // WriteFile's scratch
    ReplayBuffer _tail;  // the frames a snapshot adds to the stream
    ReplayFrame _current;  // the frame being played (its clock readings still coming)
    ReplayFrame _pending;  // the input and app events since the last game frame began
    bool _hasCurrent = false;
    bool _pollRanFrame = true;
    std::uint64_t _frameCount = 0;
    std::int64_t _lastReading = 0;
    std::uint64_t _readings = 0;
    std::uint64_t _drawsAtCheck = 0;
    std::uint64_t _dropped = 0;
    StateProbe _probe = nullptr;
    std::uint32_t _screenWidth = 0;  // the screen's size as the stream last says it
    std::uint32_t _screenHeight = 0;
    Input::Insets _insets{};  // the insets as the stream last says them
    SessionHooks _hooks{*this, *this, *this};
};

} // namespace Platform
