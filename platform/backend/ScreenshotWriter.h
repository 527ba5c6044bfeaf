#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// Reads the bound framebuffer of the current OpenGL context and writes it as an RGB PNG.
class ScreenshotWriter {
public:
    // width x height pixels from the bottom left of the framebuffer; false (and logged) on failure.
    static bool Write(const std::string& path, int width, int height);
    // The same pixels as RGB bytes, rows from the top; false (and logged) when OpenGL cannot read them.
    static bool ReadFrame(int width, int height, std::vector<std::uint8_t>& rgb);
};

} // namespace Platform
