#pragma once

namespace Velk::Games::Skarn {
class ContentCatalog;
}

namespace Skarn::Content {

// The ambients' sky materials, registered as "sky_day", "sky_dusk", "sky_night" and "sky_desert". A sky
// is drawn as a gradient from its "_TopColor" at the zenith down to the fog colour at the horizon, so
// each ambient's fog colour in game.json is its horizon colour.
class PathSkies {
public:
    static void Register(Velk::Games::Skarn::ContentCatalog& catalog);
};

} // namespace Skarn::Content
