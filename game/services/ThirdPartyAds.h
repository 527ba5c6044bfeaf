#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/patterns/SingletonMonobehaviour.h"
#include "framework/services/AdsDelegate.h"
#include "platform/core/Event.h"

namespace Velk::Games::Skarn {

// The game's side of advertising. Reads up to three ad units per kind from the remote settings (the
// authored unit as fallback), keeps an interstitial and a rewarded video loaded and a banner placement
// prepared, moves on to the next unit of a kind when a load fails, tells start-up when the ad side is ready
// and reports a rewarded video's outcome through OnRewardedFinished.
//
// Each video shown is a request with its own number: its outcome names it, once, when the video ends
// (watched to the end, or closed before). The outcome event is class-wide, so whoever asked for a video
// compares the number and ignores the outcomes of videos others asked for.
//
// The AdsDelegate events arrive on the ad network's thread. They update the indices and the readiness
// flag and request the next load there; whatever reaches game code (CheckInitialization, the rewarded
// outcome) is posted to the main-thread queue. The unit lists are built on the main thread before the
// first request and never change afterwards.
class ThirdPartyAds : public Velk::DesignPatterns::SingletonMonobehaviour<ThirdPartyAds>,
                      public Velk::ThirdParties::Ads::AdsDelegate {
public:
    using AdTypes = Velk::ThirdParties::Ads::Ads::AdTypes;

    static constexpr const char* InterstitialKey = "interstitial-";
    static constexpr const char* BannerKey = "banner-";
    static constexpr const char* RewardedKey = "rewarded-";
    static constexpr int MaxFacadeAdsUnits = 3;

    // A rewarded video ended: its request number (ShowRewarded) and whether it was watched to the end (the
    // reward earned) rather than closed before. Raised on the main thread.
    static Platform::EventSource<std::uint32_t, bool>& OnRewardedFinished() { return s_rewardedFinished; }

    bool IsInitializated() const { return _isInitializated.load(std::memory_order_acquire); }

    // Builds the unit lists, initialises the ads facade with this script as receiver, loads the first
    // unit of each kind. Called once by ThirdPartyManager when the services start.
    void Init();
    void FetchIntersitial();
    void FetchBannerAd();
    void FetchRewardedVideoAd();
    // Plays the loaded rewarded video (the network is asked without checking that one is loaded) and
    // returns its request number; 0 when no video started (none loaded, one already playing, no network),
    // for which no outcome is ever raised. Main thread.
    std::uint32_t ShowRewarded();
    // True with probability one half, whether or not a video is loaded.
    bool ShouldShowRewardButton();

    void GetRemoteHashes();
    // The remote values under key0, key1, ... up to the first without a value; only defaultHash when key0
    // has none. Never mixes the default with remote values.
    std::vector<std::string> GetAllHashesForKey(const std::string& key, const std::string& defaultHash) const;

    void OnAdsLoaded(AdTypes adType) override;
    void OnError(const std::string& description, AdTypes adType, const std::string& zoneId) override;
    void OnClick(AdTypes adType, const std::string& provider, const std::string& zoneId) override;
    void OnClose(AdTypes adType, const std::string& provider, const std::string& zoneId) override;
    void OnShow(AdTypes adType, const std::string& provider, const std::string& zoneId) override;
    void OnReward(AdTypes adType, const std::string& provider, const std::string& zoneId) override;

    const std::vector<std::string>& InterstitialHashes() const { return _interstitialHashes; }
    const std::vector<std::string>& BannerHashes() const { return _bannerHashes; }
    const std::vector<std::string>& RewardedHashes() const { return _rewardedHashes; }
    int InterstitialIndex() const { return _interstitialIndex.load(); }
    int BannerIndex() const { return _bannerIndex.load(); }
    int RewardedIndex() const { return _rewardedIndex.load(); }

private:
    static inline Platform::Event<std::uint32_t, bool> s_rewardedFinished;

    // Posts CheckInitialization unless start-up has completed (an extra check is harmless).
    static void PostCheckInitialization();
    // Network thread: the playing video ended; posts its outcome (the first end of a video only).
    void PostRewardedOutcome(bool watched);

    // Single words written from the network's thread and from the game-start fetches.
    std::atomic<int> _interstitialIndex{0};
    std::atomic<int> _bannerIndex{0};
    std::atomic<int> _rewardedIndex{0};
    std::vector<std::string> _interstitialHashes;
    std::vector<std::string> _bannerHashes;
    std::vector<std::string> _rewardedHashes;
    std::atomic<bool> _isInitializated{false};
    // The request of the video playing, 0 when none is: set on the main thread before the video starts,
    // taken by the first of its reward and its close on the network's thread.
    std::atomic<std::uint32_t> _playingRequest{0};
    std::uint32_t _lastRequest = 0;  // main thread
};

} // namespace Velk::Games::Skarn
