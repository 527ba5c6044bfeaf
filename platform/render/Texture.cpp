/*
 * Keeps the CPU copy of an image and counts its changes. Writing texels raises the version, which
 * the renderer compares with the one it uploaded, and the destructor hands a texture that still
 * has a GPU handle to the shared release hook.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cassert>

namespace Platform {
namespace {
Texture::ReleaseHook s_releaseHook = nullptr;
} // namespace

Texture::Texture(int width, int height, bool mipmaps)
    : _width(width), _height(height), _mipmaps(mipmaps),
      _pixels(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4u, 0) {
    assert(width > 0 && height > 0 && "a texture needs a positive size");
}

Texture::~Texture() {
    // Without a handle there is nothing to free, so textures that were not drawn need no hook.
    if (GpuHandle != 0 && s_releaseHook != nullptr) s_releaseHook(*this);
}

void Texture::SetPixels(const std::uint8_t* rgba) {
    std::copy(rgba, rgba + _pixels.size(), _pixels.begin());
    ++_version;
}

void Texture::SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    assert(x >= 0 && y >= 0 && x < _width && y < _height && "texel outside the texture");
    // In a texture 4 wide, texel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4u;
    _pixels[at] = r;
    _pixels[at + 1] = g;
    _pixels[at + 2] = b;
    _pixels[at + 3] = a;
    ++_version;
}

void Texture::SetReleaseHook(ReleaseHook hook) { s_releaseHook = hook; }

} // namespace Platform
