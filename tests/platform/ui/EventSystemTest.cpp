/*
 * Drives pointer input through the UI and checks which element hears it, and in what order. A test
 * builds canvases and boxes in the UiTestWorld fixture, registers some with Listen, and calls
 * LayOut before sending input, since hits are tested against laid out rectangles. Tap, Press and
 * Release, or hand-pushed Input events followed by DispatchPointerEvents, then append strings such
 * as "below:down" to events. That list keeps growing between taps, so one comparison at the end
 * also checks the order across them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "support/UiTestWorld.h"

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class EventSystemTest : public Testing::UiTestWorld {};

TEST_F(EventSystemTest, TheTopmostElementTakesTheEvents) {
    GameObject* canvas = MakeCanvas();
    // Both boxes are placed from the centre of a 1080 x 1920 screen: this one spans x 340 to 740,
    // the next, moved 100 to the right, 440 to 840. So 560 lies in both and 380 in the first
    // alone.
    GameObject* below = MakeBox(canvas, "below", {0.5f, 0.5f}, {0, 0}, {400, 400});
    GameObject* above = MakeBox(canvas, "above", {0.5f, 0.5f}, {100, 0}, {400, 400});
    Listen(below);
    Listen(above);
    LayOut();

    Tap(560, 960);  // in both: the later sibling is drawn on top
    Tap(380, 960);  // only in the one below
    EXPECT_THAT(events, ElementsAre("above:down", "above:up", "above:click", "below:down", "below:up", "below:click"));
}

TEST_F(EventSystemTest, AHigherSortOrderIsOnTopWhateverTheCreationOrder) {
    GameObject* overlay = MakeCanvas("Overlay", 10);
    GameObject* game = MakeCanvas("Game", 0);
    Listen(MakeBox(overlay, "overlay", {0.5f, 0.5f}, {0, 0}, {300, 300}));
    Listen(MakeBox(game, "game", {0.5f, 0.5f}, {0, 0}, {600, 600}));
    LayOut();

    Tap(540, 960);
    // The overlay box spans y 810 to 1110 and the game box 660 to 1260, so 700 misses the higher
    // canvas and falls through to the lower one.
    Tap(540, 700);
    EXPECT_THAT(events, ElementsAre("overlay:down", "overlay:up", "overlay:click", "game:down", "game:up", "game:click"));
    ASSERT_EQ(UiSystem::Get().Canvases().size(), 2u);
    // Canvases() is in drawing order, so the highest sort order comes last although it was created
    // first.
    EXPECT_EQ(&UiSystem::Get().Canvases().back()->GetGameObject(), overlay);
}

TEST_F(EventSystemTest, TheNearestAncestorWithAHandlerTakesTheEvent) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeBox(canvas, "panel", {0.5f, 0.5f}, {0, 0}, {800, 800});
    GameObject* button = MakeBox(panel, "button", {0.5f, 0.5f}, {0, 0}, {400, 200});
    GameObject* label = MakeBox(button, "label", {0.5f, 0.5f}, {0, 0}, {300, 100}, false);
    label->AddComponent<Text>()->SetText("Play");
    Listen(panel);
    Listen(button);
    LayOut();

    Tap(540, 960);  // on the label: it has no handler, its parent the button has
    Tap(540, 700);  // on the panel only
    EXPECT_THAT(events, ElementsAre("button:down", "button:up", "button:click", "panel:down", "panel:up", "panel:click"));
    // Raycast reports the element actually hit, the label, while the events went to the button:
    // climbing the parents to a handler is a separate step after the hit test.
    EXPECT_EQ(UiSystem::Get().Events().Raycast({540, 960}).Object, label);
}

TEST_F(EventSystemTest, AnElementWithNoHandlerAboveCoversWhatLiesBelow) {
    GameObject* canvas = MakeCanvas();
    Listen(MakeBox(canvas, "button", {0.5f, 0.5f}, {0, 0}, {400, 400}));
    // The cover is a sibling of the button, not its child, so climbing from it never meets the
    // button's handler. The tap ends there and is not retried on the element underneath.
    GameObject* cover = MakeBox(canvas, "cover", {0.5f, 0.5f}, {0, 0}, {200, 200});
    LayOut();

    Tap(540, 960);
    EXPECT_THAT(events, IsEmpty());
    // No LayOut follows, so this flag has to take effect at the hit test itself, not at the next
    // layout.
    cover->GetComponent<Image>()->RaycastTarget = false;
    Tap(540, 960);
    EXPECT_THAT(events, ElementsAre("button:down", "button:up", "button:click"));
}

TEST_F(EventSystemTest, ANonInteractableButtonLooksDisabledButItsTriggerStillHearsClicks) {
    GameObject* canvas = MakeCanvas();
    GameObject* object = MakeBox(canvas, "buy", {0.5f, 0.5f}, {0, 0}, {400, 200});
    auto* button = object->AddComponent<Button>();
    // Two receivers now share one object: the Button with its OnClick signal, and the recording
    // handler. SetInteractable(false) silences the first alone, unlike a CanvasGroup with
    // Interactable off, which keeps events from the recording handler too.
    Listen(object);
    int buttonClicks = 0;
    const Platform::Connection listening = button->OnClick().Connect([&] { ++buttonClicks; });
    button->SetInteractable(false);
    LayOut();

    Tap(540, 960);
    EXPECT_THAT(events, ElementsAre("buy:down", "buy:up", "buy:click"));
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(button->CurrentState(), Button::State::Disabled);

    button->SetInteractable(true);
    Tap(540, 960);
    EXPECT_EQ(buttonClicks, 1);
}

TEST_F(EventSystemTest, CanvasGroupsStopOrPassThePointer) {
    struct Case {
        const char* name;
        bool interactable;
        bool blocksRaycasts;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"normal group: the dialog button takes it", true, true, {"ok:down", "ok:up", "ok:click"}},
        {"not interactable: stopped at the dialog", false, true, {}},
        {"not blocking: through to the game below", true, false, {"game:down", "game:up", "game:click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds its scene from nothing, and the recorded events are cleared with it
        // so that strings from the previous case cannot enter the comparison.
        Engine::Get().Reset();
        events.clear();
        GameObject* canvas = MakeCanvas();
        // Fills the screen and comes before the dialog among the siblings, so any tap the dialog
        // lets through is recorded here.
        Listen(MakeBox(canvas, "game", {0.5f, 0.5f}, {0, 0}, {1080, 1920}));
        GameObject* dialog = MakeBox(canvas, "dialog", {0.5f, 0.5f}, {0, 0}, {800, 600});
        auto* group = dialog->AddComponent<CanvasGroup>();
        // The two flags act at different steps. With Interactable off the dialog is still hit, but
        // nothing in it receives the event, so the tap is lost. With BlocksRaycasts off the dialog
        // and its children drop out of the hit test and the game box is hit instead.
        group->Interactable = c.interactable;
        group->BlocksRaycasts = c.blocksRaycasts;
        // Has no group of its own, so "ok" is reached by the dialog's flags only if they carry
        // down through more than one level.
        GameObject* inner = MakeBox(dialog, "inner", {0.5f, 0.5f}, {0, 0}, {600, 400});
        Listen(MakeBox(inner, "ok", {0.5f, 0.5f}, {0, 0}, {300, 150}));
        LayOut();
        Tap(540, 960);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(EventSystemTest, AClickNeedsTheUpOverTheSameElement) {
    GameObject* canvas = MakeCanvas();
    // left spans x 90 to 390 and right 690 to 990, both y 810 to 1110, so (540, 200) is in
    // neither.
    GameObject* left = MakeBox(canvas, "left", {0.5f, 0.5f}, {-300, 0}, {300, 300});
    Listen(left);
    Listen(MakeBox(canvas, "right", {0.5f, 0.5f}, {300, 0}, {300, 300}));
    auto* button = left->AddComponent<Button>();
    LayOut();

    Press(240, 960);
    EXPECT_EQ(UiSystem::Get().Events().PressedObject(Input::MouseId), left);
    EXPECT_EQ(button->CurrentState(), Button::State::Pressed);
    Input::BeginFrame();
    Input::PushPointerMove(540, 200);
    UiSystem::Get().DispatchPointerEvents();
    EXPECT_EQ(button->CurrentState(), Button::State::Normal) << "moved off: letting go will not click";
    Release(540, 200);  // off every element
    Press(240, 960);
    Release(840, 960);  // over another element
    // Both ups go to left, which took the down, wherever the pointer is by then. right hears
    // nothing, not even the up that happened over it.
    EXPECT_THAT(events, ElementsAre("left:down", "left:up", "left:down", "left:up"));
    EXPECT_EQ(button->CurrentState(), Button::State::Normal);
}

TEST_F(EventSystemTest, HiddenElementsAndLostPointersGetNothingMore) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeBox(canvas, "panel", {0.5f, 0.5f}, {0, 0}, {400, 400});
    Listen(panel);
    LayOut();

    panel->SetActive(false);  // after the layout: not hit even though it was laid out
    Tap(540, 960);
    EXPECT_THAT(events, IsEmpty());

    panel->SetActive(true);
    LayOut();
    Press(540, 960);
    Input::BeginFrame();
    // The panel must still hear an up, or it would stay pressed, but no click, even though the
    // pointer never left it.
    Input::ReleaseAllPointers();  // focus lost: the up never comes
    UiSystem::Get().DispatchPointerEvents();
    EXPECT_THAT(events, ElementsAre("panel:down", "panel:up"));
}

TEST_F(EventSystemTest, TwoFingersPressTwoElementsAtOnce) {
    GameObject* canvas = MakeCanvas();
    // Anchored to opposite edges, the two boxes halve the screen: x 0 to 540 and 540 to 1080.
    Listen(MakeBox(canvas, "left", {0.0f, 0.5f}, {0, 0}, {540, 1920}));
    Listen(MakeBox(canvas, "right", {1.0f, 0.5f}, {0, 0}, {540, 1920}));
    LayOut();

    // Both downs are queued in a single frame and dispatched in the order pushed. The pressed
    // element is kept per pointer id, so the second finger's down does not spoil the first
    // finger's click.
    Input::BeginFrame();
    Input::PushPointerDown(100, 500, 1);
    Input::PushPointerDown(900, 500, 2);
    UiSystem::Get().DispatchPointerEvents();
    Release(100, 500, 1);
    Release(900, 500, 2);
    EXPECT_THAT(events, ElementsAre("left:down", "right:down", "left:up", "left:click", "right:up", "right:click"));
}

TEST_F(EventSystemTest, PointsBetweenLayoutsUseTheLastLayoutAndRotatedElementsHitByShape) {
    GameObject* canvas = MakeCanvas();
    GameObject* bar = MakeBox(canvas, "bar", {0.5f, 0.5f}, {0, 0}, {800, 100});
    Listen(bar);
    // Unturned, the bar covers x 140 to 940 and y 910 to 1010. A quarter turn about its centre
    // makes that x 490 to 590 and y 560 to 1360.
    bar->GetTransform().SetLocalEulerAngles({0, 0, 90});  // now a tall, thin bar
    LayOut();

    Tap(540, 600);  // above the centre: inside only when turned
    Tap(900, 960);  // right of centre: inside only when not turned
    EXPECT_THAT(events, ElementsAre("bar:down", "bar:up", "bar:click"));
}

} // namespace

namespace {

TEST_F(EventSystemTest, KeysPressOnScreenButtonsThroughTheSameHandlers) {
    GameObject* canvas = MakeCanvas();
    GameObject* button = MakeBox(canvas, "start", {0.5f, 0.5f}, {0, 0}, {400, 200});
    GameObject* label = MakeBox(button, "label", {0.5f, 0.5f}, {0, 0}, {300, 100}, false);
    Listen(button);
    GameObject* locked = MakeBox(canvas, "locked", {0.5f, 0.5f}, {0, 300}, {400, 200});
    // The group sits on the same object as the handler and still refuses the event: Send obeys
    // Interactable as the pointer path does.
    locked->AddComponent<CanvasGroup>()->Interactable = false;
    Listen(locked);
    LayOut();

    EventSystem& system = UiSystem::Get().Events();
    // Send starts from an object instead of a screen point, climbs to the nearest handler and
    // returns the object that took the event, or null. It raises just the type given, which is why
    // no up is recorded between this down and the click.
    EXPECT_EQ(system.Send(*label, PointerEventType::Down), button);
    EXPECT_EQ(system.Send(*label, PointerEventType::Click), button);
    EXPECT_EQ(system.Send(*locked, PointerEventType::Click), nullptr);
    EXPECT_EQ(system.Send(*canvas, PointerEventType::Click), nullptr) << "no handler at or above it";
    EXPECT_THAT(events, ElementsAre("start:down", "start:click"));
}

} // namespace
