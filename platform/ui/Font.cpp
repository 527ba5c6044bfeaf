#include "platform/ui/Font.h"

#include <algorithm>

#include <stb_truetype.h>

namespace Platform {

Font::Font() = default;
Font::~Font() = default;

const Glyph* Font::Find(char32_t codePoint) const {
    if (codePoint < 256) {
        const int slot = _latin1[codePoint];
        return slot > 0 ? &_glyphs[static_cast<std::size_t>(slot - 1)] : nullptr;
    }
    const auto it = std::lower_bound(_others.begin(), _others.end(), codePoint,
                                     [](const auto& entry, char32_t value) { return entry.first < value; });
    if (it == _others.end() || it->first != codePoint) return nullptr;
    return &_glyphs[static_cast<std::size_t>(it->second)];
}

float Font::Kerning(const Glyph& left, const Glyph& right) const {
    if (!_info) return 0.0f;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(_info.get(), left.GlyphIndex, right.GlyphIndex)) * _unitScale;
}

} // namespace Platform
