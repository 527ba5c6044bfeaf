#pragma once
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/patterns/SingletonMonobehaviour.h"
#include "game/config/Game.h"
#include "game/flow/GameManager.h"
#include "game/path/Obstacle.h"
#include "game/path/ObstaclePool.h"
#include "game/path/PathElement.h"
#include "game/path/PathGenerator.h"
#include "game/path/PathLog.h"
#include "game/path/SidePropsPool.h"
#include "game/path/StarPool.h"
#include "game/progression/SaveDataManager.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Prefab.h"
#include "support/EventRaiser.h"
#include "support/TestWorld.h"

namespace Testing {

// The authored definitions of a small test path; defaults give three lanes, three obstacle kinds,
// two decoration kinds and two ambients.
struct PathSetup {
    int modules = 3;  // visual modules per lane tile
    int numPaths = 30;
    float radius = 10.0f;
    float radiusVariation = 0.2f;
    float accelerationDuration = 0.0f;
    float heroSpeed = 30.0f;
    int obstacleKinds = 3;
    std::vector<std::vector<int>> randomRotations;  // per kind; missing entries are empty
    std::vector<Velk::Games::Skarn::SidePropsDef> sideProps;  // prefabs are filled in by the world
    std::vector<Velk::Games::Skarn::AmbientDef> ambients;     // sky materials are filled in by the world
    bool withGenerator = true;
    std::vector<int> obstaclePrewarm;  // per kind
    int starPrewarm = 0;
    std::vector<int> sidePropPrewarm;  // per kind
};

// Counts how many objects of one kind are out of their pool right now (active) and the most at once.
class InUseCounter : public Platform::Script {
public:
    std::array<int, 2>* counts = nullptr;  // {now, peak}
    void OnEnable() override {
        auto& c = *counts;
        c[1] = std::max(c[1], ++c[0]);
    }
    void OnDisable() override { --(*counts)[0]; }
};

// A headless world with a Game, the three path pools, a save-data manager and (optionally) a path
// generator, built as the main scene builds them: definitions first, then pools, then the path.
class PathTestWorld : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        using namespace Velk::Games::Skarn;
        Testing::EventRaiser::Reset(GameManager::OnStartGame());
        Testing::EventRaiser::Reset(GameManager::OnEndGame());
        Testing::EventRaiser::Reset(GameManager::OnContinueGame());
        Testing::EventRaiser::Reset(GameManager::OnResetGame());
        Testing::EventRaiser::Reset(PathGenerator::OnPathRotatedToEnd());
        ObstaclePool::ResetForTests();
        StarPool::ResetForTests();
        SidePropsPool::ResetForTests();
        SaveDataManager::ResetForTests();
        PathLog::Close();
        Platform::RenderSettings::Reset();
    }
    void TearDown() override {
        TestWorld::TearDown();
        Velk::Games::Skarn::PathLog::Close();
    }

    static PathSetup DefaultSetup() {
        PathSetup s;
        Velk::Games::Skarn::SidePropsDef tree;
        tree.Probability = 0.5f;
        tree.Separation = 0;
        tree.MaxX = 3.0f;
        tree.PosYRange = {0.0f, 0.5f};
        tree.ScaleRange = {0.5f, 1.5f};
        Velk::Games::Skarn::SidePropsDef lamp = tree;
        lamp.Separation = 3;
        s.sideProps = {tree, lamp};
        s.ambients = {Ambient(0, {1.0f, 1.0f, 1.0f}, 40, 0, {1, 0, 0, 1}), Ambient(1, {1.0f, 0.0f, 3.0f}, 40, 1, {0, 0, 1, 1})};
        return s;
    }

    static Velk::Games::Skarn::AmbientDef Ambient(int module, std::vector<float> weights, int duration, int sideProp,
                                                  Platform::Vector4 fog) {
        Velk::Games::Skarn::AmbientDef a;
        a.PathModule = module;
        a.ObstaclesProbabilities = std::move(weights);
        a.Duration = duration;
        a.SidePropIndex = sideProp;
        a.FogColor = fog;
        return a;
    }

    // Builds the world and runs one frame, so the path has laid itself out for the menu.
    void Build(const PathSetup& setup) {
        using namespace Velk::Games::Skarn;
        {
            Platform::Engine::BuildScope scope;
            game = Make("GameDef")->AddComponent<Game>();
            FillDefinitions(setup);
            save = Make("SaveDataManager")->AddComponent<SaveDataManager>();
            obstaclePool = Make("ObstaclePool")->AddComponent<ObstaclePool>();
            obstaclePool->_prewarmCounts = setup.obstaclePrewarm;
            starPool = Make("StarPool")->AddComponent<StarPool>();
            starPool->_starPrefab = Platform::Prefab<Platform::GameObject>("Star", [](Platform::GameObject&) {});
            starPool->_prewarmCount = setup.starPrewarm;
            sidePropsPool = Make("SidePropsPool")->AddComponent<SidePropsPool>();
            sidePropsPool->_prewarmCounts = setup.sidePropPrewarm;
            if (setup.withGenerator) {
                generator = Make("PathGenerator")->AddComponent<PathGenerator>();
                generator->_numPaths = setup.numPaths;
                generator->_radius = setup.radius;
                generator->_accelerationDuration = setup.accelerationDuration;
            }
        }
        Step();
    }

    // Starts and stops runs the way the game manager does, through its events.
    static void StartRun() { Testing::EventRaiser::Raise(Velk::Games::Skarn::GameManager::OnStartGame()); }
    static void EndRun() { Testing::EventRaiser::Raise(Velk::Games::Skarn::GameManager::OnEndGame()); }
    static void ResetRun() { Testing::EventRaiser::Raise(Velk::Games::Skarn::GameManager::OnResetGame()); }

    // The index of the active module of a tile, or -1 (more than one active also gives -1).
    static int ActiveModule(const Velk::Games::Skarn::PathElement& tile) {
        int active = -1;
        for (std::size_t m = 0; m < tile._modules.size(); ++m) {
            if (!tile._modules[m]->IsActiveSelf()) continue;
            if (active != -1) return -1;
            active = static_cast<int>(m);
        }
        return active;
    }

    Velk::Games::Skarn::Game* game = nullptr;
    Velk::Games::Skarn::SaveDataManager* save = nullptr;
    Velk::Games::Skarn::ObstaclePool* obstaclePool = nullptr;
    Velk::Games::Skarn::StarPool* starPool = nullptr;
    Velk::Games::Skarn::SidePropsPool* sidePropsPool = nullptr;
    Velk::Games::Skarn::PathGenerator* generator = nullptr;
    std::vector<std::unique_ptr<Platform::Material>> skies;  // one per ambient, colour = fog colour
    // Per obstacle kind: {out of the pool now, most out at once}.
    std::array<std::array<int, 2>, 8> obstaclesInUse{};

private:
    void FillDefinitions(const PathSetup& setup) {
        using namespace Velk::Games::Skarn;
        for (int lane = 0; lane < 3; ++lane) {
            const int modules = setup.modules;
            game->path.Prefabs.emplace_back("Tile_" + std::to_string(lane), [modules](Platform::GameObject& root) {
                auto* tile = root.AddComponent<PathElement>();
                for (int m = 0; m < modules; ++m) {
                    tile->_modules.push_back(Platform::GameObject::Create("Module_" + std::to_string(m), &root.GetTransform()));
                }
            });
        }
        game->path.RadiusVariation = setup.radiusVariation;
        for (int k = 0; k < setup.obstacleKinds; ++k) {
            ObstacleDef def;
            std::array<int, 2>* counts = &obstaclesInUse[static_cast<std::size_t>(k)];
            def.Prefab = Platform::Prefab<Obstacle>("Obstacle_" + std::to_string(k), [counts](Platform::GameObject& root) {
                root.AddComponent<Obstacle>();
                root.AddComponent<InUseCounter>()->counts = counts;
            });
            if (static_cast<std::size_t>(k) < setup.randomRotations.size()) def.RandomRotations = setup.randomRotations[static_cast<std::size_t>(k)];
            game->obstacles.push_back(def);
        }
        for (std::size_t k = 0; k < setup.sideProps.size(); ++k) {
            SidePropsDef def = setup.sideProps[k];
            def.Prefab = Platform::Prefab<Platform::GameObject>("Prop_" + std::to_string(k), [](Platform::GameObject&) {});
            game->sideProps.push_back(def);
        }
        for (const AmbientDef& a : setup.ambients) {
            skies.push_back(std::make_unique<Platform::Material>());
            skies.back()->SetColor("_Color", a.FogColor);
            AmbientDef def = a;
            def.SkyMaterial = skies.back().get();
            game->ambients.push_back(def);
        }
        CharacterShopDataDef hero;
        hero.Name = "Tester";
        hero.Speed = setup.heroSpeed;
        game->charactersShopData.push_back(hero);
    }
};

} // namespace Testing
