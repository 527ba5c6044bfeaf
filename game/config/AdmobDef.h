/*
 * Groups the four advertising identifier strings that make up one platform's entry.
 */
#pragma once
#include <string>

namespace Velk::Games::Skarn {

struct AdmobDef {
    std::string AdsHash;
    std::string InterstitialBaseHash;
    std::string BannerBaseHash;
    std::string RewardedBaseHash;
};

} // namespace Velk::Games::Skarn
