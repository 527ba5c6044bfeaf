/*
 * Runs a panel's open and close sequences around its animator: Open completes within one call,
 * while Close leaves its last steps to a callback that runs when the close animation is over.
 */
#include "framework/ui/VelkPanel.h"

#include <cassert>

#include "framework/utils/TweenerAnimator.h"
#include "platform/scene/GameObject.h"

namespace Velk::UI {

using Velk::Utils::TweenerTags;

void VelkPanel::Awake() {
    _tweenerAnimator = GetGameObject().GetComponent<Velk::Utils::TweenerAnimator>();
    assert(_tweenerAnimator != nullptr && "a panel needs a TweenerAnimator on its own object, added before it");
    _currentState = State::Closed;
    Hide();
}

void VelkPanel::Open() {
    ++_timesOpened;
    _onOpen.Raise();
    Show();
    _currentState = State::Opening;
    _tweenerAnimator->Stop();
    _tweenerAnimator->Play(TweenerTags::PANEL_OPEN);
    _currentState = State::Open;
    ActivateControls();
}

void VelkPanel::Close() {
    _onClose.Raise();
    DeactivateControls();
    // Set before Play, because without close tweeners the callback runs inside that call; set
    // afterwards, it would overwrite Closed on a panel that is already hidden.
    _currentState = State::Closing;
    _tweenerAnimator->End();
    _tweenerAnimator->Play(TweenerTags::PANEL_CLOSE, [this] { OnCloseFinished(); });
}

void VelkPanel::OnCloseFinished() {
    _currentState = State::Closed;
    _tweenerAnimator->Reset(TweenerTags::PANEL_CLOSE);
    Hide();
}

void VelkPanel::Show() {
    GetGameObject().SetActive(true);
    ActivatePanel();
}

void VelkPanel::Hide() {
    DeactivatePanel();
    GetGameObject().SetActive(false);
}

} // namespace Velk::UI
