/*
 * Selects one of three identifier sets by the platform reported at run time and returns a
 * reference into the same AdsDef.
 */
#include "game/config/AdsDef.h"

#include "platform/core/Application.h"

namespace Velk::Games::Skarn {

const AdmobDef& AdsDef::Admob() const {
    switch (Platform::Application::Platform()) {
        case Platform::RuntimePlatform::Android: return AdmobAndroid;
        case Platform::RuntimePlatform::IPhonePlayer: return AdmobIOS;
        default: return AdmobDefault;
    }
}

} // namespace Velk::Games::Skarn
