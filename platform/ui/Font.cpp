/*
 * Looks up baked glyphs by code point, and the kerning between two of them.
 */
#include "platform/ui/Font.h"

#include <algorithm>


namespace Platform {

const Glyph* Font::Find(char32_t codePoint) const {
    if (codePoint < 256) {
        // Slots are stored plus one, so zero means no glyph; _others below holds the plain index.
        const int slot = _latin1[codePoint];
        return slot > 0 ? &_glyphs[static_cast<std::size_t>(slot - 1)] : nullptr;
    }
    const auto it = std::lower_bound(_others.begin(), _others.end(), codePoint,
                                     [](const auto& entry, char32_t value) { return entry.first < value; });
    if (it == _others.end() || it->first != codePoint) return nullptr;
    return &_glyphs[static_cast<std::size_t>(it->second)];
}

float Font::Kerning(const Glyph& left, const Glyph& right) const {
    const std::size_t count = _glyphs.size();
    // One row per left glyph: with 100 glyphs, slots 3 and 7 read entry 307.
    const std::size_t at = static_cast<std::size_t>(left.Slot) * count + static_cast<std::size_t>(right.Slot);
    return at < _kerning.size() ? _kerning[at] : 0.0f;
}

} // namespace Platform
