#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Platform {

// Reads what ReplayBuffer writes, never past the end: every read says whether it succeeded, and a
// failed one leaves the reader failed (later reads fail too), so a parser checks once per section.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes = {}) : _bytes(bytes) {}

    bool Byte(std::uint8_t& out);
    // At most ten bytes, and no value beyond 64 bits.
    bool Varint(std::uint64_t& out);
    bool Signed(std::int64_t& out);
    bool Fixed32(std::uint32_t& out);
    bool Fixed64(std::uint64_t& out);
    bool Bytes(std::size_t count, std::string_view& out);
    // A varint length of at most maxLength, then the bytes.
    bool Text(std::uint64_t maxLength, std::string_view& out);

    std::size_t Position() const { return _position; }
    std::size_t Remaining() const { return _bytes.size() - _position; }
    bool AtEnd() const { return _position == _bytes.size(); }
    bool Failed() const { return _failed; }

private:
    bool Fail() {
        _failed = true;
        return false;
    }

    std::string_view _bytes;
    std::size_t _position = 0;
    bool _failed = false;
};

} // namespace Platform
