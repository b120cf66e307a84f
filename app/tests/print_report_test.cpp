// The Print Report command driven as a user drives it: its two dialogs per command, the
// printouts on the run's PDF queue, the mailed reports through the tests' mail program, and the
// catalog's own report program with its PDF saved where the user says.
#include "custom_header_values.h"
#include "dialog_fixture.h"
#include "main_window_fixture.h"
#include "print_report.h"
#include "print_report_ids.h"
#include "program.h"
#include "resource.h"

#include "toolkit_support.h"

#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/graphwindow/singlepumpanalyst.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/ini_file.h>
#include <tdr/utility/testing/print_queue.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace print_report_test {

using namespace app_test;
using toolkit_test::click;
using toolkit_test::find_dialog;
using toolkit_test::press;
using toolkit_test::ui_steps;

namespace {

// Runs the print and mail command inside the test process and answers its windows from a queue of
// steps. SetUp copies and loads a catalog, searches it, and builds the pump analyst and a new
// print job from the result. A test then sets the job's fields, calls run() with the steps in the
// order the windows appear, and checks the return value, the job, the ini and the files left
// behind. The program state, the job, the mail registry key and the record variable are shared
// between tests, so TearDown clears them.
const char* const caption = "Print Report";
const char* const mail_clients = "Software\\Clients\\Mail";

// Binary mode keeps a PDF's bytes as they are. A file that cannot be opened reads as an empty
// string, so a "%PDF" check on it fails rather than throws.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True for a folder as well as for a file, since both have attributes.
bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Looks at the control's own style bit, not at IsWindowVisible, which would also depend on the
// parent windows. For a control the template lacks, the style reads as 0 and the answer is false.
bool visible(HWND dialog, int id) { return (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }
// A control that is not in the dialog counts as unchecked, so the box can be asked for in either
// template.
bool box_checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// The dialog opens with the job's texts already in its fields, so the field is emptied before the
// new text goes in.
void replace_text(HWND dialog, int id, const std::string& text)
{
    clear_field(GetDlgItem(dialog, id));
    type_into(GetDlgItem(dialog, id), text);
}

// A step that waits until the dialog of that caption has stood for a while: painted whole for
// a screenshot.
ui_steps::step settled(const std::string& title, DWORD milliseconds)
{
    // The start tick is held through a shared pointer because a captured DWORD could not be
    // changed in the lambda's const call operator, and because copies of the step must share one
    // value. 0 means the dialog has not been seen yet.
    auto since = std::make_shared<DWORD>(0);
    return [title, milliseconds, since] {
        if (find_dialog(title) == nullptr) return false;
        if (*since == 0) *since = GetTickCount() | 1;
        return GetTickCount() - *since >= milliseconds;
    };
}

// A null name writes the key's default value. REG_SZ data counts its terminating null, hence
// size() + 1: "Test Mail" is stored as 10 bytes.
void set_text(HKEY key, const char* name, const std::string& value)
{
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
}

// Holds what the print command needs beyond the program state. The analyst is made from the first
// search result and takes the addresses of two flags here, so those members are declared before it
// and are destroyed after it.
class PrintReport : public ProgramInProcess {
protected:
    void SetUp() override
    {
        ProgramInProcess::SetUp();
        // A fatal assertion in the base SetUp returns only from that function. Without this check
        // the code below would go on with a program that did not start.
        if (HasFatalFailure()) return;
        // Done before and after each test, so header values kept by one test do not answer the
        // header dialog in another.
        ForgetCustomHeaderValues();
        ProgramState& state = program();
        // The catalog in a folder of the test's own, where the report program is put beside it.
        catalog_folder = folder_.file("Catalogs");
        CopyFileA((std::string(VORTANO_PROGRAM_DIR) + "\\Samples\\DEMO.PMP").c_str(),
                  (catalog_folder + "\\DEMO.PMP").c_str(), FALSE);
        state.catalog = tdr::pump_catalog::catalog::load_catalog(catalog_folder + "\\DEMO.PMP", true);
        ASSERT_TRUE(state.catalog);
        // The printouts of the search's first results; the catalog's critics are tested elsewhere.
        state.catalog->critic_factories.factories.clear();
        // Selects each pump type and speed the catalog offers, which leaves the design point to
        // narrow the search. The attachment names in the mail tests come from the first result, so
        // a change to these criteria can change the names they expect.
        CPumpSelection& c = *state.criteria;
        for (const auto& t : state.catalog->get_pump_types()) c.select_pump_type(t, true);
        for (auto s : state.catalog->get_speeds()) c.select_speed(s, true);
        c.set_design_point_criteria(300, 60, 0, 0, 0);
        found = tdr::pump_catalog::search::pump_search().search(*state.catalog, c);
        // Stops SetUp before found.at(0) is used on an empty result; the test body is then
        // skipped, but TearDown still runs.
        ASSERT_FALSE(found.empty());
        analyzer = std::make_unique<SinglePumpAnalyst>(found.at(0).pump, state.criteria, *found.at(0).configuration,
                                                       &hz, &at_design);
        // The job looks for its PDF printer when it is made.
        if (!tdr::testing::pdf_queue().empty()) tdr::testing::use_pdf_queue(ini());
        // Drops a job left from earlier, so that print_job() below makes one that reads the ini as
        // it stands now.
        state.print_job.reset();
        CPumpReport& job = print_job();
        job.company = "Acme Engineering";
        job.name = "R. Tester";
        job.additional_information = "First line\nSecond line";
    }
    void TearDown() override
    {
        // The analyst goes first because it was built on a pump of the catalog released two lines
        // later. The base TearDown comes last, since program() is still used until then.
        analyzer.reset();
        program().print_job.reset();
        program().catalog.reset();
        ForgetCustomHeaderValues();
        // Only tests that called register_mail_client need this, so the result is not checked. The
        // null value in the next call removes the variable altogether.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, mail_clients);
        SetEnvironmentVariableA("VORTANO_MAIL_RECORD", nullptr);
        ProgramInProcess::TearDown();
    }

    // Runs the command with the steps answering its windows; the last step must end them.
    int run(int command, std::deque<ui_steps::step> steps, HWND owner = nullptr)
    {
        // The driver has to exist before the command starts, because the command returns only once
        // its windows are closed. The limit is 60000 ms, one minute for all steps together.
        ui_steps driver(std::move(steps), 60000);
        // The list covers the search as a whole, so it gets no analyst; the other commands report
        // on the fixture's one pump.
        const int result = PrintPumpReport(owner, command, 0, command == IDM_PRINT_LIST ? nullptr : analyzer.get());
        EXPECT_FALSE(driver.timed_out());
        // Fails when steps are left over, which is how a window that was expected but never opened
        // is noticed.
        EXPECT_TRUE(driver.finished());
        return result;
    }

    // The report program under that name beside the catalog, for the data sheet or the graph.
    void name_report_program(const std::string& sheet_program, const std::string& graph_program = "")
    {
        auto& data = program().catalog->print_data;
        // The same program is copied under whatever name the test gives, and the failure test
        // picks its behaviour by that name alone. An omitted name copies nothing. A failed copy
        // ends this helper, not the test that called it, though the test is marked as failed.
        for (const std::string& name : {sheet_program, graph_program})
            if (!name.empty()) ASSERT_TRUE(CopyFileA(VORTANO_REPORT_PROGRAM, (catalog_folder + "\\" + name).c_str(), FALSE));
        data.print_config_datasheet.exe_name = sheet_program;
        data.print_config_big_graph.exe_name = graph_program;
        // Both reports get the same graph size: 6.5 by 4 inches at 100 dots per inch comes to 650
        // by 400 dots.
        for (auto* config : {&data.print_config_datasheet, &data.print_config_big_graph}) {
            config->dpi = 100;
            config->graph_x_inches = 6.5;
            config->graph_y_inches = 4;
        }
    }
    // The report program leaves seen.txt beside the catalog when it runs. Tests take a missing
    // file as proof that it was not started.
    std::string seen() const { return read_file(catalog_folder + "\\seen.txt"); }

    // The tests' mail program as the default mail client; what it was handed goes to the record.
    void register_mail_client()
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, mail_clients, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The default value of the Mail key names the subkey of the default mail client, and
        // DLLPath in that subkey names the library Simple MAPI loads. The two names must therefore
        // match.
        set_text(key, nullptr, "Test Mail");
        HKEY client = nullptr;
        ASSERT_EQ(RegCreateKeyExA(key, "Test Mail", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &client, nullptr),
                  ERROR_SUCCESS);
        set_text(client, "DLLPath", VORTANO_MAIL_PROVIDER);
        RegCloseKey(client);
        RegCloseKey(key);
        SetEnvironmentVariableA("VORTANO_MAIL_RECORD", mail_record.c_str());
        // Removes an earlier record, so that a mail from a previous round of the same test is not
        // taken for a new one.
        DeleteFileA(mail_record.c_str());
    }
    // The record's "file=" line split at '|': path, attachment name, position, first bytes, size.
    std::vector<std::string> mailed_file() const
    {
        // Only the first "file=" line is used; with no record or no such line the result is empty.
        // "file=p|n|0|%PDF|1000" gives five parts, with "n" at 1, "%PDF" at 3 and "1000" at 4.
        // Callers check for five parts before they index.
        std::istringstream in(read_file(mail_record));
        for (std::string line; std::getline(in, line);) {
            // rfind with position 0 can match only at the start of the string, so this is a plain
            // "begins with" test. The same form is used for "%PDF" and for message prefixes below.
            if (line.rfind("file=", 0) != 0) continue;
            std::vector<std::string> parts;
            std::istringstream fields(line.substr(5));
            for (std::string part; std::getline(fields, part, '|');) parts.push_back(part);
            return parts;
        }
        return {};
    }

    bool hz = false;
    bool at_design = false;
    std::string catalog_folder;
    // folder_ belongs to the base class, so it is ready when this initializer runs.
    std::string mail_record = folder_.file("mail.txt");
    tdr::pump_catalog::search::search_results found;
    std::unique_ptr<SinglePumpAnalyst> analyzer;
};

// Serves both as the expected row in the table and as what the step reads from the live dialog.
// template_number is filled only in the table and is compared with the help call.
struct dialog_look {
    bool information = false; // the additional-information edit is there
    bool colour_shown = false;
    bool pdf_enabled = false;
    bool radios_enabled = false;
    bool landscape_box = false;
    int template_number = 0;
};

// Cancels every dialog, so what changes in the job here was changed before OK. The list turns
// landscape on and the data sheet turns it off even when cancelled, while the graph commands leave
// the job's orientation as it was.
TEST_F(PrintReport, EachCommandOpensItsDialogPreparedForItsReportKind)
{
    struct case_ {
        int command;
        unsigned char landscape_before, landscape_after;
        dialog_look look;
    } const cases[] = {
        {IDM_PRINT_LIST, 0, 1, {true, false, true, false, false, 1800}},
        {IDM_PRINT_DATA_SHEET, 1, 0, {true, true, true, true, false, 1800}},
        {IDM_MAIL_DATA_SHEET, 1, 0, {true, true, false, true, false, 1800}},
        {IDM_REPORT_NONE, 1, 0, {true, false, true, false, false, 1800}},
        {IDM_PRINT_GRAPH, 0, 0, {false, true, true, false, true, 2200}},
        {IDM_MAIL_GRAPH, 1, 1, {false, true, false, false, true, 2200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        CPumpReport& job = print_job();
        // One job serves all the rows, so each round sets the fields the dialog reads. For the
        // list and the data sheet the starting orientation is the opposite of the expected one,
        // otherwise a command that did nothing would pass.
        job.landscape = c.landscape_before;
        job.print_to_pdf = 1;
        job.colour = 1;
        job.dialog_option = true;
        dialog_look look;
        std::string company, name, information, title;
        bool life_cycle = false, pump_graph = true, pdf = false, colour = false, landscape = false;
        // Made anew in each round, so exactly one recorded call is expected per dialog.
        recorded_help help;
        const int result = run(c.command, {settled(caption, 500), [&] {
                                   const HWND d = find_dialog(caption);
                                   // Returning false means the window is not there yet and the
                                   // step is to be tried again. The controls are read only once it
                                   // is found.
                                   if (d == nullptr) return false;
                                   title = toolkit_test::window_text(d);
                                   look.information = GetDlgItem(d, IDC_REPORT_INFORMATION) != nullptr;
                                   look.colour_shown = visible(d, IDC_REPORT_COLOR);
                                   look.pdf_enabled = IsWindowEnabled(GetDlgItem(d, IDC_REPORT_PDF)) != FALSE;
                                   look.radios_enabled = is_enabled(d, IDC_REPORT_PUMP_GRAPH) &&
                                                         is_enabled(d, IDC_REPORT_LIFE_CYCLE_COST);
                                   look.landscape_box = GetDlgItem(d, IDC_REPORT_LANDSCAPE) != nullptr;
                                   company = toolkit_test::item_text(d, IDC_REPORT_COMPANY);
                                   name = toolkit_test::item_text(d, IDC_REPORT_NAME);
                                   if (look.information) information = toolkit_test::item_text(d, IDC_REPORT_INFORMATION);
                                   life_cycle = box_checked(d, IDC_REPORT_LIFE_CYCLE_COST);
                                   pump_graph = box_checked(d, IDC_REPORT_PUMP_GRAPH);
                                   pdf = box_checked(d, IDC_REPORT_PDF);
                                   colour = box_checked(d, IDC_REPORT_COLOR);
                                   landscape = box_checked(d, IDC_REPORT_LANDSCAPE);
                                   if (c.command == IDM_PRINT_DATA_SHEET)
                                       EXPECT_TRUE(toolkit_test::save_screenshot(
                                           d, toolkit_test::output_path("print_report_1800.png")));
                                   if (c.command == IDM_PRINT_GRAPH)
                                       EXPECT_TRUE(toolkit_test::save_screenshot(
                                           d, toolkit_test::output_path("print_report_2200.png")));
                                   // Help has to be pressed while the dialog is still open, and
                                   // everything must be read before Cancel closes it.
                                   click(d, IDC_REPORT_HELP);
                                   click(d, IDCANCEL);
                                   return true;
                               }});
        EXPECT_EQ(result, 0) << "cancelled";
        EXPECT_EQ(title, "Print Report");
        EXPECT_EQ(look.information, c.look.information);
        EXPECT_EQ(look.colour_shown, c.look.colour_shown);
        EXPECT_EQ(look.pdf_enabled, c.look.pdf_enabled);
        EXPECT_EQ(look.radios_enabled, c.look.radios_enabled);
        EXPECT_EQ(look.landscape_box, c.look.landscape_box);
        EXPECT_EQ(company, "Acme Engineering");
        EXPECT_EQ(name, "R. Tester");
        // The job separates lines with "\n", but a Windows edit control needs "\r\n", so the
        // dialog shows the converted text.
        if (c.look.information) EXPECT_EQ(information, "First line\r\nSecond line");
        if (c.look.information) EXPECT_TRUE(life_cycle && !pump_graph) << "the remembered choice";
        EXPECT_TRUE(pdf) << "checked from the job, even where disabled";
        if (c.look.colour_shown) EXPECT_TRUE(colour);
        // The print graph row starts with the job's orientation at 0 and still expects a checked
        // box: the box follows the ini, not the job.
        if (c.look.landscape_box) EXPECT_TRUE(landscape) << "no \"Graph\" key: landscape";
        EXPECT_EQ(job.landscape, c.landscape_after);
        EXPECT_EQ(job.mail_after_printing, 0) << "nothing to mail after Cancel";
        ASSERT_EQ(help.calls().size(), 1u);
        // The help call carries the number of the dialog template, 2200 for the graph commands and
        // 1800 for the others, which proves which dialog was opened.
        EXPECT_EQ(help.calls()[0].data, static_cast<DWORD_PTR>(c.look.template_number));
    }
}

TEST_F(PrintReport, OkTakesTheTextsWithinTheirLimitsAndCommand113PrintsNothing)
{
    // Five characters over the company limit of 40 and ten over the information limit of 240, so
    // the cut shows in the exact lengths compared below.
    const std::string long_company(45, 'C');
    const std::string long_information(250, 'i');
    const int result = run(IDM_REPORT_NONE, {[&] {
                               const HWND d = find_dialog(caption);
                               if (d == nullptr) return false;
                               replace_text(d, IDC_REPORT_COMPANY, long_company);
                               replace_text(d, IDC_REPORT_NAME, "Jo");
                               replace_text(d, IDC_REPORT_INFORMATION, long_information);
                               // The click toggles the box, so the value 1 expected below also
                               // relies on a new job starting with PDF off.
                               click(d, IDC_REPORT_PDF);
                               click(d, IDOK);
                               return true;
                           }});
    EXPECT_EQ(result, 1);
    const CPumpReport& job = print_job();
    EXPECT_EQ(job.company, std::string(40, 'C'));
    EXPECT_EQ(job.name, "Jo");
    EXPECT_EQ(job.additional_information, std::string(240, 'i'));
    EXPECT_EQ(job.print_to_pdf, 1);
    EXPECT_EQ(job.GetDC(), nullptr) << "no document";
    EXPECT_EQ(setting("Graph"), "<none>") << "only the graph's dialog writes the orientation";
}

TEST_F(PrintReport, GraphOrientationFollowsTheBoxAndIsKeptInTheIni)
{
    ASSERT_FALSE(tdr::testing::pdf_queue().empty()) << "no print server: run through tools/test.sh";
    CPumpReport& job = print_job();
    const std::string portrait = tdr::testing::print_output("report_graph_portrait.pdf");
    // Deletes the result of an earlier run, which would otherwise satisfy the "%PDF" check even if
    // nothing were printed now.
    DeleteFileA(portrait.c_str());
    // With the output path given beforehand no save dialog opens, so the steps need to answer only
    // the one window.
    job.SetPdfFile(portrait.c_str());
    job.dialog_option = true;
    EXPECT_EQ(run(IDM_PRINT_GRAPH, {[&] {
                  const HWND d = find_dialog(caption);
                  if (d == nullptr) return false;
                  // With no "Graph" key the box opens checked, so one click means portrait. The
                  // colour box is likewise expected to open checked, and its click turns colour
                  // off.
                  click(d, IDC_REPORT_LANDSCAPE);
                  click(d, IDC_REPORT_COLOR);
                  click(d, IDOK);
                  return true;
              }}),
              1);
    EXPECT_EQ(job.landscape, 0);
    EXPECT_EQ(job.colour, 0);
    EXPECT_EQ(setting("Graph"), "Portrait");
    EXPECT_FALSE(job.dialog_option) << "the graph's dialog has no radio buttons, so the choice clears";
    EXPECT_EQ(read_file(portrait).rfind("%PDF", 0), 0u);
    tdr::testing::expect_printed("report_graph_portrait", 1, {"Acme Engineering", "R. Tester", "End Suction - 3600 rpm"});

    // The next graph starts from the ini; the data sheet in between keeps it.
    bool landscape_shown = true;
    job.SetPdfFile(tdr::testing::print_output("report_graph_landscape.pdf").c_str());
    EXPECT_EQ(run(IDM_PRINT_GRAPH, {[&] {
                  const HWND d = find_dialog(caption);
                  if (d == nullptr) return false;
                  landscape_shown = box_checked(d, IDC_REPORT_LANDSCAPE);
                  click(d, IDC_REPORT_LANDSCAPE);
                  click(d, IDOK);
                  return true;
              }}),
              1);
    EXPECT_FALSE(landscape_shown);
    EXPECT_EQ(job.landscape, 1);
    EXPECT_EQ(setting("Graph"), "Landscape");
    tdr::testing::expect_printed("report_graph_landscape", 1, {"Acme Engineering"});
}

TEST_F(PrintReport, ListPrintsLandscapeOnThePdfQueue)
{
    ASSERT_FALSE(tdr::testing::pdf_queue().empty()) << "no print server: run through tools/test.sh";
    CPumpReport& job = print_job();
    job.landscape = 0;
    const std::string pdf = tdr::testing::print_output("report_list.pdf");
    DeleteFileA(pdf.c_str());
    job.SetPdfFile(pdf.c_str());
    // The main window is passed as owner here, so that the test can check below that it is enabled
    // again after the dialog and the printout.
    EXPECT_EQ(run(IDM_PRINT_LIST, {press(caption, IDOK)}, program().main_window), 1);
    EXPECT_EQ(job.landscape, 1);
    EXPECT_EQ(read_file(pdf).rfind("%PDF", 0), 0u);
    EXPECT_TRUE(IsWindowEnabled(program().main_window));
    tdr::testing::expect_printed("report_list", 1, {program().catalog->get_catalog_vendor(), "Acme Engineering", "Second line"});
}

TEST_F(PrintReport, DataSheetPrintsPortraitAndRemembersTheLifeCycleCostChoice)
{
    ASSERT_FALSE(tdr::testing::pdf_queue().empty()) << "no print server: run through tools/test.sh";
    CPumpReport& job = print_job();
    // Orientation and report choice both start opposite to what is expected, so the checks below
    // show that the command and the click changed them.
    job.landscape = 1;
    job.dialog_option = false;
    const std::string pdf = tdr::testing::print_output("report_data_sheet.pdf");
    DeleteFileA(pdf.c_str());
    job.SetPdfFile(pdf.c_str());
    EXPECT_EQ(run(IDM_PRINT_DATA_SHEET, {[&] {
                  const HWND d = find_dialog(caption);
                  if (d == nullptr) return false;
                  replace_text(d, IDC_REPORT_NAME, "P. Printer");
                  click(d, IDC_REPORT_LIFE_CYCLE_COST);
                  click(d, IDOK);
                  return true;
              }}),
              1);
    EXPECT_EQ(job.landscape, 0);
    EXPECT_TRUE(job.dialog_option);
    EXPECT_EQ(read_file(pdf).rfind("%PDF", 0), 0u);
    tdr::testing::expect_printed("report_data_sheet", 1, {"Acme Engineering", "P. Printer"});

    // Opens the dialog a second time on the same job, with no further clicks than Cancel, to show
    // that the choice made before OK is offered again.
    bool life_cycle_shown = false;
    run(IDM_PRINT_DATA_SHEET, {[&] {
            const HWND d = find_dialog(caption);
            if (d == nullptr) return false;
            life_cycle_shown = box_checked(d, IDC_REPORT_LIFE_CYCLE_COST);
            click(d, IDCANCEL);
            return true;
        }});
    EXPECT_TRUE(life_cycle_shown);
}

TEST_F(PrintReport, APrintoutThatThrowsLeavesNoDocumentProgressBoxOrDisabledOwner)
{
    ASSERT_FALSE(tdr::testing::pdf_queue().empty()) << "no print server: run through tools/test.sh";
    // A logo of no known format stops the graph printout with an exception.
    program().catalog->logos["Path"] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    CPumpReport& job = print_job();
    job.SetPdfFile(tdr::testing::print_output("thrown.pdf").c_str());
    const HWND owner = program().main_window;
    std::vector<std::string> said;
    const int result =
        run(IDM_PRINT_GRAPH, {press(caption, IDOK), toolkit_test::answer_box(program().title, IDOK, said)}, owner);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(said.size(), 1u);
    // Only the fixed beginning is compared, because what follows depends on the exception.
    EXPECT_EQ(said[0].rfind("The report could not be printed: ", 0), 0u) << said[0];
    EXPECT_EQ(job.GetDC(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(find_dialog("ORVA Print"), nullptr) << "the progress box is gone";
    EXPECT_EQ(job.get_pdf_file(), "") << "the PDF printer is given back";
}

TEST_F(PrintReport, MailedGraphGoesOutAsAPdfUnderThePumpsName)
{
    ASSERT_FALSE(tdr::testing::pdf_queue().empty()) << "no print server: run through tools/test.sh";
    register_mail_client();
    CPumpReport& job = print_job();
    // Mailing must produce a PDF whatever the job says, so the test starts with PDF output
    // switched off.
    job.print_to_pdf = 0;
    EXPECT_EQ(run(IDM_MAIL_GRAPH, {press(caption, IDOK)}), 1);
    const auto file = mailed_file();
    ASSERT_EQ(file.size(), 5u) << read_file(mail_record);
    EXPECT_EQ(file[1], "End Suction  2x3-8  3550 GRAPH.PDF");
    EXPECT_EQ(file[3].rfind("%PDF", 0), 0u);
    // The first part is the path the mail program was handed; by the time the command returns,
    // that file must be deleted.
    EXPECT_FALSE(exists(file[0])) << "the mail file goes after the mail";
}

TEST_F(PrintReport, DataSheetThroughTheReportProgramWhileTheGraphPrintsBuiltIn)
{
    ASSERT_FALSE(tdr::testing::pdf_queue().empty()) << "no print server: run through tools/test.sh";
    name_report_program("REPORT.EXE");
    CPumpReport& job = print_job();
    const std::string graph = tdr::testing::print_output("report_graph_beside_program.pdf");
    DeleteFileA(graph.c_str());
    job.SetPdfFile(graph.c_str());
    EXPECT_EQ(run(IDM_PRINT_GRAPH, {press(caption, IDOK)}), 1);
    EXPECT_EQ(read_file(graph).rfind("%PDF", 0), 0u);
    EXPECT_FALSE(exists(catalog_folder + "\\seen.txt")) << "the graph has no program";

    // From here on the data sheet goes through the report program, whose PDF is saved where the
    // dialog says, so a save dialog follows OK instead of a path set on the job.
    job.print_to_pdf = 1;
    const std::string saved = folder_.file("Projects") + "\\sheet.pdf";
    EXPECT_EQ(run(IDM_PRINT_DATA_SHEET, {press(caption, IDOK), toolkit_test::answer_save_dialog("Save PDF file", saved)}),
              1);
    const std::string written = read_file(catalog_folder + "\\written.pdf");
    // The fixed size also guards the comparison below: two missing files would both read as empty
    // and compare equal.
    ASSERT_EQ(written.size(), 1000u);
    EXPECT_EQ(read_file(saved), written) << "the program's output unchanged";
    EXPECT_FALSE(exists(saved + ".~tmp"));
    EXPECT_NE(seen().find("=-pdf\n"), std::string::npos) << seen();
}

TEST_F(PrintReport, CancelledHeaderSettingsPrintNothingAndSayNothing)
{
    name_report_program("REPORT.EXE", "GRAPHREP.EXE");
    // One custom header line is enough to make the "Report Header Settings" dialog appear after
    // OK. The graph needs its own program name here as well, since the test checks that this
    // program is not started.
    program().catalog->print_data.custom_header_lines = {{"Project", ""}};
    // No step answers a message box, so if one appeared it would hold the command up and fail the
    // run.
    EXPECT_EQ(run(IDM_PRINT_GRAPH, {press(caption, IDOK), press("Report Header Settings", IDCANCEL)}), 0);
    EXPECT_FALSE(exists(catalog_folder + "\\seen.txt")) << "the program did not run";
}

TEST_F(PrintReport, APdfThatCannotBeWrittenThereIsAskedForAgain)
{
    name_report_program("REPORT.EXE");
    print_job().print_to_pdf = 1;
    const std::string blocked = folder_.file("Projects") + "\\blocked.pdf";
    const std::string elsewhere = folder_.file("Designs") + "\\sheet.pdf";
    // A folder where the file's temporary copy would go: the save cannot write there.
    ASSERT_TRUE(CreateDirectoryA((blocked + ".~tmp").c_str(), nullptr));
    std::vector<std::string> said;
    // The steps follow the retry: first choice, message about the failure, then the save dialog
    // again. The command still returns 1, since the second place could be written.
    EXPECT_EQ(run(IDM_PRINT_DATA_SHEET,
                  {press(caption, IDOK), toolkit_test::answer_save_dialog("Save PDF file", blocked),
                   toolkit_test::answer_box(program().title, IDOK, said),
                   toolkit_test::answer_save_dialog("Save PDF file", elsewhere)}),
              1);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "The file " + blocked + " could not be written. Please choose another folder or name.");
    EXPECT_FALSE(exists(blocked));
    EXPECT_EQ(read_file(elsewhere), read_file(catalog_folder + "\\written.pdf"));

    // Cancelling the save dialog keeps nothing.
    EXPECT_EQ(run(IDM_PRINT_DATA_SHEET, {press(caption, IDOK), toolkit_test::answer_save_dialog("Save PDF file", "")}), 0);
}

TEST_F(PrintReport, MailedDataSheetOfAReportProgramIsItsPdf)
{
    register_mail_client();
    name_report_program("REPORT.EXE");
    CPumpReport& job = print_job();
    job.print_to_pdf = 0;
    EXPECT_EQ(run(IDM_MAIL_DATA_SHEET, {press(caption, IDOK)}), 1);
    EXPECT_NE(seen().find("=-pdf\n"), std::string::npos) << "asked for a PDF although the box was clear";
    const auto file = mailed_file();
    ASSERT_EQ(file.size(), 5u) << read_file(mail_record);
    EXPECT_EQ(file[1], "End Suction  2x3-8  3550 DATA SHEET.PDF");
    EXPECT_EQ(file[3].rfind("%PDF", 0), 0u);
    // The attachment has the same 1000 bytes as the PDF the report program writes, so it was
    // passed on whole.
    EXPECT_EQ(file[4], "1000");
    EXPECT_FALSE(exists(file[0])) << "the mail file goes after the mail";
    // Asking for a PDF for the mail must not change the user's own choice in the job.
    EXPECT_EQ(job.print_to_pdf, 0);
}

TEST_F(PrintReport, ReportProgramFailuresAreSaidAndNothingIsSavedOrMailed)
{
    struct case_ {
        const char* program;
        bool mail;
    } const cases[] = {{"FAIL.EXE", false}, {"SILENT.EXE", false}, {"NOPDF.EXE", true}, {"FAIL.EXE", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + (c.mail ? " mailed" : " saved"));
        // Called in each round because it also deletes the record, so the check for no mail
        // applies to this round alone.
        register_mail_client();
        // Programs copied in earlier rounds stay in the folder; the name set in the print data
        // decides which one is run.
        name_report_program(c.program);
        print_job().print_to_pdf = 1;
        std::vector<std::string> said;
        // A save dialog would stop the steps here and fail the test by its time limit.
        EXPECT_EQ(run(c.mail ? IDM_MAIL_DATA_SHEET : IDM_PRINT_DATA_SHEET,
                      {press(caption, IDOK), toolkit_test::answer_box(program().title, IDOK, said)}),
                  0);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].rfind("The report could not be printed: ", 0), 0u) << said[0];
        EXPECT_FALSE(exists(mail_record)) << "nothing mailed";
    }
}

} // namespace

} // namespace print_report_test
