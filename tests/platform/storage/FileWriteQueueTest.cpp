/*
 * Checks that writes and removals asked of a queue are carried out in order and away from the
 * calling thread, and are on disk after a flush, a stop of the worker threads or the closing of
 * the online client. A wrapper around the POSIX file system counts the flushes made on the thread
 * that built it, so a count of zero shows that the caller did not wait for the disk. The queue,
 * the client and the threads are reached through static calls and outlive a test, so the fixture
 * brings them to rest after each one.
 */
#include "platform/storage/FileWriteQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/core/WorkerThreads.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/storage/PosixFileSystem.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

// The POSIX file system, counting the flushes made on the thread that created it (the test's).
class FlushWatchingFileSystem final : public FileSystem {
public:
    // Flushes on other threads pass through uncounted, so work done by the queue's own thread
    // leaves this at zero.
    std::atomic<int> flushesOnCreator{0};

    int CreateDirectories(const std::string& path) override { return _posix.CreateDirectories(path); }
    int Exists(const std::string& path) override { return _posix.Exists(path); }
    int ReadFile(const std::string& path, std::string& content) override { return _posix.ReadFile(path, content); }
    int OpenForWrite(const std::string& path, int& handle) override { return _posix.OpenForWrite(path, handle); }
    int Write(int handle, std::string_view data) override { return _posix.Write(handle, data); }
    int Fsync(int handle) override {
        Count();
        return _posix.Fsync(handle);
    }
    int Close(int handle) override { return _posix.Close(handle); }
    int Rename(const std::string& from, const std::string& to) override { return _posix.Rename(from, to); }
    int FsyncDirectory(const std::string& path) override {
        Count();
        return _posix.FsyncDirectory(path);
    }
    int Remove(const std::string& path) override { return _posix.Remove(path); }

private:
    void Count() {
        if (std::this_thread::get_id() == _creator) ++flushesOnCreator;
    }
    PosixFileSystem _posix;
    // Taken while the object is constructed, so it has to be built on the thread that is to be
    // watched.
    std::thread::id _creator = std::this_thread::get_id();
};

class FileWriteQueueTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side apart. Tests within one process
    // share the name, which is why SetUp empties it first.
    fs::path dir = fs::temp_directory_path() / ("skarn-file-queue-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // A test that ends early may leave the queue held. It is released before the client
        // closes, because the client's files go through the queue, and the threads finish their
        // work before the directory is removed.
        FileWriteQueue::Hold(false);
        OnlineGameServices::Shared().Close();
        WorkerThreads::StopAll();
        fs::remove_all(dir);
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    // A failed read gives a marker text, so a missing file shows up in the failure message and
    // differs from an empty one.
    static std::string Read(const std::string& path) {
        std::string text;
        return PosixFileSystem::Default().ReadFile(path, text) == 0 ? text : "(missing)";
    }
};

TEST_F(FileWriteQueueTest, WritesAndRemovalsLandInTheirOrderWithNoFlushOnTheCallersThread) {
    // The queue works through this object later and on another thread, and it is destroyed at the
    // end of the test body, before TearDown. The last Flush below therefore has to stay.
    FlushWatchingFileSystem files;
    FileWriteQueue::Write(files, dir.string(), Path("a.json"), "first");
    FileWriteQueue::Write(files, dir.string(), Path("b.json"), "gone soon");
    // The end state proves the order: a.json must hold the later text, and b.json must be gone
    // though its write came before its removal. Removing a file that was not there must not hold
    // up the rest.
    FileWriteQueue::Write(files, dir.string(), Path("a.json"), "second");
    FileWriteQueue::Remove(files, Path("b.json"));
    FileWriteQueue::Remove(files, Path("never-there.json"));
    FileWriteQueue::Flush();
    EXPECT_EQ(Read(Path("a.json")), "second");
    EXPECT_EQ(Read(Path("b.json")), "(missing)");
    EXPECT_EQ(files.flushesOnCreator, 0);
    EXPECT_FALSE(fs::exists(Path("a.json.tmp")));

    // The worker threads' stop does what was asked before it ends; a later write starts the thread again.
    FileWriteQueue::Write(files, dir.string(), Path("c.json"), "before the stop");
    WorkerThreads::StopAll();
    EXPECT_EQ(Read(Path("c.json")), "before the stop");
    FileWriteQueue::Write(files, dir.string(), Path("c.json"), "after it");
    FileWriteQueue::Flush();
    EXPECT_EQ(Read(Path("c.json")), "after it");
}

// The frame of a game over that makes a new best keeps the run for sending: the online client's files are
// asked of the queue, not written (and flushed) on that frame, and are on disk once the client closes.
TEST_F(FileWriteQueueTest, TheOnlineClientKeepsABestRunWithoutWritingOnTheCallersFrame) {
    OnlineGameServices& online = OnlineGameServices::Shared();
    ASSERT_EQ(online.Open("http://127.0.0.1:9", dir.string()), "");
    // While the queue is held, the checks below do not depend on timing. Otherwise the worker
    // might already have written the files by the time their absence is tested.
    FileWriteQueue::Hold(true);
    online.SubmitBestRun("skarn-desktop-leaderboard", "the recording's bytes", "7");
    // The run counts as pending although neither file exists yet, so the answer cannot come from
    // the disk.
    EXPECT_TRUE(online.HasPendingRun());
    EXPECT_FALSE(fs::exists(Path("pending-run.skr")));
    EXPECT_FALSE(fs::exists(Path("pending-run.json")));
    // Released before closing, since Close is expected to return with both files written.
    FileWriteQueue::Hold(false);
    online.Close();
    EXPECT_EQ(Read(Path("pending-run.skr")), "the recording's bytes");
    EXPECT_NE(Read(Path("pending-run.json")).find("\"playerId\": \"7\""), std::string::npos) << Read(Path("pending-run.json"));
}

} // namespace
} // namespace Platform
