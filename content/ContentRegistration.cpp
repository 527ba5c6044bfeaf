/*
 * Finds the content directory, turns game.json into the definitions the rest of the program reads,
 * and registers the scenes. Loading goes from file to text to a refilled shared catalog, then
 * through the loader and two further checks; the first failure ends it with a message. The result
 * is kept in one process-wide slot that is written only after every check has passed. Definitions
 * reads that slot, so a successful load has to come first.
 */
#include "content/ContentRegistration.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "content/heroes/HeroModels.h"
#include "content/path/PathBuilder.h"
#include "content/player/RunnerBuilder.h"
#include "content/scenes/MainScene.h"
#include "content/scenes/SplashScene.h"
#include "game/config/ContentCatalog.h"
#include "game/config/GameDefinitionLoader.h"
#include "game/progression/ScoreManager.h"
#include "platform/scene/SceneManager.h"

namespace Skarn::Content {
namespace {
// Built on first use, so it does not depend on the initialisation order of other globals. It stays
// empty until a load succeeds.
std::optional<Velk::Games::Skarn::GameDefinitions>& Loaded() {
    static std::optional<Velk::Games::Skarn::GameDefinitions> definitions;
    return definitions;
}

void RegisterTemplates(Velk::Games::Skarn::ContentCatalog& catalog) {
    PathBuilder::Register(catalog);
}

// The directory of the running executable, or empty when it cannot be told.
std::string ExecutableDirectory() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no terminator and cuts a long path without an error. A length equal to the
    // 4096-byte buffer may therefore be a cut path and counts as unknown.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    // "/opt/game/bin/run" gives "/opt/game/bin". For "/run" the slash is at 0, and one character
    // is kept so that the result is "/" and not empty.
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

bool HasGameJson(const std::string& directory) { return ::access((directory + "/game.json").c_str(), R_OK) == 0; }
} // namespace

std::string InstalledContentDirectory() {
    const std::string executable = ExecutableDirectory();
    if (executable.empty()) return {};
    // lexically_normal folds ".." parts by text alone, so "/opt/bin/../data" becomes "/opt/data"
    // whether or not it exists.
    return (std::filesystem::path(executable) / SKARN_INSTALLED_CONTENT_DIR).lexically_normal().string();
}

// Only the installed layout is probed for game.json. A chosen directory or the variable's value is
// returned unchecked, so a wrong one shows up as a load error instead of falling through to the
// next place.
std::string ContentDirectory(const std::string& chosen) {
    if (!chosen.empty()) return chosen;
    if (const char* dir = std::getenv(ContentDirectoryVariable); dir != nullptr && *dir != '\0') return dir;
    if (const std::string installed = InstalledContentDirectory(); !installed.empty() && HasGameJson(installed)) {
        return installed;
    }
    return SKARN_SOURCE_CONTENT_DIR;
}

std::string LoadContent(const std::string& gameJsonPath) {
    std::ifstream in(gameJsonPath, std::ios::binary);
    // Returning here leaves the catalog and the earlier definitions untouched, since both are
    // changed only in LoadContentText.
    if (!in) return gameJsonPath + ": (file): (unreadable): cannot open the file";
    std::ostringstream text;
    text << in.rdbuf();
    return LoadContentText(text.str(), gameJsonPath);
}

std::string LoadContentText(const std::string& text, const std::string& fileName) {
    auto& catalog = Velk::Games::Skarn::ContentCatalog::Shared();
    // Clearing first keeps a repeated load from meeting the previous load's entries. The templates
    // go in before the loader runs because it is handed this catalog. A later failure leaves the
    // catalog refilled but the stored definitions as they were.
    catalog.Clear();
    RegisterTemplates(catalog);
    auto result = Velk::Games::Skarn::GameDefinitionLoader::LoadText(text, fileName, catalog);
    if (!result.definitions) return result.error;
    if (std::string heroes = HeroModels::Check(result.definitions->charactersShopData); !heroes.empty()) {
        return fileName + ": " + heroes;
    }
    // The score's authored values divide: a zero would end the game at its first piece, so it ends the
    // start instead.
    if (std::string score = Velk::Games::Skarn::ScoreManager::CheckAuthoredValues(RunnerBuilder::PointsToAddOnNewPath,
                                                                                    RunnerBuilder::PointsFactorToLevelUp);
        !score.empty()) {
        return "content/player/RunnerBuilder: ScoreManager: " + score;
    }
    Loaded() = std::move(result.definitions);
    return {};
}

// value() throws std::bad_optional_access when no load has succeeded. A later successful load
// replaces the contents behind a reference obtained earlier.
const Velk::Games::Skarn::GameDefinitions& Definitions() { return Loaded().value(); }

// MainScene is registered as a set of stages, SplashScene as a single build function.
void RegisterScenes() {
    Platform::SceneManager::RegisterStaged(MainScene::Name, MainScene::Stages());
    Platform::SceneManager::Register(SplashScene::Name, &SplashScene::Build);
}

} // namespace Skarn::Content
