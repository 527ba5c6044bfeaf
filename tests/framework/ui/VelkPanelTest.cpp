/*
 * Checks the life of a VelkPanel: hidden on creation, shown by Open, and hidden again once closing
 * has ended. A recording subclass writes its hooks with the state they saw, and handlers for
 * OnOpen and OnClose write into the same list, so one comparison covers hooks, events and states
 * in order. Child objects carry the tweeners, and their local x tells how far each animation has
 * come. The tests move time on with Step, so what they check right after a call has to happen
 * inside that call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/ui/VelkPanel.h"
#include "framework/utils/TweenerAnimator.h"
#include "framework/utils/TweenerPositionLocal.h"
#include "support/TestWorld.h"

namespace {

using Platform::GameObject;
using Velk::UI::VelkPanel;
using Velk::Utils::TweenerPositionLocal;
using Velk::Utils::TweenerTags;

// An eighth of a second is exact in binary, so four steps add up to exactly the 0.5 s of a
// tweener.
constexpr float kDt = 0.125f;

// Records its hooks; its "button" stands for any event a panel attaches to in ActivateControls.
class RecordingPanel : public VelkPanel {
public:
    // The hooks use this pointer unchecked, so it must be set before the first one runs; MakePanel
    // sets it while its BuildScope is still open.
    std::vector<std::string>* calls = nullptr;
    Platform::Event<> button;
    int clicks = 0;
    int deactivatePanelBeforeActivate = 0;
    bool activated = false;

protected:
    void ActivatePanel() override {
        activated = true;
        calls->push_back("ActivatePanel:" + StateName());
    }
    void ActivateControls() override {
        buttonConnection = button.Connect(this, &RecordingPanel::OnButton);
        calls->push_back("ActivateControls:" + StateName());
    }
    void DeactivateControls() override {
        buttonConnection.Disconnect();
        calls->push_back("DeactivateControls:" + StateName());
    }
    void DeactivatePanel() override {
        // activated is never set back, so this counts hides before the first opening and not later
        // closes.
        if (!activated) ++deactivatePanelBeforeActivate;
        calls->push_back("DeactivatePanel:" + StateName());
    }

private:
    void OnButton() { ++clicks; }
    Platform::Connection buttonConnection;
    std::string StateName() const {
        // The state's number is the index, so the names must stay in the order of
        // VelkPanel::State, and a new state needs a name here.
        static const char* names[] = {"Closed", "Opening", "Open", "Closing"};
        return names[static_cast<int>(CurrentState())];
    }
};

class VelkPanelTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Step(1, kDt);
    }

    // A panel whose open tweener moves "open" x from 0 to 10 in 0.5 s and whose close tweener (when asked
    // for) moves "close" x from 0 to 10 in 0.5 s.
    RecordingPanel* MakePanel(bool withCloseTweener) {
        Platform::Engine::BuildScope scope;
        GameObject* root = Make("Panel");
        root->AddComponent<Velk::Utils::TweenerAnimator>();
        panel = root->AddComponent<RecordingPanel>();
        panel->calls = &calls;
        subscriptions.push_back(panel->OnOpen().Connect([this] { calls.push_back("OnOpen"); }));
        subscriptions.push_back(panel->OnClose().Connect([this] { calls.push_back("OnClose"); }));
        openPart = AddMover(root, "open", TweenerTags::PANEL_OPEN);
        // Without a close tweener closePart stays null, and X must not be called on it.
        if (withCloseTweener) closePart = AddMover(root, "close", TweenerTags::PANEL_CLOSE);
        return panel;
    }
    GameObject* AddMover(GameObject* parent, const char* name, TweenerTags tag) {
        GameObject* part = Make(name, parent);
        auto* tweener = part->AddComponent<TweenerPositionLocal>();
        tweener->_tag = tag;
        tweener->_duration = 0.5f;
        tweener->_to = {10.0f, 0.0f, 0.0f};
        return part;
    }
    static float X(const GameObject* part) { return part->GetTransform().GetLocalPosition().x; }
    bool Shown() const { return panel->GetGameObject().IsActiveSelf(); }

    std::vector<std::string> calls;
    RecordingPanel* panel = nullptr;
    GameObject* openPart = nullptr;
    GameObject* closePart = nullptr;
};

TEST_F(VelkPanelTest, CreationHidesThePanelAfterItsDeactivatePanelAndOpenRunsItsStepsInOrder) {
    MakePanel(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"DeactivatePanel:Closed"}));
    EXPECT_EQ(panel->deactivatePanelBeforeActivate, 1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(panel->CurrentState(), VelkPanel::State::Closed);

    calls.clear();
    panel->Open();
    // ActivatePanel runs before the state changes; the state is Open while the animation still runs.
    EXPECT_EQ(calls, (std::vector<std::string>{"OnOpen", "ActivatePanel:Closed", "ActivateControls:Open"}));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(panel->CurrentState(), VelkPanel::State::Open);
    // Two steps are 0.25 s of 0.5 s, so x must lie strictly between its ends.
    Step(2, kDt);
    EXPECT_GT(X(openPart), 0.0f);
    EXPECT_LT(X(openPart), 10.0f);
    EXPECT_EQ(panel->CurrentState(), VelkPanel::State::Open);

    calls.clear();
    panel->Close();
    EXPECT_EQ(calls, (std::vector<std::string>{"OnClose", "DeactivateControls:Open"}));
    EXPECT_EQ(panel->CurrentState(), VelkPanel::State::Closing);
    // Three steps reach 0.375 s, short of the 0.5 s; two more pass the end, at 0.625 s, and the
    // panel hides.
    Step(3, kDt);
    EXPECT_TRUE(Shown());
    Step(2, kDt);
    EXPECT_EQ(calls.back(), "DeactivatePanel:Closed");
    EXPECT_FALSE(Shown());
    EXPECT_FLOAT_EQ(X(closePart), 0.0f);  // close tweeners back at their start for the next opening
}

TEST_F(VelkPanelTest, WithoutCloseTweenersThePanelIsClosedAndHiddenWhenCloseReturns) {
    MakePanel(false);
    panel->Open();
    calls.clear();
    // No Step follows, so the hide has to happen inside Close itself.
    panel->Close();
    EXPECT_EQ(calls, (std::vector<std::string>{"OnClose", "DeactivateControls:Open", "DeactivatePanel:Closed"}));
    EXPECT_EQ(panel->CurrentState(), VelkPanel::State::Closed);
    EXPECT_FALSE(Shown());
}

TEST_F(VelkPanelTest, CloseDuringTheOpenAnimationEndsItFirst) {
    MakePanel(true);
    panel->Open();
    Step(1, kDt);
    ASSERT_LT(X(openPart), 10.0f);
    panel->Close();
    // No time has passed since Close, so x jumped from its 0.125 s position to the end.
    EXPECT_FLOAT_EQ(X(openPart), 10.0f);
    EXPECT_EQ(panel->CurrentState(), VelkPanel::State::Closing);
    Step(1, kDt);
    EXPECT_FLOAT_EQ(X(openPart), 10.0f);  // the open animation does not go on underneath
    EXPECT_GT(X(closePart), 0.0f);
}

TEST_F(VelkPanelTest, OpenDuringTheCloseAnimationStopsItAndThePendingHideNeverHappens) {
    MakePanel(true);
    panel->Open();
    Step(4, kDt);
    panel->Close();
    Step(2, kDt);
    ASSERT_GT(X(closePart), 0.0f);

    calls.clear();
    panel->Open();
    EXPECT_FLOAT_EQ(X(closePart), 0.0f);  // stopped and put back at its start
    EXPECT_EQ(panel->CurrentState(), VelkPanel::State::Open);
    // Ten steps are 1.25 s, longer than the 0.25 s the stopped close had left and the 0.5 s of a
    // full opening, so a hide left pending would show.
    Step(10, kDt);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(panel->CurrentState(), VelkPanel::State::Open);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DeactivatePanel:Closed"), 0);
    EXPECT_FLOAT_EQ(X(openPart), 10.0f);
    EXPECT_FLOAT_EQ(X(closePart), 0.0f);
}

TEST_F(VelkPanelTest, ButtonsOfAClosingPanelDoNothingAndReopeningAttachesThemOnce) {
    MakePanel(true);
    panel->Open();
    panel->button.Raise();
    EXPECT_EQ(panel->clicks, 1);

    panel->Close();
    // The close animation has had no step yet; the handler is already gone because
    // DeactivateControls runs at the start of Close.
    panel->button.Raise();
    EXPECT_EQ(panel->clicks, 1);

    panel->Open();
    panel->Open();  // callers pair Open and Close, but a second Open still attaches one handler only
    panel->button.Raise();
    EXPECT_EQ(panel->clicks, 2);
}

} // namespace
