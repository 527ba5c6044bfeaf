/*
 * Feeds axis values to a stick one by one and compares the key given for each: a direction comes
 * once, when the value reaches half the travel, and Key::Other means no new press. The stick then
 * counts as held until it is within a quarter of the middle or is reset.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/StickKeys.h"

namespace {

using Platform::Key;

// The axis values a stick reports in turn, and the key each one gives.
struct Case {
    const char* name;
    std::vector<double> values;
    std::vector<Key> keys;
};

TEST(StickKeys, PressesPastHalfTheTravelAndReleasesWithinAQuarter) {
    const Key N = Key::Other;
    // In the flicker case 0.45 and 0.3 lie below the press threshold but outside the quarter, so
    // 0.55 and 0.6 give nothing new; 0.24 in the next case does release.
    const std::vector<Case> cases = {
        {"a push each way, back to the middle between", {0.0, 0.6, 0.0, -0.6, -0.2}, {N, Key::Right, N, Key::Left, N}},
        {"held past the threshold does not repeat", {0.5, 0.9, 1.0, 0.7}, {Key::Right, N, N, N}},
        {"near the threshold it does not flicker", {0.55, 0.45, 0.55, 0.3, 0.6}, {Key::Right, N, N, N, N}},
        {"within a quarter it is released", {0.55, 0.24, 0.55}, {Key::Right, N, Key::Right}},
        {"swung across without the middle: one press", {-0.8, 0.8, -0.8}, {Key::Left, N, N}},
        {"the ends of the axis", {-1.0, 0.0, 1.0}, {Key::Left, N, Key::Right}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Update remembers the hold between values, so each case needs a new stick.
        Platform::StickKeys stick;
        std::vector<Key> keys;
        for (double value : c.values) keys.push_back(stick.Update(value));
        EXPECT_EQ(keys, c.keys);
    }
}

TEST(StickKeys, AResetStickPressesAgain) {
    Platform::StickKeys stick;
    EXPECT_EQ(stick.Update(0.9), Key::Right);
    stick.Reset();  // the pad went away while held
    EXPECT_EQ(stick.Update(0.9), Key::Right);
}

} // namespace
