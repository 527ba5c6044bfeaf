#pragma once
#include <cstdint>

namespace Velk::Utils {

enum class Easing : std::int32_t {
    Linear = 0,
};

// A stand-alone easing helper. The tweeners do not use it: their easing is their authored curve.
class EasingUtils {
public:
    // The remainder of t divided by 1, keeping the sign of t (so -0.25 stays -0.25 and 1.25 gives 0.25),
    // for Linear; 0 for any other easing value.
    static float Evaluate(float t, Easing easing);
};

} // namespace Velk::Utils
