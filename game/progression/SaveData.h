#pragma once
#include <cstdint>
#include <tuple>
#include <vector>

#include "framework/utils/JsonField.h"

namespace Velk::Games::Skarn {

// The player record: everything that survives between launches. Plain fields, all zero, false
// or empty at first; stored as compact JSON with the keys below in declaration order.
struct SaveData {
    std::int32_t HighestScore = 0;
    std::int32_t Gems = 0;  // changed only through SaveDataManager::SetGems
    std::int32_t CurrentHero = 0;
    bool AudioMuted = false;
    std::vector<bool> BoughtHeroes;  // element i: hero i is owned; empty stands for "absent"
    std::int32_t DailyGemsCurrentTier = 0;
    std::int64_t DailyGemsLastClaimDate = 0;  // UTC file time (100 ns ticks since 1601-01-01)
    // The clock's reading (UTC file time) when a start first found the last claim later than now (the
    // clock set back since the claim); 0 while the claim does not lie ahead. The wait ends at most the
    // tier's hours after it.
    std::int64_t DailyGemsFutureClaimSeenDate = 0;

    static constexpr auto JsonFields() {
        using Velk::Utils::AddedField;
        using Velk::Utils::Field;
        return std::make_tuple(Field("HighestScore", &SaveData::HighestScore), Field("Gems", &SaveData::Gems),
                               Field("CurrentHero", &SaveData::CurrentHero),
                               Field("AudioMuted", &SaveData::AudioMuted),
                               Field("BoughtHeroes", &SaveData::BoughtHeroes),
                               Field("DailyGemsCurrentTier", &SaveData::DailyGemsCurrentTier),
                               Field("DailyGemsLastClaimDate", &SaveData::DailyGemsLastClaimDate),
                               AddedField("DailyGemsFutureClaimSeenDate", &SaveData::DailyGemsFutureClaimSeenDate));
    }

    bool operator==(const SaveData&) const = default;
};

} // namespace Velk::Games::Skarn
