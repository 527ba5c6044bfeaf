/*
 * Keeps the run's score and gem texts current and passes the two tap areas on to InputManager.
 * ActivatePanel reads both values before it subscribes to their changes, so the texts start
 * correct and the first gem reading becomes the baseline for the pop. A tap first steers, then
 * dismisses the hint, whose static flag carries over from one opening to the next. The end of the
 * run opens the game-over panel and closes this one.
 */
#include "game/ui/PanelGame.h"

#include "framework/ui/VelkButton.h"
#include "framework/utils/TweenerAnimator.h"
#include "game/flow/GameManager.h"
#include "game/player/InputManager.h"
#include "game/progression/SaveDataManager.h"
#include "game/progression/ScoreManager.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelGameOver.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace Velk::Games::Skarn {

using Velk::Utils::TweenerTags;

void PanelGame::ActivatePanel() {
    UpdateCurrentScore();
    UpdateCurrentGems();
    // Opened again before its close animation has hidden it (a quick restart), the panel replaces its
    // subscriptions instead of adding a second set.
    _endGameConnection = GameManager::OnEndGame().Connect(this, &PanelGame::OnEndGameHandler);
    _scoreConnection = ScoreManager::OnScoreChange().Connect(this, &PanelGame::OnScoreChangeHandler);
    _gemsConnection = SaveDataManager::OnGemsChange().Connect(this, &PanelGame::OnGemsChangeHandler);
    ShowControlsHint();
}

void PanelGame::ActivateControls() {
    _controlConnections[0] = _tapScreenLeftButton->OnDown().Connect(this, &PanelGame::OnLeftDownHandler);
    _controlConnections[1] = _tapScreenRightButton->OnDown().Connect(this, &PanelGame::OnRightDownHandler);
}

void PanelGame::DeactivateControls() {
    for (Platform::Connection& connection : _controlConnections) connection.Disconnect();
}

void PanelGame::DeactivatePanel() {
    _endGameConnection.Disconnect();
    _scoreConnection.Disconnect();
    _gemsConnection.Disconnect();
}

void PanelGame::UpdateCurrentScore() { _currentScoreText->SetNumber(ScoreManager::Instance()->CurrentScore()); }

void PanelGame::UpdateCurrentGems() {
    _shownGems = SaveDataManager::Instance()->GetGems();
    _currentGemsText->SetNumber(_shownGems);
}

void PanelGame::OnScoreChangeHandler() { UpdateCurrentScore(); }

void PanelGame::OnGemsChangeHandler() {
    // Read first, because UpdateCurrentGems overwrites _shownGems. Going from 10 to 11 plays the
    // pop; going from 11 to 5, or staying at 11, only rewrites the text.
    const int before = _shownGems;
    UpdateCurrentGems();
    if (_shownGems > before && _gemsPopAnimator != nullptr) {
        // Another gem during a pop ends the running pass and starts a new one.
        _gemsPopAnimator->Stop();
        _gemsPopAnimator->Play(TweenerTags::CUSTOM_1, [this] { OnGemsPopFinished(); });
    }
}

// A pass ends exactly at its end value: the pop is put back at its rest pose.
void PanelGame::OnGemsPopFinished() { _gemsPopAnimator->Reset(TweenerTags::CUSTOM_1); }

void PanelGame::OnEndGameHandler() {
    GameCanvas::Instance()->PanelGameOver()->Open();
    Close();
}

void PanelGame::OnLeftDownHandler() {
    InputManager::Instance()->TapLeftButton();
    DismissControlsHint();
}

void PanelGame::OnRightDownHandler() {
    InputManager::Instance()->TapRightButton();
    DismissControlsHint();
}

void PanelGame::ShowControlsHint() {
    if (_controlsHint == nullptr) return;
    _controlsHint->SetActive(!s_hasChangedLanes);
    if (auto* animator = _controlsHint->GetComponent<Velk::Utils::TweenerAnimator>()) {
        // Undoes what an earlier fade may have left on the object.
        animator->Stop();
        animator->Reset(TweenerTags::CUSTOM_EXIT);
    }
}

void PanelGame::DismissControlsHint() {
    if (s_hasChangedLanes) return;
    // Set before the checks below, so the lane change counts for the session even when there is no
    // hint or it is hidden.
    s_hasChangedLanes = true;
    if (_controlsHint == nullptr || !_controlsHint->IsActiveSelf()) return;
    auto* animator = _controlsHint->GetComponent<Velk::Utils::TweenerAnimator>();
    // Without an animator there is no fade to wait for, so the hint is hidden at once.
    if (animator == nullptr) {
        OnControlsHintFaded();
        return;
    }
    animator->Stop();
    animator->Play(TweenerTags::CUSTOM_EXIT, [this] { OnControlsHintFaded(); });
}

void PanelGame::OnControlsHintFaded() { _controlsHint->SetActive(false); }

} // namespace Velk::Games::Skarn
