#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/UiDrawList.h"

namespace Platform {

class Texture;

// The geometry of one UI element in its own rectangle's space (canvas units, origin at the rectangle's
// top left, y down), as its Graphic last built it. Vertex colours are the element's own shading (white
// where the graphic's colour should show as it is); the element's colour, its button tint and the group
// opacity are multiplied in when the frame's draw list is put together, so a colour change rebuilds
// nothing. Clear keeps the capacity: rebuilding a warm mesh allocates nothing.
class UiMesh {
public:
    void Clear() {
        Vertices.clear();
        Indices.clear();
    }
    void Reserve(std::size_t quads) {
        Vertices.reserve(quads * 4);
        Indices.reserve(quads * 6);
    }

    // Corners top-left, top-right, bottom-right, bottom-left, each with its texture coordinate.
    void AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                 std::uint32_t rgba = 0xffffffffu) {
        const auto base = static_cast<std::uint32_t>(Vertices.size());
        Vertices.push_back({x0, y0, u0, v0, rgba});
        Vertices.push_back({x1, y0, u1, v0, rgba});
        Vertices.push_back({x1, y1, u1, v1, rgba});
        Vertices.push_back({x0, y1, u0, v1, rgba});
        Indices.push_back(base);
        Indices.push_back(base + 1);
        Indices.push_back(base + 2);
        Indices.push_back(base);
        Indices.push_back(base + 2);
        Indices.push_back(base + 3);
    }

    const Texture* TextureData = nullptr;
    std::vector<UiVertex> Vertices;
    std::vector<std::uint32_t> Indices;
};

} // namespace Platform
