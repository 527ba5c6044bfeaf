#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/math/Math.h"

namespace Platform {

// A colour as red, green, blue, alpha in [0, 1]. Colours are used as authored (no gamma conversion).
using Color = Vector4;

// One channel in [0, 1] as a byte, rounded (values outside are clamped).
inline std::uint8_t ChannelByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// The colour as straight RGBA8 packed r | g << 8 | b << 16 | a << 24 (the UI's vertex colour).
inline std::uint32_t PackRgba8(const Color& c) {
    return static_cast<std::uint32_t>(ChannelByte(c.r)) | static_cast<std::uint32_t>(ChannelByte(c.g)) << 8 |
           static_cast<std::uint32_t>(ChannelByte(c.b)) << 16 | static_cast<std::uint32_t>(ChannelByte(c.a)) << 24;
}

} // namespace Platform
