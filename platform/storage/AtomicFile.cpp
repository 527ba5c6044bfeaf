/*
 * Carries one text through the steps of a whole-file replacement, using the FileSystem passed in,
 * and stops at the first step that returns an error. The Result holds that error and a phrase
 * naming the step, worded to fit before "failed" in a caller's log line.
 */
#include "platform/storage/AtomicFile.h"

namespace Platform {

AtomicFile::Result AtomicFile::Write(FileSystem& fileSystem, const std::string& directory, const std::string& path,
                                     const std::string& temporary, std::string_view text) {
    Result result;
    const auto fail = [&](std::string step, int error) {
        result.error = error;
        result.step = std::move(step);
        return result;
    };

    int handle = -1;
    if (const int error = fileSystem.OpenForWrite(temporary, handle); error != 0)
        return fail("opening " + temporary, error);
    if (const int error = fileSystem.Write(handle, text); error != 0) {
        // The results of these two cleanup calls are dropped, so the caller gets the error that
        // started the cleanup.
        fileSystem.Close(handle);
        fileSystem.Remove(temporary);
        return fail("writing " + temporary, error);
    }
    if (const int error = fileSystem.Fsync(handle); error != 0) {
        fileSystem.Close(handle);
        fileSystem.Remove(temporary);
        return fail("flushing " + temporary + " to disk", error);
    }
    if (const int error = fileSystem.Close(handle); error != 0) {
        fileSystem.Remove(temporary);
        return fail("closing " + temporary, error);
    }
    if (const int error = fileSystem.Rename(temporary, path); error != 0) {
        fileSystem.Remove(temporary);
        return fail("renaming " + temporary + " over it", error);
    }
    // Set before the directory flush, so an error there still tells the caller that path holds the
    // new text.
    result.replaced = true;
    if (const int error = fileSystem.FsyncDirectory(directory); error != 0) return fail("flushing the directory", error);
    return result;
}

} // namespace Platform
