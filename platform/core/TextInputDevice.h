#pragma once
#include <string_view>

namespace Platform {

// The platform's own text entry, one per backend: SDL's text input on the desktop (it also brings up an
// input method's window), an offscreen <input> of the page in the browser (which brings up a phone's own
// keyboard). TextInput starts and ends it; what the player types comes back through TextInput's pushes.
class TextInputDevice {
public:
    // Where a field is, in drawable pixels (origin at the top left).
    struct Area {
        float X = 0.0f;
        float Y = 0.0f;
        float Width = 0.0f;
        float Height = 0.0f;
    };

    virtual ~TextInputDevice() = default;
    // A field at area takes the typing from now on, starting from text.
    virtual void Begin(std::string_view text, const Area& area) = 0;
    // No field takes the typing any more.
    virtual void End() = 0;
    // The fields shown now, so that a touch on one can bring up a phone's keyboard while the browser still
    // handles that touch (it refuses to later). slot is 0 to MaxAreas - 1; an empty area removes the slot.
    static constexpr int MaxAreas = 4;
    virtual void ShowArea(int slot, const Area& area) {
        (void)slot;
        (void)area;
    }
};

} // namespace Platform
