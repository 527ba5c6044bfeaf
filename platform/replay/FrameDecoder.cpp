/*
 * Turns the bytes of a recorded frame stream back into frames, undoing what FrameEncoder wrote.
 * Reset must come first; each call of Next then delivers one frame, and the first byte of an entry
 * selects a like frame, a small change of time step, a run of like frames or a frame with
 * sections. The last time step and the last pointer position carry over from frame to frame,
 * because the stream stores changes to them, so entries have to be read in order from the start.
 * The first error is kept and ends the decoding.
 */
#include "platform/replay/FrameDecoder.h"

#include <bit>
#include <cmath>

#include "platform/core/Input.h"
#include "platform/replay/FrameEncoder.h"
#include "platform/replay/ReplayBuffer.h"

namespace Platform {

using namespace ReplayFormat;

void FrameDecoder::Reset(std::string_view stream, float firstDelta, bool checksCarryState, bool insetsKnown) {
    _reader = ByteReader(stream);
    _checksCarryState = checksCarryState;
    _insetsKnown = insetsKnown;
    _error = nullptr;
    // Kept as the exact float, not rounded to a quantum, so frames before the first change repeat
    // its bits.
    _previous = firstDelta;
    _x = _y = 0;
    _likeFramesLeft = 0;
}

bool FrameDecoder::SetDelta(std::int64_t change, ReplayFrame& frame) {
    // Changes are added in whole quanta, so repeated steps gather no float error. The sum may not
    // fall below zero or pass MaxDeltaQuanta: at 10 quanta a change of -11 fails and leaves
    // _previous as it was.
    const std::int64_t quanta = FrameEncoder::ToQuanta(_previous) + change;
    if (quanta < 0 || quanta > MaxDeltaQuanta) return Fail("a frame's time step is out of range");
    frame.Delta = _previous = FrameEncoder::FromQuanta(quanta);
    return true;
}

bool FrameDecoder::Next(ReplayFrame& frame) {
    if (_error != nullptr) return false;
    frame.ClearEvents();
    // A frame that brings no time step of its own, system frames included, shows the last one.
    frame.Delta = _previous;
    // A run is handed out before the stream is read again, so reaching the end of the bytes does
    // not end the frames while some are left.
    if (_likeFramesLeft > 0) {
        --_likeFramesLeft;
        return true;
    }
    if (_reader.AtEnd()) return false;
    std::uint8_t code = 0;
    _reader.Byte(code);
    if (code == 0) return true;
    // A single byte from 1 to 127 is a zigzag change of the step: 1 is -1 quantum, 2 is +1.
    if (code < 0x80) return SetDelta(ReplayBuffer::Unzigzag(code), frame);
    if (code == IdleRun) {
        std::uint64_t extra = 0;
        if (!_reader.Varint(extra) || extra > MaxFrames) return Fail("a run of frames is cut short or too long");
        // This call delivers one frame of the run itself. FrameEncoder stores the run's length
        // less two, so for 5 frames extra is 3, 4 are left here and the total is 5.
        _likeFramesLeft = extra + 1;
        return true;
    }
    const std::uint8_t sections = code & SectionMask;
    if ((code & FrameWithSections) != FrameWithSections || sections == 0) return Fail("a frame starts with an unknown code");
    if ((sections & SystemFrame) != 0) {
        if ((sections & (DeltaChange | Check)) != 0) return Fail("a system window's frame has a time step or a check");
        frame.System = true;
    }
    return ReadSections(sections, frame);
}

bool FrameDecoder::ReadInsets(ReplayInput& input) {
    float sides[4] = {};
    // Read in the order left, top, right, bottom, as raw float bits. The range test below is
    // written negated so that NaN, for which both comparisons are false, is refused too.
    for (float& side : sides) {
        std::uint32_t bits = 0;
        if (!_reader.Fixed32(bits)) return Fail("a frame's input is cut short");
        side = std::bit_cast<float>(bits);
        // As Input::SetSafeInsets keeps them (no negative zero either: its bits would differ).
        if (!(side >= 0.0f && side <= static_cast<float>(Input::MaxScreenSide)) || std::signbit(side)) {
            return Fail("a safe-area inset is out of range");
        }
    }
    input.SafeInsets = true;
    input.Insets = {sides[0], sides[1], sides[2], sides[3]};
    return true;
}

// The sections follow in a fixed order, the one FrameEncoder::PutSections writes. A failure can
// leave frame partly filled, so its contents count for nothing once Next has returned false.
bool FrameDecoder::ReadSections(std::uint8_t sections, ReplayFrame& frame) {
    if ((sections & DeltaChange) != 0) {
        std::int64_t change = 0;
        if (!_reader.Signed(change)) return Fail("a frame's time step is cut short");
        // Bounded before SetDelta adds it, so the sum cannot overflow.
        if (change < -MaxDeltaQuanta || change > MaxDeltaQuanta) return Fail("a frame's time step is out of range");
        if (!SetDelta(change, frame)) return false;
    }
    if ((sections & InputEvents) != 0) {
        std::uint64_t count = 0;
        if (!_reader.Varint(count)) return Fail("a frame's input is cut short");
        if (count == 0 || count > MaxInputsPerFrame) return Fail("a frame holds more input events than a frame can");
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint8_t head = 0;
            if (!_reader.Byte(head)) return Fail("a frame's input is cut short");
            ReplayInput& input = frame.Inputs[frame.InputCount++];
            input = ReplayInput{};
            // The low three bits hold the kind, the high five a small number: 0x1A is kind 2 with
            // number 3.
            const unsigned kind = head & 7u;
            const unsigned small = head >> 3;
            if (kind == ScreenSizeKind) {
                std::uint64_t width = 0, height = 0;
                if (small != 0) return Fail("an input event of an unknown kind");
                if (!_reader.Varint(width) || !_reader.Varint(height)) return Fail("a frame's input is cut short");
                constexpr auto maxSide = static_cast<std::uint64_t>(Input::MaxScreenSide);
                if (width == 0 || height == 0 || width > maxSide || height > maxSide) return Fail("a screen size is out of range");
                input.ScreenSize = true;
                input.X = static_cast<std::int32_t>(width);
                input.Y = static_cast<std::int32_t>(height);
                continue;
            }
            if (kind == SafeInsetsKind && _insetsKnown) {
                if (small != 0) return Fail("an input event of an unknown kind");
                if (!ReadInsets(input)) return false;
                continue;
            }
            if (kind > static_cast<unsigned>(InputTap::Kind::ReleaseAll)) return Fail("an input event of an unknown kind");
            input.Kind = static_cast<InputTap::Kind>(kind);
            if (input.Kind == InputTap::Kind::KeyDown) {
                if (small > static_cast<unsigned>(Key::Other)) return Fail("a key that does not exist");
                input.KeyCode = static_cast<std::uint8_t>(small);
                continue;
            }
            if (input.Kind == InputTap::Kind::ReleaseAll) {
                if (small != 0) return Fail("an input event of an unknown kind");
                continue;
            }
            std::int64_t id = small;
            if (small == SmallIdEscape && !_reader.Signed(id)) return Fail("a frame's input is cut short");
            if (id < -(1ll << 30) || id > (1ll << 30)) return Fail("a pointer id is out of range");
            std::int64_t dx = 0, dy = 0;
            if (!_reader.Signed(dx) || !_reader.Signed(dy)) return Fail("a frame's input is cut short");
            // A move from one edge to the other spans twice MaxPositionQuanta, hence the wider
            // bound for the change; the position it leads to is tested on its own below.
            if (dx < -2 * MaxPositionQuanta || dx > 2 * MaxPositionQuanta || dy < -2 * MaxPositionQuanta ||
                dy > 2 * MaxPositionQuanta) {
                return Fail("a pointer position is out of range");
            }
            const std::int64_t x = static_cast<std::int64_t>(_x) + dx;
            const std::int64_t y = static_cast<std::int64_t>(_y) + dy;
            if (x < -MaxPositionQuanta || x > MaxPositionQuanta || y < -MaxPositionQuanta || y > MaxPositionQuanta) {
                return Fail("a pointer position is out of range");
            }
            input.Id = static_cast<int>(id);
            // Shared by pointers of all ids and kept across frames, as in the encoder.
            input.X = _x = static_cast<std::int32_t>(x);
            input.Y = _y = static_cast<std::int32_t>(y);
        }
    }
    if ((sections & AppEvents) != 0) {
        std::uint64_t count = 0;
        if (!_reader.Varint(count)) return Fail("a frame's app events are cut short");
        if (count == 0 || count > MaxAppEventsPerFrame) return Fail("a frame holds more app events than a frame can");
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint8_t event = 0;
            if (!_reader.Byte(event)) return Fail("a frame's app events are cut short");
            if (event > 3) return Fail("an app event of an unknown kind");
            frame.AppEvents[frame.AppEventCount++] = event;
        }
    }
    if ((sections & ClockReads) != 0) {
        std::uint64_t count = 0;
        if (!_reader.Varint(count)) return Fail("a frame's clock readings are cut short");
        if (count == 0 || count > 0xffffffffu) return Fail("a frame's clock readings are out of range");
        frame.ClockReads = static_cast<std::uint32_t>(count);
    }
    if ((sections & Check) != 0) {
        if (!_reader.Varint(frame.CheckDraws)) return Fail("a frame's check is cut short");
        frame.HasCheck = true;
        // Whether four more bytes follow is known from the recording's header, not from the frame;
        // a wrong setting would shift the reads that come after.
        if (_checksCarryState) {
            if (!_reader.Fixed32(frame.CheckState)) return Fail("a frame's check is cut short");
            frame.HasCheckState = true;
        }
    }
    return true;
}

} // namespace Platform
