#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// A growing byte buffer in fixed chunks, for the recorder's streams: the chunks reserved up front are
// reused across Clear, so writing allocates nothing until they are full (then one chunk at a time;
// nothing already written moves). Little-endian fixed-size numbers, LEB128 varints, zigzag for signed.
class ReplayBuffer {
public:
    static constexpr std::size_t ChunkSize = 16 * 1024;

    explicit ReplayBuffer(std::size_t reservedBytes = 0);

    void Put(std::uint8_t byte) {
        if (_used == ChunkSize || _chunks.empty()) NextChunk();
        _chunks[_current][_used++] = byte;
        ++_size;
    }
    void PutVarint(std::uint64_t value) {
        while (value >= 0x80) {
            Put(static_cast<std::uint8_t>(value | 0x80));
            value >>= 7;
        }
        Put(static_cast<std::uint8_t>(value));
    }
    void PutSigned(std::int64_t value) { PutVarint(Zigzag(value)); }
    void PutFixed32(std::uint32_t value);
    void PutFixed64(std::uint64_t value);
    void PutBytes(std::string_view bytes);
    // A varint length, then the bytes.
    void PutText(std::string_view text);
    // The bytes of other, after these.
    void PutBuffer(const ReplayBuffer& other);

    std::size_t Size() const { return _size; }
    void AppendTo(std::string& out) const;
    // Empties the buffer, keeping its chunks.
    void Clear();

    static std::uint64_t Zigzag(std::int64_t value) {
        return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
    }
    static std::int64_t Unzigzag(std::uint64_t value) {
        return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
    }

private:
    void NextChunk();

    std::vector<std::unique_ptr<std::uint8_t[]>> _chunks;
    std::size_t _current = 0;  // the chunk being written
    std::size_t _used = 0;     // bytes used in it
    std::size_t _size = 0;
};

} // namespace Platform
