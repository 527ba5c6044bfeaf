/*
 * Simulates an ad network: load and show requests change state kept in one process-wide Network
 * under its mutex, then schedule an answer on its ServiceThread. The outcome of a load is drawn at
 * the request and travels in a LoadTicket; the answer applies it later, provided the ticket's
 * generation still matches. Banners and interstitials are claimed from fixed pools, while the
 * rewarded video is one shared state with its own generation and show id. Answers copy the
 * listeners under the mutex and call them after releasing it.
 */
#include "platform/services/AdNetwork.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <random>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/ServiceThread.h"

namespace Platform {
namespace {
constexpr std::size_t PoolSize = 4;
constexpr std::size_t MaxRewardedListeners = 8;
// Room reserved for the app id and for a placement's unit, so assigning a text up to this long
// needs no new allocation; a longer one still works and grows the string.
constexpr std::size_t ReservedUnitLength = 96;

// The messages are function-local statics because listeners receive them by reference and
// AnswerLoad keeps a pointer to one after unlocking.
const std::string& NoFillMessage() {
    static const std::string message = "No fill";
    return message;
}
const std::string& OfflineMessage() {
    static const std::string message = "Network error: no connection";
    return message;
}
const std::string& NoMessage() {
    static const std::string message;
    return message;
}

// A snapshot of whom to call: copying it allocates nothing, and the copy stays stable when the
// real list changes after the mutex is released. The first count entries are in use.
struct Listeners {
    std::array<AdListener*, MaxRewardedListeners> list{};
    std::size_t count = 0;
};

// Which object a load answer belongs to; small enough for std::function to keep inline.
struct LoadTicket {
    AdFormat format = AdFormat::Banner;
    std::uint8_t slot = 0;
    bool success = false;
    // The placement's _generation, or rewardedGeneration for the rewarded video, as it stood when
    // the load was requested.
    std::uint32_t generation = 0;
};

struct Network {
    std::mutex mutex;
    ServiceThread thread{"ad-network"};
    AdNetwork::Settings settings;
    AdNetwork::Stats stats;
    std::mt19937 fill{1};
    std::string appId;
    std::array<BannerView, PoolSize> banners;
    std::array<InterstitialAd, PoolSize> interstitials;

    Listeners rewardedListeners;
    // Raised by LoadRewarded and Reset; an answer carrying an older number is dropped.
    std::uint32_t rewardedGeneration = 0;
    bool rewardedLoaded = false;
    bool showing = false;
    // Number of the latest show, raised by ShowRewarded and Reset. The timed events of a show
    // compare it, so those left from a show closed early cannot act on the next one.
    std::uint32_t showId = 0;
    double showStartedAt = 0.0;

    Network() {
        appId.reserve(ReservedUnitLength);
    }
};

Network& TheNetwork() {
    static Network network;
    return network;
}

// With the mutex held: whether the next load fills.
bool DrawFill(Network& n) {
    ++n.stats.LoadsRequested;
    // Returns before drawing, so loads requested offline do not advance the seeded sequence.
    if (n.settings.Offline) return false;
    // The top 24 bits are divided by 2^24: a raw 0x80000000 becomes 8388608 and then 0.5, which
    // fills at a rate of 0.6 but not at 0.5. The largest value stays below 1, so a rate of 1 fills
    // each time, and a rate of 0 never does.
    const double value = static_cast<double>(n.fill() >> 8) * (1.0 / 16777216.0);  // [0, 1)
    return value < n.settings.FillRate;
}

const std::string& FailureMessage(const Network& n) {
    return n.settings.Offline ? OfflineMessage() : NoFillMessage();
}

} // namespace

// The pool and answer helpers, which reach into the ad objects' state.
struct AdNetworkInternals {
template <class Ad>
static void AssignUnit(Ad& ad, std::string_view adUnit) {
    if (ad._adUnit.capacity() < ReservedUnitLength) ad._adUnit.reserve(ReservedUnitLength);
    ad._adUnit.assign(adUnit);
}

// With the mutex held: the placement is free again, with nothing loaded and no listener.
static void Release(AdPlacement& ad) {
    // _generation is left alone: _inUse already rejects late answers, and the next Claim raises
    // the number.
    ad._inUse = false;
    ad._loaded = false;
    ad._listener = nullptr;
}

// Call without the mutex held: a listener may call back into AdNetwork, which would lock the same
// non-recursive mutex. Listeners are called in registration order, and the entries must not be
// null.
static void Notify(const Listeners& listeners, AdFormat format, AdEvent event, const std::string& message) {
    for (std::size_t i = 0; i < listeners.count; ++i) listeners.list[i]->OnAdEvent(format, event, message);
}

// On the network thread: applies a load answer and tells the object's listener, unless the object was
// destroyed (or its unit reloaded) since the request.
static void AnswerLoad(LoadTicket ticket) {
    Network& n = TheNetwork();
    Listeners listeners;
    const std::string* message = &NoMessage();
    {
        std::lock_guard lock(n.mutex);
        // Counted before the checks below, so an answer that is then dropped still appears in the
        // statistics.
        if (ticket.success) ++n.stats.Loaded;
        else ++n.stats.Failed;
        // The text follows the Offline setting at the time of the answer, whereas success was
        // fixed at the request.
        if (!ticket.success) message = &FailureMessage(n);
        switch (ticket.format) {
            case AdFormat::Banner:
            case AdFormat::Interstitial: {
                // The pools hold different types, so the cast gives both branches their common
                // base.
                AdPlacement& ad = ticket.format == AdFormat::Banner ? static_cast<AdPlacement&>(n.banners[ticket.slot])
                                                                    : n.interstitials[ticket.slot];
                // A slot may have been released, or released and claimed again, while the answer
                // was on its way; the second case is only visible through the generation.
                if (!ad._inUse || ad._generation != ticket.generation) return;
                ad._loaded = ticket.success;
                if (ad._listener) listeners.list[listeners.count++] = ad._listener;
                break;
            }
            case AdFormat::RewardedVideo:
                if (ticket.generation != n.rewardedGeneration) return;
                n.rewardedLoaded = ticket.success;
                listeners = n.rewardedListeners;
                break;
        }
    }
    Notify(listeners, ticket.format, ticket.success ? AdEvent::Loaded : AdEvent::FailedToLoad, *message);
}

// Called with the mutex held. AnswerLoad locks it again, so the job has to run later and not
// inside Schedule; the ticket is captured by value because the caller's copy is gone by then.
static void ScheduleLoad(Network& n, LoadTicket ticket) {
    n.thread.Schedule(n.settings.LoadLatencySeconds, [ticket] { AnswerLoad(ticket); });
}

// With the mutex held: takes the first free slot, or logs and returns null when none is left.
// Raising the generation makes answers still due to the slot's previous holder fail the check in
// AnswerLoad.
template <class Ad, std::size_t N>
static Ad* Claim(std::array<Ad, N>& pool, std::string_view adUnit, const char* kind) {
    for (Ad& ad : pool) {
        if (ad._inUse) continue;
        ad._inUse = true;
        ad._loaded = false;
        ad._listener = nullptr;
        ++ad._generation;
        AssignUnit(ad, adUnit);
        return &ad;
    }
    Log::Error(std::string("AdNetwork: every ") + kind + " is in use; destroy the previous one before making the next");
    return nullptr;
}

// The index of ad by pointer distance: the third element gives 2. It is meaningful only for an
// object inside this pool, so LoadAd must be called on objects obtained from AdNetwork's Create
// methods.
template <class Ad, std::size_t N>
static std::uint8_t SlotOf(const std::array<Ad, N>& pool, const Ad* ad) {
    return static_cast<std::uint8_t>(ad - pool.data());
}
};

namespace {
using I = AdNetworkInternals;
} // namespace

// AnswerLoad reads the listener when the answer arrives, so a change here also applies to loads
// already requested; null means nobody is told.
void AdPlacement::SetListener(AdListener* listener) {
    std::lock_guard lock(TheNetwork().mutex);
    _listener = listener;
}

bool AdPlacement::IsLoaded() const {
    std::lock_guard lock(TheNetwork().mutex);
    return _loaded;
}

// The placement counts as not loaded from here until the answer arrives, even if an earlier ad was
// ready.
void BannerView::LoadAd() {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    _loaded = false;
    I::ScheduleLoad(n, {AdFormat::Banner, I::SlotOf(n.banners, this), DrawFill(n), _generation});
}

void InterstitialAd::LoadAd() {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    _loaded = false;
    I::ScheduleLoad(n, {AdFormat::Interstitial, I::SlotOf(n.interstitials, this), DrawFill(n), _generation});
}

// Reseeding restarts the fill sequence, so the same seed and the same order of online loads give
// the same outcomes. Loads already scheduled keep the result and latency they were given.
void AdNetwork::Configure(const Settings& settings) {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    n.settings = settings;
    n.settings.FillRate = std::clamp(settings.FillRate, 0.0, 1.0);
    n.fill.seed(settings.Seed);
}

const AdNetwork::Settings& AdNetwork::CurrentSettings() { return TheNetwork().settings; }

void AdNetwork::Initialize(std::string_view appId) {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    n.appId.assign(appId);
}

const std::string& AdNetwork::AppId() { return TheNetwork().appId; }

BannerView* AdNetwork::CreateBanner(std::string_view adUnit) {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    return I::Claim(n.banners, adUnit, "banner placement");
}

InterstitialAd* AdNetwork::CreateInterstitial(std::string_view adUnit) {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    return I::Claim(n.interstitials, adUnit, "interstitial");
}

void AdNetwork::Destroy(BannerView* banner) {
    if (banner == nullptr) return;
    std::lock_guard lock(TheNetwork().mutex);
    I::Release(*banner);
}

void AdNetwork::Destroy(InterstitialAd* interstitial) {
    if (interstitial == nullptr) return;
    std::lock_guard lock(TheNetwork().mutex);
    I::Release(*interstitial);
}

int AdNetwork::LiveBannerCount() {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    return static_cast<int>(std::count_if(n.banners.begin(), n.banners.end(), [](const BannerView& b) { return b._inUse; }));
}

int AdNetwork::LiveInterstitialCount() {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    return static_cast<int>(
        std::count_if(n.interstitials.begin(), n.interstitials.end(), [](const InterstitialAd& a) { return a._inUse; }));
}

// Duplicates are not filtered: a listener added twice is called twice for an event and needs two
// removals.
void AdNetwork::AddRewardedListener(AdListener* listener) {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    Listeners& rewarded = n.rewardedListeners;
    if (rewarded.count == MaxRewardedListeners) {
        Log::Error("AdNetwork: too many rewarded-video listeners; remove one before adding another");
        return;
    }
    rewarded.list[rewarded.count++] = listener;
}

void AdNetwork::RemoveRewardedListener(AdListener* listener) {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    Listeners& rewarded = n.rewardedListeners;
    // Searches from the end, so the latest registration goes first: removing A from [A, B, A]
    // leaves [A, B]. With an empty list the condition fails before the index is used.
    for (std::size_t i = rewarded.count; i-- > 0;) {
        if (rewarded.list[i] != listener) continue;
        // Closes the gap while keeping the order: removing B from [A, B, C] moves C to index 1,
        // then clears index 2.
        std::copy(rewarded.list.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                  rewarded.list.begin() + static_cast<std::ptrdiff_t>(rewarded.count),
                  rewarded.list.begin() + static_cast<std::ptrdiff_t>(i));
        rewarded.list[--rewarded.count] = nullptr;
        return;
    }
}

int AdNetwork::RewardedListenerCount() {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    return static_cast<int>(n.rewardedListeners.count);
}

void AdNetwork::LoadRewarded(std::string_view /*adUnit: the stand-in fills every unit alike*/) {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    n.rewardedLoaded = false;
    // A new request replaces one still on its way: only the latest is answered.
    ++n.rewardedGeneration;
    I::ScheduleLoad(n, {AdFormat::RewardedVideo, 0, DrawFill(n), n.rewardedGeneration});
}

bool AdNetwork::IsRewardedLoaded() {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    return n.rewardedLoaded;
}

// Uses up the loaded video and schedules its whole course at once: Opening without delay, and the
// end after VideoSeconds. Another show needs a new LoadRewarded.
bool AdNetwork::ShowRewarded() {
    Network& n = TheNetwork();
    {
        std::lock_guard lock(n.mutex);
        if (n.rewardedLoaded && !n.showing) {
            n.rewardedLoaded = false;
            n.showing = true;
            const std::uint32_t show = ++n.showId;
            n.showStartedAt = Time::RealtimeSinceStartup();
            ++n.stats.RewardedShown;
            n.thread.Schedule(0.0, [show] {
                Network& net = TheNetwork();
                Listeners listeners;
                {
                    std::lock_guard inner(net.mutex);
                    // Closed before it opened: Opening is then skipped and listeners get only the
                    // Closed from CloseVideo.
                    if (!net.showing || net.showId != show) return;
                    listeners = net.rewardedListeners;
                }
                I::Notify(listeners, AdFormat::RewardedVideo, AdEvent::Opening, NoMessage());
            });
            n.thread.Schedule(n.settings.VideoSeconds, [show] {
                Network& net = TheNetwork();
                Listeners listeners;
                {
                    std::lock_guard inner(net.mutex);
                    if (!net.showing || net.showId != show) return;  // closed early
                    // Cleared before the listeners are told, so one that reacts to Rewarded or
                    // Closed can already start the next loaded video.
                    net.showing = false;
                    ++net.stats.Rewarded;
                    listeners = net.rewardedListeners;
                }
                I::Notify(listeners, AdFormat::RewardedVideo, AdEvent::Rewarded, NoMessage());
                I::Notify(listeners, AdFormat::RewardedVideo, AdEvent::Closed, NoMessage());
            });
            return true;
        }
    }
    Log::Warning("AdNetwork: a rewarded video was asked for while none is loaded; nothing is shown");
    return false;
}

// Clearing showing makes the pending end of this show return without a reward, so the Closed event
// has to be scheduled here. It goes through the thread so that listeners are not called inside the
// caller's CloseVideo.
void AdNetwork::CloseVideo() {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    if (!n.showing) return;
    n.showing = false;
    n.thread.Schedule(0.0, [] {
        Network& net = TheNetwork();
        Listeners listeners;
        {
            std::lock_guard inner(net.mutex);
            listeners = net.rewardedListeners;
        }
        I::Notify(listeners, AdFormat::RewardedVideo, AdEvent::Closed, NoMessage());
    });
}

bool AdNetwork::IsVideoShowing() {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    return n.showing;
}

// now must come from the same clock as Time::RealtimeSinceStartup. A 5 second video started at
// 12.0 has 3.0 left at 14.0, and 0 from 17.0 on.
double AdNetwork::VideoSecondsLeft(double now) {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    if (!n.showing) return 0.0;
    return std::max(0.0, n.showStartedAt + n.settings.VideoSeconds - now);
}

AdNetwork::Stats AdNetwork::CurrentStats() {
    Network& n = TheNetwork();
    std::lock_guard lock(n.mutex);
    return n.stats;
}

// Drops the scheduled answers first, then the state. An answer that had already begun and waits
// for the mutex finds its slot free, its generation or show id outdated, or the listener list
// empty.
void AdNetwork::Reset() {
    Network& n = TheNetwork();
    n.thread.Clear();
    std::lock_guard lock(n.mutex);
    n.settings = Settings{};
    n.stats = Stats{};
    n.fill.seed(n.settings.Seed);
    n.appId.clear();
    for (BannerView& b : n.banners) I::Release(b);
    for (InterstitialAd& a : n.interstitials) I::Release(a);
    n.rewardedListeners = {};
    ++n.rewardedGeneration;
    n.rewardedLoaded = false;
    n.showing = false;
    ++n.showId;
}

// Takes no lock here, because the answers it runs lock the mutex themselves.
void AdNetwork::RunDueForTests(double now) { TheNetwork().thread.RunDue(now); }
std::size_t AdNetwork::PendingAnswers() { return TheNetwork().thread.PendingCount(); }

} // namespace Platform
