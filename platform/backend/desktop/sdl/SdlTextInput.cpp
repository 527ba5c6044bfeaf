/*
 * Switches SDL's text input on and off, and tells it where the edited field is.
 */
#include "platform/backend/desktop/sdl/SdlTextInput.h"

#include <SDL.h>

namespace Platform {

void SdlTextInput::Init() { SDL_StopTextInput(); }

void SdlTextInput::SetScale(float x, float y) {
    // Begin divides by the scale, so it must never be zero.
    _scaleX = x > 0.0f ? x : 1.0f;
    _scaleY = y > 0.0f ? y : 1.0f;
}

void SdlTextInput::Begin(std::string_view, const Area& area) {
    // From drawable pixels to window coordinates: at scale 2, X 300 becomes 150.
    SDL_Rect rect{static_cast<int>(area.X / _scaleX), static_cast<int>(area.Y / _scaleY),
                  static_cast<int>(area.Width / _scaleX), static_cast<int>(area.Height / _scaleY)};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void SdlTextInput::End() { SDL_StopTextInput(); }

} // namespace Platform
