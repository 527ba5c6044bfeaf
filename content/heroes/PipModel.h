#pragma once

namespace Platform {
class GameObject;
}

namespace Skarn::Content {

// Pip, the free hero: a round yellow chick with a beak, a tuft and stubby feet, kicking up warm dust.
class PipModel {
public:
    // Builds the model as the last child of parent and returns its root.
    static Platform::GameObject* Build(Platform::GameObject& parent);
};

} // namespace Skarn::Content
