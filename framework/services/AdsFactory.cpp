/*
 * Hands out a new adapter owned by the caller: the installed maker's result when one is set,
 * otherwise an AdsObjectDevice.
 */
#include "framework/services/AdsFactory.h"

#include "framework/services/AdsObjectDevice.h"

namespace Velk::ThirdParties::Ads {
namespace {
// Built on first use, so a maker can be installed even during static initialisation.
std::function<std::unique_ptr<AdsObject>()>& Maker() {
    static std::function<std::unique_ptr<AdsObject>()> maker;
    return maker;
}
} // namespace

std::unique_ptr<AdsObject> AdsFactory::InitAdsObject() {
    if (Maker()) return Maker()();
    return std::make_unique<AdsObjectDevice>();
}

void AdsFactory::SetAdapterMaker(std::function<std::unique_ptr<AdsObject>()> maker) { Maker() = std::move(maker); }

} // namespace Velk::ThirdParties::Ads
