#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Graphic.h"

namespace Platform {

class Font;

// A run of UTF-8 text laid out in its rectangle: explicit line breaks, optional word wrapping, kerning,
// horizontal and vertical alignment. FontSize is the height from the lowest descender to the highest
// ascender, in canvas units. Code points the font lacks are drawn from its fallback (the icon font), so
// icons can sit in a string; those missing from both (and malformed bytes) are drawn as a hollow box, so
// text in a script the fonts lack keeps its length. With SetEllipsis, a line wider than the rectangle is
// cut at a code point and ends in an ellipsis, so a long name stays inside its row.
//
//     auto* score = object->AddComponent<Text>();
//     score->SetFontSize(96.0f);
//     score->SetAlignment(Text::Horizontal::Right, Text::Vertical::Middle);
//     score->SetNumber(scoreManager.Score());  // every frame: rebuilds only when the digits change
//
// Changing the string (SetText, SetNumber) reuses its buffers: once a Text has held a string as long as
// a new one, setting it and rebuilding its geometry allocate nothing.
class Text : public Graphic {
public:
    enum class Horizontal { Left, Center, Right };
    enum class Vertical { Top, Middle, Bottom };

    Text();

    const std::string& GetText() const { return _text; }
    void SetText(std::string_view text);
    // The decimal digits of value (with a leading minus when negative).
    void SetNumber(long long value);
    // One code point alone, such as an icon (Icons::SoundOn).
    void SetCodePoint(char32_t codePoint);
    // Room for strings of up to bytes bytes (the string, its lines and its glyphs, shadow included), so
    // that setting one later and laying it out allocate nothing, even the first time.
    void Reserve(std::size_t bytes);

    // Null means the atlas's display font.
    const Font* GetFont() const { return _font; }
    void SetFont(const Font* font);
    float GetFontSize() const { return _fontSize; }
    void SetFontSize(float size);
    void SetAlignment(Horizontal horizontal, Vertical vertical);
    Horizontal GetHorizontal() const { return _horizontal; }
    Vertical GetVertical() const { return _vertical; }
    // Breaks lines at spaces to keep them inside the rectangle's width.
    void SetWrap(bool wrap);
    // Cuts lines wider than the rectangle and ends them with an ellipsis (without wrapping only).
    void SetEllipsis(bool ellipsis);
    // Distance between baselines, as a multiple of the font's own line height.
    void SetLineSpacing(float spacing);

    // A copy of the glyphs drawn behind them, moved by offset (canvas units, y down) and shaded by
    // colour (times the text's own colour, so a dark shadow stays dark): lifts light text off a bright sky.
    void SetShadow(const Color& colour, Vector2 offset);
    void ClearShadow() { SetShadow({0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f}); }

    // The width of the widest line with no wrapping, in canvas units (0 with no font).
    float PreferredWidth() const;
    // The font drawn (the one set, else the atlas's display font); null when none is loaded.
    const Font* ResolvedFont() const;

protected:
    void OnPopulateMesh(UiMesh& mesh, float width, float height) override;

private:
    struct Line {
        std::uint32_t Begin = 0;
        std::uint32_t End = 0;
        float Width = 0.0f;
        bool Cut = false;  // ends in an ellipsis
    };
    // Splits _text into lines into _lines (wrapping at maxWidth when it is positive).
    void BreakLines(const Font& font, float maxWidth) const;
    float MeasureRun(const Font& font, std::size_t begin, std::size_t end) const;

    std::string _text;
    const Font* _font = nullptr;
    float _fontSize = 60.0f;
    float _lineSpacing = 1.0f;
    Horizontal _horizontal = Horizontal::Left;
    Vertical _vertical = Vertical::Top;
    bool _wrap = false;
    bool _ellipsis = false;
    Color _shadowColour{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2 _shadowOffset{0.0f, 0.0f};
    mutable std::vector<Line> _lines;
};

} // namespace Platform
