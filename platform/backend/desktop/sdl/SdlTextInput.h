#pragma once
#include "platform/core/TextInputDevice.h"

namespace Platform {

// SDL's text input as the desktop's text entry: started while a field has the focus (SDL then sends the
// typed text as UTF-8, an input method's included, and places the method's window by the field), stopped
// otherwise, so that keys are only keys. SdlBackend turns its events into TextInput's edits.
class SdlTextInput final : public TextInputDevice {
public:
    // Stops the text input SDL starts on its own with the video subsystem.
    void Init();
    // Drawable pixels per window coordinate (they differ on HiDPI).
    void SetScale(float x, float y);
    void Begin(std::string_view text, const Area& area) override;
    void End() override;

private:
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
};

} // namespace Platform
