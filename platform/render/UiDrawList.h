#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

class Texture;

// What the UI toolkit hands the renderer each frame: textured, vertex-coloured triangles in drawable
// pixels (origin at the top left, y down), in drawing order, cut into batches that share one texture.
// Colours are straight (not premultiplied) RGBA8 packed as r | g << 8 | b << 16 | a << 24; the renderer
// multiplies the texel by the vertex colour and blends with source alpha. A null texture means a plain
// white texel (solid shapes).
struct UiVertex {
    float X = 0.0f;
    float Y = 0.0f;
    float U = 0.0f;
    float V = 0.0f;
    std::uint32_t Rgba = 0xffffffffu;
};

struct UiBatch {
    const Texture* TextureData = nullptr;
    std::uint32_t FirstIndex = 0;
    std::uint32_t IndexCount = 0;
};

// Reused from frame to frame: Clear keeps the capacity, so a warm frame allocates nothing.
class UiDrawList {
public:
    void Clear() {
        Vertices.clear();
        Indices.clear();
        Batches.clear();
    }
    bool Empty() const { return Indices.empty(); }

    // Appends a quad (four corners in order top-left, top-right, bottom-right, bottom-left).
    void AddQuad(const Texture* texture, const UiVertex& topLeft, const UiVertex& topRight, const UiVertex& bottomRight,
                 const UiVertex& bottomLeft) {
        const auto base = static_cast<std::uint32_t>(Vertices.size());
        Vertices.push_back(topLeft);
        Vertices.push_back(topRight);
        Vertices.push_back(bottomRight);
        Vertices.push_back(bottomLeft);
        const std::uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        AddIndices(texture, quad, 6);
    }

    // Appends indices into Vertices (already pushed), extending the last batch when the texture matches.
    void AddIndices(const Texture* texture, const std::uint32_t* indices, std::size_t count) {
        UiBatch& batch = BatchFor(texture);
        Indices.insert(Indices.end(), indices, indices + count);
        batch.IndexCount += static_cast<std::uint32_t>(count);
    }

    // The batch that indices appended next belong to: the last one when it draws from texture, else a new
    // one starting at the end of Indices.
    UiBatch& BatchFor(const Texture* texture) {
        if (Batches.empty() || Batches.back().TextureData != texture) {
            Batches.push_back({texture, static_cast<std::uint32_t>(Indices.size()), 0});
        }
        return Batches.back();
    }

    std::vector<UiVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    std::vector<UiBatch> Batches;
};

} // namespace Platform
