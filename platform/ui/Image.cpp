/*
 * Fills an image's rectangle with one quad, or with up to nine for a sliced sprite. The setters
 * store what to draw and mark the geometry dirty; OnPopulateMesh later reads the sprite through
 * the stored pointer, so the sprite must stay alive while it is set.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ui/UiSystem.h"

namespace Platform {

void Image::SetSprite(const Sprite* sprite, Type type) {
    _sprite = sprite;
    _type = type;
    SetVerticesDirty();
}

void Image::SetBorderScale(float canvasUnitsPerTexel) {
    _borderScale = canvasUnitsPerTexel;
    SetVerticesDirty();
}

void Image::SetRounded(float cornerRadius, bool outlineOnly) {
    UiAtlas& atlas = UiSystem::Get().Atlas();
    _sprite = outlineOnly ? &atlas.RoundedRing() : &atlas.RoundedRect();
    _type = Type::Sliced;
    // Canvas units per texel: a baked radius of 32 would turn a corner radius of 48 into 1.5.
    _borderScale = cornerRadius / static_cast<float>(UiAtlas::ShapeRadius);
    SetVerticesDirty();
}

void Image::OnPopulateMesh(UiMesh& mesh, float width, float height) {
    if (_sprite == nullptr) {
        Graphic::OnPopulateMesh(mesh, width, height);
        return;
    }
    const Sprite& s = *_sprite;
    mesh.TextureData = s.TextureData;
    if (_type == Type::Simple) {
        mesh.AddQuad(0.0f, 0.0f, width, height, s.U0, s.V0, s.U1, s.V1);
        return;
    }
    // Border widths on screen, shrunk together when they do not fit.
    float left = s.BorderLeft * _borderScale;
    float right = s.BorderRight * _borderScale;
    float top = s.BorderTop * _borderScale;
    float bottom = s.BorderBottom * _borderScale;
    // One factor serves both axes to keep corners in proportion: borders of 48 on every side of a
    // 60 by 200 rectangle give 0.625, so each becomes 30.
    float fit = 1.0f;
    if (left + right > width && left + right > 0.0f) fit = std::min(fit, width / (left + right));
    if (top + bottom > height && top + bottom > 0.0f) fit = std::min(fit, height / (top + bottom));
    left *= fit;
    right *= fit;
    top *= fit;
    bottom *= fit;

    const float du = (s.U1 - s.U0) / s.Width;
    const float dv = (s.V1 - s.V0) / s.Height;
    const float xs[4] = {0.0f, left, width - right, width};
    const float ys[4] = {0.0f, top, height - bottom, height};
    // Taken from the unshrunk borders, so a smaller corner still shows its whole piece of the
    // sprite.
    const float us[4] = {s.U0, s.U0 + s.BorderLeft * du, s.U1 - s.BorderRight * du, s.U1};
    const float vs[4] = {s.V0, s.V0 + s.BorderTop * dv, s.V1 - s.BorderBottom * dv, s.V1};
    for (int row = 0; row < 3; ++row) {
        if (ys[row + 1] <= ys[row]) continue;
        for (int column = 0; column < 3; ++column) {
            // Borders that meet leave no middle, as in xs = 0, 30, 30, 60.
            if (xs[column + 1] <= xs[column]) continue;
            mesh.AddQuad(xs[column], ys[row], xs[column + 1], ys[row + 1], us[column], vs[row], us[column + 1],
                         vs[row + 1]);
        }
    }
}

} // namespace Platform
