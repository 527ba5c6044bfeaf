#pragma once
#include <functional>
#include <memory>

#include "framework/services/AdsObject.h"

namespace Velk::ThirdParties::Ads {

// Picks the adapter of the running platform. This build has one ad network binding, over the engine's
// ad network (Platform::AdNetwork, the desktop stand-in of the phone SDK), so every platform gets the
// device adapter. Tests may install a maker of their own (the simulated adapter, a recorder).
class AdsFactory {
public:
    static std::unique_ptr<AdsObject> InitAdsObject();
    // Empty: back to the platform's adapter.
    static void SetAdapterMaker(std::function<std::unique_ptr<AdsObject>()> maker);
};

} // namespace Velk::ThirdParties::Ads
