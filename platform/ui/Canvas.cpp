/*
 * Flattens the object tree under a canvas into an array, parents before children, and works on
 * that array instead of the tree. Layout walks it forwards, deriving each node's size, screen map,
 * opacity and group state from its parent's, and appends the meshes to the draw list. Raycast
 * walks it backwards, so what was drawn last is tried first. The results are kept on the
 * RectTransforms with the layout's stamp; queries must pass that same stamp, and skip whatever
 * that layout did not reach.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Input.h"
#include "platform/render/UiDrawList.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace Platform {
namespace {

// Scales each 8-bit channel, red in the lowest byte, rounding and clamping so that no channel
// spills into the next: 200 by 0.5 gives 100, 255 by 1.2 gives 255.
std::uint32_t Multiply(std::uint32_t rgba, const Color& by) {
    auto channel = [&](int shift, float factor) {
        const float value = static_cast<float>((rgba >> shift) & 0xffu) * factor;
        return static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L)) << shift;
    };
    return channel(0, by.r) | channel(8, by.g) | channel(16, by.b) | channel(24, by.a);
}

// Appends a mesh mapped to the screen and shaded by colour, joining the last batch when it draws from the
// same texture.
void Emit(UiDrawList& list, const UiMesh& mesh, const Affine2D& toScreen, const Color& colour) {
    if (mesh.Indices.empty()) return;
    // Mesh indices count from 0 within the mesh, so they are shifted past the vertices already in
    // the list: with 8 there, index 2 becomes 10.
    const auto base = static_cast<std::uint32_t>(list.Vertices.size());
    const std::uint32_t packed = PackRgba8(colour);
    for (const UiVertex& v : mesh.Vertices) {
        const Vector2 p = toScreen.Map({v.X, v.Y});
        list.Vertices.push_back({p.x, p.y, v.U, v.V, v.Rgba == 0xffffffffu ? packed : Multiply(v.Rgba, colour)});
    }
    UiBatch& batch = list.BatchFor(mesh.TextureData);
    for (const std::uint32_t index : mesh.Indices) list.Indices.push_back(base + index);
    batch.IndexCount += static_cast<std::uint32_t>(mesh.Indices.size());
}

float RotationAboutZ(const Quaternion& q) {
    if (q.w >= 1.0f) return 0.0f;
    return Math::ToEuler(q).z * Math::Deg2Rad;
}

} // namespace

Canvas::Canvas() { UiSystem::Get().Register(this); }
Canvas::~Canvas() { UiSystem::Get().Unregister(this); }

void Canvas::SetSortOrder(int order) {
    if (order == _sortOrder) return;
    _sortOrder = order;
    UiSystem::Get().NoteSortOrderChanged();
}

// The canvas map only scales and moves, so one mapped corner and the scaled size give the whole
// rectangle.
UiRect Canvas::ScreenRect() const {
    const Vector2 topLeft = _toScreen.Map({0.0f, 0.0f});
    return {topLeft.x, topLeft.y, _size.x * _scale, _size.y * _scale};
}

// The version is compared first, so the node pointers are followed only when it matches. The loop
// then catches nodes that were given another parent and nodes whose number of children changed.
bool Canvas::StructureIsStale() const {
    if (_nodes.empty() || _builtVersion != UiSystem::StructureVersion()) return true;
    for (const Node& node : _nodes) {
        const Transform& transform = node.Object->GetTransform();
        if (transform.GetParent() != node.ParentTransform || transform.GetChildCount() != node.ChildCount) return true;
    }
    return false;
}

void Canvas::EnsureStructure() {
    if (StructureIsStale()) Rebuild();
}

void Canvas::Rebuild() {
    _nodes.clear();
    _handlers.clear();
    AddSubtree(GetGameObject(), -1);
    _builtVersion = UiSystem::StructureVersion();
}

// Appends the object, then its subtree, depth first. A root with children a and b, where a has a
// child c, gives root 0, a 1, c 2, b 3; a's SubtreeEnd is then 3 and the root's 4. The first
// component of each kind is used, but every pointer handler is recorded, as one contiguous run per
// node.
void Canvas::AddSubtree(GameObject& object, int parent) {
    const auto index = static_cast<int>(_nodes.size());
    Node node;
    node.Object = &object;
    node.Parent = parent;
    node.ParentTransform = object.GetTransform().GetParent();
    node.ChildCount = object.GetTransform().GetChildCount();
    node.HandlerFirst = static_cast<std::uint32_t>(_handlers.size());
    for (const auto& component : object.Components()) {
        Component* c = component.get();
        if (node.Rect == nullptr) node.Rect = dynamic_cast<RectTransform*>(c);
        if (node.GraphicData == nullptr) node.GraphicData = dynamic_cast<Graphic*>(c);
        if (node.Group == nullptr) node.Group = dynamic_cast<CanvasGroup*>(c);
        if (node.ButtonData == nullptr) node.ButtonData = dynamic_cast<Button*>(c);
        if (auto* receiver = dynamic_cast<PointerHandler*>(c)) _handlers.push_back({c, receiver});
    }
    node.HandlerCount = static_cast<std::uint32_t>(_handlers.size()) - node.HandlerFirst;
    if (node.Rect != nullptr) node.Rect->_canvas = this;
    if (node.GraphicData != nullptr) node.GraphicData->_rectTransform = node.Rect;
    _nodes.push_back(node);
    for (Transform* child : object.GetTransform().Children()) {
        GameObject& childObject = child->GetGameObject();
        // A child without a RectTransform is left out with everything below it, so every node but
        // the root has a Rect; Layout dereferences it unchecked.
        if (childObject.GetComponent<RectTransform>() != nullptr) AddSubtree(childObject, index);
    }
    // Written through the index because the recursion may have reallocated _nodes.
    _nodes[static_cast<std::size_t>(index)].SubtreeEnd = static_cast<int>(_nodes.size());
}

void Canvas::Layout(float screenWidth, float screenHeight, float realDelta, unsigned stamp, UiDrawList* list) {
    EnsureStructure();
    _layoutStamp = stamp;
    const float refWidth = std::max(ReferenceResolution.x, 1.0f);
    const float refHeight = std::max(ReferenceResolution.y, 1.0f);
    // Insets that leave less than a pixel of screen count as none.
    Input::Insets insets = Input::SafeInsets();
    if (insets.Left + insets.Right >= screenWidth - 1.0f) insets.Left = insets.Right = 0.0f;
    if (insets.Top + insets.Bottom >= screenHeight - 1.0f) insets.Top = insets.Bottom = 0.0f;
    const float safeWidth = screenWidth - insets.Left - insets.Right;
    const float safeHeight = screenHeight - insets.Top - insets.Bottom;
    // The tighter direction decides. A 1920 x 1080 screen without insets gives min(1.78, 0.5625) =
    // 0.5625: FitReference is then 607.5 pixels wide and starts at x = 656.25, while
    // ExpandToScreen is about 3413 x 1920 units. The floor keeps the divisions by _scale finite.
    _scale = std::max(std::min(safeWidth / refWidth, safeHeight / refHeight), 1e-6f);
    if (ScaleMode == Scaling::FitReference) {
        _size = {refWidth, refHeight};
        _toScreen = Affine2D::Translation(insets.Left + (safeWidth - refWidth * _scale) * 0.5f,
                                          insets.Top + (safeHeight - refHeight * _scale) * 0.5f) *
                    Affine2D::Scaling(_scale, _scale);
        _safeMin = {0.0f, 0.0f};
        _safeSize = _size;
    } else {
        _size = {screenWidth / _scale, screenHeight / _scale};
        _toScreen = Affine2D::Scaling(_scale, _scale);
        _safeMin = {insets.Left / _scale, insets.Top / _scale};
        _safeSize = {safeWidth / _scale, safeHeight / _scale};
    }

    Node& root = _nodes.front();
    // The rects keep their older stamps here, so none of them counts as laid out for this stamp.
    if (!root.Object->IsActiveInHierarchy()) return;
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        Node& node = _nodes[i];
        if (i == 0) {
            node.Size = _size;
            node.ToScreen = _toScreen;
            node.Alpha = 1.0f;
            node.Interactable = true;
        } else {
            if (!node.Object->IsActiveSelf() || node.Object->IsDestroyPending()) {
                // Skips the whole subtree: the loop's increment then lands on SubtreeEnd, the next
                // node outside it.
                i = static_cast<std::size_t>(node.SubtreeEnd) - 1;
                continue;
            }
            const Node& parent = _nodes[static_cast<std::size_t>(node.Parent)];
            const RectTransform& r = *node.Rect;
            // Only direct children of the canvas are placed in the safe area; deeper elements get
            // it through their parent's size and map.
            const bool safe = r.FitsSafeArea && node.Parent == 0;
            const Vector2 area = safe ? _safeSize : parent.Size;
            const Vector2 origin = safe ? _safeMin : Vector2{0.0f, 0.0f};
            const Vector2 anchorMin = origin + r.AnchorMin * area;
            const Vector2 anchorMax = origin + r.AnchorMax * area;
            // Anchors are fractions of the area and SizeDelta is added to their span. In a parent
            // 1080 wide, anchors 0 and 1 with SizeDelta -40 give 1040; with pivot 0.5 the pivot
            // lies at 540 and the element runs from 20 to 1060.
            node.Size = anchorMax - anchorMin + r.SizeDelta;
            const Vector2 pivotAt = anchorMin + (anchorMax - anchorMin) * r.Pivot + r.AnchoredPosition;
            const Transform& transform = node.Object->GetTransform();
            const Vector3& offset = transform.GetLocalPosition();
            const Vector3& scale = transform.GetLocalScale();
            Affine2D local = Affine2D::Translation(pivotAt.x + offset.x, pivotAt.y + offset.y);
            if (const float turn = RotationAboutZ(transform.GetLocalRotation()); turn != 0.0f) {
                // Canvas y grows downwards, so the angle is negated to make a positive turn
                // counterclockwise on the screen.
                local = local * Affine2D::Rotation(-turn);
            }
            // Read from the right: the pivot moves to the origin, then come the scale, the turn
            // and the placing, so both scale and turn are about the pivot.
            local = local * Affine2D::Scaling(scale.x, scale.y) *
                    Affine2D::Translation(-r.Pivot.x * node.Size.x, -r.Pivot.y * node.Size.y);
            node.ToScreen = parent.ToScreen * local;
            node.Alpha = parent.Alpha;
            node.Interactable = parent.Interactable;
        }
        if (node.Group != nullptr) {
            node.Alpha *= node.Group->Alpha;
            node.Interactable = node.Interactable && node.Group->Interactable;
        }
        if (node.Rect != nullptr) {
            // Kept on the RectTransform because a rebuild before the next layout replaces the
            // nodes and their scratch values.
            node.Rect->_size = node.Size;
            node.Rect->_toScreen = node.ToScreen;
            node.Rect->_layoutStamp = stamp;
        }
        // Runs before the graphic is drawn below, so a new tint on this object's own graphic shows
        // in the same pass.
        if (node.ButtonData != nullptr && node.ButtonData->IsActiveAndEnabled()) {
            node.ButtonData->AdvanceTransition(realDelta, node.Interactable);
        }
        if (node.GraphicData != nullptr) {
            Graphic& graphic = *node.GraphicData;
            Color colour = graphic.GetColor() * graphic.GetTint();
            colour.a *= node.Alpha;
            // Geometry is brought up to date even when invisible, so a fade-in starts without a rebuild.
            const UiMesh& mesh = graphic.UpToDateMesh(node.Size.x, node.Size.y);
            if (colour.a > 0.0f && list != nullptr) Emit(*list, mesh, node.ToScreen, colour);
        }
    }
}

// Compares sizes in canvas units, before the element's own scale; being too small in one direction
// is enough.
void Canvas::FindSmallTouchTargets(std::vector<GameObject*>& out, float minimum, unsigned stamp) {
    if (_layoutStamp != stamp) return;
    EnsureStructure();
    for (const Node& node : _nodes) {
        if (node.HandlerCount == 0 || !HasEnabledHandler(node) || !NodeLaidOut(node, stamp)) continue;
        if (!node.Object->IsActiveInHierarchy()) continue;
        const Vector2 size = NodeSize(node);
        if (size.x < minimum || size.y < minimum) out.push_back(node.Object);
    }
}

bool Canvas::NodeLaidOut(const Node& node, unsigned stamp) const {
    return node.Rect != nullptr ? node.Rect->_layoutStamp == stamp : _layoutStamp == stamp;
}

const Affine2D& Canvas::NodeToScreen(const Node& node) const {
    return node.Rect != nullptr ? node.Rect->_toScreen : _toScreen;
}

Vector2 Canvas::NodeSize(const Node& node) const { return node.Rect != nullptr ? node.Rect->_size : _size; }

bool Canvas::HasEnabledHandler(const Node& node) const {
    for (std::uint32_t h = node.HandlerFirst; h < node.HandlerFirst + node.HandlerCount; ++h) {
        // A handler that is not a Script has no enabled state to ask for and counts as enabled.
        const Script* script = _handlers[h].Owner->AsScript();
        if (script == nullptr || script->IsActiveAndEnabled()) return true;
    }
    return false;
}

bool Canvas::Raycast(Vector2 point, unsigned stamp, Hit& hit) {
    // _layoutStamp starts at 0, so a stamp of 0 would otherwise match a canvas that has never been
    // laid out.
    if (stamp == 0 || _layoutStamp != stamp) return false;
    EnsureStructure();
    if (!_nodes.front().Object->IsActiveInHierarchy()) return false;
    for (std::size_t i = _nodes.size(); i-- > 0;) {
        const Node& node = _nodes[i];
        if (node.GraphicData == nullptr || !node.GraphicData->RaycastTarget) continue;
        if (!node.Object->IsActiveInHierarchy() || node.Object->IsDestroyPending() || !NodeLaidOut(node, stamp)) continue;
        Affine2D toLocal;
        // An element scaled to nothing has no inverse and cannot be hit. For the others the point
        // is taken into the element's own units, so the plain rectangle test, edges included, also
        // holds when it is turned.
        if (!NodeToScreen(node).Inverse(toLocal)) continue;
        const Vector2 local = toLocal.Map(point);
        const Vector2 size = NodeSize(node);
        if (local.x < 0.0f || local.y < 0.0f || local.x > size.x || local.y > size.y) continue;
        bool blocks = true;
        bool interactable = true;
        // Starts at the node itself, so a group on the same object counts too.
        for (int j = static_cast<int>(i); j >= 0; j = _nodes[static_cast<std::size_t>(j)].Parent) {
            if (const CanvasGroup* group = _nodes[static_cast<std::size_t>(j)].Group) {
                blocks = blocks && group->BlocksRaycasts;
                interactable = interactable && group->Interactable;
            }
        }
        if (!blocks) continue;
        hit.Object = node.Object;
        // Stays null under a non-interactable group while the method still returns true: the
        // element stops the pointer, but nothing receives the event.
        hit.Target = nullptr;
        if (interactable) {
            // The nearest object with an enabled handler, from the hit one upwards, takes the
            // event, so a hit on a button's label reaches the button.
            for (int j = static_cast<int>(i); j >= 0; j = _nodes[static_cast<std::size_t>(j)].Parent) {
                const Node& candidate = _nodes[static_cast<std::size_t>(j)];
                if (HasEnabledHandler(candidate)) {
                    hit.Target = candidate.Object;
                    break;
                }
            }
        }
        return true;
    }
    return false;
}

} // namespace Platform
