#pragma once
#include <array>

#include "platform/core/TextInputDevice.h"

namespace Platform {

// The page's text entry (js/library_skarn_web.js: an offscreen <input>, which brings up a phone's own
// keyboard), as the browser's TextInputDevice. The input's events wait in the page until Flush hands them
// to TextInput at the start of a frame.
class WebTextInput final : public TextInputDevice {
public:
    // Drawable pixels per CSS pixel of the canvas.
    void SetScale(double x, double y);
    void Begin(std::string_view text, const Area& area) override;
    void End() override;
    void ShowArea(int slot, const Area& area) override;
    // Whether the page's input has the focus: its keys are the field's, not the game's.
    static bool HasFocus();
    void Flush();

private:
    double _scaleX = 1.0;
    double _scaleY = 1.0;
    std::array<char, 512> _text{};
};

} // namespace Platform
