#pragma once
#include <cstddef>
#include <string_view>

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"

namespace Platform {

// A scene script. The engine calls, per script:
// - Awake once, when its object is first active in the hierarchy after creation (at once when created
//   active; scripts of a scene or prefab are awakened together, in creation order, once it is built);
// - OnEnable after Awake and whenever it becomes active and enabled; OnDisable when it stops being so;
// - Start once, before its first Update; Update every frame; routines after Update; LateUpdate after that;
// - OnDestroy when its object is freed at the end of the frame in which it was destroyed (if it woke).
// Deactivating the object stops the script's routines.
class Script : public Component {
public:
    ~Script() override;

    Script* AsScript() final { return this; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The base Update and LateUpdate do nothing and note that the script has none of its own, so the
    // engine calls them once and then no more. An override therefore never calls them.
    virtual void Update() { _noUpdate = true; }
    virtual void LateUpdate() { _noLateUpdate = true; }
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // A message sent by name to the object (GameObject::SendMessage), with its one text argument. Returns
    // whether this script handles the message.
    virtual bool OnMessage(std::string_view /*message*/, std::string_view /*argument*/) { return false; }

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;  // enabled, and its object active in the hierarchy

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

private:
    friend class GameObject;
    friend class Engine;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _noUpdate = false;
    bool _noLateUpdate = false;
    bool _enableCalled = false;  // OnEnable ran and OnDisable has not since
    std::size_t _slot = 0;       // index in the engine's script list
    bool _inUpdaters = false;    // in the engine's list of scripts whose updates are called
    bool _inUnstarted = false;   // in the engine's list of awoken scripts that have not started
};

} // namespace Platform
