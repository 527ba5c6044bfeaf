#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileSystem.h"

namespace Platform {

// The preferences store: string values under string keys, read once from `prefs.json` in the data
// directory and kept in memory; Save writes the whole file at once, atomically and durably:
//   open prefs.json.tmp -> write -> fsync -> close -> rename over prefs.json -> fsync the directory.
// A failed save leaves the previous file whole, is logged with its reason and returns false; the values
// stay in memory and the next Save tries again. A file that is not the store's format (one JSON object of
// string values) is renamed to prefs.json.unreadable-N (first free N), never deleted; that is logged and the
// store starts empty. When a save fails for want of room, the room maker (if one is set) may free room
// taken by what matters less, and the write is tried once more. Main thread only.
class PreferencesStore {
public:
    static constexpr std::string_view FileName = "prefs.json";
    static constexpr std::string_view TemporarySuffix = AtomicFile::TemporarySuffix;
    static constexpr std::string_view UnreadableSuffix = ".unreadable-";

    // fileSystem: the seam for the file calls; null means the platform's (FileSystem::Default). Not owned.
    explicit PreferencesStore(FileSystem* fileSystem = nullptr);
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // The process-wide store the game uses. The app opens it once at start.
    static PreferencesStore& Shared();

    // The platform's (backend/*/DefaultDataDirectory.cpp). On the desktop $XDG_DATA_HOME/skarn when
    // XDG_DATA_HOME is an absolute path, else $HOME/.local/share/skarn (HOME from the environment, else the
    // password database); empty when there is no home at all. In the browser build: "/skarn" (the file
    // names become localStorage keys there).
    static std::string DefaultDataDirectory();

    // Opens the store in dataDir (empty: DefaultDataDirectory()): makes the directory if missing and reads
    // prefs.json. Reopening forgets the values in memory (unsaved changes too). Returns false when the
    // directory cannot be made or the file cannot be read or moved aside: the store then starts empty in
    // memory and refuses to save (so nothing on disk is overwritten), and says so in the log.
    bool Open(const std::string& dataDir = {});
    // Back to the unopened, empty state (for tests and for switching data directories).
    void Close();
    bool IsOpen() const { return _open; }
    // Whether Save may write (opened, and the directory and the old file were usable).
    bool IsWritable() const { return _open && _writable; }
    // Called when a write fails for want of room (ENOSPC, EDQUOT): it frees what it can of what matters
    // less than the store (the best run's recording, say) and returns whether it freed anything; the write
    // is then tried once more. Null: none. Forgotten by Close (and so by Open): set it after Open.
    void SetRoomMaker(std::function<bool()> makeRoom);
    // Must be set before Open; null means the platform's (FileSystem::Default).
    void SetFileSystem(FileSystem* fileSystem);

    const std::string& DataDirectory() const { return _directory; }
    std::string FilePath() const;
    // Where Open moved an unreadable store file, or empty.
    const std::string& MovedAsidePath() const { return _movedAsidePath; }

    bool HasKey(std::string_view key) const;
    // The value under key, or defaultValue when there is none.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // Keys and values should be UTF-8 text (the file is JSON); other bytes are stored as U+FFFD (logged).
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    // Room for a value of up to capacity bytes under key, kept until that key is set, so that setting it
    // and saving the store afterwards allocate nothing (for saves during play). The key need not exist:
    // it still does not until it is set. Several keys may hold room at once (a record and its check, say),
    // and the file text keeps room for all of them together.
    void ReserveValue(std::string_view key, std::size_t capacity);
    std::vector<std::string> Keys() const;

    // Writes the values to the file when they changed since the last good save. Returns whether the file
    // on disk now holds them (true also when nothing had changed). Never throws. A store that could not
    // make its directory or read its file looks again first: once the directory is there and holds no
    // file, it becomes writable (the medium came back, with nothing on it to overwrite).
    bool Save();

    // The exact text Save writes for the current values.
    std::string SerializedText() const;
    // The same into out (replaced).
    void WriteSerializedText(std::string& out) const;

private:
    bool Load();
    bool MoveAside(const std::string& path, const std::string& why);
    bool WriteFile();
    // For a store that is not writable because the directory or the file could not be reached: whether
    // it can be written now (see Save).
    bool LookAgain();
    // Room in the file text for every value at its size or its reserved room, whichever is larger.
    void ReserveFileText();

    FileSystem* _fileSystem;
    std::string _directory;
    using Values = std::map<std::string, std::string, std::less<>>;
    Values _values;
    // Set by ReserveValue for keys not in _values yet: inserted by SetString without allocating.
    std::vector<Values::node_type> _reservedEntries;
    // Kept between saves so that a save allocates nothing once they have room.
    std::string _path;
    std::string _temporaryPath;
    std::string _saveBuffer;
    std::string _movedAsidePath;
    std::function<bool()> _makeRoom;
    bool _open = false;
    // Not writable because the directory could not be made or the file could not be read (not because
    // the file was unreadable and could not be moved aside): Save looks again.
    bool _lookAgain = false;
    bool _writable = false;
    bool _dirty = false;
};

} // namespace Platform
