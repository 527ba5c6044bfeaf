#pragma once
#include <cstdint>
#include <string>

namespace Skarn::App {

// A hash of what a session changed, as the summary's stateHash: the current score, the player record
// (best score, gems, heroes, daily gems), the runner's lane, motion, stars and pose, the path's pieces
// and ring pose, the time and frames played and the random draws so far. Read at the end of a frame (or
// after the loop stopped), before the game's objects go. Two sessions that played alike reach the same
// hash; the replay of a recording compares it with the one the recording kept.
class StateHash {
public:
    static std::uint64_t Compute();
    // 16 lowercase hexadecimal digits.
    static std::string Text(std::uint64_t hash);
};

} // namespace Skarn::App
