/*
 * Turns a UTF-8 string into textured glyph quads. The setters store their value and mark the
 * geometry dirty; OnPopulateMesh does the work later, breaking the string into lines, placing the
 * block and emitting the quads. Measuring and drawing both go through WalkRun, so the widths used
 * for breaking and alignment match what is drawn. _lines holds byte ranges into _text and is
 * rebuilt by BreakLines before each use, so its content must not be relied on between calls.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Utf8.h"

namespace Platform {
namespace {

constexpr std::size_t ReservedGlyphs = 32;

struct ResolvedGlyph {
    const Glyph* GlyphData = nullptr;
    const Font* Owner = nullptr;
};

// Tries the font, then its fallback, one level deep. Owner tells the caller whose baked size,
// kerning and metrics go with the glyph; both pointers are null when neither font has it.
ResolvedGlyph Resolve(const Font& font, char32_t codePoint) {
    if (const Glyph* own = font.Find(codePoint)) return {own, &font};
    if (font.Fallback() != nullptr) {
        if (const Glyph* other = font.Fallback()->Find(codePoint)) return {other, font.Fallback()};
    }
    return {};
}

// Walks the glyphs of a run, giving each its pen position (kerning applied between glyphs of one font).
template <class F>
float WalkRun(const Font& font, float size, std::string_view text, std::size_t begin, std::size_t end, F&& visit) {
    float pen = 0.0f;
    ResolvedGlyph previous;
    for (std::size_t at = begin; at < end;) {
        const char32_t c = Utf8::Next(text, at);
        const ResolvedGlyph g = Resolve(font, c);
        // A code point without a glyph takes no width and leaves previous alone, so its neighbours
        // are kerned as if adjacent.
        if (g.GlyphData == nullptr) continue;
        const float scale = size / g.Owner->BakedSize();
        // Slots index one font's own table, so pairs across fonts get no kerning. Owner is null
        // before the first glyph, which also keeps the null GlyphData from being read.
        if (previous.Owner == g.Owner) pen += g.Owner->Kerning(*previous.GlyphData, *g.GlyphData) * scale;
        visit(g, pen, scale);
        pen += g.GlyphData->Advance * scale;
        previous = g;
    }
    return pen;
}

} // namespace

Text::Text() {
    _text.reserve(ReservedGlyphs);
    _lines.reserve(ReservedGlyphs + 1);
    ReserveMesh(2 * ReservedGlyphs);
}

void Text::SetText(std::string_view text) {
    if (text == _text) return;
    _text.assign(text.data(), text.size());
    // A string breaks into at most one line per byte plus one: room for that now keeps the first layout
    // of a new string (often a frame or more later, when the panel first shows) from growing the list.
    if (_lines.capacity() < _text.size() + 1) _lines.reserve(_text.capacity() + 1);
    SetVerticesDirty();
}

void Text::Reserve(std::size_t bytes) {
    _text.reserve(bytes);
    _lines.reserve(bytes + 1);
    ReserveMesh(2 * bytes);  // a quad per glyph and one per shadow glyph; a glyph takes at least a byte
}

void Text::SetNumber(long long value) {
    // The longest 64-bit value, the minimum with its sign, takes 20 characters.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    SetText(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void Text::SetCodePoint(char32_t codePoint) {
    char encoded[4];
    SetText(std::string_view(encoded, Utf8::Encode(codePoint, encoded)));
}

void Text::SetShadow(const Color& colour, Vector2 offset) {
    if (colour == _shadowColour && offset == _shadowOffset) return;
    _shadowColour = colour;
    _shadowOffset = offset;
    SetVerticesDirty();
}

void Text::SetFont(const Font* font) {
    _font = font;
    SetVerticesDirty();
}

void Text::SetFontSize(float size) {
    if (size == _fontSize) return;
    _fontSize = size;
    SetVerticesDirty();
}

void Text::SetAlignment(Horizontal horizontal, Vertical vertical) {
    if (horizontal == _horizontal && vertical == _vertical) return;
    _horizontal = horizontal;
    _vertical = vertical;
    SetVerticesDirty();
}

void Text::SetWrap(bool wrap) {
    if (wrap == _wrap) return;
    _wrap = wrap;
    SetVerticesDirty();
}

void Text::SetLineSpacing(float spacing) {
    if (spacing == _lineSpacing) return;
    _lineSpacing = spacing;
    SetVerticesDirty();
}

// Can be null when no font is set and the atlas has no display font, so callers check it.
const Font* Text::ResolvedFont() const { return _font != nullptr ? _font : UiSystem::Get().Atlas().DisplayFont(); }

float Text::MeasureRun(const Font& font, std::size_t begin, std::size_t end) const {
    return WalkRun(font, _fontSize, _text, begin, end, [](const ResolvedGlyph&, float, float) {});
}

float Text::PreferredWidth() const {
    const Font* font = ResolvedFont();
    if (font == nullptr) return 0.0f;
    // A width of 0 turns wrapping off, so the result is the widest line between explicit newlines.
    BreakLines(*font, 0.0f);
    float widest = 0.0f;
    for (const Line& line : _lines) widest = std::max(widest, line.Width);
    return widest;
}

// Each pass of the outer loop finds one line, ended by a newline, by wrapping at a space, or by
// the end of the text. The newline or the space wrapped at belongs to neither line.
void Text::BreakLines(const Font& font, float maxWidth) const {
    _lines.clear();
    const std::string_view text = _text;
    const bool wrap = _wrap && maxWidth > 0.0f;
    std::size_t lineStart = 0;
    for (;;) {
        std::size_t at = lineStart;
        std::size_t lineEnd = text.size();
        std::size_t nextStart = text.size();
        std::size_t lastSpace = std::string_view::npos;
        bool last = true;
        while (at < text.size()) {
            const std::size_t codeStart = at;
            const char32_t c = Utf8::Next(text, at);
            if (c == U'\n') {
                lineEnd = codeStart;
                nextStart = at;
                last = false;
                break;
            }
            if (c == U' ') {
                lastSpace = codeStart;
                continue;
            }
            // Measures up to and including the current glyph. With glyphs 10 wide, no kerning and
            // a limit of 65, "aaa bbb" reaches 70 at the last b, so the line ends at byte 3 and
            // the next starts at 4. A word with no space before it on its line runs past the
            // limit, and trailing spaces do not cause a break.
            if (wrap && lastSpace != std::string_view::npos && MeasureRun(font, lineStart, at) > maxWidth) {
                lineEnd = lastSpace;
                nextStart = lastSpace + 1;
                last = false;
                break;
            }
        }
        // Also runs for an empty line, so the list has at least one entry: "a\n" gives the ranges
        // 0-1 and 2-2.
        _lines.push_back({static_cast<std::uint32_t>(lineStart), static_cast<std::uint32_t>(lineEnd),
                          MeasureRun(font, lineStart, lineEnd)});
        if (last) break;
        lineStart = nextStart;
    }
}

void Text::OnPopulateMesh(UiMesh& mesh, float width, float height) {
    const Font* font = ResolvedFont();
    if (font == nullptr || _text.empty()) return;
    if (mesh.Vertices.capacity() == 0) mesh.Reserve(2 * std::max(ReservedGlyphs, _text.size()));
    mesh.TextureData = &UiSystem::Get().Atlas().GetTexture();
    BreakLines(*font, width);

    const float scale = _fontSize / font->BakedSize();
    // Descent is negative, so subtracting it adds height. Ascent 40, descent -10 and gap 4 at
    // scale 0.5 and spacing 1 give 27 per line; two lines make a block of 27 + 25 = 52, without a
    // gap after the last.
    const float lineHeight = (font->Ascent() - font->Descent() + font->LineGap()) * scale * _lineSpacing;
    const float blockHeight =
        static_cast<float>(_lines.size() - 1) * lineHeight + (font->Ascent() - font->Descent()) * scale;
    float top = 0.0f;
    if (_vertical == Vertical::Middle) top = (height - blockHeight) * 0.5f;
    if (_vertical == Vertical::Bottom) top = height - blockHeight;
    // A glyph from the fallback font is centred on this font's line, whatever its own metrics.
    const float lineCentre = -(font->Ascent() + font->Descent()) * 0.5f * scale;

    auto emit = [&](Vector2 offset, std::uint32_t rgba) {
        for (std::size_t i = 0; i < _lines.size(); ++i) {
            const Line& line = _lines[i];
            const float baseline = top + font->Ascent() * scale + static_cast<float>(i) * lineHeight + offset.y;
            float left = offset.x;
            if (_horizontal == Horizontal::Center) left += (width - line.Width) * 0.5f;
            if (_horizontal == Horizontal::Right) left += width - line.Width;
            WalkRun(*font, _fontSize, _text, line.Begin, line.End, [&](const ResolvedGlyph& g, float pen, float s) {
                const Glyph& glyph = *g.GlyphData;
                // Glyphs with an empty box add no quad, but WalkRun still advances the pen past
                // them.
                if (glyph.X1 <= glyph.X0 || glyph.Y1 <= glyph.Y0) return;
                float y = baseline;
                // With ascent 40 and descent -10 the line's centre is 15 above the baseline; a
                // fallback glyph font with ascent 48 and descent 0 has its centre at 24, so the
                // glyph moves down by 9 (both at scale 1).
                if (g.Owner != font) y += lineCentre + (g.Owner->Ascent() + g.Owner->Descent()) * 0.5f * s;
                const float x = left + pen;
                mesh.AddQuad(x + glyph.X0 * s, y + glyph.Y0 * s, x + glyph.X1 * s, y + glyph.Y1 * s, glyph.U0, glyph.V0,
                             glyph.U1, glyph.V1, rgba);
            });
        }
    };
    // The shadow goes in first so that the text is drawn over it. The text's own quads stay white
    // because the element's colour is multiplied in when the draw list is made.
    if (_shadowColour.a > 0.0f) emit(_shadowOffset, PackRgba8(_shadowColour));
    emit({0.0f, 0.0f}, 0xffffffffu);
}

} // namespace Platform
