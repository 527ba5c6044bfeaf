#pragma once
#include "game/config/AdmobDef.h"

namespace Velk::Games::Skarn {

struct AdsDef {
    // A video's pay is bounded far below the balance's limit, so that sums of payments stay in range.
    static constexpr int MaxGemsPerAd = 1'000'000;
    int GemsPerAd = 50;  // gems paid for one completed rewarded video, 0 to MaxGemsPerAd
    AdmobDef AdmobAndroid;
    AdmobDef AdmobIOS;
    AdmobDef AdmobDefault;

    // The identifiers of the running platform: Android, iOS, or the default entry elsewhere.
    const AdmobDef& Admob() const;
};

} // namespace Velk::Games::Skarn
