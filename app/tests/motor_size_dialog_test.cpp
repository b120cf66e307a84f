// The Motor Size dialog over a configured demonstration pump, driven as a user drives it, and
// the preview of system-curve files in the Open dialog.
#include "catalog_files.h"
#include "catalog_ids.h"
#include "main_window_fixture.h"
#include "motor_size_dialog.h"
#include "program.h"
#include "program_fixture.h"
#include "waiting.h"

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/motors/motor_selector.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/search/criteria_calcs.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>

#include <tdr/pumpcatalog/calcs/motor_sizing.h>

#include <commctrl.h>
#include <commdlg.h>
#include <gtest/gtest.h>

#include <fstream>

namespace motor_size_dialog_test {

namespace pc = tdr::pump_catalog;

namespace {

// Two-pole and four-pole motors of rising power behind the list's placeholder.
std::shared_ptr<const CMotorList> test_motors()
{
    // The rows rise in both hp and kW, which the scroll checks rely on when they compare a row
    // with the one above it. There are 30 ratings, so a list of one speed has 30 items and a list
    // of both has 60.
    const struct {
        double hp, kW;
        const char* frame;
    } ratings[] = {{1, 0.75, "143T"}, {2, 1.5, "145T"}, {3, 2.2, "182T"}, {5, 3.7, "184T"},  {7.5, 5.6, "213T"},
                   {10, 7.5, "215T"}, {15, 11.2, "254T"}, {20, 15, "256T"},  {25, 18.7, "284T"}, {30, 22, "286T"},
                   {40, 30, "324T"},  {50, 37, "326T"},  {60, 45, "364T"},  {75, 56, "365T"},   {100, 75, "404T"},
                   {125, 93, "405T"}, {150, 112, "444T"}, {200, 150, "445T"}, {250, 187, "447T"}, {300, 225, "449T"},
                   {350, 261, "5008"}, {400, 298, "5010"}, {450, 336, "5011"}, {500, 373, "5012"}, {600, 447, "5810"},
                   {700, 522, "5811"}, {800, 597, "5812"}, {900, 671, "6808"}, {1000, 746, "6809"}, {1250, 932, "6810"}};
    // Starts with one default-made motor at index 0; the expected counts of 30 and 60 items leave
    // it out.
    std::vector<Motor> motors(1);
    for (const auto& r : ratings)
        for (unsigned rpm : {1800u, 3600u}) motors.emplace_back(rpm, r.hp, r.kW, r.frame, 1.0, "NEMA", "TEFC", 104.0);
    return make_motor_list(motors);
}

// A copy of what the dialog's controls hold, taken while it stands, so that the tests can check it
// after the windows are gone. For both indexes -1 means none, the value LB_GETCURSEL gives without
// a selection.
struct seen_dialog {
    bool ok_enabled = false;
    std::string unit, standard, enclosure, sizing;
    std::vector<std::string> items;
    int top = -1;
    int selected = -1;
};

seen_dialog look_at(HWND dialog)
{
    seen_dialog seen;
    seen.ok_enabled = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    seen.unit = modal::text_of(GetDlgItem(dialog, IDC_MOTOR_POWER_UNIT));
    seen.standard = modal::text_of(GetDlgItem(dialog, IDC_MOTOR_STANDARD));
    seen.enclosure = modal::text_of(GetDlgItem(dialog, IDC_MOTOR_ENCLOSURE));
    seen.sizing = modal::text_of(GetDlgItem(dialog, IDC_MOTOR_SIZING));
    const HWND list = GetDlgItem(dialog, IDC_MOTOR_LIST);
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXTLEN leaves out the closing null that LB_GETTEXT writes, hence the extra
        // character.
        std::vector<char> text(static_cast<std::size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        seen.items.push_back(text.data());
    }
    seen.top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    seen.selected = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    return seen;
}

// What a click on the item sends.
void click_item(HWND dialog, int index)
{
    const HWND list = GetDlgItem(dialog, IDC_MOTOR_LIST);
    // LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE a real click causes is sent by
    // hand. It is sent rather than posted: the dialog has dealt with it when this function
    // returns.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_MOTOR_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// Gives the first exact match, or -1. Passed on to LB_SETCURSEL, -1 clears the selection.
int index_of(const std::vector<std::string>& items, const std::string& text)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    return -1;
}

double power_of(const std::string& item)
{
    // An item is two blanks, the power, a tab, the speed, a tab and the frame. In "
    // 10\t1800\t215T" the first tab is at 4, so two characters from index 2 are read: "10".
    return std::stod(item.substr(2, item.find('\t') - 2));
}

// Each test puts one found pump into the shared motor_size_state() with show_pump, opens the
// dialog over it, and reads the choice back from the same state. That state outlives a test, so it
// is reset both before and after.
class MotorSize : public app_test::in_process_main_window {
protected:
    void SetUp() override
    {
        in_process_main_window::SetUp();
        catalog_ = catalog_files::demo();
        // Every kind of pump found; the catalog's critics, which drop some, are tested elsewhere.
        catalog_->critic_factories.factories.clear();
        CPumpSelection& criteria = *program().criteria;
        program().units->SetUserUnit(POWER, 1);
        // 300 US gallons per minute (flow unit 0) at 60 feet (head unit 8).
        criteria.get_design_points().AddPointValues(UnitValue<FLOW>(0, 300.0), UnitValue<HEAD>(8, 60.0));
        // All types and speeds are selected, so that the search is not narrowed by them and the
        // sizes the tests ask for can turn up.
        for (const auto& type : catalog_->get_pump_types()) criteria.select_pump_type(type, true);
        for (auto speed : catalog_->get_speeds()) criteria.select_speed(speed, true);
        // The dialog names this method "Maximum power on the design curve", which the first test
        // checks.
        criteria.set_motor_sizing_method(2);
        results_ = pc::search::pump_search().search(*catalog_, criteria);
        motor_size_state() = MotorSizeState();
    }
    void TearDown() override
    {
        motor_size_state() = MotorSizeState();
        // The test of the units ends with watts set; hp is put back for whatever runs next.
        program().units->SetUserUnit(POWER, 1);
        in_process_main_window::TearDown();
    }

    // The graph pump of the found pump of that size, choosing from the test motors.
    void show_pump(const std::string& size, bool with_motor)
    {
        for (const auto& result : results_) {
            if (result.pump->props.size != size) continue;
            auto configured = std::make_shared<pc::configured_pump>(result.pump->make_configured_pump(*result.configuration));
            // Replaces the pump's own selector, so that the rows expected below depend on the test
            // motors alone.
            configured->hydraulics.options->motor_selector = std::make_shared<pc::motors::motor_list_selector_factory>(
                *test_motors(), 2, program().criteria->get_design_point(), UnitValue<HEAD>(8, 0.0), 1,
                catalog_->flags, true, false, 1.0);
            // A motor that came with the configuration would count as the current one, so it is
            // cleared first. The motor set instead equals the 15 hp, 1800 rpm entry of the test
            // list, so the dialog has a row to select for it.
            configured->motor = boost::none;
            if (with_motor) configured->motor = Motor(1800, 15, 11.2, "254T", 1.0, "NEMA", "TEFC", 104.0);
            motor_size_state().graph_pump = configured;
            motor_size_state().catalog_pump = result.pump;
            return;
        }
        // FAIL can only stand in a function returning void, so show_pump reports a missing size
        // this way and not by a result.
        FAIL() << size << " was not found";
    }
    double required_power() const
    {
        // Read in hp (unit 1) whatever unit the user has set. It takes the pump from the shared
        // state, so show_pump must come first.
        return pc::calcs::motor_sizing_power(motor_size_state().graph_pump->hydraulics, *program().criteria).value_in(1);
    }
    // Blocks until the dialog ends, so a driver has to be in place before the call. The result is
    // IDOK for a motor taken, 0 when none was, and negative when the dialog could not be created.
    INT_PTR run() { return ShowDialog(program().main_window, MotorSizeDlgProc, IDD_MOTOR_SIZE, 0); }
    // Opens the dialog, looks at it and closes it with the button.
    seen_dialog look(int button, INT_PTR* result = nullptr)
    {
        seen_dialog seen;
        modal::driver driver({[&](HWND dialog) {
            seen = look_at(dialog);
            // Posted, so that the dialog closes only after this step has returned.
            PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
            return true;
        }});
        const INT_PTR ended = run();
        if (result != nullptr) *result = ended;
        return seen;
    }

    std::unique_ptr<pc::CPumpCatalog> catalog_;
    // Declared after the catalog and therefore destroyed before it.
    pc::search::search_results results_;
};

} // namespace

TEST_F(MotorSize, WithoutCurrentMotorOkWaitsForAChoiceAndTakesIt)
{
    show_pump("3x4-10", false);

    seen_dialog before, after;
    modal::driver driver({[&](HWND dialog) {
        before = look_at(dialog);
        app_test::save_screenshot(dialog, "motor_size_dialog.png");
        click_item(dialog, index_of(before.items, "  10\t1800\t215T"));
        after = look_at(dialog);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }});
    // The snapshots are filled while this call runs, so the checks on them must follow it.
    EXPECT_EQ(run(), IDOK);
    EXPECT_FALSE(before.ok_enabled);
    EXPECT_EQ(before.selected, -1);
    EXPECT_TRUE(after.ok_enabled);
    EXPECT_EQ(before.unit, "hp");
    EXPECT_EQ(before.standard, "NEMA");
    EXPECT_EQ(before.enclosure, "TEFC");
    EXPECT_EQ(before.sizing, "Maximum power on the design curve");
    // A four-pole pump with trimmed curves: four-pole motors only.
    ASSERT_EQ(before.items.size(), 30u);
    for (const auto& item : before.items) EXPECT_NE(item.find("\t1800\t"), std::string::npos) << item;
    // Scrolled to the first motor that covers the power the pump needs.
    const double required = required_power();
    // Fatal, because the row above the top one is read next and index 0 has none. If the pump
    // needed 12 hp, the top row would be 15 and the one above it 10.
    ASSERT_GT(before.top, 0) << required;
    EXPECT_GE(power_of(before.items[before.top]), required);
    EXPECT_LT(power_of(before.items[before.top - 1]), required);

    const auto chosen = motor_size_state().chosen_motor;
    // These two stop the test before a missing motor would be dereferenced.
    ASSERT_NE(chosen, nullptr);
    ASSERT_TRUE(chosen->fixed_motor());
    EXPECT_EQ(chosen->fixed_motor()->get_hp(), 10.0);
    EXPECT_EQ(chosen->fixed_motor()->get_speed(), 1800u);
}

TEST_F(MotorSize, CurrentMotorIsSelectedAndCancelChoosesNothing)
{
    show_pump("3x4-10", true);
    // Starts at a value the dialog does not return here, so that the 0 below must come from it.
    // Cancel ends with 0, not with IDCANCEL.
    INT_PTR result = -1;
    const seen_dialog seen = look(IDCANCEL, &result);
    EXPECT_EQ(result, 0);
    // With a motor already selected, OK needs no click first.
    EXPECT_TRUE(seen.ok_enabled);
    ASSERT_GE(seen.selected, 0);
    EXPECT_EQ(seen.items[seen.selected], "  15\t1800\t254T");
    EXPECT_EQ(motor_size_state().chosen_motor, nullptr);
}

TEST_F(MotorSize, SpeedCurvePumpListsMotorsOfEverySpeed)
{
    show_pump("VS-50", false);
    const seen_dialog seen = look(IDCANCEL);
    // 30 ratings at two speeds each; the 5 hp motor is then looked up at both.
    EXPECT_EQ(seen.items.size(), 60u);
    EXPECT_NE(index_of(seen.items, "  5\t3600\t184T"), -1);
    EXPECT_NE(index_of(seen.items, "  5\t1800\t184T"), -1);
}

TEST_F(MotorSize, RatingsFollowThePowerUnit)
{
    show_pump("3x4-10", false);
    // Units: 0 kW, 1 hp, 2 W; watts show the kW ratings.
    const struct {
        int unit;
        const char* label;
        const char* first;
    } cases[] = {{1, "hp", "  1\t1800\t143T"}, {0, "kW", "  0.75\t1800\t143T"}, {2, "W", "  0.75\t1800\t143T"}};
    for (const auto& c : cases) {
        program().units->SetUserUnit(POWER, c.unit);
        const seen_dialog seen = look(IDCANCEL);
        EXPECT_EQ(seen.unit, c.label);
        ASSERT_FALSE(seen.items.empty()) << c.label;
        EXPECT_EQ(seen.items.front(), c.first);
        // In watts too the list scrolls to a motor that covers the need, compared in kW.
        const double required_kw = required_power() * 0.746;
        ASSERT_GT(seen.top, 0) << c.label;
        // Brings the row to kW: hp rows are multiplied by 0.746, the others already hold kW. A
        // need of 10 hp is 7.46 kW, and the margin of 0.999 lowers the bar to about 7.45, since
        // 0.746 is itself rounded.
        const double factor = c.unit == 1 ? 0.746 : 1.0;
        EXPECT_GE(power_of(seen.items[seen.top]) * factor, required_kw * 0.999) << c.label;
    }
}

TEST_F(MotorSize, WithoutMotorListOkChoosesNothing)
{
    show_pump("3x4-10", false);
    // After show_pump, which would set a selector again. With no list OK is enabled from the
    // start, yet it ends the dialog with 0 as Cancel does.
    motor_size_state().graph_pump->hydraulics.options->motor_selector = nullptr;
    INT_PTR result = -1;
    const seen_dialog seen = look(IDOK, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(seen.items.empty());
    EXPECT_TRUE(seen.ok_enabled);
    EXPECT_EQ(seen.standard, "");
    EXPECT_EQ(motor_size_state().chosen_motor, nullptr);
}

TEST(SrcFilePreview, DateIsTheFourthFieldThatIsNotEmpty)
{
    // Empty fields are skipped in the count. In the third line the fields that count are SRC,
    // Plant A, 03/07/19 and 2020, so the fourth is 2020; the fourth line has only three, which
    // gives an empty date.
    const struct {
        const char* line;
        const char* date;
    } cases[] = {
        {"SRC\t1\tPlant A\t03/07/19", "03/07/19"},
        {"SRC\t1\tPlant A\t03/07/19\tmore", "03/07/19"},
        {"SRC\t\tPlant A\t03/07/19\t2020", "2020"},
        {"SRC\t\tPlant A\t03/07/19", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SrcFileDate(c.line), c.date) << c.line;
}

TEST_F(MotorSize, DialogThatCannotBeCreatedIsReported)
{
    std::string text;
    // Set up before the call, since the message box would otherwise hold the test thread with
    // nobody to answer it.
    modal::driver driver({modal::answer("VORTANO", &text)});
    EXPECT_LT(ShowDialog(program().main_window, MotorSizeDlgProc, 4321, 0), 0);
    EXPECT_EQ(text, "The dialog could not be created.");
}

namespace {

HWND find_child(HWND parent, const char* class_name)
{
    struct search {
        const char* name;
        HWND found;
    } s{class_name, nullptr};
    // EnumChildWindows visits nested children too, so the list is found however deep it sits. The
    // callback cannot capture, so the name and the result travel through the LPARAM; returning
    // FALSE stops at the first match.
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) CALLBACK -> BOOL {
            auto* s = reinterpret_cast<search*>(data);
            char name[64] = "";
            GetClassNameA(child, name, sizeof name);
            if (lstrcmpiA(name, s->name) != 0) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

} // namespace

TEST_F(MotorSize, OpenDialogPreviewsTheSelectedSystemCurveFile)
{
    tdr::testing::scratch_folder curves;
    // The second field is empty, so the date is the fifth field but the fourth that is not empty.
    // The second line is what the preview shows as notes.
    curves.write("plant.src", "SRC\t\t1\tPlant A\t03/07/19\r\nPumps & pipes of line 2\r\n1\t2\r\n");
    std::vector<char> file(MAX_PATH, '\0');
    // Kept in a variable because the structure holds only a pointer to its characters, which must
    // last until the dialog has closed.
    const std::string folder = curves.str();
    OPENFILENAMEA open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = program().main_window;
    open.hInstance = GetModuleHandleA(nullptr);
    open.lpstrFilter = "System curves (*.src)\0*.src\0\0";
    open.lpstrFile = file.data();
    open.nMaxFile = MAX_PATH;
    open.lpstrInitialDir = folder.c_str();
    open.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY;
    open.lpfnHook = SrcFilePreviewHook;
    open.lpTemplateName = MAKEINTRESOURCEA(IDD_SRC_PREVIEW);
    open.lCustData = 605;

    std::string date, notes;
    modal::driver driver({[&](HWND dialog) {
        // The user clicks the file in the list.
        const HWND view = find_child(dialog, "SysListView32");
        // The list may not be filled yet when the dialog is first seen; without an item there is
        // nothing to select.
        if (view == nullptr || SendMessageA(view, LVM_GETITEMCOUNT, 0, 0) < 1) return false;
        LVITEMA item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(view, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
        app_test::pump_messages();
        HWND child = nullptr;
        // The preview template stands as a child dialog inside the Open dialog. It is told apart
        // by holding the date control, as GetDlgItem looks only at a window's direct children.
        for (HWND w = GetWindow(dialog, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
            if (GetDlgItem(w, IDC_SRC_DATE) != nullptr) child = w;
        if (child == nullptr) return false;
        date = modal::text_of(GetDlgItem(child, IDC_SRC_DATE));
        notes = modal::text_of(GetDlgItem(child, IDC_SRC_NOTES));
        // Paints the preview at once, so that the picture shows the new texts.
        RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        app_test::pump_messages();
        app_test::save_screenshot(dialog, "system_curve_preview.png");
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    }});
    GetOpenFileNameA(&open);
    EXPECT_EQ(date, "03/07/19");
    // A static control takes a single ampersand as the mark of a shortcut letter, so the preview
    // doubles it to show one.
    EXPECT_EQ(notes, "Pumps && pipes of line 2");
}

} // namespace motor_size_dialog_test
