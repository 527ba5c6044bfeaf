/*
 * Shows a rewarded video through the ad network and checks the overlay drawn over a game screen:
 * its countdown, its scrolling clip, its hold on taps and its close button. Ad events go to the
 * recorder, while taps that reach the game's button go to the fixture's own events list. Worker
 * threads take part, so teardown resets the network and stops the threads before the world goes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/services/RewardedVideoOverlayBuilder.h"
#include "platform/core/WorkerThreads.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/RewardedVideoOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/UiTestWorld.h"

namespace {
using Platform::AdEvent;
using Platform::AdNetwork;

// Keeps the kinds of event in order of arrival and ignores format and text, so a test can compare
// a video's whole course with one list.
struct Recorder final : Platform::AdListener {
    void OnAdEvent(Platform::AdFormat, AdEvent event, const std::string&) override { events.push_back(event); }
    std::vector<AdEvent> events;
};

// The overlay over a game screen whose full-screen button records taps, with a loaded rewarded video.
class RewardedVideoOverlayThreadTest : public Testing::UiTestWorld {
protected:
    void SetUp() override {
        UiTestWorld::SetUp();
        AdNetwork::Reset();
        AdNetwork::Settings settings;
        // Without latency the single frame at the end of SetUp is enough for the video to be
        // loaded.
        settings.LoadLatencySeconds = 0.0;
        AdNetwork::Configure(settings);
        AdNetwork::AddRewardedListener(&recorder);
        Platform::GameObject* game = MakeCanvas("Game");
        // The box is as large as the 1080 by 1920 screen, so a tap the overlay lets through lands
        // on it wherever it falls.
        Listen(MakeBox(game, "Under", {0.5f, 0.5f}, {0.0f, 0.0f}, {1080.0f, 1920.0f}));
        overlay = Skarn::Content::RewardedVideoOverlayBuilder::Build({0.7f, 0.8f, 0.9f, 1.0f});
        AdNetwork::LoadRewarded("unit");
        Frame();
        ASSERT_TRUE(AdNetwork::IsRewardedLoaded());
    }
    void TearDown() override {
        AdNetwork::Reset();
        Platform::WorkerThreads::StopAll();
        UiTestWorld::TearDown();
    }
    // Lays out after each step, because taps and ScreenCenter depend on rectangles that the step
    // may have changed.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Step();
            LayOut();
        }
    }
    Platform::Vector2 CloseButtonCentre() const {
        return overlay->CloseButton->GetGameObject().GetComponent<Platform::RectTransform>()->ScreenCenter();
    }
    Platform::RewardedVideoOverlay* overlay = nullptr;
    Recorder recorder;
};

TEST_F(RewardedVideoOverlayThreadTest, ShowsWhileTheVideoPlaysCountingDownAndScrollingTheClip) {
    EXPECT_FALSE(overlay->Screen->IsActiveSelf());
    const float startY = overlay->ClipItems.front()->AnchoredPosition.y;
    AdNetwork::ShowRewarded();
    Frame();
    EXPECT_TRUE(overlay->Screen->IsActiveSelf());
    EXPECT_EQ(overlay->Countdown->GetText(), "5");
    // At 60 frames a second 120 frames are two seconds, which takes the countdown from 5 to 3.
    Frame(120);
    EXPECT_EQ(overlay->Countdown->GetText(), "3");
    EXPECT_NE(overlay->ClipItems.front()->AnchoredPosition.y, startY);
    for (const Platform::RectTransform* item : overlay->ClipItems) {
        // Items wrap around within a half-open range: the lower edge is allowed, the upper one is
        // not, so no item can sit on both ends.
        EXPECT_GE(item->AnchoredPosition.y, -overlay->ClipHeight / 2);
        EXPECT_LT(item->AnchoredPosition.y, overlay->ClipHeight / 2);
    }
    Tap(540.0f, 960.0f);
    EXPECT_TRUE(events.empty()) << "the backdrop takes the taps meant for the game underneath";
    // Together with the 121 frames above this makes at least 321, more than the 300 of a
    // five-second video.
    Frame(200);
    EXPECT_FALSE(overlay->Screen->IsActiveSelf()) << "closed at the end";
    EXPECT_EQ(recorder.events, (std::vector<AdEvent>{AdEvent::Loaded, AdEvent::Opening, AdEvent::Rewarded, AdEvent::Closed}));
}

TEST_F(RewardedVideoOverlayThreadTest, TheCloseButtonEndsTheVideoWithoutTheReward) {
    AdNetwork::ShowRewarded();
    Frame(60);
    const Platform::Vector2 close = CloseButtonCentre();
    Tap(close.x, close.y);
    Frame(2);
    EXPECT_FALSE(AdNetwork::IsVideoShowing());
    EXPECT_FALSE(overlay->Screen->IsActiveSelf());
    // Runs on well past the time at which the video would have ended by itself, so a late reward
    // or a second Closed would show up in the list.
    Frame(300);
    EXPECT_EQ(recorder.events, (std::vector<AdEvent>{AdEvent::Loaded, AdEvent::Opening, AdEvent::Closed}));
}

} // namespace
