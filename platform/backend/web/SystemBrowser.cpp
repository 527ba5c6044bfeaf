#include "platform/core/SystemBrowser.h"

// platform/backend/web/js/library_skarn_web.js: window.open in a new tab, without a reference back.
extern "C" int skarn_web_open_url(const char* url);

namespace Platform {

bool SystemBrowser::Open(const std::string& url) { return skarn_web_open_url(url.c_str()) != 0; }

} // namespace Platform
