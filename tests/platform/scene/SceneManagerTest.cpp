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
    int found = 0;
    for (const auto& scene : Platform::SceneManager::LoadedScenes()) {
        for (auto* root : scene->RootObjects()) found += root->GetName() == "keeper" ? 1 : 0;
    }
    EXPECT_EQ(found, 1);
}

TEST_F(SceneManagerTest, UnknownSceneIsAnErrorNotACrash) {
    EXPECT_EQ(Platform::SceneManager::LoadScene("Nowhere"), nullptr);
    EXPECT_EQ(CountLogged(Platform::LogType::Error), 1);
}

} // namespace
