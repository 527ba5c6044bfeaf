#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelMainMenu.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/services/RewardedVideoOverlay.h"
#include "platform/ui/RectTransform.h"

namespace {

// The frames of a start, from the splash to the main menu: the rewarded-video overlay, built while the
// main scene loads in the background, is never laid out (so never drawn) before a video plays.
TEST(FirstFrames, TheVideoOverlayNeverShowsBeforeTheMainMenu) {
    const std::string dataDir =
        (std::filesystem::temp_directory_path() / ("skarn-first-frames-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(dataDir);
    Skarn::App::GameBoot boot;
    Skarn::App::BootOptions options;
    options.Seed = 7;
    options.DataDir = dataDir;
    ASSERT_EQ(boot.Start(options), "");
    bool overlaySeen = false;
    bool menuOpen = false;
    for (int frame = 0; frame < 600 && !menuOpen; ++frame) {
        ASSERT_TRUE(boot.Loop().Step());
        if (const auto* overlay = Platform::FindObjectOfType<Platform::RewardedVideoOverlay>(); overlay != nullptr) {
            overlaySeen = true;
            ASSERT_NE(overlay->Screen, nullptr);
            EXPECT_FALSE(overlay->Screen->GetComponent<Platform::RectTransform>()->WasLaidOut()) << "frame " << frame;
        }
        const auto* canvas = Velk::Games::Skarn::GameCanvas::Instance();
        menuOpen = canvas != nullptr && canvas->PanelMainMenu() != nullptr &&
                   canvas->PanelMainMenu()->GetGameObject().IsActiveInHierarchy();
    }
    EXPECT_TRUE(overlaySeen);
    EXPECT_TRUE(menuOpen);
    boot.Shutdown();
    std::filesystem::remove_all(dataDir);
}

} // namespace
