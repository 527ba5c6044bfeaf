/*
 * Forwards each tap call straight to its event, without queuing.
 */
#include "game/player/InputManager.h"

namespace Velk::Games::Skarn {

void InputManager::TapLeftButton() { s_inputLeft.Raise(); }
void InputManager::TapRightButton() { s_inputRight.Raise(); }

} // namespace Velk::Games::Skarn
