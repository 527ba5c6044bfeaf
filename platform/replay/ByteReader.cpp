/*
 * Decodes bytes, variable-length integers, fixed-width integers and length-prefixed text from a
 * borrowed view. Reads go through Byte or Bytes, which check the remaining length before moving
 * the position, and a failure sets a flag that makes later reads fail as well.
 */
#include "platform/replay/ByteReader.h"

#include "platform/replay/ReplayBuffer.h"

namespace Platform {

bool ByteReader::Byte(std::uint8_t& out) {
    if (_failed || _position >= _bytes.size()) return Fail();
    out = static_cast<std::uint8_t>(_bytes[_position++]);
    return true;
}

// Seven bits per byte, lowest group first, with the top bit meaning that more follow. The bytes
// 0xAC 0x02 give 44 | (2 << 7) = 300. out is written only on success.
bool ByteReader::Varint(std::uint64_t& out) {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        std::uint8_t byte = 0;
        if (!Byte(byte)) return false;
        const std::uint64_t bits = byte & 0x7fu;
        // The tenth byte may hold only the top bit of a 64-bit value.
        if (shift == 63 && bits > 1) return Fail();
        value |= bits << shift;
        if ((byte & 0x80u) == 0) {
            out = value;
            return true;
        }
    }
    return Fail();
}

bool ByteReader::Signed(std::int64_t& out) {
    std::uint64_t raw = 0;
    if (!Varint(raw)) return false;
    out = ReplayBuffer::Unzigzag(raw);
    return true;
}

bool ByteReader::Fixed32(std::uint32_t& out) {
    std::string_view bytes;
    if (!Bytes(4, bytes)) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) out |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)])) << (8 * i);
    return true;
}

bool ByteReader::Fixed64(std::uint64_t& out) {
    std::string_view bytes;
    if (!Bytes(8, bytes)) return false;
    out = 0;
    for (int i = 0; i < 8; ++i) out |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)])) << (8 * i);
    return true;
}

bool ByteReader::Bytes(std::size_t count, std::string_view& out) {
    // Comparing with what remains avoids adding count to the position, which could overflow. The
    // result is a view, so the underlying bytes must outlive it.
    if (_failed || count > Remaining()) return Fail();
    out = _bytes.substr(_position, count);
    _position += count;
    return true;
}

bool ByteReader::Text(std::uint64_t maxLength, std::string_view& out) {
    std::uint64_t length = 0;
    if (!Varint(length)) return false;
    // The limit is checked on the full 64-bit length, before the cast to size_t could shorten it.
    if (length > maxLength) return Fail();
    return Bytes(static_cast<std::size_t>(length), out);
}

} // namespace Platform
