#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/ContentRegistration.h"
#include "content/ui/GameCanvasBuilder.h"
#include "content/ui/UiParts.h"
#include "framework/ui/VelkButton.h"
#include "framework/utils/EncryptionHelper.h"
#include "framework/utils/JsonSerialization.h"
#include "framework/utils/Tweener.h"
#include "framework/utils/TweenerAnimator.h"
#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/player/CameraController.h"
#include "game/player/InputManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerSelection.h"
#include "game/progression/SaveData.h"
#include "game/progression/SaveDataManager.h"
#include "game/progression/ScoreManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelMainMenu.h"
#include "game/ui/PanelSettings.h"
#include "game/ui/PanelShop.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Input.h"
#include "platform/storage/PreferencesStore.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Utf8.h"
#include "support/SoundRig.h"
#include "support/GameCanvasTestWorld.h"
#include "support/ScratchFolder.h"

namespace {

using namespace Velk::Games::Skarn;
using Velk::UI::VelkPanel;

// The authored heroes: Pip (speed 9, free), Brisk (10, 150 gems), Quill (11, 400), Bolt (12.5, 900).
constexpr int HeroCount = 4;

// The game canvas with its five panels (and the authored daily gift), a camera rig with its three poses
// and the runner, links opened into a list. Pointers go through the real event system.
class MenusTest : public Testing::GameCanvasTestWorld {
protected:
    void SetUp() override {
        GameCanvasTestWorld::SetUp();
        if (HasFatalFailure()) return;
        menu = canvas->PanelMainMenu();
        settings = canvas->PanelSettings();
        shop = canvas->PanelShop();
        Step();  // first frame: the managers start, the canvas opens the menu
        Settle();
    }
    void Prepare() override {
        logged.clear();
        Platform::PreferencesStore::Shared().Close();  // a record saved by an earlier test is not read
        Platform::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void BuildScene() override {
        runner = Make("Player")->AddComponent<PlayerController>();
        gameManager->_playerController = runner;
        Platform::GameObject* rig = Make("CameraRig");
        camera = rig->AddComponent<CameraController>();
        camera->_camLocalTransform = &Make("Camera", rig)->GetTransform();
        camera->_menuLocalTransform = &Make("MenuPose", rig)->GetTransform();
        camera->_gameLocalTransform = &Make("GamePose", rig)->GetTransform();
        camera->_shopLocalTransform = &Make("ShopPose", rig)->GetTransform();
    }
    DailyGemsDef CanvasDailyGems() const override { return Skarn::Content::Definitions().dailyGems; }
    void TearDown() override {
        GameCanvasTestWorld::TearDown();
        Platform::Application::SetUrlOpener({});
        Platform::PreferencesStore::Shared().Close();
        if (!dir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }

    // The preferences store in a scratch directory, so that the game's own saves reach a file.
    void OpenStore() {
        const std::string pattern = Testing::ScratchFolder("skarn-menus");
        dir = pattern;
        ASSERT_TRUE(Platform::PreferencesStore::Shared().Open(dir));
    }
    // The record as the file holds it (a fresh one, and a failure, when there is none).
    SaveData StoredRecord() const {
        Platform::PreferencesStore fromDisk;
        EXPECT_TRUE(fromDisk.Open(dir));
        const auto text = Velk::Utils::EncryptionHelper::Decrypt(fromDisk.GetString(Velk::Utils::JsonSerialization::StoreKey()));
        const auto record = text ? Velk::Utils::JsonSerialization::FromJson<SaveData>(*text) : std::nullopt;
        EXPECT_TRUE(record.has_value()) << "no record in the file";
        return record.value_or(SaveData{});
    }

    // Frames until every open or close animation is over.
    void Settle() { Step(30); }
    // What the sound device was handed since the last call.
    std::vector<std::string> Sounds() {
        Testing::SoundRig::Flush();
        std::vector<std::string> all = sound.Played();
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(soundsSeen), all.end());
        soundsSeen = all.size();
        return fresh;
    }
    // The record as a case gives it: the balance and the owned heroes ('1' owned), the hero in use.
    void Record(int gems, const std::string& owned, int current = 0) {
        std::vector<bool>& bought = save->GetBoughtHeroes();
        for (int i = 0; i < HeroCount; ++i) bought[static_cast<std::size_t>(i)] = owned[static_cast<std::size_t>(i)] == '1';
        save->SetCurrentHero(current);
        save->SetGems(gems);
        Sounds();
    }
    void OpenShop() {
        Click(menu->_shopButton);
        Settle();
        ASSERT_EQ(shop->CurrentState(), VelkPanel::State::Open);
        Sounds();
    }
    bool CallToAction() const { return menu->CanBuyCallToAction->IsActiveSelf(); }

    // The buy button's face: "IN USE", "USE" or the price, with the look of the label and the button.
    // dimmed: drawn with the disabled look, the button's state and the label's opacity both.
    struct Face {
        std::string label;
        bool interactable;
        bool red;
        bool dimmed;
    };
    Face BuyFace() {
        const bool owned = shop->_buyButtonBoughtText->GetGameObject().IsActiveSelf();
        EXPECT_NE(owned, shop->_buyButtonPriceText->GetGameObject().IsActiveSelf());
        EXPECT_EQ(owned, !shop->_buyButtonGemImage->GetGameObject().IsActiveSelf());
        const Platform::Text* label = owned ? shop->_buyButtonBoughtText : shop->_buyButtonPriceText;
        const Platform::Color c = label->GetColor();
        LayOut();
        const Platform::Button* button = shop->_buyButton->Button();
        const bool buttonDimmed = button->CurrentState() == Platform::Button::State::Disabled;
        const bool labelDimmed = c.a == button->GetColors().Disabled.a;
        EXPECT_FLOAT_EQ(c.a, labelDimmed ? button->GetColors().Disabled.a : button->GetColors().Normal.a);
        EXPECT_EQ(buttonDimmed, labelDimmed) << "the label is dimmed exactly with the button";
        return {label->GetText(), button->IsInteractable(), c.r == 1.0f && c.g == 0.0f && c.b == 0.0f && c.a == 1.0f,
                buttonDimmed || labelDimmed};
    }

    std::vector<std::string> opened;
    std::string dir;
    std::size_t soundsSeen = 0;
    PanelMainMenu* menu = nullptr;
    PanelSettings* settings = nullptr;
    PanelShop* shop = nullptr;
    PlayerController* runner = nullptr;
    CameraController* camera = nullptr;
};

TEST_F(MenusTest, TheCallToActionShowsExactlyWhileAnUnownedHeroIsAffordable) {
    struct Case {
        int gems;
        const char* owned;
        bool shown;
    };
    const Case cases[] = {
        {0, "1000", false},     // nothing affordable
        {149, "1000", false},   // one short of the cheapest
        {150, "1000", true},    // the price exactly
        {400, "1100", true},    // the next one
        {399, "1100", false},
        {100000, "1111", false},  // every hero owned, whatever the balance
        {900, "1110", true},
        {150, "1011", true},    // a gap in the owned heroes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gems) + " gems, owned " + c.owned);
        Record(c.gems, c.owned);  // the gem change refreshes the open menu at once
        EXPECT_EQ(CallToAction(), c.shown);
    }
    // It follows the balance while the menu is open.
    Record(0, "1000");
    EXPECT_FALSE(CallToAction());
    save->SetGems(150);
    EXPECT_TRUE(CallToAction());
}

TEST_F(MenusTest, AStoredListLongerThanTheHeroesIsWalkedOnlyAsFarAsTheHeroes) {
    // Saved by a build with six heroes (or damaged): the two flags past this game's four are not heroes.
    std::vector<bool>& bought = save->GetBoughtHeroes();
    bought = {true, true, true, true, false, false};
    save->SetGems(100000);
    EXPECT_FALSE(CallToAction());
    bought = {true, false, true, true, false, false};
    save->SetGems(150);
    EXPECT_TRUE(CallToAction());
}

TEST_F(MenusTest, TheMainMenuButtonsOpenTheirScreensWithTheirSounds) {
    EXPECT_EQ(menu->CurrentState(), VelkPanel::State::Open);
    Sounds();

    // Settings open over the menu, which stays open; back closes only the settings, silently.
    Click(menu->_settingsButton);
    Settle();
    EXPECT_EQ(settings->CurrentState(), VelkPanel::State::Open);
    EXPECT_EQ(menu->CurrentState(), VelkPanel::State::Open);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"ButtonClick"});
    EXPECT_EQ(settings->_versionText->GetText(), Platform::Application::Version());
    Click(settings->_termsButton);
    EXPECT_EQ(opened, std::vector<std::string>{Game::PrivacyPolicyURL()});
    Click(settings->_backButton);
    Settle();
    EXPECT_EQ(settings->CurrentState(), VelkPanel::State::Closed);
    EXPECT_EQ(menu->CurrentState(), VelkPanel::State::Open);
    EXPECT_TRUE(Sounds().empty());  // neither terms nor back play a sound
    EXPECT_EQ(menu->TimesOpened(), 1);

    // The game-service buttons play the button sound even without a service to open.
    Click(menu->_leaderboardButton);
    Click(menu->_achievementButton);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"ButtonClick", "ButtonClick"}));

    // Start: the run starts (its tap sound), the game panel opens, the menu closes.
    Click(menu->_startGameButton);
    Settle();
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Tap"});
    EXPECT_EQ(canvas->PanelGame()->CurrentState(), VelkPanel::State::Open);
    EXPECT_EQ(menu->CurrentState(), VelkPanel::State::Closed);
    EXPECT_EQ(camera->CurrentLocalTransform(), camera->_gameLocalTransform);
}

TEST_F(MenusTest, TheSoundSwitchMutesThenUnmutesWithItsIconAndTheSecondPressIsHeard) {
    Click(menu->_settingsButton);
    Settle();
    Sounds();
    const std::string on = settings->_soundIcon->GetText();
    Click(settings->_soundButton);
    EXPECT_TRUE(save->GetAudioMuted());
    EXPECT_TRUE(Platform::AudioSystem::IsPaused());
    EXPECT_NE(settings->_soundIcon->GetText(), on);
    EXPECT_TRUE(Sounds().empty());
    Click(settings->_soundButton);
    EXPECT_FALSE(save->GetAudioMuted());
    EXPECT_EQ(settings->_soundIcon->GetText(), on);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"ButtonClick"});
}

// A run muted from the command line pauses the sound without touching the record's switch.
TEST_F(MenusTest, SoundPausedForTheRunShowsAsOffAndTheSwitchTurnsItOn) {
    ASSERT_FALSE(save->GetAudioMuted());
    Platform::AudioSystem::SetPaused(true);
    Click(menu->_settingsButton);
    Settle();
    const std::string off = settings->_soundIcon->GetText();
    EXPECT_EQ(off, Platform::Utf8::FromCodePoint(settings->_soundOffSprite));
    Click(settings->_soundButton);
    EXPECT_FALSE(Platform::AudioSystem::IsPaused());
    EXPECT_FALSE(save->GetAudioMuted());
    EXPECT_EQ(settings->_soundIcon->GetText(), Platform::Utf8::FromCodePoint(settings->_soundOnSprite));
}

TEST_F(MenusTest, TheShopFacesFollowTheRecord) {
    struct Case {
        const char* name;
        int gems;
        const char* owned;
        int current;
        int browseRight;  // presses of the right arrow after opening
        Face face;
    };
    const Case cases[] = {
        {"opens on the hero in use", 0, "1000", 0, 0, {"IN USE", false, false, true}},
        {"opens on another hero in use", 0, "1010", 2, 0, {"IN USE", false, false, true}},
        {"owned, not in use", 0, "1010", 2, 2, {"USE", true, false, false}},
        {"short of the price: pure red", 149, "1000", 0, 1, {"150", true, true, false}},
        {"the price exactly: authored colour", 150, "1000", 0, 1, {"150", true, false, false}},
        {"far short", 150, "1000", 0, 3, {"900", true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record(c.gems, c.owned, c.current);
        OpenShop();
        for (int i = 0; i < c.browseRight; ++i) Click(shop->_rightButton);
        const Face face = BuyFace();
        EXPECT_EQ(face.label, c.face.label);
        EXPECT_EQ(face.interactable, c.face.interactable);
        EXPECT_EQ(face.red, c.face.red);
        EXPECT_EQ(face.dimmed, c.face.dimmed);
        if (!c.face.red && c.face.label != "IN USE" && c.face.label != "USE") {
            EXPECT_EQ(shop->_buyButtonPriceText->GetColor(), Skarn::Content::UiParts::Palette::Ink);
        }
        Click(shop->_backButton);
        Settle();
        ASSERT_EQ(menu->CurrentState(), VelkPanel::State::Open);
    }
}

TEST_F(MenusTest, BrowsingWrapsAndShowsNameSpeedAndModelTogether) {
    Record(0, "1000", 0);
    OpenShop();
    EXPECT_EQ(shop->SelectedHeroIndex(), 0);
    Click(shop->_leftButton);  // from the first to the last
    EXPECT_EQ(shop->SelectedHeroIndex(), HeroCount - 1);
    EXPECT_EQ(selection->IndexPlayer(), HeroCount - 1);
    EXPECT_EQ(shop->_characterNameText->GetText(), "Bolt");
    Click(shop->_rightButton);  // from the last to the first
    EXPECT_EQ(shop->SelectedHeroIndex(), 0);
    EXPECT_EQ(selection->IndexPlayer(), 0);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"ButtonClick", "ButtonClick"}));

    // The speed bar: speed / 11 * 571 (Quill runs at 11).
    const auto* bar = shop->_speedBarImage->GetGameObject().GetComponent<Platform::RectTransform>();
    Click(shop->_rightButton);
    Click(shop->_rightButton);
    EXPECT_EQ(shop->_characterNameText->GetText(), "Quill");
    EXPECT_FLOAT_EQ(bar->AnchoredPosition.x, 571.0f);
    Click(shop->_leftButton);
    EXPECT_FLOAT_EQ(bar->AnchoredPosition.x, 10.0f / 11.0f * 571.0f);

    // Leaving on a hero not owned brings back the model of the hero in use.
    Click(shop->_rightButton);
    Click(shop->_rightButton);
    EXPECT_EQ(selection->IndexPlayer(), 3);
    Click(shop->_backButton);
    Settle();
    EXPECT_EQ(selection->IndexPlayer(), 0);
}

TEST_F(MenusTest, BuyingPaysOnceSelectsSavesAndRefusalsChangeNothing) {
    OpenStore();
    Record(150, "1000", 0);
    OpenShop();
    Click(shop->_rightButton);
    Sounds();
    Click(shop->_buyButton);
    EXPECT_EQ(save->GetGems(), 0);
    EXPECT_TRUE(save->GetBoughtHeroes()[1]);
    EXPECT_EQ(save->GetCurrentHero(), 1);
    // The purchase is saved at once: the file holds the balance, the hero owned and in use.
    SaveData stored = StoredRecord();
    EXPECT_EQ(stored.Gems, 0);
    EXPECT_EQ(stored.BoughtHeroes, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(stored.CurrentHero, 1);
    EXPECT_EQ(BuyFace().label, "IN USE");
    EXPECT_EQ(shop->_gemsText->GetText(), "0");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"GemObtained"});  // the gem change's sound, no button sound
    EXPECT_EQ(shop->HeroesBought(), 1);
    EXPECT_EQ(shop->GemsSpent(), 150);

    // A hero out of reach: the error sound and nothing else.
    Click(shop->_rightButton);
    Sounds();
    Click(shop->_buyButton);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Error"});
    EXPECT_EQ(save->GetGems(), 0);
    EXPECT_FALSE(save->GetBoughtHeroes()[2]);
    EXPECT_EQ(save->GetCurrentHero(), 1);

    // An owned hero not in use is taken into use; pressing again on the hero in use keeps it and sounds.
    Click(shop->_leftButton);
    Click(shop->_leftButton);
    EXPECT_EQ(BuyFace().label, "USE");
    Sounds();
    Click(shop->_buyButton);
    EXPECT_EQ(save->GetCurrentHero(), 0);
    EXPECT_EQ(StoredRecord().CurrentHero, 0) << "taking a hero into use is saved at once too";
    EXPECT_EQ(BuyFace().label, "IN USE");
    Click(shop->_buyButton);
    EXPECT_EQ(save->GetCurrentHero(), 0);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"ButtonClick", "ButtonClick"}));
    EXPECT_EQ(shop->HeroesBought(), 1);
}

TEST_F(MenusTest, TheShopTurnsTheRunnerAndMovesTheCameraAndTheMenuBringsThemBack) {
    EXPECT_EQ(camera->CurrentLocalTransform(), camera->_menuLocalTransform);
    OpenShop();
    EXPECT_EQ(camera->CurrentLocalTransform(), camera->_shopLocalTransform);
    Step(70);
    EXPECT_NEAR(runner->GetTransform().GetEulerAngles().y, 90.0f, 0.5f);
    Click(shop->_backButton);
    Settle();
    Step(70);
    EXPECT_EQ(camera->CurrentLocalTransform(), camera->_menuLocalTransform);
    EXPECT_NEAR(runner->GetTransform().GetEulerAngles().y, 0.0f, 0.5f);
}

TEST_F(MenusTest, KeysPressTheOpenPanelsButtons) {
    const auto press = [this](Platform::Key key) {
        Platform::Input::BeginFrame();
        Platform::Input::PushKeyDown(key);
        Step();
        Platform::Input::BeginFrame();
    };
    Record(150, "1000", 0);
    // The shop: Right browses, Enter buys the hero shown.
    OpenShop();
    press(Platform::Key::D);
    EXPECT_EQ(shop->SelectedHeroIndex(), 1);
    press(Platform::Key::Left);
    press(Platform::Key::Right);
    press(Platform::Key::Enter);
    EXPECT_TRUE(save->GetBoughtHeroes()[1]);
    EXPECT_EQ(save->GetCurrentHero(), 1);
    Click(shop->_backButton);
    Settle();

    // The main menu: Space starts; in the run the arrows steer on the press.
    std::vector<std::string> lanes;
    const Platform::Connection listening = InputManager::OnInputLeft().Connect([&lanes] { lanes.push_back("left"); });
    const Platform::Connection listening2 = InputManager::OnInputRight().Connect([&lanes] { lanes.push_back("right"); });
    press(Platform::Key::Space);
    ASSERT_EQ(canvas->PanelGame()->CurrentState(), VelkPanel::State::Open);
    press(Platform::Key::A);
    press(Platform::Key::Right);
    EXPECT_EQ(lanes, (std::vector<std::string>{"left", "right"}));
}

TEST_F(MenusTest, TheNewPanelsOpenAndCloseQuickly) {
    for (VelkPanel* panel : {static_cast<VelkPanel*>(menu), static_cast<VelkPanel*>(settings), static_cast<VelkPanel*>(shop)}) {
        SCOPED_TRACE(panel->GetGameObject().GetName());
        const auto* animator = panel->GetGameObject().GetComponent<Velk::Utils::TweenerAnimator>();
        ASSERT_NE(animator, nullptr);
        for (auto tag : {Velk::Utils::TweenerTags::PANEL_OPEN, Velk::Utils::TweenerTags::PANEL_CLOSE}) {
            EXPECT_FALSE(animator->TweenersOf(tag).empty());
            for (const Velk::Utils::Tweener* tweener : animator->TweenersOf(tag)) {
                EXPECT_LE(tweener->_delay + tweener->_duration, 0.3f);
                EXPECT_FALSE(tweener->_loop);
            }
        }
    }
}

} // namespace

namespace {
// The buttons of the main menu, the settings and the shop take touches in a rectangle at least
// UiParts::MinimumTouchTarget units across around their faces (on a landscape phone the faces alone are
// smaller than a finger).
class TouchTargetsTest : public MenusTest {
protected:
    // How far the button takes touches along a line through its face's centre (canvas units, one unit apart:
    // the layout is at the reference size).
    float Reach(Platform::GameObject& object, Platform::Vector2 centre, Platform::Vector2 step) {
        int taken = 0;
        for (int i = -400; i <= 400; ++i) {
            const Platform::Vector2 at = centre + step * static_cast<float>(i);
            if (Platform::UiSystem::Get().Events().Raycast(at).Target == &object) ++taken;
        }
        return static_cast<float>(taken);
    }
    void ExpectTouchTarget(const Velk::UI::VelkButton* button) {
        LayOut();
        Platform::GameObject& object = button->GetGameObject();
        SCOPED_TRACE(object.GetName());
        const Platform::Vector2 centre = object.GetComponent<Platform::RectTransform>()->ScreenCenter();
        EXPECT_GE(Reach(object, centre, {1.0f, 0.0f}), Skarn::Content::UiParts::MinimumTouchTarget - 1.0f) << "across";
        EXPECT_GE(Reach(object, centre, {0.0f, 1.0f}), Skarn::Content::UiParts::MinimumTouchTarget - 1.0f) << "down";
    }
};

TEST_F(TouchTargetsTest, EveryButtonOfTheMenusTakesTouchesAFingerWideAroundItsFace) {
    for (const Velk::UI::VelkButton* button : {menu->_startGameButton, menu->_settingsButton, menu->_shopButton,
                                              menu->_leaderboardButton, menu->_achievementButton}) {
        ExpectTouchTarget(button);
    }
    Click(menu->_settingsButton);
    Settle();
    for (const Velk::UI::VelkButton* button : {settings->_backButton, settings->_soundButton, settings->_termsButton}) {
        ExpectTouchTarget(button);
    }
    Click(settings->_backButton);
    Settle();
    OpenShop();
    for (const Velk::UI::VelkButton* button : {shop->_backButton, shop->_leftButton, shop->_rightButton, shop->_buyButton}) {
        ExpectTouchTarget(button);
    }
}
} // namespace
