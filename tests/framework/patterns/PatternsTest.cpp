/*
 * Checks the lifetime rules of the two singleton bases and the reuse order of the object pool.
 * Manager is a scene component that registers itself when added, while Settings is a plain object
 * built on the first call of Instance. Both keep static state that outlasts a test, so the order
 * of the checks matters.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "framework/patterns/Pool.h"
#include "framework/patterns/Singleton.h"
#include "framework/patterns/SingletonMonobehaviour.h"
#include "support/TestWorld.h"

namespace {

class Manager : public Velk::DesignPatterns::SingletonMonobehaviour<Manager> {};

// Counts its constructions, so that a test can tell when (and how often) the singleton is made.
class Settings : public Velk::DesignPatterns::Singleton<Settings> {
public:
    static inline int Constructed = 0;
    int Volume = 5;

private:
    // The base's Instance has to reach the private constructor below.
    friend class Velk::DesignPatterns::Singleton<Settings>;
    Settings() { ++Constructed; }
};
static_assert(!std::is_default_constructible_v<Settings>, "only Instance makes a plain singleton");

class PatternsTest : public Testing::TestWorld {};

TEST_F(PatternsTest, LaterSingletonReplacesAndAnyDestructionEmptiesForGood) {
    EXPECT_EQ(Manager::Instance(), nullptr);
    auto* first = Make("first")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_EQ(first->GetGameObject().GetScene()->GetName(), "DontDestroyOnLoad");
    auto* second = Make("second")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), second);
    Platform::Destroy(&first->GetGameObject());  // the unregistered one
    Step();
    EXPECT_EQ(Manager::Instance(), nullptr);
    Make("third")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), nullptr) << "a destruction empties Instance for the rest of the app";
    // The emptied state is static, so without this reset Manager would stay unusable for later
    // tests in the same process.
    Manager::ResetForTests();
}

TEST_F(PatternsTest, PlainSingletonIsMadeOnFirstUseOnceAndKeepsItsState) {
    // The count is static and not reset, so this holds only while no earlier test has called
    // Settings::Instance.
    EXPECT_EQ(Settings::Constructed, 0) << "nothing is made before the first use";
    Settings& first = Settings::Instance();
    first.Volume = 9;
    Settings& second = Settings::Instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.Volume, 9);
    EXPECT_EQ(Settings::Constructed, 1);
}

TEST_F(PatternsTest, PoolMakesCopiesWithTemplatePoseThenReusesLastInFirstOut) {
    const Platform::Prefab<Platform::GameObject> prefab("crate", [](Platform::GameObject& root) {
        root.GetTransform().SetPosition({1, 2, 3});
        root.SetActive(false);
    });
    Velk::DesignPatterns::Pool<Platform::GameObject> pool(prefab);
    Platform::GameObject* a = pool.Get();
    Platform::GameObject* b = pool.Get();
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->IsActiveSelf());
    EXPECT_EQ(a->GetTransform().GetParent(), nullptr);
    EXPECT_EQ(a->GetTransform().GetPosition(), Platform::Vector3(1, 2, 3));
    // Released in the order a, b, so b lies on top and comes back first. Created stays at 2
    // because reuse makes no copy, and the stack is empty again for the last Get.
    pool.Release(a);
    pool.Release(b);
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.Created(), 2u);
    EXPECT_NE(pool.Get(), a) << "an empty stack makes a new copy";
}

} // namespace
