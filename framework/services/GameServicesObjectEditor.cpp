/*
 * Reports a successful sign-in from inside Authenticate, provided Init has stored a receiver.
 */
#include "framework/services/GameServicesObjectEditor.h"

namespace Velk::ThirdParties::GameServices {

void GameServicesObjectEditor::Authenticate() {
    if (_delegate != nullptr) _delegate->OnGameServicesAuthenticated(true);
}

} // namespace Velk::ThirdParties::GameServices
