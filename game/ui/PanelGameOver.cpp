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
    OnRewardedFinishedCallback.Add(this, &PanelGameOver::OnRewardedCallback);
    SaveDataManager::OnGemsChange.Add(this, &PanelGameOver::OnGemsChangeHandler);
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
    OnRewardedFinishedCallback.Remove(this, &PanelGameOver::OnRewardedCallback);
    SaveDataManager::OnGemsChange.Remove(this, &PanelGameOver::OnGemsChangeHandler);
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
    _rewardGemText->SetText("+" + std::to_string(Game::Ads().GemsPerAd));
}

void PanelGameOver::OnGemsChangeHandler() { UpdateGems(); }

void PanelGameOver::OnRewardedCallback(bool isSuccess) {
    if (!isSuccess) return;
    SaveDataManager::Instance()->AddGems(Game::Ads().GemsPerAd);  // a full balance stays full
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
