#pragma once
#include <cstdint>
#include <vector>

namespace Velk::Games::Skarn {

// The daily gem reward as authored: the tiers in order and what follows the last one.
struct DailyGemsDef {
    struct Tier {
        int Gems = 0;        // paid by a claim of this tier
        float Hours = 0.0f;  // since the previous claim before this tier can be claimed
        bool ShowAd = true;  // a rewarded video must be watched to the end first
    };
    enum class EnumMode : std::int32_t {
        LOOP = 0,         // after the last tier, tier 0 comes again
        REPEAT_LAST = 1,  // the last tier repeats for ever
    };

    // The longest wait a tier may have: ten years (the content loader refuses longer ones). Far below the
    // 256 million hours whose 100-nanosecond ticks would no longer fit an int64.
    static constexpr float MaxTierHours = 87600.0f;

    // Never empty: the definitions file holds at least one tier, and without a daily block this one
    // (made by count, not from a braced list, which GCC 12 at -O3 takes for maybe uninitialized).
    std::vector<Tier> Tiers = std::vector<Tier>(1, Tier{20, 24.0f, false});
    EnumMode Mode = EnumMode::LOOP;
};

} // namespace Velk::Games::Skarn
