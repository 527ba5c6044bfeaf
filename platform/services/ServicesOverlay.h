#pragma once
#include <string>
#include <vector>

#include "platform/scene/Script.h"

namespace Platform {

class GameObject;
class LocalGameServices;
class Text;

// What the desktop stand-ins show on screen, drawn with the UI toolkit above the game's canvases: the
// newest open native dialog (message, decide and cancel buttons), the game-services screen that is open
// (the leaderboard with the player among seeded rivals, or the achievements with their names, locked or
// unlocked, and dates; a close button), and the toast of a new unlock. A dialog or a screen covers the
// game with a backdrop that takes the pointer, so taps do not reach the game behind it.
//
// Create makes it on its own object in the persistent scene; it follows the stand-ins' state every frame
// and rebuilds its texts only when that state changed.
class ServicesOverlay : public Script {
public:
    static constexpr const char* ObjectName = "ServicesOverlay";
    static constexpr int SortOrder = 1000;

    // services: the stand-in whose screens and toast are shown (not owned; it outlives the overlay).
    static ServicesOverlay* Create(LocalGameServices& services);

    void LateUpdate() override;

    // For tests and the bot: the dialog on top (0 when none), the visible texts.
    int ShownDialogId() const { return _shownDialog; }
    bool IsScreenShown() const;
    const std::string& ToastShown() const;
    // The rows of the open screen, one text each, top to bottom.
    const std::vector<std::string>& ScreenLines() const { return _screenLines; }

    // The buttons' actions (also what a click on them does).
    void PressDecide();
    void PressCancel();
    void PressClose();

private:
    void Build();
    void RefreshDialog();
    void RefreshScreen();

    LocalGameServices* _services = nullptr;
    GameObject* _dialogLayer = nullptr;
    Text* _dialogMessage = nullptr;
    Text* _decideLabel = nullptr;
    Text* _cancelLabel = nullptr;
    GameObject* _screenLayer = nullptr;
    Text* _screenTitle = nullptr;
    Text* _screenBody = nullptr;
    GameObject* _toast = nullptr;
    Text* _toastText = nullptr;
    std::size_t _toastRoom = 0;  // the toast text's room: the longest toast the services can show
    int _shownDialog = 0;
    unsigned _shownRevision = ~0u;
    std::vector<std::string> _screenLines;
    std::string _body;
};

} // namespace Platform
