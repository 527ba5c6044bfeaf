/*
 * Reads the bound framebuffer back from OpenGL and saves it as a PNG. ReadFrame fetches the
 * pixels, packs them and flips the rows within the caller's buffer; Write runs it first and hands
 * the result to stb_image_write.
 */
#include "platform/backend/ScreenshotWriter.h"

#include <cstdint>
#include <cstring>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/core/Log.h"
#include "platform/render/GlApi.h"

namespace Platform {

bool ScreenshotWriter::ReadFrame(int width, int height, std::vector<std::uint8_t>& rgb) {
    if (width <= 0 || height <= 0) {
        Log::Error("Screenshot: the frame has no pixels to read");
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Read as RGBA, the one format OpenGL ES (WebGL) promises for reading back, then packed to RGB in place.
    rgb.resize(pixels * 4);
    glFinish();
    // Rows must follow each other without padding, because the packing loop treats the pixels as
    // one unbroken run.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgb.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        Log::Error("Screenshot: reading the frame failed (OpenGL error " + std::to_string(error) + ")");
        return false;
    }
    // Going forward is what makes packing in place work: the write position never passes the read
    // position. Pixel 2 moves from bytes 8-10 to bytes 6-8, and byte 8 has been read before it is
    // overwritten.
    for (std::size_t i = 0; i < pixels; ++i) {
        rgb[i * 3] = rgb[i * 4];
        rgb[i * 3 + 1] = rgb[i * 4 + 1];
        rgb[i * 3 + 2] = rgb[i * 4 + 2];
    }
    rgb.resize(pixels * 3);
    // OpenGL's rows run bottom to top, PNG's top to bottom.
    std::vector<std::uint8_t> row(rowBytes);
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 then 1 and 3 change places,
    // and the middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = rgb.data() + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* bottom = rgb.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
    return true;
}

bool ScreenshotWriter::Write(const std::string& path, int width, int height) {
    std::vector<std::uint8_t> rgb;
    if (!ReadFrame(width, height, rgb)) return false;
    if (stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) == 0) {
        Log::Error("Screenshot " + path + ": the file could not be written");
        return false;
    }
    return true;
}

} // namespace Platform
