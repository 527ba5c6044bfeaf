/*
 * Turns text calls arriving through NativeClass into a list of open dialogs, and the user's answer
 * into a scene message. ShowSelectDialog adds an entry and returns its id; Answer removes the
 * entry and queues Deliver, which looks the receiver up only when it runs.
 */
#include "platform/services/NativeDialog.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/scene/GameObject.h"
#include "platform/services/NativeClass.h"

namespace Platform {
namespace {
struct State {
    std::string decide = "OK";
    std::string cancel = "Cancel";
    std::string close = "Close";
    std::vector<NativeDialog::Dialog> open;
    int lastId = 0;
};
State& S() {
    static State state;
    return state;
}

void Deliver(const char* message, int id) {
    GameObject* receiver = GameObject::Find(NativeDialog::ReceiverName);
    if (receiver == nullptr) {
        Log::Warning(std::string("NativeDialog: no scene object is named ") + NativeDialog::ReceiverName + "; the " +
                     message + " answer of dialog " + std::to_string(id) + " is lost");
        return;
    }
    receiver->SendMessage(message, std::to_string(id));
}
} // namespace

void NativeDialog::Install() {
    // The id counter restarts as well, so the next dialog gets id 1.
    S() = State{};
    NativeClass::Register(ClassName, [](std::string_view method, const std::vector<std::string>& arguments) -> int {
        // Name and argument count must both match: SetLabel with two arguments ends at the error
        // below and returns 0, which is never a dialog's id.
        if (method == "SetLabel" && arguments.size() == 3) {
            SetLabel(arguments[0], arguments[1], arguments[2]);
            return 0;
        }
        if (method == "ShowSelectDialog" && arguments.size() == 1) return ShowSelectDialog(arguments[0]);
        Log::Error(std::string(ClassName) + " has no static method " + std::string(method) + " taking " +
                   std::to_string(arguments.size()) + " arguments");
        return 0;
    });
}

void NativeDialog::Uninstall() {
    NativeClass::Unregister(ClassName);
    S() = State{};
}

void NativeDialog::SetLabel(std::string decide, std::string cancel, std::string close) {
    S().decide = std::move(decide);
    S().cancel = std::move(cancel);
    S().close = std::move(close);
}

int NativeDialog::ShowSelectDialog(std::string message) {
    // Ids only grow, so no two dialogs of a run ever share one.
    const int id = ++S().lastId;
    // The labels are copied in, so a later SetLabel leaves dialogs already open unchanged.
    S().open.push_back({id, std::move(message), S().decide, S().cancel, S().close});
    return id;
}

const std::vector<NativeDialog::Dialog>& NativeDialog::OpenDialogs() { return S().open; }

bool NativeDialog::Answer(int id, bool decide) {
    auto& open = S().open;
    const auto it = std::find_if(open.begin(), open.end(), [id](const Dialog& d) { return d.Id == id; });
    if (it == open.end()) return false;
    // Removed before the answer is queued, so a second press on the same id returns false and
    // posts nothing.
    open.erase(it);
    const char* message = decide ? "OnSubmit" : "OnCancel";
    // The lambda may keep the bare pointer because it points to a string literal, which outlives
    // this call.
    MainThreadQueue::Post([message, id] { Deliver(message, id); });
    return true;
}

} // namespace Platform
