// Starting a catalog's report program: where it is looked for, its command line and
// environment, what is collected from it, and the failures that stop a printout.

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>
#include <tdr/utility/print_job.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <shellapi.h>
#include <windows.h>

#include <chrono>
#include <codecvt>
#include <locale>

namespace report_program_test {

using namespace tdr::pump_catalog::serialization;

namespace {

// Lets Windows split the command line, so the tests check the quoting against the parser's own
// rules and not against a second copy of them.
std::vector<std::string> parsed(const std::string& command_line)
{
    // Widens and later narrows character by character, which is enough for the plain ASCII texts
    // used here but would not convert others.
    const std::wstring wide(command_line.begin(), command_line.end());
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(wide.c_str(), &count);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        const std::wstring word(words[i]);
        out.emplace_back(word.begin(), word.end());
    }
    // CommandLineToArgvW returns the array and its words in one block, which the caller frees with
    // LocalFree. The words were copied before this.
    LocalFree(words);
    return out;
}

// A catalog file in a folder of the scratch space, with the test report program beside it
// under the names asked for.
struct catalog_folder {
    explicit catalog_folder(const std::string& sub = "catalog", const std::vector<std::string>& programs = {})
        : folder(scratch.file(sub))
    {
        // The folder must exist before programs are copied in. The catalog file itself is never
        // written; only its path matters for finding the program.
        CreateDirectoryA(folder.c_str(), nullptr);
        catalog.file_name = folder + "\\DEMO.PMP";
        for (const auto& name : programs)
            EXPECT_TRUE(CopyFileA(VORTANO_REPORT_PROGRAM, (folder + "\\" + name).c_str(), FALSE)) << name;
    }
    std::string read(const std::string& name) const
    {
        // The scratch folder reads by a name relative to itself, so its own path and the backslash
        // after it are cut off: "catalog\seen.txt" remains.
        return scratch.read(folder.substr(scratch.str().size() + 1) + "\\" + name);
    }
    // The lines of seen.txt that begin with the prefix.
    std::vector<std::string> seen(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        std::istringstream in(read("seen.txt"));
        // rfind() with position 0 matches only at the start of the line. The prefix is removed
        // from what is returned, so "arg1=Report.exe" asked for with "arg" gives "1=Report.exe".
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
        return lines;
    }

    // Must stay ahead of folder: members are initialised in the order of declaration, and folder
    // is built from scratch.file().
    tdr::testing::scratch_folder scratch;
    std::string folder;
    tdr::pump_catalog::CPumpCatalog catalog;
};

// Every key has a different number, so two swapped keys would show in the command line. The graph
// key is left unset and is expected there as 0.
custom_print_ids some_keys()
{
    custom_print_ids ids;
    ids.units = 12;
    ids.fluid = 2;
    ids.criteria = 3;
    ids.motor = 4;
    ids.static_pump = 6;
    ids.header = 7;
    ids.calc_pump = 8;
    ids.custom_headers = 9;
    ids.curve_type = 10;
    return ids;
}

// Declared before db, which is constructed from it; within one source file such objects are
// initialised in the order they appear.
const Units units;
const custom_print_db db(units, custom_print_connect_string);

// Returns the message of a report_program_error, or a fixed text if the call went through, so a
// test can compare both outcomes as strings. Other exceptions pass on to the test framework.
template <class Call>
std::string failure_of(Call call)
{
    try {
        call();
    } catch (const report_program_error& e) {
        return e.what();
    }
    return "<no failure>";
}

} // namespace

TEST(ReportProgramCommandLine, EveryArgumentSurvivesTheWindowsParsing)
{
    // Each entry stresses one rule of the Windows parser: blanks and tabs split words, an empty
    // argument disappears unless it is quoted, and backslashes count as escapes only in front of a
    // quote. So "C:\with blank\" needs its last backslash doubled before the closing quote, while
    // "back\slash" stays as it is.
    const std::vector<std::string> arguments = {"plain",
                                                "two words",
                                                "",
                                                "say \"hi\"",
                                                "C:\\trailing\\",
                                                "C:\\with blank\\",
                                                "\\\\\"",
                                                "tab\there",
                                                "back\\slash",
                                                "HP \"Laser\" \\\\server\\queue\\",
                                                "-paramUNITS_ID=12"};
    // The program's own path contains a blank as well, so the first word must be quoted too or it
    // would end at "my".
    const std::string program = "Z:\\catalogs\\my catalogs\\REPORT.EXE";
    std::vector<std::string> expected{program};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(parsed(make_command_line(program, arguments)), expected);
}

TEST(ReportProgramCommandLine, QuotesOnlyWhatNeedsThem)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"REPORT.EXE", "REPORT.EXE"},
                 {"C:\\a b\\REPORT.EXE", "\"C:\\a b\\REPORT.EXE\""},
                 {"", "\"\""},
                 {"a\"b", "\"a\\\"b\""},
                 {"a b\\", "\"a b\\\\\""},
                 {"x\\\"y", "\"x\\\\\\\"y\""}};
    for (const auto& c : cases)
        EXPECT_EQ(quote_argument(c.in), c.out) << c.in;
}

TEST(ReportProgramCommandLine, ArgumentsInTheirOrder)
{
    custom_print_ids ids = some_keys();
    // The keys follow in a fixed order, including the graph key that is 0. The printer's name is
    // an argument of its own after -printer and still has its plain quotes; quoting is left to
    // make_command_line().
    EXPECT_EQ(report_program_arguments(ids, "Report.exe", true, "Office \"A\""),
              (std::vector<std::string>{"Report.exe", "-paramUNITS_ID=12", "-paramFLUID_ID=2", "-paramCRITERIA_ID=3",
                                        "-paramMOTOR_ID=4", "-paramGRAPH_ID=0", "-paramSTATIC_PUMP_ID=6",
                                        "-paramHEADER_ID=7", "-paramCALC_PUMP_ID=8", "-paramCUSTOM_HEADERS_ID=9",
                                        "-paramCURVE_TYPE_ID=10", "-pdf", "-printer", "Office \"A\""}));
    const auto plain = report_program_arguments(ids, "Report.exe", false, "");
    // The program's name and ten keys.
    EXPECT_EQ(plain.size(), 11u) << "no -pdf, no -printer";
    EXPECT_EQ(plain.back(), "-paramCURVE_TYPE_ID=10");
}

TEST(ReportProgramPath, OnlyAPlainNameInTheCatalogsFolder)
{
    // The program's name takes the place of the catalog's file name in its path.
    EXPECT_EQ(report_program_path("Z:\\data\\cat\\DEMO.PMP", "REPORT.EXE"), "Z:\\data\\cat\\REPORT.EXE");
    // Both kinds of slash are refused, and so are "." and "..". "C:REPORT.EXE" has no slash at
    // all, yet it names a file on a drive's current folder, so a check for separators alone would
    // let it through.
    for (const char* name : {"..\\REPORT.EXE", "sub\\REPORT.EXE", "sub/REPORT.EXE", "C:REPORT.EXE",
                             "C:\\Windows\\notepad.exe", "\\\\server\\share\\r.exe", "..", "."}) {
        const std::string message = failure_of([&] { report_program_path("Z:\\data\\cat\\DEMO.PMP", name); });
        EXPECT_NE(message.find("is not a plain file name in the catalog's folder"), std::string::npos)
            << name << ": " << message;
    }
}

TEST(ReportProgramLaunch, NoSuchProgramStartsNothing)
{
    catalog_folder f;
    // Filled beforehand to show that the buffer is left as it was when nothing is started.
    std::vector<unsigned char> output{1, 2};
    EXPECT_EQ(db.run_report_program(some_keys(), f.catalog, "REPORT.EXE", output, true, ""), 0);
    EXPECT_EQ(output, (std::vector<unsigned char>{1, 2}));
    // An empty name is treated like a missing program and returns 0. A name with a path in it is
    // an error instead, as the next check shows.
    EXPECT_EQ(db.run_report_program(some_keys(), f.catalog, "", output, true, ""), 0);
    EXPECT_NE(failure_of([&] { db.run_report_program(some_keys(), f.catalog, "..\\REPORT.EXE", output, true, ""); }),
              "<no failure>");
}

TEST(ReportProgramLaunch, TheProgramGetsItsArgumentsAndFolderAndItsOutputIsKept)
{
    const struct {
        const char* what;
        const char* folder;
        bool pdf;
        std::string printer;
    } cases[] = {{"folder with blanks, PDF", "my catalogs", true, ""},
                 {"printer with quotes and backslashes", "catalog", false, "Office \"3rd\" \\\\srv\\q\\"}};
    for (const auto& c : cases) {
        // A new folder for each case, so that seen.txt and written.pdf come from this run only.
        catalog_folder f(c.folder, {"Report.exe"});
        std::vector<unsigned char> output;
        EXPECT_EQ(db.run_report_program(some_keys(), f.catalog, "Report.exe", output, c.pdf, c.printer), 1) << c.what;
        // The test program leaves its document in written.pdf, which gives the collected output
        // something to be compared with byte for byte. The size of 1000 rules out two empty texts
        // matching.
        const std::string written = f.read("written.pdf");
        EXPECT_EQ(written.size(), 1000u) << c.what;
        EXPECT_EQ(std::string(output.begin(), output.end()), written) << c.what;

        std::vector<std::string> expected = report_program_arguments(some_keys(), "Report.exe", c.pdf, c.printer);
        // The program numbers its arguments from 1, and argument 1 is its file name again, since
        // word 0 of the command line is the program itself. Building the lines from
        // report_program_arguments() checks the quoting through a real start, including the
        // printer's quotes and trailing backslash.
        EXPECT_EQ(f.seen("arg"), [&] {
            std::vector<std::string> lines;
            for (std::size_t i = 0; i < expected.size(); ++i)
                lines.push_back(std::to_string(i + 1) + "=" + expected[i]);
            return lines;
        }()) << c.what;
        // The program runs with the catalog's folder as its current folder, whatever the folder of
        // the test is.
        EXPECT_EQ(f.seen("CD="), std::vector<std::string>{f.folder}) << c.what;
    }
}

TEST(ReportProgramLaunch, ALoadedCatalogsProgramIsSoughtWhereTheCatalogWasOpened)
{
    // A catalog read from a file keeps the bare name it was made under; the program lies beside
    // the file it was opened from, and never in the current folder.
    catalog_folder f("opened here", {"REPORT.EXE"});
    // Moves the full path to catalog_path and leaves only the bare name in file_name. The path
    // must then be used to find the program, as the bare name has no folder to look in.
    f.catalog.catalog_path = f.catalog.file_name;
    f.catalog.file_name = "DEMO.PMP";
    std::vector<unsigned char> output;
    EXPECT_EQ(db.run_report_program(some_keys(), f.catalog, "REPORT.EXE", output, true, ""), 1);
    EXPECT_EQ(f.seen("CD="), std::vector<std::string>{f.folder});
}

TEST(ReportProgramLaunch, AFailingProgramFailsThePrintout)
{
    catalog_folder f("catalog", {"FAIL.EXE", "NOPDF.EXE", "SILENT.EXE"});
    // One buffer serves all four runs, so the checks also show that each run replaces what the one
    // before had left.
    std::vector<unsigned char> output;
    EXPECT_EQ(failure_of([&] { db.run_report_program(some_keys(), f.catalog, "FAIL.EXE", output, true, ""); }),
              "The report program FAIL.EXE ended with exit code 3.");
    // What the program wrote before it failed is still handed over, although the call ends with an
    // exception.
    EXPECT_EQ(std::string(output.begin(), output.end()), "%PDF-1.4 cut short");
    EXPECT_EQ(failure_of([&] { db.run_report_program(some_keys(), f.catalog, "NOPDF.EXE", output, true, ""); }),
              "The report program NOPDF.EXE wrote no PDF document.");
    // Printing to a printer asks for no PDF: whatever the program says is its own.
    EXPECT_EQ(db.run_report_program(some_keys(), f.catalog, "NOPDF.EXE", output, false, ""), 1);
    EXPECT_EQ(std::string(output.begin(), output.end()), "Report printed.");
    EXPECT_EQ(failure_of([&] { db.run_report_program(some_keys(), f.catalog, "SILENT.EXE", output, true, ""); }),
              "The report program SILENT.EXE wrote no PDF document.");
    // The buffer held "Report printed." from the run before, so being empty shows that it was
    // cleared.
    EXPECT_TRUE(output.empty());
}

TEST(ReportProgramLaunch, AWaitThatFailsAndAnUnreadableExitCodeAreNoSuccess)
{
    // A handle closed meanwhile cannot be waited for and gives no exit code.
    const HANDLE gone = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(gone, nullptr);
    CloseHandle(gone);
    // A failed wait has a result of its own, distinct from ended, so it cannot be mistaken for a
    // program that has finished.
    EXPECT_EQ(wait_for_report_program(gone, false), program_wait::failed);
    EXPECT_THROW(report_program_exit_code(gone, "REPORT.EXE"), report_program_error);

    // A program that has ended: its wait ends, and its own exit code is read.
    catalog_folder f("catalog", {"FAIL.EXE"});
    const std::string path = f.folder + "\\FAIL.EXE";
    // The test program takes its behaviour from the name in its first argument.
    std::string command = "FAIL.EXE FAIL.EXE";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The command line is passed as a writable buffer, as CreateProcess requires for its second
    // parameter. The path is given separately, so the program is not searched for.
    ASSERT_TRUE(CreateProcessA(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
    // Both handles belong to the caller. The thread's is not needed and is closed at once; the
    // process handle stays open for the wait and the exit code.
    CloseHandle(process.hThread);
    // The wait has to come before the exit code, because a process that is still running has no
    // final code to read.
    EXPECT_EQ(wait_for_report_program(process.hProcess, false), program_wait::ended);
    EXPECT_EQ(report_program_exit_code(process.hProcess, "FAIL.EXE"), 3u);
    CloseHandle(process.hProcess);
}

TEST(ReportProgramLaunch, AFileThatIsNoProgramCannotBeStarted)
{
    catalog_folder f;
    // The file exists under the right name, so it passes the search for the program and only
    // Windows refuses to start it.
    f.scratch.write("catalog\\REPORT.EXE", "not a program");
    std::vector<unsigned char> output;
    // If the call did not fail, the text would be "<no failure>", which does not contain the words
    // looked for, so that case fails too.
    EXPECT_NE(failure_of([&] { db.run_report_program(some_keys(), f.catalog, "REPORT.EXE", output, false, ""); })
                  .find("CreateProcess failed"),
              std::string::npos);
}

namespace {

// Shared through a variable because a timer callback is given no pointer to data of its own.
int timer_calls = 0;

// Runs only while the waiting printout dispatches this thread's messages.
void CALLBACK press_cancel(HWND, UINT, UINT_PTR, DWORD)
{
    ++timer_calls;
    // "#32770" is the window class Windows uses for dialog boxes. If the box is not up yet,
    // nothing is sent and the next tick tries again.
    HWND box = FindWindowA("#32770", "ORVA Print");
    DWORD process = 0;
    // FindWindow looks through the windows of every process, so the owner is checked; otherwise
    // the command could go to the same box of another program running at the time.
    if (box != nullptr) GetWindowThreadProcessId(box, &process);
    if (box != nullptr && process == GetCurrentProcessId()) SendMessageA(box, WM_COMMAND, 504, 0);
}

} // namespace

TEST(ReportProgramLaunch, WhileTheProgramRunsTheWindowAnswersAndCancelEndsIt)
{
    catalog_folder f("catalog", {"SLOW.EXE"});
    // A real window, never shown, that serves as owner of the progress box, so the test can see
    // whether it is enabled again afterwards.
    const HWND owner = CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    timer_calls = 0;
    // Without a window the timer gets a new number, which is needed to stop it. It ticks every 1.5
    // seconds, and its callback runs only when this thread dispatches messages, which it does from
    // inside run_report_program().
    const UINT_PTR timer = SetTimer(nullptr, 0, 1500, press_cancel);
    const auto start = std::chrono::steady_clock::now();
    std::vector<unsigned char> output;
    // The message is that of a cancelled run, not of an exit code or a missing PDF document.
    EXPECT_EQ(failure_of([&] { db.run_report_program(some_keys(), f.catalog, "SLOW.EXE", output, true, "", owner); }),
              "The report program SLOW.EXE was cancelled.");
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    // Stopped before the checks, so that no later test's message loop can call press_cancel(). The
    // checks use EXPECT, so the window is destroyed even if one of them fails.
    KillTimer(nullptr, timer);
    EXPECT_GE(timer_calls, 1);
    EXPECT_LT(seconds, 20) << "the program was ended, not waited for";
    EXPECT_TRUE(IsWindowEnabled(owner)) << "the progress box gave the owner back";
    DestroyWindow(owner);
}

} // namespace report_program_test
