/*
 * Stores what callers write as bytes in another file system as Base64 text, and decodes it on the
 * way back. Write only gathers bytes in memory; Flush, reached through Fsync or Close, encodes
 * them all and makes the single inner Write. These calls share the open handle and the flushed
 * flag, so the order is OpenForWrite, the Writes, an optional Fsync, then Close.
 */
#include "platform/storage/Base64FileSystem.h"

#include <cerrno>
#include <cstdint>
#include <span>

#include "platform/serialization/Base64.h"

namespace Platform {

Base64FileSystem::Base64FileSystem(FileSystem& inner, std::size_t reservedBytes) : _inner(inner) {
    _bytes.reserve(reservedBytes);
    // Each started group of three bytes becomes four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
    _text.reserve((reservedBytes + 2) / 3 * 4);
}

int Base64FileSystem::ReadFile(const std::string& path, std::string& content) {
    std::string text;
    if (const int error = _inner.ReadFile(path, text); error != 0) return error;
    const std::optional<std::vector<std::uint8_t>> bytes = Base64::Decode(text);
    if (!bytes) return EILSEQ;
    content.assign(bytes->begin(), bytes->end());
    return 0;
}

int Base64FileSystem::OpenForWrite(const std::string& path, int& handle) {
    if (_handle >= 0) return EMFILE;
    int inner = -1;
    if (const int error = _inner.OpenForWrite(path, inner); error != 0) return error;
    _handle = inner;
    _flushed = false;
    _bytes.clear();
    handle = inner;
    return 0;
}

int Base64FileSystem::Write(int handle, std::string_view data) {
    if (_handle < 0 || handle != _handle) return EBADF;
    if (_flushed) return EINVAL;  // the text is written whole; nothing may follow a flush
    _bytes.append(data);
    return 0;
}

int Base64FileSystem::Flush() {
    // Close after an Fsync comes here a second time and must not write the text again.
    if (_flushed) return 0;
    _flushed = true;
    Base64::Encode(std::span(reinterpret_cast<const std::uint8_t*>(_bytes.data()), _bytes.size()), _text);
    return _inner.Write(_handle, _text);
}

int Base64FileSystem::Fsync(int handle) {
    if (_handle < 0 || handle != _handle) return EBADF;
    if (const int error = Flush(); error != 0) return error;
    return _inner.Fsync(_handle);
}

int Base64FileSystem::Close(int handle) {
    if (_handle < 0 || handle != _handle) return EBADF;
    // The inner file is closed even when this fails, so its handle is not left open; the flush's
    // error is then the one returned.
    const int written = Flush();
    const int closed = _inner.Close(_handle);
    _handle = -1;
    return written != 0 ? written : closed;
}

} // namespace Platform
