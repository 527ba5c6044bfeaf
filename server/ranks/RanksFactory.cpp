#include "server/ranks/RanksFactory.h"

#include "server/ranks/RedisRanks.h"
#include "server/ranks/StoreRanks.h"

namespace Server {

std::unique_ptr<Ranks> OpenRanks(const std::string& url, Store& store) {
    if (url.empty() || url == "store") {
        return std::make_unique<StoreRanks>(store);
    }
    if (url.rfind("redis://", 0) == 0) {
        try {
            return std::make_unique<RedisRanks>(RedisAddress::Parse(url), store);
        } catch (const std::invalid_argument& error) {
            // Parse reports a bad URL as std::invalid_argument, but callers are promised
            // StoreError.
            throw StoreError(error.what());
        }
    }
    throw StoreError("unknown --ranks URL \"" + url + "\": use redis://HOST:PORT");
}

} // namespace Server
