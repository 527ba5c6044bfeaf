#pragma once
#include "framework/services/AdsObject.h"

namespace Velk::ThirdParties::Ads {

// The simulated adapter: no network. An interstitial fetch reports a loaded interstitial and a rewarded
// fetch an earned reward, both at once inside the call; banners do nothing and showing starts no video.
class AdsObjectEditor final : public AdsObject {
public:
    void InitWithAppId(const std::string& appId, AdsDelegate* delegateObject) override;
    bool ShowVideoRewardedWithZoneId(const std::string& zoneId) override;
    void FetchBannerAd(const std::string& adUnit) override;
    void FetchInterstitialAd(const std::string& adUnit) override;
    void FetchRewardedVideoAd(const std::string& adUnit) override;

private:
    AdsDelegate* _adsDelegate = nullptr;
};

} // namespace Velk::ThirdParties::Ads
