/*
 * Passes ad requests through two layers: the static functions check that the instance exists, and
 * its member functions check that it holds an adapter, so a request missing either one is dropped
 * or answered with false. Init creates the instance, which then asks AdsFactory for the adapter.
 * No lock guards the shared pointer, so Init and Reset must not overlap with a call from another
 * thread.
 */
#include "framework/services/Ads.h"

#include "framework/services/AdsFactory.h"
#include "framework/services/AdsObject.h"

namespace Velk::ThirdParties::Ads {
namespace {
std::unique_ptr<Ads> s_instance;
} // namespace

// Defined here because the header only declares AdsObject, and deleting it through the unique_ptr
// needs the full type.
Ads::~Ads() = default;

void Ads::Init(const std::string& appId, AdsDelegate* delegateObject) {
    if (s_instance) return;
    s_instance.reset(new Ads());
    // The instance is already stored at this point, so a request made from within the adapter's
    // start finds it.
    s_instance->InitWithAppId(appId, delegateObject);
}

void Ads::FetchBannerAd(const std::string& adUnit) {
    if (s_instance) s_instance->FetchBannerAdMediation(adUnit);
}
void Ads::FetchInterstitialAd(const std::string& adUnit) {
    if (s_instance) s_instance->FetchInterstitialAdMediation(adUnit);
}
void Ads::FetchRewardedVideoAd(const std::string& adUnit) {
    if (s_instance) s_instance->FetchRewardedVideoAdMediation(adUnit);
}
bool Ads::ShowVideoRewardedWithZone(const std::string& extra) {
    return s_instance && s_instance->ShowVideoRewarded(extra);
}

// Tells that Init has created the instance, not that there is an adapter: it is true even if the
// factory returned null.
bool Ads::IsInitialized() { return s_instance != nullptr; }
void Ads::Reset() { s_instance.reset(); }

void Ads::InitWithAppId(const std::string& appId, AdsDelegate* delegateObject) {
    if (ads) return;
    ads = AdsFactory::InitAdsObject();
    if (ads) ads->InitWithAppId(appId, delegateObject);
}

// A platform without an adapter has no network: the requests go nowhere.
void Ads::FetchBannerAdMediation(const std::string& adUnit) {
    if (ads) ads->FetchBannerAd(adUnit);
}
void Ads::FetchInterstitialAdMediation(const std::string& adUnit) {
    if (ads) ads->FetchInterstitialAd(adUnit);
}
void Ads::FetchRewardedVideoAdMediation(const std::string& adUnit) {
    if (ads) ads->FetchRewardedVideoAd(adUnit);
}
bool Ads::ShowVideoRewarded(const std::string& extra) {
    return ads && ads->ShowVideoRewardedWithZoneId(extra);
}

const char* AdTypeName(Ads::AdTypes type) {
    switch (type) {
        case Ads::AdTypes::BANNER: return "BANNER";
        case Ads::AdTypes::INTERSTITIAL: return "INTERSTITIAL";
        case Ads::AdTypes::VIDEOINTERSTITIAL: return "VIDEOINTERSTITIAL";
        case Ads::AdTypes::VIDEOREWARDED: return "VIDEOREWARDED";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}

} // namespace Velk::ThirdParties::Ads
