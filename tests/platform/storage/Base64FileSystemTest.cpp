/*
 * Checks a file system layer that keeps Base64 text on the medium below it while its callers read
 * and write plain bytes. Two in-memory mediums stand in below: one keeps the text so that a test
 * can compare or damage it, the other keeps just a size so that it adds no allocations of its own.
 * Whole files go through AtomicFile::Write, which opens, writes and renames a temporary; the error
 * codes are tested by calling the layer directly. The order the layer expects is open, one or more
 * writes, flush, close, with a single file open at a time.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/serialization/Base64.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Base64FileSystem.h"
#include "support/AllocationProbe.h"

namespace {

// A medium that keeps text, as the page's localStorage does: what reaches it is what a test reads back.
class TextFiles final : public Platform::FileSystem {
public:
    int CreateDirectories(const std::string&) override { return 0; }
    int Exists(const std::string& path) override { return files.count(path) != 0 ? 0 : ENOENT; }
    int ReadFile(const std::string& path, std::string& content) override {
        const auto found = files.find(path);
        if (found == files.end()) return ENOENT;
        content = found->second;
        return 0;
    }
    // Opening empties the entry at once, as a truncating open does, and remembers the path,
    // because Write is given just the handle. The fixed 7 lets the later calls answer EBADF to a
    // handle that was not given out here.
    int OpenForWrite(const std::string& path, int& handle) override {
        files[path].clear();
        open = path;
        handle = 7;
        return 0;
    }
    // Appends, so a text sent in pieces would still end up whole; the counter is what tells one
    // write from several.
    int Write(int handle, std::string_view data) override {
        if (handle != 7) return EBADF;
        files[open].append(data);
        ++writes;
        return 0;
    }
    int Fsync(int handle) override { return handle == 7 ? 0 : EBADF; }
    int Close(int handle) override { return handle == 7 ? 0 : EBADF; }
    int Rename(const std::string& from, const std::string& to) override {
        files[to] = files[from];
        files.erase(from);
        return 0;
    }
    int FsyncDirectory(const std::string&) override { return 0; }
    int Remove(const std::string& path) override { return files.erase(path) != 0 ? 0 : ENOENT; }

    std::map<std::string, std::string> files;
    std::string open;
    int writes = 0;
};

// Gives 262 bytes: the 256 byte values in order, then six more. The explicit length 6 is needed
// because the literal begins with NULs and would otherwise end at the first. As 262 = 87 * 3 + 1,
// the encoded text also ends in padding.
std::string EveryByte() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    return bytes + std::string("\0\0tail", 6);
}

TEST(Base64FileSystemTest, BinaryFilesWrittenAsTheStoresWriteReachTheMediumAsOneBase64TextAndReadBackWhole) {
    TextFiles text;
    Platform::Base64FileSystem files(text);
    for (const std::string& bytes : {EveryByte(), std::string("x"), std::string()}) {
        text.writes = 0;
        const Platform::AtomicFile::Result result = Platform::AtomicFile::Write(files, "/d", "/d/run.skr", "/d/run.skr.tmp", bytes);
        ASSERT_TRUE(result.replaced) << result.step;
        EXPECT_EQ(text.files.count("/d/run.skr.tmp"), 0u);
        EXPECT_EQ(text.writes, 1) << "the text is written at once";
        // The expected text encodes the payload in one go. Pieces encoded apart and joined would
        // carry padding in the middle whenever a piece's length is no multiple of 3.
        EXPECT_EQ(text.files["/d/run.skr"], Platform::Base64::Encode(std::span(
                                                 reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
        // Starts non-empty so that the empty payload proves something: reading it back has to
        // clear the string.
        std::string back = "old";
        ASSERT_EQ(files.ReadFile("/d/run.skr", back), 0);
        EXPECT_EQ(back, bytes);
    }
}

// A medium that takes every write and keeps only its size, allocating nothing.
class SizeOnlyFiles final : public Platform::FileSystem {
public:
    int CreateDirectories(const std::string&) override { return 0; }
    int Exists(const std::string&) override { return ENOENT; }
    int ReadFile(const std::string&, std::string&) override { return ENOENT; }
    int OpenForWrite(const std::string&, int& handle) override {
        handle = 3;
        return 0;
    }
    int Write(int, std::string_view data) override {
        written = data.size();
        return 0;
    }
    int Fsync(int) override { return 0; }
    int Close(int) override { return 0; }
    int Rename(const std::string&, const std::string&) override { return 0; }
    int FsyncDirectory(const std::string&) override { return 0; }
    int Remove(const std::string&) override { return 0; }
    // Assigned, not added up, so it holds the size of the latest write alone.
    std::size_t written = 0;
};

// A file written again and again as it grows (the best run's recording during play) allocates nothing up
// to the reserved size, from the first write on.
TEST(Base64FileSystemTest, WritingAGrowingFileAllocatesNothingWithinTheReservedSize) {
    if (!Testing::AllocationsAreCounted()) GTEST_SKIP() << "this build does not count allocations";
    SizeOnlyFiles medium;
    Platform::Base64FileSystem files(medium, 64 * 1024);
    // Made before the counting starts, as are the contents below, so that building strings is not
    // charged to the writes.
    const std::string directory = "/d", path = "/d/best-run.skr", temporary = "/d/best-run.skr.tmp";
    std::vector<std::string> growing;
    // Doubles from 100 to 51200 bytes, ten files; the next step, 102400, would pass the reserved
    // 65536.
    for (std::size_t size = 100; size <= 64 * 1024; size *= 2) growing.emplace_back(size, 'r');
    const std::uint64_t allocations = Testing::AllocationsDuring([&] {
        for (const std::string& bytes : growing) Platform::AtomicFile::Write(files, directory, path, temporary, bytes);
    });
    EXPECT_EQ(allocations, 0u);
    // Base64 turns each started group of 3 bytes into 4 characters, and adding 2 before the
    // division rounds up: (51200 + 2) / 3 * 4 = 17067 * 4 = 68268.
    EXPECT_EQ(medium.written, (growing.back().size() + 2) / 3 * 4) << "the last file reached the medium whole";
}

TEST(Base64FileSystemTest, ATextThatIsNotBase64AndAMissingFileAreErrorsAndTheOpenFileIsTheOnlyOne) {
    TextFiles text;
    Platform::Base64FileSystem files(text);
    std::string content = "kept";
    EXPECT_EQ(files.ReadFile("/d/none.skr", content), ENOENT);
    // In turn: a length that is no multiple of 4, a sign outside the alphabet, padding at the
    // front, a space inside, and two padded texts joined together.
    for (const char* damaged : {"abc", "ab!=", "=AAA", "AA AA==", "AB==AB=="}) {
        text.files["/d/run.skr"] = damaged;
        EXPECT_EQ(files.ReadFile("/d/run.skr", content), EILSEQ) << damaged;
    }
    EXPECT_EQ(content, "kept");

    int first = -1;
    int second = -1;
    ASSERT_EQ(files.OpenForWrite("/d/a", first), 0);
    EXPECT_EQ(files.OpenForWrite("/d/b", second), EMFILE);
    EXPECT_EQ(files.Write(first + 1, "x"), EBADF);
    // Pieces of 2 and 1 bytes must come out as one text. Encoded apart they would give "YWI=" and
    // "Yw==", not the "YWJj" expected below.
    ASSERT_EQ(files.Write(first, "ab"), 0);
    ASSERT_EQ(files.Write(first, "c"), 0);
    ASSERT_EQ(files.Fsync(first), 0);
    EXPECT_EQ(files.Write(first, "d"), EINVAL) << "a write after the flush would be lost";
    ASSERT_EQ(files.Close(first), 0);
    EXPECT_EQ(text.files["/d/a"], "YWJj");
    EXPECT_EQ(files.Close(first), EBADF);
    EXPECT_EQ(files.OpenForWrite("/d/b", second), 0) << "closing frees the one file";
}

} // namespace
