#pragma once

namespace Velk::Games::Skarn {
class ContentCatalog;
}

namespace Skarn::Content {

// The three lane tiles of a path piece, registered as "tile_left", "tile_center" and "tile_right".
// Each is 1 x 1 with its top face at y = 0, carries a PathElement and the box collider the runner's
// downward ray hits, and shows one of its visual modules, one per tile look (AmbientDef.PathModule):
//   0 meadow  - grass on dark soil, stone curbs on the outer edges
//   1 canyon  - terracotta flagstones with dark joints, red rock walls on the outer edges
//   2 neon    - slate with glowing lane strips
//   3 dunes   - sand with wind ripples and low sand banks on the outer edges
class LaneTileTemplates {
public:
    static constexpr int ModuleCount = 4;
    static void Register(Velk::Games::Skarn::ContentCatalog& catalog);
};

} // namespace Skarn::Content
