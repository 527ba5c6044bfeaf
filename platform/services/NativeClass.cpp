/*
 * Keeps one process-wide table from class name to a shared, read-only call handler, and gives out
 * move-only handles whose CallStatic forwards to it. A handle shares ownership of its handler, so
 * registering the name again or unregistering it leaves handles already found working with the old
 * one.
 */
#include "platform/services/NativeClass.h"

#include <map>

#include "platform/core/Log.h"

namespace Platform {
namespace {
struct Registry {
    std::map<std::string, std::shared_ptr<const NativeClass::StaticMethods>, std::less<>> classes;
    int openHandles = 0;
};
Registry& R() {
    static Registry registry;
    return registry;
}
} // namespace

void NativeClass::Register(std::string className, StaticMethods methods) {
    R().classes[std::move(className)] = std::make_shared<const StaticMethods>(std::move(methods));
}

void NativeClass::Unregister(std::string_view className) {
    if (const auto it = R().classes.find(className); it != R().classes.end()) R().classes.erase(it);
}

std::optional<NativeClass> NativeClass::Find(std::string_view className) {
    const auto it = R().classes.find(className);
    if (it == R().classes.end()) {
        Log::Error("NativeClass: no native class is named " + std::string(className));
        return std::nullopt;
    }
    return NativeClass(it->second);
}

int NativeClass::OpenHandles() { return R().openHandles; }

NativeClass::NativeClass(std::shared_ptr<const StaticMethods> methods) : _methods(std::move(methods)) {
    ++R().openHandles;
}

// The count moves with the pointer: the source is left null and its destructor skips the
// decrement. Find's temporary, moved into the optional, therefore counts once, not twice.
NativeClass::NativeClass(NativeClass&& other) noexcept : _methods(std::move(other._methods)) {}

NativeClass::~NativeClass() {
    if (_methods != nullptr) --R().openHandles;
}

int NativeClass::CallStatic(std::string_view method, const std::vector<std::string>& arguments) const {
    return (*_methods)(method, arguments);
}

} // namespace Platform
