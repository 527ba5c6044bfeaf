#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/routines/RoutineScheduler.h"

namespace Platform {

class GameObject;
class Script;
class Scene;

// The engine's object model and frame: owns every GameObject, calls the scripts, runs the routines and
// frees destroyed objects at the end of each frame. One instance per process (Engine::Get()).
//
// The frame loop (platform/loop/FrameLoop) calls the engine's steps in their fixed order; Frame runs
// them all for a world without a backend (tests):
// BeginFrame -> RunMainThreadTasks -> RunStarts -> RunUpdates -> ResumeRoutines -> RunLateUpdates ->
// FreeDestroyed.
//
// No exception crosses a script call: one thrown out of a script's callback (or a routine's step) is
// logged as an exception naming the object, and the frame goes on with the next script.
class Engine {
public:
    static Engine& Get();

    // Runs one whole frame that took realDelta seconds of real time.
    void Frame(float realDelta);

    void BeginFrame(float realDelta);
    void RunMainThreadTasks();  // posted tasks, then pending scene loads and unloads
    void RunStarts();
    void RunUpdates();
    void ResumeRoutines();
    void RunLateUpdates();
    void FreeDestroyed();  // frees what was destroyed during the frame

    // Destroys every object and scene, forgets every routine, resets time and input, then calls every
    // reset hook: a fresh engine.
    void Reset();
    // Class-wide state kept outside the engine (a scene singleton's registration) registers its own
    // reset here, once; adding the same function again does nothing.
    void AddResetHook(void (*hook)());

    // Forwarded to every awake script.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    RoutineScheduler& Routines() { return _routines; }
    // Every live script in creation order (entries of freed scripts are null until the frame ends).
    const std::vector<Script*>& Scripts() const { return _scripts; }

    // While a scope is open, new scripts are not awakened; closing the outermost scope awakens the
    // scripts made inside it, in creation order. Scene builds and Instantiate open one.
    class BuildScope {
    public:
        BuildScope();
        ~BuildScope();
        void Close();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        bool _open = true;
    };

    // Engine internals used by the scene classes.
    GameObject* AdoptObject(std::unique_ptr<GameObject> object);
    void RegisterScript(Script* script);
    // A script became enabled on an active object (OnEnable runs): its updates are called again from
    // this point of the frame on, in script order.
    void NoteScriptEnabled(Script* script);
    // A script stopped being enabled and active: it leaves the update list at the end of the frame.
    void NoteScriptDisabled() { _updatersNeedCompaction = true; }
    void RequestDestroy(GameObject* object);
    void DestroyNow(GameObject* object);  // frees a subtree immediately
    void DestroySceneNow(Scene& scene);   // frees every root of the scene (unload, reset) in linear time
    Scene* SceneBeingBuilt() const { return _sceneBeingBuilt; }
    void SetSceneBeingBuilt(Scene* scene) { _sceneBeingBuilt = scene; }
    void AwakenScript(Script* script);
    // script may start at the next start pass (it was awoken, enabled, or its object became active).
    void NoteStartCandidate(Script* script);

private:
    Engine();
    template <class Call>
    void ForEachStartedScript(bool Script::*hasNone, Call&& call);
    void ReleaseScriptSlots(GameObject& object);
    // Frees the objects marked for freeing, clearing their scripts' places in the update and start
    // lists first: one sweep for a whole subtree or scene, not a search per script.
    void FreeMarkedObjects();

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Script*> _scripts;
    // The scripts of _scripts, in the same order, that are enabled on active objects (or were during this
    // frame) and may have an Update or a LateUpdate of their own: the update passes walk only these, so
    // pooled and decorative scripts cost nothing per frame.
    std::vector<Script*> _updaters;
    bool _updatersNeedCompaction = false;
    std::size_t _passIndex = 0;  // the update pass under way: where it is and where it ends
    std::size_t _passEnd = 0;
    bool _inPass = false;
    std::vector<Script*> _pendingAwake;
    // Awoken scripts that have not started and may now: the start pass walks only these, so a frame that
    // activates a pooled object does not look at every script. Inactive or disabled ones leave at the
    // pass and come back when they are enabled or their object is activated.
    std::vector<Script*> _unstarted;
    std::vector<void (*)()> _resetHooks;
    RoutineScheduler _routines;
    bool _scriptsNeedCompaction = false;
    Scene* _sceneBeingBuilt = nullptr;
};

// First active T in the loaded scenes (load order, roots in order, depth first), or null.
template <class T>
T* FindObjectOfType(bool includeInactive = false);

} // namespace Platform

#include "platform/scene/FindObject.inl"
