/*
 * Answers requests for static files from one folder. The constructor fixes the canonical root and
 * builds the policy header once, from the index page's meta tag, so a later change to that tag
 * needs a new object. Serve asks Resolve to turn the URL path into a file inside the root, then
 * reads it whole into the response with its type and security headers.
 */
#include "server/web/StaticFiles.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Server {

namespace fs = std::filesystem;
namespace http = boost::beast::http;

namespace {

std::string_view TypeOf(const fs::path& file) {
    // The comparison is case-sensitive, so ".JS" gets the fallback type; as Serve also sends
    // nosniff, a browser will not run such a file as a script.
    const std::string ext = file.extension().string();
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".js" || ext == ".mjs") return "text/javascript; charset=utf-8";
    if (ext == ".css") return "text/css; charset=utf-8";
    if (ext == ".json") return "application/json";
    if (ext == ".webmanifest") return "application/manifest+json";
    if (ext == ".wasm") return "application/wasm";
    if (ext == ".svg") return "image/svg+xml";
    if (ext == ".png") return "image/png";
    return "application/octet-stream";
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The page's own policy from its <meta http-equiv="Content-Security-Policy" content="...">.
std::string MetaPolicy(const fs::path& index) {
    std::ifstream in(index, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    const std::size_t meta = page.find("http-equiv=\"Content-Security-Policy\"");
    if (meta == std::string::npos) return {};
    const std::size_t content = page.find("content=\"", meta);
    const std::size_t close = page.find('>', meta);
    // A content attribute beyond the tag's closing '>' belongs to another element, so it does not
    // count.
    if (content == std::string::npos || content > close) return {};
    // 9 is the length of content=" including the quote.
    const std::size_t start = content + 9;
    const std::size_t end = page.find('"', start);
    if (end == std::string::npos) return {};
    return page.substr(start, end - start);
}

} // namespace

StaticFiles::StaticFiles(const std::string& root) {
    std::error_code error;
    _root = fs::canonical(root, error);
    if (error || !fs::is_directory(_root, error)) {
        throw std::runtime_error("the web root " + root + " is not a directory");
    }
    // A missing index.html reads as an empty page, which leaves frame-ancestors as the whole
    // policy.
    std::string page = MetaPolicy(_root / "index.html");
    _policy = page.empty() ? "frame-ancestors 'none'" : page + "; frame-ancestors 'none'";
}

std::optional<fs::path> StaticFiles::Resolve(std::string_view target) const {
    std::string path;
    for (std::size_t i = 0; i < target.size(); ++i) {
        char c = target[i];
        if (c == '%') {
            // Both hex digits must be there: "/a%4" ends too early and is refused.
            if (i + 2 >= target.size()) return std::nullopt;
            const int high = HexValue(target[i + 1]), low = HexValue(target[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // Decoding comes before the segment check, so "%2e%2e" (2 * 16 + 14 = 46, a dot) is
            // refused just like "..".
            c = static_cast<char>(high * 16 + low);
            i += 2;
            // An encoded slash or backslash or NUL is never part of a file name here.
            if (c == '/' || c == '\\' || c == '\0') return std::nullopt;
        }
        path.push_back(c);
    }
    if (path.empty() || path.front() != '/') return std::nullopt;
    if (path.back() == '/') path += "index.html";
    // No dot segments, no empty segments: every segment is a plain name.
    std::size_t start = 1;
    // For "/a/b.js" this looks at "a" (1 to 2), then "b.js" (3 to 7), and stops at start 8. "//"
    // became "//index.html" above and fails on its empty first segment.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view segment(path.data() + start, end - start);
        if (segment.empty() || segment == "." || segment == ".." || segment.find('\\') != std::string_view::npos) {
            return std::nullopt;
        }
        start = end + 1;
    }
    std::error_code error;
    // The leading slash is cut off because appending an absolute path would replace _root.
    // canonical also fails for a file that does not exist.
    const fs::path file = fs::canonical(_root / path.substr(1), error);
    if (error) return std::nullopt;
    // Links are followed, and must land inside the root.
    const auto [rootEnd, fileIt] = std::mismatch(_root.begin(), _root.end(), file.begin(), file.end());
    // The comparison goes by path component, not by character: with root /srv/web, the file
    // /srv/web2/a differs at "web2" and is refused.
    if (rootEnd != _root.end()) return std::nullopt;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    return file;
}

bool StaticFiles::Serve(std::string_view target, HttpResponse& response) const {
    const auto file = Resolve(target);
    if (!file) return false;
    std::ifstream in(*file, std::ios::binary);
    // Nothing has been written to response up to here, so the caller can still build its 404 in
    // it.
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    response.result(http::status::ok);
    response.set(http::field::content_type, TypeOf(*file));
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Content-Security-Policy", _policy);
    response.set("Referrer-Policy", "no-referrer");
    response.set(http::field::cache_control, "no-cache");
    // A HEAD's body is dropped after its length is set (HttpServer).
    response.body() = bytes.str();
    return true;
}

} // namespace Server
