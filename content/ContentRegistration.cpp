#include "content/ContentRegistration.h"

#include <cstdlib>
#include <optional>

#include "content/heroes/HeroModels.h"
#include "content/path/PathBuilder.h"
#include "content/scenes/MainScene.h"
#include "content/scenes/SplashScene.h"
#include "game/config/ContentCatalog.h"
#include "game/config/GameDefinitionLoader.h"
#include "platform/scene/SceneManager.h"

namespace Skarn::Content {
namespace {
std::optional<Velk::Games::Skarn::GameDefinitions>& Loaded() {
    static std::optional<Velk::Games::Skarn::GameDefinitions> definitions;
    return definitions;
}

void RegisterTemplates(Velk::Games::Skarn::ContentCatalog& catalog) {
    PathBuilder::Register(catalog);
}
} // namespace

std::string ContentDirectory() {
    if (const char* dir = std::getenv("SKARN_CONTENT_DIR"); dir != nullptr && *dir != '\0') return dir;
    return SKARN_CONTENT_DIR;
}

std::string LoadContent(const std::string& gameJsonPath) {
    auto& catalog = Velk::Games::Skarn::ContentCatalog::Shared();
    catalog.Clear();
    RegisterTemplates(catalog);
    auto result = Velk::Games::Skarn::GameDefinitionLoader::LoadFile(gameJsonPath, catalog);
    if (!result.definitions) return result.error;
    if (std::string heroes = HeroModels::Check(result.definitions->charactersShopData); !heroes.empty()) {
        return gameJsonPath + ": " + heroes;
    }
    Loaded() = std::move(result.definitions);
    return {};
}

const Velk::Games::Skarn::GameDefinitions& Definitions() { return Loaded().value(); }

void RegisterScenes() {
    Platform::SceneManager::RegisterStaged(MainScene::Name, MainScene::Stages());
    Platform::SceneManager::Register(SplashScene::Name, &SplashScene::Build);
}

} // namespace Skarn::Content
