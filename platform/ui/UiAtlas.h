#pragma once
#include <memory>
#include <string>

#include "platform/render/Texture.h"
#include "platform/ui/Font.h"
#include "platform/ui/Sprite.h"

namespace Platform {

// The one texture the toolkit draws from, so a whole canvas is usually one batch: a white block (solid
// shapes), rounded shapes drawn in code (a filled rounded square and a rounded ring, both nine-sliced),
// and the glyphs of the display and icon fonts. The shapes exist from construction; the fonts are packed
// in by LoadFonts.
//
//     UiAtlas& atlas = UiSystem::Get().Atlas();
//     atlas.LoadFonts("/usr/share/fonts/.../Comfortaa-Bold.ttf", "/usr/share/fonts/.../MaterialIcons-Regular.ttf");
//     image->SetSprite(&atlas.RoundedRect());
class UiAtlas {
public:
    static constexpr int Width = 2048;
    static constexpr int Height = 1024;
    static constexpr float DisplayBakeSize = 104.0f;
    static constexpr float IconBakeSize = 112.0f;
    // Corner radius of the rounded shapes, in texels (their nine-slice border).
    static constexpr int ShapeRadius = 64;
    // Thickness of the rounded ring, in texels.
    static constexpr int RingThickness = 14;

    UiAtlas();
    UiAtlas(const UiAtlas&) = delete;
    UiAtlas& operator=(const UiAtlas&) = delete;

    const Texture& GetTexture() const { return *_texture; }
    const Sprite& White() const { return _white; }
    const Sprite& RoundedRect() const { return _roundedRect; }
    const Sprite& RoundedRing() const { return _roundedRing; }

    // Bakes Latin-1 and a few typographic symbols of the display font, and the icons of Icons::All of the
    // icon font. A font file that is missing or unreadable logs one error naming the file and leaves that
    // font out (its text draws nothing); the other still loads. Returns whether both loaded. Loading
    // again replaces the fonts: Font pointers handed out before then are gone (texts that use the
    // default font, a null pointer, follow by themselves once their geometry is rebuilt).
    bool LoadFonts(const std::string& displayFontPath, const std::string& iconFontPath);

    // Null until loaded (or when the file could not be read).
    const Font* DisplayFont() const { return _display.get(); }
    const Font* IconFont() const { return _icons.get(); }

private:
    void DrawShapes();
    std::unique_ptr<Texture> _texture;
    Sprite _white;
    Sprite _roundedRect;
    Sprite _roundedRing;
    std::unique_ptr<Font> _display;
    std::unique_ptr<Font> _icons;
};

} // namespace Platform
