#include "platform/ui/CollapsingColumn.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"

namespace Platform {
namespace {
constexpr std::size_t MaxRows = 64;  // one bit each in the hidden mask
}

void CollapsingColumn::Awake() {
    _rect = GetGameObject().GetComponent<RectTransform>();
    if (_rect == nullptr) return;
    _authoredHeight = _rect->SizeDelta.y;
    for (Transform* child : GetGameObject().GetTransform().Children()) {
        GameObject& object = child->GetGameObject();
        if (auto* rect = object.GetComponent<RectTransform>()) _children.push_back({&object, rect});
    }
    // Rows of equal tops, in the children's order.
    std::vector<float> bottoms;
    for (std::size_t i = 0; i < _children.size(); ++i) {
        const RectTransform& rect = *_children[i].rect;
        const float top = rect.AnchoredPosition.y;
        const float bottom = top + rect.SizeDelta.y;
        if (!_rows.empty() && _rows.back().top == top) {
            _rows.back().end = i + 1;
            bottoms.back() = std::max(bottoms.back(), bottom);
            continue;
        }
        _rows.push_back({i, i + 1, top, 0.0f});
        bottoms.push_back(bottom);
    }
    if (_rows.size() > MaxRows) {
        Log::Warning("CollapsingColumn on '" + GetGameObject().GetName() + "': more than 64 rows; the column is left as authored");
        _rows.clear();
        return;
    }
    for (std::size_t r = 0; r < _rows.size(); ++r) {
        if (r + 1 < _rows.size()) {
            _rows[r].room = _rows[r + 1].top - _rows[r].top;
        } else {
            _rows[r].room = bottoms[r] - (r > 0 ? bottoms[r - 1] : 0.0f);
        }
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
    if (_rect == nullptr || _rows.empty()) return;
    std::uint64_t hidden = 0;
    for (std::size_t r = 0; r < _rows.size(); ++r) {
        if (!RowShown(_rows[r])) hidden |= std::uint64_t{1} << r;
    }
    if (_arranged && hidden == _arrangedHidden) return;
    _arranged = true;
    _arrangedHidden = hidden;
    float taken = 0.0f;
    for (std::size_t r = 0; r < _rows.size(); ++r) {
        for (std::size_t i = _rows[r].first; i < _rows[r].end; ++i) _children[i].rect->AnchoredPosition.y = _rows[r].top - taken;
        if ((hidden >> r) & 1u) taken += _rows[r].room;
    }
    _rect->SizeDelta.y = _authoredHeight - taken;
}

} // namespace Platform
