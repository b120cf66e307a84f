/*
 * Checks CRC-32C sums of texts and files, and the list file that guards other files by such sums.
 * The first tests call CCrc directly; the fixture tests write two small files and a list into a
 * scratch folder and let VerifyCrcList judge them. A list holds one line per file and ends with a
 * checksum of its own lines, so it passes only when both levels agree. The constants build on each
 * other: file contents, their sums, the list lines with those sums, and the sum of the lines.
 */
#include "tdr/utility/crc.h"

#include "tdr/utility/testing/scratch_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace crc_test {

using tdr::testing::scratch_folder;

namespace {

// Checksums below come from an independent implementation of the same CRC.
const char* const logo = "BM-fake-bitmap";
const std::uint32_t logo_crc = 160797695u;
const char* const layout = "<Toolbar ID=\"1000\"/>";
const std::uint32_t layout_crc = 2920304860u;
// The numbers are logo_crc and layout_crc in decimal, so a change to either content has to be
// carried through here and into file_lines_crc.
const std::string file_lines = "logo.bmp\t160797695\r\nlayout.xml\t2920304860\r\n";
const std::uint32_t file_lines_crc = 473070056u;

class CrcList : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.write("logo.bmp", logo);
        folder.write("layout.xml", layout);
    }
    // Replaces crc.tbl on each call, so one test can try several lists against the same two files.
    bool verify(const std::string& list)
    {
        folder.write("crc.tbl", list);
        return VerifyCrcList(folder.file("crc.tbl").c_str());
    }
    scratch_folder folder;
};

} // namespace

TEST(Crc, TextAndFileChecksums)
{
    const CCrc crc;
    // Starts away from zero, so that a call which leaves result alone cannot pass unnoticed.
    std::uint32_t result = 1;
    EXPECT_EQ(crc.TextCrc("123456789", result), 0);
    // CRC-32C gives this value; the CRC-32 of zip files would give 0xCBF43926 for the same digits.
    EXPECT_EQ(result, 0xE3069283u);  // the standard check value of this polynomial
    crc.TextCrc("", result);
    EXPECT_EQ(result, 0u);

    scratch_folder folder;
    folder.write("logo.bmp", logo);
    folder.write("empty.bin", "");
    EXPECT_EQ(crc.FileCrc(folder.file("logo.bmp").c_str(), result), 0u);
    EXPECT_EQ(result, logo_crc);
    // An empty file has the sum 0, which is also what a failed read leaves in result. Only the
    // returned error code tells the two apart.
    EXPECT_EQ(crc.FileCrc(folder.file("empty.bin").c_str(), result), 0u);
    EXPECT_EQ(result, 0u);
    // A file longer than one read block.
    folder.write("big.bin", std::string(10000, '\x5a'));
    crc.FileCrc(folder.file("big.bin").c_str(), result);
    std::uint32_t text_result = 0;
    crc.TextCrc(std::string(10000, '\x5a').c_str(), text_result);
    EXPECT_EQ(result, text_result);
    result = 7;
    EXPECT_EQ(crc.FileCrc(folder.file("missing.bin").c_str(), result), static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(result, 0u);
}

TEST(Crc, AFileThatCannotBeReadToItsEndHasNoChecksum)
{
    // Another handle locks the second block: the read stops there with an error, and the
    // checksum of the first block alone must not pass for the file's.
    scratch_folder folder;
    folder.write("locked.bin", std::string(10000, 'x'));
    // Sharing both read and write lets FileCrc open the file beside this handle, so that the lock
    // below is what gets in its way.
    const HANDLE holder = CreateFileA(folder.file("locked.bin").c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // Locks bytes 4096 to 8191 of the 10000; the first 4096 stay readable.
    ASSERT_TRUE(LockFile(holder, 4096, 0, 4096, 0));
    const CCrc crc;
    std::uint32_t result = 7;
    // Windows calls it a lock violation, Wine a sharing violation.
    const unsigned long error = crc.FileCrc(folder.file("locked.bin").c_str(), result);
    EXPECT_TRUE(error == ERROR_LOCK_VIOLATION || error == ERROR_SHARING_VIOLATION) << error;
    EXPECT_EQ(result, 0u);
    UnlockFile(holder, 4096, 0, 4096, 0);
    CloseHandle(holder);
}

TEST_F(CrcList, PassesThenFailsAfterOneByteChanges)
{
    const std::string list = file_lines + std::to_string(file_lines_crc);
    EXPECT_TRUE(verify(list));
    // The new content has the same 14 characters but for the last, so a comparison of sizes would
    // not notice it.
    folder.write("logo.bmp", "BM-fake-bitmaq");
    EXPECT_FALSE(verify(list));
}

TEST_F(CrcList, ListChecksumMustMatchItsLines)
{
    struct Case {
        const char* name;
        std::string list;
        bool passes;
    };
    // The checksum must be the very end of the list: even a line end after it fails. A line
    // without a tab is left out of the sum, which is why the list with an empty line in the middle
    // still passes with the unchanged file_lines_crc.
    const Case cases[] = {
        {"wrong list checksum", file_lines + std::to_string(file_lines_crc + 1), false},
        {"line end after the checksum", file_lines + std::to_string(file_lines_crc) + "\r\n", false},
        {"line without tab is skipped", "logo.bmp\t160797695\r\n\r\nlayout.xml\t2920304860\r\n" +
                                            std::to_string(file_lines_crc), true},
        {"changed file line", "logo.bmp\t160797696\r\nlayout.xml\t2920304860\r\n" + std::to_string(file_lines_crc),
         false},
        {"missing file", file_lines + "gone.bmp\t0\r\n" + std::to_string(file_lines_crc), false},
        // Only the sum of the lines decides: there is no value that lets any list pass.
        {"no bypass value", "logo.bmp\t1\r\n4294967295", false},
        {"no bypass value zero", "logo.bmp\t1\r\n0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(verify(c.list), c.passes) << c.name;
}

TEST_F(CrcList, MissingOrHeldListFails)
{
    EXPECT_FALSE(VerifyCrcList(folder.file("crc.tbl").c_str()));
    folder.write("crc.tbl", file_lines + std::to_string(file_lines_crc));
    const HANDLE held = CreateFileA(folder.file("crc.tbl").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The list fails while another handle holds it, even one that only reads and shares reading;
    // the same list passes once that handle is closed.
    EXPECT_FALSE(VerifyCrcList(folder.file("crc.tbl").c_str()));
    CloseHandle(held);
    EXPECT_TRUE(VerifyCrcList(folder.file("crc.tbl").c_str()));
}

} // namespace crc_test
