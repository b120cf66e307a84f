/*
 * Exercises the file helpers on real files: version lookup, known folders, whole-file reads and
 * writes, and size and existence queries. The tests that write files make their own scratch
 * folders, so no files pass from one test to another. Write failures come from a plain file
 * standing where a folder should be, a handle that shares nothing, or objects that make the disk
 * fail or fill for as long as they live. After a failed save the tests look for the old content
 * and for leftovers.
 */
#include "tdr/utility/files.h"

#include "tdr/utility/testing/failing_disk.h"
#include "tdr/utility/testing/scratch_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace files_test {

using tdr::testing::scratch_folder;

namespace {

std::wstring wide(const std::string& s) { return std::filesystem::path(s).wstring(); }

} // namespace

TEST(ExecutableVersion, ReadsTheFileVersionOfTheProgram)
{
    const std::array<unsigned, 4> expected{3, 1, 0, 12};
    EXPECT_EQ(GetExecutableVersion(), expected);
}

TEST(KnownFolders, ProgramDataAndPublicDocumentsExist)
{
    const std::wstring program_data = GetProgramDataFolder();
    const std::wstring documents = GetPublicDocumentsFolder();
    // These stop the test on failure, because back() below is undefined on an empty string.
    ASSERT_FALSE(program_data.empty());
    ASSERT_FALSE(documents.empty());
    EXPECT_NE(program_data.back(), L'\\');
    EXPECT_TRUE(FileExists(program_data));
    EXPECT_NE(program_data, documents);
}

TEST(WholeFiles, ReadLimitIsExclusiveAndContentIsByteExact)
{
    scratch_folder folder;
    // The largest file accepted is one byte under this: 2097151 bytes pass and 2097152 are
    // refused.
    const std::uint32_t limit = 2097152;
    folder.write("below.bin", std::string(limit - 1, 'b'));
    folder.write("at.bin", std::string(limit, 'a'));
    folder.write("empty.bin", "");
    // The length of 17 keeps the zero byte and the five bytes after it, which a plain literal
    // would lose. Text mode on Windows would turn \r\n into \n and could stop at 0x1A, so only a
    // binary read returns all 17.
    const std::string binary("line\r\nnext\n\0\x1a end", 17);
    folder.write("binary.bin", binary);

    // A refused read must leave the caller's string alone, so it starts with text that clearing or
    // partly filling it would destroy.
    std::string bytes = "unchanged";
    EXPECT_FALSE(ReadWholeFile(wide(folder.file("at.bin")), bytes, limit));
    EXPECT_FALSE(ReadWholeFile(wide(folder.file("empty.bin")), bytes, limit));
    EXPECT_FALSE(ReadWholeFile(wide(folder.file("missing.bin")), bytes, limit));
    EXPECT_EQ(bytes, "unchanged");
    EXPECT_TRUE(ReadWholeFile(wide(folder.file("below.bin")), bytes, limit));
    EXPECT_EQ(bytes.size(), limit - 1);
    EXPECT_TRUE(ReadWholeFile(wide(folder.file("binary.bin")), bytes, limit));
    EXPECT_EQ(bytes, binary);
}

TEST(WholeFiles, WriteCreatesTheFolderChainAndReplacesWhole)
{
    scratch_folder folder;
    const std::wstring chain = wide(folder.file("a")) + L"\\b\\c";
    const std::wstring path = chain + L"\\out.bin";
    // The first text is the longer one: overwriting it in place without cutting would leave
    // "secondversion, longer".
    EXPECT_TRUE(WriteWholeFile(chain, path, "first version, longer"));
    EXPECT_TRUE(WriteWholeFile(chain, path, "second"));
    EXPECT_EQ(folder.read("a\\b\\c\\out.bin"), "second");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(chain), std::filesystem::directory_iterator()), 1);
}

TEST(WholeFiles, WriteFailuresAreReported)
{
    scratch_folder folder;
    folder.write("plain.txt", "a file, not a folder");
    const std::wstring as_folder = wide(folder.file("plain.txt"));
    EXPECT_FALSE(WriteWholeFile(as_folder, as_folder + L"\\x.bin", "data"));
    // An empty folder is refused although the target's own folder exists, and no file may appear.
    EXPECT_FALSE(WriteWholeFile(L"", wide(folder.file("x.bin")), "data"));
    EXPECT_FALSE(FileExists(wide(folder.file("x.bin"))));
    // The target's folder exists but the file cannot be written there.
    EXPECT_FALSE(WriteWholeFile(wide(folder.str()), wide(folder.file("missing")) + L"\\x.bin", "data"));

    // A file another program holds without sharing is not replaced, and the failure is seen.
    folder.write("held.bin", "old");
    // Share mode 0 shuts out other opens of the file until the handle is closed.
    const HANDLE held = CreateFileW(wide(folder.file("held.bin")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteWholeFile(wide(folder.str()), wide(folder.file("held.bin")), "new"));
    // Closed before the read below, which the handle would otherwise block as well.
    CloseHandle(held);
    EXPECT_EQ(folder.read("held.bin"), "old");
}

TEST(WholeFiles, AWriteThatFailsPartWayLeavesTheOldFileAndNoTemporaryFile)
{
    scratch_folder folder;
    folder.write("kept.bin", "the old content");
    {
        // Writes fail while this object lives; the inner scope ends it before the last save, which
        // must succeed.
        tdr::testing::failing_disk full;
        EXPECT_FALSE(WriteWholeFile(wide(folder.str()), wide(folder.file("kept.bin")), std::string(4096, 'n')));
        EXPECT_FALSE(WriteWholeFile(wide(folder.str()), wide(folder.file("new.bin")), std::string(4096, 'n')));
    }
    EXPECT_EQ(folder.read("kept.bin"), "the old content");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"kept.bin"});
    // The real writer is back.
    EXPECT_TRUE(WriteWholeFile(wide(folder.str()), wide(folder.file("kept.bin")), "new"));
    EXPECT_EQ(folder.read("kept.bin"), "new");
}

// The folder of a small disk: writes there fill it and then fail as a full disk does, whoever
// makes them; writes elsewhere go on.
TEST(WholeFiles, AFillingFolderTakesWritesUntilItIsFull)
{
    scratch_folder folder, elsewhere;
    CreateDirectoryA(folder.file("sub").c_str(), nullptr);
    folder.write("source.bin", std::string(300, 's'));
    {
        tdr::testing::filling_folder small(folder.file("sub"), 1000);
        EXPECT_TRUE(WriteWholeFile(wide(folder.file("sub")), wide(folder.file("sub\\a.bin")), std::string(600, 'a')));
        EXPECT_TRUE(CopyFileA(folder.file("source.bin").c_str(), folder.file("sub\\b.bin").c_str(), FALSE));
        EXPECT_EQ(small.used(), 900u);
        // 100 bytes left: the copy writes them and fails, leaving its cut file as the system does.
        EXPECT_FALSE(CopyFileA(folder.file("source.bin").c_str(), folder.file("sub\\c.bin").c_str(), FALSE));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
        EXPECT_EQ(folder.read("sub\\c.bin"), std::string(100, 's'));
        // The cut c.bin brought the folder to 1000 bytes. The replacement of 700 finds no room
        // while the old a.bin still takes its 600, so the save fails and a.bin stays.
        EXPECT_FALSE(WriteWholeFile(wide(folder.file("sub")), wide(folder.file("sub\\a.bin")), std::string(700, 'n')));
        EXPECT_EQ(folder.read("sub\\a.bin"), std::string(600, 'a'));
        // Overwriting in place takes no room.
        const HANDLE a = CreateFileA(folder.file("sub\\a.bin").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        // These 600 bytes fall on the 600 already there, so the file does not grow and the write
        // passes in a full folder.
        EXPECT_TRUE(WriteFile(a, std::string(600, 'r').data(), 600, &written, nullptr));
        CloseHandle(a);
        EXPECT_EQ(folder.read("sub\\a.bin"), std::string(600, 'r'));
        EXPECT_TRUE(WriteWholeFile(wide(elsewhere.str()), wide(elsewhere.file("big.bin")), std::string(5000, 'e')));
    }
    // The limit ended with small. FALSE lets the copy replace the cut c.bin, now with all 300
    // bytes.
    EXPECT_TRUE(CopyFileA(folder.file("source.bin").c_str(), folder.file("sub\\c.bin").c_str(), FALSE));
    EXPECT_EQ(folder.read("sub\\c.bin"), std::string(300, 's'));
}

// Or, as Wine on a full disk of the host, it cuts a write short and answers success; only a write
// of which nothing fits fails. A whole-file save fails all the same and keeps the old file.
TEST(WholeFiles, AFillingFolderCanCutAWriteShort)
{
    scratch_folder folder;
    folder.write("kept.bin", "the old content");  // 15 bytes
    // The 15 bytes already there count against the limit, leaving 100 - 15 = 85.
    tdr::testing::filling_folder small(folder.str(), 100, tdr::testing::filling_folder::overflow::short_write);
    const HANDLE file = CreateFileA(folder.file("new.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, std::string(200, 'n').data(), 200, &written, nullptr));
    EXPECT_EQ(written, 85u);
    EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    CloseHandle(file);
    EXPECT_EQ(folder.read("new.bin"), std::string(85, 'n'));
    // Deleting gives the 85 bytes back, so the save below has some room and meets the short write
    // rather than an outright failure.
    DeleteFileA(folder.file("new.bin").c_str());

    // Only 85 of the 200 bytes fit, though the system call answers success; the save must compare
    // the count written with the count asked for, or a cut file would replace the old one.
    EXPECT_FALSE(WriteWholeFile(wide(folder.str()), wide(folder.file("kept.bin")), std::string(200, 'n')));
    EXPECT_EQ(folder.read("kept.bin"), "the old content");
    EXPECT_EQ(small.used(), 15u);
}

TEST(FileQueries, ExistenceAndSize)
{
    scratch_folder folder;
    folder.write("five.txt", "12345");
    // Neither outcome is 99, so the 0 below was set by the call.
    int status = 99;
    EXPECT_EQ(QueryFileSize(wide(folder.file("five.txt")), status), 5);
    EXPECT_EQ(status, 0);
    QueryFileSize(wide(folder.file("none.txt")), status);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(FileExists(wide(folder.str())));
    EXPECT_TRUE(FileExists(wide(folder.file("five.txt"))));
    EXPECT_FALSE(FileExists(wide(folder.file("none.txt"))));
}

} // namespace files_test
