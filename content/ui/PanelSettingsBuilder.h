#pragma once

namespace Platform {
class GameObject;
}
namespace Velk::Games::Skarn {
class PanelSettings;
}

namespace Skarn::Content {

// The settings ("PanelSettings"), over the main menu: a dimmed backdrop and a card with the sound switch
// and its icon, the terms button, the version and a back button. The card pops in on opening.
class PanelSettingsBuilder {
public:
    static Velk::Games::Skarn::PanelSettings* Build(Platform::GameObject& canvas);
};

} // namespace Skarn::Content
