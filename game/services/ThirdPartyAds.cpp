/*
 * Runs the ad cycle: load a unit, show it, and load again after a failure or a close. Init builds
 * the unit lists and starts the first loads; from then on the delegate callbacks drive the cycle,
 * moving the shared indices that the next fetch reads through UnitAt. A rewarded video takes a
 * separate path: ShowRewarded places a number in _playingRequest, and the first reward or close
 * callback takes it out and posts the outcome. The readiness flag is set on a load, on a close, or
 * when the interstitial list runs out.
 */
#include "game/services/ThirdPartyAds.h"

#include "game/config/Game.h"
#include "game/services/ThirdPartyManager.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Random.h"
#include "platform/services/RemoteSettings.h"

namespace Velk::Games::Skarn {
using Velk::ThirdParties::Ads::Ads;

namespace {
// The rotation rule shared by the three fetches: an index past the end of its list folds back to 0.
const std::string* UnitAt(std::atomic<int>& index, const std::vector<std::string>& hashes) {
    if (hashes.empty()) return nullptr;  // before Init
    // With three units, an index of 3 becomes 0 and the first unit is asked for again.
    if (index.load() >= static_cast<int>(hashes.size())) index.store(0);
    return &hashes[static_cast<std::size_t>(index.load())];
}
} // namespace

void ThirdPartyAds::Init() {
    // Must come first: the fetches do nothing while the lists are empty, and OnError reads the
    // list sizes from the network's thread once requests are running.
    GetRemoteHashes();
    Ads::Init(Game::Ads().Admob().AdsHash, this);
    FetchIntersitial();
    FetchBannerAd();
    FetchRewardedVideoAd();
}

// Assigning a list invalidates the pointers UnitAt gave out and takes no lock, so this has to run
// before any fetch.
void ThirdPartyAds::GetRemoteHashes() {
    const AdmobDef& admob = Game::Ads().Admob();
    _interstitialHashes = GetAllHashesForKey(InterstitialKey, admob.InterstitialBaseHash);
    _bannerHashes = GetAllHashesForKey(BannerKey, admob.BannerBaseHash);
    _rewardedHashes = GetAllHashesForKey(RewardedKey, admob.RewardedBaseHash);
}

std::vector<std::string> ThirdPartyAds::GetAllHashesForKey(const std::string& key,
                                                           const std::string& defaultHash) const {
    std::vector<std::string> hashes;
    for (int i = 0; i < MaxFacadeAdsUnits; ++i) {
        std::string value = Platform::RemoteSettings::GetString(key + std::to_string(i));
        // A gap ends the list: with values under 0 and 2 only, the result holds just the first.
        // The default goes in only at 0, so the result always has at least one entry.
        if (value.empty()) {
            if (i == 0) hashes.push_back(defaultHash);
            break;
        }
        hashes.push_back(std::move(value));
    }
    return hashes;
}

void ThirdPartyAds::FetchIntersitial() {
    if (const std::string* unit = UnitAt(_interstitialIndex, _interstitialHashes)) Ads::FetchInterstitialAd(*unit);
}

void ThirdPartyAds::FetchBannerAd() {
    if (const std::string* unit = UnitAt(_bannerIndex, _bannerHashes)) Ads::FetchBannerAd(*unit);
}

void ThirdPartyAds::FetchRewardedVideoAd() {
    if (const std::string* unit = UnitAt(_rewardedIndex, _rewardedHashes)) Ads::FetchRewardedVideoAd(*unit);
}

std::uint32_t ThirdPartyAds::ShowRewarded() {
    // A refused call still uses up a number: with 7 playing, the next call takes 8 and returns 0,
    // and the one after that tries 9.
    if (++_lastRequest == 0) ++_lastRequest;  // 0 stands for "none"
    const std::uint32_t request = _lastRequest;
    std::uint32_t none = 0;
    // Marked before the network is asked: a network answering at once finds the request in place.
    if (!_playingRequest.compare_exchange_strong(none, request)) return 0;  // one is playing
    if (Ads::ShowVideoRewardedWithZone("")) return request;
    std::uint32_t mine = request;
    // Withdraws the number of a video that did not start; left in place, it would make every later
    // call return 0. The exchange clears it only if it is still this request's.
    _playingRequest.compare_exchange_strong(mine, 0);
    return 0;
}

void ThirdPartyAds::PostRewardedOutcome(bool watched) {
    // Reading and clearing are one atomic step, so a reward followed by a close reports once: the
    // reward takes 7 and posts true, the close then finds 0 and posts nothing.
    const std::uint32_t request = _playingRequest.exchange(0);
    if (request == 0) return;  // no video of ours playing, or its outcome already went
    // The event is read when the task runs, so the handlers subscribed by then get the outcome.
    Platform::MainThreadQueue::Post([request, watched] { s_rewardedFinished.Raise(request, watched); });
}

bool ThirdPartyAds::ShouldShowRewardButton() { return Platform::Random::Range(0.0f, 1.0f) > 0.5f; }

void ThirdPartyAds::PostCheckInitialization() {
    const ThirdPartyManager* manager = ThirdPartyManager::Instance();
    if (manager != nullptr && manager->ThirdPartiesLoaded()) return;
    Platform::MainThreadQueue::Post([] {
        // The instance is looked up again because the manager may be gone by the time the task
        // runs.
        if (ThirdPartyManager* current = ThirdPartyManager::Instance()) current->CheckInitialization();
    });
}

void ThirdPartyAds::OnAdsLoaded(AdTypes) {
    // Set before the check is posted, so the posted task already sees the flag as true.
    _isInitializated.store(true, std::memory_order_release);
    PostCheckInitialization();
}

void ThirdPartyAds::OnError(const std::string&, AdTypes adType, const std::string&) {
    // All three indices advance whichever kind failed, but only the failed kind is fetched again
    // below. An index of another kind that passes its end is folded back by UnitAt at its next
    // fetch.
    ++_interstitialIndex;
    ++_bannerIndex;
    ++_rewardedIndex;
    switch (adType) {
        case AdTypes::BANNER:
            if (_bannerIndex.load() < static_cast<int>(_bannerHashes.size())) FetchBannerAd();
            else _bannerIndex.store(0);
            break;
        case AdTypes::INTERSTITIAL:
            if (_interstitialIndex.load() < static_cast<int>(_interstitialHashes.size())) {
                FetchIntersitial();
            } else {
                // With three units, a failure at index 2 gives 3, so the index returns to 0 and no
                // load is requested here, which ends the chain of retries. The next fetch starts
                // from the first unit.
                _interstitialIndex.store(0);
                _isInitializated.store(true, std::memory_order_release);  // the whole list was tried
            }
            break;
        case AdTypes::VIDEOREWARDED:
            if (_rewardedIndex.load() < static_cast<int>(_rewardedHashes.size())) FetchRewardedVideoAd();
            else _rewardedIndex.store(0);
            break;
        case AdTypes::VIDEOINTERSTITIAL: break;
    }
    PostCheckInitialization();
}

void ThirdPartyAds::OnClose(AdTypes adType, const std::string&, const std::string&) {
    if (adType == AdTypes::VIDEOREWARDED) PostRewardedOutcome(false);  // closed before its end
    // After any close, each kind starts again from its first unit, though only the closed kind is
    // reloaded now.
    _interstitialIndex.store(0);
    _bannerIndex.store(0);
    _rewardedIndex.store(0);
    switch (adType) {
        case AdTypes::BANNER: FetchBannerAd(); break;
        case AdTypes::VIDEOREWARDED: FetchRewardedVideoAd(); break;
        case AdTypes::INTERSTITIAL: FetchIntersitial(); break;
        case AdTypes::VIDEOINTERSTITIAL: break;
    }
    _isInitializated.store(true, std::memory_order_release);
    PostCheckInitialization();
}

void ThirdPartyAds::OnReward(AdTypes adType, const std::string&, const std::string&) {
    // Requests no new load; the next rewarded video is fetched when this one closes.
    if (adType == AdTypes::VIDEOREWARDED) PostRewardedOutcome(true);
}

void ThirdPartyAds::OnClick(AdTypes, const std::string&, const std::string&) {}
void ThirdPartyAds::OnShow(AdTypes, const std::string&, const std::string&) {}

} // namespace Velk::Games::Skarn
