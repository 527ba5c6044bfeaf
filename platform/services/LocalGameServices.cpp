/*
 * A local account of sign-in state, best scores and unlock times lives in maps here and is
 * mirrored to one JSON file. Open resets everything through Close, then loads the file, and the
 * result decides whether later saves may touch the disk. Changes to the account go through Save,
 * which raises the revision and rewrites the whole text; opening or closing a screen raises the
 * revision alone. Calls that answer later wrap their work in a closure handed to Schedule, so they
 * read the account as it is when the answer falls due, not when the call was made. Kept run
 * recordings are separate files, tied to the account by their slot numbers.
 */
#include "platform/services/LocalGameServices.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/serialization/JsonWriter.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileSystem.h"

namespace Platform {
namespace {

std::int64_t SystemUtcSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

constexpr const char* UnlockedToastPrefix = "Achievement unlocked: ";
// What an unlocked achievement adds to the save text besides its id: the quotes, the UTC time, separators.
constexpr std::size_t AchievementTextRoom = 40;

} // namespace

// The file system is borrowed, never null after this. Nothing is read here: until Open succeeds
// the account is signed out and Save writes no file.
LocalGameServices::LocalGameServices(FileSystem* fileSystem)
    : _fileSystem(fileSystem != nullptr ? fileSystem : &FileSystem::Default()),
      _utcClock(SystemUtcSeconds) {}

LocalGameServices::~LocalGameServices() = default;

LocalGameServices& LocalGameServices::Shared() {
    static LocalGameServices services;
    return services;
}

// Only later reads and writes use the new file system. The open account, its paths and its
// permission to save stay as they are, so switch before Open.
void LocalGameServices::SetFileSystem(FileSystem* fileSystem) {
    _fileSystem = fileSystem != nullptr ? fileSystem : &FileSystem::Default();
}

// Prepares what an unlock during play will need. _unlockEntries runs parallel to _achievements, so
// the index of an achievement is also the index of its entry.
void LocalGameServices::SetAchievements(std::vector<AchievementInfo> achievements) {
    _achievements = std::move(achievements);
    _unlockEntries.clear();
    _achievementsTextRoom = 0;
    std::size_t longestName = 0;
    for (const AchievementInfo& info : _achievements) {
        // A map node can only be made by a map, so a one-element map is filled and its node taken
        // out. The map type has to match that of _unlocked, comparator included, for the node to
        // be insertable there.
        std::map<std::string, std::int64_t, std::less<>> entry;
        entry.emplace(info.Id, 0);
        _unlockEntries.push_back(entry.extract(entry.begin()));
        // An id of 9 characters reserves 9 + 40 = 49. Its line in the save takes 6 for comma,
        // newline and indent, 4 for the quotes, 2 for the colon and space, 20 for the time and 9
        // for the id, 41 in all, when the id needs no escaping.
        _achievementsTextRoom += info.Id.size() + AchievementTextRoom;
        longestName = std::max(longestName, info.Name.size());
    }
    // The prefix is 22 characters, so a longest name of 10 gives 32. Reserving that now lets
    // UnlockAchievement build the toast without growing the string.
    _longestToast = std::string_view(UnlockedToastPrefix).size() + longestName;
    _toastText.reserve(_longestToast);
}

// An empty function falls back to the system clock, because calling an empty std::function in
// UnlockAchievement would throw.
void LocalGameServices::SetUtcClock(std::function<std::int64_t()> clock) {
    _utcClock = clock ? std::move(clock) : std::function<std::int64_t()>(SystemUtcSeconds);
}

// Forgets the account but not the setup: known achievements, offline flag, clock, file system and
// best-run source survive, so they may be set before Open. Unlock entries already used up are not
// remade.
void LocalGameServices::Close() {
    _directory.clear();
    _path.clear();
    _temporaryPath.clear();
    _writable = false;
    _signedIn = false;
    _bestScores.clear();
    _unlocked.clear();
    _deviceRuns.clear();
    // Pending answers captured this object and belong to the previous account, so they must not be
    // delivered to the next one.
    _answers.Clear();
    _screen = Screen::None;
    _screenLeaderboard.clear();
    _toastText.clear();
    _toastUntil = 0.0;
    // The revision is raised rather than reset to 0, so that a reader comparing it with the last
    // value it saw notices the change.
    ++_revision;
}

bool LocalGameServices::Open(const std::string& dataDir) {
    // Closing first leaves _writable false, and the early returns for a missing directory or a
    // failed read rely on that to keep the account in memory only.
    Close();
    _directory = dataDir;
    while (_directory.size() > 1 && _directory.back() == '/') _directory.pop_back();
    if (_directory.empty()) {
        Log::Error("LocalGameServices: no data directory; the account is kept in memory only");
        return false;
    }
    _path = _directory + "/" + std::string(FileName);
    _temporaryPath = _path + std::string(AtomicFile::TemporarySuffix);
    std::string content;
    const int error = _fileSystem->ReadFile(_path, content);
    // No file yet means a new account, which is a success. The file itself appears with the first
    // change that is saved.
    if (error == ENOENT) {
        _writable = true;
        return true;
    }
    if (error != 0) {
        Log::Error("LocalGameServices: could not read " + _path + ": " + FileSystem::Describe(error) +
                   "; the account is kept in memory only, so the file stays as it is");
        return false;
    }
    // After an unreadable file the outcome depends on MoveAside: true if the old file was moved
    // and a fresh account can be saved, false if it is still in place.
    if (!Load(content)) return _writable;
    _writable = true;
    return true;
}

// Fills the account from the text and returns whether it was accepted. Each of the four keys may
// be absent, which leaves its default, but a key that is present with the wrong shape rejects the
// whole file.
bool LocalGameServices::Load(const std::string& content) {
    const nlohmann::json document = nlohmann::json::parse(content, nullptr, /*allow_exceptions=*/false);
    // A fault may be found after some fields were filled, for example a bad achievement after good
    // scores, so everything loaded so far is undone before the file is moved. It returns false so
    // that each check can reject in one statement.
    const auto unreadable = [this](const std::string& why) {
        _signedIn = false;
        _bestScores.clear();
        _unlocked.clear();
        _deviceRuns.clear();
        MoveAside(why);
        return false;
    };
    if (document.is_discarded()) return unreadable("it is not JSON text");
    if (!document.is_object()) return unreadable("it is not a JSON object");

    if (const auto it = document.find("signedIn"); it != document.end()) {
        if (!it->is_boolean()) return unreadable("\"signedIn\" is not true or false");
        _signedIn = it->get<bool>();
    }
    if (const auto it = document.find("leaderboards"); it != document.end()) {
        if (!it->is_object()) return unreadable("\"leaderboards\" is not an object");
        for (const auto& [id, value] : it->items()) {
            // The check is on the JSON type, so 12.0 is rejected although its value is whole.
            if (!value.is_number_integer()) return unreadable("the score of leaderboard \"" + id + "\" is not an integer");
            // Digits past the largest int64 are read as an unsigned number, which would wrap to a negative score.
            if (value.is_number_unsigned() &&
                value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return unreadable("the score of leaderboard \"" + id + "\" is out of range");
            _bestScores[id] = value.get<std::int64_t>();
        }
    }
    if (const auto it = document.find("achievements"); it != document.end()) {
        if (!it->is_object()) return unreadable("\"achievements\" is not an object");
        for (const auto& [id, value] : it->items()) {
            const auto time = value.is_string() ? ParseUtc(value.get<std::string>()) : std::nullopt;
            if (!time) return unreadable("the time of achievement \"" + id + "\" is not a UTC time");
            _unlocked[id] = *time;
        }
    }
    if (const auto it = document.find("deviceRuns"); it != document.end()) {
        if (!it->is_array()) return unreadable("\"deviceRuns\" is not a list");
        for (const auto& run : *it) {
            const auto score = run.is_object() ? run.find("score") : run.end();
            const auto slot = run.is_object() ? run.find("slot") : run.end();
            // The order of these tests matters: the iterators are dereferenced only once the run
            // is known to be an object holding both keys, and the numbers are read only once their
            // type is known.
            if (!run.is_object() || score == run.end() || slot == run.end() || !score->is_number_integer() ||
                !slot->is_number_integer() || slot->get<std::int64_t>() < 1 || slot->get<std::int64_t>() > MaxDeviceRuns)
                return unreadable("a device run is not a score and a slot from 1 to " + std::to_string(MaxDeviceRuns));
            _deviceRuns.push_back({score->get<std::int64_t>(), slot->get<int>()});
        }
        // Leaderboard reads the front as the highest score and KeepDeviceRun the back as the
        // lowest, so the order is restored here whatever the file held.
        std::stable_sort(_deviceRuns.begin(), _deviceRuns.end(),
                         [](const DeviceRun& a, const DeviceRun& b) { return a.Score > b.Score; });
    }
    return true;
}

// Renames the rejected file to the first free numbered name and sets _writable by the result. With
// names ending in 1 and 2 taken, the file becomes number 3.
void LocalGameServices::MoveAside(const std::string& why) {
    for (int n = 1; n < 10000; ++n) {
        const std::string aside = _path + std::string(UnreadableSuffix) + std::to_string(n);
        const int exists = _fileSystem->Exists(aside);
        if (exists == 0) continue;
        // Only ENOENT proves the name is free. Any other error, or a failed rename, ends the
        // search, since renaming over an earlier kept file would lose it.
        if (exists == ENOENT && _fileSystem->Rename(_path, aside) == 0) {
            _fileSystem->FsyncDirectory(_directory);
            // The account path is free now, so the next save cannot overwrite the rejected text.
            _writable = true;
            Log::Warning("LocalGameServices: " + _path + " is not an account (" + why + "); it was kept as " + aside +
                         " and the account starts fresh, signed out");
            return;
        }
        break;
    }
    _writable = false;
    Log::Error("LocalGameServices: " + _path + " is not an account (" + why +
               ") and could not be moved aside; the account is kept in memory only");
}

namespace {
// Writes one member whose value is an object with an entry per map element. The separator goes
// before each entry, so an empty map gives {} on one line and the last entry has no trailing
// comma. Map order makes equal accounts produce equal text.
template <class Map, class WriteValue>
void AppendObject(std::string& out, const char* key, const Map& map, WriteValue&& writeValue, bool last) {
    out += "  \"";
    out += key;
    out += "\": {";
    bool first = true;
    for (const auto& [id, value] : map) {
        out += first ? "\n    " : ",\n    ";
        first = false;
        JsonWriter::AppendString(out, id);
        out += ": ";
        writeValue(out, value);
    }
    out += first ? "}" : "\n  }";
    out += last ? "\n" : ",\n";
}
} // namespace

void LocalGameServices::WriteText(std::string& out) const {
    // Written by hand into a buffer kept between saves, so that a save of a new best allocates nothing
    // once the buffer has grown (the format is what nlohmann's dump(2) writes).
    out.clear();
    out += "{\n  \"signedIn\": ";
    JsonWriter::AppendBool(out, _signedIn);
    out += ",\n";
    AppendObject(out, "leaderboards", _bestScores, [](std::string& o, std::int64_t score) {
        JsonWriter::AppendInteger(o, score);
    }, false);
    AppendObject(out, "achievements", _unlocked, [](std::string& o, std::int64_t time) {
        char text[UtcTextSize];
        o += '"';
        o.append(text, WriteUtc(time, text));
        o += '"';
    }, false);
    out += "  \"deviceRuns\": [";
    for (std::size_t i = 0; i < _deviceRuns.size(); ++i) {
        out += i == 0 ? "\n    {\n      \"score\": " : ",\n    {\n      \"score\": ";
        JsonWriter::AppendInteger(out, _deviceRuns[i].Score);
        out += ",\n      \"slot\": ";
        JsonWriter::AppendInteger(out, _deviceRuns[i].Slot);
        out += "\n    }";
    }
    out += _deviceRuns.empty() ? "]\n" : "\n  ]\n";
    out += "}\n";
}

// Uses a string of its own because the method is const and must leave the buffer kept for saves
// alone.
std::string LocalGameServices::SerializedText() const {
    std::string text;
    WriteText(text);
    return text;
}

// Call after every change to the account. A failed write is logged and changes nothing in memory,
// so callers need not handle it.
void LocalGameServices::Save() {
    // Raised before the _writable test, so the screens also follow an account that lives in memory
    // only.
    ++_revision;
    if (!_writable) return;
    WriteText(_saveBuffer);
    // Room for every achievement being unlocked, so that saving an unlock during play does not grow it.
    if (_saveBuffer.capacity() < _saveBuffer.size() + _achievementsTextRoom) {
        _saveBuffer.reserve(_saveBuffer.size() + _achievementsTextRoom);
    }
    const AtomicFile::Result result = AtomicFile::Write(*_fileSystem, _directory, _path, _temporaryPath, _saveBuffer);
    if (result.Ok()) return;
    Log::Error("LocalGameServices: could not save " + _path + ": " + result.step + " failed: " +
               std::strerror(result.error) + "; the account stays in memory and the next change tries again");
}

// The moment is fixed at the call, so answers can overtake each other. Authenticate at 10.0 is due
// at 10.4, while LoadScores at 10.1 is due at 10.35: it answers first and sees the account still
// signed out.
void LocalGameServices::Schedule(double latency, std::function<void()> deliver) {
    _answers.ScheduleAt(Time::RealtimeSinceStartup() + latency, std::move(deliver));
}

void LocalGameServices::DeliverDueAnswers() { _answers.RunDue(Time::RealtimeSinceStartup()); }

void LocalGameServices::Authenticate(std::function<void(bool)> onAnswer) {
    Schedule(AuthenticationLatency, [this, onAnswer = std::move(onAnswer)] {
        // The offline flag is read at delivery. Going offline during the wait makes the sign-in
        // fail, and a failed attempt also signs out an account that was signed in.
        const bool signedIn = !_offline;
        if (signedIn != _signedIn) {
            _signedIn = signedIn;
            Save();
        }
        // The callback runs last, so it already sees the new state and may report scores or unlock
        // achievements at once.
        if (onAnswer) onAnswer(signedIn);
    });
}

// The screen closes first, as the screens are only for a signed-in account. Scores and unlocks are
// kept for the next sign-in.
void LocalGameServices::SignOut() {
    if (_screen != Screen::None) CloseScreen();
    if (!_signedIn) return;
    _signedIn = false;
    Save();
}

// Three cases end early without saving: signed out, already unlocked, and an id that is not in the
// known list.
void LocalGameServices::UnlockAchievement(const std::string& achievementId) {
    if (!_signedIn || _unlocked.count(achievementId) != 0) return;
    const auto known = std::find_if(_achievements.begin(), _achievements.end(),
                                    [&](const AchievementInfo& a) { return a.Id == achievementId; });
    if (known == _achievements.end()) {
        Log::Warning("LocalGameServices: no achievement has the id \"" + achievementId + "\"; nothing was unlocked");
        return;
    }
    auto& entry = _unlockEntries[static_cast<std::size_t>(known - _achievements.begin())];
    if (entry) {
        // The node already holds the id as its key, so only the time is filled in before it moves
        // into the map. The move leaves the handle empty, which is how a later unlock of the same
        // id, after Close, ends up in the other branch.
        entry.mapped() = _utcClock();
        // This achievement is about to be part of the text itself, so its share of the reserve is
        // given back. The minimum keeps the unsigned count from wrapping below zero.
        _achievementsTextRoom -= std::min(_achievementsTextRoom, achievementId.size() + AchievementTextRoom);
        _unlocked.insert(std::move(entry));
    } else {
        _unlocked[achievementId] = _utcClock();
    }
    _toastText.assign(UnlockedToastPrefix);
    _toastText += known->Name;
    _toastUntil = Time::RealtimeSinceStartup() + ToastDuration;
    Save();
}

// The first score of a board is stored whatever its value, even 0 or less. After that an equal or
// lower score returns without a write or a new revision.
void LocalGameServices::ReportScore(const std::string& leaderboardId, std::int64_t score) {
    if (!_signedIn) return;
    const auto it = _bestScores.find(leaderboardId);
    if (it != _bestScores.end() && it->second >= score) return;
    _bestScores[leaderboardId] = score;
    Save();
}

// Builds the rows from the kept runs, already sorted best first. With a best of 900 and kept runs
// of 700 and 500, the rows are 900 with RunId 0, then 700 and 500 with their slots, ranked 1 to 3.
// A board without a score gives no rows.
std::vector<LocalGameServices::ScoreEntry> LocalGameServices::Leaderboard(const std::string& leaderboardId) const {
    std::vector<ScoreEntry> rows;
    const auto best = BestScore(leaderboardId);
    if (!best) return rows;
    // A best whose recording was not kept (no room, an older version) still shows, without a run to watch.
    if (_deviceRuns.empty() || _deviceRuns.front().Score < *best) {
        ScoreEntry entry;
        entry.Value = *best;
        rows.push_back(entry);
    }
    for (const DeviceRun& run : _deviceRuns) {
        if (run.Score > *best) continue;  // of a board or an account since reset
        ScoreEntry entry;
        entry.Value = run.Score;
        entry.RunId = run.Slot;
        rows.push_back(entry);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].Rank = static_cast<int>(i) + 1;
        rows[i].PlayerName = std::string(PlayerName);
        rows[i].IsLocalPlayer = true;
        rows[i].FormattedValue = std::to_string(rows[i].Value);
    }
    return rows;
}

// A slot number is accepted only while it is in the list, so a stale RunId gives an empty path.
// The file itself is not looked for.
std::string LocalGameServices::RunPath(int runId) const {
    const bool kept = std::any_of(_deviceRuns.begin(), _deviceRuns.end(), [&](const DeviceRun& r) { return r.Slot == runId; });
    if (!kept || _directory.empty()) return {};
    return _directory + "/" + std::string(DeviceRunPrefix) + std::to_string(runId) + ".skr";
}

// Copies the source recording into a slot file and lists it under the board's best. Without a
// source, a score or permission to save it does nothing, and a missing or empty recording is
// passed over silently.
void LocalGameServices::KeepDeviceRun(const std::string& leaderboardId) {
    const auto best = BestScore(leaderboardId);
    if (_bestRunSource.empty() || !_writable || !best) return;
    std::string recording;
    if (_fileSystem->ReadFile(_bestRunSource, recording) != 0 || recording.empty()) return;
    for (const DeviceRun& run : _deviceRuns) {
        std::string kept;
        if (run.Score == *best) return;  // this best is kept already
        // Identical bytes mean the source still holds a recording already kept under another
        // score, so it is not listed twice.
        if (_fileSystem->ReadFile(RunPath(run.Slot), kept) == 0 && kept == recording) return;
    }
    // With all slots used, a best that does not beat the lowest kept run changes nothing.
    if (static_cast<int>(_deviceRuns.size()) >= MaxDeviceRuns && _deviceRuns.back().Score >= *best) return;
    int slot = 0;
    if (static_cast<int>(_deviceRuns.size()) >= MaxDeviceRuns) {
        slot = _deviceRuns.back().Slot;  // the lowest gives way
        _deviceRuns.pop_back();
    } else {
        // Takes the lowest free number. With slots 1 and 3 in use it picks 2, and the loop ends
        // once slot is no longer 0. A free one exists because fewer than MaxDeviceRuns are listed.
        for (int candidate = 1; candidate <= MaxDeviceRuns && slot == 0; ++candidate) {
            if (std::none_of(_deviceRuns.begin(), _deviceRuns.end(), [&](const DeviceRun& r) { return r.Slot == candidate; }))
                slot = candidate;
        }
    }
    const std::string path = _directory + "/" + std::string(DeviceRunPrefix) + std::to_string(slot) + ".skr";
    const AtomicFile::Result result =
        AtomicFile::Write(*_fileSystem, _directory, path, path + std::string(AtomicFile::TemporarySuffix), recording);
    if (!result.Ok()) {
        Log::Error("LocalGameServices: the best run is not kept in " + path + ": " + result.step + " failed: " +
                   std::strerror(result.error));
        // A run that gave way has already left the list, so the account is saved even though no
        // new run joined it.
        Save();
        return;
    }
    // The run is listed only after its recording was written, so the saved account does not name a
    // recording that failed to be stored.
    _deviceRuns.push_back({*best, slot});
    std::stable_sort(_deviceRuns.begin(), _deviceRuns.end(),
                     [](const DeviceRun& a, const DeviceRun& b) { return a.Score > b.Score; });
    Save();
}

void LocalGameServices::LoadScores(const std::string& leaderboardId, ScoreQuery query,
                                   std::function<void(std::vector<ScoreEntry>)> onAnswer) {
    Schedule(ScoreQueryLatency, [this, leaderboardId, query, onAnswer = std::move(onAnswer)] {
        std::vector<ScoreEntry> answer;
        // A count of 0 or less gives an empty answer, and the test also keeps a negative count
        // from becoming a huge unsigned one below.
        if (_signedIn && query.Rows > 0) {
            std::vector<ScoreEntry> rows = Leaderboard(leaderboardId);
            std::size_t first = 0;
            bool found = !query.PlayerCentered;
            if (query.PlayerCentered) {
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    if (rows[i].IsLocalPlayer) {
                        first = i;
                        found = true;
                    }
                }
            }
            if (found) {
                // Clamped to the rows there are: 3 rows and a query for 10 from the top give all
                // 3.
                const std::size_t end = std::min(rows.size(), first + static_cast<std::size_t>(query.Rows));
                answer.assign(rows.begin() + static_cast<std::ptrdiff_t>(first),
                              rows.begin() + static_cast<std::ptrdiff_t>(end));
            }
        }
        // Called even when there is nothing to show, so a caller waiting for the answer is not
        // left hanging.
        if (onAnswer) onAnswer(std::move(answer));
    });
}

void LocalGameServices::ShowLeaderboard(const std::string& leaderboardId) {
    if (!_signedIn) return;
    _screenLeaderboard = leaderboardId;
    // The map is sorted by id, so the first board is the lowest id in text order, not the most
    // recent. With no scores the id stays empty.
    if (_screenLeaderboard.empty() && !_bestScores.empty()) _screenLeaderboard = _bestScores.begin()->first;
    // Done before the screen opens, so the board's first drawing already includes the latest run.
    KeepDeviceRun(_screenLeaderboard);
    _screen = Screen::Leaderboard;
    ++_revision;
}

void LocalGameServices::ShowAchievements() {
    if (!_signedIn) return;
    _screen = Screen::Achievements;
    ++_revision;
}

void LocalGameServices::CloseScreen() {
    _screen = Screen::None;
    ++_revision;
}

// Follows the known list, so an unlock in the file whose id is not known stays in the account and
// in UnlockedCount but gets no entry here.
std::vector<LocalGameServices::AchievementEntry> LocalGameServices::Achievements() const {
    std::vector<AchievementEntry> entries;
    entries.reserve(_achievements.size());
    for (const AchievementInfo& info : _achievements) {
        AchievementEntry entry;
        entry.Info = info;
        if (const auto time = UnlockTime(info.Id)) {
            entry.Unlocked = true;
            entry.UnlockedAtUtc = *time;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Replaces a toast still showing and starts its time afresh. The revision stays the same, so a
// drawer has to ask for ToastText itself.
void LocalGameServices::ShowMessage(std::string_view text) {
    _toastText.assign(text);
    _toastUntil = Time::RealtimeSinceStartup() + ToastDuration;
}

// Expiry is decided on reading: a toast set at 5.0 shows while the time is below 8.0. The result
// refers to the live text, which the next toast overwrites, so copy it to keep it.
const std::string& LocalGameServices::ToastText() const {
    static const std::string none;
    return Time::RealtimeSinceStartup() < _toastUntil ? _toastText : none;
}

// Looks up with find, which adds no entry for an unknown board. The empty result tells a board
// without a score from one whose best is 0.
std::optional<std::int64_t> LocalGameServices::BestScore(const std::string& leaderboardId) const {
    const auto it = _bestScores.find(leaderboardId);
    if (it == _bestScores.end()) return std::nullopt;
    return it->second;
}

std::optional<std::int64_t> LocalGameServices::UnlockTime(const std::string& achievementId) const {
    const auto it = _unlocked.find(achievementId);
    if (it == _unlocked.end()) return std::nullopt;
    return it->second;
}

// The result does not count the terminating zero that strftime writes. For 0 the text is
// 1970-01-01T00:00:00Z, 20 characters, which leaves room in the 32.
std::size_t LocalGameServices::WriteUtc(std::int64_t secondsSince1970, char (&text)[UtcTextSize]) {
    const std::time_t time = static_cast<std::time_t>(secondsSince1970);
    std::tm parts{};
    gmtime_r(&time, &parts);
    return std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
}

std::string LocalGameServices::FormatUtc(std::int64_t secondsSince1970) {
    char text[UtcTextSize];
    return std::string(text, WriteUtc(secondsSince1970, text));
}

// Accepts exactly the form FormatUtc writes for four-digit years, which is why the length must be
// 20.
std::optional<std::int64_t> LocalGameServices::ParseUtc(std::string_view text) {
    if (text.size() != 20) return std::nullopt;
    const std::string copy(text);
    std::tm parts{};
    char zone = 0;
    int consumed = 0;
    // Seven values are expected although eight are stored, since %n is not counted. It gives the
    // characters read, and 20 means nothing was left over.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &zone, &consumed) != 7 ||
        zone != 'Z' || consumed != 20)
        return std::nullopt;
    // The tm structure counts years from 1900 and months from 0, so December 2026 becomes 126 and
    // 11.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    const std::time_t time = timegm(&parts);
    // timegm normalises out-of-range fields; a real time formats back to the same text.
    if (FormatUtc(time) != copy) return std::nullopt;
    return static_cast<std::int64_t>(time);
}

} // namespace Platform
