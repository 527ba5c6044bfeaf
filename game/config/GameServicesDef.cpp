/*
 * Picks the leaderboard id and the achievement ids by the platform reported at each call, so
 * callers need no platform switch of their own.
 */
#include "game/config/GameServicesDef.h"

#include "platform/core/Application.h"

namespace Velk::Games::Skarn {

// Returns a reference into this object, so it is valid only while the definitions live.
const std::string& GameServicesDef::LeaderboardHash() const {
    switch (Platform::Application::Platform()) {
        case Platform::RuntimePlatform::Android: return AndroidLeaderboardHash;
        case Platform::RuntimePlatform::IPhonePlayer: return IOSLeaderboardHash;
        default: return DefaultLeaderboardHash;
    }
}

const std::vector<std::string>& GameServicesDef::AchievementsHashes() const {
    switch (Platform::Application::Platform()) {
        case Platform::RuntimePlatform::Android: return AndroidAchievementsHashes;
        case Platform::RuntimePlatform::IPhonePlayer: return IOSAchievementsHashes;
        default: return DefaultAchievementsHashes;
    }
}

} // namespace Velk::Games::Skarn
