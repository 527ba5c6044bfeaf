/*
 * Keeps string preferences in memory and saves them as one JSON object in the data directory. Open
 * works out the paths and Load fills the map; setters and DeleteKey change only memory and mark it
 * dirty, and Save writes the whole map through AtomicFile. Two flags protect a file that could not
 * be read: _writable allows saving at all, and _lookAgain lets a later Save check whether the
 * obstacle has gone. Room can be reserved ahead for values and for the file's text, so that later
 * sets and saves need not allocate.
 */
#include "platform/storage/PreferencesStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/serialization/JsonWriter.h"
#include "platform/serialization/Utf16.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileSystem.h"

namespace Platform {
namespace {

std::string Reason(int error) { return FileSystem::Describe(error); }

} // namespace

PreferencesStore::PreferencesStore(FileSystem* fileSystem)
    : _fileSystem(fileSystem != nullptr ? fileSystem : &FileSystem::Default()) {}

PreferencesStore& PreferencesStore::Shared() {
    static PreferencesStore store;
    return store;
}

void PreferencesStore::SetFileSystem(FileSystem* fileSystem) {
    // Only the pointer changes: the values and paths stay, and nothing is read again until the
    // next Open. The store does not own the object, which must outlive its use here.
    _fileSystem = fileSystem != nullptr ? fileSystem : &FileSystem::Default();
}

// Drops everything in memory without saving, so unsaved changes are lost unless Save came first.
// Open begins with this call, so a room maker or reserved values set before Open are gone after
// it; set them afterwards.
void PreferencesStore::Close() {
    _directory.clear();
    _path.clear();
    _temporaryPath.clear();
    _values.clear();
    _reservedEntries.clear();
    _movedAsidePath.clear();
    _makeRoom = nullptr;
    _open = false;
    _writable = false;
    _lookAgain = false;
    _dirty = false;
}

// WriteFile calls makeRoom when the disk or quota is full; returning true asks for one more
// attempt.
void PreferencesStore::SetRoomMaker(std::function<bool()> makeRoom) { _makeRoom = std::move(makeRoom); }

std::string PreferencesStore::FilePath() const { return _path; }

bool PreferencesStore::Open(const std::string& dataDir) {
    Close();
    // Set before anything can fail: after a failed Open the store still works in memory, and Save
    // goes on to its own checks rather than reporting that Open is missing.
    _open = true;
    std::string directory = dataDir.empty() ? DefaultDataDirectory() : dataDir;
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    // _directory stays empty here, which makes LookAgain refuse for as long as the store is open.
    if (directory.empty()) {
        Log::Error("PreferencesStore: no data directory (no --data-dir, XDG_DATA_HOME or HOME); preferences are "
                   "kept in memory only and will not be saved");
        return false;
    }
    // Kept as members so that a save need not build the paths again.
    _directory = directory;
    _path = _directory + "/" + std::string(FileName);
    _temporaryPath = _path + std::string(TemporarySuffix);
    if (const int error = _fileSystem->CreateDirectories(_directory); error != 0) {
        Log::Error("PreferencesStore: could not make the data directory " + _directory + ": " + Reason(error) +
                   "; preferences are kept in memory and saved once the directory can be made");
        _lookAgain = true;
        return false;
    }
    return Load();
}

bool PreferencesStore::Load() {
    const std::string path = FilePath();
    const std::string temporary = path + std::string(TemporarySuffix);
    if (_fileSystem->Exists(temporary) == 0) {
        // A save stopped before its rename: the store file itself is whole, the temporary one may not be.
        if (const int error = _fileSystem->Remove(temporary); error != 0) {
            Log::Warning("PreferencesStore: could not remove the leftover " + temporary + ": " + Reason(error));
        } else {
            Log::Info("PreferencesStore: removed " + temporary + ", left by a save that did not finish");
        }
    }

    std::string content;
    const int error = _fileSystem->ReadFile(path, content);
    // No file yet is a normal first start: empty preferences that may be saved.
    if (error == ENOENT) {
        _writable = true;
        return true;
    }
    if (error != 0) {
        Log::Error("PreferencesStore: could not read " + path + ": " + Reason(error) +
                   "; starting with empty preferences that will not be saved, so the file stays as it is");
        // _writable stays false, so Save cannot replace the unread file; LookAgain permits saving
        // only once no file is there.
        _lookAgain = true;
        return false;
    }

    // With exceptions off, bad text, an empty file included, gives a discarded value instead of a
    // throw.
    const nlohmann::json document = nlohmann::json::parse(content, nullptr, /*allow_exceptions=*/false);
    std::string why;
    if (document.is_discarded()) {
        why = "it is not JSON text";
    } else if (!document.is_object()) {
        why = "it is not a JSON object";
    } else {
        // All values are checked before any is taken. A file holding {"a": "x", "b": 3} is moved
        // aside whole; loading only "a" would lose "b" at the next save.
        for (const auto& [key, value] : document.items()) {
            if (!value.is_string()) {
                why = "the value under \"" + key + "\" is not a string";
                break;
            }
        }
    }
    if (!why.empty()) return MoveAside(path, why);

    // _dirty stays false, as memory now matches the file.
    for (const auto& [key, value] : document.items()) _values.emplace(key, value.get<std::string>());
    _writable = true;
    return true;
}

// Renames an unusable store file to the first free numbered name, so its content is kept and
// saving can start afresh. On failure _writable and _lookAgain both stay false, and nothing is
// saved until the store is opened again.
bool PreferencesStore::MoveAside(const std::string& path, const std::string& why) {
    for (int n = 1; n < 10000; ++n) {
        const std::string aside = path + std::string(UnreadableSuffix) + std::to_string(n);
        const int exists = _fileSystem->Exists(aside);
        // Rename would replace an earlier copy, so taken names are passed over: with 1 and 2
        // present, the file becomes number 3.
        if (exists == 0) continue;
        // When it can't be told whether the name is free, stop rather than risk overwriting
        // something.
        if (exists != ENOENT) {
            Log::Error("PreferencesStore: " + path + " is not a preferences file (" + why + ") and could not be " +
                       "moved aside (" + aside + ": " + Reason(exists) +
                       "); starting with empty preferences that will not be saved, so the file stays as it is");
            return false;
        }
        if (const int error = _fileSystem->Rename(path, aside); error != 0) {
            Log::Error("PreferencesStore: " + path + " is not a preferences file (" + why + ") and could not be " +
                       "moved aside to " + aside + ": " + Reason(error) +
                       "; starting with empty preferences that will not be saved, so the file stays as it is");
            return false;
        }
        // Makes the rename last before a later save creates a new file under the old name.
        _fileSystem->FsyncDirectory(_directory);
        _movedAsidePath = aside;
        _writable = true;
        Log::Warning("PreferencesStore: " + path + " is not a preferences file (" + why + "); it was kept as " +
                     aside + " and the game starts with empty preferences");
        return true;
    }
    Log::Error("PreferencesStore: " + path + " is not a preferences file (" + why +
               ") and there is no free name to move it aside; preferences will not be saved");
    return false;
}

bool PreferencesStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

// The default is returned only when the key is absent; a stored empty string comes back as empty.
std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = _values.find(key);
    return it != _values.end() ? it->second : std::string(defaultValue);
}

void PreferencesStore::SetString(std::string_view key, std::string_view value) {
    // Only a warning: the bytes are kept in memory as given, and GetString returns them unchanged.
    if (!Utf16::IsValidUtf8(key) || !Utf16::IsValidUtf8(value)) {
        Log::Warning("PreferencesStore: a key or value that is not UTF-8 text was set; its invalid bytes will be "
                     "saved as U+FFFD");
    }
    const auto it = _values.find(key);
    if (it != _values.end()) {
        // An unchanged value does not mark the store dirty, so setting it repeatedly causes no
        // write.
        if (it->second == value) return;
        it->second.assign(value);
    } else if (const auto reserved = std::find_if(_reservedEntries.begin(), _reservedEntries.end(),
                                                  [key](const Values::node_type& entry) { return entry.key() == key; });
               reserved != _reservedEntries.end()) {
        // The value must be filled in before the insert, which empties the node handle. The node
        // brings its key and reserved room into the map, so a value that fits needs no allocation;
        // the empty handle is then erased.
        reserved->mapped().assign(value);
        _values.insert(std::move(*reserved));
        _reservedEntries.erase(reserved);
    } else {
        _values.emplace(std::string(key), std::string(value));
    }
    _dirty = true;
}

void PreferencesStore::DeleteKey(std::string_view key) {
    const auto it = _values.find(key);
    if (it == _values.end()) return;
    _values.erase(it);
    _dirty = true;
}

// Gives the key's value room for capacity bytes in advance. An absent key must stay absent for
// HasKey, Keys and the saved file, so its entry waits outside the map in _reservedEntries until
// SetString first uses it.
void PreferencesStore::ReserveValue(std::string_view key, std::size_t capacity) {
    if (const auto it = _values.find(key); it != _values.end()) {
        it->second.reserve(capacity);
    } else {
        const auto reserved = std::find_if(_reservedEntries.begin(), _reservedEntries.end(),
                                           [key](const Values::node_type& entry) { return entry.key() == key; });
        if (reserved != _reservedEntries.end()) {
            reserved->mapped().reserve(capacity);
        } else {
            // A map node can't be made on its own, so it is built in a temporary map and taken
            // out.
            Values entry;
            entry.emplace(std::string(key), std::string());
            _reservedEntries.push_back(entry.extract(entry.begin()));
            _reservedEntries.back().mapped().reserve(capacity);
        }
    }
    ReserveFileText();
}

void PreferencesStore::ReserveFileText() {
    // Each entry's key and value with quotes, separators and indentation. A value's capacity is its
    // reserved room (expected to need no escaping); a plain value may need escaping, in the worst case
    // of two bytes for one.
    constexpr std::size_t PerEntry = 10;
    std::size_t room = 4;
    for (const auto& [name, value] : _values) {
        room += name.size() + std::max(2 * value.size(), value.capacity()) + PerEntry;
    }
    for (const Values::node_type& entry : _reservedEntries) {
        room += entry.key().size() + entry.mapped().capacity() + PerEntry;
    }
    _saveBuffer.reserve(room);
}

std::vector<std::string> PreferencesStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& entry : _values) keys.push_back(entry.first);
    return keys;
}

std::string PreferencesStore::SerializedText() const {
    std::string text;
    WriteSerializedText(text);
    return text;
}

void PreferencesStore::WriteSerializedText(std::string& out) const {
    // The text of nlohmann's dump(2) of the object (its keys sorted as this map sorts them) and a newline,
    // written by hand so that a kept buffer takes it without allocating.
    out.clear();
    if (_values.empty()) {
        out += "{}\n";
        return;
    }
    out += '{';
    bool first = true;
    for (const auto& [key, value] : _values) {
        // The separator goes before each entry, so none trails the last: a = 1 and b = 2 give an
        // opening brace, a line for "a" ending in a comma, a line for "b" without one, and the
        // closing brace.
        out += first ? "\n  " : ",\n  ";
        first = false;
        JsonWriter::AppendString(out, key);
        out += ": ";
        JsonWriter::AppendString(out, value);
    }
    out += "\n}\n";
}

// Returns true when the file already holds the values or has just been written. On failure the
// values stay in memory and a later Save tries again.
bool PreferencesStore::Save() {
    if (!_open) {
        Log::Warning("PreferencesStore: Save before Open; nothing was written");
        return false;
    }
    // This comes before the dirty check because LookAgain itself sets _dirty; the other way round,
    // a store with no recent change would return early and never recover.
    if (!_writable && !LookAgain()) {
        Log::Error("PreferencesStore: preferences are not saved in this session (see the earlier message about " +
                   (_directory.empty() ? std::string("the data directory") : FilePath()) + ")");
        return false;
    }
    if (!_dirty) return true;
    if (!WriteFile()) return false;
    // Cleared only after full success. If the file was replaced but its directory could not be
    // flushed, the store stays dirty and the next Save writes it again.
    _dirty = false;
    return true;
}

// Gives saving another chance after Open failed to make the directory or to read the file. Each
// failed check leaves _lookAgain set, so the next Save repeats them.
bool PreferencesStore::LookAgain() {
    if (!_lookAgain || _directory.empty()) return false;
    if (_fileSystem->CreateDirectories(_directory) != 0) return false;
    // A file that is there now was never loaded, and saving would overwrite values nobody has
    // seen; only a definite ENOENT lets saving begin.
    if (_fileSystem->Exists(_path) != ENOENT) return false;
    _lookAgain = false;
    _writable = true;
    _dirty = true;  // whatever is in memory has never been written
    Log::Info("PreferencesStore: the data directory " + _directory + " can be reached now and holds no store file; "
              "the preferences are saved there from this save on");
    return true;
}

bool PreferencesStore::WriteFile() {
    const std::string& path = _path;
    WriteSerializedText(_saveBuffer);
    AtomicFile::Result result = AtomicFile::Write(*_fileSystem, _directory, _path, _temporaryPath, _saveBuffer);
    const bool noRoom = result.error == ENOSPC || result.error == EDQUOT;
    // The conditions are tested in order, so the room maker runs only when the file was not
    // replaced for lack of space. It gets one chance per save, and the retry writes the text
    // already in _saveBuffer.
    if (!result.replaced && noRoom && _makeRoom && _makeRoom()) {
        result = AtomicFile::Write(*_fileSystem, _directory, _path, _temporaryPath, _saveBuffer);
    }
    if (result.Ok()) return true;
    // The new content is already in place under its name; only the flush of the directory failed,
    // so the message differs from that of a save that left the old file.
    if (result.replaced) {
        Log::Error("PreferencesStore: saved " + path + " but could not flush its directory to disk: " +
                   Reason(result.error) + "; the new file may not survive a power cut");
    } else {
        Log::Error("PreferencesStore: could not save " + path + ": " + result.step + " failed: " +
                   Reason(result.error) + "; the previous file is unchanged and the values stay in memory");
    }
    return false;
}

} // namespace Platform
