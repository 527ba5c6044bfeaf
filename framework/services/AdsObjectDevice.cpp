/*
 * Translates in both directions between the ad facade and the engine's ad network: requests become
 * network calls, and network events become delegate calls. Banner and interstitial are handles
 * this object replaces on each fetch, while the rewarded video belongs to the network and is only
 * listened to. Events of all three formats arrive in OnAdEvent, which forwards them to the
 * delegate stored by InitWithAppId, so that call has to come first.
 */
#include "framework/services/AdsObjectDevice.h"

#include "framework/services/AdsDelegate.h"

namespace Velk::ThirdParties::Ads {
namespace {
// Built on first use, which C++ does exactly once even if events arrive on several threads at the
// same time.
const std::string& Provider() {
    static const std::string provider = "Admob";
    return provider;
}
const std::string& NoZone() {
    static const std::string zone;
    return zone;
}
} // namespace

// The network was given this object as listener, so its ads and the rewarded registration have to
// be released before the object is gone; an event would otherwise reach a dead listener.
AdsObjectDevice::~AdsObjectDevice() {
    Platform::AdNetwork::Destroy(bannerView);
    Platform::AdNetwork::Destroy(interstitial);
    if (rewardBasedVideo) Platform::AdNetwork::RemoveRewardedListener(this);
}

void AdsObjectDevice::InitWithAppId(const std::string& appId, AdsDelegate* delegateObject) {
    // Stored before the network starts, so an event raised during Initialize already finds its
    // receiver. The pointer is borrowed and the delegate must outlive this adapter.
    adsDelegate = delegateObject;
    Platform::AdNetwork::Initialize(appId);
}

// The zone is ignored: the network call takes no argument and plays the shared rewarded video that
// FetchRewardedVideoAd loads.
bool AdsObjectDevice::ShowVideoRewardedWithZoneId(const std::string&) { return Platform::AdNetwork::ShowRewarded(); }

void AdsObjectDevice::FetchBannerAd(const std::string& adUnit) {
    if (bannerView != nullptr) {
        Platform::AdNetwork::Destroy(bannerView);
        bannerView = nullptr;
    }
    bannerView = Platform::AdNetwork::CreateBanner(adUnit);
    // When no banner could be created the pointer stays null, and the next fetch has nothing to
    // destroy.
    if (bannerView != nullptr) bannerView->SetListener(this);
}

void AdsObjectDevice::FetchInterstitialAd(const std::string& adUnit) {
    if (interstitial != nullptr) {
        // A fetch discards the previous interstitial even if it was loaded and not yet shown.
        Platform::AdNetwork::Destroy(interstitial);
        interstitial = nullptr;
    }
    interstitial = Platform::AdNetwork::CreateInterstitial(adUnit);
    if (interstitial == nullptr) return;
    // The listener is set before loading starts, so a result reported at once is not lost.
    interstitial->SetListener(this);
    interstitial->LoadAd();
}

void AdsObjectDevice::FetchRewardedVideoAd(const std::string& adUnit) {
    // Detached and attached again, so the handlers are attached exactly once however often this runs.
    Platform::AdNetwork::RemoveRewardedListener(this);
    Platform::AdNetwork::AddRewardedListener(this);
    // Stays true from the first fetch on and tells the destructor that there is a registration to
    // remove.
    rewardBasedVideo = true;
    Platform::AdNetwork::LoadRewarded(adUnit);
}

// The format selects the ad type and the event selects the delegate call; message is passed on
// only for a failed load. The delegate may request the next fetch from inside its call, which can
// destroy the ad that raised this event, so nothing here uses the ad or the members after that
// call.
void AdsObjectDevice::OnAdEvent(Platform::AdFormat format, Platform::AdEvent event, const std::string& message) {
    if (adsDelegate == nullptr) return;
    using Event = Platform::AdEvent;
    switch (format) {
        case Platform::AdFormat::Banner: {
            const Ads::AdTypes type = Ads::AdTypes::BANNER;
            switch (event) {
                case Event::Loaded: adsDelegate->OnAdsLoaded(type); break;
                case Event::FailedToLoad: adsDelegate->OnError(message, type, NoZone()); break;
                case Event::Opening: adsDelegate->OnClick(type, Provider(), NoZone()); break;
                case Event::Closed: adsDelegate->OnClose(type, Provider(), NoZone()); break;
                // Listed without a call, so these banner events end here.
                case Event::Rewarded:
                case Event::LeftApplication: break;
            }
            break;
        }
        case Platform::AdFormat::Interstitial: {
            const Ads::AdTypes type = Ads::AdTypes::INTERSTITIAL;
            switch (event) {
                case Event::Loaded: adsDelegate->OnAdsLoaded(type); break;
                case Event::FailedToLoad: adsDelegate->OnError(message, type, NoZone()); break;
                case Event::Opening: adsDelegate->OnShow(type, Provider(), NoZone()); break;
                case Event::Closed: adsDelegate->OnClose(type, Provider(), NoZone()); break;
                case Event::LeftApplication: adsDelegate->OnClick(type, Provider(), NoZone()); break;
                case Event::Rewarded: break;
            }
            break;
        }
        case Platform::AdFormat::RewardedVideo: {
            const Ads::AdTypes type = Ads::AdTypes::VIDEOREWARDED;
            switch (event) {
                case Event::Loaded: adsDelegate->OnAdsLoaded(type); break;
                case Event::FailedToLoad: adsDelegate->OnError(message, type, NoZone()); break;
                case Event::Closed: adsDelegate->OnClose(type, Provider(), NoZone()); break;
                // The reward and the closing are separate calls, so OnClose alone does not tell
                // the delegate whether a reward was earned.
                case Event::Rewarded: adsDelegate->OnReward(type, Provider(), NoZone()); break;
                case Event::LeftApplication: adsDelegate->OnClick(type, Provider(), NoZone()); break;
                case Event::Opening: break;  // not attached on the rewarded video
            }
            break;
        }
    }
}

} // namespace Velk::ThirdParties::Ads
