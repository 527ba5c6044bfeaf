#pragma once
#include "framework/services/AdsObject.h"
#include "platform/services/AdNetwork.h"

namespace Velk::ThirdParties::Ads {

// The device adapter over the engine's ad network. Events are forwarded synchronously on the network's
// thread: banner loaded, failed, opening (as a click) and closed; interstitial loaded, failed, opening (as
// a show), closed and leaving the app (as a click); rewarded video loaded, failed, closed, rewarded and
// leaving the app (as a click). The rewarded video's opening is not forwarded, so it never shows.
//
// A banner fetch only prepares a new placement (the previous one destroyed): no ad is requested, so
// nothing is shown and none of its events fires.
class AdsObjectDevice final : public AdsObject, private Platform::AdListener {
public:
    ~AdsObjectDevice() override;

    void InitWithAppId(const std::string& appId, AdsDelegate* delegateObject) override;
    bool ShowVideoRewardedWithZoneId(const std::string& zoneId) override;
    void FetchBannerAd(const std::string& adUnit) override;
    void FetchInterstitialAd(const std::string& adUnit) override;
    void FetchRewardedVideoAd(const std::string& adUnit) override;

private:
    void OnAdEvent(Platform::AdFormat format, Platform::AdEvent event, const std::string& message) override;

    Platform::BannerView* bannerView = nullptr;
    Platform::InterstitialAd* interstitial = nullptr;
    bool rewardBasedVideo = false;  // attached to the network's shared rewarded video
    AdsDelegate* adsDelegate = nullptr;
};

} // namespace Velk::ThirdParties::Ads
