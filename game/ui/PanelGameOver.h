#pragma once
#include "framework/ui/VelkPanel.h"
#include "platform/core/Event.h"

namespace Platform {
class Text;
}
namespace Velk::UI {
class VelkButton;
}

namespace Velk::Games::Skarn {

// The screen after a crash: the run's score, the gem balance and the best score (which already counts
// this run), an offer of a rewarded video at about every second game over, and the way back to the main
// menu, which resets the world for the next run. A successful video pays GemsPerAd gems once and takes
// the offer away; a failed one leaves it.
class PanelGameOver : public Velk::UI::VelkPanel {
public:
    // Authored.
    Platform::Text* _scoreText = nullptr;
    Platform::Text* _bestScoreText = nullptr;
    Platform::Text* _gemsText = nullptr;
    Velk::UI::VelkButton* _goToMainMenuButton = nullptr;
    Velk::UI::VelkButton* _rewardButton = nullptr;  // its object is active only while the offer stands
    Platform::Text* _rewardGemText = nullptr;

    // Where the panel meets the ads: the main scene's canvas builder points these at
    // ThirdPartyManager::Instance()->Ads()->ShouldShowRewardButton() and ->ShowRewarded() and relays
    // ThirdPartyManager::OnRewardedFinishedCallback here; tests set their own. Null: never offered,
    // nothing shown.
    static inline bool (*ShouldShowRewardButton)() = nullptr;
    static inline void (*ShowRewarded)() = nullptr;
    static inline Platform::Event<bool> OnRewardedFinishedCallback;

protected:
    void ActivatePanel() override;
    void ActivateControls() override;
    void DeactivateControls() override;
    void DeactivatePanel() override;

private:
    void UpdateScore();
    void UpdateGems();
    void UpdateBestScore();
    void ActivateRewardButton();
    void UpdateRewardGemText();

    void OnGemsChangeHandler();
    void OnRewardedCallback(bool isSuccess);
    void RewardButtonClick();
    void OnGoToMainMenuButtonClick();

    // Followed while the panel is shown; they end with the panel too.
    Platform::Connection _rewardedConnection;
    Platform::Connection _gemsConnection;
};

} // namespace Velk::Games::Skarn
