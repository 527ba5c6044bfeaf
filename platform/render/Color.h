#pragma once
#include "platform/math/Math.h"

namespace Platform {

// A colour as red, green, blue, alpha in [0, 1]. Colours are used as authored (no gamma conversion).
using Color = Vector4;

} // namespace Platform
