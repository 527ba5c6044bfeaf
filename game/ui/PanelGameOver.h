#pragma once
#include <array>
#include <cstdint>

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
// menu, which resets the world for the next run. The video its button started, watched to the end, pays
// GemsPerAd gems once and takes the offer away; one closed early leaves it; other videos' outcomes are
// not its own and pay nothing here.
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
    // ThirdPartyManager::Instance()->Ads()->ShouldShowRewardButton() and ->ShowRewarded() and at
    // ThirdPartyAds::OnRewardedFinished(); tests set their own. Null: never offered, nothing shown, no
    // outcome. ShowRewarded returns the request of the video started, 0 for none; the outcome names the
    // request and tells whether the video was watched to the end.
    static inline bool (*ShouldShowRewardButton)() = nullptr;
    static inline std::uint32_t (*ShowRewarded)() = nullptr;
    static inline Platform::EventSource<std::uint32_t, bool>* RewardedOutcomes = nullptr;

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
    void OnRewardedCallback(std::uint32_t request, bool watched);
    void RewardButtonClick();
    void OnGoToMainMenuButtonClick();

    // Followed while the panel is shown; they end with the panel too.
    Platform::Connection _rewardedConnection;
    Platform::Connection _gemsConnection;
    std::array<Platform::Connection, 2> _controlConnections;  // the buttons, while the panel is open
    std::uint32_t _rewardedRequest = 0;  // the video its button started, while it plays; 0: none
};

} // namespace Velk::Games::Skarn
