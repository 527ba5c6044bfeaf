#include "framework/ui/NonDrawingGraphic.h"

namespace Velk::UI {

void NonDrawingGraphic::OnPopulateMesh(Platform::UiMesh& mesh, float /*width*/, float /*height*/) { mesh.Clear(); }

} // namespace Velk::UI
