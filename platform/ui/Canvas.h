#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Affine2D.h"
#include "platform/ui/UiRect.h"

namespace Platform {

class Button;
class CanvasGroup;
class GameObject;
class Graphic;
class PointerHandler;
class RectTransform;
class Transform;
class UiDrawList;

// The root of a screen-space UI tree: put it on a root object (with a RectTransform) and build the UI as
// children that carry RectTransforms. The layout is made for a portrait reference resolution
// (1080 x 1920 canvas units) and scaled uniformly so it fits the screen's safe area whole (the screen
// less Input::SafeInsets, which a notch or a home bar may cover; children marked FitsSafeArea are laid
// out in that area):
// - FitReference: the canvas is exactly the reference size, centred (a landscape window shows the phone
//   layout in the middle, the world beside it).
// - ExpandToScreen: the same scale, but the canvas grows in one direction to cover the whole screen
//   (for full-screen tap areas and the dimmed backdrop of an overlay).
// Canvases draw in order of SortOrder (higher on top; equal orders in creation order), and the pointer
// reaches the topmost first. Elements draw in hierarchy order: a parent before its children, children in
// order, so later siblings are on top. Nested canvases are not supported: a Canvas is a root.
class Canvas final : public Component {
public:
    enum class Scaling { FitReference, ExpandToScreen };
    static constexpr float ReferenceWidth = 1080.0f;
    static constexpr float ReferenceHeight = 1920.0f;

    Canvas();
    ~Canvas() override;

    Vector2 ReferenceResolution{ReferenceWidth, ReferenceHeight};
    Scaling ScaleMode = Scaling::FitReference;

    int GetSortOrder() const { return _sortOrder; }
    void SetSortOrder(int order);

    // As of the last layout: drawable pixels per canvas unit, the canvas size in canvas units, the map
    // from canvas units to drawable pixels and the canvas's area on the screen.
    float ScaleFactor() const { return _scale; }
    Vector2 Size() const { return _size; }
    const Affine2D& ToScreen() const { return _toScreen; }
    UiRect ScreenRect() const;

private:
    friend class UiSystem;
    friend class EventSystem;

    struct Node {
        GameObject* Object = nullptr;
        RectTransform* Rect = nullptr;  // null only for a canvas object without one
        Graphic* GraphicData = nullptr;
        CanvasGroup* Group = nullptr;
        Button* ButtonData = nullptr;
        Transform* ParentTransform = nullptr;
        std::size_t ChildCount = 0;
        int Parent = -1;
        int SubtreeEnd = 0;  // one past the last node of this node's subtree
        std::uint32_t HandlerFirst = 0;
        std::uint32_t HandlerCount = 0;
        // Layout scratch: the node's size and map, and the combined group state.
        Vector2 Size{0.0f, 0.0f};
        Affine2D ToScreen;
        float Alpha = 1.0f;
        bool Interactable = true;
    };
    struct Handler {
        Component* Owner = nullptr;
        PointerHandler* Receiver = nullptr;
    };
    struct Hit {
        GameObject* Object = nullptr;   // the raycast target hit
        GameObject* Target = nullptr;   // the object whose handlers take the event (null: none, or stopped)
    };

    // list null: the layout only, no geometry emitted.
    void Layout(float screenWidth, float screenHeight, float realDelta, unsigned stamp, UiDrawList* list);
    // The topmost raycast target of this canvas under the point; false when there is none.
    bool Raycast(Vector2 point, unsigned stamp, Hit& hit);
    void FindSmallTouchTargets(std::vector<GameObject*>& out, float minimum, unsigned stamp);
    void EnsureStructure();
    bool StructureIsStale() const;
    void Rebuild();
    void AddSubtree(GameObject& object, int parent);
    bool NodeLaidOut(const Node& node, unsigned stamp) const;
    const Affine2D& NodeToScreen(const Node& node) const;
    Vector2 NodeSize(const Node& node) const;
    bool HasEnabledHandler(const Node& node) const;

    std::vector<Node> _nodes;
    std::vector<Handler> _handlers;
    std::uint64_t _builtVersion = 0;
    int _sortOrder = 0;
    std::uint64_t _creationSerial = 0;
    float _scale = 1.0f;
    Vector2 _size{ReferenceWidth, ReferenceHeight};
    // The safe area in canvas units, as of the last layout.
    Vector2 _safeMin{0.0f, 0.0f};
    Vector2 _safeSize{ReferenceWidth, ReferenceHeight};
    Affine2D _toScreen;
    unsigned _layoutStamp = 0;
};

} // namespace Platform
