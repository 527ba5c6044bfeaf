#include "game/ui/PanelGameOver.h"

#include <string>

#include "framework/ui/VelkButton.h"
#include "game/audio/AudioController.h"
#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/progression/SaveDataManager.h"
#include "game/progression/ScoreManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelMainMenu.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace Velk::Games::Skarn {

void PanelGameOver::ActivatePanel() {
    // Shown again before its close has hidden it, the panel replaces its subscriptions: a hidden panel
    // left on the rewarded outcomes would pay for videos it never offered.
    _rewardedConnection = OnRewardedFinishedCallback.Connect(this, &PanelGameOver::OnRewardedCallback);
    _gemsConnection = SaveDataManager::OnGemsChange.Connect(this, &PanelGameOver::OnGemsChangeHandler);
    UpdateScore();
    UpdateGems();
    UpdateBestScore();
    ActivateRewardButton();
}

void PanelGameOver::ActivateControls() {
    DeactivateControls();
    _goToMainMenuButton->OnClick.Add(this, &PanelGameOver::OnGoToMainMenuButtonClick);
    _rewardButton->OnClick.Add(this, &PanelGameOver::RewardButtonClick);
}

void PanelGameOver::DeactivateControls() {
    _goToMainMenuButton->OnClick.Remove(this, &PanelGameOver::OnGoToMainMenuButtonClick);
    _rewardButton->OnClick.Remove(this, &PanelGameOver::RewardButtonClick);
}

void PanelGameOver::DeactivatePanel() {
    _rewardedConnection.Disconnect();
    _gemsConnection.Disconnect();
    _rewardButton->GetGameObject().SetActive(false);
}

void PanelGameOver::UpdateScore() { _scoreText->SetNumber(ScoreManager::Instance()->CurrentScore()); }
void PanelGameOver::UpdateGems() { _gemsText->SetNumber(SaveDataManager::Instance()->GetGems()); }
void PanelGameOver::UpdateBestScore() { _bestScoreText->SetNumber(SaveDataManager::Instance()->GetHighestScore()); }

void PanelGameOver::ActivateRewardButton() {
    if (ShouldShowRewardButton == nullptr || !ShouldShowRewardButton()) return;
    _rewardButton->GetGameObject().SetActive(true);
    UpdateRewardGemText();
}

void PanelGameOver::UpdateRewardGemText() {
    // "+50": the sign directly followed by the digits.
    std::string text(1, '+');
    text += std::to_string(Game::Ads().GemsPerAd);
    _rewardGemText->SetText(text);
}

void PanelGameOver::OnGemsChangeHandler() { UpdateGems(); }

void PanelGameOver::OnRewardedCallback(bool isSuccess) {
    if (!isSuccess) return;
    SaveDataManager::Instance()->AddGems(Game::Ads().GemsPerAd);  // a full balance stays full
    SaveDataManager::Instance()->Save();  // paid gems are kept at once, not at the next quit
    _rewardButton->GetGameObject().SetActive(false);
}

void PanelGameOver::RewardButtonClick() {
    if (ShowRewarded != nullptr) ShowRewarded();
}

void PanelGameOver::OnGoToMainMenuButtonClick() {
    GameManager::Instance()->ResetGame();
    // The main menu is authored on every full canvas; a canvas built without one (tests) skips it.
    if (Velk::UI::VelkPanel* menu = GameCanvas::Instance()->PanelMainMenu()) menu->Open();
    AudioController::Instance()->PlayButtonSound();
    Close();
}

} // namespace Velk::Games::Skarn
