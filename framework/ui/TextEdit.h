#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/TextInput.h"

namespace Velk::UI {

// The rules of editing one line of text with Platform::TextInput's edits: text typed goes at the end,
// Backspace takes the last character (a whole code point, never half of one), a replacement takes the
// place of all, Enter (or the focus leaving) commits, Escape brings back the text the editing started
// from. Only printable text is kept: control characters, line breaks and malformed bytes are dropped,
// and the text stops growing at its most characters (code points).
class TextEdit {
public:
    enum class Outcome { Editing, Committed, Cancelled };

    explicit TextEdit(std::size_t maxCodePoints);

    void Start(std::string_view text);
    // Edits while not editing change nothing (and report Editing).
    Outcome Apply(const Platform::TextInput::Edit& edit);
    // Ends the editing as a commit would (the field lost its focus another way).
    void Stop() { _editing = false; }

    bool IsEditing() const { return _editing; }
    const std::string& Text() const { return _text; }
    std::size_t MaxCodePoints() const { return _max; }

private:
    void Append(std::string_view utf8);

    std::size_t _max;
    std::size_t _codePoints = 0;
    std::string _text;
    std::string _before;
    bool _editing = false;
};

} // namespace Velk::UI
