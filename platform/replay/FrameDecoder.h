#pragma once
#include <cstdint>
#include <string_view>

#include "platform/replay/ByteReader.h"
#include "platform/replay/ReplayFrame.h"

namespace Platform {

// Reads a recording's frame stream back, one frame at a time, checking every byte against the format's
// bounds: a damaged stream stops with an error, never with a read outside it. Allocates nothing.
class FrameDecoder {
public:
    // checksCarryState: the recording's checks hold the state probe's value (its header says so);
    // insetsKnown: its format has the safe-area insets' event (version 3 on).
    void Reset(std::string_view stream, float firstDelta, bool checksCarryState, bool insetsKnown = true);
    // The next frame into frame; false at the end of the stream, or when it is damaged (Error() says how).
    bool Next(ReplayFrame& frame);
    // The frames still due from the current run of like frames, taken at once (a check of a whole stream
    // need not step through them one by one).
    std::uint64_t TakeLikeFrames() {
        const std::uint64_t left = _likeFramesLeft;
        _likeFramesLeft = 0;
        return left;
    }
    // Null while the stream is sound.
    const char* Error() const { return _error; }
    std::size_t Position() const { return _reader.Position(); }

private:
    bool Fail(const char* error) {
        _error = error;
        return false;
    }
    bool ReadSections(std::uint8_t sections, ReplayFrame& frame);
    bool ReadInsets(ReplayInput& input);
    bool SetDelta(std::int64_t change, ReplayFrame& frame);

    ByteReader _reader;
    const char* _error = nullptr;
    float _previous = 0.0f;
    std::int32_t _x = 0;
    std::int32_t _y = 0;
    std::uint64_t _likeFramesLeft = 0;
    bool _checksCarryState = false;
    bool _insetsKnown = true;
};

} // namespace Platform
