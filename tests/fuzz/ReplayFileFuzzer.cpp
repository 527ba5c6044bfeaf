// libFuzzer target: bytes as a replay file, through the recording reader. The file's checksum is put
// right first (half of the inputs), so the fuzzer reaches the header and the streams instead of stopping
// at the checksum. What must hold: nothing crashes or reads out of bounds; a file the reader accepts
// plays through the frame decoder to exactly its frame count, and what it writes back reads again as the
// same recording.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/replay/FrameDecoder.h"
#include "platform/replay/Recording.h"

namespace {
void Require(bool condition) {
    if (!condition) std::abort();
}

std::string WithChecksum(std::string bytes) {
    if (bytes.size() < 4) return bytes;
    const auto sum = static_cast<std::uint32_t>(Platform::Recording::Hash(std::string_view(bytes).substr(0, bytes.size() - 4)));
    for (std::size_t i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(sum >> (8 * i));
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) != 0) bytes = WithChecksum(std::move(bytes));
    Platform::Recording recording;
    const std::string error = Platform::Recording::Parse(bytes, recording);
    if (!error.empty()) return 0;
    Platform::FrameDecoder decoder;
    decoder.Reset(recording.Frames, recording.FirstDelta, recording.HasStateChecks);
    static Platform::ReplayFrame frame;
    std::uint64_t frames = 0;
    while (frames <= recording.FrameCount && decoder.Next(frame)) {
        if (!frame.System) frames += 1 + decoder.TakeLikeFrames();
    }
    Require(decoder.Error() == nullptr);
    Require(frames == recording.FrameCount);
    const std::string again = recording.Serialize();
    Platform::Recording second;
    Require(Platform::Recording::Parse(again, second).empty());
    Require(second.Serialize() == again);
    return 0;
}
