#pragma once

namespace Skarn::Content {

struct MainSceneContext;

// The main scene's camera ("MainCamera"), directional light and fog distances. The fog colour and the
// sky come from the ambient the path lays (its reset sets them before the first frame).
class WorldBuilder {
public:
    static void Build(MainSceneContext& context);
};

} // namespace Skarn::Content
