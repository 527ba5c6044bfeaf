#pragma once
#include "game/config/AdmobDef.h"

namespace Velk::Games::Skarn {

struct AdsDef {
    int GemsPerAd = 50;  // gems paid for one completed rewarded video
    AdmobDef AdmobAndroid;
    AdmobDef AdmobIOS;
    AdmobDef AdmobDefault;

    // The identifiers of the running platform: Android, iOS, or the default entry elsewhere.
    const AdmobDef& Admob() const;
};

} // namespace Velk::Games::Skarn
