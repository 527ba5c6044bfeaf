#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Script.h"
#include "support/TestWorld.h"

namespace {

std::vector<std::string> g_calls;

class Recorder : public Platform::Script {
public:
    std::string tag;
    bool spawnRoutine = false;
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    std::function<void()> onStart;
    void Start() override {
        g_calls.push_back(tag + ".Start");
        if (spawnRoutine) StartRoutine(Tick());
        if (onStart) onStart();
    }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }

    Platform::Routine Tick() {
        for (;;) {
            g_calls.push_back(tag + ".routine");
            co_await Platform::NextFrame{};
        }
    }
};

class LifecycleTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        g_calls.clear();
    }
    Recorder* AddRecorder(Platform::GameObject* o, const std::string& tag) {
        auto* r = o->AddComponent<Recorder>();
        r->tag = tag;
        return r;
    }
};

TEST_F(LifecycleTest, PrefabAwakensInCreationOrderAfterBuildAndDefersInactiveObjects) {
    const Platform::Prefab<Platform::GameObject> prefab("Root", [this](Platform::GameObject& root) {
        AddRecorder(&root, "root");
        auto* child = Make("child", &root);
        AddRecorder(child, "child");
        auto* hidden = Make("hidden", &root);
        hidden->SetActive(false);
        AddRecorder(hidden, "hidden");
        // Fields set after AddComponent are in place before Awake: nothing ran during the build.
        EXPECT_TRUE(g_calls.empty());
    });
    Platform::GameObject* root = Platform::Instantiate(prefab);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));

    g_calls.clear();
    root->GetTransform().Find("hidden")->GetGameObject().SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"hidden.Awake", "hidden.OnEnable"}));
}

TEST_F(LifecycleTest, FrameOrderStartUpdateRoutinesLateUpdateAndLateCreatedObjects) {
    auto* a = AddRecorder(Make("a"), "a");
    a->spawnRoutine = true;
    g_calls.clear();
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.routine", "a.Update", "a.LateUpdate"}));

    g_calls.clear();
    {
        Platform::Engine::BuildScope scope;  // so the tag is set before Awake
        AddRecorder(Make("late"), "late");
    }  // awakened when the scope closes, started in the next frame
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    g_calls.clear();
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Start", "a.Update", "late.Update", "a.routine", "a.LateUpdate",
                                                 "late.LateUpdate"}));
}

TEST_F(LifecycleTest, AwokenScriptsStartOnlyOnceActiveAndEnabledAndInCreationOrder) {
    Platform::GameObject* first = Make("first");
    Platform::GameObject* second = Make("second");
    Recorder* disabled = nullptr;
    {
        Platform::Engine::BuildScope scope;  // so the tags are set before Awake
        AddRecorder(first, "first");
        AddRecorder(second, "second");
        disabled = AddRecorder(Make("disabled"), "disabled");
        disabled->SetEnabled(false);
    }
    first->SetActive(false);  // awoken, then put back in the pool before its first frame
    second->SetActive(false);
    g_calls.clear();
    Step(2);
    EXPECT_TRUE(g_calls.empty());

    // Activated in the other order, they still start in creation order.
    second->SetActive(true);
    first->SetActive(true);
    disabled->SetEnabled(true);
    g_calls.clear();
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first.Start", "second.Start", "disabled.Start", "first.Update",
                                                 "second.Update", "disabled.Update", "first.LateUpdate",
                                                 "second.LateUpdate", "disabled.LateUpdate"}));

    // Activated by another script's Start in the same pass, after its own turn: it starts next frame.
    Platform::GameObject* waiting = Make("waiting");
    Platform::GameObject* waker = Make("waker");
    {
        Platform::Engine::BuildScope scope;
        AddRecorder(waiting, "waiting");
        AddRecorder(waker, "waker")->onStart = [waiting] { waiting->SetActive(true); };
    }
    waiting->SetActive(false);
    g_calls.clear();
    Step(2);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "waiting.Start"), 1);

    // Started once: a later activation does not start again.
    first->SetActive(false);
    first->SetActive(true);
    g_calls.clear();
    Step();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "first.Start"), 0);
}

// Frees its own object at once from its Update, as unloading its scene there would.
class SelfFreeing : public Platform::Script {
public:
    void Update() override { Platform::Engine::Get().DestroyNow(&GetGameObject()); }
};

TEST_F(LifecycleTest, AScriptFreedAtOnceByItsOwnUpdateIsNotTouchedAgain) {
    Make("doomed")->AddComponent<SelfFreeing>();
    AddRecorder(Make("after"), "after");
    g_calls.clear();
    Step(2);  // under the address sanitizer, a read of the freed script fails here
    EXPECT_EQ(Platform::GameObject::Find("doomed"), nullptr);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "after.Update"), 2);
}

TEST_F(LifecycleTest, DestroyFreesAtFrameEndAndDeactivationStopsRoutines) {
    Platform::GameObject* parent = Make("parent");
    auto* p = AddRecorder(parent, "p");
    p->spawnRoutine = true;
    AddRecorder(Make("kid", parent), "kid");
    Step();
    g_calls.clear();

    parent->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "kid.OnDisable"}));
    EXPECT_EQ(Platform::Engine::Get().Routines().RunningCount(p), 0u);
    g_calls.clear();
    Step();
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    Step();
    // Reactivation does not restart Start or the stopped routine.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnEnable", "kid.OnEnable", "p.Update", "kid.Update",
                                                 "p.LateUpdate", "kid.LateUpdate"}));

    Platform::Ref<Platform::GameObject> ref(parent);
    g_calls.clear();
    Platform::Destroy(parent);
    EXPECT_TRUE(ref) << "freed only at the end of the frame";
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "kid.OnDisable", "p.OnDestroy", "kid.OnDestroy"}));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveObjectHidesAndShows) {
    Platform::GameObject* shelf = Make("shelf");
    shelf->SetActive(false);
    Platform::GameObject* item = Make("item");
    AddRecorder(item, "item");
    g_calls.clear();
    item->GetTransform().SetParent(&shelf->GetTransform(), false);
    EXPECT_FALSE(item->IsActiveInHierarchy());
    item->GetTransform().SetParent(nullptr, true);
    EXPECT_TRUE(item->IsActiveInHierarchy());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"item.OnDisable", "item.OnEnable"}));
}

} // namespace

namespace {

// Shows or hides another object from its Update.
class Switcher : public Platform::Script {
public:
    Platform::GameObject* target = nullptr;
    bool show = true;
    bool armed = false;
    void Update() override {
        g_calls.push_back("switch");
        if (armed) target->SetActive(show);
        armed = false;
    }
};

// Objects hidden, shown and hidden again keep their place in the update order: shown by a script ahead
// of them they update in that same pass, shown by one behind them from the next frame on.
TEST_F(LifecycleTest, ScriptsShownAgainUpdateInCreationOrder) {
    auto* first = Make("first")->AddComponent<Switcher>();
    auto* a = Make("a");
    AddRecorder(a, "a");
    auto* b = Make("b");
    AddRecorder(b, "b");
    auto* last = Make("last")->AddComponent<Switcher>();
    Step(2);  // started, and a frame for the passes to settle
    a->SetActive(false);
    b->SetActive(false);
    Step(2);  // both hidden: they leave the passes
    first->target = a;
    first->armed = true;
    last->target = b;
    last->armed = true;
    g_calls.clear();
    Step();
    std::vector<std::string> updates;
    for (const std::string& call : g_calls) {
        if (call.ends_with(".Update") || call == "switch") updates.push_back(call);
    }
    EXPECT_EQ(updates, (std::vector<std::string>{"switch", "a.Update", "switch"}));
    g_calls.clear();
    Step();
    updates.clear();
    for (const std::string& call : g_calls) {
        if (call.ends_with(".Update") || call == "switch") updates.push_back(call);
    }
    EXPECT_EQ(updates, (std::vector<std::string>{"switch", "a.Update", "b.Update", "switch"}));
}

} // namespace
