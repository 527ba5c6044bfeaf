/*
 * Turns a store URL into an opened Store, choosing the backend by the URL's prefix alone: an
 * SQLite path is completed and its folder created first, a PostgreSQL URL is passed on whole.
 */
#include "server/store/StoreFactory.h"

#include <filesystem>

#include "server/store/PostgresStore.h"
#include "server/store/SqliteStore.h"

namespace Server {

std::unique_ptr<Store> OpenStore(const std::string& url, const std::string& dataDir) {
    std::string location = url.empty() ? "sqlite:skarn-server.db" : url;
    const std::string sqlitePrefix = "sqlite:";
    if (location.rfind(sqlitePrefix, 0) == 0) {
        std::filesystem::path path = location.substr(sqlitePrefix.size());
        if (path.empty()) throw StoreError("the --store URL \"sqlite:\" names no file");
        // With dataDir /srv/data, sqlite:a/b.db becomes /srv/data/a/b.db; an absolute path ignores
        // dataDir.
        if (path.is_relative()) path = std::filesystem::path(dataDir) / path;
        std::error_code error;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
        // A folder that already exists sets no error, so later starts pass here.
        if (error) {
            throw StoreError("cannot create the folder " + path.parent_path().string() + ": " + error.message());
        }
        return std::make_unique<SqliteStore>(path.string());
    }
    if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0) {
        return std::make_unique<PostgresStore>(location);
    }
    throw StoreError("unknown --store URL \"" + location + "\": use sqlite:PATH or postgresql://...");
}

} // namespace Server
