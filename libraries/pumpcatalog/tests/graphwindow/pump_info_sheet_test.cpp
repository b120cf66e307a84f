// The pump information sheet opened over a graph window as its commands open it, and driven
// inside its modal loop; the graph window's title.
#include "view_fixture.h"

#include <tdr/pumpcatalog/critic_factory_collection.h>
#include <tdr/pumpcatalog/critics/pump_warning_critic.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/graphwindow/pump_info_sheet.h>

#include <prsht.h>

#include <cstdlib>
#include <functional>
#include <map>

namespace pump_info_sheet_test {

namespace {

using namespace view_fixture;
using tdr::pump_catalog::critics::critic_factory_collection;

// The sheet's texts, in a table of the criteria's own.
void use_sheet_texts(CPumpSelection& selection)
{
    // One scratch folder serves every call and lives until the program ends. Each call truncates
    // sheet.dat and writes the same rows again, so the tests do not depend on which of them ran
    // first.
    static tdr::testing::scratch_folder folder;
    const std::string path = folder.file("sheet.dat");
    {
        // The inner scope closes the stream, so the rows are flushed to disk before LoadTableFrom
        // opens the path. Binary mode keeps the "\r\n" written below as it is; in text mode
        // Windows would store "\r\r\n".
        std::ofstream out(path, std::ios::binary);
        // After three header rows, each row is a text number, a tab and the text. The tests
        // compare these exact strings, so a changed text here needs the same change in the
        // expectations below.
        const char* rows[] = {"IDS\t09-01", "L\tEnglish", "L_CODE\ten",
                              "202\tPower loss",
                              "266\tWarnings from %s:",
                              "278\tCurve",
                              "286\tDesign curve",
                              "287\tPump Information",
                              "299\tEfficiency",
                              "300\tEfficiency",
                              "339\tFlow",
                              "365\tHead",
                              "366\tHead",
                              "385\tCorrection",
                              "386\tImpeller",
                              "440\tMaterial Compatibility",
                              "443\tMax curve",
                              "493\tNote:",
                              "494\tNotes && Warnings",
                              "497\tEfficiency",
                              "502\tNPSHr",
                              "542\tPump Data",
                              "544\tPump Catalog Data",
                              "545\tPump Curve Data",
                              "553\tPump",
                              "582\trpm",
                              "612\tstages",
                              "691\tViscosity",
                              "10329\tNo sphere size is published for this pump."};
        for (const char* row : rows) out << row << "\r\n";
    }
    // ASSERT_TRUE returns from this function only, which is why it returns void. After a failed
    // load the test is marked as failed, but sheet_criteria carries on with its criteria.
    ASSERT_TRUE(selection.get_language()->LoadTableFrom(path));
    selection.get_language()->SetLanguage(9, 1);
}

// Criteria for water with the sheet's texts. A flow or head of 0 means that no design point is
// added, which the air-operated test uses for its second case.
std::shared_ptr<CPumpSelection> sheet_criteria(double flow_gpm, double head_ft, bool us = true)
{
    auto c = std::make_shared<CPumpSelection>();
    // 0x0409 is (1 << 10) | 9, the same language and sublanguage that use_sheet_texts hands to
    // SetLanguage as 9 and 1.
    c->reset(water(), std::make_shared<Units>(us ? US_UNITS : METRIC_UNITS), nullptr, 0, 0x0409);
    use_sheet_texts(*c);
    // The unit indices stay the same whichever unit set was chosen above, so metric cases get the
    // same duty point as US ones and differ only in what the sheet displays.
    if (flow_gpm != 0 && head_ft != 0)
        c->get_design_points().AddPointValues(UnitValue<FLOW>(0, flow_gpm), UnitValue<HEAD>(8, head_ft));
    return c;
}

// Asking for a sphere size that the pump does not publish sets a warning bit; the critic of
// that bit reports text 10329.
void ask_for_sphere_size(CPumpSelection& criteria, critic_factory_collection& critics)
{
    // Only the length limit carries a value; the other quantities are default-constructed, so the
    // sphere size is the one limit this helper asks for.
    criteria.set_limits(UnitValue<POWER>(), UnitValue<LENGTH>(4, 2), UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(),
                        UnitValue<PRESSURE>(), 0);
    using sphere_warning = tdr::pump_catalog::critics::pump_warning_critic_factory<
        tdr::pump_catalog::critics::pump_warning_critic_traits<26>>;
    // The assignment replaces whatever factories were there. With this critic alone, the warnings
    // page can be expected to list exactly one line.
    critics.factories = {std::make_shared<const sphere_warning>()};
}

// The sheet over a graph window for the pump configured on one of its catalog curves.
struct sheet_case {
    // The curve argument is an index into the pump's published curves. at() throws when the
    // fixture has fewer curves, so a wrong index ends the test instead of reading past the list.
    sheet_case(std::shared_ptr<CPump> pump_, std::shared_ptr<CPumpSelection> criteria, std::size_t curve = 0)
    {
        info.pump = std::move(pump_);
        info.criteria = std::move(criteria);
        tdr::pump_catalog::configuration::options o;
        o.fluid = info.criteria->get_fluid();
        o.trim_in_inches = true;
        // The options own a clone of the curve's basis, so they do not share ownership with the
        // pump's hydraulics.
        o.curve.reset(info.pump->get_hydraulics().Curves.at(curve).get_basis()->clone());
        // The order matters: make_options works from the fluid, trim flag and curve set above, and
        // the pump is then configured from the options it returns. A test that replaces
        // info.options later leaves info.configured as it was made here.
        info.options = info.pump->make_options(o);
        info.configured = info.pump->make_configured_pump(*info.options);
        // The sheet reads the critics through this pointer, so a test may still fill them after
        // construction and before run(). The pointer and the captured this below both refer to
        // this very object, so a sheet_case must not be copied or moved.
        info.critics = &critics;
        info.show_help = [this](int topic) { help_topics.push_back(topic); };
    }

    // Runs the script inside the sheet's modal loop once the sheet stands, then cancels it.
    INT_PTR run(int command, std::function<void(HWND)> script)
    {
        // ShowPumpInfoSheet does not return until the sheet is closed, so the script has to run
        // from inside its message loop. A timer procedure gets no user data; this static pointer
        // is how drive and find_sheet reach the case.
        driving = this;
        this->script = std::move(script);
        // Without a window, SetTimer ignores the id passed in and returns a new one, which must be
        // kept for KillTimer. The timer ticks about every 50 ms until drive finds the sheet.
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, &sheet_case::drive);
        const INT_PTR result = ShowPumpInfoSheet(window.hwnd, info, command);
        // This matters when the sheet returned before drive found it; otherwise drive has already
        // stopped the timer and the call has no effect.
        KillTimer(nullptr, timer);
        driving = nullptr;
        // The flag is never reset, so one sheet_case can run one script. The tests build a new
        // case for each sheet they open.
        EXPECT_TRUE(scripted) << "the sheet never stood";
        return result;
    }

    // Callback of EnumThreadWindows, where found points to the caller's HWND. "#32770" is the
    // Windows class of dialogs, property sheets included; the owner check leaves out dialogs of
    // other windows, and the visibility check waits until the sheet is shown.
    static BOOL CALLBACK find_sheet(HWND candidate, LPARAM found)
    {
        char name[32] = "";
        GetClassNameA(candidate, name, sizeof name);
        if (std::string(name) == "#32770" && GetWindow(candidate, GW_OWNER) == driving->window.hwnd &&
            IsWindowVisible(candidate)) {
            *reinterpret_cast<HWND*>(found) = candidate;
            // Returning FALSE ends the enumeration at the first match; with TRUE a later window
            // could overwrite the handle.
            return FALSE;
        }
        return TRUE;
    }

    // Runs on each timer tick, dispatched by the sheet's own modal loop. Ticks that come before
    // the sheet is visible just return and leave the timer running for another try.
    static void CALLBACK drive(HWND, UINT, UINT_PTR timer, DWORD)
    {
        if (driving == nullptr || driving->scripted) return;
        HWND sheet = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &sheet_case::find_sheet, reinterpret_cast<LPARAM>(&sheet));
        if (sheet == nullptr) return;
        // The timer is stopped and the flag set before the script starts. Scripts pump messages
        // themselves through page_at and screenshot, so a further tick would otherwise enter the
        // script a second time.
        KillTimer(nullptr, timer);
        driving->scripted = true;
        driving->script(sheet);
        // A failed ASSERT inside a script leaves only the lambda, so this line is still reached
        // and the sheet closes. Without it the modal loop would go on and the test would hang.
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
    }

    PumpInfo info;
    critic_factory_collection critics;
    // The topics the sheet asked help for, in the order of the requests.
    std::vector<int> help_topics;
    graph_window_stub window;
    std::function<void(HWND)> script;
    bool scripted = false;
    // Set only while run() is active. It holds a single case, so two sheets cannot be driven at
    // the same time.
    static sheet_case* driving;
};

sheet_case* sheet_case::driving = nullptr;

// The index counts from 0, so the first page is 0 and the warnings page is 2.
int current_page(HWND sheet) { return PropSheet_HwndToIndex(sheet, PropSheet_GetCurrentPageHwnd(sheet)); }

// With a null page handle the index decides which page is selected. A property sheet creates a
// page's window when the page is first shown, so the handle is fetched after the switch and not
// before it.
HWND page_at(HWND sheet, int index)
{
    PropSheet_SetCurSel(sheet, nullptr, index);
    pump_messages();
    return PropSheet_GetCurrentPageHwnd(sheet);
}

// An empty result means either an empty text or that the page has no such control; the two cannot
// be told apart here. Texts longer than 511 characters are cut.
std::string item_text(HWND page, int item)
{
    char text[512] = "";
    GetDlgItemTextA(page, item, text, sizeof text);
    return text;
}

// IsWindowVisible also looks at the parents, so a control on a page that is not the current one
// counts as hidden. Select the page first. A control that does not exist gives false as well.
bool item_visible(HWND page, int item) { return IsWindowVisible(GetDlgItem(page, item)) != 0; }

// A page without the list gives an empty vector, the same as a list without items.
std::vector<std::string> list_items(HWND page, int item)
{
    std::vector<std::string> items;
    HWND list = GetDlgItem(page, item);
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXTLEN does not count the terminating null, but LB_GETTEXT writes it. It lands on
        // the string's own terminator, so the string needs no extra character and no trimming.
        std::string line(static_cast<std::size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)), '\0');
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&line[0]));
        items.push_back(line);
    }
    return items;
}

// "12.5 ft": the number and what follows it.
struct reading {
    // The rest keeps its leading blank, so "12.5 ft" gives 12.5 and " ft"; the unit checks below
    // therefore compare with a blank in front of the unit.
    double value;
    std::string rest;
};
// strtod stops at the first character that is not part of the number: "63%  @  300 gpm" gives 63
// and "%  @  300 gpm". A text that does not start with a number gives 0 and the whole text.
reading read_value(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return {value, end};
}

void screenshot(HWND sheet, const std::string& name)
{
    // The picture is copied from the screen and not drawn by the window, so the sheet and its
    // pages must have finished painting before the BitBlt. Anything that covers the sheet would be
    // in the picture too.
    RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump_messages();
    RECT r;
    GetWindowRect(sheet, &r);
    HDC screen = GetDC(nullptr);
    RenderTarget shot(r.right - r.left, r.bottom - r.top);
    BitBlt(shot.dc(), 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    shot.SavePng(std::string(VORTANO_TEST_OUTPUT) + "/" + name + ".png");
}

} // namespace

TEST(PumpInfoSheet, CommandsOpenTheirPageAndTheWarningButtonJumpsToTheWarnings)
{
    // Pages count from 0. Commands 1227 and 1228 both lead to the warnings page.
    const struct {
        int command;
        int page;
    } cases[] = {{190, 0}, {1039, 1}, {1227, 2}, {1228, 2}};
    for (const auto& c : cases) {
        sheet_case s(three_curve_pump(), sheet_criteria(300, 30));
        s.run(c.command, [&](HWND sheet) {
            EXPECT_EQ(current_page(sheet), c.page) << c.command;
            char caption[128] = "";
            GetWindowTextA(sheet, caption, sizeof caption);
            EXPECT_NE(std::string(caption).find("Pump Information"), std::string::npos) << caption;
        });
    }

    sheet_case warned(three_curve_pump(), sheet_criteria(300, 30));
    // This comes after the constructor has configured the pump. It still reaches the sheet because
    // info shares the criteria and points to the critics.
    ask_for_sphere_size(*warned.info.criteria, warned.critics);
    warned.run(190, [&](HWND sheet) {
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        ASSERT_TRUE(item_visible(page, IDC_INFO_WARNINGS));
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_INFO_WARNINGS, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_INFO_WARNINGS)));
        pump_messages();
        EXPECT_EQ(current_page(sheet), 2);
    });
}

// The 9 in curve of the fixture (49 ft at shut-off; 63 % at 300 gpm; 3.61 hp at 300 gpm, the
// most power above the 40 gpm minimum flow) and the 10 in curve above it (4.36 hp at 300 gpm),
// worked out by hand from the published points; water of 998.2 kg/m3.
TEST(PumpInfoSheet, CurveDataIsTheConfiguredCurveInTheUsersUnits)
{
    // The shut-off pressure follows from the head: 998.2 kg/m3 x 9.80665 m/s2 x 14.935 m is about
    // 146,200 Pa, which is 1.462 bar or 21.21 psi. The metric flows and powers are the US ones
    // times the factors below, for example 3.608 hp x 0.746 = 2.692 kW.
    const struct {
        bool us;
        double head, pressure, min_flow, bep_flow, nol_power, max_power;
        const char *head_unit, *pressure_unit, *flow_unit, *power_unit;
    } cases[] = {
        {true, 49.0, 21.21, 40.0, 300.0, 3.608, 4.362, "ft", "psi", "US gpm", "hp"},
        // 14.935 m, 1.4620 bar, 1 gpm = 0.22712 m3/h, 1 hp = 0.746 kW.
        {false, 14.935, 1.462, 9.085, 68.14, 2.692, 3.254, "m", "bar", "m\xB3/hr", "kW"},
    };
    for (const auto& c : cases) {
        // Curve 1 is the 9 in curve, the design curve here; the maximum power is expected from the
        // larger 10 in curve.
        sheet_case s(three_curve_pump(), sheet_criteria(300, 30, c.us), 1);
        s.info.pump->props.size = "4x3-10";
        s.info.pump->props.vendor_id = "C-410";
        s.run(190, [&](HWND sheet) {
            HWND page = PropSheet_GetCurrentPageHwnd(sheet);
            const reading head = read_value(item_text(page, IDC_INFO_SHUTOFF_HEAD));
            EXPECT_NEAR(head.value, c.head, c.head * 0.005);
            EXPECT_EQ(head.rest, std::string(" ") + c.head_unit);
            const reading pressure = read_value(item_text(page, IDC_INFO_SHUTOFF_PRESSURE));
            EXPECT_NEAR(pressure.value, c.pressure, c.pressure * 0.005);
            EXPECT_EQ(pressure.rest, std::string(" ") + c.pressure_unit);
            const reading min_flow = read_value(item_text(page, IDC_INFO_MIN_FLOW));
            EXPECT_NEAR(min_flow.value, c.min_flow, c.min_flow * 0.002);
            EXPECT_EQ(min_flow.rest, std::string(" ") + c.flow_unit);

            // "63%  @  300 gpm": the efficiency goes through the published power and the density.
            const std::string bep = item_text(page, IDC_INFO_BEP);
            EXPECT_NEAR(read_value(bep).value, 63.0, 0.3) << bep;
            const std::size_t at = bep.find("%  @  ");
            ASSERT_NE(at, std::string::npos) << bep;
            // The separator "%  @  " has six characters, so the flow starts at at + 6. The power
            // lines further down use "  @  " without the percent sign and skip five.
            const reading bep_flow = read_value(bep.substr(at + 6));
            EXPECT_NEAR(bep_flow.value, c.bep_flow, c.bep_flow * 0.002) << bep;
            EXPECT_EQ(bep_flow.rest, std::string(" ") + c.flow_unit);

            // Both powers are expected at 300 gpm, the same flow as the best efficiency, so
            // bep_flow serves for the flow check of both lines.
            for (const auto& p : {std::make_pair(IDC_INFO_NOL_POWER, c.nol_power),
                                  std::make_pair(IDC_INFO_MAX_POWER, c.max_power)}) {
                const std::string shown = item_text(page, p.first);
                const reading power = read_value(shown);
                EXPECT_NEAR(power.value, p.second, p.second * 0.01) << shown;
                // For "3.608 hp  @  300 gpm" the rest is " hp  @  300 gpm"; cutting it at the
                // separator leaves " hp".
                EXPECT_EQ(power.rest.substr(0, power.rest.find("  @  ")), std::string(" ") + c.power_unit) << shown;
                const std::size_t flow_at = shown.find("  @  ");
                ASSERT_NE(flow_at, std::string::npos) << shown;
                EXPECT_NEAR(read_value(shown.substr(flow_at + 5)).value, c.bep_flow, c.bep_flow * 0.002) << shown;
            }
            // rfind with position 0 can match only at the start, so this checks the beginning of
            // the caption and leaves the curve's own name open.
            EXPECT_EQ(item_text(page, IDC_INFO_DESIGN_GROUP).rfind("Design curve:  ", 0), 0u)
                << item_text(page, IDC_INFO_DESIGN_GROUP);
            EXPECT_NE(item_text(page, IDC_INFO_DESIGN_GROUP).find("@  1750"), std::string::npos)
                << item_text(page, IDC_INFO_DESIGN_GROUP);
            EXPECT_EQ(item_text(page, IDC_INFO_MAX_GROUP).rfind("Max curve: ", 0), 0u);
            EXPECT_FALSE(item_visible(page, IDC_INFO_WARNINGS));
            // The pictures come last because page_at switches pages, after which the controls of
            // the first page no longer count as visible. One unit set is enough for them.
            if (c.us) {
                screenshot(sheet, "pump_info_curve_data");
                page_at(sheet, 1);
                screenshot(sheet, "pump_info_catalog_data");
                page_at(sheet, 2);
                screenshot(sheet, "pump_info_notes");
            }
        });
    }
}

TEST(PumpInfoSheet, CurveCorrectionsAreListedWithTheirNote)
{
    auto criteria = sheet_criteria(300, 30);
    auto& corrections = criteria->get_corrections();
    // A single factor other than 1 brings up all four lines; the three factors left alone are
    // expected as 1.0000.
    corrections.head_factor = 0.95;
    corrections.note = "Worn & rebuilt";
    sheet_case s(three_curve_pump(), criteria, 1);
    s.run(190, [&](HWND sheet) {
        const auto lines = list_items(PropSheet_GetCurrentPageHwnd(sheet), IDC_INFO_CORRECTIONS);
        EXPECT_EQ(lines, (std::vector<std::string>{"Correction - Flow:\t1.0000", "Correction - Head:\t0.9500",
                                                   "Correction - Efficiency:\t1.0000",
                                                   "Correction - NPSHr:\t1.0000", "Note: Worn & rebuilt"}));
    });

    sheet_case plain(three_curve_pump(), sheet_criteria(300, 30), 1);
    plain.run(190, [&](HWND sheet) {
        EXPECT_TRUE(list_items(PropSheet_GetCurrentPageHwnd(sheet), IDC_INFO_CORRECTIONS).empty());
    });
}

TEST(PumpInfoSheet, HeaderAddsTheStageCountOfAMultiStagePump)
{
    sheet_case single(three_curve_pump(), sheet_criteria(300, 30));
    single.info.pump->props.size = "4x3-10";
    single.info.pump->props.vendor_id = "Curve 7";
    single.run(190, [&](HWND sheet) {
        // The header is repeated on each page, so all three are visited and the index is given
        // with a failure.
        for (int index = 0; index < 3; ++index) {
            HWND page = page_at(sheet, index);
            EXPECT_EQ(item_text(page, IDC_INFO_PUMP), "4x3-10") << index;
            EXPECT_EQ(item_text(page, IDC_INFO_CURVE), "Curve 7") << index;
            EXPECT_EQ(item_text(page, IDC_INFO_PUMP_CAPTION), "Pump:") << index;
            EXPECT_EQ(item_text(page, IDC_INFO_CURVE_CAPTION), "Curve:") << index;
        }
    });

    auto pump = three_curve_pump();
    pump->props.size = "4x3-10";
    list_stages(*pump, 1, 4);
    sheet_case multi(pump, sheet_criteria(300, 30));
    tdr::pump_catalog::configuration::simple_multi_stage_options staged;
    // The cast assigns only the base part, so the fluid, curve and trim chosen by the constructor
    // carry over into the multi-stage options. The stage count is set afterwards.
    static_cast<tdr::pump_catalog::configuration::options&>(staged) = *multi.info.options;
    staged.set_stages(3);
    multi.info.options = std::make_shared<tdr::pump_catalog::configuration::simple_multi_stage_options>(staged);
    multi.run(190, [&](HWND sheet) {
        // The wording differs by page: the first one says "stage" and the other two say "stages".
        EXPECT_EQ(item_text(page_at(sheet, 0), IDC_INFO_PUMP), "4x3-10  (3 stage)");
        EXPECT_EQ(item_text(page_at(sheet, 1), IDC_INFO_PUMP), "4x3-10  (3 stages)");
        EXPECT_EQ(item_text(page_at(sheet, 2), IDC_INFO_PUMP), "4x3-10  (3 stages)");
    });
}

// 0.5 in, 200 F, 150 psi, 2 in2 and a specific speed of 2000 US (40 metric at a factor of 50),
// given in SI as a catalog stores them.
TEST(PumpInfoSheet, CatalogDataInUsAndMetricUnits)
{
    const struct {
        bool us;
        // The degree literals in the table are split, as in "\xB0" "F", because F and C are
        // hexadecimal digits and would otherwise be read as part of the escape.
        const char *sphere, *temperature, *pressure, *area, *ns, *nss;
    } cases[] = {
        {true, "0.5 in", "200 \xB0" "F", "150 psi g", "2 in\xB2", "Ns: 2000", "Nss: 8500"},
        {false, "12.7 mm", "93.3333 \xB0" "C", "1034.21 kPa g", "1290.32 mm\xB2", "nq: 40", "S: 170"},
    };
    for (const auto& c : cases) {
        auto pump = diameter_pump();
        // The last two speeds are the limits that the page is expected to show, 1200 and 1800 rpm.
        set_speeds(*pump, speeds_rpm(1750, 1750, 1200, 1800));
        pump->props.impeller_id = "IMP-4";
        pump->props.sphere_size = si<length_quantity>(0.0127);
        // The value is an absolute temperature: (200 - 32) / 1.8 = 93.3333 degrees C, plus 273.15
        // for kelvin. Leaving out the offset would make both expected texts wrong.
        pump->props.max_temperature = si<tdr::pump_catalog::temperature_quantity>((200.0 - 32.0) / 1.8 + 273.15);
        pump->props.max_pressure = si<tdr::pump_catalog::pressure_quantity>(150.0 * 6894.757293168);
        pump->props.eye_area = si<tdr::pump_catalog::area_quantity>(2.0 * 0.0254 * 0.0254);
        // The second argument is the factor between the two systems: 2000 / 50 gives nq 40, and
        // 8500 / 50 gives S 170 on the next line.
        pump->pump_specific_speed = tdr::pump_catalog::pumps::specific_speed(2000, 50, 0);
        pump->suction_specific_speed = tdr::pump_catalog::pumps::specific_speed(8500, 50, 0);
        sheet_case s(pump, sheet_criteria(200, 50, c.us));
        s.run(1039, [&](HWND sheet) {
            HWND page = PropSheet_GetCurrentPageHwnd(sheet);
            EXPECT_EQ(item_text(page, IDC_INFO_IMPELLER), "IMP-4");
            EXPECT_EQ(item_text(page, IDC_INFO_SPHERE), c.sphere);
            EXPECT_EQ(item_text(page, IDC_INFO_TEMPERATURE), c.temperature);
            EXPECT_EQ(item_text(page, IDC_INFO_PRESSURE), c.pressure);
            EXPECT_EQ(item_text(page, IDC_INFO_EYE_AREA), c.area);
            EXPECT_EQ(item_text(page, IDC_INFO_POWER), "") << "no power limit";
            EXPECT_EQ(item_text(page, IDC_INFO_MIN_SPEED), "1200 rpm");
            EXPECT_EQ(item_text(page, IDC_INFO_MAX_SPEED), "1800 rpm");
            EXPECT_EQ(item_text(page, IDC_INFO_NS), c.ns);
            EXPECT_EQ(item_text(page, IDC_INFO_NSS), c.nss);
        });
    }
}

TEST(PumpInfoSheet, NotesAndWarningsOfThePump)
{
    sheet_case warned(three_curve_pump(), sheet_criteria(300, 30));
    warned.info.pump->props.note_language_map.set("en", "Seals & bearings");
    ask_for_sphere_size(*warned.info.criteria, warned.critics);
    warned.run(1228, [&](HWND sheet) {
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        // The ampersand comes back doubled because a label draws a single one as an underline
        // under the next character. List boxes do not do this, so the correction note in the list
        // keeps its single ampersand.
        EXPECT_EQ(item_text(page, IDC_INFO_NOTE), "Seals && bearings");
        // The company is put in as text, never read as a format.
        EXPECT_EQ(item_text(page, IDC_INFO_WARNING_HEADING), "Warnings from Acme %s%d Pumps:");
        EXPECT_EQ(list_items(page, IDC_INFO_WARNING_LIST),
                  std::vector<std::string>{"No sphere size is published for this pump."});
        // A wrapped warning is taller than one line of the list's font.
        const LRESULT height = SendDlgItemMessageA(page, IDC_INFO_WARNING_LIST, LB_GETITEMHEIGHT, 0, 0);
        EXPECT_GT(height, 3);
        screenshot(sheet, "pump_info_warnings");
    });

    // Without factories there is no critic to report a warning, so the heading and list stay empty
    // and the first page hides its warning button.
    sheet_case quiet(three_curve_pump(), sheet_criteria(300, 30));
    quiet.run(1228, [&](HWND sheet) {
        HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        EXPECT_EQ(item_text(page, IDC_INFO_NOTE), "");
        EXPECT_EQ(item_text(page, IDC_INFO_WARNING_HEADING), "");
        EXPECT_TRUE(list_items(page, IDC_INFO_WARNING_LIST).empty());
        EXPECT_FALSE(item_visible(page_at(sheet, 0), IDC_INFO_WARNINGS));
    });
}

// The 60 psi curve of the air-operated fixture uses 41.5 scfm at 30 gpm (40 + flow / 20).
TEST(PumpInfoSheet, AirOperatedPumpShowsAirDataAndMaterialPage)
{
    // The consumption at 30 gpm is 40 + 30 / 20 = 41.5 scfm. The second case has no design point
    // and so no flow to read the curve at, which the page shows as "---".
    const struct {
        double design_flow;
        const char* impeller;
        const char* consumption;
    } cases[] = {{30, "", "41.5 scfm"}, {0, "Ball valve", "---"}};
    for (const auto& c : cases) {
        auto pump = air_pump();
        pump->props.mfg_type = "AOD";
        pump->props.size = "1 in";
        pump->props.vendor_id = "AIR-1";
        pump->props.impeller_id = c.impeller;
        // A design flow of 0 passes a head of 0 as well, and sheet_criteria then adds no point.
        // Curve 1 is the 60 psi curve.
        sheet_case s(pump, sheet_criteria(c.design_flow, c.design_flow != 0 ? 60 : 0), 1);
        s.run(190, [&](HWND sheet) {
            HWND page = PropSheet_GetCurrentPageHwnd(sheet);
            EXPECT_EQ(item_text(page, IDC_INFO_AIR_PRESSURE), "60 psi g");
            EXPECT_EQ(item_text(page, IDC_INFO_AIR_CONSUMPTION), c.consumption);
            EXPECT_EQ(item_visible(page, IDC_INFO_IMPELLER), *c.impeller != '\0');
            EXPECT_EQ(item_text(page, IDC_INFO_DESIGN_GROUP), "") << "no design curve caption";
            PropSheet_PressButton(sheet, PSBTN_HELP);
            // PropSheet_PressButton posts its message. Pumping here lets the help request be
            // handled while this page is still current; after the switch it would ask for the next
            // page's topic.
            pump_messages();
            HWND material = page_at(sheet, 1);
            EXPECT_EQ(item_text(material, IDC_INFO_VISCOSITY), "Viscosity: 1 cP");
            PropSheet_PressButton(sheet, PSBTN_HELP);
            pump_messages();
            page_at(sheet, 2);
            PropSheet_PressButton(sheet, PSBTN_HELP);
            pump_messages();
            if (c.design_flow != 0) {
                page_at(sheet, 0);
                screenshot(sheet, "pump_info_air_data");
                page_at(sheet, 1);
                screenshot(sheet, "pump_info_material");
                page_at(sheet, 2);
                screenshot(sheet, "pump_info_air_notes");
            }
        });
        // One topic for each page, in the order visited. A second help request from a page, or a
        // missing one, would fail the comparison too.
        EXPECT_EQ(s.help_topics, (std::vector<int>{805, 141, 103}));
    }
}

TEST(PumpInfoSheet, TitleOfTheGraphWindow)
{
    auto plain = three_curve_pump();
    const auto criteria = sheet_criteria(300, 30);
    // Configured once, before the loop changes the type and size, and passed in for all cases. The
    // air-operated pump gets it too, yet its expected title has no speed and no leading blank.
    const auto hydraulics = plain->configure(*first_curve_options(*plain, *criteria));
    auto air = air_pump();
    const struct {
        std::shared_ptr<CPump> pump;
        const char *type, *size, *title;
    } cases[] = {
        {plain, "End Suction", "4x3-10", " End Suction  4x3-10  1750"},
        {plain, "", "4x3-10", " 4x3-10  1750"},
        {plain, "End Suction", "", " End Suction    1750"},
        {air, "AOD", "1 in", "AOD  1 in"},
    };
    // An empty type drops out together with its two separating blanks, while an empty size leaves
    // the blanks on both sides, hence the four before 1750 in the third case.
    for (const auto& c : cases) {
        c.pump->props.mfg_type = c.type;
        c.pump->props.size = c.size;
        EXPECT_EQ(PumpInfoTitle(*c.pump, hydraulics), c.title);
    }
}

} // namespace pump_info_sheet_test
