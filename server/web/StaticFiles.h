#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "server/http/HttpServer.h"

namespace Server {

// The web build's static folder (--web-root), served from / with the page's security headers: its
// Content-Security-Policy (read from index.html's meta tag) with frame-ancestors 'none' added, which
// a meta tag cannot say, nosniff, no referrer. A path that leaves the folder (dot segments, encoded
// slashes, links pointing out) is not found.
class StaticFiles {
public:
    // Throws std::runtime_error with one sentence when root is not a readable directory.
    explicit StaticFiles(const std::string& root);

    // Fills response for a GET or HEAD of target (the request's path, query removed); false when no
    // file answers it (the caller answers 404).
    bool Serve(std::string_view target, HttpResponse& response) const;

    // The file under root a URL path names, when it is a regular file inside root.
    std::optional<std::filesystem::path> Resolve(std::string_view target) const;

    const std::string& Policy() const { return _policy; }

private:
    std::filesystem::path _root;
    std::string _policy;
};

} // namespace Server
