#pragma once
#include <cstdint>

#include "platform/core/Event.h"
#include "platform/scene/Script.h"

namespace Velk::Utils {
class TweenerAnimator;
}

namespace Velk::UI {

// The base of every screen. It owns the life cycle (states, open and close animations, the order of the
// hooks) so that a concrete panel only fills in four hooks:
// - ActivatePanel: inside Show, before the open animation starts: refresh what the panel shows and
//   subscribe to the model events it follows. ActivatePanel can run again without a DeactivatePanel
//   between (Open during the close animation drops its hide), and a panel can be destroyed while shown:
//   keep those subscriptions in Platform::Connection members, assigned here, so that they are replaced
//   rather than doubled and end with the panel.
// - ActivateControls: last step of Open: connect the button handlers, into Platform::Connection members
//   (assigning one replaces its handler, so none is ever attached twice).
// - DeactivateControls: second step of Close: disconnect them, so a closing panel ignores its buttons.
// - DeactivatePanel: inside Hide, once at creation and again whenever the close animation has ended:
//   unsubscribe from the model and put optional visuals back. It runs before any ActivatePanel.
//
// Open and Close do not look at the state: each runs its whole sequence whenever it is called, and
// callers pair them. The state is Open as soon as the open animation has started. The panel needs a
// TweenerAnimator on its own object, added before the panel so that it has collected its tweeners when
// the panel hides itself at creation.
class VelkPanel : public Platform::Script {
public:
    enum class State : std::int32_t { Closed = 0, Opening = 1, Open = 2, Closing = 3 };

    Platform::EventSource<>& OnOpen() { return _onOpen; }    // first step of every Open
    Platform::EventSource<>& OnClose() { return _onClose; }  // first step of every Close

    // OnOpen; Show; Opening; stop whatever the animator still plays (an unfinished close animation is put
    // back at its start and its hide dropped); play PANEL_OPEN; Open; ActivateControls.
    virtual void Open();
    // OnClose; DeactivateControls; Closing; end whatever the animator still plays (an unfinished open
    // animation jumps to its end); play PANEL_CLOSE. When it has finished (at once without close
    // tweeners): Closed, close tweeners back at their start, Hide.
    virtual void Close();

    // Object active, then ActivatePanel.
    void Show();
    // DeactivatePanel, then object inactive.
    void Hide();

    State CurrentState() const { return _currentState; }
    // Whether panel exists and is open (not opening or closing).
    static bool IsOpen(const VelkPanel* panel) { return panel != nullptr && panel->_currentState == State::Open; }
    // How many times Open has run on this panel (for run figures).
    int TimesOpened() const { return _timesOpened; }

    // Looks up the animator, sets Closed and hides the panel. A panel extending it runs this first.
    void Awake() override;

protected:
    virtual void ActivatePanel() = 0;
    virtual void ActivateControls() = 0;
    virtual void DeactivateControls() = 0;
    virtual void DeactivatePanel() = 0;

    Velk::Utils::TweenerAnimator* _tweenerAnimator = nullptr;

private:
    void OnCloseFinished();

    Platform::Event<> _onOpen;
    Platform::Event<> _onClose;
    State _currentState = State::Closed;
    int _timesOpened = 0;
};

} // namespace Velk::UI
