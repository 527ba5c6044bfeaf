#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "framework/ui/TextEdit.h"
#include "platform/core/Connection.h"
#include "platform/core/Event.h"
#include "platform/scene/Script.h"
#include "platform/ui/UiRect.h"

namespace Platform {
class Text;
}

namespace Velk::UI {

class VelkButton;

// A one-line text field, on the object of a VelkButton (its face and touch target): a click (a tap) on it gives it the typing (Platform::TextInput: the keyboard on
// the desktop, a phone's own keyboard in the page) until Enter, a press anywhere else or EndEditing
// commits it (OnCommit with the text), or Escape brings back the text it had (OnCancel). The label shows
// the text with a caret while editing, else the value, or the placeholder when there is none.
//
// While it is shown it tells TextInput where it is (its area slot), so a touch on it in the page can
// bring up the phone's keyboard at once. Editing allocates (the text grows); a field that is not being
// edited allocates nothing in its frames.
class TextField : public Platform::Script {
public:
    // Authored.
    Platform::Text* _label = nullptr;
    std::string _placeholder;
    std::size_t _maxCodePoints = 32;
    int _areaSlot = 0;  // one slot per field shown at once

    TextField();

    Platform::EventSource<const std::string&>& OnCommit() { return _onCommit; }
    Platform::EventSource<>& OnCancel() { return _onCancel; }

    void SetValue(std::string_view text);
    const std::string& Value() const { return _value; }
    // The text as edited so far (the value when not editing).
    const std::string& Text() const { return _edit.IsEditing() ? _edit.Text() : _value; }
    bool IsEditing() const { return _edit.IsEditing(); }
    void BeginEditing();
    // Commits an editing in progress (the field is left another way: its screen closes).
    void EndEditing();

    // Finds the VelkButton on its object (added before it) and begins editing on its clicks.
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Finish(TextEdit::Outcome outcome);
    void ShowText();
    Platform::UiRect ScreenRect() const;

    TextEdit _edit;
    std::string _value;
    std::string _shown;
    Platform::UiRect _publishedArea;
    Platform::Event<const std::string&> _onCommit;
    Platform::Event<> _onCancel;
    Platform::Connection _click;
};

} // namespace Velk::UI
