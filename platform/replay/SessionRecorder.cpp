/*
 * Gathers the live session's events and encodes them frame by frame. Input, focus, pause and
 * screen changes collect in _pending; the start of a frame moves them to _current, and the start
 * of the next one encodes that, once its clock readings and random draws are known. Positions and
 * time steps are rounded here and handed back to the live run, so it plays on the values a replay
 * will use. Snapshot and WriteFile add the still open frame through a copy of the encoder, so
 * recording can go on afterwards.
 */
#include "platform/replay/SessionRecorder.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/UtcClock.h"
#include "platform/loop/FrameLoop.h"
#include "platform/replay/ReferenceCanvas.h"

namespace Platform {
namespace {

// Copies only the entries in use, not the whole arrays; what lies beyond the counts is stale. The
// time step is left alone, because a system frame keeps the previous one's.
void CopyEvents(const ReplayFrame& from, ReplayFrame& to) {
    std::copy_n(from.Inputs.begin(), from.InputCount, to.Inputs.begin());
    to.InputCount = from.InputCount;
    std::copy_n(from.AppEvents.begin(), from.AppEventCount, to.AppEvents.begin());
    to.AppEventCount = from.AppEventCount;
}
} // namespace

SessionRecorder::SessionRecorder()
    : _frames(ReservedBytes), _clock(ReservedBytes / 8), _file(ReservedBytes + ReservedBytes / 4), _tail(4096) {
    _header.ClockStart = 0;
    // Room taken now, so that WriteFile, which cuts the note to NoteRoom, can assign it without
    // allocating.
    _header.Note.reserve(NoteRoom);
}

SessionRecorder::~SessionRecorder() { Detach(); }

void SessionRecorder::SetStateProbe(StateProbe probe) {
    _probe = probe;
    // The header's flag tells a reader whether state bytes follow each check, so the probe must
    // not come or go once a check has been encoded.
    _header.HasStateChecks = probe != nullptr;
}

void SessionRecorder::AttachClock() { _hooks.AttachClock(); }

void SessionRecorder::Attach(FrameLoop& loop) {
    _hooks.Attach(loop);
    _pauseConnection = Application::OnPause().Connect([this](bool paused) { NoteAppEvent(false, paused); });
    _focusConnection = Application::OnFocus().Connect([this](bool focused) { NoteAppEvent(true, focused); });
}

void SessionRecorder::Detach() {
    _pauseConnection.Disconnect();
    _focusConnection.Disconnect();
    _hooks.Detach();
}

void SessionRecorder::NoteAppEvent(bool focus, bool value) {
    // Under a system window the loop keeps the machine's focus changes from the scripts.
    if (focus && _hooks.Loop() != nullptr && _hooks.Loop()->IsSystemWindowShown()) return;
    if (_pending.AppEventCount == _pending.AppEvents.size()) return;
    _pending.AppEvents[_pending.AppEventCount++] =
        static_cast<std::uint8_t>((focus ? ReplayFrame::FocusEvent : 0) | (value ? ReplayFrame::EventValue : 0));
}

void SessionRecorder::NoteScreenSize() {
    // Before the first frame the header takes the size.
    if (_frameCount == 0) return;
    std::uint32_t width = 0, height = 0;
    ScreenSizeNow(width, height);
    if (width == _screenWidth && height == _screenHeight) return;
    if (_pending.InputCount == _pending.Inputs.size()) {
        // The noted size stays the old one, so a later call that finds room still sees the change
        // and records it.
        ++_dropped;
        return;
    }
    ReplayInput& input = _pending.Inputs[_pending.InputCount++];
    input = ReplayInput{};
    input.ScreenSize = true;
    input.X = static_cast<std::int32_t>(width);
    input.Y = static_cast<std::int32_t>(height);
    _screenWidth = width;
    _screenHeight = height;
}

void SessionRecorder::NoteSafeInsets() {
    const Input::Insets now = Input::SafeInsets();
    if (now.Left == _insets.Left && now.Top == _insets.Top && now.Right == _insets.Right && now.Bottom == _insets.Bottom) return;
    if (_pending.InputCount == _pending.Inputs.size()) {
        ++_dropped;
        return;
    }
    ReplayInput& input = _pending.Inputs[_pending.InputCount++];
    input = ReplayInput{};
    input.SafeInsets = true;
    input.Insets = now;
    _insets = now;
}

void SessionRecorder::ScreenSizeNow(std::uint32_t& width, std::uint32_t& height) {
    constexpr auto maxSide = static_cast<float>(Input::MaxScreenSide);
    // Clamped, then cut to whole pixels, to stay in the range the format allows: 0.4 becomes 1 and
    // 2.9 becomes 2.
    width = static_cast<std::uint32_t>(std::clamp(Input::ScreenWidth(), 1.0f, maxSide));
    height = static_cast<std::uint32_t>(std::clamp(Input::ScreenHeight(), 1.0f, maxSide));
}

bool SessionRecorder::OnInput(Event& event) {
    // A move of a pointer not held (the mouse passing over the window) changes nothing: not kept.
    if (event.kind == Kind::PointerMove && !Input::IsPointerHeld(event.id)) return true;
    // A position is kept on the screen it was taken on: a change of size goes first.
    if (event.kind != Kind::KeyDown && event.kind != Kind::ReleaseAll) {
        NoteScreenSize();
        NoteSafeInsets();
    }
    if (_pending.InputCount > 0 && event.kind == Kind::PointerMove) {
        // A move right after a move of the same pointer replaces it: only the latest position lasts.
        ReplayInput& last = _pending.Inputs[_pending.InputCount - 1];
        // Only the very last entry is replaced: two moves of pointer 1 leave one, but a move of
        // pointer 2 between them keeps all three. The freed slot also lets a move in when the
        // array is full.
        if (!last.ChangesScreen() && last.Kind == Kind::PointerMove && last.Id == event.id) --_pending.InputCount;
    }
    if (_pending.InputCount == _pending.Inputs.size()) {
        ++_dropped;
        // An event that cannot be recorded is kept from the live game too; otherwise the game
        // would act on input the replay lacks.
        return false;
    }
    ReplayInput& input = _pending.Inputs[_pending.InputCount++];
    input = ReplayInput{};
    input.Kind = event.kind;
    if (event.kind == Kind::KeyDown) {
        input.KeyCode = static_cast<std::uint8_t>(event.key);
    } else if (event.kind != Kind::ReleaseAll) {
        input.Id = event.id;
        const float width = Input::ScreenWidth(), height = Input::ScreenHeight();
        ReferenceCanvas::ToQuanta(event.x, event.y, width, height, input.X, input.Y);
        // Writes the rounded position back into the event itself, so the game sees the pixels that
        // the stored quanta give.
        ReferenceCanvas::ToPixels(input.X, input.Y, width, height, event.x, event.y);
    }
    return true;
}

void SessionRecorder::OnBeginFrame() {
    if (!_pollRanFrame && _pending.InputCount > 0) {
        // The last poll ran no game frame (the app was suspended): its keys, downs and ups are gone
        // unseen; a release of every pointer and the latest positions still count.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _pending.InputCount; ++i) {
            const ReplayInput& input = _pending.Inputs[i];
            // Changes of the screen must stay: _screenWidth, _screenHeight and _insets already
            // hold the new values, so a dropped change would not be noted again.
            if (input.ChangesScreen() || input.Kind == Kind::ReleaseAll || input.Kind == Kind::PointerMove) {
                _pending.Inputs[kept++] = input;
            }
        }
        _pending.InputCount = kept;
    }
    _pollRanFrame = false;
}

std::int64_t SessionRecorder::OnRead(std::int64_t ticks) {
    // Unsigned subtraction wraps instead of overflowing, and the player's unsigned addition undoes
    // it exactly. A clock set back is fine: 1000 followed by 990 is stored as -10.
    _clock.PutSigned(static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) - static_cast<std::uint64_t>(_lastReading)));
    _lastReading = ticks;
    ++_readings;
    if (_hasCurrent) ++_current.ClockReads;
    return ticks;
}

void SessionRecorder::FinishCurrentFrame() {
    if (!_hasCurrent) return;
    // _frameCount already includes the frame being finished, so the check after the 60th game
    // frame is made with the count at 60, just where the player makes its own.
    if (!_current.System && _frameCount % ReplayFormat::CheckInterval == 0) {
        const std::uint64_t draws = Random::DrawCount();
        _current.HasCheck = true;
        _current.CheckDraws = draws - _drawsAtCheck;
        _drawsAtCheck = draws;
        if (_probe != nullptr) {
            _current.HasCheckState = true;
            _current.CheckState = static_cast<std::uint32_t>(_probe());
        }
    }
    // _hasCurrent stays true, so each caller must go on to TakePending, which refills _current;
    // finishing again without it would encode the same frame twice.
    _encoder.Put(_current, _frames);
}

float SessionRecorder::BeginGameFrame(float measured, FrameLoop& /*loop*/) {
    FinishCurrentFrame();
    if (_frameCount == 0) {
        // The encoder starts from this step and the player's decoder is reset with the same one,
        // so the changes of step that follow add up alike on both sides.
        _header.FirstDelta = measured;
        ScreenSizeNow(_header.ScreenWidth, _header.ScreenHeight);
        _screenWidth = _header.ScreenWidth;
        _screenHeight = _header.ScreenHeight;
        _encoder.Reset(measured);
    } else {
        // The game lays this frame out for the screen as the poll left it.
        NoteScreenSize();
    }
    // The stream starts with none: insets the session started with are an event of its first frame.
    NoteSafeInsets();
    const float delta = _encoder.Round(measured);
    // Comes after the notes above, so that a size or insets found just now belong to this frame,
    // and after FinishCurrentFrame, since it overwrites _current.
    TakePending();
    _current.Delta = delta;
    ++_frameCount;
    return delta;
}

void SessionRecorder::BeginSystemFrame(FrameLoop& /*loop*/) {
    // The notes go to _pending, so they reach the system frame and not the previous one, which is
    // encoded only after them.
    NoteScreenSize();
    NoteSafeInsets();
    FinishCurrentFrame();
    TakePending();
    _current.System = true;
}

void SessionRecorder::TakePending() {
    _current.ClearEvents();
    CopyEvents(_pending, _current);
    _pending.ClearEvents();
    _hasCurrent = true;
    // Tells OnBeginFrame that a frame has taken the polled events, so what is pending at the next
    // poll is not thinned out.
    _pollRanFrame = true;
}

Recording SessionRecorder::Snapshot() const {
    Recording recording = _header;
    ReplayBuffer tail(256);
    FrameEncoder encoder = _encoder;
    // The open frame goes in without a check, even as the 60th, because its draws may not be
    // complete; the player compares only where HasCheck is set.
    if (_hasCurrent) encoder.Put(_current, tail);
    encoder.Flush(tail);
    recording.Frames.clear();
    _frames.AppendTo(recording.Frames);
    tail.AppendTo(recording.Frames);
    recording.FrameCount = _frameCount;
    recording.ClockReadings.clear();
    _clock.AppendTo(recording.ClockReadings);
    recording.ClockReadCount = _readings;
    // What WriteFile put in the header belongs to the file it wrote.
    recording.Note.clear();
    recording.RunStartFrame = 0;
    recording.HasStateHash = false;
    recording.StateHash = 0;
    return recording;
}

} // namespace Platform

namespace Platform {

void SessionRecorder::WriteFile(std::string& out, std::string_view note, std::uint64_t runStartFrame,
                                std::uint64_t stateHash) {
    _header.Note.assign(note.substr(0, NoteRoom));
    // A start beyond the end is brought back to it: 500 in a session of 300 frames is kept as 300.
    _header.RunStartFrame = std::min(runStartFrame, _frameCount);
    _header.HasStateHash = true;
    _header.StateHash = stateHash;
    _tail.Clear();
    FrameEncoder encoder = _encoder;
    if (_hasCurrent) encoder.Put(_current, _tail);
    encoder.Flush(_tail);
    _file.Clear();
    Recording::WriteHead(_header, _file);
    _file.PutVarint(_frameCount);
    // To a reader the finished frames and the tail are one stream, so their sizes are announced as
    // one sum: 1000 and 3 bytes as 1003. The tail must follow directly.
    _file.PutVarint(_frames.Size() + _tail.Size());
    _file.PutBuffer(_frames);
    _file.PutBuffer(_tail);
    _file.PutVarint(_readings);
    _file.PutVarint(_clock.Size());
    _file.PutBuffer(_clock);
    _file.PutFixed64(stateHash);
    out.clear();
    _file.AppendTo(out);
    Recording::Seal(out);
}

} // namespace Platform
