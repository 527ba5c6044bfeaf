#pragma once
#include <memory>

namespace Velk::DesignPatterns {

// Plain-object singleton: made on first use with T's parameterless constructor (which may be protected:
// T befriends Singleton<T>), the same object afterwards.
template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!s_instance) s_instance.reset(new T());
        return *s_instance;
    }

protected:
    Singleton() = default;

private:
    static inline std::unique_ptr<T> s_instance;
};

} // namespace Velk::DesignPatterns
