#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/storage/DataDirectoryLock.h"

namespace {

namespace fs = std::filesystem;
using Platform::DataDirectoryLock;

class DataDirectoryLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "skarn-lock-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        dir = (root / "data" / "skarn").string();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // A child process that takes the lock, tells the parent so through a pipe and then waits to be killed.
    // Returns its pid, or -1 when it could not take the lock.
    pid_t ChildHoldingTheLock() {
        int ready[2];
        if (::pipe(ready) != 0) return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            DataDirectoryLock lock;
            const char held = lock.Acquire(dir) == DataDirectoryLock::Outcome::Held ? 'y' : 'n';
            (void)!::write(ready[1], &held, 1);
            for (int i = 0; i < 600; ++i) ::sleep(1);  // bounded: the parent kills it long before
            ::_exit(0);
        }
        ::close(ready[1]);
        char held = 'n';
        const bool told = ::read(ready[0], &held, 1) == 1;
        ::close(ready[0]);
        if (!told || held != 'y') {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return -1;
        }
        return child;
    }

    fs::path root;
    std::string dir;
};

// One process at a time holds a data directory; a killed holder (kill -9, no clean-up of its own) frees it.
TEST_F(DataDirectoryLockTest, ASecondProcessIsToldTheDirectoryIsHeldUntilTheHolderIsKilled) {
    const pid_t holder = ChildHoldingTheLock();
    ASSERT_GT(holder, 0);
    EXPECT_TRUE(fs::is_directory(dir)) << "the directory is made for the lock";
    DataDirectoryLock lock;
    EXPECT_EQ(lock.Acquire(dir), DataDirectoryLock::Outcome::HeldElsewhere);
    EXPECT_FALSE(lock.IsHeld());

    ASSERT_EQ(::kill(holder, SIGKILL), 0);
    ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
    EXPECT_EQ(lock.Acquire(dir), DataDirectoryLock::Outcome::Held);
    EXPECT_TRUE(lock.IsHeld());
}

TEST_F(DataDirectoryLockTest, ReleasingLetsTheNextOneHoldItAndTwoLocksInOneProcessExcludeEachOther) {
    DataDirectoryLock first;
    ASSERT_EQ(first.Acquire(dir), DataDirectoryLock::Outcome::Held);
    DataDirectoryLock second;
    EXPECT_EQ(second.Acquire(dir), DataDirectoryLock::Outcome::HeldElsewhere);
    first.Release();
    EXPECT_EQ(second.Acquire(dir), DataDirectoryLock::Outcome::Held);
}

TEST_F(DataDirectoryLockTest, ADirectoryThatCannotBeMadeTakesNoLockAndSaysWhy) {
    fs::create_directories(root / "data");
    ::close(::open(dir.c_str(), O_CREAT | O_WRONLY, 0600));  // a file where the directory should be
    DataDirectoryLock lock;
    EXPECT_EQ(lock.Acquire(dir), DataDirectoryLock::Outcome::Unavailable);
    EXPECT_NE(lock.Problem().find(dir), std::string::npos) << lock.Problem();
}

} // namespace
