#pragma once
#include <memory>

namespace Platform {
class Texture;
}

namespace Skarn::Content {

// The window's icon, drawn in code: the runner's golden ball on the inside of the wheel of path, under a
// dusk sky, on a rounded square with transparent corners.
class GameIcon {
public:
    static constexpr int DefaultSize = 64;
    static std::unique_ptr<Platform::Texture> Make(int size = DefaultSize);
};

} // namespace Skarn::Content
