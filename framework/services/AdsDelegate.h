#pragma once
#include <string>

#include "framework/services/Ads.h"

namespace Velk::ThirdParties::Ads {

// The receiver of every ad event. Adapters call it on the thread on which the network raised the event,
// which need not be the main thread: moving work to the main thread is the receiver's task.
// provider is "Admob" from the device adapter and empty from the simulated one; zoneId is always empty.
class AdsDelegate {
public:
    virtual void OnAdsLoaded(Ads::AdTypes adType) = 0;
    virtual void OnError(const std::string& description, Ads::AdTypes type, const std::string& zoneId) = 0;
    virtual void OnClick(Ads::AdTypes adType, const std::string& provider, const std::string& zoneId) = 0;
    virtual void OnClose(Ads::AdTypes adType, const std::string& provider, const std::string& zoneId) = 0;
    virtual void OnShow(Ads::AdTypes adType, const std::string& provider, const std::string& zoneId) = 0;
    virtual void OnReward(Ads::AdTypes adType, const std::string& provider, const std::string& zoneId) = 0;

protected:
    ~AdsDelegate() = default;
};

} // namespace Velk::ThirdParties::Ads
