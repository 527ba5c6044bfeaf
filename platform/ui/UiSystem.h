#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/UiDrawList.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiAtlas.h"

namespace Platform {

class Canvas;

// The UI's entry point for the frame loop, one per process:
//
//     UiSystem& ui = UiSystem::Get();
//     ui.DispatchPointerEvents();                 // UiPointerEvents stage
//     ui.Layout(drawableWidth, drawableHeight);   // UiLayout stage: layout and the frame's draw list
//     renderer.RenderUi(ui.DrawList(), drawableWidth, drawableHeight);  // DrawUi stage
//
// It needs no GL: layout, hit testing and geometry are CPU work, so tests drive it headless. The draw
// list is rebuilt every layout from each element's cached geometry (rebuilt only when its look changed),
// in drawing order and cut into batches by texture; once warm a layout allocates nothing. The list
// points at the textures it draws from (the atlas, or an Image's own sprite texture): such a texture must
// outlive the frame after the last layout that showed it, since a suspended window redraws the last list.
class UiSystem {
public:
    static UiSystem& Get();

    void DispatchPointerEvents() { _events.Dispatch(); }
    // drawList false: only the layout (for hit testing, with nothing drawing the screens); the draw list
    // is then left empty. Canvases of a scene that is still loading (its scripts not yet awake) are left
    // out: not laid out, not drawn, not hit.
    void Layout(int screenWidth, int screenHeight, bool drawList = true);
    const UiDrawList& DrawList() const { return _drawList; }

    // The shared texture of shapes and fonts (made on first use; LoadFonts packs the fonts into it).
    UiAtlas& Atlas();
    EventSystem& Events() { return _events; }

    // Canvases in drawing order (sort order, then creation order).
    const std::vector<Canvas*>& Canvases() const { return _canvases; }
    // Changes with every layout; a RectTransform laid out by the latest one carries the same stamp.
    unsigned LayoutStamp() const { return _layoutStamp; }

    // Touch targets should be at least this many canvas units high and wide.
    static constexpr float MinimumTouchSize = 120.0f;
    // Appends the objects with an enabled pointer handler, laid out by the latest layout, whose own
    // rectangle is smaller than minimum canvas units in either direction (for checks of a screen's layout).
    void FindSmallTouchTargets(std::vector<GameObject*>& out, float minimum = MinimumTouchSize);

    // UI components call this when they appear or go, so canvases look at their trees again.
    static void NoteStructureChanged();
    static std::uint64_t StructureVersion();

    // Forgets pointer presses and the last draw list (with an engine reset; canvases go with their objects).
    void Reset();

private:
    friend class Canvas;
    UiSystem();
    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    void NoteSortOrderChanged() { _sortPending = true; }
    void SortCanvases();

    std::vector<Canvas*> _canvases;
    UiDrawList _drawList;
    std::unique_ptr<UiAtlas> _atlas;
    EventSystem _events;
    unsigned _layoutStamp = 0;
    std::uint64_t _canvasSerial = 0;
    bool _sortPending = false;
};

} // namespace Platform
