#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// One glyph baked into the UI atlas. Offsets are from the pen on the baseline, in baked pixels (y down).
struct Glyph {
    float X0 = 0.0f;
    float Y0 = 0.0f;
    float X1 = 0.0f;
    float Y1 = 0.0f;
    float U0 = 0.0f;
    float V0 = 0.0f;
    float U1 = 0.0f;
    float V1 = 0.0f;
    float Advance = 0.0f;
    int GlyphIndex = 0;  // in the font file
    int Slot = 0;        // among the font's baked glyphs
};

// A TrueType font baked at one pixel size into the UI atlas (UiAtlas::LoadFonts makes them). Sizes scale
// from the baked size: a Text of size S draws every metric times S / BakedSize(). Kerning comes from the
// font file and is tabled for every pair of baked glyphs when the font is baked, so laying out text
// never searches the font's tables. A code point the font lacks is looked up in Fallback() (the icon
// font for the display font).
class Font {
public:
    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return _name; }
    float BakedSize() const { return _bakedSize; }
    // Baked pixels above (positive) and below (negative) the baseline, and the gap between lines.
    float Ascent() const { return _ascent; }
    float Descent() const { return _descent; }
    float LineGap() const { return _lineGap; }

    const Glyph* Find(char32_t codePoint) const;
    // Extra advance between two glyphs of this font, in baked pixels (usually negative or zero).
    float Kerning(const Glyph& left, const Glyph& right) const;
    const Font* Fallback() const { return _fallback; }

private:
    friend class UiAtlas;
    std::string _name;
    float _bakedSize = 0.0f;
    float _ascent = 0.0f;
    float _descent = 0.0f;
    float _lineGap = 0.0f;
    std::array<std::int16_t, 256> _latin1{};  // code point -> index into _glyphs + 1 (0: none)
    std::vector<std::pair<char32_t, std::int16_t>> _others;  // sorted by code point
    std::vector<Glyph> _glyphs;
    std::vector<float> _kerning;  // [left slot * glyph count + right slot], baked pixels
    const Font* _fallback = nullptr;
};

} // namespace Platform
