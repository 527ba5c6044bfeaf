/*
 * Answers fetches synchronously through the receiver kept by InitWithAppId, so a fetch made before
 * that call, or with a null receiver, is dropped silently.
 */
#include "framework/services/AdsObjectEditor.h"

#include "framework/services/AdsDelegate.h"

namespace Velk::ThirdParties::Ads {
namespace {
// A function-local static keeps the returned reference valid after the call.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}
} // namespace

void AdsObjectEditor::InitWithAppId(const std::string&, AdsDelegate* delegateObject) { _adsDelegate = delegateObject; }
bool AdsObjectEditor::ShowVideoRewardedWithZoneId(const std::string&) { return false; }
void AdsObjectEditor::FetchBannerAd(const std::string&) {}

void AdsObjectEditor::FetchInterstitialAd(const std::string&) {
    if (_adsDelegate) _adsDelegate->OnAdsLoaded(Ads::AdTypes::INTERSTITIAL);
}

void AdsObjectEditor::FetchRewardedVideoAd(const std::string&) {
    if (_adsDelegate) _adsDelegate->OnReward(Ads::AdTypes::VIDEOREWARDED, Empty(), Empty());
}

} // namespace Velk::ThirdParties::Ads
