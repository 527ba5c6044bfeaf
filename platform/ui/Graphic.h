#pragma once
#include "platform/render/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiMesh.h"

namespace Platform {

class RectTransform;

// A UI element that draws into its RectTransform's rectangle and can be hit by the pointer.
// - Colour: multiplies what the element draws (an Image's sprite, a Text's glyphs).
// - RaycastTarget: whether the element takes part in pointer hit tests (it does even when fully
//   transparent or when it draws nothing).
// - The tint is the colour a Button lays over its target graphic for its states; it multiplies the
//   colour without replacing it, so a colour tweener and a button transition can run together.
//
// Geometry is built by OnPopulateMesh and kept until SetVerticesDirty is called or the rectangle's size
// changes; colour, tint and group opacity are applied when the frame's draw list is made, so changing
// them rebuilds nothing. The base class draws a solid rectangle.
class Graphic : public Component {
public:
    Graphic();
    ~Graphic() override;

    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    const Color& GetTint() const { return _tint; }
    void SetTint(const Color& tint) { _tint = tint; }

    bool RaycastTarget = true;

    // Asks for the geometry to be rebuilt before it is next drawn.
    virtual void SetVerticesDirty() { _geometryDirty = true; }
    // The toolkit has one shared material; this is the hook for elements that would change theirs.
    virtual void SetMaterialDirty() {}

    // The rectangle this element draws in (null until a canvas has laid it out).
    RectTransform* GetRectTransform() const { return _rectTransform; }

    // The geometry as last built (for tests and tools).
    const UiMesh& Mesh() const { return _mesh; }

protected:
    // Fills mesh (already cleared) with the element's geometry for a rectangle of the given size, in
    // canvas units with the origin at its top left.
    virtual void OnPopulateMesh(UiMesh& mesh, float width, float height);

private:
    friend class Canvas;
    // Rebuilds the geometry if asked to or if the rectangle's size changed.
    const UiMesh& UpToDateMesh(float width, float height);

    Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    Color _tint{1.0f, 1.0f, 1.0f, 1.0f};
    UiMesh _mesh;
    RectTransform* _rectTransform = nullptr;
    float _builtWidth = -1.0f;
    float _builtHeight = -1.0f;
    bool _geometryDirty = true;
};

} // namespace Platform
