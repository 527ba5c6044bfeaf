#pragma once
#include <array>

#include "framework/ui/VelkPanel.h"

namespace Platform {
class GameObject;
class Text;
}
namespace Velk::UI {
class VelkButton;
}
namespace Velk::Utils {
class TweenerAnimator;
}

namespace Velk::Games::Skarn {

// The screen of a run: the score and the gem balance, and the two tap areas that steer the runner (on
// the touch going down). When the run ends it opens the game-over panel and closes itself.
//
// It also helps a new player: the gem counter pops whenever the balance goes up (a star was taken), and
// a hint of the controls shows at the start of runs until the player has changed lanes once in this
// session; it fades out at that first lane change.
class PanelGame : public Velk::UI::VelkPanel {
public:
    // Authored.
    Velk::UI::VelkButton* _tapScreenLeftButton = nullptr;
    Velk::UI::VelkButton* _tapScreenRightButton = nullptr;
    Platform::Text* _currentScoreText = nullptr;
    Platform::Text* _currentGemsText = nullptr;
    // Authored, optional: the animator of the gem counter (CUSTOM_1 is its pop) and the controls hint
    // (an object with its own animator: CUSTOM_EXIT fades it out).
    Velk::Utils::TweenerAnimator* _gemsPopAnimator = nullptr;
    Platform::GameObject* _controlsHint = nullptr;

    // Whether the player has changed lanes in this session (the hint no longer shows). For tests.
    static bool HasChangedLanes() { return s_hasChangedLanes; }
    static void ResetForTests() { s_hasChangedLanes = false; }

protected:
    void ActivatePanel() override;
    void ActivateControls() override;
    void DeactivateControls() override;
    void DeactivatePanel() override;

private:
    void UpdateCurrentScore();
    void UpdateCurrentGems();

    void OnScoreChangeHandler();
    void OnGemsChangeHandler();
    void OnEndGameHandler();
    void OnLeftDownHandler();
    void OnRightDownHandler();
    void OnGemsPopFinished();

    void ShowControlsHint();
    void DismissControlsHint();
    void OnControlsHintFaded();

    // The model events followed while the panel is shown; they end with the panel too.
    Platform::Connection _endGameConnection;
    Platform::Connection _scoreConnection;
    Platform::Connection _gemsConnection;
    std::array<Platform::Connection, 2> _controlConnections;  // the buttons, while the panel is open
    int _shownGems = 0;
    static inline bool s_hasChangedLanes = false;
};

} // namespace Velk::Games::Skarn
