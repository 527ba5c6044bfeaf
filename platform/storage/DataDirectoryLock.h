#pragma once
#include <string>
#include <string_view>

namespace Platform {

// One writer per data directory on the desktop: an exclusive flock on the file `skarn.lock` in it, held
// from Acquire until Release (or the destructor, or the end of the process: the kernel drops the lock of
// a process that dies, kill -9 included, so no stale lock is ever left behind). A second process that
// tries the same directory is told that it is held. The file itself is left in place; only the lock on
// it counts. In the browser the page locks the record for its tab before the game starts, so Acquire
// holds at once there (backend/web).
class DataDirectoryLock {
public:
    static constexpr std::string_view FileName = "skarn.lock";

    enum class Outcome {
        Held,           // this process holds the directory now
        HeldElsewhere,  // another process (or another lock of this one) holds it
        Unavailable,    // no lock could be taken at all (Problem says why): nothing is held
    };

    DataDirectoryLock() = default;
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    // Makes directory (owner-only) when missing, then tries the lock without waiting.
    Outcome Acquire(const std::string& directory);
    void Release();
    bool IsHeld() const { return _descriptor >= 0; }
    // What kept Acquire from taking any lock (Unavailable), else empty.
    const std::string& Problem() const { return _problem; }

private:
    int _descriptor = -1;  // the lock file's, while held
    std::string _problem;
};

} // namespace Platform
