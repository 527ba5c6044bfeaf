/*
 * Queues one frame's typing edits for the focused text field and passes the field's focus on to
 * the platform's device. The pushes append to fixed arrays, EditCount and GetEdit read them back
 * in order, and BeginFrame empties them. Begin and End switch s_active, without which pushes are
 * dropped; End leaves the edits already queued readable.
 */
#include "platform/core/TextInput.h"

#include <array>
#include <cstring>

namespace Platform {
namespace {

// An edit's text is kept as a position in s_bytes; 16 bits are enough for the 1024 bytes a frame
// can hold.
struct Stored {
    TextInput::EditKind Kind = TextInput::EditKind::Insert;
    std::uint16_t Begin = 0;
    std::uint16_t Length = 0;
};

std::array<Stored, TextInput::MaxEditsPerFrame> s_edits;
std::size_t s_editCount = 0;
std::array<char, TextInput::MaxBytesPerFrame> s_bytes;
std::size_t s_byteCount = 0;
bool s_active = false;
TextInputDevice* s_device = nullptr;

void Push(TextInput::EditKind kind, std::string_view text) {
    // Text that does not fit is dropped whole, never cut, so no UTF-8 character is split: with
    // 1000 bytes used, 24 more fit and 25 do not. Edits without text still get in when the bytes
    // are full.
    if (!s_active || s_editCount == s_edits.size() || text.size() > s_bytes.size() - s_byteCount) return;
    // An empty view may have no data at all (memcpy's source must not be null even for no bytes).
    if (!text.empty()) std::memcpy(s_bytes.data() + s_byteCount, text.data(), text.size());
    s_edits[s_editCount++] = {kind, static_cast<std::uint16_t>(s_byteCount), static_cast<std::uint16_t>(text.size())};
    s_byteCount += text.size();
}

} // namespace

void TextInput::Begin(std::string_view text, const TextInputDevice::Area& area) {
    s_active = true;
    if (s_device != nullptr) s_device->Begin(text, area);
}

void TextInput::End() {
    if (!s_active) return;
    s_active = false;
    if (s_device != nullptr) s_device->End();
}

bool TextInput::IsActive() { return s_active; }

void TextInput::ShowArea(int slot, const TextInputDevice::Area& area) {
    if (s_device != nullptr && slot >= 0 && slot < TextInputDevice::MaxAreas) s_device->ShowArea(slot, area);
}

std::size_t TextInput::EditCount() { return s_editCount; }

TextInput::Edit TextInput::GetEdit(std::size_t index) {
    // Past the end the result is an Insert with empty text.
    if (index >= s_editCount) return {};
    const Stored& stored = s_edits[index];
    return {stored.Kind, std::string_view(s_bytes.data() + stored.Begin, stored.Length)};
}

void TextInput::SetDevice(TextInputDevice* device) {
    // The old device is told to end before it is let go. The new one is not started, so a field
    // must call Begin again.
    if (s_device != nullptr && s_active) s_device->End();
    s_device = device;
    s_active = false;
}

TextInputDevice* TextInput::Device() { return s_device; }

void TextInput::BeginFrame() {
    s_editCount = 0;
    s_byteCount = 0;
}

void TextInput::PushText(std::string_view utf8) { Push(EditKind::Insert, utf8); }
void TextInput::PushReplace(std::string_view utf8) { Push(EditKind::Replace, utf8); }
void TextInput::PushErase() { Push(EditKind::Erase, {}); }
void TextInput::PushCommit() { Push(EditKind::Commit, {}); }
void TextInput::PushCancel() { Push(EditKind::Cancel, {}); }

} // namespace Platform
