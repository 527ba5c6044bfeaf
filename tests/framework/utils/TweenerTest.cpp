/*
 * Plays tweeners one frame at a time and compares the values they write with ones worked out by
 * hand. A tweener's fields are filled in first, Play writes a first value at once, and each Step
 * then moves the pass on by one frame. TweenerTest covers single tweeners and the variants for
 * transforms and UI, and TweenerAnimatorTest covers an animator that plays the tweeners below it
 * by tag and reports when its count of running ones returns to zero. The easing test at the end
 * needs no world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/utils/EasingUtils.h"
#include "framework/utils/TweenerCanvasGroupAlfa.h"
#include "framework/utils/TweenerGraphicAlfa.h"
#include "framework/utils/TweenerGraphicColor.h"
#include "framework/utils/TweenerPositionAnchored.h"
#include "framework/utils/TweenerAnimator.h"
#include "framework/utils/TweenerPositionLocal.h"
#include "framework/utils/TweenerRotation.h"
#include "framework/utils/TweenerScale.h"
#include "platform/math/AnimationCurve.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/AllocationProbe.h"
#include "support/TestWorld.h"

namespace {

using Platform::AnimationCurve;
using Platform::GameObject;
using Platform::Keyframe;
using Platform::Vector3;
using Velk::Utils::TweenerAnimator;
using Velk::Utils::TweenerPositionLocal;
using Velk::Utils::TweenerTags;

// Frames of 1/8 s: every timer in these tests is exact in binary floating point.
constexpr float kDt = 0.125f;

// The curve is named by a function, so that a setup holds no container: GCC 12 at -O3 takes the curves
// inside a braced table of setups for maybe uninitialized on the path where a later case throws.
using CurveMaker = AnimationCurve (*)();
// Value equals time, so a mover on this curve stands at 10 times the elapsed share of its
// duration.
AnimationCurve Straight() { return AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f); }

// Tests fill this by position and leave off the tail, so the order of the members matters. The
// default 0.5 s is four frames of kDt, which moves x by 2.5 per frame.
struct TweenSetup {
    TweenerTags tag = TweenerTags::CUSTOM_1;
    float delay = 0.0f;
    float duration = 0.5f;
    bool loop = false;
    CurveMaker curve = Straight;
};

class TweenerTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Step(1, kDt);  // the frame time read inside Play is the last frame's
    }

    // A tweener driving x of its own object's local position from 0 to 10.
    TweenerPositionLocal* AddMover(GameObject* object, const TweenSetup& setup) {
        // placeholder
        Platform::Engine::BuildScope scope;  // fields in place before OnEnable looks at the tag
        auto* tweener = object->AddComponent<TweenerPositionLocal>();
        tweener->_from = {0.0f, 0.0f, 0.0f};
        tweener->_to = {10.0f, 0.0f, 0.0f};
        tweener->_tag = setup.tag;
        tweener->_delay = setup.delay;
        tweener->_duration = setup.duration;
        tweener->_loop = setup.loop;
        // The maker runs here, so each mover gets a curve of its own.
        tweener->_animationCurve = setup.curve();
        return tweener;
    }
    static float X(const GameObject* object) { return object->GetTransform().GetLocalPosition().x; }
};

// One setup with its expected course. The first entry of the trace is checked before any frame is
// stepped, so a trace of n values takes n - 1 frames.
struct TraceCase {
    std::string name;
    TweenSetup setup;
    float frameTime;
    bool objectActive;
    // x right after Play, then after each frame.
    std::vector<float> trace;
    // Frame index in trace at which the finished callback had been called once (-1: never).
    int finishedAt;
};

// One curve that overshoots both ends on its way and ends below 1: the pass still ends exactly at _to.
AnimationCurve Overshooting() {
    // The zero tangents make the keys at 0.25 and 0.5 turning points, so x reaches -5 and 15
    // there. At time 1 the curve gives 0.8, which would be x = 8, yet the trace expects 10.
    return AnimationCurve({Keyframe{0.0f, 0.0f, 0.0f, 0.0f}, Keyframe{0.25f, -0.5f, 0.0f, 0.0f},
                           Keyframe{0.5f, 1.5f, 0.0f, 0.0f}, Keyframe{1.0f, 0.8f, 0.0f, 0.0f}});
}
// Begins at 0.5, so x is 5 immediately after Play; this tells a curve evaluated at 0 from a plain
// jump to _from.
AnimationCurve FromHalfway() { return AnimationCurve::Linear(0.0f, 0.5f, 1.0f, 1.0f); }

TEST_F(TweenerTest, PlayFollowsDelayDurationCurveAndLoopFrameByFrame) {
    // Frame time is added before the wait, so a frame shows the time read one frame earlier. In
    // the long-frame loop, Play reads the 0.125 left by the previous frame, giving 0.125 / 0.25 *
    // 10 = 5 at frame 1. Adding 0.3125 makes 0.4375; one pass of 0.25 comes off and 0.1875 gives
    // 7.5. The next sum is 0.5, two whole passes, so x is 0. With delay 0.2, two frames make 0.25,
    // and the 0.05 left over gives x = 1.
    const std::vector<TraceCase> cases = {
        {"delay 0: the curve at 0 is set inside Play",
         {TweenerTags::CUSTOM_1, 0.0f, 0.5f, false, FromHalfway},
         kDt, true, {5.0f, 6.25f, 7.5f, 8.75f, 10.0f, 10.0f}, 4},
        {"delay and duration 0: ends and reports inside Play", {TweenerTags::CUSTOM_1, 0.0f, 0.0f}, kDt, true,
         {10.0f, 10.0f}, 0},
        {"delay waits whole frames, then the pass starts at the overshoot carried in",
         {TweenerTags::CUSTOM_1, 0.2f, 0.5f}, kDt, true, {0.0f, 0.0f, 1.0f, 3.5f, 6.0f, 8.5f, 10.0f}, 6},
        {"curve overshoot passes both ends, the end is exactly _to",
         {TweenerTags::CUSTOM_1, 0.0f, 1.0f, false, Overshooting}, kDt, true,
         {0.0f, -2.5f, -5.0f, 5.0f, 15.0f, 13.90625f, 11.5f, 9.09375f, 10.0f}, 8},
        {"loop restarts each pass and never reports", {TweenerTags::CUSTOM_1, 0.0f, 0.25f, true}, kDt, true,
         {0.0f, 5.0f, 0.0f, 5.0f, 0.0f, 5.0f, 0.0f}, -1},
        {"loop: a frame longer than several passes is worked off at once",
         {TweenerTags::CUSTOM_1, 0.0f, 0.25f, true}, 0.3125f, true, {0.0f, 5.0f, 7.5f, 0.0f}, -1},
        {"loop with duration 0 ends at once", {TweenerTags::CUSTOM_1, 0.0f, 0.0f, true}, kDt, true, {10.0f, 10.0f},
         0},
        {"inactive object: start value, reported at once", {TweenerTags::CUSTOM_1, 0.0f, 0.5f}, kDt, false,
         {0.0f, 0.0f, 0.0f}, 0},
    };
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* object = Make("mover");
        auto* tweener = AddMover(object, c.setup);
        // No trace contains -3, so a Play that wrote nothing would show up in the first
        // comparison.
        object->GetTransform().SetLocalPosition({-3.0f, 0.0f, 0.0f});  // Play first jumps to the start
        // Done after the mover is built and before Play, so that Play itself meets an inactive
        // object.
        if (!c.objectActive) object->SetActive(false);
        int finished = 0;
        int finishedAt = -1;
        for (std::size_t frame = 0; frame < c.trace.size(); ++frame) {
            if (frame == 0) {
                tweener->Play([&finished] { ++finished; });
            } else {
                Step(1, c.frameTime);
            }
            EXPECT_NEAR(X(object), c.trace[frame], 1e-4f) << "at frame " << frame;
            // Keeps the first frame at which the callback was seen; frame 0 means it ran inside
            // Play.
            if (finished == 1 && finishedAt < 0) finishedAt = static_cast<int>(frame);
        }
        EXPECT_EQ(finishedAt, c.finishedAt);
        EXPECT_LE(finished, 1);
        // The callback refers to a local of this loop body, and a looping mover is still running
        // here, so the object is removed and a frame stepped while that local exists.
        Platform::Destroy(object);
        Step(1, kDt);
    }
}

TEST_F(TweenerTest, StopAndEndJumpToTheEndsAndCutTheCallback) {
    for (const bool end : {false, true}) {
        SCOPED_TRACE(end ? "End" : "Stop");
        GameObject* object = Make("mover");
        auto* tweener = AddMover(object, {});
        int finished = 0;
        tweener->Play([&finished] { ++finished; });
        Step(2, kDt);
        // Two frames are 0.25 s of 0.5 s, so both variants are cut off halfway, away from either
        // end.
        ASSERT_NEAR(X(object), 5.0f, 1e-4f);
        end ? tweener->End() : tweener->Stop();
        EXPECT_FLOAT_EQ(X(object), end ? 10.0f : 0.0f);
        // Eight frames last twice the duration, so a routine that survived would move x or call
        // back by now.
        Step(8, kDt);
        EXPECT_FLOAT_EQ(X(object), end ? 10.0f : 0.0f);
        EXPECT_EQ(finished, 0);
        // Harmless on a tweener that has ended or never played.
        tweener->Stop();
        // In the second round this follows End: x goes from 10 back to 0, so Stop writes the start
        // value even when nothing is running.
        EXPECT_FLOAT_EQ(X(object), 0.0f);
        Platform::Destroy(object);
        Step(1, kDt);
    }
}

TEST_F(TweenerTest, DeactivationFreezesTheValueAndPlayOnEnableRestartsFromTheStart) {
    GameObject* parent = Make("parent");
    GameObject* object = Make("mover", parent);
    // Nothing calls Play in this test; the tag alone starts the mover once its fields are in
    // place.
    auto* tweener = AddMover(object, {TweenerTags::PLAY_ON_ENABLE, 0.0f, 0.5f});
    Step(2, kDt);
    EXPECT_NEAR(X(object), 5.0f, 1e-4f);  // started by its own activation

    // The parent is switched off, not the mover, so this covers an object that is inactive only
    // through its hierarchy.
    parent->SetActive(false);
    Step(3, kDt);
    EXPECT_NEAR(X(object), 5.0f, 1e-4f);  // routine stopped with the object, value left where it was

    parent->SetActive(true);
    // Checked without a frame in between: the start value is written inside SetActive.
    EXPECT_FLOAT_EQ(X(object), 0.0f);  // restarted from the start
    Step(1, kDt);
    EXPECT_NEAR(X(object), 2.5f, 1e-4f);

    // An animator above it does not list it.
    auto* animator = parent->AddComponent<TweenerAnimator>();
    for (int tag = 1; tag <= 6; ++tag) {
        EXPECT_TRUE(animator->TweenersOf(static_cast<TweenerTags>(tag)).empty());
    }
    EXPECT_EQ(tweener->Tag(), TweenerTags::PLAY_ON_ENABLE);
}

TEST_F(TweenerTest, TransformVariantsInterpolateUnclamped) {
    // Held open while fields are set on several components; it has to be closed before Play, which
    // needs them active.
    Platform::Engine::BuildScope scope;
    GameObject* object = Make("object");
    auto* scale = object->AddComponent<Velk::Utils::TweenerScale>();
    scale->_tag = TweenerTags::CUSTOM_1;
    scale->_from = {1.0f, 1.0f, 1.0f};
    scale->_to = {2.0f, 3.0f, 1.0f};
    auto* rotation = object->AddComponent<Velk::Utils::TweenerRotation>();
    rotation->_tag = TweenerTags::CUSTOM_1;
    rotation->_from = {0.0f, 30.0f, 0.0f};
    rotation->_to = {0.0f, 90.0f, 0.0f};
    auto* animator = object->AddComponent<TweenerAnimator>();
    scope.Close();

    // Overshoot through the curve: at factor 1.5 the scale extrapolates past _to.
    scale->_duration = 1.0f;
    // The curve starts above 1, so the extrapolated value is there right after Play, with no frame
    // stepped: x is 1 + 1.5 * 1 = 2.5 and y is 1 + 1.5 * 2 = 4.
    scale->_animationCurve = AnimationCurve::Linear(0.0f, 1.5f, 1.0f, 1.0f);
    rotation->_duration = 1.0f;
    rotation->_animationCurve = AnimationCurve::Linear(0.0f, 0.5f, 1.0f, 1.0f);
    animator->Play(TweenerTags::CUSTOM_1);
    const Vector3 s = object->GetTransform().GetLocalScale();
    EXPECT_NEAR(s.x, 2.5f, 1e-4f);
    EXPECT_NEAR(s.y, 4.0f, 1e-4f);
    // Same direction, lengths 30 and 90: halfway is 60 degrees about y.
    EXPECT_NEAR(object->GetTransform().GetLocalEulerAngles().y, 60.0f, 1e-3f);
    // Ends both tweeners at _to, whatever their curves gave last.
    animator->End();
    EXPECT_NEAR(object->GetTransform().GetLocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(object->GetTransform().GetLocalScale().y, 3.0f, 1e-5f);
}

// Angle triples a quarter turn apart as directions, of equal length: the rotation tweener turns along the
// arc, so every point of the way keeps the length (a straight blend cuts the chord, (0, 30, 30) halfway),
// and past the end it goes on turning.
TEST_F(TweenerTest, RotationTurnsAlongTheArcBetweenTheAngleTriples) {
    struct Case {
        float factor;
        Vector3 expected;  // degrees: length 60, turned from +z towards +y by factor times 90 degrees
    };
    // Two equal components of 60 / sqrt(2), about 42.43, form a vector of length 60 at 45 degrees
    // between y and z.
    const float side = 60.0f / std::sqrt(2.0f);
    // Factor 0.5 turns by 45 degrees. Factor 1.5 turns by 135, past +y, so z becomes negative
    // while y is the same as before.
    const Case cases[] = {{0.5f, {0.0f, side, side}}, {1.5f, {0.0f, side, -side}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        Platform::Engine::BuildScope scope;
        GameObject* object = Make("turning");
        auto* rotation = object->AddComponent<Velk::Utils::TweenerRotation>();
        rotation->_tag = TweenerTags::CUSTOM_1;
        rotation->_from = {0.0f, 0.0f, 60.0f};
        rotation->_to = {0.0f, 60.0f, 0.0f};
        rotation->_duration = 1.0f;
        // A constant curve holds the factor, so the first value written by Play is already the one
        // to compare.
        rotation->_animationCurve = AnimationCurve::Constant(0.0f, 1.0f, c.factor);
        scope.Close();
        rotation->Play();
        // Compared as rotations, since different angle triples can describe the same orientation.
        EXPECT_LT(Platform::Math::Angle(object->GetTransform().GetLocalRotation(), Platform::Math::Euler(c.expected)),
                  0.01f);
        Platform::Destroy(object);
        Step(1, kDt);
    }
}

TEST_F(TweenerTest, UiVariantsDriveOpacityColourAndAnchoredPositionUnclamped) {
    Platform::Engine::BuildScope scope;
    GameObject* object = Make("element");
    // Differs from the expected end position in both axes, so an untouched value would be noticed.
    object->AddComponent<Platform::RectTransform>()->AnchoredPosition = {5.0f, 5.0f};
    auto* group = object->AddComponent<Platform::CanvasGroup>();
    auto* image = object->AddComponent<Platform::Image>();
    image->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    auto* fade = object->AddComponent<Velk::Utils::TweenerCanvasGroupAlfa>();
    fade->_from = 0.0f;
    fade->_to = 1.0f;
    auto* alpha = object->AddComponent<Velk::Utils::TweenerGraphicAlfa>();
    alpha->_from = 1.0f;
    alpha->_to = 0.5f;
    auto* slide = object->AddComponent<Velk::Utils::TweenerPositionAnchored>();
    slide->_from = {0.0f, 100.0f, 7.0f};
    slide->_to = {200.0f, 0.0f, -7.0f};
    // The tag, duration and curve belong to the common base, so they can be set in one loop; _from
    // and _to differ in type and are set above.
    for (Velk::Utils::Tweener* t : std::vector<Velk::Utils::Tweener*>{fade, alpha, slide}) {
        t->_tag = TweenerTags::CUSTOM_1;
        t->_duration = 1.0f;
        // At factor 1.5 the group's alpha is 1.5, the image's alpha is 1 - 1.5 * 0.5 = 0.25, and
        // the position is (300, 100 - 150) = (300, -50).
        t->_animationCurve = AnimationCurve::Linear(0.0f, 1.5f, 1.0f, 1.0f);  // starts past the end
    }
    auto* animator = object->AddComponent<TweenerAnimator>();
    scope.Close();

    animator->Play(TweenerTags::CUSTOM_1);
    EXPECT_FLOAT_EQ(group->Alpha, 1.5f);
    // Only alpha moves; red, green and blue are left as they were.
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.25f);
    EXPECT_FLOAT_EQ(image->GetColor().r, 0.2f);
    EXPECT_FLOAT_EQ(image->GetColor().b, 0.6f);
    const Platform::Vector2 position = object->GetComponent<Platform::RectTransform>()->AnchoredPosition;
    EXPECT_FLOAT_EQ(position.x, 300.0f);
    EXPECT_FLOAT_EQ(position.y, -50.0f);  // z dropped
    // Returns the driven values to _from and leaves no other tweener writing to the image before
    // the colour one starts.
    animator->Stop();
    EXPECT_FLOAT_EQ(group->Alpha, 0.0f);
    EXPECT_FLOAT_EQ(image->GetColor().a, 1.0f);

    // The colour variant drives all four channels.
    auto* tint = object->AddComponent<Velk::Utils::TweenerGraphicColor>();
    tint->_from = {0.0f, 0.0f, 0.0f, 0.0f};
    tint->_to = {1.0f, 0.5f, 0.25f, 1.0f};
    tint->_tag = TweenerTags::CUSTOM_2;
    tint->_duration = 1.0f;
    // Starts at factor -1, which extrapolates before _from: each channel begins at the negative of
    // its _to value.
    tint->_animationCurve = AnimationCurve::Linear(0.0f, -1.0f, 1.0f, 1.0f);
    tint->Play();
    EXPECT_FLOAT_EQ(image->GetColor().r, -1.0f);
    EXPECT_FLOAT_EQ(image->GetColor().g, -0.5f);
    EXPECT_FLOAT_EQ(image->GetColor().a, -1.0f);
    tint->End();
    EXPECT_FLOAT_EQ(image->GetColor().b, 0.25f);
}

// Adds nothing to the fixture; the separate name only groups the animator tests.
class TweenerAnimatorTest : public TweenerTest {};

TEST_F(TweenerAnimatorTest, CollectsEnabledTweenersOfActiveObjectsByTagInHierarchyOrder) {
    // The tree must be complete before it becomes active, because the animator's lists are not
    // extended later.
    Platform::Engine::BuildScope scope;
    GameObject* root = Make("root");
    GameObject* first = Make("first", root);
    GameObject* firstChild = Make("firstChild", first);
    GameObject* hidden = Make("hidden", root);
    hidden->SetActive(false);
    GameObject* second = Make("second", root);
    // Added before the root's own tweener, so the expected list can't come from the order of
    // creation.
    auto* deep = AddMover(firstChild, {TweenerTags::PANEL_OPEN});
    auto* own = AddMover(root, {TweenerTags::PANEL_OPEN});
    auto* sibling = AddMover(second, {TweenerTags::PANEL_OPEN});
    auto* close = AddMover(first, {TweenerTags::PANEL_CLOSE});
    // These two carry the wanted tag but must be left out, the first for its inactive object, the
    // second for being disabled itself.
    AddMover(hidden, {TweenerTags::PANEL_OPEN});
    AddMover(second, {TweenerTags::PANEL_OPEN})->SetEnabled(false);
    auto* animator = root->AddComponent<TweenerAnimator>();
    scope.Close();

    // Depth first with parents before children: the root, then the grandchild under the first
    // branch, then the second branch.
    EXPECT_EQ(animator->TweenersOf(TweenerTags::PANEL_OPEN),
              (std::vector<Velk::Utils::Tweener*>{own, deep, sibling}));
    EXPECT_EQ(animator->TweenersOf(TweenerTags::PANEL_CLOSE), (std::vector<Velk::Utils::Tweener*>{close}));
    EXPECT_TRUE(animator->TweenersOf(TweenerTags::CUSTOM_2).empty());

    // Added later: never joins.
    AddMover(root, {TweenerTags::PANEL_OPEN});
    EXPECT_EQ(animator->TweenersOf(TweenerTags::PANEL_OPEN).size(), 3u);
}

TEST_F(TweenerAnimatorTest, PlayReportsWhenTheLastTweenerFinishes) {
    GameObject* root = Make("root");
    GameObject* a = Make("a", root);
    GameObject* b = Make("b", root);
    AddMover(a, {TweenerTags::CUSTOM_1, 0.0f, 0.25f});
    AddMover(b, {TweenerTags::CUSTOM_1, 0.0f, 0.5f});
    // Added after both movers, since an animator does not pick up tweeners that come later.
    auto* animator = root->AddComponent<TweenerAnimator>();

    int finished = 0;
    animator->Play(TweenerTags::CUSTOM_1, [&finished] { ++finished; });
    EXPECT_EQ(animator->PlayingCount(), 2);
    // Two frames finish the 0.25 s mover while the 0.5 s one is halfway, so the count drops to 1
    // without a report.
    Step(2, kDt);
    EXPECT_EQ(animator->PlayingCount(), 1);
    EXPECT_EQ(finished, 0);
    Step(2, kDt);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_FLOAT_EQ(X(a), 10.0f);
    EXPECT_FLOAT_EQ(X(b), 10.0f);

    // Puts the tag's tweeners back at their start values without playing them, so the callback is
    // not involved.
    animator->Reset(TweenerTags::CUSTOM_1);
    EXPECT_FLOAT_EQ(X(a), 0.0f);
    EXPECT_FLOAT_EQ(X(b), 0.0f);

    // A tag without tweeners reports at once.
    int empty = 0;
    // No frame follows: with nothing to count, the callback has to run inside Play.
    animator->Play(TweenerTags::CUSTOM_2, [&empty] { ++empty; });
    EXPECT_EQ(empty, 1);
    EXPECT_FALSE(animator->IsPlaying());
}

TEST_F(TweenerAnimatorTest, ATweenerFinishingInsideItsOwnStartReportsBeforeTheNextIsCounted) {
    GameObject* root = Make("root");
    GameObject* instant = Make("instant", root);
    GameObject* slow = Make("slow", root);
    // Delay and duration are both 0, so this one finishes during its own start; as the first child
    // it is also started first.
    AddMover(instant, {TweenerTags::CUSTOM_1, 0.0f, 0.0f});
    AddMover(slow, {TweenerTags::CUSTOM_1, 0.0f, 0.25f});
    auto* animator = root->AddComponent<TweenerAnimator>();

    int finished = 0;
    animator->Play(TweenerTags::CUSTOM_1, [&finished] { ++finished; });
    // The first one brought the count from 1 back to 0 before the second was counted.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(animator->PlayingCount(), 1);
    Step(2, kDt);
    // The second report comes when the slow mover brings the count back to 0. One Play can thus
    // run its callback more than once, which a caller's callback has to tolerate.
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(animator->PlayingCount(), 0);
}

TEST_F(TweenerAnimatorTest, StopAndEndSettleTheCurrentPlayWithoutTheCallback) {
    for (const bool end : {false, true}) {
        SCOPED_TRACE(end ? "End" : "Stop");
        GameObject* root = Make("root");
        GameObject* a = Make("a", root);
        GameObject* b = Make("b", root);
        AddMover(a, {TweenerTags::PANEL_OPEN, 0.0f, 0.5f});
        // The delay puts the movers at different points: after three frames a is at 7.5, while b,
        // one frame into its pass, is at 2.5.
        AddMover(b, {TweenerTags::PANEL_OPEN, 0.25f, 0.5f});
        auto* animator = root->AddComponent<TweenerAnimator>();
        int finished = 0;
        animator->Play(TweenerTags::PANEL_OPEN, [&finished] { ++finished; });
        Step(3, kDt);
        end ? animator->End() : animator->Stop();
        EXPECT_EQ(animator->PlayingCount(), 0);
        EXPECT_FALSE(animator->IsPlaying());
        EXPECT_FLOAT_EQ(X(a), end ? 10.0f : 0.0f);
        EXPECT_FLOAT_EQ(X(b), end ? 10.0f : 0.0f);
        // Ten frames are 1.25 s, longer than b's delay and duration together, so a leftover
        // routine would show itself.
        Step(10, kDt);
        EXPECT_EQ(finished, 0);
        EXPECT_FLOAT_EQ(X(b), end ? 10.0f : 0.0f);
        Platform::Destroy(root);
        Step(1, kDt);
    }
}

TEST_F(TweenerAnimatorTest, ReplayingAWarmAnimatorAllocatesNothing) {
    GameObject* root = Make("root");
    for (int i = 0; i < 4; ++i) AddMover(Make("part", root), {TweenerTags::CUSTOM_1, 0.0f, 0.25f});
    auto* animator = root->AddComponent<TweenerAnimator>();
    auto replay = [&] {
        // Reset is called from within the finishing of the last mover, so the animator must cope
        // with being re-entered there.
        animator->Play(TweenerTags::CUSTOM_1, [animator] { animator->Reset(TweenerTags::CUSTOM_1); });
        // The passes take two frames; the third leaves a frame after the finish before the next
        // replay.
        Step(3, kDt);
    };
    // Runs once unmeasured, so that whatever is set up on first use is already there when counting
    // begins.
    replay();
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "allocations are not counted in this build";
    EXPECT_EQ(Testing::AllocationsDuring([&] {
                  for (int i = 0; i < 5; ++i) replay();
              }),
              0u);
}

TEST(EasingUtilsTest, LinearIsTheSignedRemainderOfOne) {
    struct Case {
        float t;
        float expected;
    };
    // The whole part is cut off towards zero and the sign stays: 1.75 gives 0.75, -1.5 gives -0.5,
    // and exactly 1 gives 0, not 1.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.25f, 0.25f}, Case{1.0f, 0.0f}, Case{1.75f, 0.75f},
                          Case{-0.25f, -0.25f}, Case{-1.5f, -0.5f}}) {
        EXPECT_FLOAT_EQ(Velk::Utils::EasingUtils::Evaluate(c.t, Velk::Utils::Easing::Linear), c.expected) << c.t;
    }
    // Linear would give 0.5 here; the easing numbered 3 is expected to give 0.
    EXPECT_EQ(Velk::Utils::EasingUtils::Evaluate(0.5f, static_cast<Velk::Utils::Easing>(3)), 0.0f);
}

} // namespace
