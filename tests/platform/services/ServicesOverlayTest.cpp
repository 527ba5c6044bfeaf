#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Script.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/NativeDialog.h"
#include "platform/services/ServicesOverlay.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/AllocationProbe.h"
#include "support/UiTestWorld.h"

namespace {

using Platform::LocalGameServices;
using Platform::NativeDialog;

// Stands where the game's dialog bridge stands: the object named "DialogManager".
class AnswerRecorder : public Platform::Script {
public:
    std::vector<std::string> answers;
    bool OnMessage(std::string_view message, std::string_view argument) override {
        answers.push_back(std::string(message) + " " + std::string(argument));
        return true;
    }
};

class ServicesOverlayTest : public Testing::UiTestWorld {
protected:
    void SetUp() override {
        UiTestWorld::SetUp();
        NativeDialog::Install();
        services.SetAchievements({{"a", "First steps", "Best score above 200"}, {"b", "Full roster", "Own every hero"}});
        services.SetUtcClock([] { return std::int64_t{1'766'500'000}; });
        overlay = Platform::ServicesOverlay::Create(services);
        recorder = Make(NativeDialog::ReceiverName)->AddComponent<AnswerRecorder>();
    }
    void TearDown() override {
        NativeDialog::Uninstall();
        UiTestWorld::TearDown();
    }
    void SignIn() {
        services.Authenticate({});
        Step(60);
        ASSERT_TRUE(services.IsSignedIn());
    }
    Platform::Vector2 CentreOf(const char* name) {
        Platform::GameObject* object = Platform::GameObject::Find(name);
        EXPECT_NE(object, nullptr) << name;
        return object->GetComponent<Platform::RectTransform>()->ScreenCenter();
    }

    LocalGameServices services;
    Platform::ServicesOverlay* overlay = nullptr;
    AnswerRecorder* recorder = nullptr;
};

TEST_F(ServicesOverlayTest, TheNewestDialogShowsWithTheLabelsSetLastAndItsButtonsAnswerIt) {
    NativeDialog::SetLabel("yes", "NO!", "close");
    const int first = NativeDialog::ShowSelectDialog("Are you sure you want to exit the game?");
    NativeDialog::SetLabel("Sure", "Stay", "close");
    const int second = NativeDialog::ShowSelectDialog("Really?");
    Step();
    EXPECT_EQ(overlay->ShownDialogId(), second);

    LayOut();
    const Platform::Vector2 cancel = CentreOf("Cancel");
    Tap(cancel.x, cancel.y);
    Step();  // the answer arrives as a message on the next frame; the older dialog shows again
    EXPECT_EQ(recorder->answers, std::vector<std::string>{"OnCancel " + std::to_string(second)});
    EXPECT_EQ(overlay->ShownDialogId(), first);

    LayOut();
    const Platform::Vector2 decide = CentreOf("Decide");
    Tap(decide.x, decide.y);
    Step();
    EXPECT_EQ(recorder->answers.back(), "OnSubmit " + std::to_string(first));
    EXPECT_EQ(overlay->ShownDialogId(), 0);
}

TEST_F(ServicesOverlayTest, AFirstToastLongerThanAnyBeforeAllocatesNothing) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    ASSERT_TRUE(Platform::UiSystem::Get().Atlas().LoadFonts(Testing::DisplayFontFile, Testing::IconFontFile));
    // The game's longest: "Achievement unlocked: Full Roster" is one byte past a text's default room.
    services.SetAchievements({{"short", "Warm", ""}, {"long", "Every hero of the whole roster owned", ""}});
    SignIn();
    services.UnlockAchievement("short");
    Step();
    LayOut();
    ASSERT_EQ(overlay->ToastShown(), "Achievement unlocked: Warm");
    EXPECT_EQ(Testing::AllocationsDuring([&] {
                  services.UnlockAchievement("long");
                  Step();
                  LayOut();
              }),
              0u);
    EXPECT_EQ(overlay->ToastShown(), "Achievement unlocked: Every hero of the whole roster owned");
}

TEST_F(ServicesOverlayTest, ScreensListThePlayerAmongRivalsAndTheAchievementsWithDates) {
    services.ShowLeaderboard("board");
    Step();
    EXPECT_FALSE(overlay->IsScreenShown()) << "signed out: no screen";
    SignIn();
    services.ReportScore("board", 640);
    services.ShowLeaderboard("board");
    Step();
    ASSERT_TRUE(overlay->IsScreenShown());
    ASSERT_EQ(overlay->ScreenLines().size(), static_cast<std::size_t>(LocalGameServices::RivalCount) + 1);
    int players = 0;
    for (const std::string& line : overlay->ScreenLines()) players += line.find("You   640   (you)") != std::string::npos;
    EXPECT_EQ(players, 1);

    services.UnlockAchievement("b");
    services.ShowAchievements();
    Step();
    EXPECT_EQ(overlay->ToastShown(), "Achievement unlocked: Full roster");
    const std::vector<std::string> expected{"First steps   locked", "    Best score above 200",
                                            "Full roster   unlocked 2025-12-23", "    Own every hero"};
    EXPECT_EQ(overlay->ScreenLines(), expected);

    LayOut();
    const Platform::Transform* closeLabel = Platform::GameObject::Find("Close")->GetTransform().Find("Label");
    ASSERT_NE(closeLabel, nullptr);
    EXPECT_EQ(closeLabel->GetGameObject().GetComponent<Platform::Text>()->GetText(), "Close");
    const Platform::Vector2 close = CentreOf("Close");
    Tap(close.x, close.y);
    Step();
    EXPECT_FALSE(overlay->IsScreenShown());
    Step(static_cast<int>(LocalGameServices::ToastDuration * 60));
    EXPECT_TRUE(overlay->ToastShown().empty());
}

} // namespace
