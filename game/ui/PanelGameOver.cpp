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
    if (RewardedOutcomes != nullptr) _rewardedConnection = RewardedOutcomes->Connect(this, &PanelGameOver::OnRewardedCallback);
    _gemsConnection = SaveDataManager::OnGemsChange().Connect(this, &PanelGameOver::OnGemsChangeHandler);
    UpdateScore();
    UpdateGems();
    UpdateBestScore();
    ActivateRewardButton();
}

void PanelGameOver::ActivateControls() {
    _controlConnections[0] = _goToMainMenuButton->OnClick().Connect(this, &PanelGameOver::OnGoToMainMenuButtonClick);
    _controlConnections[1] = _rewardButton->OnClick().Connect(this, &PanelGameOver::RewardButtonClick);
}

void PanelGameOver::DeactivateControls() {
    for (Platform::Connection& connection : _controlConnections) connection.Disconnect();
}

void PanelGameOver::DeactivatePanel() {
    _rewardedConnection.Disconnect();
    _rewardedRequest = 0;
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

void PanelGameOver::OnRewardedCallback(std::uint32_t request, bool watched) {
    if (request == 0 || request != _rewardedRequest) return;  // not the video its button started
    _rewardedRequest = 0;
    if (!watched) return;
    SaveDataManager::Instance()->AddGems(Game::Ads().GemsPerAd);  // a full balance stays full
    SaveDataManager::Instance()->Save();  // paid gems are kept at once, not at the next quit
    _rewardButton->GetGameObject().SetActive(false);
}

void PanelGameOver::RewardButtonClick() {
    if (ShowRewarded == nullptr || _rewardedRequest != 0) return;  // no ads, or its video is playing
    _rewardedRequest = ShowRewarded();
}

void PanelGameOver::OnGoToMainMenuButtonClick() {
    GameManager::Instance()->ResetGame();
    // The main menu is authored on every full canvas; a canvas built without one (tests) skips it.
    if (Velk::UI::VelkPanel* menu = GameCanvas::Instance()->PanelMainMenu()) menu->Open();
    AudioController::Instance()->PlayButtonSound();
    Close();
}

} // namespace Velk::Games::Skarn
