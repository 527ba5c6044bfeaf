#include "platform/replay/ReplayBuffer.h"

#include <algorithm>

namespace Platform {

ReplayBuffer::ReplayBuffer(std::size_t reservedBytes) {
    // Rounds up: 16385 bytes take two chunks, 0 bytes none.
    const std::size_t chunks = (reservedBytes + ChunkSize - 1) / ChunkSize;
    // Room for the chunk list of a long session, so adding a chunk later moves nothing big.
    _chunks.reserve(std::max<std::size_t>(chunks, 256));
    for (std::size_t i = 0; i < chunks; ++i) _chunks.push_back(std::make_unique<std::uint8_t[]>(ChunkSize));
}

// After Clear the chunks already allocated are used again before a new one is added. With an empty
// list _current stays 0 and the first chunk is created.
void ReplayBuffer::NextChunk() {
    if (!_chunks.empty() && _used < ChunkSize) return;
    if (!_chunks.empty()) ++_current;
    if (_current >= _chunks.size()) _chunks.push_back(std::make_unique<std::uint8_t[]>(ChunkSize));
    _used = 0;
}

void ReplayBuffer::PutFixed32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) Put(static_cast<std::uint8_t>(value >> (8 * i)));
}

void ReplayBuffer::PutFixed64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) Put(static_cast<std::uint8_t>(value >> (8 * i)));
}

void ReplayBuffer::PutBytes(std::string_view bytes) {
    for (const char c : bytes) Put(static_cast<std::uint8_t>(c));
}

void ReplayBuffer::PutText(std::string_view text) {
    PutVarint(text.size());
    PutBytes(text);
}

void ReplayBuffer::PutBuffer(const ReplayBuffer& other) {
    // Counts down the size instead of trusting the chunk list, which may hold reserved chunks or
    // bytes from before a Clear.
    std::size_t left = other._size;
    for (std::size_t i = 0; i < other._chunks.size() && left > 0; ++i) {
        const std::size_t n = std::min(left, ChunkSize);
        for (std::size_t k = 0; k < n; ++k) Put(other._chunks[i][k]);
        left -= n;
    }
}

void ReplayBuffer::AppendTo(std::string& out) const {
    // Only ever to grow: some standard libraries (libc++, the web build's) shrink a string to a smaller
    // request, and the caller's reserve (a kept recording's) would be lost.
    if (out.capacity() < out.size() + _size) out.reserve(out.size() + _size);
    std::size_t left = _size;
    for (std::size_t i = 0; i < _chunks.size() && left > 0; ++i) {
        const std::size_t n = std::min(left, ChunkSize);
        out.append(reinterpret_cast<const char*>(_chunks[i].get()), n);
        left -= n;
    }
}

void ReplayBuffer::Clear() {
    _current = 0;
    _used = 0;
    _size = 0;
}

} // namespace Platform
