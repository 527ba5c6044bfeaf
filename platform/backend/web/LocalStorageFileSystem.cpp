/*
 * Carries a file from its first write to the page's storage through a small table of pending
 * slots. OpenForWrite claims a slot and hands out its index as the handle, Write appends to its
 * text, Close ends the writing but keeps the slot, and Rename or Remove frees it. Paths are looked
 * up among the pending slots first and in the storage second, so a file not yet renamed can
 * already be read back.
 */
#include "platform/backend/web/LocalStorageFileSystem.h"

#include <cerrno>
#include <cstdlib>

extern "C" {
// platform/backend/web/js/library_skarn_web.js
char* skarn_storage_get(const char* key, int* length);
int skarn_storage_set(const char* key, const char* text, int length);
int skarn_storage_remove(const char* key);
}

namespace Platform {
namespace {
// skarn_storage_set's answers besides 0.
constexpr int StorageFull = -2;

int ErrorOf(int stored) { return stored == StorageFull ? ENOSPC : EACCES; }
} // namespace

LocalStorageFileSystem::LocalStorageFileSystem() {
    for (Pending& pending : _pending) {
        // Four slots of 768 KiB of text come to at least 3 MiB, taken once when the shared
        // instance is first asked for.
        pending.Path.reserve(ReservedPathBytes);
        pending.Text.reserve(ReservedTextBytes);
    }
}

LocalStorageFileSystem& LocalStorageFileSystem::Shared() {
    static LocalStorageFileSystem fileSystem;
    return fileSystem;
}

LocalStorageFileSystem::Pending* LocalStorageFileSystem::Find(const std::string& path) {
    for (Pending& pending : _pending) {
        // A freed slot keeps its old path, so the path alone would match a file that is already
        // gone.
        if (pending.InUse && pending.Path == path) return &pending;
    }
    return nullptr;
}

LocalStorageFileSystem::Pending* LocalStorageFileSystem::Slot(int handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= _pending.size()) return nullptr;
    Pending& pending = _pending[static_cast<std::size_t>(handle)];
    // A closed slot still waits for its rename but takes no more writes: its handle gives EBADF.
    return pending.InUse && pending.Open ? &pending : nullptr;
}

int LocalStorageFileSystem::CreateDirectories(const std::string& /*path*/) { return 0; }

int LocalStorageFileSystem::Exists(const std::string& path) {
    if (Find(path) != nullptr) return 0;
    int length = 0;
    char* text = skarn_storage_get(path.c_str(), &length);
    // On null, a negative length means the storage refused the call; otherwise the key does not
    // exist.
    if (text == nullptr) return length < 0 ? EACCES : ENOENT;
    std::free(text);
    return 0;
}

int LocalStorageFileSystem::ReadFile(const std::string& path, std::string& content) {
    if (const Pending* pending = Find(path)) {
        content = pending->Text;
        return 0;
    }
    int length = 0;
    char* text = skarn_storage_get(path.c_str(), &length);
    if (text == nullptr) return length < 0 ? EACCES : ENOENT;
    content.assign(text, static_cast<std::size_t>(length));
    std::free(text);
    return 0;
}

int LocalStorageFileSystem::OpenForWrite(const std::string& path, int& handle) {
    Pending* slot = Find(path);
    // Reopening a pending path reuses its slot and drops its text, so no two slots in use share a
    // path.
    for (std::size_t i = 0; slot == nullptr && i < _pending.size(); ++i) {
        if (!_pending[i].InUse) slot = &_pending[i];
    }
    if (slot == nullptr) return EMFILE;
    slot->InUse = true;
    slot->Open = true;
    slot->Path = path;
    slot->Text.clear();
    handle = static_cast<int>(slot - _pending.data());
    return 0;
}

int LocalStorageFileSystem::Write(int handle, std::string_view data) {
    Pending* slot = Slot(handle);
    if (slot == nullptr) return EBADF;
    slot->Text.append(data);
    return 0;
}

int LocalStorageFileSystem::Fsync(int handle) { return Slot(handle) != nullptr ? 0 : EBADF; }

int LocalStorageFileSystem::Close(int handle) {
    Pending* slot = Slot(handle);
    if (slot == nullptr) return EBADF;
    // InUse stays set, or Rename could not find the text to store.
    slot->Open = false;
    return 0;
}

int LocalStorageFileSystem::Store(const std::string& key, const char* text, int length) {
    const int stored = skarn_storage_set(key.c_str(), text, length);
    return stored == 0 ? 0 : ErrorOf(stored);
}

int LocalStorageFileSystem::Rename(const std::string& from, const std::string& to) {
    if (Pending* pending = Find(from)) {
        if (pending->Open) return EBUSY;
        if (const int error = Store(to, pending->Text.data(), static_cast<int>(pending->Text.size())); error != 0) {
            // The slot survives a failed store, so the same rename can be tried again; until it
            // succeeds or Remove is called, the slot stays taken.
            return error;
        }
        pending->InUse = false;
        return 0;
    }
    // A stored file moved aside (a store that could not be read): copied, then the old key removed.
    int length = 0;
    char* text = skarn_storage_get(from.c_str(), &length);
    if (text == nullptr) return length < 0 ? EACCES : ENOENT;
    const int error = Store(to, text, length);
    std::free(text);
    // The old key is removed only after the copy is stored, so a full storage loses nothing.
    if (error != 0) return error;
    return skarn_storage_remove(from.c_str()) == 0 ? 0 : EACCES;
}

int LocalStorageFileSystem::FsyncDirectory(const std::string& /*path*/) { return 0; }

int LocalStorageFileSystem::Remove(const std::string& path) {
    if (Pending* pending = Find(path)) {
        pending->InUse = false;
        pending->Open = false;
        return 0;
    }
    return skarn_storage_remove(path.c_str()) == 0 ? 0 : EACCES;
}

} // namespace Platform
