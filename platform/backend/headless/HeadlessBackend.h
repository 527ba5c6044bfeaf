#pragma once
#include <string>

#include "platform/loop/Backend.h"
#include "platform/backend/headless/RecordingAudioDevice.h"

namespace Platform {

// No window and no sound device. Every frame lasts the same fixed time and nothing waits, so a run goes
// as fast as the machine allows and the same seed gives the same run.
//
// Made with rendering, Init creates an OpenGL 3.3 core context on an EGL surfaceless display (Mesa,
// software rendering works) and binds an offscreen framebuffer of the given size; the Renderer draws into
// it and SaveScreenshot reads it back. No X server or GPU is needed.
class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(bool rendering, float frameDelta, int width, int height);
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    std::string Init() override;
    void PollEvents() override;
    float NextFrameDelta() override { return _frameDelta; }
    void Present() override;
    void Pace(int /*targetFrameRate*/) override {}
    bool CanRender() const override { return _contextReady; }
    int Width() const override { return _width; }
    int Height() const override { return _height; }
    bool SaveScreenshot(const std::string& path) override;
    AudioDevice& Audio() override { return _audio; }

private:
    // The platform's offscreen context (backend/desktop/HeadlessContext.cpp: EGL; the browser's has none).
    // CreateContext returns an empty string on success, else what failed; DestroyContext undoes any part.
    std::string CreateContext();
    void DestroyContext();

    bool _rendering;
    float _frameDelta;
    int _width;
    int _height;
    bool _contextReady = false;
    void* _display = nullptr;  // EGLDisplay
    void* _context = nullptr;  // EGLContext
    unsigned _framebuffer = 0;
    unsigned _colorBuffer = 0;
    unsigned _depthBuffer = 0;
    RecordingAudioDevice _audio;
};

} // namespace Platform
