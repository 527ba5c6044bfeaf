#pragma once
#include <cstdint>

namespace Platform {

// What the app says its state is, as a hash of the things a replay must reproduce bit for bit (the engine
// does not know them: the app's objects, the player's record). The recorder keeps part of it in every
// check of the frame stream and the player compares it there, so a replay that parts from its recording
// is caught near the frame where it did. Called between game frames on the main thread; it must allocate
// nothing and change nothing.
using StateProbe = std::uint64_t (*)();

} // namespace Platform
