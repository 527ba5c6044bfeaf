#pragma once
#include "platform/ui/Graphic.h"

namespace Velk::UI {

// An invisible UI element that still takes part in pointer hit tests: it makes a screen area touchable
// (the in-game tap areas) without drawing anything. Its geometry is always empty and requests to
// rebuild its geometry or material do nothing.
class NonDrawingGraphic : public Platform::Graphic {
public:
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}

protected:
    void OnPopulateMesh(Platform::UiMesh& mesh, float width, float height) override;
};

} // namespace Velk::UI
