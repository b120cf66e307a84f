// The help registry, with its calls to HTML Help and its pauses recorded instead of made.
#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>

#include <tdr/utility/testing/scratch_folder.h>

#include "toolkit_support.h"

#include <htmlhelp.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace help_system_test {

using namespace toolkit_test;

namespace {

// Shared journal of both recorders, one entry per call in the order made. Tests compare it whole
// or look at its last entry, and clear it between steps to judge one step alone.
std::vector<std::string> calls;
// What each recorded help call returns. The value is only compared, never used as a real window; a
// test sets it to null to make displays fail.
HWND help_window = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
std::string query_seen;

// Has the signature of HtmlHelpA so it can stand in for it. A null file name is logged as an empty
// one, since building a std::string from null is undefined.
HWND WINAPI record_help(HWND, const char* file, UINT command, DWORD_PTR data)
{
    const std::string name = file != nullptr ? file : "";
    switch (command) {
    case HH_CLOSE_ALL:
        calls.push_back("close all");
        break;
    case HH_DISPLAY_TOPIC:
        calls.push_back("topic " + name);
        break;
    case HH_DISPLAY_TOC:
        calls.push_back("contents " + name);
        break;
    case HH_DISPLAY_SEARCH: {
        const auto* query = reinterpret_cast<const HH_FTS_QUERY*>(data);
        calls.push_back("search " + name);
        // The query is turned into text during the call, so no pointer to the caller's structure
        // is kept. The size comes first, so a wrongly filled cbStruct shows up in the comparison.
        query_seen = std::to_string(query->cbStruct) + " " + (query->pszSearchQuery ? query->pszSearchQuery : "(none)");
        break;
    }
    case HH_HELP_CONTEXT:
        calls.push_back("context " + name + " " + std::to_string(data));
        break;
    default:
        // An unexpected command still leaves an entry, so comparisons of the whole list fail
        // instead of missing it.
        calls.push_back("other");
    }
    return help_window;
}

void record_pause(unsigned milliseconds)
{
    calls.push_back("pause " + std::to_string(milliseconds));
}

// Installs the recorders for the length of one test. Declare it before the CHelpSystem: locals are
// destroyed in reverse order, so the registry's closing call still reaches the recorder.
struct recorded_help {
    recorded_help()
    {
        calls.clear();
        // Undoes the null that a failure test may have left behind, so tests don't depend on their
        // order.
        help_window = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
        tdr::gui::detail::set_help_platform(record_help, record_pause);
    }
    ~recorded_help() { tdr::gui::detail::set_help_platform(nullptr, nullptr); }
};

// Folder of the running program with its trailing backslash: C:\bin\tests.exe gives C:\bin\.
// Without a backslash, npos + 1 wraps to 0 and the result is empty.
std::string program_folder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text = path;
    return text.substr(0, text.rfind('\\') + 1);
}

} // namespace

TEST(HelpSystem, SwitchingToAnotherSetClosesHelpWindowsAfterAPause)
{
    recorded_help recorder;
    tdr::testing::scratch_folder folder;
    const std::string file = folder.file("VORTANO.CHM");
    {
        // The inner scope ends the registry's life before the last check, which needs the calls
        // made by its destructor.
        CHelpSystem help;
        help.Register("Basic", file.c_str(), "Indexed_Help");
        help.Register("Dialog", file.c_str(), "Dialog_Help");
        help.Register("Tutorial", folder.file("TVORTANO.CHM").c_str(), "Tutorial_Help");

        EXPECT_EQ(help.ShowContext("Dialog", 1300), help_window);
        EXPECT_EQ(help.ShowContext("Dialog", 2500), help_window);
        // The first display never pauses; staying in one set neither closes nor pauses.
        EXPECT_EQ(calls, (std::vector<std::string>{"context " + file + ">Dialog_Help 1300",
                                                   "context " + file + ">Dialog_Help 2500"}));
        calls.clear();
        EXPECT_EQ(help.ShowContents("Basic"), help_window);
        // Another set closes all help windows first, although it opens the same file.
        EXPECT_EQ(calls, (std::vector<std::string>{"close all", "pause 300", "topic " + file, "contents " + file}));
        calls.clear();
        // Still in Basic, so there is no closing or pause, but the file's topic is again opened
        // before the search. Neither call names a window after the file, unlike a context call.
        EXPECT_EQ(help.Search("Basic", "impeller"), help_window);
        EXPECT_EQ(calls, (std::vector<std::string>{"topic " + file, "search " + file}));
        EXPECT_EQ(query_seen, std::to_string(sizeof(HH_FTS_QUERY)) + " impeller");
        calls.clear();
    }
    // The last registry to go closes every help window.
    EXPECT_EQ(calls, std::vector<std::string>{"close all"});
}

TEST(HelpSystem, UnknownSetFallsBackToTheFirstAndRegisteringANameAgainReplacesIt)
{
    recorded_help recorder;
    tdr::testing::scratch_folder folder;
    CHelpSystem help;
    help.Register("Basic", folder.file("VORTANO.CHM").c_str(), "Indexed_Help");
    help.Register("Dialog", folder.file("VORTANO.CHM").c_str(), "Dialog_Help");
    // Differs from the second name only in case, so it replaces that entry in place: the count
    // stays 2 and the new spelling is kept.
    help.Register("dialog", folder.file("OTHER.CHM").c_str(), "Other_Help");
    ASSERT_EQ(help.Sets().size(), 2u);
    EXPECT_EQ(help.Sets()[1].name, "dialog");
    EXPECT_EQ(help.Sets()[1].window, "Other_Help");

    help.ShowContext("DIALOG", 5);
    EXPECT_EQ(calls.back(), "context " + folder.file("OTHER.CHM") + ">Other_Help 5");
    help.ShowContext("Troubleshooting", 7);
    EXPECT_EQ(calls.back(), "context " + folder.file("VORTANO.CHM") + ">Indexed_Help 7");
    // The name asked for is remembered, not that of the first set which answered.
    EXPECT_EQ(help.LastSet(), "Troubleshooting");
}

TEST(HelpSystem, BareFileNamesAreTakenFromBesideTheProgram)
{
    recorded_help recorder;
    tdr::testing::scratch_folder folder;
    // A help file planted in the current folder must not be the one opened.
    folder.write("VORTANO.CHM", "planted");
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    SetCurrentDirectoryA(folder.str().c_str());
    CHelpSystem help;
    help.Register("Basic", "VORTANO.CHM", "Indexed_Help");
    help.ShowContext("Basic", 1);
    // The current folder belongs to the whole process, so it is put back before the checks and
    // before the scratch folder is removed.
    SetCurrentDirectoryA(current);
    EXPECT_EQ(help.Sets()[0].file, program_folder() + "VORTANO.CHM");
    EXPECT_EQ(calls.back(), "context " + program_folder() + "VORTANO.CHM>Indexed_Help 1");
}

TEST(HelpSystem, FinderPrefersTheLanguagesFileThenTheEnglishOne)
{
    recorded_help recorder;
    CLanguage german;
    ASSERT_TRUE(german.LoadTableFrom(toolkit_table_path));
    german.SetLanguage(1031);
    struct Case {
        // Files written to the folder before the display; opened is the one the finder should then
        // pick.
        std::vector<std::string> present;
        std::string opened;
    };
    const Case cases[] = {
        {{"VORTANO_Deutsch.CHM", "VORTANO_English.CHM", "VORTANO.CHM"}, "VORTANO_Deutsch.CHM"},
        {{"VORTANO_English.CHM", "VORTANO.CHM"}, "VORTANO_English.CHM"},
        {{"VORTANO.CHM"}, "VORTANO.CHM"},
        {{}, "VORTANO.CHM"},  // passed on as registered; HTML Help reports it missing
    };
    for (const Case& c : cases) {
        // A new folder for each case, so files from an earlier one can't satisfy the finder.
        tdr::testing::scratch_folder folder;
        for (const std::string& name : c.present) folder.write(name, "help");
        CHelpSystem help;
        // The registry takes ownership of the finder, but the finder holds a plain pointer to
        // german, which therefore has to outlive the registry.
        help.Register("Dialog", folder.file("VORTANO.CHM").c_str(),
                      std::unique_ptr<HelpFileFinder>(new LocalizedHelpFileFinder(&german)), "Dialog_Help");
        help.ShowContext("Dialog", 1300);
        EXPECT_EQ(help.Sets()[0].resolved_file, folder.file(c.opened)) << c.opened;
        EXPECT_EQ(calls.back(), "context " + folder.file(c.opened) + ">Dialog_Help 1300");
    }

    const LocalizedFileName names(&german);
    EXPECT_EQ(names.LocalizedName("VORTANO.CHM", 1031), "VORTANO_Deutsch.CHM");
    // The dot in the folder name is not an extension. The suffix goes before the file's own
    // extension, or at the end when it has none, as with README.
    EXPECT_EQ(names.LocalizedName("C:\\Help.Files\\VORTANO.CHM", 1033), "C:\\Help.Files\\VORTANO_English.CHM");
    EXPECT_EQ(names.LocalizedName("C:\\Help.Files\\README", 1033), "C:\\Help.Files\\README_English");
    EXPECT_EQ(names.LocalizedNameCurrent("TVORTANO.CHM"), "TVORTANO_Deutsch.CHM");
}

TEST(HelpSystem, FailedDisplayShowsTheErrorBox)
{
    recorded_help recorder;
    // Must follow the recorder, whose constructor sets a non-null window again.
    help_window = nullptr;  // as HTML Help answers for a missing file or topic
    tdr::testing::scratch_folder folder;
    // The file has to exist here; a missing one gives the shorter message checked in the next
    // test.
    folder.write("VORTANO.CHM", "help");
    const std::string file = folder.file("VORTANO.CHM");
    CHelpSystem help;
    help.Register("Basic", file.c_str(), "Indexed_Help");
    help.Register("Dialog", file.c_str(), "Dialog_Help");

    std::vector<std::string> boxes;
    const auto answer = answer_box("Help", IDOK, boxes);
    {
        // One answer per expected box, set up before the calls that raise them. Contents and
        // search give a single box each, although they open a topic as well.
        ui_steps steps({answer, answer, answer});
        EXPECT_EQ(help.ShowContext("Dialog", 1300), nullptr);
        EXPECT_EQ(help.ShowContents("Dialog"), nullptr);
        EXPECT_EQ(help.Search("Basic", "seal"), nullptr);
        EXPECT_FALSE(steps.timed_out());
    }
    const std::string head = "An error occured trying to display help information.\r\n\r\nFile: " + file + "\r\n";
    const std::string tail = "\r\n\r\n***********DEBUG MESSAGE ONLY*********.";
    ASSERT_EQ(boxes.size(), 3u);
    // String and Parameter depend on the action: window name and context number here, both blank
    // or 0 for contents, and the search words with 0 for a search.
    EXPECT_EQ(boxes[0], head + "Action: Opening a context page\r\nString: Dialog_Help\r\nParameter: 1300" + tail);
    EXPECT_EQ(boxes[1], head + "Action: Displaying help contents\r\nString: \r\nParameter: 0" + tail);
    EXPECT_EQ(boxes[2], head + "Action: Searching the file\r\nString: seal\r\nParameter: 0" + tail);
}

TEST(HelpSystem, MissingHelpFileIsNamedPlainly)
{
    recorded_help recorder;
    help_window = nullptr;
    tdr::testing::scratch_folder folder;
    // Only a path is formed; nothing is written there, so the file is missing.
    const std::string file = folder.file("VORTANO.CHM");
    CHelpSystem help;
    help.Register("Basic", file.c_str(), "Indexed_Help");
    help.Register("Dialog", file.c_str(), "Dialog_Help");

    std::vector<std::string> boxes;
    const auto answer = answer_box("Help", IDOK, boxes);
    {
        ui_steps steps({answer, answer});
        EXPECT_EQ(help.ShowContents("Basic"), nullptr);
        EXPECT_EQ(help.ShowContext("Dialog", 1300), nullptr);
        EXPECT_FALSE(steps.timed_out());
    }
    // Without this count, an empty list would pass the loop below unchecked.
    ASSERT_EQ(boxes.size(), 2u);
    for (const std::string& box : boxes) {
        EXPECT_EQ(box, "The help file " + file + " is not installed.");
        EXPECT_EQ(box.find("DEBUG"), std::string::npos);
    }
}

} // namespace help_system_test
