#pragma once
#include <memory>
#include <string>

#include "server/ranks/Ranks.h"

namespace Server {

// The ranks a --ranks URL names over store: empty for the store's own (StoreRanks). Throws StoreError
// with one sentence for a URL it does not know.
std::unique_ptr<Ranks> OpenRanks(const std::string& url, Store& store);

} // namespace Server
