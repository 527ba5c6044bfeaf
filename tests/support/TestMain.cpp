#include <gtest/gtest.h>

#include "platform/core/AllocationStats.h"
#include "platform/core/Log.h"

#if defined(SKARN_ADDRESS_SANITIZER)
// Mesa's software driver leaks a little inside the GL tests: leak reports would be about the driver.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

int main(int argc, char** argv) {
    Platform::AllocationStats::CountThisThread();
    ::testing::InitGoogleTest(&argc, argv);
    // Expected warnings of failure tests would drown the output; errors still show.
    Platform::Log::SetEchoLevel(Platform::LogType::Error);
    return RUN_ALL_TESTS();
}
