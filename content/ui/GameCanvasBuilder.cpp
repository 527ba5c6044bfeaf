#include "content/ui/GameCanvasBuilder.h"

#include "content/ui/PanelGameBuilder.h"
#include "content/ui/PanelGameOverBuilder.h"
#include "game/ui/GameCanvas.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace Skarn::Content {

Velk::Games::Skarn::GameCanvas* GameCanvasBuilder::Build() {
    Platform::GameObject* root = Platform::GameObject::Create("GameCanvas");
    root->AddComponent<Platform::RectTransform>();
    // Covers the whole window, so the tap areas are the real halves of the screen in a landscape window
    // too; the panels keep their phone layout in the middle.
    root->AddComponent<Platform::Canvas>()->ScaleMode = Platform::Canvas::Scaling::ExpandToScreen;
    auto* canvas = root->AddComponent<Velk::Games::Skarn::GameCanvas>();
    canvas->_panelGame = PanelGameBuilder::Build(*root);
    canvas->_panelGameOver = PanelGameOverBuilder::Build(*root);
    return canvas;
}

} // namespace Skarn::Content
