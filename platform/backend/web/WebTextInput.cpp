/*
 * Passes text editing between the game and the page's input element. Begin, End and ShowArea call
 * out to the page at once, while the player's edits wait there until Flush drains them into
 * TextInput.
 */
#include "platform/backend/web/WebTextInput.h"

#include <string>

#include "platform/core/TextInput.h"

extern "C" {
// platform/backend/web/js/library_skarn_web.js
void skarn_web_text_begin(const char* text);
void skarn_web_text_end();
void skarn_web_text_area(int slot, double x, double y, double width, double height);
int skarn_web_text_focused();
int skarn_web_text_take(char* text, int capacity);
}

namespace Platform {

// A scale of zero or less becomes 1, since ShowArea divides by it: at scale 2, X 300 goes out as
// 150.
void WebTextInput::SetScale(double x, double y) {
    _scaleX = x > 0.0 ? x : 1.0;
    _scaleY = y > 0.0 ? y : 1.0;
}

void WebTextInput::Begin(std::string_view text, const Area&) {
    const std::string copy(text);  // the page reads a terminated string
    skarn_web_text_begin(copy.c_str());
}

void WebTextInput::End() { skarn_web_text_end(); }

void WebTextInput::ShowArea(int slot, const Area& area) {
    skarn_web_text_area(slot, area.X / _scaleX, area.Y / _scaleY, area.Width / _scaleX, area.Height / _scaleY);
}

bool WebTextInput::HasFocus() { return skarn_web_text_focused() != 0; }

void WebTextInput::Flush() {
    // Each take reuses _text, so a replacement is pushed before the next call; 0 ends the loop.
    for (int kind = 0; (kind = skarn_web_text_take(_text.data(), static_cast<int>(_text.size()))) != 0;) {
        switch (kind) {
            case 1: TextInput::PushReplace(_text.data()); break;
            case 2: TextInput::PushCommit(); break;
            case 3: TextInput::PushCancel(); break;
            default: break;
        }
    }
}

} // namespace Platform
