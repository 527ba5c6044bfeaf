/*
 * Runs an editing session between a click and its end: BeginEditing copies the value into the
 * editor and claims TextInput, Update feeds it each frame's edits, and Finish stores or discards
 * the result. The value stays apart from the text being edited, so a cancel has nothing to undo.
 */
#include "framework/ui/TextField.h"

#include "framework/ui/VelkButton.h"

#include "platform/core/Input.h"
#include "platform/core/TextInput.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Velk::UI {
namespace {
constexpr std::string_view Caret = "|";

Platform::TextInputDevice::Area AreaOf(const Platform::UiRect& rect) { return {rect.X, rect.Y, rect.Width, rect.Height}; }
} // namespace

TextField::TextField() : _edit(32) {}

Platform::UiRect TextField::ScreenRect() const {
    const auto* rect = GetGameObject().GetComponent<Platform::RectTransform>();
    return rect != nullptr ? rect->ScreenRect() : Platform::UiRect{};
}

void TextField::SetValue(std::string_view text) {
    // During an edit this is stored but not shown: a commit overwrites it, a cancel reveals it.
    _value.assign(text);
    if (!_edit.IsEditing()) ShowText();
}

void TextField::BeginEditing() {
    if (_edit.IsEditing()) return;
    // Rebuilt each time because the authored limit may differ from the constructor's 32. With a
    // limit of 3, a value "abcd" is edited, and committed, as "abc".
    _edit = TextEdit(_maxCodePoints);
    _edit.Start(_value);
    Platform::TextInput::Begin(_edit.Text(), AreaOf(ScreenRect()));
    ShowText();
}

void TextField::EndEditing() {
    if (_edit.IsEditing()) Finish(TextEdit::Outcome::Committed);
}

void TextField::Finish(TextEdit::Outcome outcome) {
    // Stopped before ShowText, which would otherwise still draw the caret, and before the events,
    // so a handler sees the field idle.
    _edit.Stop();
    Platform::TextInput::End();
    if (outcome == TextEdit::Outcome::Committed) {
        _value = _edit.Text();
        ShowText();
        _onCommit.Raise(_value);
    } else {
        ShowText();
        _onCancel.Raise();
    }
}

void TextField::Update() {
    // Where the field is, for the page's touch handler; told again only when it moved.
    const Platform::UiRect rect = ScreenRect();
    if (rect.X != _publishedArea.X || rect.Y != _publishedArea.Y || rect.Width != _publishedArea.Width ||
        rect.Height != _publishedArea.Height) {
        _publishedArea = rect;
        Platform::TextInput::ShowArea(_areaSlot, AreaOf(rect));
    }
    if (!_edit.IsEditing()) return;
    if (!Platform::TextInput::IsActive()) {
        // Another field took the typing.
        _edit.Stop();
        // Keeps the typed text without raising OnCommit. TextInput::End is not called, as the
        // typing now belongs to the other field.
        _value = _edit.Text();
        ShowText();
        return;
    }
    bool changed = false;
    for (std::size_t i = 0; i < Platform::TextInput::EditCount(); ++i) {
        const TextEdit::Outcome outcome = _edit.Apply(Platform::TextInput::GetEdit(i));
        // Edits queued after the ending one are dropped: "a", Enter, "b" commits "a".
        if (outcome != TextEdit::Outcome::Editing) {
            Finish(outcome);
            return;
        }
        changed = true;
    }
    // A press anywhere else leaves the field.
    for (std::size_t i = 0; i < Platform::Input::PointerDownCount(); ++i) {
        const Platform::Input::Pointer down = Platform::Input::PointerDown(i);
        if (!rect.Contains(down.x, down.y)) {
            Finish(TextEdit::Outcome::Committed);
            return;
        }
    }
    if (changed) ShowText();
}

void TextField::OnDisable() {
    if (_edit.IsEditing()) {
        // Ends like a commit, but raises no event.
        _edit.Stop();
        Platform::TextInput::End();
        _value = _edit.Text();
    }
    // Reset so that the next Update publishes the area again even if the field has not moved.
    _publishedArea = {};
    Platform::TextInput::ShowArea(_areaSlot, {});
}

void TextField::Awake() {
    if (auto* button = GetGameObject().GetComponent<VelkButton>()) _click = button->OnClick().Connect(this, &TextField::BeginEditing);
}

void TextField::ShowText() {
    if (_label == nullptr) return;
    if (_edit.IsEditing()) {
        _shown = _edit.Text();
        _shown += Caret;
    } else {
        _shown = _value.empty() ? _placeholder : _value;
    }
    _label->SetText(_shown);
}

} // namespace Velk::UI
