#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The engine's bridge to native classes (the plug-ins a phone build links in). A class is found by its
// fully qualified name; the handle is released when the NativeClass goes out of scope, whether or not the
// call worked. On the desktop the plug-ins are the engine's own stand-ins, registered under the names
// the game looks up.
class NativeClass {
public:
    // A static method: name and text arguments in, an int out (0 for methods that return nothing).
    using StaticMethods = std::function<int(std::string_view method, const std::vector<std::string>& arguments)>;

    // Null when no class has that name (logged).
    static std::optional<NativeClass> Find(std::string_view className);
    static void Register(std::string className, StaticMethods methods);
    static void Unregister(std::string_view className);
    // How many handles are held now (each found class until it is released).
    static int OpenHandles();

    NativeClass(NativeClass&& other) noexcept;
    NativeClass& operator=(NativeClass&&) = delete;
    NativeClass(const NativeClass&) = delete;
    NativeClass& operator=(const NativeClass&) = delete;
    ~NativeClass();

    int CallStatic(std::string_view method, const std::vector<std::string>& arguments) const;

private:
    explicit NativeClass(std::shared_ptr<const StaticMethods> methods);
    std::shared_ptr<const StaticMethods> _methods;
};

} // namespace Platform
