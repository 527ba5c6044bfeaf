/*
 * Checks that a store of string preferences, kept as one JSON file, leaves a whole file behind
 * when a save fails or is cut short, and does not destroy a file it could not read. The usual path
 * is to write an old file with the real store, open a second store over a file system with a
 * chosen fault, save, and judge the result from the bytes on disk, the caught log messages and a
 * fresh store acting as the next start. Opening uses the same file system calls as saving, so a
 * fault meant for the save has to be set after Open.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/PosixFileSystem.h"
#include "platform/storage/PreferencesStore.h"
#include "support/AllocationProbe.h"

namespace {

namespace fs = std::filesystem;
using Platform::PreferencesStore;

// The POSIX file system with faults: one named step fails with an errno, or the "process stops" after a
// number of calls (every later call does nothing and fails, as if the program had died there).
class FaultyFileSystem final : public Platform::FileSystem {
public:
    enum class Step { CreateDirectories, Exists, ReadFile, OpenForWrite, Write, Fsync, Close, Rename, FsyncDirectory, Remove };

    // Stays in force until reset, so a second try within the same save fails as well unless
    // something clears it in between.
    std::optional<Step> failStep;
    int failErrno = EIO;
    bool tornWrite = false;     // a failing Write writes half of its data first
    // With 2, two more calls run and the third is refused; with 0 the very next one is refused. A
    // negative value turns the countdown off.
    int stopAfterCalls = -1;    // >= 0: stop once this many more calls have run
    bool stopInsideWrite = false;  // the stop happens halfway through the next Write
    // A step that fails on purpose is recorded too; calls refused after the stop are not.
    std::vector<std::string> calls;

    // Like most overrides here, hands the real call to Run as a lambda. Run decides whether it
    // takes place, so a simulated failure leaves the disk as it was.
    int CreateDirectories(const std::string& path) override {
        return Run(Step::CreateDirectories, "mkdir " + Name(path), [&] { return _posix.CreateDirectories(path); });
    }
    int Exists(const std::string& path) override {
        return Run(Step::Exists, "exists " + Name(path), [&] { return _posix.Exists(path); });
    }
    int ReadFile(const std::string& path, std::string& content) override {
        return Run(Step::ReadFile, "read " + Name(path), [&] { return _posix.ReadFile(path, content); });
    }
    int OpenForWrite(const std::string& path, int& handle) override {
        return Run(Step::OpenForWrite, "open " + Name(path), [&] { return _posix.OpenForWrite(path, handle); });
    }
    // Two faults leave half of the data behind, 5 bytes of 10 for example, and bypass Run, so they
    // do not use up the countdown. The halfway stop also sets _stopped, so the cleanup that
    // follows fails as it would in a dead program. The torn write leaves the program alive, able
    // to remove its temporary file.
    int Write(int handle, std::string_view data) override {
        if (stopInsideWrite && !_stopped) {
            calls.push_back("write (stopped halfway)");
            _posix.Write(handle, data.substr(0, data.size() / 2));
            _stopped = true;
            return EIO;
        }
        if (!_stopped && failStep == Step::Write && tornWrite) {
            calls.push_back("write (torn)");
            _posix.Write(handle, data.substr(0, data.size() / 2));
            return failErrno;
        }
        return Run(Step::Write, "write", [&] { return _posix.Write(handle, data); });
    }
    int Fsync(int handle) override {
        return Run(Step::Fsync, "fsync", [&] { return _posix.Fsync(handle); });
    }
    int Close(int handle) override {
        // Even a stopped process has its descriptors closed by the kernel.
        if (_stopped) {
            _posix.Close(handle);
            return EIO;
        }
        return Run(Step::Close, "close", [&] { return _posix.Close(handle); });
    }
    int Rename(const std::string& from, const std::string& to) override {
        return Run(Step::Rename, "rename " + Name(from) + " " + Name(to), [&] { return _posix.Rename(from, to); });
    }
    int FsyncDirectory(const std::string& path) override {
        return Run(Step::FsyncDirectory, "fsyncdir " + Name(path), [&] { return _posix.FsyncDirectory(path); });
    }
    int Remove(const std::string& path) override {
        return Run(Step::Remove, "remove " + Name(path), [&] { return _posix.Remove(path); });
    }

    // Turns true when a call is refused, not when the countdown reaches 0. A save that makes
    // exactly the permitted number of calls has not been stopped.
    bool Stopped() const { return _stopped; }

private:
    // Keeps the last path component alone, so that the expected call lists need not contain the
    // random directory name.
    static std::string Name(const std::string& path) { return fs::path(path).filename().string(); }

    // The gate for the real calls. Once stopped it answers EIO and records nothing; a countdown at
    // 0 turns into the stopped state; otherwise it counts down, records the call, and then either
    // fails it or runs it. The countdown is lowered only above 0, so the -1 that means "off" stays
    // as it is.
    template <class F>
    int Run(Step step, const std::string& call, F&& action) {
        if (_stopped) return EIO;
        if (stopAfterCalls == 0) {
            _stopped = true;
            return EIO;
        }
        if (stopAfterCalls > 0) --stopAfterCalls;
        calls.push_back(call);
        if (failStep == step) return failErrno;
        return action();
    }

    Platform::PosixFileSystem _posix;
    bool _stopped = false;
};

// A missing file reads as an empty string, so tests that care about existence ask fs::exists as
// well.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Writes straight to the final name, without a temporary, and the directory must exist already.
// The stream closes on return, so the content can be read right after.
void WriteAll(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

class PreferencesStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a writable string, and it creates the
        // directory under a name not yet in use.
        std::string pattern = (fs::temp_directory_path() / "skarn-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // Two levels that do not exist yet, so a plain Open also has to create directories.
        dir = root / "data" / "skarn";
        // The callback writes into this fixture, so the connection is kept and let go at the start
        // of TearDown, while the fixture still exists.
        subscriptions.push_back(Platform::Log::MessageReceived().Connect([this](const std::string& message, const std::string&,
                                                              Platform::LogType type) {
            logged.push_back({type, message});
        }));
    }
    void TearDown() override {
        subscriptions.clear();
        // Passing an error code keeps a failed cleanup from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path File() const { return dir / "prefs.json"; }
    int Count(Platform::LogType type) const {
        int n = 0;
        for (const auto& entry : logged) n += entry.first == type ? 1 : 0;
        return n;
    }
    // Searches from the newest message back; the result is empty when none of that type was
    // logged.
    std::string LastOf(Platform::LogType type) const {
        for (auto it = logged.rbegin(); it != logged.rend(); ++it) {
            if (it->first == type) return it->second;
        }
        return {};
    }
    // A store file holding {"a": "old", "b": "kept"} written by the real store.
    std::string MakeOldFile() {
        // Works on the real file system, whatever faults a test uses. Called again over an
        // existing file, it sets both values back, so a loop can start each round from the same
        // content. The returned bytes are the reference for "nothing was changed".
        PreferencesStore store;
        EXPECT_TRUE(store.Open(dir.string()));
        store.SetString("a", "old");
        store.SetString("b", "kept");
        EXPECT_TRUE(store.Save());
        return ReadAll(File());
    }

    fs::path root;
    fs::path dir;
    std::vector<std::pair<Platform::LogType, std::string>> logged;
    std::vector<Platform::Connection> subscriptions;  // until TearDown
};

TEST_F(PreferencesStoreTest, ValuesSurviveASaveAndTheFileIsOneJsonObjectOfStrings) {
    {
        PreferencesStore store;
        ASSERT_TRUE(store.Open(dir.string()));  // makes the missing directories
        EXPECT_FALSE(store.HasKey("com.velk.skarn"));
        EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
        store.SetString("com.velk.skarn", "Zm9v+/==");
        // Covers what JSON has to escape, quotes and a newline, next to a two-byte UTF-8 character
        // that must come back unchanged.
        store.SetString("other", "h\xC3\xA9llo \"quoted\"\n");
        store.SetString("gone", "x");
        store.DeleteKey("gone");
        ASSERT_TRUE(store.Save());
    }
    EXPECT_TRUE(fs::is_directory(dir));
    const nlohmann::json document = nlohmann::json::parse(ReadAll(File()));
    // Compares parsed values, so indentation and key order play no part here; the exact text has
    // its own test below.
    EXPECT_EQ(document, (nlohmann::json{{"com.velk.skarn", "Zm9v+/=="}, {"other", "h\xC3\xA9llo \"quoted\"\n"}}));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));

    PreferencesStore next;
    ASSERT_TRUE(next.Open(dir.string()));
    EXPECT_EQ(next.GetString("com.velk.skarn"), "Zm9v+/==");
    EXPECT_EQ(next.GetString("other"), "h\xC3\xA9llo \"quoted\"\n");
    EXPECT_FALSE(next.HasKey("gone"));
    EXPECT_EQ(next.Keys(), (std::vector<std::string>{"com.velk.skarn", "other"}));
    EXPECT_EQ(Count(Platform::LogType::Warning) + Count(Platform::LogType::Error), 0);
}

TEST_F(PreferencesStoreTest, SaveIsTempWriteFsyncCloseRenameFsyncDirAndNothingWhenUnchanged) {
    MakeOldFile();
    FaultyFileSystem faulty;
    PreferencesStore store(&faulty);
    ASSERT_TRUE(store.Open(dir.string()));
    store.SetString("a", "new");
    // Open has already gone through the same file system; its calls must not count as part of the
    // save.
    faulty.calls.clear();
    ASSERT_TRUE(store.Save());
    // The order is what makes a save atomic. The data is flushed before the rename, so the final
    // name does not come to point at content that is not yet on disk, and the directory is flushed
    // after it, so that the rename itself lasts.
    EXPECT_EQ(faulty.calls, (std::vector<std::string>{"open prefs.json.tmp", "write", "fsync", "close",
                                                      "rename prefs.json.tmp prefs.json", "fsyncdir skarn"}));
    faulty.calls.clear();
    store.SetString("a", "new");  // same value: nothing to write
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(faulty.calls.empty());
}

TEST_F(PreferencesStoreTest, FileTextIsTheIndentedDumpOfTheValuesWithANewline) {
    // The stores are never opened, as the text depends on the values alone. The last one has keys
    // out of order, a control character and a byte that is not UTF-8: sorted by bytes its keys
    // become B, a, b and the damaged one.
    const std::vector<std::vector<std::pair<std::string, std::string>>> stores = {
        {},
        {{"com.velk.skarn", "Zm9v+/=="}},
        {{"b", "tab\tquote\"back\\"}, {"a", "h\xC3\xA9\x01"}, {"B", ""}, {"bad\xFF", "x"}},
    };
    for (const auto& values : stores) {
        PreferencesStore store;
        // A default json is null and would dump as "null"; the store without values has to give
        // "{}".
        nlohmann::json document = nlohmann::json::object();
        for (const auto& [key, value] : values) {
            store.SetString(key, value);
            document[key] = value;
        }
        // The replace handler puts U+FFFD in place of invalid UTF-8. With the default handler dump
        // would throw on the \xFF key.
        EXPECT_EQ(store.SerializedText(), document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    }
}

TEST_F(PreferencesStoreTest, ReservedValuesAreSetAndSavedWithoutAllocatingAndOnlyExistOnceSet) {
    PreferencesStore store;
    ASSERT_TRUE(store.Open(dir.string()));
    store.SetString("other", "kept");
    // Two keys hold room at once: the second reservation does not forget the first.
    store.ReserveValue("record", 200);
    store.ReserveValue("record.check", 44);
    // Reserving room must not make the key visible, or a caller would take an unset value for an
    // empty one.
    EXPECT_FALSE(store.HasKey("record"));
    EXPECT_FALSE(store.HasKey("record.check"));
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"other"});

    // Built before the counting starts. The second round fills both reservations exactly, 200 and
    // 44 bytes, and so tests their upper edge.
    const std::string first(120, 'A');
    const std::string longer(200, 'B');
    const std::string check(44, 'c');
    const std::uint64_t allocations = Testing::AllocationsDuring([&] {
        store.SetString("record", first);
        store.SetString("record.check", "check-1");
        EXPECT_TRUE(store.Save());
        store.SetString("record", longer);
        store.SetString("record.check", check);
        EXPECT_TRUE(store.Save());
    });
    // In a build that does not count allocations this check is skipped, while the values are still
    // checked below.
    if (Testing::AllocationsAreCounted()) {
        EXPECT_EQ(allocations, 0u);
    }

    PreferencesStore next;
    ASSERT_TRUE(next.Open(dir.string()));
    EXPECT_EQ(next.GetString("record"), longer);
    EXPECT_EQ(next.GetString("record.check"), check);
    EXPECT_EQ(next.GetString("other"), "kept");
}

// One way for a save to fail: the step, the errno it reports, and whether a failing write leaves
// half of its data behind.
struct FaultCase {
    const char* name;
    FaultyFileSystem::Step step;
    int error;
    bool torn;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture with the parameter, so that one test body runs once for each fault and still
// has the directory and the log at hand.
class StoreFault : public PreferencesStoreTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(StoreFault, FailedStepLeavesThePreviousFileWholeAndIsLoggedWithItsReason) {
    const std::string oldText = MakeOldFile();
    FaultyFileSystem faulty;
    PreferencesStore store(&faulty);
    ASSERT_TRUE(store.Open(dir.string()));
    store.SetString("a", "new");
    // Set after Open, which must succeed so that the store knows the old values and may write.
    faulty.failStep = GetParam().step;
    faulty.failErrno = GetParam().error;
    faulty.tornWrite = GetParam().torn;

    EXPECT_FALSE(store.Save());
    // The listed faults strike at or before the rename, so the final name still refers to the old
    // file. The temporary must be gone too, because the program lived on and could clean up.
    EXPECT_EQ(ReadAll(File()), oldText);
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
    EXPECT_EQ(Count(Platform::LogType::Error), 1);
    // The message has to carry the system's own text for the errno, so that a player's log tells a
    // full disk from a missing permission.
    EXPECT_NE(LastOf(Platform::LogType::Error).find(std::strerror(GetParam().error)), std::string::npos)
        << LastOf(Platform::LogType::Error);
    EXPECT_EQ(store.GetString("a"), "new");  // the game goes on with its values

    PreferencesStore nextStart;
    ASSERT_TRUE(nextStart.Open(dir.string()));
    EXPECT_EQ(nextStart.GetString("a"), "old");
    EXPECT_EQ(nextStart.GetString("b"), "kept");

    // The fault gone, the next save writes the values kept in memory.
    faulty.failStep.reset();
    EXPECT_TRUE(store.Save());
    PreferencesStore afterRetry;
    ASSERT_TRUE(afterRetry.Open(dir.string()));
    EXPECT_EQ(afterRetry.GetString("a"), "new");
}

// FsyncDirectory is left out on purpose: by then the rename has put the new file in place, so the
// old one cannot be found whole. That step has a test of its own.
INSTANTIATE_TEST_SUITE_P(
    Steps, StoreFault,
    ::testing::Values(FaultCase{"Open", FaultyFileSystem::Step::OpenForWrite, EACCES, false},
                      FaultCase{"Write", FaultyFileSystem::Step::Write, ENOSPC, false},
                      FaultCase{"TornWrite", FaultyFileSystem::Step::Write, ENOSPC, true},
                      FaultCase{"Fsync", FaultyFileSystem::Step::Fsync, EIO, false},
                      FaultCase{"Close", FaultyFileSystem::Step::Close, EDQUOT, false},
                      FaultCase{"Rename", FaultyFileSystem::Step::Rename, EXDEV, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// When there is no room for the store, the room maker may free some (the best run's recording gives way)
// and the write is tried once more; other faults, and a room maker that frees nothing, leave the save
// failed as before.
TEST_F(PreferencesStoreTest, ASaveShortOfRoomAsksTheRoomMakerOnceAndTriesAgain) {
    struct Case {
        const char* name;
        int error;
        bool freesRoom;
        int askedTimes;
        bool saved;
    };
    // The first two errors mean a want of room and lead to one question. Without freed room the
    // save stays failed; for EIO the room maker is not asked at all.
    const Case cases[] = {
        {"no space, room freed", ENOSPC, true, 1, true},
        {"over quota, room freed", EDQUOT, true, 1, true},
        {"no space, nothing to free", ENOSPC, false, 1, false},
        {"an I/O error is no want of room", EIO, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A round that saved leaves "new" on disk; this puts "old" back for the next.
        const std::string oldText = MakeOldFile();
        FaultyFileSystem faulty;
        PreferencesStore store(&faulty);
        ASSERT_TRUE(store.Open(dir.string()));
        int asked = 0;
        // Clearing the fault plays the part of freeing room. For ENOSPC with room freed, the first
        // write fails, asked becomes 1, the fault is cleared and the second try succeeds, so Save
        // returns true.
        store.SetRoomMaker([&] {
            ++asked;
            if (c.freesRoom) faulty.failStep.reset();
            return c.freesRoom;
        });
        store.SetString("a", "new");
        faulty.failStep = FaultyFileSystem::Step::Write;
        faulty.failErrno = c.error;
        EXPECT_EQ(store.Save(), c.saved);
        EXPECT_EQ(asked, c.askedTimes);
        PreferencesStore nextStart;
        ASSERT_TRUE(nextStart.Open(dir.string()));
        EXPECT_EQ(nextStart.GetString("a"), c.saved ? "new" : "old");
        if (!c.saved) {
            EXPECT_EQ(ReadAll(File()), oldText);
        }
    }
}

TEST_F(PreferencesStoreTest, OpeningAgainForgetsTheRoomMaker) {
    MakeOldFile();
    FaultyFileSystem faulty;
    PreferencesStore store(&faulty);
    ASSERT_TRUE(store.Open(dir.string()));
    int asked = 0;
    // Counts the question and answers true, so that a room maker kept by mistake would show in the
    // counter.
    store.SetRoomMaker([&] { return ++asked > 0; });
    ASSERT_TRUE(store.Open(dir.string()));
    store.SetString("a", "new");
    faulty.failStep = FaultyFileSystem::Step::Write;
    faulty.failErrno = ENOSPC;
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(asked, 0);
}

// A medium that could not be reached at the start (the directory could not be made) is looked at again
// at every save: once it holds no store file, the values in memory are written. One with a file the store
// could not read is never written over.
TEST_F(PreferencesStoreTest, AStoreThatCouldNotStartSavesOnceTheEmptyMediumIsBack) {
    FaultyFileSystem faulty;
    // Set before Open, unlike in the save tests, because making the directory is part of opening.
    faulty.failStep = FaultyFileSystem::Step::CreateDirectories;
    faulty.failErrno = EACCES;
    PreferencesStore store(&faulty);
    EXPECT_FALSE(store.Open(dir.string()));
    store.SetString("a", "1");
    // The directory still cannot be made, so this save fails as well, but the value stays in
    // memory for the next try.
    EXPECT_FALSE(store.Save());
    EXPECT_FALSE(fs::exists(File()));
    faulty.failStep.reset();
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.IsWritable());
    PreferencesStore nextStart;
    ASSERT_TRUE(nextStart.Open(dir.string()));
    EXPECT_EQ(nextStart.GetString("a"), "1");

    const std::string oldText = MakeOldFile();
    FaultyFileSystem unreadable;
    unreadable.failStep = FaultyFileSystem::Step::ReadFile;
    unreadable.failErrno = EIO;
    PreferencesStore blocked(&unreadable);
    EXPECT_FALSE(blocked.Open(dir.string()));
    blocked.SetString("a", "2");
    // The medium works again, yet the save must be refused: a file is there whose values the store
    // has not seen, and writing would lose them.
    unreadable.failStep.reset();
    EXPECT_FALSE(blocked.Save());
    EXPECT_EQ(ReadAll(File()), oldText);
}

// Only a regular file is read: a FIFO (which would block the start waiting for a writer) or a link to a
// device (which would never end) is refused at once, named as what it is, and never written over.
TEST_F(PreferencesStoreTest, AStoreFileThatIsNoRegularFileIsRefusedAtOnceAndLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }},
    };
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the round before left; for the link this takes away the link itself, not
        // the device.
        fs::remove(File());
        c.make(File());
        logged.clear();
        // Bounded: a start that blocks or reads without end is ended by the alarm, and the test fails.
        ::alarm(20);
        PreferencesStore store;
        EXPECT_FALSE(store.Open(dir.string()));
        ::alarm(0);
        store.SetString("a", "1");
        EXPECT_FALSE(store.Save());
        // is_regular_file follows links, so this is false for the FIFO and for the link to the
        // device. A save that had renamed its temporary over either would turn it true.
        EXPECT_FALSE(fs::is_regular_file(File()));
        ASSERT_FALSE(logged.empty());
        // The first message of the round comes from Open; the refused save may add others after
        // it.
        EXPECT_NE(logged.front().second.find("not a regular file"), std::string::npos) << logged.front().second;
    }
}

TEST_F(PreferencesStoreTest, FailedDirectoryFsyncIsReportedAfterTheNewFileIsInPlace) {
    MakeOldFile();
    FaultyFileSystem faulty;
    PreferencesStore store(&faulty);
    ASSERT_TRUE(store.Open(dir.string()));
    store.SetString("a", "new");
    faulty.failStep = FaultyFileSystem::Step::FsyncDirectory;
    // The save counts as failed because the rename may not survive a power loss, although the new
    // content can already be read. The next start below therefore sees "new", in contrast to the
    // faults before the rename.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(Count(Platform::LogType::Error), 1);
    PreferencesStore nextStart;
    ASSERT_TRUE(nextStart.Open(dir.string()));
    EXPECT_EQ(nextStart.GetString("a"), "new");
}

TEST_F(PreferencesStoreTest, StopBetweenAnyTwoStepsLeavesOneWholeFileThatTheNextStartReads) {
    const std::string oldText = MakeOldFile();
    // Save runs open, write, fsync, close, rename, fsyncdir: stop before each of them, after the last, and
    // halfway through the write.
    for (int stopAt = -1; stopAt <= 6; ++stopAt) {
        SCOPED_TRACE(stopAt < 0 ? std::string("halfway through write") : "after " + std::to_string(stopAt) + " steps");
        // Rounds that got past the rename leave the new file behind, so the old text is put back
        // each time.
        WriteAll(File(), oldText);
        FaultyFileSystem faulty;
        std::string newText;
        {
            PreferencesStore store(&faulty);
            ASSERT_TRUE(store.Open(dir.string()));
            store.SetString("a", "new value that is longer than the old one");
            // Taken before the save, as the exact bytes a completed rename must leave on disk.
            newText = store.SerializedText();
            if (stopAt < 0) {
                faulty.stopInsideWrite = true;
            } else {
                // Set after Open, so that the countdown covers the calls of Save alone: 0 refuses
                // its open, and 6 lets all six run.
                faulty.stopAfterCalls = stopAt;
            }
            // The result is ignored, since a program that died would not see it; what counts is
            // the state on disk.
            store.Save();
            // At 6 no seventh call comes that could be refused, so the stop does not happen. The
            // halfway case, -1, is stopped inside the write.
            EXPECT_EQ(faulty.Stopped(), stopAt < 6);
        }
        logged.clear();  // only what the next start sees matters

        const std::string onDisk = ReadAll(File());
        // The rename is the fifth call. After 4 steps the old file still stands; after 5 the new
        // one is in place, even though the directory flush was refused.
        const bool renamed = stopAt >= 5;
        EXPECT_EQ(onDisk, renamed ? newText : oldText);

        PreferencesStore nextStart;
        ASSERT_TRUE(nextStart.Open(dir.string()));
        EXPECT_EQ(nextStart.GetString("a"), renamed ? "new value that is longer than the old one" : "old");
        EXPECT_EQ(nextStart.GetString("b"), "kept");
        EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));  // the leftover of the stopped save is cleared
        EXPECT_EQ(Count(Platform::LogType::Warning) + Count(Platform::LogType::Error), 0);
        // A leftover temporary must not make the store take the good file for a damaged one and
        // move it aside.
        EXPECT_FALSE(fs::exists(dir / "prefs.json.unreadable-1"));
    }
}

struct UnreadableCase {
    const char* name;
    std::string content;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

// Runs the test below once for each kind of content that the store cannot accept.
class UnreadableStoreFile : public PreferencesStoreTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableStoreFile, IsMovedAsideByteForByteAndTheStoreStartsEmpty) {
    fs::create_directories(dir);
    WriteAll(File(), GetParam().content);

    PreferencesStore store;
    // Open succeeds although the file was unusable: once that file is out of the way, the store
    // can start empty and save.
    EXPECT_TRUE(store.Open(dir.string()));
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_EQ(store.MovedAsidePath(), (dir / "prefs.json.unreadable-1").string());
    EXPECT_EQ(ReadAll(dir / "prefs.json.unreadable-1"), GetParam().content);
    EXPECT_FALSE(fs::exists(File()));
    // A warning, not an error, since nothing was lost: the old content lies under the new name.
    EXPECT_EQ(Count(Platform::LogType::Warning), 1);
    EXPECT_EQ(Count(Platform::LogType::Error), 0);

    // The game goes on and saves; the kept file is untouched by saves and later starts.
    store.SetString("a", "1");
    EXPECT_TRUE(store.Save());
    PreferencesStore nextStart;
    ASSERT_TRUE(nextStart.Open(dir.string()));
    EXPECT_EQ(nextStart.GetString("a"), "1");
    EXPECT_EQ(ReadAll(dir / "prefs.json.unreadable-1"), GetParam().content);
}

// Being valid JSON is not enough. An array, a bare string, a number or an object as a value are
// refused like garbage, and so are an empty file, a missing closing brace and a string whose bytes
// are not UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Contents, UnreadableStoreFile,
    ::testing::Values(UnreadableCase{"Garbage", "\x01\x02garbage\xFF\xFE"}, UnreadableCase{"Empty", ""},
                      UnreadableCase{"Truncated", "{\"a\": \"b\""}, UnreadableCase{"Array", "[\"a\", \"b\"]"},
                      UnreadableCase{"NumberValue", "{\"a\": 1}"}, UnreadableCase{"NestedValue", "{\"a\": {}}"},
                      UnreadableCase{"NotUtf8", "{\"a\": \"\xC3\x28\"}"}, UnreadableCase{"String", "\"a\""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PreferencesStoreTest, ASecondUnreadableFileDoesNotReplaceTheFirst) {
    fs::create_directories(dir);
    WriteAll(File(), "first garbage");
    // A temporary store is enough, because the file is moved aside during Open.
    PreferencesStore().Open(dir.string());
    WriteAll(File(), "second garbage");
    PreferencesStore store;
    store.Open(dir.string());
    // The number counts up to a free name: with -1 taken by the first file, the second goes to -2
    // instead of replacing it.
    EXPECT_EQ(store.MovedAsidePath(), (dir / "prefs.json.unreadable-2").string());
    EXPECT_EQ(ReadAll(dir / "prefs.json.unreadable-1"), "first garbage");
    EXPECT_EQ(ReadAll(dir / "prefs.json.unreadable-2"), "second garbage");
}

TEST_F(PreferencesStoreTest, UnreadableFileThatCannotBeMovedIsNeverOverwritten) {
    fs::create_directories(dir);
    WriteAll(File(), "garbage");
    FaultyFileSystem faulty;
    // Set before Open, because moving the file aside is a rename made while opening.
    faulty.failStep = FaultyFileSystem::Step::Rename;
    faulty.failErrno = EROFS;
    PreferencesStore store(&faulty);
    EXPECT_FALSE(store.Open(dir.string()));
    // With the damaged file still under the store's own name, the store turns saving off; values
    // can still be set in memory.
    EXPECT_FALSE(store.IsWritable());
    store.SetString("a", "1");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadAll(File()), "garbage");
    EXPECT_GE(Count(Platform::LogType::Error), 1);
}

TEST_F(PreferencesStoreTest, FileThatCannotBeReadIsLeftAloneAndNotOverwritten) {
    fs::create_directories(File());  // a directory where the file should be: reading fails with EISDIR
    PreferencesStore store;
    EXPECT_FALSE(store.Open(dir.string()));
    store.SetString("a", "1");
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(fs::is_directory(File()));
    // The first message is the one from Open and must name the reason the system gave.
    EXPECT_NE(logged.front().second.find(std::strerror(EISDIR)), std::string::npos) << logged.front().second;
}

TEST_F(PreferencesStoreTest, DirectoryThatCannotBeMadeKeepsTheGameGoingInMemory) {
    fs::create_directories(root / "data");
    // A plain file where the directory should be makes creation fail for root as well, which a
    // test built on permissions would not do.
    WriteAll(root / "data" / "skarn", "a file in the way");
    PreferencesStore store;
    EXPECT_FALSE(store.Open(dir.string()));
    store.SetString("a", "1");
    EXPECT_EQ(store.GetString("a"), "1");
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadAll(root / "data" / "skarn"), "a file in the way");
    EXPECT_GE(Count(Platform::LogType::Error), 1);
}

TEST_F(PreferencesStoreTest, SaveBeforeOpenWritesNothing) {
    PreferencesStore store;
    store.SetString("a", "1");
    EXPECT_FALSE(store.Save());
    // Saving without a directory is reported as a warning, and the call still returns false.
    EXPECT_EQ(Count(Platform::LogType::Warning), 1);
}

TEST_F(PreferencesStoreTest, ReopeningReadsTheFileAgainAndSharedIsOneInstance) {
    MakeOldFile();
    PreferencesStore& shared = PreferencesStore::Shared();
    EXPECT_EQ(&shared, &PreferencesStore::Shared());
    ASSERT_TRUE(shared.Open(dir.string()));
    // Not saved, so opening again must drop it in favour of the value in the file.
    shared.SetString("a", "unsaved");
    ASSERT_TRUE(shared.Open(dir.string()));
    EXPECT_EQ(shared.GetString("a"), "old");
    // The shared store outlives this test while its directory is removed in TearDown, so it must
    // not stay open on it.
    shared.Close();
    EXPECT_FALSE(shared.IsOpen());
}

// Puts an environment variable back when the scope ends, also when an assertion leaves the test
// early. The name is kept as a bare pointer, so it has to outlive the object, as a literal does.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const char* name) : _name(name) {
        // Copied into a string because a later setenv may invalidate what getenv returned. An
        // empty optional means the variable was not set, which differs from set but empty, and
        // makes the destructor unset it.
        if (const char* value = std::getenv(name)) _saved = value;
    }
    ~ScopedEnvironment() {
        if (_saved) {
            ::setenv(_name, _saved->c_str(), 1);
        } else {
            ::unsetenv(_name);
        }
    }
    // A copy would restore the variable a second time, possibly after other code had changed it.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* _name;
    std::optional<std::string> _saved;
};

TEST(PreferencesStoreDirectory, XdgDataHomeElseHomeLocalShare) {
    // Both guards are made before the first setenv, so they hold the values the process started
    // with.
    ScopedEnvironment xdg("XDG_DATA_HOME");
    ScopedEnvironment home("HOME");
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(PreferencesStore::DefaultDataDirectory(), "/xdg/data/skarn");
    ::setenv("XDG_DATA_HOME", "relative/data", 1);  // ignored, as the XDG rules say
    EXPECT_EQ(PreferencesStore::DefaultDataDirectory(), "/home/player/.local/share/skarn");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PreferencesStore::DefaultDataDirectory(), "/home/player/.local/share/skarn");
}

} // namespace
