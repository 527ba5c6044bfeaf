#include "framework/ui/TextEdit.h"

#include "platform/ui/Utf8.h"

namespace Velk::UI {
namespace {
bool Printable(char32_t c) {
    // C0 and C1 controls and DEL; U+FFFD is what a malformed byte reads as.
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != 0xFFFD;
}
} // namespace

TextEdit::TextEdit(std::size_t maxCodePoints) : _max(maxCodePoints) {}

void TextEdit::Start(std::string_view text) {
    // text may be this editor's own Text(): copied before it is cleared.
    _before.assign(text);
    _text.clear();
    _codePoints = 0;
    Append(_before);
    _before = _text;
    _editing = true;
}

void TextEdit::Append(std::string_view utf8) {
    std::size_t at = 0;
    while (at < utf8.size() && _codePoints < _max) {
        const std::size_t begin = at;
        const char32_t c = Platform::Utf8::Next(utf8, at);
        if (!Printable(c)) continue;
        _text.append(utf8.substr(begin, at - begin));
        ++_codePoints;
    }
}

TextEdit::Outcome TextEdit::Apply(const Platform::TextInput::Edit& edit) {
    using Kind = Platform::TextInput::EditKind;
    if (!_editing) return Outcome::Editing;
    switch (edit.Kind) {
        case Kind::Insert: Append(edit.Text); break;
        case Kind::Replace:
            _text.clear();
            _codePoints = 0;
            Append(edit.Text);
            break;
        case Kind::Erase:
            if (!_text.empty()) {
                // Back over continuation bytes (10xxxxxx) to the code point's first byte.
                std::size_t end = _text.size() - 1;
                while (end > 0 && (static_cast<unsigned char>(_text[end]) & 0xC0) == 0x80) --end;
                _text.erase(end);
                --_codePoints;
            }
            break;
        case Kind::Commit: _editing = false; return Outcome::Committed;
        case Kind::Cancel:
            _text = _before;
            _codePoints = 0;
            for (std::size_t at = 0; at < _text.size(); ++_codePoints) Platform::Utf8::Next(_text, at);
            _editing = false;
            return Outcome::Cancelled;
    }
    return Outcome::Editing;
}

} // namespace Velk::UI
