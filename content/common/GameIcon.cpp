#include "content/common/GameIcon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace Skarn::Content {
namespace {
struct Rgba {
    float r, g, b, a;
};

Rgba Over(const Rgba& top, const Rgba& bottom) {
    const float a = top.a + bottom.a * (1.0f - top.a);
    if (a <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1.0f - top.a)) / a; };
    return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

// Coverage of a shape whose signed distance (negative inside) is d, over about one pixel: smooth edges.
float Coverage(float d, float pixel) { return std::clamp(0.5f - d / pixel, 0.0f, 1.0f); }

float RoundedSquareDistance(float x, float y, float half, float radius) {
    const float qx = std::abs(x) - (half - radius), qy = std::abs(y) - (half - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}
} // namespace

std::unique_ptr<Platform::Texture> GameIcon::Make(int size) {
    size = std::max(size, 16);
    auto icon = std::make_unique<Platform::Texture>(size, size);
    std::uint8_t* out = icon->MutablePixels().data();
    const float pixel = 2.0f / static_cast<float>(size);  // the icon spans [-1, 1] on both axes, y down
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            const float x = (static_cast<float>(px) + 0.5f) * pixel - 1.0f;
            const float y = (static_cast<float>(py) + 0.5f) * pixel - 1.0f;
            // Dusk sky: violet at the top to orange at the bottom.
            const float t = std::clamp((y + 1.0f) * 0.5f, 0.0f, 1.0f);
            Rgba color{0.30f + 0.66f * t, 0.18f + 0.42f * t, 0.46f - 0.06f * t, 1.0f};
            // The wheel: a thick ring whose lower part is the path the runner stands on.
            const float ringDistance = std::abs(std::hypot(x, y + 0.05f) - 0.72f) - 0.13f;
            color = Over({0.36f, 0.16f, 0.14f, Coverage(ringDistance, pixel)}, color);
            const float laneDistance = std::abs(std::hypot(x, y + 0.05f) - 0.72f) - 0.025f;
            color = Over({0.92f, 0.80f, 0.64f, Coverage(laneDistance, pixel) * (y > 0.2f ? 1.0f : 0.0f)}, color);
            // The runner: a golden ball resting on the bottom of the wheel, lit from the top left.
            const float ballX = x, ballY = y - 0.28f;
            const float ball = std::hypot(ballX, ballY) - 0.26f;
            const float light = std::clamp(0.75f - 1.2f * (ballX + ballY), 0.55f, 1.15f);
            color = Over({std::min(1.0f, 1.0f * light), std::min(1.0f, 0.78f * light), 0.10f * light, Coverage(ball, pixel)},
                         color);
            // Transparent corners.
            color.a *= Coverage(RoundedSquareDistance(x, y, 1.0f, 0.32f), pixel);

            std::uint8_t* texel = out + (static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)) * 4;
            texel[0] = Platform::ChannelByte(color.r);
            texel[1] = Platform::ChannelByte(color.g);
            texel[2] = Platform::ChannelByte(color.b);
            texel[3] = Platform::ChannelByte(color.a);
        }
    }
    icon->MarkChanged();
    return icon;
}

} // namespace Skarn::Content
