#pragma once
#include <string>

#include "game/config/GameDefinitions.h"

namespace Skarn::Content {

// Where game.json and the other content files are: $SKARN_CONTENT_DIR, else the source tree's content/.
std::string ContentDirectory();

// Registers every template and material that content makes in the catalog, then reads and validates
// game.json. Returns an empty string on success, else the one message that names file, field and value.
std::string LoadContent(const std::string& gameJsonPath);

// The definitions read by the last successful LoadContent.
const Velk::Games::Skarn::GameDefinitions& Definitions();

// Registers the scene builders ("MainScene") with the scene manager.
void RegisterScenes();

} // namespace Skarn::Content
