#pragma once
#include <string>
#include <string_view>

#include "platform/storage/FileSystem.h"

namespace Platform {

// The whole-file write shared by the engine's stores: a crash or a full disk never leaves half a file.
//   open path.tmp -> write -> fsync -> close -> rename over path -> fsync the directory.
// Any failure before the rename removes the temporary file and leaves the old file as it was.
class AtomicFile {
public:
    static constexpr std::string_view TemporarySuffix = ".tmp";

    struct Result {
        int error = 0;          // 0, or the errno value of the step that failed
        std::string step;       // what failed, for instance "renaming /d/f.json.tmp over it"
        bool replaced = false;  // the new content is in place (true also when only the directory flush failed)
        bool Ok() const { return error == 0; }
    };

    // directory must be the directory that holds path; temporaryPath is path + TemporarySuffix, kept by
    // the caller so that a success allocates nothing.
    static Result Write(FileSystem& fileSystem, const std::string& directory, const std::string& path,
                        const std::string& temporaryPath, std::string_view text);
};

} // namespace Platform
