/*
 * Forwards each tap call straight to its matching class-wide event.
 */
#include "game/player/InputManager.h"

namespace Velk::Games::Skarn {

void InputManager::TapLeftButton() { OnInputLeft.Raise(); }
void InputManager::TapRightButton() { OnInputRight.Raise(); }

} // namespace Velk::Games::Skarn
