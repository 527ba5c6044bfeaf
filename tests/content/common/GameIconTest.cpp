#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "content/common/GameIcon.h"
#include "platform/render/Texture.h"

namespace {

TEST(GameIconTest, IsASquareOfOpaqueArtWithTransparentCorners) {
    for (int size : {32, 64}) {
        SCOPED_TRACE(size);
        const auto icon = Skarn::Content::GameIcon::Make(size);
        ASSERT_EQ(icon->Width(), size);
        ASSERT_EQ(icon->Height(), size);
        auto alpha = [&](int x, int y) { return icon->Pixels()[(static_cast<std::size_t>(y) * size + x) * 4 + 3]; };
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{size - 1, 0}, std::pair{0, size - 1}, std::pair{size - 1, size - 1}}) {
            EXPECT_EQ(alpha(x, y), 0) << x << ", " << y;
        }
        EXPECT_EQ(alpha(size / 2, size / 2), 255);
        EXPECT_EQ(alpha(size / 2, 0), 255);  // the edges between the corners are filled
        // Drawn, not a flat fill: the sky, the wheel and the ball give many colours.
        std::set<std::uint32_t> colours;
        for (std::size_t i = 0; i < icon->Pixels().size(); i += 4) {
            const auto* p = icon->Pixels().data() + i;
            colours.insert(p[0] | p[1] << 8 | p[2] << 16);
        }
        EXPECT_GT(colours.size(), 20u);
    }
}

} // namespace
