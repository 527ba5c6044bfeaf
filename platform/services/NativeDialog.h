#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The desktop stand-in for the native yes/no dialog plug-in, registered as the native class ClassName.
// Its static methods:
//   "SetLabel"(decide, cancel, close): the button texts of the dialogs shown afterwards;
//   "ShowSelectDialog"(message) -> id: opens a dialog and returns at once with an id no open dialog has.
// A dialog is answered by pressing its decide or cancel button (Answer, called by the overlay that draws
// it); the answer goes, on the main thread at the start of the next frame, as the message "OnSubmit"
// (decide) or "OnCancel" (cancel) with the id as decimal text to the scene object named ReceiverName.
class NativeDialog {
public:
    static constexpr const char* ClassName = "com.velk.plugins.dialogs.NativeDialog";
    static constexpr const char* ReceiverName = "DialogManager";

    struct Dialog {
        int Id = 0;
        std::string Message;
        std::string DecideLabel;
        std::string CancelLabel;
        std::string CloseLabel;
    };

    // Registers the native class (again after an engine reset). Forgets open dialogs and labels.
    static void Install();
    static void Uninstall();

    static void SetLabel(std::string decide, std::string cancel, std::string close);
    static int ShowSelectDialog(std::string message);

    // Open dialogs, oldest first (the newest shows on top).
    static const std::vector<Dialog>& OpenDialogs();
    // The user pressed decide (true) or cancel (false) on the open dialog id. False when id is not open.
    static bool Answer(int id, bool decide);
};

} // namespace Platform
