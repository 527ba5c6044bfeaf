#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"

namespace Platform {
namespace {
std::uint64_t s_structureVersion = 1;
} // namespace

UiSystem& UiSystem::Get() {
    // Never destroyed: components freed during exit still unregister safely.
    static UiSystem* instance = new UiSystem();
    return *instance;
}

UiSystem::UiSystem() {
    _drawList.Vertices.reserve(4096);
    _drawList.Indices.reserve(6144);
    _drawList.Batches.reserve(32);
    _canvases.reserve(16);
}

UiAtlas& UiSystem::Atlas() {
    if (!_atlas) _atlas = std::make_unique<UiAtlas>();
    return *_atlas;
}

void UiSystem::NoteStructureChanged() { ++s_structureVersion; }
std::uint64_t UiSystem::StructureVersion() { return s_structureVersion; }

void UiSystem::Register(Canvas* canvas) {
    canvas->_creationSerial = ++_canvasSerial;
    _canvases.push_back(canvas);
    _sortPending = true;
}

void UiSystem::Unregister(Canvas* canvas) { std::erase(_canvases, canvas); }

void UiSystem::SortCanvases() {
    // Insertion sort: stable, in place and allocation-free (std::stable_sort may allocate).
    for (std::size_t i = 1; i < _canvases.size(); ++i) {
        Canvas* moving = _canvases[i];
        std::size_t j = i;
        while (j > 0 && (_canvases[j - 1]->_sortOrder > moving->_sortOrder ||
                         (_canvases[j - 1]->_sortOrder == moving->_sortOrder &&
                          _canvases[j - 1]->_creationSerial > moving->_creationSerial))) {
            _canvases[j] = _canvases[j - 1];
            --j;
        }
        _canvases[j] = moving;
    }
    _sortPending = false;
}

void UiSystem::Layout(int screenWidth, int screenHeight, bool drawList) {
    if (_sortPending) SortCanvases();
    _drawList.Clear();
    if (++_layoutStamp == 0) _layoutStamp = 1;
    const float realDelta = Time::UnscaledDeltaTime();
    for (Canvas* canvas : _canvases) {
        // A scene still being built holds its scripts back, and its screens are set up when they wake (a
        // panel or an overlay hides itself then): until the scene has loaded its canvases are neither
        // laid out nor drawn, so nothing shows or takes a touch in a state its scripts have not set up.
        if (const Scene* scene = canvas->GetGameObject().GetScene(); scene != nullptr && !scene->IsLoaded()) continue;
        canvas->Layout(static_cast<float>(screenWidth), static_cast<float>(screenHeight), realDelta, _layoutStamp,
                       drawList ? &_drawList : nullptr);
    }
}

void UiSystem::FindSmallTouchTargets(std::vector<GameObject*>& out, float minimum) {
    for (Canvas* canvas : _canvases) canvas->FindSmallTouchTargets(out, minimum, _layoutStamp);
}

void UiSystem::Reset() {
    _events.Reset();
    _drawList.Clear();
}

} // namespace Platform
