#pragma once

namespace Platform {
class GameObject;
}

namespace Skarn::Content {

// Quill: a squat purple creature with small wings and a crest of pink-tipped quills, shedding sparkles.
class QuillModel {
public:
    // Builds the model as the last child of parent and returns its root.
    static Platform::GameObject* Build(Platform::GameObject& parent);
};

} // namespace Skarn::Content
