#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/TextInputDevice.h"

namespace Platform {

// Typing into a text field, per frame, as Input is for keys and pointers. A field calls Begin when it gets
// the focus and End when it loses it; while it has it, the backend turns what the player types into
// edits (and keeps those keys from Input, so typing "a" or Escape does not also steer or close a
// screen), and the field reads this frame's edits in order. Without a device (headless) Begin and End
// only keep the state, and edits come from Push*.
//
// Edits are not part of a recording: what a field holds is the player's account, never the game's state.
// Main thread only. No allocation: the frame's text lives in a fixed buffer (what does not fit this frame
// is dropped).
class TextInput {
public:
    enum class EditKind : std::uint8_t {
        Insert,   // Text typed at the end
        Replace,  // the field's whole text is now Text (a phone keyboard's correction, a paste)
        Erase,    // the last character goes (backspace)
        Commit,   // Enter, or the focus left the field: the text is done
        Cancel,   // Escape: the text goes back to what it was before the editing
    };
    struct Edit {
        EditKind Kind = EditKind::Insert;
        std::string_view Text;  // Insert and Replace; valid until the next frame
    };
    static constexpr std::size_t MaxEditsPerFrame = 32;
    static constexpr std::size_t MaxBytesPerFrame = 1024;

    static void Begin(std::string_view text, const TextInputDevice::Area& area);
    static void End();
    static bool IsActive();
    static void ShowArea(int slot, const TextInputDevice::Area& area);

    static std::size_t EditCount();
    static Edit GetEdit(std::size_t index);

    // Backend side. The device is not owned (null: none). Pushes while no field is active are dropped.
    static void SetDevice(TextInputDevice* device);
    static TextInputDevice* Device();
    // Forgets the last frame's edits (Input::BeginFrame calls it).
    static void BeginFrame();
    static void PushText(std::string_view utf8);
    static void PushReplace(std::string_view utf8);
    static void PushErase();
    static void PushCommit();
    static void PushCancel();
};

} // namespace Platform
