#include <gtest/gtest.h>

#include "framework/debug/LogManager.h"

namespace {

TEST(LogManager, TagAloneOnFirstLineThenLevelAndMessageThenTrace) {
    const struct {
        Platform::LogType type;
        const char* expected;
    } cases[] = {
        {Platform::LogType::Error, "VELKLOG\t\nError\tboom\nat frame 3"},
        {Platform::LogType::Assert, "VELKLOG\t\nAssert\tboom\nat frame 3"},
        {Platform::LogType::Warning, "VELKLOG\t\nWarning\tboom\nat frame 3"},
        {Platform::LogType::Log, "VELKLOG\t\nLog\tboom\nat frame 3"},
        {Platform::LogType::Exception, "VELKLOG\t\nException\tboom\nat frame 3"},
    };
    for (const auto& c : cases) EXPECT_EQ(LogManager::Format("boom", "at frame 3", c.type), c.expected);
}

} // namespace
