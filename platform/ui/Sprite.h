#pragma once

namespace Platform {

class Texture;

// A region of a texture drawn by an Image: texture coordinates of the region and, for nine-slicing, the
// widths of its four borders in texels (corners keep their shape, edges stretch one way, the middle both).
struct Sprite {
    const Texture* TextureData = nullptr;
    float U0 = 0.0f;
    float V0 = 0.0f;
    float U1 = 1.0f;
    float V1 = 1.0f;
    float Width = 1.0f;   // texels
    float Height = 1.0f;  // texels
    float BorderLeft = 0.0f;
    float BorderTop = 0.0f;
    float BorderRight = 0.0f;
    float BorderBottom = 0.0f;
};

} // namespace Platform
