#pragma once
#include "platform/render/GlApi.h"

#include <cstddef>

namespace Platform {

// Small helpers for the renderer's GL buffers (render internals: include only from render sources).
class GlBuffers {
public:
    // A byte offset into the bound buffer, in the pointer form the attribute calls take.
    static const void* ByteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

    // Grows the buffer bound to target to hold at least bytes (never shrinks; capacity tracks its size)
    // and writes data at its start. Growing is the only reallocation: a warm frame only copies.
    static void Upload(GLenum target, std::size_t& capacity, const void* data, std::size_t bytes) {
        if (bytes > capacity) {
            capacity = bytes > capacity * 2 ? bytes : capacity * 2;
            glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
};

} // namespace Platform
