#pragma once

namespace Platform {
class GameObject;
}

namespace Skarn::Content {

// Bolt: a blocky steel-blue robot with a glowing visor, an antenna and a backpack that spits sparks.
class BoltModel {
public:
    // Builds the model as the last child of parent and returns its root.
    static Platform::GameObject* Build(Platform::GameObject& parent);
};

} // namespace Skarn::Content
