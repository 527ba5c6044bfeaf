#include "platform/storage/PreferencesStore.h"

namespace Platform {

// The browser's stores live in the page's localStorage, one key per file named by its path.
std::string PreferencesStore::DefaultDataDirectory() { return "/skarn"; }

} // namespace Platform
