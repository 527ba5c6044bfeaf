#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/backend/web/LocalStorageFileSystem.h"
#include "platform/storage/PreferencesStore.h"

namespace {

// Under node there is no localStorage: the medium keeps its keys in memory for the process's life, with
// the same calls the page's storage gets. Each test works in a folder of its own.
class LocalStorageFileSystemTest : public ::testing::Test {
protected:
    Platform::LocalStorageFileSystem& fs = Platform::LocalStorageFileSystem::Shared();
    std::string dir = std::string("/test-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();

    void Store(const std::string& path, const std::string& text) {
        int handle = -1;
        ASSERT_EQ(fs.OpenForWrite(path + ".tmp", handle), 0);
        ASSERT_EQ(fs.Write(handle, text), 0);
        ASSERT_EQ(fs.Close(handle), 0);
        ASSERT_EQ(fs.Rename(path + ".tmp", path), 0);
    }
    std::string Read(const std::string& path) {
        std::string text;
        EXPECT_EQ(fs.ReadFile(path, text), 0) << path;
        return text;
    }
};

TEST_F(LocalStorageFileSystemTest, TheDefaultMediumIsThePagesStorage) {
    EXPECT_EQ(&Platform::FileSystem::Default(), &fs);
    EXPECT_EQ(Platform::PreferencesStore::DefaultDataDirectory(), "/skarn");
}

TEST_F(LocalStorageFileSystemTest, AStoreSavesItsWholeTextUnderOneKeyAndAFreshStoreReadsItBack) {
    {
        Platform::PreferencesStore store;
        ASSERT_TRUE(store.Open(dir));
        store.SetString("gems", "120");
        store.SetString("name", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");  // non-ASCII text survives the storage's UTF-16
        ASSERT_TRUE(store.Save());
        // The key holds exactly what the store wrote, and the temporary file never reached the storage.
        EXPECT_EQ(Read(dir + "/prefs.json"), store.SerializedText());
        EXPECT_EQ(fs.Exists(dir + "/prefs.json.tmp"), ENOENT);
    }
    Platform::PreferencesStore reopened;
    ASSERT_TRUE(reopened.Open(dir));
    EXPECT_EQ(reopened.GetString("gems"), "120");
    EXPECT_EQ(reopened.GetString("name"), "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
}

TEST_F(LocalStorageFileSystemTest, UntilTheRenameTheOldTextStaysAndTheNewOneIsReadableOnlyAsTheTemporaryFile) {
    Store(dir + "/f.json", "old");
    int handle = -1;
    ASSERT_EQ(fs.OpenForWrite(dir + "/f.json.tmp", handle), 0);
    ASSERT_EQ(fs.Write(handle, "ne"), 0);
    ASSERT_EQ(fs.Write(handle, "w"), 0);
    EXPECT_EQ(fs.Rename(dir + "/f.json.tmp", dir + "/f.json"), EBUSY) << "an open file is not moved";
    ASSERT_EQ(fs.Close(handle), 0);
    EXPECT_EQ(Read(dir + "/f.json"), "old");
    EXPECT_EQ(Read(dir + "/f.json.tmp"), "new");
    ASSERT_EQ(fs.Rename(dir + "/f.json.tmp", dir + "/f.json"), 0);
    EXPECT_EQ(Read(dir + "/f.json"), "new");
    // A write abandoned before its rename (a failed save) is dropped without touching the stored text.
    ASSERT_EQ(fs.OpenForWrite(dir + "/f.json.tmp", handle), 0);
    ASSERT_EQ(fs.Write(handle, "half"), 0);
    ASSERT_EQ(fs.Close(handle), 0);
    ASSERT_EQ(fs.Remove(dir + "/f.json.tmp"), 0);
    EXPECT_EQ(fs.Exists(dir + "/f.json.tmp"), ENOENT);
    EXPECT_EQ(Read(dir + "/f.json"), "new");
}

TEST_F(LocalStorageFileSystemTest, AnUnreadableStoreIsMovedAsideToAKeyOfItsOwnAndTheStoreStartsEmpty) {
    Store(dir + "/prefs.json", "{not json");
    Platform::PreferencesStore store;
    EXPECT_TRUE(store.Open(dir));
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_EQ(store.MovedAsidePath(), dir + "/prefs.json.unreadable-1");
    EXPECT_EQ(Read(dir + "/prefs.json.unreadable-1"), "{not json");
    EXPECT_EQ(fs.Exists(dir + "/prefs.json"), ENOENT);
}

TEST_F(LocalStorageFileSystemTest, BadHandlesAndMissingKeysAreRefused) {
    std::string text = "kept";
    EXPECT_EQ(fs.ReadFile(dir + "/missing", text), ENOENT);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(fs.Rename(dir + "/missing", dir + "/other"), ENOENT);
    EXPECT_EQ(fs.Write(-1, "x"), EBADF);
    EXPECT_EQ(fs.Write(99, "x"), EBADF);
    EXPECT_EQ(fs.Close(3), EBADF);
}

// The page closes the storage to a tab once another tab keeps the record: from then on every call fails
// and nothing is kept in memory in the storage's place; the stored text stays as it was.
TEST_F(LocalStorageFileSystemTest, AStorageClosedToThisTabFailsEveryCallAndKeepsNothingInMemory) {
    Store(dir + "/prefs.json", "old");
    EM_ASM({ Module['storageRefused'] = 'kept by another tab'; });
    std::string text;
    EXPECT_EQ(fs.ReadFile(dir + "/prefs.json", text), EACCES);
    EXPECT_EQ(fs.Exists(dir + "/prefs.json"), EACCES);
    int handle = -1;
    ASSERT_EQ(fs.OpenForWrite(dir + "/prefs.json.tmp", handle), 0);
    ASSERT_EQ(fs.Write(handle, "new"), 0);
    ASSERT_EQ(fs.Close(handle), 0);
    EXPECT_EQ(fs.Rename(dir + "/prefs.json.tmp", dir + "/prefs.json"), EACCES);
    EXPECT_EQ(fs.Remove(dir + "/prefs.json.tmp"), 0);
    Platform::PreferencesStore store;
    EXPECT_FALSE(store.Open(dir)) << "a store that cannot be read opens as not kept";
    store.SetString("gems", "5");
    EXPECT_FALSE(store.Save());
    EM_ASM({ delete Module['storageRefused']; });
    EXPECT_EQ(Read(dir + "/prefs.json"), "old");
}

} // namespace
