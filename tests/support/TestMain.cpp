#include <gtest/gtest.h>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Expected warnings of failure tests would drown the output; errors still show.
    Platform::Log::SetEchoLevel(Platform::LogType::Error);
    return RUN_ALL_TESTS();
}
