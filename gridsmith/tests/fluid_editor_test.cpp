/*
 * Drives the fluid table editor through its own window, the way a user would, and then judges the
 * result twice: as text in the saved FTBL file and as numbers from CFluidData and CFluid. Each
 * test runs one lambda inside run_.run; the lambda opens the editor from the main window, makes or
 * opens a table, fills its tabs, saves, and closes the editor and the main window before it
 * returns. Checks of the finished files mostly stand after the run. The fixture's profile holds
 * the ini file and the tables folder which the program and the checks share. A table with unsaved
 * edits raises a question before it is closed or replaced, so the order of clicks and answers
 * matters throughout.
 */
#include <gridsmith/fluid_table.h>
#include <gridsmith/ids.h>
#include <gridsmith/program.h>

#include "gui_driver.h"

#include "tdr/datatables/fluid.h"
#include "tdr/utility/testing/failing_disk.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace fluid_editor_test {

using namespace gridsmith_test;
namespace ids = gridsmith::ids;
using gridsmith::LD;
using gridsmith::LV;
using gridsmith::VCP;
using gridsmith::VPBP;
using gridsmith::VPDP;
using gridsmith::VV;

namespace {

int panel(int p, int part) { return ids::fluid_panel_control(p, part); }
// Coefficient k counts from 0 for A to 4 for E. The sum works only while the five box ids of a
// panel follow one another; the labels depend on the same rule.
int box(int p, int k) { return panel(p, ids::panel_box_A + k); }
int label(int p, int k) { return panel(p, ids::panel_label_A + k); }

// The 3 is the unit index for kelvin, so the tests can give absolute temperatures directly, as in
// kelvin(373.15) for water near its boiling point.
UnitValue<TEMPERATURE> kelvin(double k) { return UnitValue<TEMPERATURE>(3, k); }

// Each test gets a new fixture object, so a profile and a run belong to one test, and no table
// saved by one is looked for by another.
class FluidEditor : public ::testing::Test {
protected:
    // The ini has to be on disk before run_.run starts the program, because it names the folder in
    // which bare table names such as "Water" are saved and found.
    void SetUp() override { p_.write_ini("[ID]\r\nTables=" + tables() + "\r\n"); }
    // With no name this gives the folder itself, which is what ReadTable and LoadTable take; with
    // a name it gives the full path of a file in it.
    std::string tables(const std::string& name = "") const
    {
        return p_.path("tables") + (name.empty() ? "" : "\\" + name);
    }

    static HWND open_editor(driver& d)
    {
        d.click(d.window("Grid Smith"), ids::Fluid);
        return d.window("Fluid Data");
    }
    // One button has two roles: it reads "Cancel" while a table is open and "Close" when none is.
    // With a table open the first click closes only the table, and edits not yet saved are given
    // up with No; the second click closes the window. It ends the program too, so it comes last in
    // a run.
    static void leave(driver& d, HWND editor)
    {
        if (d.text(editor, ids::cancel_ftable_button) == "Cancel") {
            d.click(editor, ids::cancel_ftable_button);
            if (d.box_showing("Save Table")) d.answer("Save Table", IDNO);
        }
        d.click(editor, ids::cancel_ftable_button);
        d.wait_closed(editor);
        d.click(d.window("Grid Smith"), ids::ExitOut);
    }
    // Call this only when no edited table is open. Otherwise the "Save Table" question comes
    // before the file dialog and has to be answered first. The sync lets the editor finish taking
    // the name before its fields are read or typed into.
    static void new_table(driver& d, HWND editor, const std::string& name)
    {
        d.click(editor, ids::NewTable2);
        d.file_dialog("Save Fluid Table", name);
        d.sync(editor);
    }
    // The same condition holds as for new_table: where edits are pending, the tests click the
    // browse button themselves, answer the question and only then serve the dialog.
    static void open_table(driver& d, HWND editor, const std::string& name)
    {
        d.click(editor, ids::fluid_browse_button);
        d.file_dialog("Open Fluid Data Table", name);
        d.sync(editor);
    }
    // Asks the tab control itself, so a refused change of tab shows up here as the old index. 0 is
    // the header, 1 vapour pressure, 2 the liquid formulas and 3 the vapour formulas.
    static int tab(HWND editor)
    {
        return static_cast<int>(SendMessageA(GetDlgItem(editor, ids::SSTab1), TCM_GETCURSEL, 0, 0));
    }
    // Chooses a panel's formula and types its coefficients; an empty text leaves a box alone.
    static void fill_panel(driver& d, HWND editor, int p, const std::string& formula,
                           const std::vector<std::string>& coefficients)
    {
        // The formula goes first because choosing a "no formula" entry zeroes the boxes, and would
        // wipe numbers typed before it.
        d.choose(editor, panel(p, ids::panel_formula), formula);
        // A list shorter than five leaves the remaining boxes untouched; they are blank in a new
        // table until a save fills them with 0.
        for (std::size_t k = 0; k < coefficients.size(); ++k)
            if (!coefficients[k].empty()) d.type(editor, box(p, static_cast<int>(k)), coefficients[k]);
    }
    static void fill_header(driver& d, HWND editor, const std::vector<std::pair<int, std::string>>& fields)
    {
        for (const auto& f : fields) d.type(editor, f.first, f.second);
    }
    // Compares texts and not numbers, so a test also sees whether "2.5e-3" is still written that
    // way after a round trip through the file.
    static std::vector<std::string> boxes(driver& d, HWND editor, int p)
    {
        std::vector<std::string> texts;
        for (int k = 0; k < 5; ++k) texts.push_back(d.text(editor, box(p, k)));
        return texts;
    }

    // Members are destroyed in reverse order, so the run goes before the profile whose folder it
    // works in.
    profile p_;
    program_run run_;
};

// A zeroed panel shows "0" in all five boxes. That differs from a panel emptied by narrowing the
// state, whose boxes are blank, and the tests tell the two apart.
const std::vector<std::string> zeros(5, "0");

}  // namespace

// Follows one liquid-only table all the way: typed, saved, closed, opened again, and finally
// evaluated by the reader at known temperatures.
TEST_F(FluidEditor, WaterTypedAndSavedIsWhatVortanoComputesWith)
{
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        // With no table open the editor stands on its header tab and has nothing to save or print;
        // the button that will read "Cancel" offers only to close.
        EXPECT_EQ(tab(e), 0);
        EXPECT_EQ(d.text(e, ids::cancel_ftable_button), "Close");
        EXPECT_FALSE(d.enabled(e, ids::save_ftable_button));
        EXPECT_FALSE(d.enabled(e, ids::print_ftable_button));

        new_table(d, e, "Water");
        EXPECT_EQ(d.text(e, ids::fluid_name), "Water");
        EXPECT_EQ(d.text(e, ids::cancel_ftable_button), "Cancel");
        EXPECT_TRUE(d.enabled(e, ids::save_ftable_button));
        EXPECT_TRUE(d.enabled(e, ids::print_ftable_button));
        // The vapour range and the maximum pressure are left out on purpose: with nothing there to
        // lose, the choice of liquid only below goes through without a question.
        fill_header(d, e,
                    {{ids::notes, "Water, liquid only"}, {ids::fluid_version, "1.0"}, {ids::mol_wt, "18.015"},
                     {ids::Tc, "647.13"}, {ids::Pc, "22055"}, {ids::liquid_tmin, "273.16"},
                     {ids::liquid_tmax, "633.15"}});
        d.click(e, ids::liquid_only);  // no vapour range yet: no question
        EXPECT_FALSE(d.box_showing("Remove Vapor Data"));
        EXPECT_TRUE(d.checked(e, ids::liquid_only));
        // A liquid-only table is saved with 1 for the vapour range and the pressure: those boxes
        // take nothing that would be lost.
        for (int id : {ids::vapor_tmin, ids::vapor_tmax, ids::max_pressure}) EXPECT_FALSE(d.enabled(e, id)) << id;
        EXPECT_TRUE(d.enabled(e, ids::liquid_tmax));
        d.screenshot(e, "fluid_editor_header");

        // The controls of all tabs are children of one window, so changing the tab must show one
        // set and hide the other; one control from each side is checked.
        d.click_tab(e, ids::SSTab1, 1);
        EXPECT_TRUE(d.visible(e, box(VPBP, 0)));
        EXPECT_FALSE(d.visible(e, ids::mol_wt));
        // The labels tell the scale of what is typed: D is entered times 10^3 and E times 10^6, so
        // -5.7546 stands for -0.0057546 in the formula and 4.0073 for 0.0000040073.
        fill_panel(d, e, VPBP, "Yaws formula", {"16.373", "-2818.6", "-1.6908", "-5.7546", "4.0073"});
        EXPECT_EQ(d.text(e, label(VPBP, 3)), "D x 10^3:");
        EXPECT_EQ(d.text(e, label(VPBP, 4)), "E x 10^6:");
        EXPECT_EQ(d.text(e, panel(VPBP, ids::panel_description1)), "logPv = A + B/T + ClogT + DT + ET^2");
        EXPECT_EQ(d.text(e, panel(VPBP, ids::panel_description2)), "mm Hg as a function of temp K");
        d.screenshot(e, "fluid_editor_vapor_pressure");

        d.click_tab(e, ids::SSTab1, 2);
        fill_panel(d, e, LD, "polynomial fit", {"765.33", "1.8142", "-0.0035"});
        fill_panel(d, e, LV, "Yaws formula", {"-10.2158", "1792.5", "1.773", "-12.631"});
        EXPECT_EQ(d.text(e, label(LV, 2)), "Cx10^2:");
        EXPECT_EQ(d.text(e, label(LV, 3)), "Dx10^6:");
        d.screenshot(e, "fluid_editor_liquid");

        // A liquid-only fluid keeps its user off the vapour formulas, and zeroes them.
        d.click_tab(e, ids::SSTab1, 3);
        // The click on the vapour tab brings up a message box, which must be answered before the
        // editor can go on and put the tab back to 2.
        const auto refused = d.answer("Grid Smith", IDOK);
        EXPECT_EQ(refused.text, "Vapor formulas not used for a liquid-only fluid.");
        d.sync(e);
        EXPECT_EQ(tab(e), 2);
        EXPECT_TRUE(d.visible(e, box(LD, 0)));
        EXPECT_FALSE(d.visible(e, box(VV, 0)));
        EXPECT_EQ(boxes(d, e, VV), zeros);
        EXPECT_EQ(boxes(d, e, VCP), zeros);

        d.click(e, ids::save_ftable_button);
        EXPECT_FALSE(d.box_showing("Data Entry Error"));
        // Only three coefficients were typed; the save turned the two blank boxes into 0, in the
        // form as well as in the file.
        EXPECT_EQ(boxes(d, e, LD), (std::vector<std::string>{"765.33", "1.8142", "-0.0035", "0", "0"}));
        d.click(e, ids::cancel_ftable_button);  // written: no question
        EXPECT_FALSE(d.box_showing("Save Table"));
        EXPECT_EQ(d.text(e, ids::cancel_ftable_button), "Close");
        // Closing the table empties the form but leaves the window open, ready for the table to be
        // read back from disk.
        EXPECT_EQ(d.text(e, ids::mol_wt), "");

        open_table(d, e, "Water.FTBL");
        EXPECT_EQ(d.text(e, ids::fluid_name), "Water");
        EXPECT_EQ(d.text(e, ids::notes), "Water, liquid only");
        EXPECT_EQ(d.text(e, ids::fluid_version), "1.0");
        EXPECT_EQ(d.text(e, ids::liquid_tmax), "633.15");
        // The file holds 1 for the vapour limits, yet the box is blank: a range of 1 to 1 means
        // that the state is absent, and it is not shown as a number.
        EXPECT_EQ(d.text(e, ids::vapor_tmin), "");
        EXPECT_TRUE(d.checked(e, ids::liquid_only));
        EXPECT_FALSE(d.enabled(e, ids::max_pressure));
        EXPECT_EQ(d.combo_choice(e, panel(VPBP, ids::panel_formula)), "Yaws formula");
        EXPECT_EQ(d.combo_choice(e, panel(VV, ids::panel_formula)), "no formula, liquid only fluid");
        EXPECT_EQ(d.combo_choice(e, ids::st_equation), "no formula, liquid only fluid");
        EXPECT_EQ(boxes(d, e, LV), (std::vector<std::string>{"-10.2158", "1792.5", "1.773", "-12.631", "0"}));
        // Opening a file has to set the labels along with the formula, or the stored -12.631 would
        // appear beside an unscaled "D:".
        EXPECT_EQ(d.text(e, label(LV, 3)), "Dx10^6:");
        leave(d, e);
    });

    const std::string file = read_file(tables("Water.FTBL"));
    // The fields are molecular weight, critical temperature and pressure, liquid minimum and
    // maximum, vapour minimum and maximum, and maximum pressure. The last three are the 1s that
    // stand for no vapour.
    EXPECT_NE(file.find("\r\nData\t18.015\t647.13\t22055\t273.16\t633.15\t1\t1\t1\r\n"), std::string::npos);

    CFluidData data;
    EXPECT_EQ(data.ReadTable(tables(), "Water", 7, 1), 1);
    struct point {
        double kelvin, vapor_pressure, density, viscosity, tolerance;
    };
    CFluid water;
    ASSERT_EQ(water.LoadTable(tables(), "Water", kelvin(373.15)), 0);
    // At 373.15 K the exponent is 16.373 - 7.5535 - 4.3485 - 2.1473 + 0.5580, about 2.8816. Ten to
    // that power is some 761 mm Hg, or 101.49 kPa; a wrong scale on D or E would miss this by far.
    EXPECT_NEAR(water.GetVaporPressure().value_in(1), 101.487, 0.0005);
    ASSERT_EQ(water.LoadTable(tables(), "Water", kelvin(293.15)), 0);
    EXPECT_NEAR(water.GetVaporPressure().value_in(1), 2.3389, 0.00005);
    // The polynomial at 293.15 K: 765.33 + 1.8142 * 293.15 - 0.0035 * 293.15^2 = 765.33 + 531.833
    // - 300.779 = 996.384.
    EXPECT_NEAR(water.GetDensity().value_in(1), 996.3835, 0.00005);
    // Here the logarithm is -10.2158 + 1792.5/T + 0.01773 T - 0.000012631 T^2, about 0.0109 at
    // 293.15 K, which gives 1.0254 cP. The second temperature below guards against terms that
    // cancel by chance at the first.
    EXPECT_NEAR(water.GetViscosity().value_in(0), 1.0254, 0.00005);
    ASSERT_EQ(water.LoadTable(tables(), "Water", kelvin(323.15)), 0);
    EXPECT_NEAR(water.GetViscosity().value_in(0), 0.55158, 0.000005);
}

// The mirror of the water test: no liquid range, an equation of state chosen on the header, and
// the liquid tab refused in place of the vapour one.
TEST_F(FluidEditor, NitrogenIsAVapourOnlyTableVortanoUses)
{
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        new_table(d, e, "Nitrogen");
        fill_header(d, e,
                    {{ids::notes, "Nitrogen"}, {ids::fluid_version, "2"}, {ids::mol_wt, "28.013"}, {ids::Tc, "126.2"},
                     {ids::Pc, "3400"}, {ids::vapor_tmin, "80"}, {ids::vapor_tmax, "1000"},
                     {ids::max_pressure, "10000"}});
        d.click(e, ids::vapor_only);  // no liquid range: no question
        EXPECT_TRUE(d.checked(e, ids::vapor_only));
        d.choose(e, ids::st_equation, "Ideal gas formula, PV = nRT");

        d.click_tab(e, ids::SSTab1, 1);
        // A coefficient may be typed with an exponent. The 2.5e-3 is itself scaled by 10^6, so the
        // formula works with 2.5e-9.
        fill_panel(d, e, VPBP, "Yaws formula", {"14.9342", "-504.55", "-3.3758", "-1.38", "2.5e-3"});
        d.click_tab(e, ids::SSTab1, 2);
        EXPECT_EQ(d.answer("Grid Smith", IDOK).text, "Liquid formulas not used for a vapor-only fluid.");
        d.sync(e);
        // The editor goes back to the tab it came from, here 1. In the water test the same refusal
        // led back to 2, so the return is not to a fixed tab.
        EXPECT_EQ(tab(e), 1);
        EXPECT_EQ(boxes(d, e, LD), zeros);
        d.click_tab(e, ids::SSTab1, 3);
        fill_panel(d, e, VV, "Yaws formula", {"42.6", "47.5", "-9.88"});
        EXPECT_EQ(d.text(e, label(VV, 1)), "Bx10^2:");
        EXPECT_EQ(d.text(e, label(VV, 2)), "Cx10^6:");
        fill_panel(d, e, VCP, "Yaws formula", {"7.44", "-0.324", "6.4", "-2.79"});
        d.screenshot(e, "fluid_editor_vapor");
        d.click(e, ids::save_ftable_button);
        EXPECT_FALSE(d.box_showing("Data Entry Error"));
        // Any equation of a vapour-only fluid gets an acentric factor.
        EXPECT_EQ(d.text(e, ids::acentric_factor), "0");

        // Read back: the liquid range of 1 to 1 gives vapour only again.
        d.click(e, ids::cancel_ftable_button);
        open_table(d, e, "Nitrogen.FTBL");
        EXPECT_TRUE(d.checked(e, ids::vapor_only));
        EXPECT_EQ(d.text(e, ids::liquid_tmin), "");
        EXPECT_EQ(d.text(e, ids::vapor_tmax), "1000");
        EXPECT_EQ(d.combo_choice(e, ids::st_equation), "Ideal gas formula, PV = nRT");
        // The 0 filled in by the save does not come back: the Data record checked below ends with
        // the maximum pressure and carries no acentric factor.
        EXPECT_EQ(d.text(e, ids::acentric_factor), "");
        EXPECT_EQ(boxes(d, e, VPBP), (std::vector<std::string>{"14.9342", "-504.55", "-3.3758", "-1.38", "2.5e-3"}));
        leave(d, e);
    });

    // Now the two 1s stand in the places of the liquid range, and the vapour limits and the
    // pressure are the typed ones.
    EXPECT_NE(read_file(tables("Nitrogen.FTBL")).find("\r\nData\t28.013\t126.2\t3400\t1\t1\t80\t1000\t10000\r\n"),
              std::string::npos);
    CFluidData data;
    ASSERT_EQ(data.ReadTable(tables(), "Nitrogen", 7, 1), 1);
    // The table describes the fluid and not a working point, so state, temperature and pressure
    // are set by hand before the CFluid is built from the data.
    data.state = Vapor;
    data.temperature = kelvin(300);
    data.pressure = UnitValue<PRESSURE>(1, 101.325);
    const CFluid nitrogen(data);
    // Ideal gas: 101.325 * 28.013 / (8.3145 * 300) is about 1.138 kg/m^3.
    EXPECT_NEAR(nitrogen.GetDensity().value_in(1), 1.13795, 0.000005);
    // 42.6 + 0.475 * 300 - 0.00000988 * 300^2 = 184.211 micropoise, which is 0.0184211 cP.
    EXPECT_NEAR(nitrogen.GetViscosity().value_in(0), 0.0184211, 0.00000005);
    // The heat capacity is 7.44 - 0.0972 + 0.576 - 0.0753, about 7.843 cal/gmol-K. Divided by
    // itself less the gas constant, 7.843 / (7.843 - 1.986), it gives the ratio of about 1.339.
    EXPECT_NEAR(data.formulas[FluidFormula::SPECIFIC_HEAT_RATIO].Evaluate(300, 101.325, data.molecularWeight, 126.2,
                                                                          3400),
                1.33902, 0.000005);
}

// Works through the form's own behaviour in one unsaved table: labels, key filtering, and what a
// change of state removes. The steps build on one another, since later ones rely on what earlier
// ones left in the boxes.
TEST_F(FluidEditor, PanelsRelabelFilterAndNarrowTheState)
{
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        new_table(d, e, "Panels");

        struct label_case {
            int panel;
            std::string formula;
            std::vector<std::string> labels;
            std::string description1, description2;
        };
        // Labels of a formula whose coefficients are typed unscaled.
        const std::vector<std::string> plain = {"A:", "B:", "C:", "D:", "E:"};
        // The order counts. A plain formula follows a scaled one on the same panel, so it must
        // take the scale texts away again, and the "no formula" case is the last for its panel so
        // that its zeros are still there after the loop. The two vapour pressure panels space
        // their labels differently ("Dx10^3:" and "D x 10^3:"), and both texts are compared
        // exactly.
        const label_case labels[] = {
            {VPDP, "Yaws formula", {"A:", "B:", "C:", "Dx10^3:", "Ex10^6:"}, "logPv = A + B/T + ClogT + DT + ET^2",
             "mm Hg as a function of temp K"},
            {VPDP, "DIPPR formula", plain, "Pv = exp(A + B/T + ClnT + DT^E)", "Pa as a function of temp K"},
            {VPBP, "Yaws formula", {"A:", "B:", "C:", "D x 10^3:", "E x 10^6:"}, "logPv = A + B/T + ClogT + DT + ET^2",
             "mm Hg as a function of temp K"},
            {VCP, "Yaws formula", {"A:", "Bx10^3:", "Cx10^6:", "Dx10^9:", "E:"}, "Cp = A + BT + CT^2 + DT^3",
             "cal/gmol-K as a function of temp K"},
            {VCP, "DIPPR formula", plain, "Cp = A + B[(C/T)/sinh(C/T)]^2 + D[(E/T)/cosh(E/T)]^2",
             "J/kmol-K as a function of temp K"},
            {LD, "Yaws formula", plain, "Den = AB^[-(1.0 - T/Tc)^(2/7)]", "g/cm^3 as a function of temp K"},
            {LD, "no formula, vapor only fluid", plain, "vapor only fluid", ""},
            {LV, "polynomial fit", plain, "Vsc = A + BT + CT^2 + DT^3 + ET^4", "cP as a function of temp K"},
        };
        for (const auto& c : labels) {
            d.choose(e, panel(c.panel, ids::panel_formula), c.formula);
            std::vector<std::string> shown;
            for (int k = 0; k < 5; ++k) shown.push_back(d.text(e, label(c.panel, k)));
            EXPECT_EQ(shown, c.labels) << c.formula;
            EXPECT_EQ(d.text(e, panel(c.panel, ids::panel_description1)), c.description1) << c.formula;
            EXPECT_EQ(d.text(e, panel(c.panel, ids::panel_description2)), c.description2) << c.formula;
        }
        // "no formula" zeroed the panel; a later formula keeps the zeros.
        EXPECT_EQ(boxes(d, e, LD), zeros);
        d.choose(e, panel(LD, ids::panel_formula), "polynomial fit");
        EXPECT_EQ(boxes(d, e, LD), zeros);

        // Typed key by key, and pasted whole.
        struct entry_case {
            // One entry: the box, what is put into it, whether it arrives key by key or whole, and
            // the text the box must then show.
            int field;
            std::string text;
            bool pasted;
            std::string shown;
        };
        // A key a box does not take goes again and the text stays; a text set whole is cut at its
        // first such character; a comma typed is the point ("23,36" is 23.36, never 36), and a
        // second point or comma goes again. A minus before the number of a box without a sign
        // stays, for saving to name it.
        const entry_case entries[] = {
            {box(VV, 0), ".5", false, "0.5"},    {box(VV, 0), "-.5", false, "-0.5"},
            {box(VV, 0), ".", false, "0."},      {box(VV, 0), "1..2", false, "1.2"},
            {box(VV, 0), "1..2", true, "1."},    {box(VV, 0), "1e2e3", true, "1e2"},
            {box(VV, 0), "+1", true, ""},        {box(VV, 0), "1.2e-3", true, "1.2e-3"},
            {box(VV, 0), "-0,5e3", false, "-0.5e3"},
            {ids::Tc, "1.2.3", true, "1.2"},     {ids::Tc, "-", false, "-"},
            {ids::Tc, "--6-5", false, "-65"},    {ids::Tc, "6-5", false, "65"},
            {ids::Tc, ".5", false, ".5"},        {ids::acentric_factor, ".5", false, "0.5"},
            {ids::acentric_factor, "-1", true, "-1"}, {ids::mol_wt, "23,36", false, "23.36"},
            {ids::mol_wt, "1,5,2", false, "1.52"},  {ids::mol_wt, "1.5,2", false, "1.52"},
        };
        // For example, "1..2" typed loses only its second point and gives "1.2", while pasted it
        // is cut there and gives "1.". Typed "--6-5" loses the second minus and the one after the
        // 6, leaving "-65". A leading point gains a 0 in the coefficient and acentric factor boxes
        // but not in the critical temperature.
        for (const auto& c : entries) {
            // Several entries use the same box, so it is emptied first; otherwise the last case's
            // text would mix with the new keys.
            SendMessageA(GetDlgItem(e, c.field), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
            if (c.pasted)
                SendMessageA(GetDlgItem(e, c.field), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text.c_str()));
            else
                d.type(e, c.field, c.text);
            d.sync(e);
            EXPECT_EQ(d.text(e, c.field), c.shown) << c.text << (c.pasted ? " pasted" : " typed");
        }
        // A formula list keeps no typed text.
        d.type(e, panel(VV, ids::panel_formula), "poly");
        EXPECT_EQ(d.text(e, panel(VV, ids::panel_formula)), "");
        EXPECT_EQ(d.combo_choice(e, panel(VV, ids::panel_formula)), "");

        // Narrowing to liquid only asks first; No keeps both, Yes empties the vapour data.
        fill_header(d, e, {{ids::vapor_tmin, "300"}, {ids::vapor_tmax, "400"}, {ids::max_pressure, "500"}});
        // Vapour data now stands in header boxes, in the equation list and in a formula panel, so
        // the answer Yes has something to remove in each of these places.
        d.choose(e, ids::st_equation, "Soave");
        d.choose(e, panel(VCP, ids::panel_formula), "polynomial fit");
        d.click(e, ids::liquid_only);
        // The click changes nothing for good until the question is answered: after No the choice
        // must be back on both states with the typed range intact.
        EXPECT_EQ(d.answer("Remove Vapor Data", IDNO).text,
                  "Selecting the liquid only option will remove any vapor data you have entered.  Continue?");
        d.sync(e);
        EXPECT_TRUE(d.checked(e, ids::liquid_and_vapor));
        EXPECT_FALSE(d.checked(e, ids::liquid_only));
        EXPECT_EQ(d.text(e, ids::vapor_tmin), "300");
        d.click(e, ids::liquid_only);
        d.answer("Remove Vapor Data", IDYES);
        d.sync(e);
        EXPECT_TRUE(d.checked(e, ids::liquid_only));
        for (int id : {ids::vapor_tmin, ids::vapor_tmax, ids::max_pressure, ids::st_equation})
            EXPECT_EQ(d.text(e, id), "") << id;
        EXPECT_FALSE(d.enabled(e, ids::max_pressure));
        EXPECT_EQ(d.text(e, panel(VCP, ids::panel_formula)), "");
        // Yes leaves the boxes blank and the formula unchosen. Zeros here would mean that the
        // panel had been treated as refused instead.
        EXPECT_EQ(boxes(d, e, VCP), std::vector<std::string>(5, ""));

        // And to vapour only, the mirror image.
        d.click(e, ids::liquid_and_vapor);
        EXPECT_TRUE(d.enabled(e, ids::max_pressure));
        fill_header(d, e, {{ids::liquid_tmin, "200"}, {ids::liquid_tmax, "250"}});
        d.click(e, ids::vapor_only);
        EXPECT_EQ(d.answer("Remove Liquid Data", IDNO).text,
                  "Selecting the vapor only option will remove any liquid data you have entered.  Continue?");
        d.sync(e);
        EXPECT_TRUE(d.checked(e, ids::liquid_and_vapor));
        d.click(e, ids::vapor_only);
        d.answer("Remove Liquid Data", IDYES);
        d.sync(e);
        EXPECT_TRUE(d.checked(e, ids::vapor_only));
        // The joined text is empty only if both boxes are.
        EXPECT_EQ(d.text(e, ids::liquid_tmin) + d.text(e, ids::liquid_tmax), "");
        EXPECT_FALSE(d.enabled(e, ids::liquid_tmin));
        EXPECT_TRUE(d.enabled(e, ids::max_pressure));
        // This panel held zeros from the earlier "no formula" choice; narrowing blanks even those.
        EXPECT_EQ(boxes(d, e, LD), std::vector<std::string>(5, ""));

        // Every tab of a fluid of both states can be visited; help follows the tab.
        d.click(e, ids::liquid_and_vapor);
        d.click_tab(e, ids::SSTab1, 2);
        EXPECT_EQ(tab(e), 2);
        // Help is asked for on tab 2 and the tab is changed only afterwards, so the one recorded
        // call must carry the context of that tab.
        d.click(e, ids::help_ftable_button);
        d.click_tab(e, ids::SSTab1, 0);
        leave(d, e);
    });
    // The calls are recorded during the run and read after it. The size is asserted first because
    // the checks below index the first element.
    const auto help = run_.help_calls();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].context, 6);
    EXPECT_EQ(help[0].owner, nullptr);
}

// A comma typed is the point of the number written ("1,5" is 1.5, never 15). A number beyond
// single precision (near 3.4e38 and 1.2e-38), which Vortano's reader would take as infinity or 0,
// is named and the table on disk stays as it was, and so is a minus typed into a box that takes
// no sign: taking it away once left a critical temperature of "-650" as 650. The limits themselves
// are written.
TEST_F(FluidEditor, TypedNumbersAreWrittenAsVortanoReadsThemOrNamed)
{
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        new_table(d, e, "Limits");
        // Two of the numbers use a comma, so the saved record must show 18.02 and 633.5 with a
        // point.
        fill_header(d, e,
                    {{ids::fluid_version, "1"}, {ids::mol_wt, "18,02"}, {ids::Tc, "647"}, {ids::Pc, "22055"},
                     {ids::liquid_tmin, "273"}, {ids::liquid_tmax, "633,5"}});
        d.click(e, ids::liquid_only);
        // A liquid-only table needs these three formulas; one coefficient each is enough, since
        // the save fills the rest with 0.
        for (int p : {VPBP, LD, LV}) {
            d.choose(e, panel(p, ids::panel_formula), "polynomial fit");
            d.type(e, box(p, 0), "1,5");
        }
        d.click(e, ids::save_ftable_button);
        // This first good save is the yardstick: each refused save below must leave the file byte
        // for byte like it.
        const std::string saved = read_file(tables("Limits.FTBL"));
        EXPECT_NE(saved.find("\r\nData\t18.02\t647\t22055\t273\t633.5\t"), std::string::npos) << saved;
        // The number after the record's name tells the formula, 1 for the polynomial fit, and the
        // coefficients follow it.
        EXPECT_NE(saved.find("\r\nP1\t1\t1.5\t"), std::string::npos) << saved;
        // Each case puts one bad number into an otherwise good table. 1e39 is above the single
        // precision range and 1e-39 below it, whatever the sign; the critical pressure reaches
        // 1e39 with no exponent, as a 1 with 39 zeros.
        const struct {
            int field;
            std::string typed;
            bool keys;  // typed key by key, else pasted whole
            std::string message;
        } cases[] = {
            {box(LV, 1), "1e39", false, "Coefficient B of the Liquid Viscosity formula is too large or too small: 1e39"},
            {box(LD, 2), "-1e-39", false, "Coefficient C of the Liquid Density formula is too large or too small: -1e-39"},
            {ids::Pc, "1" + std::string(39, '0'), false,
             "Critical pressure is too large or too small: 1" + std::string(39, '0')},
            {ids::Tc, "-650", true, "Critical temperature cannot be negative: -650"},
            {ids::mol_wt, "-18", true, "Molecular weight cannot be negative: -18"},
            {ids::liquid_tmin, "-5", true, "Liquid minimum temperature cannot be negative: -5"},
        };
        for (const auto& c : cases) {
            // The good text is kept and put back at the end of the case. Without that, a later
            // save could stop at this box and name the wrong field.
            const std::string before = d.text(e, c.field);
            if (c.keys) {
                SendMessageA(GetDlgItem(e, c.field), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
                d.type(e, c.field, c.typed);
            } else {
                SendMessageA(GetDlgItem(e, c.field), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed.c_str()));
            }
            // The box must still hold the whole text before the save, which shows that saving
            // names the number and the key filter did not alter it.
            EXPECT_EQ(d.text(e, c.field), c.typed);
            d.click(e, ids::save_ftable_button);
            EXPECT_EQ(d.answer("Data Entry Error", IDOK).text, c.message);
            // The box named in the message gets the focus, so the user can correct it at once.
            EXPECT_TRUE(d.has_focus(e, c.field)) << c.typed;
            EXPECT_EQ(read_file(tables("Limits.FTBL")), saved) << c.typed;
            SendMessageA(GetDlgItem(e, c.field), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(before.c_str()));
        }
        // Both values are just inside the range: single precision ends near 3.4028e38 and its
        // smallest normal number is near 1.1755e-38. They must also be written as typed, not
        // reformatted.
        SendMessageA(GetDlgItem(e, box(LV, 1)), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("3.4e38"));
        SendMessageA(GetDlgItem(e, box(LD, 2)), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("-1.2e-38"));
        d.click(e, ids::save_ftable_button);
        const std::string limits = read_file(tables("Limits.FTBL"));
        EXPECT_NE(limits.find("\t3.4e38\t"), std::string::npos) << limits;
        EXPECT_NE(limits.find("\t-1.2e-38\t"), std::string::npos) << limits;
        leave(d, e);
    });
}

// Goes through names at the edge of the permitted length, saves refused for missing data, saves
// that fail on disk, and tables that cannot be opened, checking each time what the form and the
// file still hold.
TEST_F(FluidEditor, NamesRefusalsAndFailedSaves)
{
    // A folder of its own for one table, to be removed later while that table is open.
    CreateDirectoryA(p_.path("gone").c_str(), nullptr);
    const std::string name62(62, 'n'), name63(63, 'm');
    // The file with the overlong name really exists, so the refusal is about its length and not
    // about a missing file.
    write_file(tables(name63 + ".ftbl"), "S\tlong\r\n");
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        // Enters just enough for a liquid-only table to be saved without an entry error. It
        // expects a new, blank table.
        auto minimal = [&] {
            fill_header(d, e,
                        {{ids::fluid_version, "1"}, {ids::mol_wt, "18"}, {ids::Tc, "647"}, {ids::Pc, "22055"},
                         {ids::liquid_tmin, "273"}, {ids::liquid_tmax, "633"}});
            d.click(e, ids::liquid_only);
            d.choose(e, panel(VPBP, ids::panel_formula), "polynomial fit");
            d.type(e, box(VPBP, 0), "1");
            d.choose(e, panel(LD, ids::panel_formula), "polynomial fit");
            d.type(e, box(LD, 0), "1");
            d.choose(e, panel(LV, ids::panel_formula), "polynomial fit");
            d.type(e, box(LV, 0), "1");
        };

        // A name keeps an extension of its own: x.txt is saved as x.txt.FTBL.
        new_table(d, e, "x.txt");
        EXPECT_EQ(d.text(e, ids::fluid_name), "x.txt");
        minimal();
        d.click(e, ids::save_ftable_button);
        EXPECT_TRUE(file_exists(tables("x.txt.FTBL")));

        // 63 characters are refused with the dialog shown again; 62 are taken, and saved with a
        // warning that Vortano lists no table of such a name.
        d.click(e, ids::fluid_browse_button);
        d.file_dialog("Open Fluid Data Table", name63 + ".ftbl");
        EXPECT_EQ(d.answer("Data Entry Error", IDOK).text, "Table name must be 62 characters or less.");
        // After the message the same dialog stands open again and would block the editor, so it is
        // found anew and cancelled.
        const HWND picker = d.window("Open Fluid Data Table");
        d.click(picker, IDCANCEL);
        // The editor empties after the dialog has gone, in its own time on a busy machine.
        d.wait_until([&] { return d.text(e, ids::fluid_name).empty(); }, "the fluid editor to empty");
        EXPECT_EQ(d.text(e, ids::fluid_name), "");
        // Giving up the dialog does not bring back x.txt, which was open before: it was closed
        // when the browse began, and there is nothing left to save.
        EXPECT_FALSE(d.enabled(e, ids::save_ftable_button));
        new_table(d, e, name62);
        EXPECT_EQ(d.text(e, ids::fluid_name), name62);
        minimal();
        d.click(e, ids::save_ftable_button);
        const auto warned = d.answer("Grid Smith", IDOK);
        EXPECT_NE(warned.text.find("at most 30 characters"), std::string::npos) << warned.text;
        // The warning does not stop the save; the file is there under its full name.
        EXPECT_TRUE(file_exists(tables(name62 + ".FTBL")));

        // A refused save keeps the table marked. Yes to the question of Cancel, Open Table or New
        // Table, and the save refused again, ends the action with the table as it is and still
        // marked: nothing was written, so the next action asks again.
        SendMessageA(GetDlgItem(e, ids::mol_wt), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        d.click(e, ids::save_ftable_button);
        EXPECT_EQ(d.answer("Data Entry Error", IDOK).text, "Molecular weight not entered.");
        EXPECT_TRUE(d.has_focus(e, ids::mol_wt));
        // All three actions would throw the table away, so each must pass through the same
        // question and stop in the same way when the save is refused.
        for (int action : {ids::cancel_ftable_button, ids::fluid_browse_button, ids::NewTable2}) {
            d.click(e, action);
            EXPECT_EQ(d.answer("Save Table", IDYES).text, "Save changes to " + tables(name62 + ".FTBL") + "?") << action;
            EXPECT_EQ(d.answer("Data Entry Error", IDOK).text, "Molecular weight not entered.") << action;
            d.sync(e);
            EXPECT_EQ(d.text(e, ids::cancel_ftable_button), "Cancel") << action;
            EXPECT_EQ(d.text(e, ids::fluid_name), name62) << action;
            EXPECT_EQ(d.text(e, ids::Tc), "647") << action;
            EXPECT_TRUE(d.enabled(e, ids::save_ftable_button)) << action;
        }
        d.click(e, ids::cancel_ftable_button);
        d.answer("Save Table", IDNO);
        d.sync(e);
        EXPECT_EQ(d.text(e, ids::cancel_ftable_button), "Close");
        EXPECT_EQ(d.text(e, ids::Tc), "");
        EXPECT_TRUE(IsWindowVisible(e));
        // The blank molecular weight never reached the disk: the file still has the 18 of the good
        // save.
        EXPECT_NE(read_file(tables(name62 + ".FTBL")).find("\t18\t"), std::string::npos);

        // Notes stay one line: a paste of several lines.
        SendMessageA(GetDlgItem(e, ids::notes), EM_SETSEL, 0, -1);
        // Replacing the whole selection acts like a paste over the old text. The line break and
        // the tab each become one space, because the note is stored in a record of one line whose
        // fields are parted by tabs.
        SendMessageA(GetDlgItem(e, ids::notes), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("one\r\ntwo\tthree"));
        d.sync(e);
        EXPECT_EQ(d.text(e, ids::notes), "one two three");
        // A long note wraps at the box's width instead of scrolling out of sight.
        d.type(e, ids::notes, "Propylene glycol and water, 40 per cent by mass, for the chilled water loop of the north wing");
        EXPECT_EQ(d.layout_faults(e), std::vector<std::string>{});
        // The text holds no line break, so more than one line can only come from wrapping.
        EXPECT_GT(SendDlgItemMessageA(e, ids::notes, EM_GETLINECOUNT, 0, 0), 1);

        // A write that fails is reported and leaves the table marked.
        write_file(p_.path("gone\\Lost.ftbl"), read_file(tables("x.txt.FTBL")));
        d.click(e, ids::fluid_browse_button);
        d.answer("Save Table", IDNO);  // the pasted notes
        d.file_dialog("Open Fluid Data Table", p_.path("gone\\Lost.ftbl"));
        d.sync(e);
        EXPECT_EQ(d.text(e, ids::mol_wt), "18");
        // The change marks the table, which makes the question at the end of this step due.
        d.type(e, ids::notes, "changed");
        // A folder can be removed only when it is empty and is no process's current directory, so
        // the file goes first and the current directory moves to the root before the folder goes.
        DeleteFileA(p_.path("gone\\Lost.ftbl").c_str());
        SetCurrentDirectoryA(p_.root().c_str());
        RemoveDirectoryA(p_.path("gone").c_str());
        d.click(e, ids::save_ftable_button);
        const auto failed = d.answer("Data Entry Error", IDOK);
        // The table was opened as Lost.ftbl, but the save uses the extension FTBL, and both the
        // message and the later question show that name.
        EXPECT_NE(failed.text.find("Lost.FTBL"), std::string::npos) << failed.text;
        d.click(e, ids::cancel_ftable_button);
        EXPECT_EQ(d.answer("Save Table", IDNO).text, "Save changes to " + p_.path("gone\\Lost.FTBL") + "?");

        // A file that cannot be read is reported and the editor left empty.
        d.sync(e);
        open_table(d, e, tables("x.txt.FTBL"));
        EXPECT_EQ(d.text(e, ids::mol_wt), "18");
        d.click(e, ids::fluid_browse_button);
        d.file_dialog("Open Fluid Data Table", "Missing.ftbl");
        const auto missing = d.answer("Grid Smith", IDOK);
        // The message repeats the name as it was asked for, with its own spelling of the
        // extension.
        EXPECT_NE(missing.text.find("Missing.ftbl"), std::string::npos) << missing.text;
        d.sync(e);
        EXPECT_EQ(d.text(e, ids::mol_wt), "");
        EXPECT_EQ(d.text(e, ids::cancel_ftable_button), "Close");
        EXPECT_FALSE(d.enabled(e, ids::save_ftable_button));

        // The close box goes through Cancel and its question.
        open_table(d, e, tables("x.txt.FTBL"));
        d.type(e, ids::notes, "closed by the box");
        // Posted and not sent: the close brings up a question, and a sent message would keep this
        // thread waiting for an answer that it has to give itself on the next line.
        PostMessageA(e, WM_SYSCOMMAND, SC_CLOSE, 0);
        d.answer("Save Table", IDYES);
        d.wait_closed(e);
        d.click(d.window("Grid Smith"), ids::ExitOut);
    });
    // The first 21 characters are the whole note record: S, a tab, 17 characters of text and the
    // line end. It shows that Yes to the question of the close box really saved.
    EXPECT_EQ(read_file(tables("x.txt.FTBL")).substr(0, 21), "S\tclosed by the box\r\n");
}

// Liquid formulas typed while the fluid was of both states, then "vapor only" chosen with no
// liquid range (so no question empties them): the save writes them as typed and leaves them in the
// form, so going back to both states finds them; the file opens again as vapour only with them,
// and Vortano reads it as the vapour-only fluid it was when those records held zeros.
TEST_F(FluidEditor, VapourOnlyFluidKeepsTheLiquidValuesTyped)
{
    // Three and four coefficients are typed below; the closing zeros are what the save puts into
    // the boxes left blank.
    const std::vector<std::string> density{"765.33", "1.8142", "-0.0035", "0", "0"};
    const std::vector<std::string> viscosity{"-10.2158", "1792.5", "1.773", "-12.631", "0"};
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        new_table(d, e, "Steam");
        fill_header(d, e,
                    {{ids::notes, "Steam"}, {ids::fluid_version, "1"}, {ids::mol_wt, "18.015"}, {ids::Tc, "647.13"},
                     {ids::Pc, "22055"}, {ids::vapor_tmin, "380"}, {ids::vapor_tmax, "900"},
                     {ids::max_pressure, "5000"}});
        // The liquid panels are filled while both states are still chosen, since a vapour-only
        // fluid refuses this tab.
        d.click_tab(e, ids::SSTab1, 2);
        fill_panel(d, e, LD, "polynomial fit", {"765.33", "1.8142", "-0.0035"});
        fill_panel(d, e, LV, "Yaws formula", {"-10.2158", "1792.5", "1.773", "-12.631"});
        d.click_tab(e, ids::SSTab1, 0);
        d.click(e, ids::vapor_only);
        EXPECT_FALSE(d.box_showing("Remove Liquid Data"));
        ASSERT_TRUE(d.checked(e, ids::vapor_only));
        d.choose(e, ids::st_equation, "Ideal gas formula, PV = nRT");
        // Tab 2 is not clicked while the fluid is vapour only: the refusal zeroes the liquid
        // boxes, as the nitrogen test shows, and the values under test would be gone.
        d.click_tab(e, ids::SSTab1, 1);
        fill_panel(d, e, VPBP, "Yaws formula", {"29.8605", "-3152.2", "-7.3037", "2.4247E-09", "1.809E-06"});
        d.click_tab(e, ids::SSTab1, 3);
        fill_panel(d, e, VV, "Yaws formula", {"-36.826", "0.429", "-1.62E-05"});
        fill_panel(d, e, VCP, "Yaws formula", {"7.701", "0.4595", "2.521", "-0.859"});
        d.click(e, ids::save_ftable_button);
        EXPECT_FALSE(d.box_showing("Data Entry Error"));
        EXPECT_EQ(boxes(d, e, LD), density);
        EXPECT_EQ(boxes(d, e, LV), viscosity);

        d.click_tab(e, ids::SSTab1, 0);
        // Both states are chosen again before the liquid tab is clicked, so that it opens and its
        // boxes keep what they hold.
        d.click(e, ids::liquid_and_vapor);
        d.click_tab(e, ids::SSTab1, 2);
        ASSERT_EQ(tab(e), 2);
        EXPECT_EQ(d.combo_choice(e, panel(LD, ids::panel_formula)), "polynomial fit");
        EXPECT_EQ(boxes(d, e, LD), density);
        EXPECT_EQ(boxes(d, e, LV), viscosity);
        d.click_tab(e, ids::SSTab1, 0);

        d.click(e, ids::cancel_ftable_button);
        // Going back to both states may count as a change, so either course is accepted here; No
        // keeps the file as the vapour-only save wrote it.
        if (d.box_showing("Save Table")) d.answer("Save Table", IDNO);
        d.sync(e);
        open_table(d, e, "Steam.FTBL");
        EXPECT_TRUE(d.checked(e, ids::vapor_only));
        EXPECT_EQ(d.text(e, ids::liquid_tmin), "");
        EXPECT_EQ(d.text(e, ids::liquid_tmax), "");
        // The file is vapour only, and yet the formula and its numbers are loaded and not replaced
        // by zeros.
        EXPECT_EQ(d.combo_choice(e, panel(LV, ids::panel_formula)), "Yaws formula");
        EXPECT_EQ(boxes(d, e, LD), density);
        EXPECT_EQ(boxes(d, e, LV), viscosity);
        EXPECT_EQ(boxes(d, e, VV), (std::vector<std::string>{"-36.826", "0.429", "-1.62E-05", "0", "0"}));
        leave(d, e);
    });
    const std::string file = read_file(tables("Steam.FTBL"));
    EXPECT_NE(file.find("\r\nData\t18.015\t647.13\t22055\t1\t1\t380\t900\t5000\r\n"), std::string::npos);
    // The 1 is the polynomial fit and the 3 the scaled formula of the other liquid panel; the
    // coefficients stand as typed, with the scale factors not applied.
    const std::string p3 = "\r\nP3\t1\t765.33\t1.8142\t-0.0035\t0\t0\r\n";
    const std::string p4 = "\r\nP4\t3\t-10.2158\t1792.5\t1.773\t-12.631\t0\r\n";
    // Asserted and not just expected, because replace further down throws if find has returned
    // npos.
    ASSERT_NE(file.find(p3), std::string::npos) << file;
    ASSERT_NE(file.find(p4), std::string::npos) << file;

    // The same table with zeros in those records, as they were once written.
    std::string zeroed = file;
    // Only the coefficients change; the formula number stays, so the two files differ in nothing
    // but the values in question.
    zeroed.replace(zeroed.find(p3), p3.size(), "\r\nP3\t1\t0\t0\t0\t0\t0\r\n");
    zeroed.replace(zeroed.find(p4), p4.size(), "\r\nP4\t3\t0\t0\t0\t0\t0\r\n");
    write_file(tables("Zeroed.FTBL"), zeroed);
    // What one table gives when it is read. Two of these, one per file, are compared field by
    // field.
    struct reading {
        int usable;
        bool liquid, vapour;
        int state_at_300, state_at_500;
        double vapour_density;
    };
    // Reads a table in two ways: ReadTable for the data alone, and LoadTable, which works out the
    // state at a temperature. 300 K lies below the vapour range of 380 to 900 K and 500 K inside
    // it.
    auto read = [&](const std::string& name) {
        reading r{};
        CFluidData data;
        r.usable = data.ReadTable(tables(), name, 7, 1);
        const CFluid table(data);
        r.liquid = table.HasFormulaFor(1);
        r.vapour = table.HasFormulaFor(2);
        CFluid fluid;
        EXPECT_EQ(fluid.LoadTable(tables(), name, kelvin(300)), 0) << name;
        r.state_at_300 = fluid.GetState();
        EXPECT_EQ(fluid.LoadTable(tables(), name, kelvin(500)), 0) << name;
        r.state_at_500 = fluid.GetState();
        // The state is set to Vapor by hand, since the one LoadTable finds at 500 K is Undefined.
        // The density then follows as 101.325 * 18.015 / (8.3145 * 500), about 0.439.
        data.state = Vapor;
        data.temperature = kelvin(500);
        data.pressure = UnitValue<PRESSURE>(1, 101.325);
        r.vapour_density = CFluid(data).GetDensity().value_in(1);
        return r;
    };
    const reading typed = read("Steam"), zeros_written = read("Zeroed");
    EXPECT_EQ(typed.usable, 1);
    EXPECT_TRUE(typed.vapour);
    // No liquid at any temperature: the liquid range is 1 K to 1 K.
    EXPECT_EQ(typed.state_at_300, Undefined);
    EXPECT_EQ(typed.state_at_500, Undefined);
    // Ideal gas at 500 K and 101.325 kPa: P M / (R T).
    EXPECT_NEAR(typed.vapour_density, 0.43909, 0.00002);
    // From here on the zeroed table is the measure: liquid values that remain in a vapour-only
    // file must change no answer.
    EXPECT_EQ(typed.usable, zeros_written.usable);
    EXPECT_EQ(typed.liquid, zeros_written.liquid);
    EXPECT_EQ(typed.vapour, zeros_written.vapour);
    EXPECT_EQ(typed.state_at_300, zeros_written.state_at_300);
    EXPECT_EQ(typed.state_at_500, zeros_written.state_at_500);
    EXPECT_DOUBLE_EQ(typed.vapour_density, zeros_written.vapour_density);
}

// The tables folder fills up while a table is saved over its old file: the message says that the
// disk is full and that the old file is kept, and it is; the table stays open with its changes.
// A full disk refuses the write, or takes part of it, as a disk of the host does under Wine.
TEST_F(FluidEditor, FullDiskKeepsTheOldFileAndSaysSo)
{
    using overflow = tdr::testing::filling_folder::overflow;
    CopyFileA((std::string(GRIDSMITH_SAMPLES) + "\\Water.FTBL").c_str(), tables("Water.FTBL").c_str(), FALSE);
    // Read before the program starts, both to set the size given to the full folder and to compare
    // with what is there at the end.
    const std::string old = read_file(tables("Water.FTBL"));
    const std::string expected =
        "The disk is full: " + tables("Water.FTBL") + " could not be saved. The old file is kept as it was.";
    std::vector<message_box> said;
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        open_table(d, e, "Water.FTBL");
        // The typed text marks the table as changed, so the final state can show that the failed
        // saves did not clear the mark.
        d.type(e, ids::notes, " at 20 C");
        for (const overflow how : {overflow::fails, overflow::short_write}) {
            // The object lives for one pass of the loop, so the second kind of failure is set up
            // anew. The second save also shows that the first failure left the table open and
            // ready to be saved again.
            tdr::testing::filling_folder full(tables(), old.size() + 100, how);
            d.click(e, ids::save_ftable_button);
            said.push_back(d.answer("Grid Smith", IDOK));
        }
        EXPECT_EQ(d.text(e, ids::cancel_ftable_button), "Cancel");
        leave(d, e);
    });
    // Checked first because both messages are indexed below.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0].text, expected) << "refused";
    EXPECT_EQ(said[1].text, expected) << "short";
    EXPECT_EQ(read_file(tables("Water.FTBL")), old);
}

// Every formula and every equation of state, once chosen, shows whole in its box, in the font the
// window really uses; Water, a liquid only, shows the longest of them on the header.
TEST_F(FluidEditor, EveryChoiceShowsWholeInItsList)
{
    CopyFileA((std::string(GRIDSMITH_SAMPLES) + "\\Water.FTBL").c_str(), tables("Water.FTBL").c_str(), FALSE);
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        new_table(d, e, "Lists");  // both states: every tab opens
        // One drop-down list: the tab it stands on, its control id and the entries to try.
        struct list {
            int tab, id;
            std::vector<std::string> entries;
        };
        // The entries come from the program's own lists, so one added there is measured here
        // without a change to the test.
        std::vector<list> lists{{0, ids::st_equation, gridsmith::EquationsOfState()}};
        // Pairs each panel with its tab. The panel constant also indexes FluidPanels, so that
        // container has to keep the order of the constants.
        const std::pair<int, int> panels[] = {{VPBP, 1}, {VPDP, 1}, {LD, 2}, {LV, 2}, {VV, 3}, {VCP, 3}};
        for (const auto& p : panels) {
            list l{p.second, panel(p.first, ids::panel_formula), {}};
            for (const auto& entry : gridsmith::FluidPanels()[static_cast<std::size_t>(p.first)].entries)
                l.entries.push_back(entry.text);
            lists.push_back(l);
        }
        for (const auto& l : lists) {
            d.click_tab(e, ids::SSTab1, l.tab);
            // The list must really be on show before its layout is judged, so a wrong tab ends the
            // check here.
            ASSERT_EQ(tab(e), l.tab);
            for (const auto& entry : l.entries) {
                d.choose(e, l.id, entry);
                ASSERT_EQ(d.combo_choice(e, l.id), entry);
                EXPECT_EQ(d.layout_faults(e), std::vector<std::string>{}) << entry;
            }
        }
        d.click_tab(e, ids::SSTab1, 0);
        d.click(e, ids::fluid_browse_button);
        // The choices made above changed the table, so the question comes before the file dialog.
        d.answer("Save Table", IDNO);
        d.file_dialog("Open Fluid Data Table", "Water.FTBL");
        d.sync(e);
        ASSERT_EQ(d.combo_choice(e, ids::st_equation), "no formula, liquid only fluid");
        EXPECT_EQ(d.layout_faults(e), std::vector<std::string>{});
        d.screenshot(e, "fluid_header_water");
        leave(d, e);
    });
}

// Compares single pixels of each pane with the system's button colour, which the controls on the
// pane use; another colour would show as patches around them.
TEST_F(FluidEditor, EveryTabsPaneHasTheColourOfTheControlsOnIt)
{
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        new_table(d, e, "Panes");  // both states: every tab opens
        HWND tabs = GetDlgItem(e, ids::SSTab1);
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        for (int t = 0; t < 4; ++t) {
            d.click_tab(e, ids::SSTab1, t);
            ASSERT_EQ(tab(e), t);
            // The display area of the tab control is found in three steps: its client rectangle,
            // less the tabs and borders through TCM_ADJUSTRECT, then moved into the editor's
            // coordinates, in which the pixels are read. The 2 stands for the rectangle's two
            // corner points.
            RECT pane{};
            GetClientRect(tabs, &pane);
            SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&pane));
            MapWindowPoints(tabs, e, reinterpret_cast<POINT*>(&pane), 2);
            // The pane's left margin, where no control stands, from top to bottom.
            for (int y : {pane.top + 3, (pane.top + pane.bottom) / 2, pane.bottom - 4})
                EXPECT_EQ(d.pixel(e, {pane.left + 3, y}), face) << "tab " << t << " at " << y;
        }
        // The loop has ended on tab 3, so this picture shows the vapour formulas.
        d.screenshot(e, "fluid_vapor_formulas_pane");
        d.click_tab(e, ids::SSTab1, 0);
        leave(d, e);
    });
}

} // namespace fluid_editor_test
