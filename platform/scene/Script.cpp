/*
 * Connects a script's enabled state and routines to the engine: SetEnabled informs the engine's
 * lists and runs the callbacks, and the routine calls go to the engine's scheduler.
 */
#include "platform/scene/Script.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace Platform {

// The scheduler knows routines by their script's pointer, so none may outlive the script.
Script::~Script() { Engine::Get().Routines().StopAll(this); }

void Script::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (enabled) Engine::Get().NoteStartCandidate(this);
    // An awoken script on an inactive object gets its OnEnable later, from PropagateActivation,
    // when the object becomes active.
    if (!_awoken || !GetGameObject().IsActiveInHierarchy()) return;
    if (enabled && !_enableCalled) {
        _enableCalled = true;
        Engine::Get().NoteScriptEnabled(this);
        OnEnable();
    } else if (!enabled && _enableCalled) {
        _enableCalled = false;
        Engine::Get().NoteScriptDisabled();
        OnDisable();
    }
}

bool Script::IsActiveAndEnabled() const { return _enabled && GetGameObject().IsActiveInHierarchy(); }

RoutineHandle Script::StartRoutine(Routine routine) { return Engine::Get().Routines().Start(this, std::move(routine)); }

void Script::StopRoutine(RoutineHandle& handle) {
    Engine::Get().Routines().Stop(handle);
    handle = {};
}

void Script::StopAllRoutines() { Engine::Get().Routines().StopAll(this); }

bool Script::IsRoutineRunning(RoutineHandle handle) const { return Engine::Get().Routines().IsRunning(handle); }

} // namespace Platform
