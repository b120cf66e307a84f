/*
 * Checks the text helpers of the utility library against fixed expectations, mostly by walking a
 * table of cases. A helper that works on a char buffer as well as on std::string is run both ways,
 * because the two need not give the same text. Several buffers are a few bytes too small, which
 * pins down where a text is cut. The version tests read the running test program itself, and the
 * command line tests depend on the search path and current folder of the process.
 */
#include "tdr/utility/text_utils.h"

#include "tdr/utility/testing/scratch_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>

namespace text_utils_test {

using tdr::testing::scratch_folder;

namespace {

std::string program_path()
{
    // One byte more than the call may fill, all zero: the path stays terminated even when it is
    // cut at MAX_PATH, and is empty if the call fails.
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

} // namespace

TEST(VersionInfo, StringsOfTheFirstTranslation)
{
    const std::string exe = program_path();
    EXPECT_EQ(GetVersionInfoString(exe.c_str(), "FileVersion"), "3.1.0.12");
    EXPECT_EQ(GetBuildVersion(exe.c_str()), "2026.12.14-a");
    EXPECT_DOUBLE_EQ(GetFileVersionNumber(exe.c_str()), 3.1);
    EXPECT_EQ(GetVersionInfoString(exe.c_str(), "NoSuchKey"), "");
    // A file without version information.
    EXPECT_EQ(GetVersionInfoString(UTILITY_RECORDING_SCRIPT_DLL, "FileVersion"), "");
    EXPECT_DOUBLE_EQ(GetFileVersionNumber(UTILITY_RECORDING_SCRIPT_DLL), 0);
}

TEST(ChangeFileExtension, ReplacesOrAdds)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* expected;
    };
    // Only a dot behind the last backslash starts an extension, so "data.old" stays whole, and
    // only the last of several extensions is replaced. An empty extension still leaves the dot.
    const Case cases[] = {
        {"C:\\data\\pumps.pmp", "ini", "C:\\data\\pumps.ini"},
        {"C:\\data.old\\pumps", "ini", "C:\\data.old\\pumps.ini"},
        {"pumps.tar.gz", "txt", "pumps.tar.txt"},
        {"C:\\data\\pumps.pmp", "", "C:\\data\\pumps."},
    };
    for (const auto& c : cases) {
        char path[260];
        std::strcpy(path, c.path);
        ChangeFileExtension(path, c.extension);
        EXPECT_STREQ(path, c.expected) << c.path;
        std::string s = c.path;
        ChangeFileExtension(s, c.extension);
        EXPECT_EQ(s, c.expected) << c.path;
    }
    // No size is passed, so it comes from the array type: 8 bytes hold "abc.lon" and the
    // terminator.
    char small[8] = "abc.txt";
    ChangeFileExtension(small, "longext");
    EXPECT_STREQ(small, "abc.lon");
}

TEST(UrlEncode, PercentEncodesBytesThatAreNotLettersOrDigits)
{
    struct Case {
        const char* text;
        std::size_t size;
        const char* expected;
    };
    // An escape is written whole or not at all, but the text after it goes on. "ab%20" needs 6
    // bytes with its terminator; with 5 the escape is skipped, and 'c' and 'd' still fit.
    const Case cases[] = {
        {"a b&c", 64, "a%20b%26c"},
        {"\t", 64, "%09"},
        {"caf\xe9", 64, "caf%e9"},  // bytes above 127 as one byte, never sign-extended
        {"ab cd", 6, "ab%20"},
        {"ab cd", 5, "abcd"},  // "%20" no longer fits and is dropped
        {"", 8, ""},
    };
    for (const auto& c : cases) {
        char out[64];
        std::memset(out, '#', sizeof out);
        UrlEncode(c.text, out, c.size);
        EXPECT_STREQ(out, c.expected) << c.text << " / " << c.size;
        // With a size of 64 there is no byte behind the output to look at.
        if (c.size < sizeof out) {
            EXPECT_EQ(out[c.size], '#') << "written past the output";
        }
    }
}

TEST(EscapeAmpersands, InPlaceJoinsRunsAndTheCopyDoublesEach)
{
    struct Case {
        const char* text;
        const char* in_place;
        const char* copy;
    };
    // In place, a run between other characters becomes one "&&" and runs at either end vanish. The
    // copy doubles each ampersand wherever it stands, so three become six.
    const Case cases[] = {
        {"a&b", "a&&b", "a&&b"}, {"a&&b", "a&&b", "a&&&&b"}, {"&a&", "a", "&&a&&"},
        {"&&&", "", "&&&&&&"},   {"", "", ""},               {"no amp", "no amp", "no amp"},
    };
    for (const auto& c : cases) {
        char text[64];
        std::strcpy(text, c.text);
        EscapeAmpersands(text);
        EXPECT_STREQ(text, c.in_place) << c.text;
        EXPECT_EQ(EscapeAmpersands(std::string(c.text)), c.copy) << c.text;
    }
    char tight[5] = "a&b";
    EscapeAmpersands(tight);
    EXPECT_STREQ(tight, "a&&b");
    char tighter[4] = "a&b";
    EscapeAmpersands(tighter);
    EXPECT_STREQ(tighter, "a&&");
}

TEST(SplitCommandLine, ProgramFoundOnTheSearchPath)
{
    char program[260], arguments[260];
    // The blank before the arguments is kept, and the program is given as typed, without ".exe".
    SplitCommandLine("cmd /c echo hi", program, sizeof program, arguments, sizeof arguments);
    EXPECT_STREQ(program, "cmd");
    EXPECT_STREQ(arguments, " /c echo hi");

    // When no program is found, the whole line counts as the program and the arguments are
    // emptied.
    SplitCommandLine("no_such_program_here arg", program, sizeof program, arguments, sizeof arguments);
    EXPECT_STREQ(program, "no_such_program_here arg");
    EXPECT_STREQ(arguments, "");

    SplitCommandLine("cmd /c", nullptr, 0, arguments, sizeof arguments);
    EXPECT_STREQ(arguments, " /c");
}

TEST(SplitCommandLine, NeverTakesAProgramFromTheCurrentFolder)
{
    scratch_folder folder;
    folder.write("localtool.exe", "MZ");
    char previous[MAX_PATH + 1] = {};
    GetCurrentDirectoryA(sizeof previous, previous);
    // Without this change of folder the test would pass without having tried anything.
    ASSERT_TRUE(SetCurrentDirectoryA(folder.str().c_str()));
    char program[260], arguments[260];
    SplitCommandLine("localtool arg", program, sizeof program, arguments, sizeof arguments);
    // Restored before the checks: the current folder belongs to the whole process, and Windows
    // does not remove a folder while it is in use as one.
    SetCurrentDirectoryA(previous);
    EXPECT_STREQ(program, "localtool arg");
    EXPECT_STREQ(arguments, "");
}

TEST(SubstituteMarkers, PutsTextsInPlaceOfMarkersNeverFormatting)
{
    struct Case {
        const char* pattern;
        std::vector<std::string> texts;
        bool repeat_last, percent_escapes;
        const char* expected;
    };
    // Markers left over once the texts run out stay as "%s" unless the last text is repeated. "%%"
    // becomes '%' only with percent_escapes, and the 's' after it then makes no marker. Inserted
    // texts are not scanned again, so "%d" in a path survives.
    const Case cases[] = {
        {"Error launching %s", {"C:\\a %d.exe"}, false, false, "Error launching C:\\a %d.exe"},
        {"%s to %s", {"a"}, false, false, "a to %s"},
        {"%s to %s", {"a", "b"}, false, false, "a to b"},
        {"%s to %s", {}, false, false, "%s to %s"},
        {"%s\\Pumps %s", {"T"}, true, false, "T\\Pumps T"},
        {"100%% of %s %n", {"x"}, true, true, "100% of x %n"},
        {"100%% of %s", {"x"}, true, false, "100%% of x"},
        {"%%s", {"x"}, true, true, "%s"},
        {"%sdocs\\index.htm%s", {""}, true, false, "docs\\index.htm"},
        {"ends in %", {"x"}, true, true, "ends in %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tdr::utility::substitute_markers(c.pattern, c.texts, c.repeat_last, c.percent_escapes), c.expected)
            << c.pattern;
}

} // namespace text_utils_test
