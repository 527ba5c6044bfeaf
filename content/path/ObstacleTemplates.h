#pragma once

namespace Velk::Games::Skarn {
class ContentCatalog;
}

namespace Skarn::Content {

// The obstacle kinds, registered by name. Each has its own silhouette, so the path reads without
// relying on colour:
//   "obstacle_crate"   - a squat banded wooden crate, braced on one face
//   "obstacle_spikes"  - a plate bristling with tall steel cones
//   "obstacle_barrier" - a long low striped bar on two posts
//   "obstacle_pillar"  - a tall octagonal stone column with a glowing rune on one side
// Each template's root carries the Obstacle script and its TweenerAnimator and stands on y = 0; the
// model sits on a "Body" child, which the hit animation (CUSTOM_1) squashes and rocks.
class ObstacleTemplates {
public:
    static void Register(Velk::Games::Skarn::ContentCatalog& catalog);
};

} // namespace Skarn::Content
