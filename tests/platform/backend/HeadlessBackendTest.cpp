/*
 * Checks the backend that runs without a window. A test makes one through MakeHeadlessBackend, and
 * Init answers an empty string on success or an error text. Input is static state shared with the
 * test, so keys and pointers are pushed straight into it.
 */
#include <gtest/gtest.h>

#include "platform/loop/Backend.h"
#include "platform/core/Input.h"

namespace {
using Platform::Input;

TEST(HeadlessBackendTest, FixedFramesAndNoDrawingWithoutRendering) {
    for (const float frameDelta : {1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(frameDelta);
        auto backend = Platform::MakeHeadlessBackend(false, frameDelta, 540, 960);
        ASSERT_EQ(backend->Init(), "");
        EXPECT_FALSE(backend->CanRender());
        // Compared exactly: the value given at creation comes back unchanged, with no real clock
        // in it.
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(backend->NextFrameDelta(), frameDelta);
        EXPECT_FALSE(backend->SaveScreenshot(::testing::TempDir() + "never.png"));
    }
}

TEST(HeadlessBackendTest, PollingStartsAFreshInputFrame) {
    auto backend = Platform::MakeHeadlessBackend(false, 1.0f / 60.0f, 360, 640);
    ASSERT_EQ(backend->Init(), "");
    Input::PushKeyDown(Platform::Key::Left);
    Input::PushPointerDown(10.0f, 20.0f);
    backend->PollEvents();
    EXPECT_FALSE(Input::GetKeyDown(Platform::Key::Left));
    EXPECT_EQ(Input::PointerDownCount(), 0u);
    EXPECT_EQ(Input::ScreenWidth(), 360.0f);
    EXPECT_EQ(Input::ScreenHeight(), 640.0f);
}

TEST(HeadlessBackendTest, InitRejectsImpossibleSettings) {
    // One setting is broken per line, and the refusal comes from Init, not from the factory.
    EXPECT_NE(Platform::MakeHeadlessBackend(false, 0.0f)->Init(), "");
    EXPECT_NE(Platform::MakeHeadlessBackend(false, 1.0f / 60.0f, 0, 960)->Init(), "");
}

} // namespace
