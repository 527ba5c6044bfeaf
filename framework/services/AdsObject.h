#pragma once
#include <string>

namespace Velk::ThirdParties::Ads {

class AdsDelegate;

// One ad network binding: turns the facade's requests into calls of the network and its events into
// AdsDelegate calls. Called from the main thread and from the network's event thread (the next fetch
// requested inside an event); adds no locking and no thread change of its own.
class AdsObject {
public:
    virtual ~AdsObject() = default;
    virtual void InitWithAppId(const std::string& appId, AdsDelegate* delegateObject) = 0;
    // True when a video started playing; its end (watched or closed) is reported to the delegate.
    virtual bool ShowVideoRewardedWithZoneId(const std::string& zoneId) = 0;
    virtual void FetchBannerAd(const std::string& adUnit) = 0;
    virtual void FetchInterstitialAd(const std::string& adUnit) = 0;
    virtual void FetchRewardedVideoAd(const std::string& adUnit) = 0;
};

} // namespace Velk::ThirdParties::Ads
