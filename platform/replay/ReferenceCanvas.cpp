/*
 * Converts pointer positions between screen pixels and whole quanta on the UI's reference canvas,
 * so that a recorded position can be replayed on a screen of another size. Both directions use the
 * same fit, computed from the size passed in and the safe insets Input holds at the time of the
 * call.
 */
#include "platform/replay/ReferenceCanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Input.h"
#include "platform/replay/ReplayFormat.h"
#include "platform/ui/Canvas.h"

namespace Platform {
namespace {
struct Fit {
    float scale;
    float left;
    float top;
};

// As the UI fits the reference canvas into the screen's safe area (Canvas::Layout).
Fit FitOf(float width, float height) {
    Input::Insets insets = Input::SafeInsets();
    // Insets that would leave a pixel or less on an axis are ignored for that axis, such as 60 +
    // 39 on a width of 100.
    if (insets.Left + insets.Right >= width - 1.0f) insets.Left = insets.Right = 0.0f;
    if (insets.Top + insets.Bottom >= height - 1.0f) insets.Top = insets.Bottom = 0.0f;
    const float safeWidth = width - insets.Left - insets.Right;
    const float safeHeight = height - insets.Top - insets.Bottom;
    // The smaller ratio lets the whole canvas fit; the floor keeps the scale above zero, as
    // ToQuanta divides by it.
    const float scale = std::max(std::min(safeWidth / Canvas::ReferenceWidth, safeHeight / Canvas::ReferenceHeight), 1e-6f);
    return {scale, insets.Left + (safeWidth - Canvas::ReferenceWidth * scale) * 0.5f,
            insets.Top + (safeHeight - Canvas::ReferenceHeight * scale) * 0.5f};
}

std::int32_t Quantize(float units) {
    const double q = std::nearbyint(static_cast<double>(units) * ReplayFormat::PositionQuantaPerUnit);
    const double bound = static_cast<double>(ReplayFormat::MaxPositionQuanta);
    // Clamped before the cast, which is undefined for values outside the integer's range; NaN and
    // infinity become 0.
    return static_cast<std::int32_t>(std::clamp(std::isfinite(q) ? q : 0.0, -bound, bound));
}
} // namespace

void ReferenceCanvas::ToQuanta(float x, float y, float screenWidth, float screenHeight, std::int32_t& qx, std::int32_t& qy) {
    const Fit fit = FitOf(screenWidth, screenHeight);
    qx = Quantize((x - fit.left) / fit.scale);
    qy = Quantize((y - fit.top) / fit.scale);
}

void ReferenceCanvas::ToPixels(std::int32_t qx, std::int32_t qy, float screenWidth, float screenHeight, float& x, float& y) {
    const Fit fit = FitOf(screenWidth, screenHeight);
    x = fit.left + static_cast<float>(qx) / ReplayFormat::PositionQuantaPerUnit * fit.scale;
    y = fit.top + static_cast<float>(qy) / ReplayFormat::PositionQuantaPerUnit * fit.scale;
}

} // namespace Platform
