#pragma once

namespace Velk::Games::Skarn {
class ContentCatalog;
}

namespace Skarn::Content {

// The side decorations, registered by name. Each stands on y = 0 of its root. The tile sets the root's
// pose when it takes a decoration, so the random turn of the model sits on a child.
//   "prop_tree"   - a low-poly pine in one of several greens (RandomColor), turned at random
//   "prop_rock"   - a pair of boulders, each of granite, sandstone or moss (RandomMaterial), turned at random
//   "prop_lamp"   - a lamp post with a glowing head in a warm or cool light (RandomColor)
//   "prop_cactus" - a branching cactus in one of several greens (RandomColor), turned at random
class SidePropTemplates {
public:
    static void Register(Velk::Games::Skarn::ContentCatalog& catalog);
};

} // namespace Skarn::Content
