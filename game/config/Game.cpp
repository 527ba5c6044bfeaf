#include "game/config/Game.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace Velk::Games::Skarn {

void Game::Assign(const GameDefinitions& definitions) { static_cast<GameDefinitions&>(*this) = definitions; }

Game* Game::Instance() {
    if (_instance) return _instance.Get();
    ++s_searchCount;
    Game* found = Platform::FindObjectOfType<Game>();
    if (found == nullptr) {
        Platform::Log::Error("No hay GameDef en la escena!");
        return nullptr;
    }
    _instance = found;
    if (Platform::Application::IsPlaying()) Platform::DontDestroyOnLoad(&found->GetGameObject());
    return found;
}

} // namespace Velk::Games::Skarn
