#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/scene/Script.h"

namespace Velk::ThirdParties::UI {

// The bridge to the native yes/no dialog plug-in. Forwards each request to the plug-in's static methods
// and routes each answer, which the plug-in sends as the message OnSubmit or OnCancel (the dialog id as
// decimal text) to the scene object named ObjectName, to the callback of the dialog it answers.
// Main thread only.
class DialogManager : public Platform::Script {
public:
    static constexpr const char* ObjectName = "DialogManager";
    // The plug-in's fully qualified native class.
    static constexpr const char* PluginClassName = "com.velk.plugins.dialogs.NativeDialog";

    // The one bridge: made on first use (and again after its object was destroyed) on a new object named
    // ObjectName that survives scene loads.
    static DialogManager* Instance();

    // The decide, cancel and close button texts of every dialog shown afterwards.
    void SetLabel(const std::string& decide, const std::string& cancel, const std::string& close);
    // Shows a dialog with the message; del gets its answer (true: decide). Returns the dialog id, or -1
    // when the plug-in could not be reached (logged; del is then never called).
    int ShowSelectDialog(const std::string& msg, std::function<void(bool)> del);

    // The plug-in's answers. An id that is not pending, or not a decimal integer, is ignored.
    void OnSubmit(std::string_view idStr);
    void OnCancel(std::string_view idStr);

    // Dialogs shown and not yet answered.
    std::size_t PendingDialogs() const { return _delegates != nullptr ? _delegates->size() : 0; }

    void Awake() override;
    void OnDestroy() override;
    bool OnMessage(std::string_view message, std::string_view argument) override;

private:
    void Answer(std::string_view idStr, bool result);

    static inline Platform::Ref<DialogManager> _instance;
    std::unique_ptr<std::map<int, std::function<void(bool)>>> _delegates;
};

} // namespace Velk::ThirdParties::UI
