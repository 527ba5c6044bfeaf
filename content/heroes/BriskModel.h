#pragma once

namespace Platform {
class GameObject;
}

namespace Skarn::Content {

// Brisk: a tall, thin teal sprinter with long legs, a pointed cap and a red scarf, leaving wind streaks.
class BriskModel {
public:
    // Builds the model as the last child of parent and returns its root.
    static Platform::GameObject* Build(Platform::GameObject& parent);
};

} // namespace Skarn::Content
