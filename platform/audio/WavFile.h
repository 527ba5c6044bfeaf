#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

class AudioClip;

// The RIFF/WAVE form of a clip: 16-bit PCM, mono, at the clip's sample rate (samples rounded to the
// nearest step, clamped to [-1, 1]).
class WavFile {
public:
    static std::vector<std::uint8_t> Encode(const AudioClip& clip);
    // Writes Encode(clip) to path; false (and a logged error) when the file cannot be written.
    static bool Write(const AudioClip& clip, const std::string& path);
};

} // namespace Platform
