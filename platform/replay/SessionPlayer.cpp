/*
 * Feeds the engine from a decoded recording and compares what the game does with what was
 * recorded. A played frame is checked only when the next one begins, or in Finish after the last,
 * because its clock readings and random draws are complete only then. Until that check _frame
 * holds the entry and _hasFrame is true. Events pushed into Input come back through this object's
 * own tap, where _injecting tells them from the machine's.
 */
#include "platform/replay/SessionPlayer.h"

#include <cstdio>

#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/UtcClock.h"
#include "platform/loop/FrameLoop.h"
#include "platform/replay/Recording.h"
#include "platform/replay/ReferenceCanvas.h"
#include "platform/scene/Engine.h"

namespace Platform {
namespace {
std::string Hex(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}
} // namespace

SessionPlayer::SessionPlayer(const Recording& recording)
    : _recording(recording), _readings(recording.ClockReadings), _lastReading(recording.ClockStart),
      _screenWidth(recording.ScreenWidth), _screenHeight(recording.ScreenHeight) {
    _decoder.Reset(recording.Frames, recording.FirstDelta, recording.HasStateChecks);
}

SessionPlayer::~SessionPlayer() { Detach(); }

void SessionPlayer::AttachClock() { _hooks.AttachClock(); }

void SessionPlayer::Attach(FrameLoop& loop) {
    // Must be read before SetRecordedInsets below replaces them, or Detach would give the recorded
    // insets back as the machine's.
    _deviceInsets = Input::SafeInsets();
    _hooks.Attach(loop);
    // The recorded session started without insets; its stream says when it had some.
    SetRecordedInsets({});
}

void SessionPlayer::Detach() {
    // Asked before the hooks forget the loop. The insets go back only once the tap is off, since
    // OnSafeInsets answers false to a change that is not injected. With no loop, as after
    // AttachClock alone or on a second call, they are left alone.
    const bool attached = _hooks.Loop() != nullptr;
    _hooks.Detach();
    if (attached) Input::SetSafeInsets(_deviceInsets);
}

void SessionPlayer::SetRecordedInsets(const Input::Insets& insets) {
    // The former value is put back rather than false, so that a call made during an injection
    // would not end it.
    const bool injecting = _injecting;
    _injecting = true;
    Input::SetSafeInsets(insets);
    _injecting = injecting;
}

bool SessionPlayer::Finished() const { return _played >= _recording.FrameCount; }

void SessionPlayer::Diverged(std::string what) {
    if (_divergence.empty()) _divergence = std::move(what);
}

void SessionPlayer::CheckPlayedFrame() {
    if (!_hasFrame) return;
    if (_readsThisFrame != _frame.ClockReads) {
        Diverged("frame " + std::to_string(_played) + " read the clock " + std::to_string(_readsThisFrame) +
                 " times, the recorded one " + std::to_string(_frame.ClockReads));
    }
    // _played counts game frames from 1, as the recorder does: with an interval of 60 the first
    // check falls after frame 60, and the next, after frame 120, covers only the draws since.
    if (!_frame.System && _played % ReplayFormat::CheckInterval == 0 && _frame.HasCheck) {
        const std::uint64_t draws = Random::DrawCount();
        if (draws - _drawsAtCheck != _frame.CheckDraws) {
            Diverged("by frame " + std::to_string(_played) + " the game drew " + std::to_string(draws - _drawsAtCheck) +
                     " random numbers since frame " + std::to_string(_played - ReplayFormat::CheckInterval) +
                     ", the recorded session " + std::to_string(_frame.CheckDraws));
        }
        // Moved on after a mismatch too, so that each interval is compared by itself.
        _drawsAtCheck = draws;
        // Once parted, the first place is kept and later checks cost nothing more.
        if (_frame.HasCheckState && _probe != nullptr && _divergence.empty()) {
            // The recording keeps only the low 32 bits of the probe's value, so the live one is
            // cut the same way before comparing.
            const auto state = static_cast<std::uint32_t>(_probe());
            if (state != _frame.CheckState) {
                Diverged("by frame " + std::to_string(_played) + " the game's state differs from the recorded session's (" +
                         Hex(state) + ", recorded " + Hex(_frame.CheckState) + "; the same at frame " +
                         std::to_string(_played - ReplayFormat::CheckInterval) + ")");
            }
        }
    }
    _readsThisFrame = 0;
    _hasFrame = false;
}

void SessionPlayer::Finish() { CheckPlayedFrame(); }

void SessionPlayer::Inject(const ReplayFrame& frame) {
    _injecting = true;
    // The recorded order matters: a change of size applies to the positions after it in the same
    // frame, not to those before.
    for (std::size_t i = 0; i < frame.InputCount; ++i) {
        const ReplayInput& input = frame.Inputs[i];
        if (input.ScreenSize) {
            _screenWidth = static_cast<std::uint32_t>(input.X);
            _screenHeight = static_cast<std::uint32_t>(input.Y);
            continue;
        }
        if (input.SafeInsets) {
            Input::SetSafeInsets(input.Insets);
            continue;
        }
        // The game is laid out for the recorded screen, whatever this one's size (GameBoot's layout
        // size), so a position means there what it meant in the recorded session, margins of a
        // landscape window too.
        float x = 0.0f, y = 0.0f;
        ReferenceCanvas::ToPixels(input.X, input.Y, static_cast<float>(_screenWidth), static_cast<float>(_screenHeight), x, y);
        switch (input.Kind) {
            case Kind::KeyDown: Input::PushKeyDown(static_cast<Key>(input.KeyCode)); break;
            case Kind::PointerDown: Input::PushPointerDown(x, y, input.Id); break;
            case Kind::PointerUp: Input::PushPointerUp(x, y, input.Id); break;
            case Kind::PointerMove: Input::PushPointerMove(x, y, input.Id); break;
            case Kind::ReleaseAll: Input::ReleaseAllPointers(); break;
        }
    }
    _injecting = false;
    Engine& engine = Engine::Get();
    for (std::size_t i = 0; i < frame.AppEventCount; ++i) {
        const std::uint8_t event = frame.AppEvents[i];
        // Two bits give four events: 3 is focus gained, 1 focus lost, 2 paused and 0 resumed.
        const bool value = (event & ReplayFrame::EventValue) != 0;
        if ((event & ReplayFrame::FocusEvent) != 0) {
            engine.SendApplicationFocus(value);
        } else {
            engine.SendApplicationPause(value);
        }
    }
}

bool SessionPlayer::NextEntry() {
    // An entry that BeginSystemFrame set aside comes before anything more is decoded, so no
    // recorded frame is lost or reordered.
    if (_hasAhead) {
        _hasAhead = false;
        _frame = _ahead;
        return true;
    }
    return _decoder.Next(_frame);
}

float SessionPlayer::BeginGameFrame(float measured, FrameLoop& /*loop*/) {
    CheckPlayedFrame();
    if (Finished()) return measured;
    // Frames of a system window the replay does not show are passed over.
    bool entry = NextEntry();
    if (entry && _frame.System) {
        Diverged("frame " + std::to_string(_played + 1) + " is a game frame, the recorded session showed a system window there");
        // Skipped entries do not advance _played, as they are not game frames, but their changes
        // of size and insets are still taken: later positions in the stream were recorded with
        // them.
        while (entry && _frame.System) {
            FollowScreenSize(_frame);
            entry = NextEntry();
        }
    }
    if (!entry) return measured;
    _hasFrame = true;
    ++_played;
    Inject(_frame);
    return _frame.Delta;
}

void SessionPlayer::BeginSystemFrame(FrameLoop& /*loop*/) {
    CheckPlayedFrame();
    if (!NextEntry()) return;
    if (!_frame.System) {
        // The recorded session played a game frame here. The window holds the game still until it is
        // answered, and no recorded input is meant for it: the replay cannot go on.
        Diverged("after frame " + std::to_string(_played) + " a system window shows, the recorded session played on");
        // Kept for the next NextEntry call. _hasFrame stays false, so CheckPlayedFrame passes over
        // an entry whose frame was not played.
        _ahead = _frame;
        _hasAhead = true;
        _halted = true;
        return;
    }
    // _played stays as it is: frames of a system window have no number, and counting them would
    // shift the checks off their interval.
    _hasFrame = true;
    Inject(_frame);
}

void SessionPlayer::FollowScreenSize(const ReplayFrame& frame) {
    for (std::size_t i = 0; i < frame.InputCount; ++i) {
        if (frame.Inputs[i].SafeInsets) SetRecordedInsets(frame.Inputs[i].Insets);
        if (!frame.Inputs[i].ScreenSize) continue;
        _screenWidth = static_cast<std::uint32_t>(frame.Inputs[i].X);
        _screenHeight = static_cast<std::uint32_t>(frame.Inputs[i].Y);
    }
}

bool SessionPlayer::OnInput(Event& event) {
    // The listener sees only the machine's events, not the replayed ones. The answer then lets
    // through just what Inject pushed.
    if (!_injecting && _liveInput) _liveInput(event);
    return _injecting;
}

bool SessionPlayer::OnSafeInsets(const Input::Insets& insets) {
    // A change on the machine during the replay is withheld from the game but remembered, so
    // Detach restores the latest insets, not those from Attach.
    if (!_injecting) _deviceInsets = insets;
    return _injecting;
}

std::int64_t SessionPlayer::OnRead(std::int64_t /*ticks*/) {
    // Readings are stored as changes from the one before, starting at ClockStart: from 1000,
    // changes of 5 and 0 answer 1005 twice. When they run out, the last answer is repeated and the
    // divergence noted.
    if (_readingsServed < _recording.ClockReadCount) {
        std::int64_t change = 0;
        _readings.Signed(change);
        // Wrapping arithmetic: the readings of a damaged file are nonsense, never undefined.
        _lastReading = static_cast<std::int64_t>(static_cast<std::uint64_t>(_lastReading) + static_cast<std::uint64_t>(change));
        ++_readingsServed;
    } else {
        Diverged("the game read the clock more often than the recorded session (frame " + std::to_string(_played) + ")");
    }
    // Readings made before the first frame, while the first scene is built, use up recorded
    // readings but count toward no frame.
    if (_hasFrame) ++_readsThisFrame;
    return _lastReading;
}

} // namespace Platform
