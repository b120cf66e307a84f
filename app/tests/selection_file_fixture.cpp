/*
 * Sets up a main window on a catalog of its own and answers the modal boxes that commands show.
 * SetUp adds two variants of one demonstration pump to the catalog, writes it as DEMO.PMP into the
 * test's Catalogs folder and opens that file through the program, so tests work with pumps read
 * from disk and not with the objects built here. The answering runs through a thread hook whose
 * recorded texts and waiting buttons are shared by the whole file; a new message_answers therefore
 * wipes what an earlier one recorded.
 */
#include "selection_file_fixture.h"

#include "catalog_browsing.h"
#include "catalog_files.h"
#include "program.h"
#include "selection_file.h"
#include "selection_list.h"

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/motors/motor_list.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/folders.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace app_test {

namespace {

// A hook procedure gets no pointer to an object, so its record and its buttons have to live
// outside the class.
std::vector<std::string> answered;
std::vector<int> buttons_left;

std::string text_of_window(HWND window)
{
    // Whole: a long message must not look cut by the reading.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    // The buffer has one place more for the terminator; the returned count leaves it out, so this
    // cuts the string to the text alone.
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

LRESULT CALLBACK answer_hook(int code, WPARAM wparam, LPARAM lparam)
{
    if (code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wparam);
        char name[16] = "";
        GetClassNameA(box, name, sizeof name);
        // Message boxes carry the program's title; every other dialog its own.
        if (lstrcmpA(name, "#32770") == 0 && text_of_window(box) == program().title && GetDlgItem(box, 0xFFFF) != nullptr) {
            // Windows gives the text of a message box the control id 0xFFFF, which also tells such
            // a box from other dialogs with the same title.
            answered.push_back(text_of_window(GetDlgItem(box, 0xFFFF)));
            // The button used when no chosen ones are left: with {IDCANCEL} given, the first box
            // gets Cancel and a second one with a No button gets No.
            int button = GetDlgItem(box, IDNO) != nullptr ? IDNO : IDOK;
            if (!buttons_left.empty()) {
                button = buttons_left.front();
                buttons_left.erase(buttons_left.begin());
            }
            // The box is only just being activated inside this hook, so the press is posted and
            // handled once its message loop runs.
            PostMessageA(box, WM_COMMAND, button, 0);
        } else if (lstrcmpA(name, "#32770") == 0) {
            answered.push_back("dialog: " + text_of_window(box));
            PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

} // namespace

message_answers::message_answers(std::vector<int> buttons)
{
    answered.clear();
    buttons_left = std::move(buttons);
    // Bound to the calling thread: boxes of other threads are not seen, and no module handle is
    // needed for a procedure in this process.
    hook_ = SetWindowsHookExA(WH_CBT, answer_hook, nullptr, GetCurrentThreadId());
}

message_answers::~message_answers()
{
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
}

const std::vector<std::string>& message_answers::texts() const { return answered; }
void message_answers::clear() { answered.clear(); }

const char* const selection_file_window::label_pump = "3x4-10 L";
const char* const selection_file_window::own_motors_pump = "3x4-10 M";

HWND selection_file_window::program_main() { return program().main_window; }

void selection_file_window::SetUp()
{
    in_process_main_window::SetUp();
    // A fatal failure in the base class ends only its own SetUp, so it has to be looked for before
    // going on.
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(catalogs());
    // Written before the catalog is opened, so that the program looks in the test's folder and not
    // in an installed one.
    WritePrivateProfileStringA("ID", "Catalogs", catalogs().c_str(), program().ini_path.c_str());
    GetDataFolder(5, true);
    program().version_number = 10.7;
    program().list_modified = false;

    using namespace tdr::pump_catalog;
    auto catalog = catalog_files::demo();
    std::shared_ptr<CPump> base;
    for (const auto& p : catalog->pumps)
        if (p->props.size == "3x4-10") base = p;
    ASSERT_NE(base, nullptr);

    // The same pump published with labelled curves; a label holds a tab.
    auto labelled = base->clone();
    pumps::catalog_speeds speeds;
    speeds.synch = *base->get_curves().synch_speed();
    speeds.test = *base->get_curves().test_speed();
    auto container = std::make_shared<pumps::label_curve_container>(speeds);
    calcs::pump_hydraulics h = base->get_hydraulics();
    const char* labels[] = {"Full\tA", "B", "C", "D"};
    // Bounded by the four labels; further curves would keep the basis they have.
    for (std::size_t i = 0; i < h.Curves.size() && i < 4; ++i)
        h.Curves[i].set_basis(std::make_shared<calcs::LabelCurveType>(labels[i], h.Curves[i].Speed(), false, ""));
    container->set_hydraulics(h);
    labelled->set_curves(container);
    labelled->props.size = label_pump;
    labelled->props.cut_increment_us.reset();
    labelled->props.cut_increment_metric.reset();
    catalog->pumps.push_back(labelled);

    // Its own motors, every other one of the standard list, and one to three stages.
    auto own = base->clone();
    own->props.size = own_motors_pump;
    std::vector<Motor> motors;
    const auto standard = catalog->get_default_motor_list(true);
    ASSERT_NE(standard, nullptr);
    // Takes motors 0, 2, 4 and so on, so an index means different motors in the two lists: 3 here
    // is motor 6 of the standard list.
    for (std::size_t i = 0; i < standard->size(); i += 2) motors.push_back(standard->motor_vector()[i]);
    own->set_mfg_motor_list(make_motor_list(motors));
    for (std::uint32_t s = 1; s <= 3; ++s) own->stages[s] = pumps::stage();
    catalog->pumps.push_back(own);

    catalog_files::write_archive(*catalog, catalogs() + "\\DEMO.PMP");
    open_catalog("DEMO.PMP");
}

void selection_file_window::TearDown()
{
    // The list window goes first, while the main window still exists; the grid pointer, results
    // and file state are then reset, because they are global and would reach the next test.
    CloseListWindow();
    program().selection_grid = nullptr;
    SelectionList().ClearResults();
    selection_file() = SelectionFileState();
    in_process_main_window::TearDown();
}

void selection_file_window::open_catalog(const char* name)
{
    ASSERT_EQ(OpenCatalogFile(main(), catalogs() + "\\" + name), 0);
}

void selection_file_window::select_all(double flow, double head)
{
    CPumpSelection& c = *program().criteria;
    for (const auto& t : program().catalog->get_pump_types()) c.select_pump_type(t, true);
    for (auto s : program().catalog->get_speeds()) c.select_speed(s, true);
    c.set_design_point_criteria(flow, head, 0, 0, 0);
}

// Searches the catalog that is open now and gives null when it has no such size, so the result has
// to be fetched again after another catalog is opened.
std::shared_ptr<tdr::pump_catalog::CPump> selection_file_window::pump_of_size(const std::string& size)
{
    for (const auto& p : program().catalog->pumps)
        if (p->props.size == size) return p;
    return nullptr;
}

} // namespace app_test
