/*
 * Checks in which order a VelkButton reports a press, and that a touch area can work without
 * drawing anything. The fixture's helper connects the button's three signals to handlers that
 * append "name:signal" to one list, which the tests compare whole, so order and unwanted extras
 * both show. Each test builds its objects, lays them out, then sends touches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/NonDrawingGraphic.h"
#include "framework/ui/VelkButton.h"
#include "platform/ui/Button.h"
#include "support/UiTestWorld.h"

namespace {

using Platform::GameObject;
using Velk::UI::VelkButton;

class VelkButtonTest : public Testing::UiTestWorld {
protected:
    VelkButton* MakeButton(GameObject* canvas, const std::string& name, bool withUiButton) {
        GameObject* object = MakeBox(canvas, name, {0.5f, 0.5f}, {0, 0}, {400, 200});
        if (withUiButton) object->AddComponent<Platform::Button>();
        auto* button = object->AddComponent<VelkButton>();
        subscriptions.push_back(button->OnDown().Connect([this, name] { events.push_back(name + ":OnDown"); }));
        subscriptions.push_back(button->OnUp().Connect([this, name] { events.push_back(name + ":OnUp"); }));
        subscriptions.push_back(button->OnClick().Connect([this, name] { events.push_back(name + ":OnClick"); }));
        return button;
    }
};

TEST_F(VelkButtonTest, RaisesDownUpAndClickAfterItsTriggerEntriesEvenWhenNotInteractable) {
    GameObject* canvas = MakeCanvas();
    VelkButton* button = MakeButton(canvas, "buy", true);
    ASSERT_NE(button->Button(), nullptr);
    // Added after MakeButton has connected OnClick, yet expected before it below, so the order
    // comes from the button and not from the order of connecting.
    button->AddEntry(Platform::PointerEventType::Click, [this](const auto&) { events.push_back("buy:entry"); });
    button->Button()->SetInteractable(false);  // looks disabled only
    LayOut();

    Tap(540, 960);
    EXPECT_EQ(events, (std::vector<std::string>{"buy:OnDown", "buy:OnUp", "buy:entry", "buy:OnClick"}));

    // A press that moves off the element before it is released is no click.
    events.clear();
    Press(540, 960);
    Release(100, 100);
    EXPECT_EQ(events, (std::vector<std::string>{"buy:OnDown", "buy:OnUp"}));
}

TEST_F(VelkButtonTest, WithoutAUiButtonItStillWorksAndANonDrawingGraphicMakesAnInvisibleTouchArea) {
    GameObject* canvas = MakeCanvas();
    GameObject* area = MakeBox(canvas, "area", {0.5f, 0.5f}, {0, 0}, {600, 600}, false);
    auto* graphic = area->AddComponent<Velk::UI::NonDrawingGraphic>();
    auto* button = area->AddComponent<VelkButton>();
    subscriptions.push_back(button->OnDown().Connect([this] { events.push_back("area:OnDown"); }));
    EXPECT_EQ(button->Button(), nullptr);
    LayOut();
    // Asks for a second mesh build, so the empty mesh checked below is also what a rebuild leaves.
    graphic->SetVerticesDirty();
    LayOut();

    Press(540, 960);
    EXPECT_EQ(events, (std::vector<std::string>{"area:OnDown"}));
    EXPECT_TRUE(graphic->Mesh().Vertices.empty());
    EXPECT_TRUE(graphic->Mesh().Indices.empty());
    // The whole draw list is counted, so a vertex from the canvas or the area would fail this.
    EXPECT_EQ(Platform::UiSystem::Get().DrawList().Vertices.size(), 0u);
}

} // namespace
