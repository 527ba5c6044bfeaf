#pragma once
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace Platform {

// Draws a sprite over its rectangle, tinted by its colour; with no sprite, a solid rectangle.
// - Simple: the whole sprite stretched over the rectangle.
// - Sliced: nine-slicing; the sprite's borders are drawn BorderScale canvas units per texel, shrunk
//   evenly when the rectangle is too small for them (a rounded shape then becomes a pill or a circle).
//
//     image->SetColor({0.10f, 0.55f, 0.95f, 1.0f});
//     image->SetRounded(48.0f);          // a rounded panel or button, corner radius 48 canvas units
//     image->SetRounded(48.0f, true);    // the same outline only
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced };

    const Sprite* GetSprite() const { return _sprite; }
    void SetSprite(const Sprite* sprite, Type type = Type::Simple);
    Type GetType() const { return _type; }
    float GetBorderScale() const { return _borderScale; }
    void SetBorderScale(float canvasUnitsPerTexel);

    // The toolkit's rounded rectangle (or ring), nine-sliced with the given corner radius.
    void SetRounded(float cornerRadius, bool outlineOnly = false);

protected:
    void OnPopulateMesh(UiMesh& mesh, float width, float height) override;

private:
    const Sprite* _sprite = nullptr;
    Type _type = Type::Simple;
    float _borderScale = 1.0f;
};

} // namespace Platform
