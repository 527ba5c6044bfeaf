/*
 * Wraps linear progress to its fraction, so t = 1 gives 0, not 1.
 */
#include "framework/utils/EasingUtils.h"

#include <cmath>

namespace Velk::Utils {

float EasingUtils::Evaluate(float t, Easing easing) {
    switch (easing) {
        case Easing::Linear: return std::fmod(t, 1.0f);
    }
    return 0.0f;
}

} // namespace Velk::Utils
