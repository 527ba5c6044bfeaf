#pragma once
#include "platform/core/Ref.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Script.h"

namespace Velk::DesignPatterns {

// Scene-singleton base: the creation step registers the object (a later instance replaces an earlier one)
// and keeps it alive across scene loads; destroying any instance empties Instance for good, that is until
// the engine is reset (a new boot in the same process starts with no registration).
// Derived classes that need their own creation step override Awake and call this Awake first.
template <class T>
class SingletonMonobehaviour : public Platform::Script {
public:
    // The registered instance, or null. Never searches and never creates.
    static T* Instance() {
        if (s_isDestroyed) return nullptr;
        return s_instance.Get();
    }

    // Test isolation for in-process runs: forget the registration and the destroyed mark.
    static void ResetForTests() {
        s_instance.Reset();
        s_isDestroyed = false;
    }

protected:
    void Awake() override {
        Platform::Engine::Get().AddResetHook(&ResetForTests);
        s_instance = Platform::Ref<T>(static_cast<T*>(this));
        Platform::DontDestroyOnLoad(&GetGameObject());
    }
    void OnDestroy() override {
        s_instance.Reset();
        s_isDestroyed = true;
    }

private:
    static inline Platform::Ref<T> s_instance;
    static inline bool s_isDestroyed = false;
};

} // namespace Velk::DesignPatterns
