#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

// An RGBA8 image kept on the CPU and mirrored to the GPU by the renderer when it is drawn: made and
// changed anywhere (headless runs and tests included), uploaded lazily. Sampled with linear filtering;
// with mipmaps when asked (for images drawn smaller than they are, such as a glyph atlas shown at small
// sizes). Texel (0, 0) is the top left; u runs right and v runs down.
//
// Contract with the renderer: Version() changes whenever the pixels change; the renderer re-uploads the
// texture when the version it holds differs. GpuHandle is the renderer's to set and read.
class Texture {
public:
    Texture(int width, int height, bool mipmaps = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    bool Mipmaps() const { return _mipmaps; }
    // Four bytes per texel, rows from the top.
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }

    // Replaces every texel (rgba must hold Width() * Height() * 4 bytes).
    void SetPixels(const std::uint8_t* rgba);
    void SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    // Marks the pixels changed after writes through MutablePixels.
    std::vector<std::uint8_t>& MutablePixels() { return _pixels; }
    void MarkChanged() { ++_version; }

    std::uint64_t Version() const { return _version; }

    // Renderer side.
    unsigned GpuHandle = 0;
    std::uint64_t UploadedVersion = 0;
    // Called when a texture that still holds GPU objects is destroyed (set by the renderer).
    using ReleaseHook = void (*)(Texture&);
    static void SetReleaseHook(ReleaseHook hook);

private:
    int _width;
    int _height;
    bool _mipmaps;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _version = 1;
};

} // namespace Platform
