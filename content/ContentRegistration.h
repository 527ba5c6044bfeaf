#pragma once
#include <string>

#include "game/config/GameDefinitions.h"

namespace Skarn::Content {

// The environment variable that names the content directory when no directory is chosen.
inline constexpr const char* ContentDirectoryVariable = "SKARN_CONTENT_DIR";
// The content directory of an installed game, relative to the directory of its executable.
std::string InstalledContentDirectory();

// Where game.json and the other content files are: chosen (--content-dir) when not empty, else
// $SKARN_CONTENT_DIR when set and not empty, else the installed layout beside the executable when it holds
// game.json, else the source tree's content/ (a game run from its build tree).
std::string ContentDirectory(const std::string& chosen = {});

// Registers every template and material that content makes in the catalog, then reads and validates
// game.json and the values authored in the scene builders. Returns an empty string on success, else the
// one message that names file, field and value.
std::string LoadContent(const std::string& gameJsonPath);
// The same for the text of a game.json; fileName is what the message calls it.
std::string LoadContentText(const std::string& text, const std::string& fileName);

// The definitions read by the last successful LoadContent.
const Velk::Games::Skarn::GameDefinitions& Definitions();

// Registers the scene builders ("MainScene") with the scene manager.
void RegisterScenes();

} // namespace Skarn::Content
