/*
 * Finds the scene's Game object, remembers it, and gives the static accessors their records
 * through it. Instance reports a missing object and returns null, while Required ends the program.
 */
#include "game/config/Game.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace Velk::Games::Skarn {

// The cast limits the assignment to the GameDefinitions part, so the Script part of this object is
// left alone.
void Game::Assign(const GameDefinitions& definitions) { static_cast<GameDefinitions&>(*this) = definitions; }

Game* Game::Instance() {
    if (_instance) return _instance.Get();
    Game* found = Platform::FindObjectOfType<Game>();
    if (found == nullptr) {
        Platform::Log::Error("No hay GameDef en la escena!");
        return nullptr;
    }
    _instance = found;
    // Outside play the object is cached but stays bound to its scene.
    if (Platform::Application::IsPlaying()) Platform::DontDestroyOnLoad(&found->GetGameObject());
    return found;
}

Game& Game::Required() {
    if (Game* game = Instance()) return *game;
    // Straight to stderr: the message must be seen even where the log's echo is muted.
    std::fprintf(stderr,
                 "Game: the game's definitions were read, but no active Game is in the loaded scenes. Load the main "
                 "scene (its builder makes the \"GameDef\" object) before anything reads the definitions; a test "
                 "adds a Game to an active object first.\n");
    std::abort();
}

} // namespace Velk::Games::Skarn
