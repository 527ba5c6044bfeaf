#pragma once
#include <memory>
#include <string>

#include "server/store/Store.h"

namespace Server {

// Opens the store a --store URL names: "sqlite:PATH" (a relative PATH is taken in dataDir; empty URL:
// sqlite:skarn-server.db in dataDir). Runs the schema's migrations; throws StoreError with one sentence
// when the URL is unknown or the store cannot be opened or is newer than this build.
std::unique_ptr<Store> OpenStore(const std::string& url, const std::string& dataDir);

} // namespace Server
