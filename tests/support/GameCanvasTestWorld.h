#pragma once
#include <string>

#include "content/ContentRegistration.h"
#include "content/ui/GameCanvasBuilder.h"
#include "game/config/DailyGemsDef.h"
#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/path/PathGenerator.h"
#include "game/player/InputManager.h"
#include "game/player/PlayerSelection.h"
#include "game/progression/SaveDataManager.h"
#include "game/progression/ScoreManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelGameOver.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"
#include "support/EventRaiser.h"
#include "support/SoundRig.h"
#include "support/UiTestWorld.h"

namespace Testing {

// The real game canvas over the authored content, with the managers its panels read (game definitions,
// game, save data, input and score), the heroes as empty children of the hero selection and the sounds
// playing into a recording device. Nothing has started yet when SetUp returns: the test's first Step
// runs Start. Fixtures add their own objects in BuildScene and their seams in Prepare.
class GameCanvasTestWorld : public UiTestWorld {
protected:
    void SetUp() override {
        UiTestWorld::SetUp();
        ResetStatics();
        Prepare();
        ASSERT_EQ(Skarn::Content::LoadContent(Skarn::Content::ContentDirectory() + "/game.json"), "");
        using namespace Velk::Games::Skarn;
        Platform::Engine::BuildScope scope;
        Make("GameDef")->AddComponent<Game>()->Assign(Skarn::Content::Definitions());
        gameManager = Make("GameManager")->AddComponent<GameManager>();
        save = Make("SaveDataManager")->AddComponent<SaveDataManager>();
        Make("InputManager")->AddComponent<InputManager>();
        Make("ScoreManager")->AddComponent<ScoreManager>();
        Platform::GameObject* heroes = Make("PlayerSelection");
        for (std::size_t i = 0; i < Skarn::Content::Definitions().charactersShopData.size(); ++i) {
            Make("Hero" + std::to_string(i), heroes);
        }
        selection = heroes->AddComponent<PlayerSelection>();
        sound.Build();
        BuildScene();
        canvas = Skarn::Content::GameCanvasBuilder::Build(CanvasDailyGems());
    }
    void TearDown() override {
        UiTestWorld::TearDown();
        ResetStatics();
    }

    // Before the content loads, after the statics were reset: seams the scene reads when it is built.
    virtual void Prepare() {}
    // Inside the build scope, after the managers and the sounds and before the canvas.
    virtual void BuildScene() {}
    // The daily gift the canvas is built with (none unless the fixture asks).
    virtual Velk::Games::Skarn::DailyGemsDef CanvasDailyGems() const { return {}; }

    // Every static the managers and the panels keep between tests.
    static void ResetStatics() {
        using namespace Velk::Games::Skarn;
        for (auto* e : {&GameManager::OnStartGame, &GameManager::OnEndGame, &GameManager::OnContinueGame,
                        &GameManager::OnResetGame}) {
            Testing::EventRaiser::Reset(e());
        }
        Testing::EventRaiser::Reset(PathGenerator::OnPathRotatedToEnd());
        Testing::EventRaiser::Reset(ScoreManager::OnScoreChange());
        Testing::EventRaiser::Reset(ScoreManager::OnHighScoreChange());
        Testing::EventRaiser::Reset(SaveDataManager::OnGemsChange());
        Testing::EventRaiser::Reset(InputManager::OnInputLeft());
        Testing::EventRaiser::Reset(InputManager::OnInputRight());
        PanelGameOver::RewardedOutcomes = nullptr;
        PanelGameOver::ShowRewarded = nullptr;
        PanelGameOver::ShouldShowRewardButton = nullptr;
        SaveDataManager::ResetForTests();
        ScoreManager::ResetForTests();
        InputManager::ResetForTests();
        GameManager::ResetForTests();
        PlayerSelection::ResetForTests();
        GameCanvas::ResetForTests();
        PanelGame::ResetForTests();
    }

    // A pointer down at the centre of an element's rectangle as laid out at the reference size.
    using UiTestWorld::Press;
    void Press(Platform::GameObject& element) {
        LayOut();
        const Platform::Vector2 at = element.GetComponent<Platform::RectTransform>()->ScreenCenter();
        Press(at.x, at.y);
    }
    // That press and its release in the next UI frame.
    void Click(Platform::GameObject& element) {
        Press(element);
        const Platform::Vector2 at = element.GetComponent<Platform::RectTransform>()->ScreenCenter();
        Release(at.x, at.y);
    }
    void Click(const Platform::Component* element) { Click(element->GetGameObject()); }

    SoundRig sound;
    Velk::Games::Skarn::GameCanvas* canvas = nullptr;
    Velk::Games::Skarn::GameManager* gameManager = nullptr;
    Velk::Games::Skarn::SaveDataManager* save = nullptr;
    Velk::Games::Skarn::PlayerSelection* selection = nullptr;
};

} // namespace Testing
