/*
 * Turns a clip into the bytes of a WAV file, which Write then puts on disk. Encode appends a
 * 44-byte header field by field, then one 16-bit value per sample. The Put helpers shift the bytes
 * out themselves, so the result does not depend on the machine's byte order.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace Platform {
namespace {

// Low byte first: 44100 is 0xAC44 and becomes 44 AC 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

} // namespace

std::vector<std::uint8_t> WavFile::Encode(const AudioClip& clip) {
    constexpr std::uint16_t channels = 1;
    constexpr std::uint16_t bitsPerSample = 16;
    constexpr std::uint16_t blockAlign = channels * bitsPerSample / 8;
    const auto dataBytes = static_cast<std::uint32_t>(clip.Samples().size() * blockAlign);

    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: the 44 header bytes less the 8 written so far, plus the
    // samples. One second of sound has 88200 data bytes, giving 88236.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    // Size of the six format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, channels);
    PutU32(out, AudioClip::SampleRate);
    PutU32(out, AudioClip::SampleRate * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, bitsPerSample);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float sample : clip.Samples()) {
        // Clamping first keeps the result within 16 bits. 0.5 gives 16383.5, which rounds to
        // 16384; -1 gives -32767, so -32768 is not used.
        const auto value = static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        PutU16(out, static_cast<std::uint16_t>(value));
    }
    return out;
}

bool WavFile::Write(const AudioClip& clip, const std::string& path) {
    const std::vector<std::uint8_t> bytes = Encode(clip);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        Log::Error("Audio: could not write " + path);
        return false;
    }
    return true;
}

} // namespace Platform
