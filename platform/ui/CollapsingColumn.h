#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/scene/Script.h"

namespace Platform {

class GameObject;
class RectTransform;

// Lets the optional parts of a card leave no gap. Its object's children form a column: each placed from
// the top of the card (anchor and pivot at y 0, AnchoredPosition.y its top), in order from top to bottom;
// children with the same top form one row. As authored, with every child shown, the card's height and
// the tops are the full look, taken when the script wakes. A row whose children are all inactive gives
// its room back: the children below it move up and the card shrinks by the span from the row's top to
// the next row's top (the last row: from the previous row's bottom to its own bottom). Shown again, the
// row takes its room back.
//
// Follows the children's active flags before every layout (LateUpdate), and at once when asked (Arrange).
// Its room is fixed (MaxChildren children, MaxRows rows), so a card first shown in the middle of play
// allocates nothing when it wakes; a column with more is left as authored, with a warning.
class CollapsingColumn final : public Script {
public:
    static constexpr std::size_t MaxChildren = 64;
    static constexpr std::size_t MaxRows = 64;  // one bit each in the hidden mask

    void Awake() override;
    void OnEnable() override { Arrange(); }
    void LateUpdate() override { Arrange(); }

    // Places the rows for the children's active flags now; does nothing when they have not changed.
    void Arrange();

private:
    struct Row {
        std::size_t first = 0;  // children [first, end) of _children
        std::size_t end = 0;
        float top = 0.0f;
        float room = 0.0f;
    };
    struct Child {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
    };

    bool RowShown(const Row& row) const;

    RectTransform* _rect = nullptr;
    float _authoredHeight = 0.0f;
    std::array<Child, MaxChildren> _children{};
    std::array<Row, MaxRows> _rows{};
    std::size_t _childCount = 0;
    std::size_t _rowCount = 0;
    std::uint64_t _arrangedHidden = 0;  // bit r: row r was hidden at the last arrangement
    bool _arranged = false;
};

} // namespace Platform
