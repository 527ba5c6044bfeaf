/*
 * Builds one image in memory, with a white block and two antialiased rounded shapes in its top
 * rows and packed font glyphs below, plus the sprites and font tables that index into it. The
 * constructor draws the shapes and cuts their sprites. LoadFonts later bakes both fonts through
 * one packing context into a separate coverage buffer, then copies that buffer into the alpha
 * channel under the shapes. Colour stays white throughout, so shapes and glyphs differ in alpha
 * alone. The two areas share no rows, so loading fonts again leaves the sprites valid.
 */
#include "platform/ui/UiAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <stb_truetype.h>

#include "platform/core/Log.h"
#include "platform/ui/Icons.h"

namespace Platform {
namespace {

// Two corner radii and a two-texel middle, 64 + 2 + 64 = 130, so a nine-slice whose border is the
// radius still has a centre to stretch.
constexpr int ShapeSize = 2 * UiAtlas::ShapeRadius + 2;
constexpr int WhiteX = 1;
constexpr int WhiteY = 1;
constexpr int WhiteSize = 6;
constexpr int RectX = 10;
// Starts at 10 + 130 + 3 = 143: the three transparent columns between the shapes keep filtering at
// one edge from picking up the other.
constexpr int RingX = RectX + ShapeSize + 3;
constexpr int ShapeY = 1;
// Glyphs are packed below the shapes.
constexpr int FontTop = ShapeY + ShapeSize + 3;
// Empty texels between packed glyphs, so filtered sampling of one does not reach its neighbour.
constexpr int GlyphPadding = 2;

// Typographic symbols baked besides Latin-1 when the display font has them.
constexpr char32_t DisplaySymbols[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
                                       0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713};

float Coverage(float edgeDistance) { return std::clamp(edgeDistance + 0.5f, 0.0f, 1.0f); }

// Distance from a texel centre to the inner square of a rounded shape (zero inside it).
float DistanceToCore(int x, int y) {
    const float r = static_cast<float>(UiAtlas::ShapeRadius);
    const float far = static_cast<float>(ShapeSize) - r;
    const float px = static_cast<float>(x) + 0.5f;
    const float py = static_cast<float>(y) + 0.5f;
    // The core spans 64 to 66 on each axis. For x = 0 on a middle row the distance is 63.5, which
    // Coverage turns into a full 1 against radius 64, so straight sides stay opaque right up to
    // the region's border.
    const float dx = std::max({r - px, 0.0f, px - far});
    const float dy = std::max({r - py, 0.0f, py - far});
    return std::sqrt(dx * dx + dy * dy);
}

// The sprite keeps the address of texture, which must therefore outlive it. Size and border are in
// texels, while the coordinates are fractions of the whole texture.
Sprite RegionSprite(const Texture& texture, int x, int y, int size, float border) {
    Sprite sprite;
    sprite.TextureData = &texture;
    sprite.U0 = static_cast<float>(x) / static_cast<float>(texture.Width());
    sprite.V0 = static_cast<float>(y) / static_cast<float>(texture.Height());
    sprite.U1 = static_cast<float>(x + size) / static_cast<float>(texture.Width());
    sprite.V1 = static_cast<float>(y + size) / static_cast<float>(texture.Height());
    sprite.Width = sprite.Height = static_cast<float>(size);
    sprite.BorderLeft = sprite.BorderTop = sprite.BorderRight = sprite.BorderBottom = border;
    return sprite;
}

// An empty file counts as a failure too, so the font parser is not handed an empty buffer.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !out.empty();
}

} // namespace

UiAtlas::UiAtlas() : _texture(std::make_unique<Texture>(Width, Height, true)) {
    DrawShapes();
    _white.TextureData = _texture.get();
    // Both corners share one point, at 4 texels in a block spanning 1 to 7, so a quad of any size
    // samples solid white, clear of the block's edges.
    _white.U0 = _white.U1 = static_cast<float>(WhiteX + WhiteSize / 2) / static_cast<float>(Width);
    _white.V0 = _white.V1 = static_cast<float>(WhiteY + WhiteSize / 2) / static_cast<float>(Height);
    const auto radius = static_cast<float>(ShapeRadius);
    _roundedRect = RegionSprite(*_texture, RectX, ShapeY, ShapeSize, radius);
    _roundedRing = RegionSprite(*_texture, RingX, ShapeY, ShapeSize, radius);
}

void UiAtlas::DrawShapes() {
    std::vector<std::uint8_t>& pixels = _texture->MutablePixels();
    // Transparent texels are white too, so filtering at a shape's edge fades it without darkening it.
    for (std::size_t at = 0; at < pixels.size(); at += 4) pixels[at] = pixels[at + 1] = pixels[at + 2] = 255;
    auto put = [&](int x, int y, float alpha) {
        const std::size_t at = (static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x)) * 4u;
        pixels[at] = pixels[at + 1] = pixels[at + 2] = 255;
        pixels[at + 3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
    };
    for (int y = 0; y < WhiteSize; ++y) {
        for (int x = 0; x < WhiteSize; ++x) put(WhiteX + x, WhiteY + y, 1.0f);
    }
    const float outer = static_cast<float>(ShapeRadius);
    const float inner = static_cast<float>(ShapeRadius - RingThickness);
    for (int y = 0; y < ShapeSize; ++y) {
        for (int x = 0; x < ShapeSize; ++x) {
            const float d = DistanceToCore(x, y);
            const float filled = Coverage(outer - d);
            put(RectX + x, ShapeY + y, filled);
            // Taking away the inner shape's coverage leaves the band: 1 - 0 at d = 63.5, 1 - 0.5
            // at d = 50, and 1 - 1 = 0 near the core.
            put(RingX + x, ShapeY + y, std::max(0.0f, filled - Coverage(inner - d)));
        }
    }
    _texture->MarkChanged();
}

bool UiAtlas::LoadFonts(const std::string& displayFontPath, const std::string& iconFontPath) {
    // The old fonts go first, so pointers to them are dead even when this call then fails.
    _display.reset();
    _icons.reset();
    const int packHeight = Height - FontTop;
    std::vector<unsigned char> coverage(static_cast<std::size_t>(Width) * static_cast<std::size_t>(packHeight), 0);
    stbtt_pack_context pack;
    if (stbtt_PackBegin(&pack, coverage.data(), Width, packHeight, 0, GlyphPadding, nullptr) == 0) {
        Log::Error("UI: could not start packing the font atlas");
        return false;
    }

    // Packs one font into the space left by earlier calls on the same context. The file's bytes
    // live only for this call, so metrics, glyph boxes and kerning are all copied into the Font
    // before it returns. The list is taken by value because it is trimmed below.
    auto bake = [&](const std::string& path, float size, std::vector<char32_t> wanted) -> std::unique_ptr<Font> {
        auto font = std::make_unique<Font>();
        font->_name = path;
        std::vector<unsigned char> data;
        stbtt_fontinfo info;
        if (!ReadFile(path, data)) {
            Log::Error("UI: font file " + path + " is missing or unreadable; its text will not be drawn "
                       "(tools/setup.sh installs the font packages)");
            return nullptr;
        }
        const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
        if (offset < 0 || stbtt_InitFont(&info, data.data(), offset) == 0) {
            Log::Error("UI: font file " + path + " is not a TrueType font; its text will not be drawn");
            return nullptr;
        }
        // Glyph index 0 means the font lacks the code point; baking it would store the
        // missing-glyph shape and hide the gap from the fallback font. Space is kept regardless.
        std::erase_if(wanted, [&](char32_t c) {
            return c != U' ' && stbtt_FindGlyphIndex(&info, static_cast<int>(c)) == 0;
        });
        std::vector<int> codePoints(wanted.begin(), wanted.end());
        std::vector<stbtt_packedchar> packed(codePoints.size());
        stbtt_pack_range range{};
        range.font_size = size;
        range.array_of_unicode_codepoints = codePoints.data();
        range.num_chars = static_cast<int>(codePoints.size());
        range.chardata_for_range = packed.data();
        // Not fatal: packed starts zeroed, so a glyph that found no room keeps an empty box and no
        // advance while the others remain usable.
        if (stbtt_PackFontRanges(&pack, data.data(), 0, &range, 1) == 0) {
            Log::Error("UI: the glyphs of " + path + " do not all fit the atlas; some will be missing");
        }
        font->_bakedSize = size;
        // The same scale the packer uses for a positive font size, so metrics and kerning are in
        // the same baked pixels as the glyph boxes.
        const float unitScale = stbtt_ScaleForPixelHeight(&info, size);
        int ascent = 0, descent = 0, lineGap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        font->_ascent = static_cast<float>(ascent) * unitScale;
        font->_descent = static_cast<float>(descent) * unitScale;
        font->_lineGap = static_cast<float>(lineGap) * unitScale;
        const auto w = static_cast<float>(Width);
        const auto h = static_cast<float>(Height);
        for (std::size_t i = 0; i < packed.size(); ++i) {
            const stbtt_packedchar& pc = packed[i];
            Glyph glyph;
            glyph.X0 = pc.xoff;
            glyph.Y0 = pc.yoff;
            glyph.X1 = pc.xoff2;
            glyph.Y1 = pc.yoff2;
            glyph.U0 = static_cast<float>(pc.x0) / w;
            // The packer's row 0 is atlas row FontTop (134), so a glyph packed at row 10 is found
            // at row 144.
            glyph.V0 = static_cast<float>(pc.y0 + FontTop) / h;
            glyph.U1 = static_cast<float>(pc.x1) / w;
            glyph.V1 = static_cast<float>(pc.y1 + FontTop) / h;
            glyph.Advance = pc.xadvance;
            glyph.GlyphIndex = stbtt_FindGlyphIndex(&info, codePoints[i]);
            const auto slot = static_cast<std::int16_t>(font->_glyphs.size());
            glyph.Slot = slot;
            font->_glyphs.push_back(glyph);
            const auto c = static_cast<char32_t>(codePoints[i]);
            if (c < 256) {
                // Stored one higher than the slot, so the first glyph's entry is 1 and zero stays
                // free to mean no glyph.
                font->_latin1[c] = static_cast<std::int16_t>(slot + 1);
            } else {
                font->_others.emplace_back(c, slot);
            }
        }
        std::sort(font->_others.begin(), font->_others.end());
        const std::size_t count = font->_glyphs.size();
        // A square table indexed by left slot, then right slot. The display font asks for at most
        // 95 + 96 + 16 = 207 glyphs, hence up to 42,849 entries.
        font->_kerning.assign(count * count, 0.0f);
        for (std::size_t left = 0; left < count; ++left) {
            for (std::size_t right = 0; right < count; ++right) {
                const int advance = stbtt_GetGlyphKernAdvance(&info, font->_glyphs[left].GlyphIndex,
                                                              font->_glyphs[right].GlyphIndex);
                font->_kerning[left * count + right] = static_cast<float>(advance) * unitScale;
            }
        }
        return font;
    };

    std::vector<char32_t> latin;
    for (char32_t c = 32; c < 127; ++c) latin.push_back(c);
    for (char32_t c = 160; c < 256; ++c) latin.push_back(c);
    latin.insert(latin.end(), std::begin(DisplaySymbols), std::end(DisplaySymbols));
    _display = bake(displayFontPath, DisplayBakeSize, latin);
    _icons = bake(iconFontPath, IconBakeSize, std::vector<char32_t>(std::begin(Icons::All), std::end(Icons::All)));
    stbtt_PackEnd(&pack);
    // A plain pointer to a font owned by _icons, so the two must be replaced together. It stays
    // null if the icon font failed.
    if (_display) _display->_fallback = _icons.get();

    std::vector<std::uint8_t>& pixels = _texture->MutablePixels();
    // Overwrites every row below the shapes, which also wipes glyphs from an earlier load, and
    // runs even if one font failed so the other can be drawn.
    for (int y = 0; y < packHeight; ++y) {
        for (int x = 0; x < Width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y + FontTop) * Width + static_cast<std::size_t>(x)) * 4u;
            pixels[at] = pixels[at + 1] = pixels[at + 2] = 255;
            pixels[at + 3] = coverage[static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x)];
        }
    }
    _texture->MarkChanged();
    return _display != nullptr && _icons != nullptr;
}

} // namespace Platform
