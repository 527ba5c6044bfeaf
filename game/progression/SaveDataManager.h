#pragma once
#include <cstdint>
#include <vector>

#include "framework/patterns/SingletonMonobehaviour.h"
#include "game/progression/SaveData.h"
#include "platform/core/Event.h"

namespace Velk::Games::Skarn {

// Owns the one live player record: loads it when created, offers it through properties,
// announces gem changes, and writes it back when the app is paused, loses focus or quits (and when a
// run ends, a video pays, or the shop or the daily reward call Save).
//
// Whether the record reaches the disk is known to the game: IsRecordKept is false from a save that
// failed (or from the start, when the store cannot save at all) until a save succeeds, and
// OnRecordKeptChange tells when that changes, so the player can be told. Every later save chance
// tries again.
class SaveDataManager : public Velk::DesignPatterns::SingletonMonobehaviour<SaveDataManager> {
public:
    // Raised every time Gems is set, also when the value did not change.
    static Platform::EventSource<>& OnGemsChange() { return s_gemsChange; }
    // Raised when IsRecordKept changes.
    static Platform::EventSource<>& OnRecordKeptChange() { return s_recordKeptChange; }

    int GetHighestScore() const { return _saveData.HighestScore; }
    void SetHighestScore(int value) { _saveData.HighestScore = value; }
    int GetGems() const { return _saveData.Gems; }
    void SetGems(int value);
    // SetGems(balance + amount), the sum held to the range of the balance (a full balance takes no more
    // gems instead of wrapping round).
    void AddGems(int amount);
    int GetCurrentHero() const { return _saveData.CurrentHero; }
    void SetCurrentHero(int value) { _saveData.CurrentHero = value; }
    bool GetAudioMuted() const { return _saveData.AudioMuted; }
    void SetAudioMuted(bool value) { _saveData.AudioMuted = value; }
    // The record's list itself (an absent list is the empty list); changed in place by the shop.
    std::vector<bool>& GetBoughtHeroes() { return _saveData.BoughtHeroes; }
    int GetDailyGemsCurrentTier() const { return _saveData.DailyGemsCurrentTier; }
    void SetDailyGemsCurrentTier(int value) { _saveData.DailyGemsCurrentTier = value; }
    std::int64_t GetDailyGemsLastClaimDate() const { return _saveData.DailyGemsLastClaimDate; }
    void SetDailyGemsLastClaimDate(std::int64_t value) { _saveData.DailyGemsLastClaimDate = value; }
    std::int64_t GetDailyGemsFutureClaimSeenDate() const { return _saveData.DailyGemsFutureClaimSeenDate; }
    void SetDailyGemsFutureClaimSeenDate(std::int64_t value) { _saveData.DailyGemsFutureClaimSeenDate = value; }

    // The live record, read-only (for the summary and for tests).
    const SaveData& GetSaveData() const { return _saveData; }

    // Replaces the live record with the stored one (a fresh record when there is none or it is unreadable).
    void Load();
    // Writes the live record to the preferences store and the store to disk; returns whether it reached
    // the disk (a failure is logged and the game goes on).
    bool Save();
    // Whether the record is kept: the last save reached the disk (true before the first save when the
    // store can save).
    bool IsRecordKept() const { return _recordKept; }

    // The number of heroes the start-up fill makes room for: Game.CharactersShopData's size (0, after
    // Game's own error message, when no Game is in the scene).
    static int HeroCount();

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

private:
    static inline Platform::Event<> s_gemsChange;
    static inline Platform::Event<> s_recordKeptChange;

    void SetRecordKept(bool kept);

    SaveData _saveData;
    bool _recordKept = true;
};

} // namespace Velk::Games::Skarn
