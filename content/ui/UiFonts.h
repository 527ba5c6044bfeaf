#pragma once

namespace Skarn::Content {

// The UI's fonts: a rounded bold display font (fonts-comfortaa, SIL Open Font License 1.1) and an icon
// font (fonts-material-design-icons-iconfont, Apache 2.0), both from Debian packages that
// tools/setup.sh installs.
class UiFonts {
public:
    static constexpr const char* DisplayFontPath = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
    static constexpr const char* IconFontPath =
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

    // Bakes both into the UI atlas, once per process (later calls keep the fonts baked, so Font pointers
    // held by texts stay valid). A missing file logs one message naming it and the game goes on without
    // that font's text; returns whether both are loaded.
    static bool Load();
};

} // namespace Skarn::Content
