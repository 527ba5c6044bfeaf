#pragma once
#include <cstdint>

#include "platform/replay/ReplayFrame.h"

namespace Platform {

class ReplayBuffer;

// Writes game frames into a recording's frame stream (ReplayFormat): runs of like frames are held back
// and written as one entry, so a headless run's frames cost almost nothing and a window's about a byte.
// A value type: a copy can finish a snapshot of the stream without disturbing the original.
class FrameEncoder {
public:
    // The stream starts from the time step firstDelta (the recording's header keeps it).
    void Reset(float firstDelta);

    // The time step a live frame measured as measured uses: the previous step when it is the same,
    // else measured rounded to a quantum. Frames given to Put must carry a step from Round.
    float Round(float measured) const;

    void Put(const ReplayFrame& frame, ReplayBuffer& out);
    // Writes the frames held back.
    void Flush(ReplayBuffer& out);

    static float FromQuanta(std::int64_t quanta);
    static std::int64_t ToQuanta(float delta);

private:
    void PutSections(const ReplayFrame& frame, std::uint8_t sections, std::int64_t change, ReplayBuffer& out);

    float _previous = 0.0f;
    std::int32_t _x = 0;
    std::int32_t _y = 0;
    std::uint64_t _heldBack = 0;  // like frames not yet written
};

} // namespace Platform
