#include "framework/services/DialogManager.h"

#include "framework/utils/DecimalText.h"
#include "platform/scene/GameObject.h"
#include "platform/services/NativeClass.h"

namespace Velk::ThirdParties::UI {

DialogManager* DialogManager::Instance() {
    if (_instance.Get() == nullptr) {
        Platform::GameObject* object = Platform::GameObject::Create(ObjectName);
        Platform::DontDestroyOnLoad(object);
        _instance = Platform::Ref<DialogManager>(object->AddComponent<DialogManager>());
    }
    return _instance.Get();
}

void DialogManager::Awake() {
    _delegates = std::make_unique<std::map<int, std::function<void(bool)>>>();
    SetLabel("YES", "NO", "CLOSE");
}

void DialogManager::OnDestroy() { _delegates.reset(); }

void DialogManager::SetLabel(const std::string& decide, const std::string& cancel, const std::string& close) {
    // The handle is released when plugin goes out of scope, also when the call fails.
    if (const auto plugin = Platform::NativeClass::Find(PluginClassName))
        plugin->CallStatic("SetLabel", {decide, cancel, close});
}

int DialogManager::ShowSelectDialog(const std::string& msg, std::function<void(bool)> del) {
    const auto plugin = Platform::NativeClass::Find(PluginClassName);
    if (!plugin) return -1;
    const int id = plugin->CallStatic("ShowSelectDialog", {msg});
    // A plug-in that hands out an id still pending replaces that dialog's callback: its answer can only
    // reach one of them, and the newest request is the one on screen.
    if (_delegates != nullptr) (*_delegates)[id] = std::move(del);
    return id;
}

void DialogManager::OnSubmit(std::string_view idStr) { Answer(idStr, true); }
void DialogManager::OnCancel(std::string_view idStr) { Answer(idStr, false); }

void DialogManager::Answer(std::string_view idStr, bool result) {
    const std::optional<int> id = Velk::Utils::ParseDecimalInt(idStr);
    if (!id || _delegates == nullptr) return;
    const auto it = _delegates->find(*id);
    if (it == _delegates->end()) return;
    // Taken out before the call: a callback that asks for another dialog (or quits) finds the map whole.
    std::function<void(bool)> callback = std::move(it->second);
    _delegates->erase(it);
    if (callback) callback(result);
}

bool DialogManager::OnMessage(std::string_view message, std::string_view argument) {
    if (message == "OnSubmit") {
        OnSubmit(argument);
        return true;
    }
    if (message == "OnCancel") {
        OnCancel(argument);
        return true;
    }
    return false;
}

} // namespace Velk::ThirdParties::UI
