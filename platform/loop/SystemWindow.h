#pragma once

namespace Platform {

// A window of the system over the app, as a phone's native dialog is. While it shows it holds the app's
// input focus: the frame loop runs no game frame (time stands still; scripts are told of the lost focus
// with OnApplicationFocus(false), and of its return when the window goes) and runs the window's own
// frames instead: the UI's pointer events, SystemFrame, the UI's layout, then the drawing of the world
// as it stood and of the UI. A desktop stand-in that draws itself with the UI toolkit answers there.
class SystemWindow {
public:
    virtual ~SystemWindow() = default;
    // Asked by the loop once per pass, after the events were polled.
    virtual bool IsShown() const = 0;
    // One frame of the shown window, after the UI's pointer events and before the layout.
    virtual void SystemFrame() = 0;
};

} // namespace Platform
