#pragma once

namespace Skarn::Content {

struct MainSceneContext;

// The object of the outside services: ThirdPartyManager with its two sibling scripts, ThirdPartyAds and
// ThirdPartyGameServices, which it looks up on its own object when it is created.
class ThirdPartiesBuilder {
public:
    static constexpr const char* ObjectName = "ThirdPartyManager";
    static void Build(MainSceneContext& context);
};

} // namespace Skarn::Content
