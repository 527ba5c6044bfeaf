#pragma once

namespace Platform {

// An axis-aligned rectangle: top-left corner and size (y runs down).
struct UiRect {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    float CenterX() const { return X + Width * 0.5f; }
    float CenterY() const { return Y + Height * 0.5f; }
    bool Contains(float px, float py) const { return px >= X && py >= Y && px <= X + Width && py <= Y + Height; }
};

} // namespace Platform
