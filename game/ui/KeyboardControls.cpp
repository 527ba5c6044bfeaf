/*
 * Turns key presses into pointer events on the buttons of whichever panel is open, so the panels'
 * own handlers do the work and no game rule is repeated here. Update reads the keys, walks the
 * canvas's panels in a fixed order and sends only to the first open one. The class keeps no state
 * of its own between frames.
 */
#include "game/ui/KeyboardControls.h"

#include "framework/ui/VelkButton.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelGame.h"
#include "game/ui/PanelGameOver.h"
#include "game/ui/PanelMainMenu.h"
#include "game/ui/PanelSettings.h"
#include "game/ui/PanelShop.h"
#include "platform/core/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/services/AdNetwork.h"
#include "platform/ui/UiSystem.h"

namespace Velk::Games::Skarn {
namespace {
using Platform::Input;
using Platform::Key;
using Velk::UI::VelkPanel;

} // namespace

bool KeyboardControls::LeftPressed() { return Input::GetKeyDown(Key::Left) || Input::GetKeyDown(Key::A); }
bool KeyboardControls::RightPressed() { return Input::GetKeyDown(Key::Right) || Input::GetKeyDown(Key::D); }
bool KeyboardControls::MainPressed() { return Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space); }

// Enough for the tap areas, because PanelGame listens to OnDown there; the Up ends the press in
// the same call.
void KeyboardControls::Tap(Platform::GameObject& element) {
    Platform::EventSystem& events = Platform::UiSystem::Get().Events();
    events.Send(element, Platform::PointerEventType::Down);
    events.Send(element, Platform::PointerEventType::Up);
}

// The whole sequence of a press, needed because the handlers of the shop, settings, menu and
// game-over buttons hang on OnClick.
void KeyboardControls::Click(Platform::GameObject& element) {
    Platform::EventSystem& events = Platform::UiSystem::Get().Events();
    events.Send(element, Platform::PointerEventType::Down);
    events.Send(element, Platform::PointerEventType::Up);
    events.Send(element, Platform::PointerEventType::Click);
}

void KeyboardControls::Update() {
    const GameCanvas* canvas = GameCanvas::Instance();
    if (canvas == nullptr || Platform::AdNetwork::IsVideoShowing()) return;
    const bool left = LeftPressed();
    const bool right = RightPressed();
    const bool main = MainPressed();
    if (!left && !right && !main) return;

    // The topmost open panel takes the keys: the settings lie over the main menu.
    if (PanelGame* game = canvas->PanelGame(); VelkPanel::IsOpen(game)) {
        // The two sides are tested separately: both pressed in one frame send both taps, left
        // first.
        if (left) Tap(game->_tapScreenLeftButton->GetGameObject());
        if (right) Tap(game->_tapScreenRightButton->GetGameObject());
    } else if (PanelShop* shop = canvas->PanelShop(); VelkPanel::IsOpen(shop)) {
        // Several keys in one frame are sent in this order, browsing ahead of buying.
        if (left) Click(shop->_leftButton->GetGameObject());
        if (right) Click(shop->_rightButton->GetGameObject());
        if (main) Click(shop->_buyButton->GetGameObject());
    } else if (PanelSettings* settings = canvas->PanelSettings(); VelkPanel::IsOpen(settings)) {
        if (main) Click(settings->_backButton->GetGameObject());
    } else if (PanelMainMenu* menu = canvas->PanelMainMenu(); VelkPanel::IsOpen(menu)) {
        if (main) Click(menu->_startGameButton->GetGameObject());
    } else if (PanelGameOver* over = canvas->PanelGameOver(); VelkPanel::IsOpen(over)) {
        if (main) Click(over->_goToMainMenuButton->GetGameObject());
    }
}

} // namespace Velk::Games::Skarn
