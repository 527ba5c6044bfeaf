#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

enum class AdFormat { Banner, Interstitial, RewardedVideo };
enum class AdEvent { Loaded, FailedToLoad, Opening, Closed, Rewarded, LeftApplication };

// Receives the events of an ad, on the ad network's own thread. message is the failure's description
// for FailedToLoad and empty otherwise.
class AdListener {
public:
    virtual void OnAdEvent(AdFormat format, AdEvent event, const std::string& message) = 0;

protected:
    ~AdListener() = default;
};

class AdNetwork;
struct AdNetworkInternals;

// What a banner and an interstitial share: one unit, a listener, whether an ad is loaded, and their slot
// in the network's fixed pool. Guarded by the network's lock.
class AdPlacement {
public:
    const std::string& AdUnit() const { return _adUnit; }
    void SetListener(AdListener* listener);
    bool IsLoaded() const;

protected:
    AdPlacement() = default;
    ~AdPlacement() = default;

    friend class AdNetwork;
    friend struct AdNetworkInternals;
    std::string _adUnit;
    AdListener* _listener = nullptr;
    std::uint32_t _generation = 0;
    bool _inUse = false;
    bool _loaded = false;
};

// A banner placement for one unit. Made by AdNetwork::CreateBanner, given back by AdNetwork::Destroy.
// Shows nothing until an ad is requested with LoadAd.
class BannerView final : public AdPlacement {
public:
    void LoadAd();
};

// An interstitial for one unit. Made by AdNetwork::CreateInterstitial, given back by AdNetwork::Destroy.
class InterstitialAd final : public AdPlacement {
public:
    void LoadAd();
};

// The desktop stand-in of an ad network SDK. Requests may come from any thread; every answer is given on
// the network's own thread (a ServiceThread, so it lands on the frame at which its latency has passed).
//
// A load succeeds after LoadLatencySeconds with probability FillRate (drawn from the network's own seeded
// generator, so a seeded run is reproducible), else fails with "No fill"; offline every load fails with a
// network error. The rewarded video is one shared object: Show plays the loaded video for VideoSeconds of
// real time (Opening at once; at the end Rewarded, then Closed); CloseVideo before the end closes it
// without the reward. Show with no video loaded, or while one plays, shows nothing, reports nothing and
// returns false.
//
// Banners and interstitials come from small fixed pools so that the fetch at every game start allocates
// nothing; the owner destroys the previous object of its kind before making the next.
class AdNetwork {
public:
    struct Settings {
        double LoadLatencySeconds = 0.3;
        double FillRate = 1.0;
        double VideoSeconds = 5.0;
        bool Offline = false;
        std::uint32_t Seed = 1;
    };
    static void Configure(const Settings& settings);
    static const Settings& CurrentSettings();

    static void Initialize(std::string_view appId);
    static const std::string& AppId();

    // Null (logged) when the pool is used up: the caller did not destroy its previous object.
    static BannerView* CreateBanner(std::string_view adUnit);
    static InterstitialAd* CreateInterstitial(std::string_view adUnit);
    static void Destroy(BannerView* banner);
    static void Destroy(InterstitialAd* interstitial);
    static int LiveBannerCount();
    static int LiveInterstitialCount();

    // The shared rewarded video.
    static void AddRewardedListener(AdListener* listener);
    static void RemoveRewardedListener(AdListener* listener);  // removes one registration, if any
    static int RewardedListenerCount();
    static void LoadRewarded(std::string_view adUnit);
    static bool IsRewardedLoaded();
    // True when the loaded video started playing: exactly one Closed follows (after Rewarded when watched).
    static bool ShowRewarded();
    // The user closes the video (the overlay's close button). Before the end: closed without reward.
    static void CloseVideo();
    static bool IsVideoShowing();
    // Real seconds left of the video being shown (0 when none is).
    static double VideoSecondsLeft(double now);

    struct Stats {
        int LoadsRequested = 0;
        int Loaded = 0;
        int Failed = 0;
        int RewardedShown = 0;
        int Rewarded = 0;
    };
    static Stats CurrentStats();

    // Back to a fresh run: default settings, no objects, no listeners, nothing pending. Main thread.
    static void Reset();
    // Runs the network's due answers at real time now (tests drive it without the pump).
    static void RunDueForTests(double now);
    static std::size_t PendingAnswers();
};

} // namespace Platform
