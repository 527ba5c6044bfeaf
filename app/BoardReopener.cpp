/*
 * Works as a small state machine that takes one step per frame, just after the poll stage. A
 * pending release goes first, then the check whether the leaderboard is open, and a new press
 * comes last, so a press spans two frames and an open board ends the work before another press is
 * made.
 */
#include "app/BoardReopener.h"

#include "framework/ui/VelkButton.h"
#include "framework/ui/VelkPanel.h"
#include "game/ui/GameCanvas.h"
#include "game/ui/PanelMainMenu.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/ServicesOverlay.h"
#include "platform/ui/RectTransform.h"

namespace Skarn::App {

void BoardReopener::AfterStage(Platform::FrameStage stage, Platform::FrameLoop&) {
    if (stage != Platform::FrameStage::PollEvents || _done) return;
    // The up repeats the stored position of the down, and the return leaves the board check to the
    // next frame.
    if (_upPending) {
        Platform::Input::PushPointerUp(_upX, _upY, PointerId);
        _upPending = false;
        return;
    }
    Platform::LocalGameServices& services = Platform::LocalGameServices::Shared();
    if (services.OpenScreen() == Platform::LocalGameServices::Screen::Leaderboard) {
        _done = true;
        Platform::Log::Info("Watching: back on the leaderboard");
        if (Platform::GameObject* object = Platform::GameObject::Find(Platform::ServicesOverlay::ObjectName)) {
            if (auto* overlay = object->GetComponent<Platform::ServicesOverlay>(); overlay != nullptr && !_message.empty()) {
                overlay->SetWatchStatus(_message);
            }
        }
        return;
    }
    auto* canvas = Velk::Games::Skarn::GameCanvas::Instance();
    auto* menu = canvas != nullptr ? canvas->PanelMainMenu() : nullptr;
    if (menu == nullptr || !Velk::UI::VelkPanel::IsOpen(menu) || !services.IsSignedIn() || menu->_leaderboardButton == nullptr) return;
    // The countdown stands still while the menu is closed or the sign-in is pending, because the
    // return above comes first.
    _wait -= Platform::Time::DeltaTime();
    if (_wait > 0.0f) return;
    const auto* rect = menu->_leaderboardButton->GetGameObject().GetComponent<Platform::RectTransform>();
    if (rect == nullptr || !rect->WasLaidOut()) return;
    // Tested after the one-second wait, so the fifth press still gets its time to open the board
    // before the warning.
    if (_presses == MaxPresses) {
        _done = true;
        Platform::Log::Warning("Watching: the leaderboard did not open again after the watched run");
        return;
    }
    ++_presses;
    _wait = 1.0f;
    const Platform::Vector2 at = rect->ScreenCenter();
    Platform::Input::PushPointerDown(at.x, at.y, PointerId);
    _upX = at.x;
    _upY = at.y;
    _upPending = true;
}

} // namespace Skarn::App
