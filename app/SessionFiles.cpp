/*
 * Resolves the launch options to file paths, reads those files into a recording's header, and
 * moves whole recordings to and from disk. FillHeader goes through the same path and hash
 * functions that callers use, so the header describes the files those functions name. Content is
 * read as the program's own files, while the stores come from the default file system. Write and
 * Read report a failure as text, and an empty string means success.
 */
#include "app/SessionFiles.h"

#include <cerrno>
#include <cstring>

#include "content/ContentRegistration.h"
#include "platform/core/Fnv1a.h"
#include "platform/replay/Recording.h"
#include "platform/replay/ReplayFormat.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/RemoteSettings.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/PreferencesStore.h"

namespace Skarn::App {
namespace {
// The file's text, or empty when there is none (an empty file is as good as none: the stores move
// an unreadable file aside and start empty either way).
std::string ReadIfThere(const std::string& path, Platform::FileSystem& files = Platform::FileSystem::ProgramFiles()) {
    std::string text;
    // An unreadable file and a missing one look the same to the caller, and whatever a failed read
    // left in text is dropped.
    if (path.empty() || files.ReadFile(path, text) != 0) return {};
    return text;
}

// "runs/a.skr" gives "runs", "a.skr" gives "." and "/a.skr" gives "/", where a plain cut at the
// slash would leave an empty name.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

std::string SessionFiles::DataDirectory(const AppOptions& options) {
    return options.dataDir.empty() ? Platform::PreferencesStore::DefaultDataDirectory() : options.dataDir;
}

std::string SessionFiles::RemoteSettingsPath(const AppOptions& options) {
    if (!options.remoteSettingsFile.empty()) return options.remoteSettingsFile;
    const std::string dataDir = DataDirectory(options);
    // Without a data directory the joined path would begin at the root, so this choice is skipped.
    if (!dataDir.empty()) {
        std::string path = dataDir + "/" + std::string(Platform::RemoteSettings::FileName);
        // Exists answers 0 for a file that is there; with any other answer the published settings
        // are used.
        if (Platform::FileSystem::Default().Exists(path) == 0) return path;
    }
    return Content::ContentDirectory(options.contentDir) + "/" + std::string(Platform::RemoteSettings::FileName);
}

std::uint64_t SessionFiles::ContentHash(const AppOptions& options) {
    const std::string text = ReadIfThere(Content::ContentDirectory(options.contentDir) + "/game.json");
    // An empty game.json also gives 0, the same as one that cannot be read.
    return text.empty() ? 0 : Platform::Recording::Hash(text);
}

void SessionFiles::FillHeader(const AppOptions& options, unsigned seed, Platform::Recording& header) {
    header.ContentHash = ContentHash(options);
    header.Seed = seed;
    header.PlayerId = options.playerId;
    header.PlayedByBot = options.autoplay;
    header.Offline = options.offline;
    header.AdFillRate = options.adFillRate;
    // The stores' files are in the record's medium, as is a remote-settings file named or in the data
    // directory; the published settings are among the content.
    Platform::FileSystem& stores = Platform::FileSystem::Default();
    const std::string dataDir = DataDirectory(options);
    // With no data directory both texts keep what the header came in with.
    if (!dataDir.empty()) {
        header.StoreText = ReadIfThere(dataDir + "/" + std::string(Platform::PreferencesStore::FileName), stores);
        header.ServicesText = ReadIfThere(dataDir + "/" + std::string(Platform::LocalGameServices::FileName), stores);
    }
    const std::string remotePath = RemoteSettingsPath(options);
    // Matching paths are not enough: a file named in the options is read from the stores' medium
    // even when it is spelled exactly like the published one.
    const bool published = remotePath == Content::ContentDirectory(options.contentDir) + "/" +
                                             std::string(Platform::RemoteSettings::FileName) &&
                           options.remoteSettingsFile.empty();
    header.RemoteSettingsText = published ? ReadIfThere(remotePath) : ReadIfThere(remotePath, stores);
    // An empty settings file counts as having none.
    header.HasRemoteSettings = !header.RemoteSettingsText.empty();
}

unsigned SessionFiles::SessionSeed(unsigned seed, std::string_view playerId) {
    if (playerId.empty()) return seed;
    // The seed is mixed into the starting value and the id is hashed on top, so the result depends
    // on both.
    const std::uint64_t mixed = Platform::Fnv1a::Add(Platform::Recording::Hash("player") ^ seed, playerId);
    // Folds the upper 32 bits into the lower before narrowing, so they still count:
    // 0x0000000100000002 becomes 2 ^ 1 = 3.
    return static_cast<unsigned>(mixed ^ (mixed >> 32));
}

std::string SessionFiles::Write(const Platform::Recording& recording, const std::string& path) {
    Platform::FileSystem& files = Platform::FileSystem::ProgramFiles();
    const std::string directory = DirectoryOf(path);
    // The temporary file is made beside the target, so the directory has to exist before the
    // write.
    if (const int error = files.CreateDirectories(directory); error != 0) {
        return "cannot make the directory " + directory + ": " + std::strerror(error);
    }
    const std::string bytes = recording.Serialize();
    // Read refuses files above the same limit, so the two must stay in step. Checking before the
    // write leaves a recording already at this path as it was. The shift turns bytes into MiB:
    // 67108864 >> 20 is 64.
    if (bytes.size() > Platform::ReplayFormat::MaxFileBytes) {
        return "the recording " + path + " is not written: it would take more than " +
               std::to_string(Platform::ReplayFormat::MaxFileBytes >> 20) + " MiB, more than a recording may hold";
    }
    const Platform::AtomicFile::Result result =
        Platform::AtomicFile::Write(files, directory, path, path + std::string(Platform::AtomicFile::TemporarySuffix), bytes);
    if (!result.replaced) return "cannot write the recording " + path + " (" + result.step + ": " + std::strerror(result.error) + ")";
    return {};
}

std::string SessionFiles::Read(const std::string& path, Platform::Recording& recording, Platform::FileSystem* files,
                               int* readError) {
    std::string bytes;
    Platform::FileSystem& medium = files != nullptr ? *files : Platform::FileSystem::ProgramFiles();
    constexpr std::uint64_t maxBytes = Platform::ReplayFormat::MaxFileBytes;
    const int error = medium.ReadBoundedFile(path, bytes, maxBytes);
    if (readError != nullptr) *readError = error;
    if (error != 0) {
        // EFBIG is the bounded read's answer to a file over the limit; it gets its own wording so
        // that the message can name the limit.
        const std::string why = error == EFBIG ? "it is larger than " + std::to_string(maxBytes >> 20) +
                                                     " MiB, more than a recording holds"
                                               : Platform::FileSystem::Describe(error);
        return "cannot read the recording " + path + ": " + why;
    }
    if (std::string problem = Platform::Recording::Parse(bytes, recording); !problem.empty()) {
        return "the recording " + path + " cannot be played: " + problem;
    }
    return {};
}

} // namespace Skarn::App
