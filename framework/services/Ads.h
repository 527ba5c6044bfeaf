#pragma once
#include <memory>
#include <string>

namespace Velk::ThirdParties::Ads {

class AdsDelegate;
class AdsObject;

// The game's one way to the ad network: static operations forwarding to a single instance made by the
// first Init, which holds the adapter of the running platform (AdsFactory). Before Init every operation
// but Init does nothing; a second Init changes nothing, whatever its arguments.
class Ads {
public:
    enum class AdTypes { BANNER = 0, INTERSTITIAL = 1, VIDEOINTERSTITIAL = 2, VIDEOREWARDED = 3 };

    static void Init(const std::string& appId, AdsDelegate* delegateObject);
    static void FetchBannerAd(const std::string& adUnit);
    static void FetchInterstitialAd(const std::string& adUnit);
    static void FetchRewardedVideoAd(const std::string& adUnit);
    // True when a video started playing (false before Init, without an adapter or with none loaded).
    static bool ShowVideoRewardedWithZone(const std::string& extra);

    static bool IsInitialized();
    // Forgets the instance and its adapter (test isolation, engine reset).
    static void Reset();

    ~Ads();

private:
    Ads() = default;
    void InitWithAppId(const std::string& appId, AdsDelegate* delegateObject);
    void FetchBannerAdMediation(const std::string& adUnit);
    void FetchInterstitialAdMediation(const std::string& adUnit);
    void FetchRewardedVideoAdMediation(const std::string& adUnit);
    bool ShowVideoRewarded(const std::string& extra);

    std::unique_ptr<AdsObject> ads;
};

const char* AdTypeName(Ads::AdTypes type);

} // namespace Velk::ThirdParties::Ads
