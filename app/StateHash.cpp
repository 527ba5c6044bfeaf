/*
 * Folds the state of a session into one 64-bit number, so that two sessions can be compared by a
 * single value. Compute feeds a fresh Hasher in a fixed order: time and random draws, score,
 * player record, runner, path. That order is part of the result: adding, dropping or moving a
 * value makes new hashes disagree with those already kept in recordings. The runner and the path
 * come from references that are cached between calls.
 */
#include "app/StateHash.h"

#include <bit>
#include <cstdio>

#include "game/path/PathGenerator.h"
#include "game/player/PlayerController.h"
#include "game/progression/SaveDataManager.h"
#include "game/progression/ScoreManager.h"
#include "platform/core/Fnv1a.h"
#include "platform/core/Ref.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace Skarn::App {
namespace {
// FNV-1a over the values' bytes (Platform::Fnv1a).
class Hasher {
public:
    void Add(std::uint64_t value) { _hash = Platform::Fnv1a::AddWord(_hash, value); }
    // Hashes the exact bits with no rounding, so 1.0f goes in as 0x3F800000, and 0.0f and -0.0f
    // give different hashes.
    void Add(float value) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value))); }
    void Add(double value) { Add(std::bit_cast<std::uint64_t>(value)); }
    void Add(const Platform::Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const Platform::Quaternion& q) {
        Add(q.x);
        Add(q.y);
        Add(q.z);
        Add(q.w);
    }
    void AddSigned(long long value) { Add(static_cast<std::uint64_t>(value)); }
    std::uint64_t Value() const { return _hash; }

private:
    std::uint64_t _hash = Platform::Fnv1a::Offset;
};

// The runner and the path, found once per boot: a search walks every object of the scenes (thousands,
// a dynamic_cast each), and a replay takes the hash at every check of its recording. A boot has one of
// each; a freed one (the next boot's) is looked for again.
template <class T>
const T* Cached(Platform::Ref<T>& cache) {
    // An object waiting to be destroyed can still be reached through the reference, so it is
    // turned down here and a new search made. When that search finds nothing, the next call
    // searches again.
    if (T* kept = cache.Get(); kept != nullptr && !kept->GetGameObject().IsDestroyPending()) return kept;
    cache = Platform::FindObjectOfType<T>(true);
    return cache.Get();
}
Platform::Ref<Velk::Games::Skarn::PlayerController> s_runner;
Platform::Ref<Velk::Games::Skarn::PathGenerator> s_path;
} // namespace

std::uint64_t StateHash::Compute() {
    using namespace Velk::Games::Skarn;
    Hasher h;
    h.AddSigned(Platform::Time::FrameCount());
    h.Add(Platform::Time::GameTime());
    h.Add(Platform::Random::DrawCount());
    const auto* score = ScoreManager::Instance();
    // A missing manager goes in as -1, which keeps it apart from a score of 0.
    h.AddSigned(score != nullptr ? score->CurrentScore() : -1);
    if (const auto* save = SaveDataManager::Instance()) {
        const SaveData& data = save->GetSaveData();
        h.AddSigned(data.HighestScore);
        h.AddSigned(data.Gems);
        h.AddSigned(data.CurrentHero);
        h.AddSigned(data.AudioMuted ? 1 : 0);
        // The count goes in ahead of the flags, so lists of different lengths differ here and a
        // last flag cannot pass for the tier that follows.
        h.AddSigned(static_cast<long long>(data.BoughtHeroes.size()));
        for (const bool bought : data.BoughtHeroes) h.AddSigned(bought ? 1 : 0);
        h.AddSigned(data.DailyGemsCurrentTier);
        h.AddSigned(data.DailyGemsLastClaimDate);
    } else {
        h.AddSigned(-1);
    }
    if (const auto* runner = Cached(s_runner)) {
        h.AddSigned(runner->CurrentLane());
        h.AddSigned(runner->IsMoving() ? 1 : 0);
        h.AddSigned(runner->StarsCollected());
        const Platform::Transform& pose = runner->GetGameObject().GetTransform();
        h.Add(pose.GetPosition());
        h.Add(pose.GetRotation());
    } else {
        h.AddSigned(-1);
    }
    if (const auto* path = Cached(s_path)) {
        h.AddSigned(path->PathPiecesPlaced());
        h.AddSigned(path->PiecesRecycled());
        h.AddSigned(path->FreeLane());
        h.AddSigned(path->CurrentAmbient());
        h.Add(path->CurrentRotationSpeed());
        h.Add(path->GetGameObject().GetTransform().GetRotation());
        for (const auto& piece : path->PathPieces()) {
            // A piece without a pivot adds nothing to the hash.
            if (piece.Pivot != nullptr) h.Add(piece.Pivot->GetRotation());
        }
    } else {
        h.AddSigned(-1);
    }
    return h.Value();
}

std::string StateHash::Text(std::uint64_t hash) {
    // Sixteen digits and the terminator. Short values are padded with zeros, so 255 reads
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace Skarn::App
