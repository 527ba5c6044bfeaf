#pragma once

namespace Velk::Games::Skarn {
class ContentCatalog;
}

namespace Skarn::Content {

struct MainSceneContext;

// The endless path's content: its templates and materials, and its scene objects.
//
// The ring: 48 pieces (unless game.json's path.ringPieces says otherwise) on a radius of 40 (about 1.43 degrees apart, 69 degrees of ring), so from the
// runner's camera the path rises gently ahead and the far end, where recycled pieces reappear, is above
// the top of the view. Runs accelerate over 1.5 s along an ease-in-out curve.
class PathBuilder {
public:
    static constexpr int NumPaths = 48;
    static constexpr float Radius = 40.0f;
    static constexpr float AccelerationDuration = 1.5f;

    // Lane tiles, obstacles, decorations and skies, under the names game.json uses.
    static void Register(Velk::Games::Skarn::ContentCatalog& catalog);

    // The three pools and the generator, in that order (the pools must exist when the ring is dressed).
    // Needs the Game definitions and the save data manager created before it. Sets context.path.
    static void Build(MainSceneContext& context);
};

} // namespace Skarn::Content
