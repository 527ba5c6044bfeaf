/*
 * Checks how arbitrary finger ids are mapped to the ids 1 to Count: a new finger takes the lowest
 * free one and keeps it until released, or gets Overflow when none is free. Down and Find take the
 * finger's id, Release takes the mapped one.
 */
#include <gtest/gtest.h>

#include "platform/core/TouchSlots.h"

namespace {

using Platform::TouchSlots;

TEST(TouchSlots, EachFingerKeepsTheLowestFreeIdWhileItIsDown) {
    TouchSlots slots;
    EXPECT_EQ(slots.Down(900), 1);
    EXPECT_EQ(slots.Down(-5), 2);
    EXPECT_EQ(slots.Down(900), 1) << "a repeated down keeps the finger's id";
    EXPECT_EQ(slots.Find(-5), 2);
    slots.Release(1);
    EXPECT_EQ(slots.Find(900), TouchSlots::Overflow) << "a finger that went up is unknown";
    EXPECT_EQ(slots.Down(77), 1) << "the freed id is the lowest";
    EXPECT_EQ(slots.Find(12345), TouchSlots::Overflow) << "a finger never seen going down";
    slots.Release(0);  // ids outside the slots change nothing
    slots.Release(TouchSlots::Overflow);
    EXPECT_EQ(slots.Find(77), 1);
}

TEST(TouchSlots, FingersBeyondTheSlotsShareTheOverflowIdAndReleaseAllFreesEveryId) {
    TouchSlots slots;
    for (int i = 0; i < TouchSlots::Count; ++i) EXPECT_EQ(slots.Down(100 + i), i + 1);
    EXPECT_EQ(slots.Down(500), TouchSlots::Overflow);
    // A finger without a slot must not be mistaken for the mouse.
    EXPECT_NE(TouchSlots::Overflow, Platform::Input::MouseId);
    slots.ReleaseAll();
    EXPECT_EQ(slots.Find(100), TouchSlots::Overflow);
    // 500 held no slot before, so it now counts as a new finger.
    EXPECT_EQ(slots.Down(500), 1);
}

} // namespace
