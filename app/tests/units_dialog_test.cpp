// The Units dialog and its elevation calculator, opened through the main window's command and
// driven with the messages that a user's clicks and keys send.
#include "dialog_fixture.h"
#include "program_fixture.h"
#include "search_sheet_fixture.h"
#include "elevation_dialog.h"
#include "program.h"
#include "resource.h"
#include "selection_list.h"
#include "tools_dialog_ids.h"
#include "waiting.h"

#include "toolkit_support.h"

#include <tdr/utility/testing/layout_check.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/headcalculator.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/utility/ini_file.h>

#include <gtest/gtest.h>
#include <htmlhelp.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace units_dialog_test {

using namespace app_test;
using toolkit_test::click;
using toolkit_test::ui_steps;

namespace {

using items = std::vector<std::pair<std::string, int>>;

// Each test here drives the program's real Units dialog through window messages, then checks the
// unit set in memory and the keys in the ini file. The tests share the state that program()
// returns, so a test that changes the fluid, criteria or units sees that change in its next call
// of run. The helpers put that state where a case needs it: list_one_result fills the selection
// list, and clear_program_data takes results, loads and criteria away again.
class UnitsDialog : public ProgramInProcess {
protected:
    // Opens the dialog with command 50 of the main window, runs the steps on it (the dialog is
    // their argument) and then ends it with the button.
    void run(const std::function<void(HWND)>& work, int end_button)
    {
        // The step is registered before the command goes out. SendMessageA returns once the main
        // window has dealt with the command, so a step added after it would come too late to meet
        // the dialog.
        ui_steps steps({on_dialog("Units", [&](HWND dialog) {
            work(dialog);
            // The button is posted, not sent, so the step can return before the dialog starts to
            // close. OK may also raise a message, and a sent command would hold the step until
            // that was answered.
            PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(end_button),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, end_button)));
        })});
        SendMessageA(program().main_window, WM_COMMAND, IDM_UNITS, 0);
        // A failed ASSERT leaves run but not the test that called it, so the checks after run
        // still execute and may report follow-on failures.
        ASSERT_FALSE(steps.timed_out());
        ASSERT_TRUE(steps.finished());
    }

    // A list that holds a result.
    static void list_one_result()
    {
        // The grid has to exist before a result is added. The count of 1 also requires that the
        // list was empty beforehand.
        SelectionList().CreateGrid();
        SelectionList().AddResult(SelectionResult{});
        ASSERT_EQ(SelectionList().GetCount(), 1);
    }

    // The cases of the locks start from the program as start-up left it.
    void clear_program_data(const std::shared_ptr<CFluid>& fluid)
    {
        // The fluid is set first because the new criteria are reset with state.fluid. They get the
        // life cycle cost as a plain pointer, so the program state goes on owning it. The unit set
        // itself is left alone.
        ProgramState& state = program();
        state.fluid = fluid;
        SelectionList().ClearResults();
        state.life_cycle_cost->clear_loads();
        state.criteria = std::make_shared<CPumpSelection>();
        state.criteria->reset(state.fluid, state.units, state.life_cycle_cost.get(), 2, 1033);
    }
};

using stored = std::map<std::string, std::string>;
// A key the file does not hold must be missing from the map that settings returns for these names,
// so comparing whole maps also proves that nothing extra was written. The atmosphere is not among
// them: it lives in another section and is read with id_setting.
const std::vector<std::string> unit_keys = {"Density", "Units", "TUnits", "PUnits", "Head", "Flow"};

} // namespace

TEST_F(UnitsDialog, EachSystemFillsItsListsInOrderAndASwitchStartsEveryListAtItsFirstUnit)
{
    // This is a copy, so that a change the dialog made to the program's own units would show in
    // the comparison after Cancel.
    const Units before = *program().units;
    run(
        [&](HWND dialog) {
            // The literal is split after the degree sign because a hex escape takes in every hex
            // digit that follows: \xB0F would be read as one number. R is no hex digit, so the
            // next entry needs no split.
            EXPECT_EQ(list_items(dialog, IDC_TEMPERATURE_UNIT), (items{{"\xB0"
                                                                        "F",
                                                                        0},
                                                                       {"\xB0R", 1}}));
            EXPECT_EQ(list_items(dialog, IDC_PRESSURE_UNIT), (items{{"psi", 0}}));
            EXPECT_EQ(list_items(dialog, IDC_HEAD_UNIT), (items{{"ft", 8}, {"psi", 0}}));
            // The second number of each pair is the unit's own number, stored with the list entry,
            // and it differs from the position. OTHER stands at position 5 but is unit 41, and 41
            // is what the unit set and the ini file use.
            EXPECT_EQ(list_items(dialog, IDC_FLOW_UNIT),
                      (items{{"US gpm", 0}, {"mgd", 1}, {"bph", 4}, {"bpd", 23}, {"cfm", 2}, {"OTHER", 41}}));
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_ATMOSPHERE), "14.7");
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_ATMOSPHERE_UNIT), "psi a");
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_DENSITY), "lb/ft\xB3");
            EXPECT_TRUE(toolkit_test::save_screenshot(dialog, toolkit_test::output_path("units_dialog.png")));

            // Metric, with the custom unit chosen first: the switch must take it back.
            choose_item(dialog, IDC_FLOW_UNIT, 5);
            EXPECT_TRUE(is_enabled(dialog, IDC_CUSTOM_NAME));
            type_into(GetDlgItem(dialog, IDC_CUSTOM_NAME), "bbl/min");
            click(dialog, IDC_METRIC);
            // The messages still waiting are run first, so the switch has refilled the lists
            // before they are read.
            app_test::pump_messages(true);
            EXPECT_EQ(list_items(dialog, IDC_TEMPERATURE_UNIT), (items{{"\xB0"
                                                                        "C",
                                                                        2},
                                                                       {" K", 3}}));
            EXPECT_EQ(list_items(dialog, IDC_PRESSURE_UNIT), (items{{"kPa", 1}, {"bar", 2}}));
            EXPECT_EQ(list_items(dialog, IDC_HEAD_UNIT), (items{{"m", 9}, {"kPa", 1}, {"bar", 2}}));
            EXPECT_EQ(list_items(dialog, IDC_FLOW_UNIT), (items{{"m\xB3/hr", 9},
                                                                {"m\xB3/s", 10},
                                                                {"m\xB3/day", 24},
                                                                {"lpm", 11},
                                                                {"l/s", 12},
                                                                {"OTHER", 41}}));
            // CB_GETCURSEL gives the position, not the unit number. Position 0 here means units 2,
            // 1, 9 and 9 in the four lists.
            for (int list : {IDC_TEMPERATURE_UNIT, IDC_PRESSURE_UNIT, IDC_HEAD_UNIT, IDC_FLOW_UNIT})
                EXPECT_EQ(SendDlgItemMessageA(dialog, list, CB_GETCURSEL, 0, 0), 0) << list;
            // The loop relies on the custom unit's controls having consecutive resource ids from
            // the group to the factor.
            for (int id = IDC_CUSTOM_GROUP; id <= IDC_CUSTOM_FACTOR; ++id) EXPECT_FALSE(is_enabled(dialog, id)) << id;
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_CUSTOM_NAME), "");
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_ATMOSPHERE), "101.4");
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_ATMOSPHERE_UNIT), "kPa a");
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_DENSITY), "kg/m\xB3");

            // Another pressure unit shows the same atmosphere in that unit.
            choose_item(dialog, IDC_PRESSURE_UNIT, 1);
            // Position 1 is bar. At 100 kPa to the bar, the 101.4 shown before becomes 1.014.
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_ATMOSPHERE), "1.014");
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_ATMOSPHERE_UNIT), "bar a");
        },
        IDCANCEL);

    // Cancel changes neither the unit set nor the ini file.
    const Units& after = *program().units;
    EXPECT_TRUE(after.IsUS());
    for (int type = 0; type < UNIT_TYPE_COUNT; ++type) EXPECT_EQ(after.GetUserUnit(type), before.GetUserUnit(type)) << type;
    // An empty map means that none of the six keys was written, not even with the value already in
    // use.
    EXPECT_EQ(settings(unit_keys), stored{});
}

TEST_F(UnitsDialog, OpeningShowsTheStoredDensityAndHeadWithoutApplyingThem)
{
    // The keys are written behind the running program's back, so file and unit set disagree: the
    // file says SG and psi while the program still uses density 0 and head 8, which is ft. The
    // dialog has to show the file's side.
    tdr::utility::ini::write("Vortano", "Density", "SG", ini().c_str());
    tdr::utility::ini::write("Vortano", "Head", "psi", ini().c_str());
    run(
        [&](HWND dialog) {
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SPECIFIC_GRAVITY), BST_CHECKED);
            EXPECT_EQ(selected_text(dialog, IDC_HEAD_UNIT), "psi");
        },
        IDCANCEL);
    // After Cancel both sides are as they were: the unit set keeps its own numbers and the file
    // keeps its own text.
    EXPECT_EQ(program().units->GetUserUnit(DENSITY), 0);
    EXPECT_EQ(program().units->GetUserUnit(HEAD), 8);
    EXPECT_EQ(setting("Head"), "psi");
    EXPECT_EQ(setting("Density"), "SG");
}

TEST_F(UnitsDialog, CustomFlowUnitNeedsANameAndAFactorAboveZero)
{
    ProgramState& state = program();
    // Both flags are set to the opposite of what is expected after OK. Otherwise the checks below
    // would pass even if OK left criteria and calculator untouched.
    state.criteria->set_auto_system_curve(true);
    state.calculator->set_unit_system(true);
    run(
        [&](HWND dialog) {
            choose_item(dialog, IDC_FLOW_UNIT, 5);
            for (int id = IDC_CUSTOM_GROUP; id <= IDC_CUSTOM_FACTOR; ++id) EXPECT_TRUE(is_enabled(dialog, id)) << id;
            // Choosing OTHER alone turns OK off, since name and factor are both still to be
            // entered. The name by itself is not enough either.
            EXPECT_FALSE(is_enabled(dialog, IDOK));
            type_into(GetDlgItem(dialog, IDC_CUSTOM_NAME), "bbl/min");
            EXPECT_FALSE(is_enabled(dialog, IDOK));
            // A factor of 0 would leave the dialog half applied: OK stays off.
            type_into(GetDlgItem(dialog, IDC_CUSTOM_FACTOR), "0.0");
            EXPECT_FALSE(is_enabled(dialog, IDOK));
            // type_into adds to the text already there, as "-" followed by "42" giving "-42"
            // shows, so the field is cleared before each new value.
            clear_field(GetDlgItem(dialog, IDC_CUSTOM_FACTOR));
            // A minus sign is no part of a factor: it stays, never leaving the factor of 42, and
            // OK names it.
            type_into(GetDlgItem(dialog, IDC_CUSTOM_FACTOR), "-");
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_CUSTOM_FACTOR), "-");
            type_into(GetDlgItem(dialog, IDC_CUSTOM_FACTOR), "42");
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_CUSTOM_FACTOR), "-42");
            EXPECT_TRUE(is_enabled(dialog, IDOK)) << "so that OK names it";
            clear_field(GetDlgItem(dialog, IDC_CUSTOM_FACTOR));
            type_into(GetDlgItem(dialog, IDC_CUSTOM_FACTOR), "42");
            EXPECT_TRUE(is_enabled(dialog, IDOK));
            // The name is checked again while the factor is good, so each of the two fields is
            // shown to hold OK back by itself.
            clear_field(GetDlgItem(dialog, IDC_CUSTOM_NAME));
            EXPECT_FALSE(is_enabled(dialog, IDOK));
            type_into(GetDlgItem(dialog, IDC_CUSTOM_NAME), "bbl/min");
            EXPECT_TRUE(is_enabled(dialog, IDOK));
        },
        IDOK);

    // OK writes all six keys, though the flow was the one choice changed. Flow carries the unit
    // number, its factor with six decimals and its label, so a custom unit can be rebuilt from the
    // file.
    EXPECT_EQ(settings(unit_keys), (stored{{"Density", "DEN"},
                                          {"Units", "U"},
                                          {"TUnits", "0"},
                                          {"PUnits", "0"},
                                          {"Head", "ft"},
                                          {"Flow", "41 42.000000 bbl/min"}}));
    const Units& units = *state.units;
    EXPECT_EQ(units.GetUserUnit(FLOW), 41);
    EXPECT_STREQ(units.GetUserUnitLabel(FLOW), "bbl/min");
    // The factor is the number of US gallons per minute in one custom unit: 2 bbl/min times 42
    // gives 84 in unit 0.
    EXPECT_DOUBLE_EQ(units.Convert(FLOW, 2, 41, 0), 84.0);
    // Criteria and head calculator start again for the units.
    EXPECT_FALSE(state.criteria->get_auto_system_curve());
    EXPECT_FALSE(state.calculator->is_metric());

    // Opened again, the custom unit is shown as it was defined.
    run(
        [&](HWND dialog) {
            // The list shows its fixed entry OTHER, and the user's own name appears in the name
            // field. The factor comes back as 42, without the zeros that the file holds.
            EXPECT_EQ(selected_text(dialog, IDC_FLOW_UNIT), "OTHER");
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_CUSTOM_NAME), "bbl/min");
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_CUSTOM_FACTOR), "42");
            EXPECT_TRUE(is_enabled(dialog, IDC_CUSTOM_FACTOR));
        },
        IDCANCEL);
}

TEST_F(UnitsDialog, OkAppliesAndStoresTheMetricChoices)
{
    ProgramState& state = program();
    // Holding the old fluid keeps it alive, so a new one cannot be given the same address and the
    // pointer comparison below means what it says.
    const auto old_fluid = state.fluid;
    run(
        [&](HWND dialog) {
            // Metric comes first because the switch puts every list back to its first entry. The
            // positions chosen after it are K (3), bar (2), m (9) and l/s (12).
            click(dialog, IDC_METRIC);
            app_test::pump_messages(true);
            choose_item(dialog, IDC_TEMPERATURE_UNIT, 1);
            choose_item(dialog, IDC_PRESSURE_UNIT, 1);
            choose_item(dialog, IDC_HEAD_UNIT, 0);
            choose_item(dialog, IDC_FLOW_UNIT, 4);
            click(dialog, IDC_SPECIFIC_GRAVITY);
        },
        IDOK);

    // One litre per second is 15.850323 US gallons per minute.
    EXPECT_EQ(settings(unit_keys), (stored{{"Density", "SG"},
                                          {"Units", "M"},
                                          {"TUnits", "3"},
                                          {"PUnits", "2"},
                                          {"Head", "m"},
                                          {"Flow", "12 15.850323 l/s"}}));
    const Units& units = *state.units;
    EXPECT_FALSE(units.IsUS());
    // Each pair is a unit type and the number expected for it. Viscosity, power, length and NPSH
    // were not chosen in the steps above; they are checked because OK has to leave the whole unit
    // set consistent. The 9 for NPSH is the number that m has in the head list.
    const int expected[][2] = {{TEMPERATURE, 3}, {PRESSURE, 2}, {HEAD, 9}, {FLOW, 12}, {DENSITY, 2}, {VISCOSITY, 0},
                               {POWER, 0},       {LENGTH, 3},   {NPSH, 9}};
    for (const auto& e : expected) EXPECT_EQ(units.GetUserUnit(e[0]), e[1]) << e[0];
    // A new standard fluid at 20 degrees C, that is 293.15 K.
    ASSERT_NE(state.fluid, old_fluid);
    EXPECT_NEAR(state.fluid->GetTemperature().value_in(3), 293.15, 1e-9);
    EXPECT_TRUE(state.calculator->is_metric());
    // Program and criteria must share one fluid object. Equal properties would not do, because a
    // later change to one would then miss the other.
    EXPECT_EQ(state.criteria->get_fluid(), state.fluid);
}

// An ini file saved in UTF-8 with a byte-order mark: OK stores the units, a flow unit of the
// user's named with a non-ASCII character among them, and the program uses them.
TEST_F(UnitsDialog, AnIniFileInUtf8KeepsTheChosenUnits)
{
    ProgramState& state = program();
    state.calculator->set_unit_system(true);
    mark_ini_as_utf8();
    run(
        [&](HWND dialog) {
            choose_item(dialog, IDC_FLOW_UNIT, 5);
            type_into(GetDlgItem(dialog, IDC_CUSTOM_NAME), "m\xB3/h");
            type_into(GetDlgItem(dialog, IDC_CUSTOM_FACTOR), "0.2271");
        },
        IDOK);

    EXPECT_EQ(setting("Flow"), "41 0.227100 m\xB3/h");
    EXPECT_EQ(setting("Units"), "U");
    EXPECT_STREQ(state.units->GetUserUnitLabel(FLOW), "m\xB3/h");
    // The raw bytes are read here because the setting comes back converted to the ANSI code page,
    // which hides how the file stores it.
    const std::string bytes = folder_.read("Orva.ini");
    EXPECT_EQ(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0);
    // The one byte B3 typed into the field becomes the pair C2 B3 in UTF-8. Reading the setting
    // above turns the pair back into the single byte.
    EXPECT_NE(bytes.find("m\xC2\xB3/h"), std::string::npos) << "kept in UTF-8";
}

TEST_F(UnitsDialog, ExistingDataLocksTheChoicesItWouldContradictAndSaysWhy)
{
    ProgramState& state = program();
    // The controls lock in two independent groups. The atmosphere goes with the unit system, and
    // the head list goes with the flow. The two density buttons belong to neither group and stay
    // open in every case.
    const int system_items[] = {IDC_US, IDC_METRIC, IDC_TEMPERATURE_UNIT, IDC_PRESSURE_UNIT, IDC_ATMOSPHERE};
    const int flow_items[] = {IDC_FLOW_UNIT, IDC_CUSTOM_NAME, IDC_CUSTOM_FACTOR, IDC_HEAD_UNIT};
    const std::string listed = "The units cannot be changed while the list holds pumps: start a New List to change them.";
    const std::string system = "The unit system, temperature and pressure stay as they are while NPSH available is "
                               "entered or the fluid is not standard water.";
    const std::string flow = "Flow and head units stay as they are while a design flow, system curves or operating "
                             "loads are entered.";
    // Each case starts from cleared data, runs make to enter one kind of data, and names the
    // groups it must lock and the note it must show. Results in the list lock both groups under a
    // note of their own. When the two groups are locked for separate reasons, both notes appear,
    // system first.
    const struct {
        const char* name;
        std::function<void()> make;
        bool system_locked, flow_locked;
        std::string note;
    } cases[] = {
        {"nothing", [] {}, false, false, ""},
        {"results", [&] { list_one_result(); }, true, true, listed},
        {"NPSH available", [&] { state.criteria->get_npsh_available().set_npsha(UnitValue<HEAD>(8, 12.0), 1.0); },
         true, false, system},
        {"other fluid", [&] { state.fluid = std::make_shared<CFluid>(); }, true, false, system},
        {"design flow", [&] { state.criteria->set_design_point_criteria(100, 50, 0, 0, 0); }, false, true, flow},
        {"system curve", [&] { state.criteria->get_resistance_curves().emplace_back(); }, false, true, flow},
        {"load",
         [&] {
             CEnergyLoad load;
             load.flow = 100;
             load.hours = 2000;
             // A return of 0 means that the load was taken. The ASSERT leaves just this lambda,
             // but the failure is still reported.
             ASSERT_EQ(state.life_cycle_cost->set_load(load, 0), 0);
         },
         false, true, flow},
        {"other fluid and design flow",
         [&] {
             // A default-constructed CFluid does not count as standard water, which locks the
             // system half. The design flow locks the other half.
             state.fluid = std::make_shared<CFluid>();
             state.criteria->set_design_point_criteria(100, 50, 0, 0, 0);
         },
         true, true, system + " " + flow},
    };
    // With the custom unit current its fields are open unless the flow is locked.
    ASSERT_TRUE(state.units->AddCustomUnit(FLOW, 42, "bbl/min"));
    // This is done once, ahead of the loop, because clear_program_data does not touch the units:
    // unit 41 stays current for every case.
    state.units->SetUserUnit(FLOW, 41);
    // Some cases replace state.fluid, so the fluid in place at the start is kept here to be
    // restored before each case.
    const auto standard_fluid = state.fluid;
    for (const auto& c : cases) {
        clear_program_data(standard_fluid);
        c.make();
        run(
            [&](HWND dialog) {
                for (int id : system_items) EXPECT_EQ(is_enabled(dialog, id), !c.system_locked) << c.name << " " << id;
                for (int id : flow_items) EXPECT_EQ(is_enabled(dialog, id), !c.flow_locked) << c.name << " " << id;
                EXPECT_TRUE(is_enabled(dialog, IDC_SPECIFIC_GRAVITY)) << c.name;
                EXPECT_TRUE(is_enabled(dialog, IDC_DENSITY)) << c.name;
                const HWND note = GetDlgItem(dialog, IDC_UNITS_LOCKED_NOTE);
                EXPECT_EQ(app_test::window_text(note), c.note) << c.name;
                // The length of the note differs from case to case, from empty to both sentences
                // together, so the layout is checked each time.
                EXPECT_EQ(tdr::testing::layout_faults(dialog), std::vector<std::string>{}) << c.name;
                // The name is a plain char pointer. Without the std::string the comparison would
                // be of addresses, not of text.
                if (std::string(c.name) == "results") app_test::save_screenshot(dialog, "units_dialog_locked.png");
            },
            IDCANCEL);
    }
}

TEST_F(UnitsDialog, WithTheSystemLockedOkStoresTheDensityAndAnOpenHeadChoiceOnly)
{
    ProgramState& state = program();
    // Another fluid locks the system but leaves flow and head open.
    state.fluid = std::make_shared<CFluid>();
    run(
        [&](HWND dialog) {
            click(dialog, IDC_SPECIFIC_GRAVITY);
            // Position 1 is psi, unit 0, in the head list and mgd, unit 1, in the flow list.
            choose_item(dialog, IDC_HEAD_UNIT, 1);
            choose_item(dialog, IDC_FLOW_UNIT, 1);
        },
        IDOK);
    // Of the two open lists, the head goes through. The flow choice is expected neither in the
    // file nor in the unit set, where flow stays at 0 and not at the 1 of mgd.
    EXPECT_EQ(settings(unit_keys), (stored{{"Density", "SG"}, {"Head", "psi"}}));
    EXPECT_EQ(state.units->GetUserUnit(DENSITY), 2);
    EXPECT_EQ(state.units->GetUserUnit(HEAD), 0);
    EXPECT_EQ(state.units->GetUserUnit(FLOW), 0);

    // With results the head is locked as well: only the density goes.
    tdr::utility::ini::erase("Vortano", "Head", ini().c_str());
    list_one_result();
    run(
        [&](HWND dialog) {
            // Going back from specific gravity to density gives the second OK a change to store,
            // so its effect can be told from doing nothing.
            click(dialog, IDC_DENSITY);
            EXPECT_FALSE(is_enabled(dialog, IDC_HEAD_UNIT));
        },
        IDOK);
    EXPECT_EQ(settings(unit_keys), (stored{{"Density", "DEN"}}));
    EXPECT_EQ(state.units->GetUserUnit(DENSITY), 0);
    EXPECT_EQ(state.units->GetUserUnit(HEAD), 0);
}

TEST_F(UnitsDialog, AtmosphereIsStoredOnlyWhenItDiffersInSinglePrecision)
{
    // The seven numbers are the atmosphere in each pressure unit, beginning with psi, kPa and bar.
    // Single-precision values near 14.7 lie about 0.00000095 apart, so 14.700000012 and 14.7 are
    // the same number there. OK must therefore leave the text as it is, and the extra digits would
    // reveal a rewrite.
    const std::string stored = "14.700000012 101.4 1.014 407.6 29.93 10357 760.5";
    tdr::utility::ini::write("ID", "Atmosphere", stored.c_str(), ini().c_str());
    program().units->LoadAtmosphere(ini());
    run([&](HWND dialog) { EXPECT_EQ(toolkit_test::item_text(dialog, IDC_ATMOSPHERE), "14.7"); }, IDOK);
    EXPECT_EQ(id_setting("Atmosphere"), stored);

    run(
        [&](HWND dialog) {
            clear_field(GetDlgItem(dialog, IDC_ATMOSPHERE));
            // An empty atmosphere turns OK off, so the dialog cannot be confirmed without a value.
            EXPECT_FALSE(is_enabled(dialog, IDOK));
            type_into(GetDlgItem(dialog, IDC_ATMOSPHERE), "14.8");
            EXPECT_TRUE(is_enabled(dialog, IDOK));
        },
        IDOK);
    // 14.8 psi in each unit by its factor per psi, to four significant digits (whole numbers
    // from 10000 on).
    EXPECT_EQ(id_setting("Atmosphere"), "14.8 102.1 1.021 410.4 30.13 10423 765.4");
    // Unit 1 is kPa. The program must go on with the rounded 102.1 that the file holds, so that
    // the value is the same after a restart.
    EXPECT_DOUBLE_EQ(program().units->GetAtmosphericPressure(1, true), 102.1);
}

// A number the fields cannot hold (single precision ends near 3.4e38 and 1.2e-38) is named on OK
// with the dialog left open on it, and nothing reaches the ini file: an atmosphere of 1e39 psi
// once wrote "inf" seven times. The atmosphere is kept in mm of water too, about 704 of them to the
// psi, so that 4.9e35 psi is beyond it while 4.8e35 psi is not.
TEST_F(UnitsDialog, NumbersTheFieldsCannotHoldAreRefusedAndNothingIsStored)
{
    // Both settings are noted before the cases run, and each case is compared with them. A value
    // stored by an early case would make the later comparisons fail too.
    const std::string atmosphere = id_setting("Atmosphere");
    const std::string flow = setting("Flow");
    struct Case {
        int field;
        const char* typed;
    };
    // 4.9e35 fits as psi, but times 704 it is about 3.45e38 mm of water, past the limit of about
    // 3.4e38.
    const Case cases[] = {{IDC_ATMOSPHERE, "1e39"}, {IDC_ATMOSPHERE, "1e-39"}, {IDC_ATMOSPHERE, "4.9e35"},
                          {IDC_CUSTOM_FACTOR, "1e39"}, {IDC_CUSTOM_FACTOR, "1e-39"}};
    for (const Case& c : cases) {
        std::string said;
        bool open_after = false, kept = false, focused = false;
        // The helper run does not fit here, because its OK has to end the dialog. The refused OK
        // takes three steps: press OK, read and close the message, then meet the same dialog again
        // and cancel it.
        ui_steps steps({on_dialog("Units",
                                  [&](HWND dialog) {
                                      // A complete custom unit is entered in every case, so OK is
                                      // enabled and the field under test holds the one bad number.
                                      choose_item(dialog, IDC_FLOW_UNIT, 5);
                                      type_into(GetDlgItem(dialog, IDC_CUSTOM_NAME), "bbl/min");
                                      type_into(GetDlgItem(dialog, IDC_CUSTOM_FACTOR), "42");
                                      clear_field(GetDlgItem(dialog, c.field));
                                      type_into(GetDlgItem(dialog, c.field), c.typed);
                                      PostMessageA(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
                                  }),
                        on_dialog(program().title,
                                  [&](HWND box) {
                                      // 0xFFFF is the control id that a standard Windows message
                                      // box gives to its text.
                                      said = toolkit_test::item_text(box, 0xFFFF);
                                      PostMessageA(box, WM_COMMAND, IDOK, 0);
                                  }),
                        on_dialog("Units", [&](HWND dialog) {
                            open_after = true;
                            kept = toolkit_test::item_text(dialog, c.field) == c.typed;
                            // GetFocus reports the focus of the calling thread, so this check
                            // depends on the step running on the dialog's own thread.
                            focused = GetFocus() == GetDlgItem(dialog, c.field);
                            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                        })});
        SendMessageA(program().main_window, WM_COMMAND, IDM_UNITS, 0);
        ASSERT_FALSE(steps.timed_out()) << c.typed;
        EXPECT_EQ(said, text_of(753) + " " + c.typed) << c.field;
        EXPECT_TRUE(open_after && kept && focused) << c.field << " " << c.typed;
        EXPECT_EQ(id_setting("Atmosphere"), atmosphere) << c.typed;
        // The custom unit was typed in every case. When the atmosphere is the number refused, a
        // valid flow unit must not be stored on its own either.
        EXPECT_EQ(setting("Flow"), flow) << c.typed;
    }

    // The largest atmosphere all seven units hold is taken, and the dialog shows it again.
    run(
        [&](HWND dialog) {
            clear_field(GetDlgItem(dialog, IDC_ATMOSPHERE));
            type_into(GetDlgItem(dialog, IDC_ATMOSPHERE), "4.8e35");
        },
        IDOK);
    EXPECT_NEAR(program().units->GetAtmosphericPressure(0, true), 4.8e35, 1e30);
    // The atmosphere is loaded again from the file, so the second check covers the text that was
    // written as well as the value in memory.
    program().units->LoadAtmosphere(ini());
    EXPECT_NEAR(program().units->GetAtmosphericPressure(0, true), 4.8e35, 1e30) << id_setting("Atmosphere");
    // 4.8e35 times 704 is about 3.38e38, just below the single-precision limit, so this unit
    // decides how large an atmosphere can be.
    EXPECT_NEAR(program().units->GetAtmosphericPressure(5, true), 3.38e38, 1e36) << "mm of water";
}

// An ini file that an earlier version let an infinite atmosphere into opens with the default:
// the field shows it and OK can be pressed, where it once stood empty and greyed.
TEST_F(UnitsDialog, AnInfiniteAtmosphereInTheIniFileReadsAsTheDefault)
{
    // The entry has the full seven numbers, so the default comes from turning down the values, not
    // from a count that is too short.
    tdr::utility::ini::write("ID", "Atmosphere", "inf inf inf inf inf inf inf", ini().c_str());
    program().units->LoadAtmosphere(ini());
    run(
        [&](HWND dialog) {
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_ATMOSPHERE), "14.7");
            EXPECT_TRUE(is_enabled(dialog, IDOK));
        },
        IDCANCEL);
}

// An ini file that cannot be written: the atmosphere set at altitude is said not to be kept, in a
// message owned by the dialog, and stays in use through New List instead of the stored 14.7 psi,
// which the file keeps.
TEST_F(UnitsDialog, AtmosphereTheIniFileCannotKeepIsSaidAndStaysInUse)
{
    const std::string before = id_setting("Atmosphere");
    std::string said;
    HWND units = nullptr, owner = nullptr;
    {
        // The file is held for the length of this block and released at its end, which lets the
        // last part of the test write to it.
        unwritable_file locked(ini());
        // Without a hold on the file the save would succeed and the message that the second step
        // waits for would not come.
        ASSERT_TRUE(locked.held());
        ui_steps steps({on_dialog("Units",
                                  [&](HWND dialog) {
                                      units = dialog;
                                      clear_field(GetDlgItem(dialog, IDC_ATMOSPHERE));
                                      type_into(GetDlgItem(dialog, IDC_ATMOSPHERE), "12.18");
                                      PostMessageA(dialog, WM_COMMAND, IDOK,
                                                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
                                  }),
                        program_message(said, owner)});
        SendMessageA(program().main_window, WM_COMMAND, IDM_UNITS, 0);
        // No step cancels the dialog, so finished steps and a returned command show that OK closed
        // it although the file could not be written.
        ASSERT_TRUE(steps.finished());
        EXPECT_EQ(said, "The file " + ini() +
                            " could not be changed: the disk may be full, or the file read-only or in use. What was "
                            "just changed in it is not kept.");
        // The dialog is closed by now; its handle is merely compared here, not used.
        EXPECT_EQ(owner, units);
        EXPECT_DOUBLE_EQ(program().units->GetAtmosphericPressure(0, true), 12.18);

        // New List asks for the units again; the atmosphere in use is the one just set.
        ui_steps new_list({on_dialog("Units", [&](HWND dialog) {
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_ATMOSPHERE), "12.18");
            // Cancel is chosen on purpose: declining new units must not bring the stored pressure
            // back.
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        })});
        SendMessageA(program().main_window, WM_COMMAND, IDM_NEW_LIST, 0);
        ASSERT_TRUE(new_list.finished());
        EXPECT_DOUBLE_EQ(program().units->GetAtmosphericPressure(0, true), 12.18);
    }
    EXPECT_EQ(id_setting("Atmosphere"), before);

    // Once the file can be written again, setting the atmosphere stores it.
    run(
        [&](HWND dialog) {
            clear_field(GetDlgItem(dialog, IDC_ATMOSPHERE));
            type_into(GetDlgItem(dialog, IDC_ATMOSPHERE), "12.2");
        },
        IDOK);
    // The space is part of the comparison, so 12.2 must be the whole first number and not the
    // start of a longer one. The other six units are left out.
    EXPECT_EQ(id_setting("Atmosphere").substr(0, 5), "12.2 ");
}

TEST_F(UnitsDialog, ElevationCalculatorWritesThePressureIntoTheAtmosphereField)
{
    // The entries of a case are typed one after another into the same open calculator. An empty
    // atmosphere marks an elevation out of range: 15000 is accepted and 15000.1 is not. The good
    // value after a bad one shows that the field recovers. pressure_item is a position in the
    // list, so in metric 0 is kPa and 1 is bar.
    const struct {
        bool metric;
        int pressure_item;
        const char* unit;
        std::vector<std::pair<const char*, const char*>> entries;  // elevation, atmosphere shown
    } cases[] = {
        // 8.29 psi is the standard atmosphere at 15000 ft.
        {false, 0, "feet", {{"0", "14.7"}, {"15000.1", ""}, {"15000", "8.293"}, {"-10000.1", ""}}},
        {true, 0, "meters", {{"0", "101.4"}, {"1000", "89.9"}}},
        {true, 1, "meters", {{"0", "1.014"}, {"1000", "0.899"}}},
    };
    for (const auto& c : cases) {
        run(
            [&](HWND dialog) {
                if (c.metric) {
                    click(dialog, IDC_METRIC);
                    app_test::pump_messages(true);
                }
                choose_item(dialog, IDC_PRESSURE_UNIT, c.pressure_item);
                bool seen = false;
                // These steps are nested inside a step of the outer dialog, and they too are
                // registered before the button message that opens the calculator.
                ui_steps calculator_steps({on_dialog("Atm Pressure Calc", [&](HWND calculator) {
                    EXPECT_EQ(toolkit_test::item_text(calculator, IDC_ELEVATION_UNIT), c.unit);
                    // Beside the button, at its right edge and top.
                    RECT button{}, window{};
                    GetWindowRect(GetDlgItem(dialog, IDC_ELEVATION_BUTTON), &button);
                    GetWindowRect(calculator, &window);
                    EXPECT_EQ(window.left, button.right);
                    EXPECT_EQ(window.top, button.top);
                    const HWND field = GetDlgItem(calculator, IDC_ELEVATION);
                    for (const auto& entry : c.entries) {
                        SetWindowTextA(field, "");
                        type_into(field, entry.first);
                        // The calculator's OK has not been pressed yet: the field in the Units
                        // dialog follows the typing itself.
                        EXPECT_EQ(toolkit_test::item_text(dialog, IDC_ATMOSPHERE), entry.second) << c.unit << " " << entry.first;
                    }
                    // Out of range, the Units dialog cannot be confirmed.
                    EXPECT_EQ(is_enabled(dialog, IDOK), !toolkit_test::item_text(dialog, IDC_ATMOSPHERE).empty());
                    if (!c.metric) {
                        EXPECT_TRUE(toolkit_test::save_screenshot(calculator,
                                                                  toolkit_test::output_path("elevation_dialog.png")));
                    }
                    seen = true;
                    click(calculator, IDOK);
                })});
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ELEVATION_BUTTON, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_ELEVATION_BUTTON)));
                // The flag is checked because the expectations inside the step would go unnoticed
                // if the calculator had not opened.
                EXPECT_TRUE(seen) << c.unit;
            },
            IDCANCEL);
    }
}

TEST_F(UnitsDialog, EscapeLeavesTheElevationCalculatorOpen)
{
    run(
        [&](HWND dialog) {
            bool stayed = false;
            HWND calculator = nullptr;
            ui_steps calculator_steps({on_dialog("Atm Pressure Calc",
                                                 [&](HWND found) {
                                                     calculator = found;
                                                     const HWND field = GetDlgItem(calculator, IDC_ELEVATION);
                                                     // The letter is filtered out, so the field stays
                                                     // empty and holds no usable elevation.
                                                     type_into(field, "x");
                                                     EXPECT_EQ(toolkit_test::item_text(calculator, IDC_ELEVATION), "");
                                                     // Windows dialogs normally turn Escape into
                                                     // IDCANCEL, which the calculator must not act on.
                                                     // The key is posted, so it is handled after this
                                                     // step returns.
                                                     toolkit_test::post_key(field, VK_ESCAPE);
                                                 }),
                                       [&] {
                                           // Visibility is read in a step of its own, because
                                           // within the first one the posted key would still be
                                           // waiting. This step gets no window passed in and uses
                                           // the handle saved before.
                                           stayed = IsWindowVisible(calculator) != FALSE;
                                           click(calculator, IDOK);
                                           return true;
                                       }});
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ELEVATION_BUTTON, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_ELEVATION_BUTTON)));
            EXPECT_TRUE(stayed);
            // A field without a usable number left the atmosphere alone.
            EXPECT_EQ(toolkit_test::item_text(dialog, IDC_ATMOSPHERE), "14.7");
        },
        IDCANCEL);
}

// An elevation the field cannot hold (single precision ends near 3.4e38 and 1.2e-38) is named on
// OK as the other fields' numbers are, and the calculator stays open on it: it once closed without
// a word.
TEST_F(UnitsDialog, AnElevationTheFieldCannotHoldIsNamedOnOk)
{
    for (const char* typed : {"1e39", "1e-39"}) {
        run(
            [&](HWND dialog) {
                std::string said;
                bool open_after = false, kept = false, focused = false;
                ui_steps steps({on_dialog("Atm Pressure Calc",
                                          [&](HWND calculator) {
                                              type_into(GetDlgItem(calculator, IDC_ELEVATION), typed);
                                              // OK is posted because it brings up a message box; a
                                              // sent one would keep this step from returning until
                                              // the box was closed.
                                              PostMessageA(calculator, WM_COMMAND, IDOK, 0);
                                          }),
                                on_dialog(program().title,
                                          [&](HWND box) {
                                              said = toolkit_test::item_text(box, 0xFFFF);
                                              PostMessageA(box, WM_COMMAND, IDOK, 0);
                                          }),
                                on_dialog("Atm Pressure Calc", [&](HWND calculator) {
                                    const HWND field = GetDlgItem(calculator, IDC_ELEVATION);
                                    open_after = true;
                                    kept = toolkit_test::item_text(calculator, IDC_ELEVATION) == typed;
                                    focused = GetFocus() == field;
                                    // The refused number is replaced by a usable one so that OK
                                    // can close the calculator. Elevation 0 gives 14.7 psi, the
                                    // value that the Units dialog showed before.
                                    SetWindowTextA(field, "");
                                    type_into(field, "0");
                                    click(calculator, IDOK);
                                })});
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ELEVATION_BUTTON, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_ELEVATION_BUTTON)));
                EXPECT_FALSE(steps.timed_out()) << typed;
                EXPECT_EQ(said, text_of(753) + " " + typed);
                EXPECT_TRUE(open_after && kept && focused) << typed;
                EXPECT_EQ(toolkit_test::item_text(dialog, IDC_ATMOSPHERE), "14.7") << typed;
            },
            IDCANCEL);
    }
}

TEST(ElevationCalculator, AsksInFeetForTheUsLengthUnitsAndInMetresForTheOthers)
{
    // Length units 0 to 3 lead to elevation unit 0, and 4 to 7 lead to 5. The numbers on either
    // side of that range, 8 and -2, fall back to 0. The test asks a freshly built object without
    // showing the dialog, so it does without the program fixture.
    const struct {
        int length_unit, elevation_unit;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 0}, {-2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Atmospheric_Pressure_From_Elevation_Dialog(0, 0, 0, c.length_unit, nullptr, 0).elevation_unit(),
                  c.elevation_unit)
            << c.length_unit;
}

TEST_F(UnitsDialog, HelpOpensTheDialogsTopic)
{
    // The recorder has to exist before the Help button is clicked so that it can catch the call.
    recorded_help help;
    run([&](HWND dialog) { click(dialog, IDC_DIALOG_HELP); }, IDCANCEL);
    // This must stop the test, since back() on an empty container is undefined.
    ASSERT_FALSE(help.calls().empty());
    const auto& call = help.calls().back();
    // The text is searched for within the file name, since a folder may precede it. In HTML Help
    // the part after the > names the window in which the topic opens.
    EXPECT_NE(call.file.find("VORTANO.CHM>Dialog_Help"), std::string::npos) << call.file;
    EXPECT_EQ(call.command, static_cast<UINT>(HH_HELP_CONTEXT));
    // With HH_HELP_CONTEXT the data is the number of the topic, so this ties the button to the
    // dialog's own page.
    EXPECT_EQ(call.data, 1300u);
}

} // namespace units_dialog_test
