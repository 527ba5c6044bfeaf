/*
 * Packs frames into the compact stream that FrameDecoder reads, keeping the same running time step
 * and pointer position as the reader will have. Put either counts a frame that repeats the step
 * and has no events, or flushes the count and writes an entry. Flush has to be called after the
 * last Put, or the frames still counted never reach the stream.
 */
#include "platform/replay/FrameEncoder.h"

#include <bit>
#include <cmath>

#include "platform/replay/ReplayBuffer.h"

namespace Platform {

using namespace ReplayFormat;

float FrameEncoder::FromQuanta(std::int64_t quanta) {
    return static_cast<float>(static_cast<double>(quanta) / DeltaQuantaPerSecond);
}

std::int64_t FrameEncoder::ToQuanta(float delta) {
    return std::llround(static_cast<double>(delta) * DeltaQuantaPerSecond);
}

void FrameEncoder::Reset(float firstDelta) {
    _previous = firstDelta;
    _x = _y = 0;
    _heldBack = 0;
}

float FrameEncoder::Round(float measured) const {
    // Compared by bits, so that a step which does not lie on a quantum, as a first step may not,
    // stays exactly as it is and its frames still form a run.
    if (std::bit_cast<std::uint32_t>(measured) == std::bit_cast<std::uint32_t>(_previous)) return _previous;
    // NaN, infinity and negative steps become 0.
    if (!std::isfinite(measured) || measured < 0.0f) measured = 0.0f;
    const std::int64_t quanta = std::min(ToQuanta(measured), MaxDeltaQuanta);
    return FromQuanta(quanta);
}

void FrameEncoder::Flush(ReplayBuffer& out) {
    if (_heldBack == 1) {
        out.Put(0);
    } else if (_heldBack > 1) {
        out.Put(IdleRun);
        // Two less than the count, as a run has at least two frames: 5 held back are written as 3.
        out.PutVarint(_heldBack - 2);
    }
    _heldBack = 0;
}

void FrameEncoder::Put(const ReplayFrame& frame, ReplayBuffer& out) {
    if (frame.System) {
        // No time step of its own: the game frames' steps go on from the one before it.
        Flush(out);
        PutSections(frame, static_cast<std::uint8_t>(SystemFrame), 0, out);
        return;
    }
    const bool sameDelta = std::bit_cast<std::uint32_t>(frame.Delta) == std::bit_cast<std::uint32_t>(_previous);
    // Taken between whole quanta, because FrameDecoder::SetDelta adds it to the previous step in
    // quanta.
    const std::int64_t change = sameDelta ? 0 : ToQuanta(frame.Delta) - ToQuanta(_previous);
    _previous = frame.Delta;
    if (!frame.HasEvents()) {
        if (sameDelta) {
            ++_heldBack;
            return;
        }
        const std::uint64_t zigzag = ReplayBuffer::Zigzag(change);
        // Covers changes from -64 to 63 quanta: -3 becomes the byte 5. The change is 0 when two
        // steps differ in bits but round to the same quantum; byte 0 would mean a like frame, so
        // that case goes out as a section instead.
        if (zigzag > 0 && zigzag < 0x80) {
            Flush(out);
            out.Put(static_cast<std::uint8_t>(zigzag));
            return;
        }
    }
    Flush(out);
    PutSections(frame, sameDelta ? 0 : static_cast<std::uint8_t>(DeltaChange), change, out);
}

void FrameEncoder::PutSections(const ReplayFrame& frame, std::uint8_t sections, std::int64_t change, ReplayBuffer& out) {
    if (frame.InputCount > 0) sections |= InputEvents;
    if (frame.AppEventCount > 0) sections |= AppEvents;
    if (frame.ClockReads > 0) sections |= ClockReads;
    if (frame.HasCheck) sections |= Check;
    out.Put(static_cast<std::uint8_t>(FrameWithSections | sections));
    if ((sections & DeltaChange) != 0) out.PutSigned(change);
    if (frame.InputCount > 0) {
        out.PutVarint(frame.InputCount);
        for (std::size_t i = 0; i < frame.InputCount; ++i) {
            const ReplayInput& input = frame.Inputs[i];
            // Screen sizes and insets are told by their own flags, tested before Kind, and they
            // leave the last pointer position alone.
            if (input.ScreenSize) {
                out.Put(static_cast<std::uint8_t>(ScreenSizeKind));
                out.PutVarint(static_cast<std::uint32_t>(input.X));
                out.PutVarint(static_cast<std::uint32_t>(input.Y));
                continue;
            }
            if (input.SafeInsets) {
                out.Put(static_cast<std::uint8_t>(SafeInsetsKind));
                for (const float side : {input.Insets.Left, input.Insets.Top, input.Insets.Right, input.Insets.Bottom}) {
                    out.PutFixed32(std::bit_cast<std::uint32_t>(side));
                }
                continue;
            }
            const auto kind = static_cast<unsigned>(input.Kind);
            if (input.Kind == InputTap::Kind::KeyDown) {
                out.Put(static_cast<std::uint8_t>(kind | (static_cast<unsigned>(input.KeyCode) << 3)));
                continue;
            }
            if (input.Kind == InputTap::Kind::ReleaseAll) {
                out.Put(static_cast<std::uint8_t>(kind));
                continue;
            }
            const bool small = input.Id >= 0 && input.Id < static_cast<int>(SmallIdEscape);
            // Ids from 0 up to just below SmallIdEscape fit in the head byte; others, negative
            // ones included, put the escape there and follow as a signed number.
            out.Put(static_cast<std::uint8_t>(kind | ((small ? static_cast<unsigned>(input.Id) : SmallIdEscape) << 3)));
            if (!small) out.PutSigned(input.Id);
            // Stored as the change from the last pointer event, whichever id it had: going from
            // 100 to 103 writes 3.
            out.PutSigned(static_cast<std::int64_t>(input.X) - _x);
            out.PutSigned(static_cast<std::int64_t>(input.Y) - _y);
            _x = input.X;
            _y = input.Y;
        }
    }
    if (frame.AppEventCount > 0) {
        out.PutVarint(frame.AppEventCount);
        for (std::size_t i = 0; i < frame.AppEventCount; ++i) out.Put(frame.AppEvents[i]);
    }
    if (frame.ClockReads > 0) out.PutVarint(frame.ClockReads);
    if (frame.HasCheck) {
        out.PutVarint(frame.CheckDraws);
        // Must agree with the checksCarryState given to the decoder, which does not see this flag.
        if (frame.HasCheckState) out.PutFixed32(frame.CheckState);
    }
}

} // namespace Platform
