#include "server/ranks/RanksFactory.h"

#include "server/ranks/StoreRanks.h"

namespace Server {

std::unique_ptr<Ranks> OpenRanks(const std::string& url, Store& store) {
    if (url.empty() || url == "store") {
        return std::make_unique<StoreRanks>(store);
    }
    throw StoreError("unknown --ranks URL \"" + url + "\" (this build knows none but the store's own ranks)");
}

} // namespace Server
