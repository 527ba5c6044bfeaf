#include "platform/ui/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/ui/Font.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Utf8.h"

namespace Platform {
namespace {

constexpr std::size_t ReservedGlyphs = 32;

struct ResolvedGlyph {
    const Glyph* GlyphData = nullptr;
    const Font* Owner = nullptr;
};

constexpr char32_t Ellipsis = 0x2026;
// A code point neither font has is drawn as a hollow box this wide (and the font's cap height tall), so
// that a name in a script the fonts lack keeps its length and its place in a row.
constexpr float BoxAdvance = 0.62f;  // of the font's ascent
constexpr float BoxWidth = 0.46f;
constexpr float BoxStroke = 0.06f;

// GlyphData null with Owner set: the box of a missing code point (Owner is the run's font).
ResolvedGlyph Resolve(const Font& font, char32_t codePoint) {
    if (const Glyph* own = font.Find(codePoint)) return {own, &font};
    if (font.Fallback() != nullptr) {
        if (const Glyph* other = font.Fallback()->Find(codePoint)) return {other, font.Fallback()};
    }
    // Control characters draw nothing; anything else the fonts lack (a malformed byte included) is a box.
    if (codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0)) return {};
    return {nullptr, &font};
}

float Advance(const ResolvedGlyph& g, float scale) {
    return g.GlyphData != nullptr ? g.GlyphData->Advance * scale : g.Owner->Ascent() * BoxAdvance * scale;
}

// Walks the glyphs of a run, giving each its pen position (kerning applied between glyphs of one font).
template <class F>
float WalkRun(const Font& font, float size, std::string_view text, std::size_t begin, std::size_t end, F&& visit) {
    float pen = 0.0f;
    ResolvedGlyph previous;
    for (std::size_t at = begin; at < end;) {
        const char32_t c = Utf8::Next(text, at);
        const ResolvedGlyph g = Resolve(font, c);
        if (g.Owner == nullptr) continue;
        const float scale = size / g.Owner->BakedSize();
        if (previous.Owner == g.Owner && previous.GlyphData != nullptr && g.GlyphData != nullptr)
            pen += g.Owner->Kerning(*previous.GlyphData, *g.GlyphData) * scale;
        visit(g, pen, scale);
        pen += Advance(g, scale);
        previous = g;
    }
    return pen;
}

// Where a line too wide for maxWidth is cut so that it and an ellipsis after it fit: the end of the last
// code point that still fits (begin when none does).
std::size_t CutForEllipsis(const Font& font, float size, std::string_view text, std::size_t begin, std::size_t end,
                           float maxWidth) {
    const ResolvedGlyph ellipsis = Resolve(font, Ellipsis);
    const float room = maxWidth - Advance(ellipsis, size / font.BakedSize());
    std::size_t cut = begin;
    std::size_t at = begin;
    float pen = 0.0f;
    ResolvedGlyph previous;
    while (at < end) {
        const ResolvedGlyph g = Resolve(font, Utf8::Next(text, at));
        if (g.Owner == nullptr) continue;
        const float scale = size / g.Owner->BakedSize();
        if (previous.Owner == g.Owner && previous.GlyphData != nullptr && g.GlyphData != nullptr)
            pen += g.Owner->Kerning(*previous.GlyphData, *g.GlyphData) * scale;
        pen += Advance(g, scale);
        if (pen > room) break;
        cut = at;
        previous = g;
    }
    // No space or half a word hangs before the dots.
    while (cut > begin && text[cut - 1] == ' ') --cut;
    return cut;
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

void Text::SetEllipsis(bool ellipsis) {
    if (_ellipsis == ellipsis) return;
    _ellipsis = ellipsis;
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
            if (wrap && lastSpace != std::string_view::npos && MeasureRun(font, lineStart, at) > maxWidth) {
                lineEnd = lastSpace;
                nextStart = lastSpace + 1;
                last = false;
                break;
            }
        }
        _lines.push_back({static_cast<std::uint32_t>(lineStart), static_cast<std::uint32_t>(lineEnd),
                          MeasureRun(font, lineStart, lineEnd), false});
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
    if (_ellipsis && !_wrap && width > 0.0f) {
        const ResolvedGlyph dots = Resolve(*font, Ellipsis);
        const float dotsWidth = Advance(dots, _fontSize / font->BakedSize());
        for (Line& line : _lines) {
            if (line.Width <= width) continue;
            line.End = static_cast<std::uint32_t>(CutForEllipsis(*font, _fontSize, _text, line.Begin, line.End, width));
            line.Width = MeasureRun(*font, line.Begin, line.End) + dotsWidth;
            line.Cut = true;
        }
    }
    const Sprite& white = UiSystem::Get().Atlas().White();

    const float scale = _fontSize / font->BakedSize();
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
            const auto draw = [&](const ResolvedGlyph& g, float pen, float s) {
                const float x = left + pen;
                if (g.GlyphData == nullptr) {
                    // The box of a missing code point: four strokes, on the baseline, cap-height tall.
                    const float unit = g.Owner->Ascent() * s;
                    const float x0 = x + unit * (BoxAdvance - BoxWidth) * 0.5f;
                    const float x1 = x0 + unit * BoxWidth;
                    const float y1 = baseline;
                    const float y0 = baseline - unit * 0.72f;
                    const float t = std::max(1.0f, unit * BoxStroke);
                    const auto bar = [&](float ax, float ay, float bx, float by) {
                        mesh.AddQuad(ax, ay, bx, by, white.U0, white.V0, white.U1, white.V1, rgba);
                    };
                    bar(x0, y0, x1, y0 + t);
                    bar(x0, y1 - t, x1, y1);
                    bar(x0, y0 + t, x0 + t, y1 - t);
                    bar(x1 - t, y0 + t, x1, y1 - t);
                    return;
                }
                const Glyph& glyph = *g.GlyphData;
                if (glyph.X1 <= glyph.X0 || glyph.Y1 <= glyph.Y0) return;
                float y = baseline;
                if (g.Owner != font) y += lineCentre + (g.Owner->Ascent() + g.Owner->Descent()) * 0.5f * s;
                mesh.AddQuad(x + glyph.X0 * s, y + glyph.Y0 * s, x + glyph.X1 * s, y + glyph.Y1 * s, glyph.U0, glyph.V0,
                             glyph.U1, glyph.V1, rgba);
            };
            const float end = WalkRun(*font, _fontSize, _text, line.Begin, line.End, draw);
            if (line.Cut) draw(Resolve(*font, Ellipsis), end, scale);
        }
    };
    if (_shadowColour.a > 0.0f) emit(_shadowOffset, PackRgba8(_shadowColour));
    emit({0.0f, 0.0f}, 0xffffffffu);
}

} // namespace Platform
