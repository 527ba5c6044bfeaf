#pragma once
#include "game/config/DailyGemsDef.h"

namespace Platform {
class GameObject;
}
namespace Velk::Games::Skarn {
class DailyGemsController;
class PanelMainMenu;
}

namespace Skarn::Content {

// The main menu ("PanelMainMenu"): the title, the daily gems widget, the big start button and a row of
// round buttons (settings, shop with its call-to-action marker, leaderboard, achievements). The daily
// widget ("DailyGems") takes its tiers and mode from the definitions.
class PanelMainMenuBuilder {
public:
    static Velk::Games::Skarn::PanelMainMenu* Build(Platform::GameObject& canvas,
                                                    const Velk::Games::Skarn::DailyGemsDef& daily);
    static Velk::Games::Skarn::DailyGemsController* BuildDailyGems(Platform::GameObject& parent,
                                                                   const Velk::Games::Skarn::DailyGemsDef& daily);
};

} // namespace Skarn::Content
