/*
 * Checks loading, unloading and activating scenes through the scene manager's static calls. The
 * fixture registers builder functions under scene names; a load by name runs them, at once for
 * LoadScene and during later frames for the additive asynchronous load. The tests therefore call
 * Step to let pending work run, and compare the returned operation, the lookup by name and the
 * objects before and after. Markers with different values tell which builder made an object.
 */
#include <gtest/gtest.h>

#include "platform/core/Ref.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Script.h"
#include "support/TestWorld.h"

namespace {

class Marker : public Platform::Script {
public:
    int value = 0;
};

class SceneManagerTest : public Testing::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Platform::SceneManager::Register("Splash", [](Platform::Scene&) {
            Platform::GameObject::Create("logo")->AddComponent<Marker>()->value = 1;
        });
        // The keeper leaves the scene during its own build, so Main ends up with a single root,
        // the level, and the keeper can outlive it.
        Platform::SceneManager::Register("Main", [](Platform::Scene&) {
            auto* keeper = Platform::GameObject::Create("keeper");
            keeper->AddComponent<Marker>()->value = 2;
            Platform::DontDestroyOnLoad(keeper);
            Platform::GameObject::Create("level");
        });
    }
};

TEST_F(SceneManagerTest, AdditiveLoadIsDoneNextFrameAndUnloadKeepsPersistentObjects) {
    Platform::Scene* splash = Platform::SceneManager::LoadScene("Splash");
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(Platform::SceneManager::GetActiveScene(), splash);

    auto load = Platform::SceneManager::LoadSceneAdditiveAsync("Main");
    EXPECT_FALSE(load->IsDone());
    EXPECT_EQ(Platform::SceneManager::GetSceneByName("Main"), nullptr);
    Step();
    ASSERT_TRUE(load->IsDone());
    Platform::Scene* main = Platform::SceneManager::GetSceneByName("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Platform::SceneManager::GetActiveScene(), splash) << "an additive load does not change the active scene";
    EXPECT_TRUE(Platform::SceneManager::SetActiveScene(main));
    EXPECT_EQ(main->RootObjects().size(), 1u) << "the keeper moved to the persistent scene";

    // Splash's logo and Main's keeper both carry a Marker at this point, so the value 1 confirms
    // that the reference holds the logo, which the unload must then clear.
    Platform::Ref<Marker> logo(Platform::FindObjectOfType<Marker>());
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->value, 1);
    auto unload = Platform::SceneManager::UnloadSceneAsync("Splash");
    Step();
    EXPECT_TRUE(unload->IsDone());
    EXPECT_FALSE(logo);
    EXPECT_EQ(Platform::SceneManager::GetSceneByName("Splash"), nullptr);

    Platform::SceneManager::LoadScene("Splash");  // a single load unloads Main but not the persistent scene
    EXPECT_EQ(Platform::SceneManager::GetSceneByName("Main"), nullptr);
    // Counted over all loaded scenes, the persistent one included: 0 would mean the keeper was
    // lost with Main, 2 that it was duplicated.
    int found = 0;
    for (const auto& scene : Platform::SceneManager::LoadedScenes()) {
        for (auto* root : scene->RootObjects()) found += root->GetName() == "keeper" ? 1 : 0;
    }
    EXPECT_EQ(found, 1);
}

// Awake looks for the marker a later stage makes; Start counts.
class StageWatcher : public Platform::Script {
public:
    bool sawLaterStage = false;
    int starts = 0;
    // Created while the script wakes, so the test can check which scene receives such an object.
    Platform::GameObject* madeInAwake = nullptr;
    void Awake() override {
        sawLaterStage = Platform::FindObjectOfType<Marker>() != nullptr;
        madeInAwake = Platform::GameObject::Create("madeInAwake");
    }
    void Start() override { ++starts; }
};

TEST_F(SceneManagerTest, StagedLoadBuildsOneStagePerFrameAndAwakensTheSceneAfterTheLast) {
    // Filled in by the first stage, which captures it by reference and runs during Step, not at
    // registration; it stays null until then.
    StageWatcher* watcher = nullptr;
    Platform::SceneManager::RegisterStaged(
        "Staged", {[&](Platform::Scene&) { watcher = Platform::GameObject::Create("watcher")->AddComponent<StageWatcher>(); },
                   [](Platform::Scene&) { Platform::GameObject::Create("middle"); },
                   [](Platform::Scene&) { Platform::GameObject::Create("last")->AddComponent<Marker>()->value = 3; }});
    Platform::SceneManager::LoadScene("Splash");
    auto load = Platform::SceneManager::LoadSceneAdditiveAsync("Staged");
    auto unload = Platform::SceneManager::UnloadSceneAsync("Splash");  // asked for during the load: waits for it
    EXPECT_FLOAT_EQ(load->Progress(), 0.0f);

    // First of three frames, one for each stage: the scene can already be found by name, yet does
    // not count as loaded until the last stage is built.
    Step();
    ASSERT_NE(watcher, nullptr);
    Platform::Scene* staged = Platform::SceneManager::GetSceneByName("Staged");
    ASSERT_NE(staged, nullptr);
    EXPECT_FALSE(staged->IsLoaded());
    EXPECT_FALSE(load->IsDone());
    EXPECT_NEAR(load->Progress(), 1.0f / 3.0f, 1e-6);
    EXPECT_EQ(watcher->starts, 0) << "a script of an unfinished load neither wakes nor starts";
    EXPECT_FALSE(unload->IsDone());

    Step();
    EXPECT_NEAR(load->Progress(), 2.0f / 3.0f, 1e-6);
    EXPECT_EQ(watcher->starts, 0);
    EXPECT_NE(Platform::SceneManager::GetSceneByName("Splash"), nullptr);

    Step();
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(staged->IsLoaded());
    // Three roots come from the stages and the fourth is the one created in Awake.
    EXPECT_EQ(staged->RootObjects().size(), 4u);
    EXPECT_TRUE(watcher->sawLaterStage) << "the scene's scripts wake once every stage is built";
    // Splash was still loaded and active when the watcher woke, so this tells the scene being
    // loaded apart from the active one.
    EXPECT_EQ(watcher->madeInAwake->GetScene(), staged) << "what a waking script makes belongs to its scene";
    EXPECT_TRUE(unload->IsDone()) << "the unload ran in the frame the load finished, after it";
    EXPECT_EQ(Platform::SceneManager::GetSceneByName("Splash"), nullptr);
    // By the end of the frame after waking, Start must have run exactly once.
    Step();
    EXPECT_EQ(watcher->starts, 1);
}

TEST_F(SceneManagerTest, UnknownSceneIsAnErrorNotACrash) {
    EXPECT_EQ(Platform::SceneManager::LoadScene("Nowhere"), nullptr);
    EXPECT_EQ(CountLogged(Platform::LogType::Error), 1);
    // Even a failed load returns an operation, and it must be finished after a frame so that a
    // caller waiting on it is not stuck. The log count is cumulative, hence 2 below.
    auto load = Platform::SceneManager::LoadSceneAdditiveAsync("Nowhere");
    Step();
    EXPECT_TRUE(load->IsDone());
    EXPECT_EQ(CountLogged(Platform::LogType::Error), 2);
}

} // namespace
