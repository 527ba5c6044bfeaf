/*
 * Closes the gaps that hidden rows leave in a column and shrinks the card to match. Awake records
 * the authored tops and height and splits the children into rows, each with the room it would give
 * back. Arrange turns the children's active flags into a bit mask and, when the mask changes,
 * places the rows again from the recorded values, so repeated hiding and showing does not build up
 * error.
 */
#include "platform/ui/CollapsingColumn.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void CollapsingColumn::Awake() {
    _rect = GetGameObject().GetComponent<RectTransform>();
    if (_rect == nullptr) return;
    _authoredHeight = _rect->SizeDelta.y;
    _childCount = 0;
    _rowCount = 0;
    for (Transform* child : GetGameObject().GetTransform().Children()) {
        GameObject& object = child->GetGameObject();
        auto* rect = object.GetComponent<RectTransform>();
        if (rect == nullptr) continue;
        if (_childCount == MaxChildren) {
            Log::Warning("CollapsingColumn on '" + GetGameObject().GetName() + "': more than " +
                         std::to_string(MaxChildren) + " children; the column is left as authored");
            _rowCount = 0;
            return;
        }
        _children[_childCount++] = {&object, rect};
    }
    // Rows of equal tops, in the children's order.
    std::array<float, MaxRows> bottoms{};
    for (std::size_t i = 0; i < _childCount; ++i) {
        const RectTransform& rect = *_children[i].rect;
        const float top = rect.AnchoredPosition.y;
        const float bottom = top + rect.SizeDelta.y;
        // Only the previous row is compared, so children with equal tops must follow one another
        // to share a row.
        if (_rowCount > 0 && _rows[_rowCount - 1].top == top) {
            _rows[_rowCount - 1].end = i + 1;
            bottoms[_rowCount - 1] = std::max(bottoms[_rowCount - 1], bottom);
            continue;
        }
        if (_rowCount == MaxRows) {
            Log::Warning("CollapsingColumn on '" + GetGameObject().GetName() + "': more than " +
                         std::to_string(MaxRows) + " rows; the column is left as authored");
            // With no rows, Arrange returns at once and the authored places stay.
            _rowCount = 0;
            return;
        }
        _rows[_rowCount] = {i, i + 1, top, 0.0f};
        bottoms[_rowCount] = bottom;
        ++_rowCount;
    }
    for (std::size_t r = 0; r < _rowCount; ++r) {
        if (r + 1 < _rowCount) {
            _rows[r].room = _rows[r + 1].top - _rows[r].top;
        } else {
            // Tops 0, 40 and 100 with bottoms 30, 90 and 150 give rooms 40, 60 and 60; the last
            // includes the gap above it. Hiding the middle row moves the third to 40 and cuts the
            // height from 150 to 90.
            _rows[r].room = bottoms[r] - (r > 0 ? bottoms[r - 1] : 0.0f);
        }
        // Overlapping or unordered rows could give a negative room, which would push later rows
        // down when hidden.
        _rows[r].room = std::max(_rows[r].room, 0.0f);
    }
}

bool CollapsingColumn::RowShown(const Row& row) const {
    for (std::size_t i = row.first; i < row.end; ++i) {
        if (_children[i].object->IsActiveSelf()) return true;
    }
    return false;
}

void CollapsingColumn::Arrange() {
    if (_rect == nullptr || _rowCount == 0) return;
    std::uint64_t hidden = 0;
    for (std::size_t r = 0; r < _rowCount; ++r) {
        if (!RowShown(_rows[r])) hidden |= std::uint64_t{1} << r;
    }
    if (_arranged && hidden == _arrangedHidden) return;
    _arranged = true;
    _arrangedHidden = hidden;
    float taken = 0.0f;
    for (std::size_t r = 0; r < _rowCount; ++r) {
        for (std::size_t i = _rows[r].first; i < _rows[r].end; ++i) _children[i].rect->AnchoredPosition.y = _rows[r].top - taken;
        // Added after the row is placed, so a hidden row moves only those below it.
        if ((hidden >> r) & 1u) taken += _rows[r].room;
    }
    _rect->SizeDelta.y = _authoredHeight - taken;
}

} // namespace Platform
