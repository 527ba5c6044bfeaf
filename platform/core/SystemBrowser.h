#pragma once
#include <string>

namespace Platform {

// The platform's way to show a web address to the player: xdg-open on the desktop, started without a shell
// (backend/desktop/SystemBrowser.cpp); a new tab without a reference back in the browser
// (backend/web/SystemBrowser.cpp). Application::OpenURL checks the address before it comes here.
class SystemBrowser {
public:
    // Whether the address was handed on.
    static bool Open(const std::string& url);
};

} // namespace Platform
