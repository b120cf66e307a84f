// The data sheet page: its columns by pump kind and unit system, where the blocks go, what it
// leaves out when the page is full, and real pages on the run's PDF queue.

#include "data_sheet_fixture.h"

#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/critic.h>
#include <tdr/pumpcatalog/printing/report_blocks.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/testing/print_queue.h>
#include <tdr/utility/testing/scratch_folder.h>

#include "../../samples/demo_catalog.h"

#include <gtest/gtest.h>

namespace data_sheet_test {

using namespace data_sheet_test;
using namespace pumpcatalog_test;

namespace {

// The first text drawn that starts so, or nullptr.
const tdr::testing::emf_text* starting(sheet& s, const std::string& head)
{
    // The result points into the page's own list of texts, so it is good only as long as that list
    // stays unchanged. A text shorter than the head never matches.
    for (const auto& t : s.page.texts())
        if (t.text.compare(0, head.size(), head) == 0) return &t;
    return nullptr;
}

performance_curve trim_curve()
{
    // The columns are flow, head, efficiency and power, and the power agrees with the rest: 200
    // gpm x 60 ft / (3960 x 0.75) = 4.04 hp. Many tests set their design point on that row, so the
    // figures they expect can be read off it. The curve has to keep the row when it is changed.
    return with_diameter(curve_in_us_units({{0, 100, 0.0, 2.0}, {100, 90, 60.0, 3.79}, {200, 60, 75.0, 4.04},
                                            {300, 10, 50.0, 1.52}}),
                         10.0);
}

std::shared_ptr<AODD_Pump> air_pump()
{
    pump_hydraulics h;
    performance_curve c(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 100.0), ""), 0, {});
    // The third column of a row is named eff but carries the air consumption for this pump. The
    // row at 20 gpm and 150 ft is the one printed as "Air consumption: 12 scfm" further down.
    for (const auto& r : {row{0, 200, 5.0}, row{20, 150, 12.0}, row{40, 60, 18.0}})
        c.push_back(point(tdr::units::gpm.to_base(r.flow), tdr::units::ft.to_base(r.head), r.eff));
    h.Curves.push_back(c);
    auto container = std::make_shared<pumps::air_pressure_curve_container>();
    container->set_hydraulics(h);
    auto pump = std::make_shared<AODD_Pump>();
    pump->set_curves(container);
    pump->props.mfg_type = "Diaphragm";
    pump->props.size = "AD-15";
    pump->props.company = "Acme";
    return pump;
}

std::shared_ptr<CPump> thrust_only_pump()
{
    auto pump = us_pump({trim_curve()});
    // 2 lbf/ft.
    pump->props.thrust_factor = si<thrust_factor_quantity>(2 * 14.593902937206364);
    return pump;
}

// A critic that always has these texts to say.
struct saying_factory : critics::critic_factory {
    // The critic holds its own copy of the texts, so it does not depend on the factory that made
    // it.
    struct saying : critics::critic {
        explicit saying(std::vector<std::string> texts) : critic(1), texts(std::move(texts)) {}
        critics::critique_list check() override
        {
            critics::critique_list list;
            // The lambda copies the text. A reference would point into the critic's list, which
            // may be gone by the time the critique is asked for its words.
            for (const auto& t : texts)
                list.push_back(std::make_shared<critics::message_critique>(
                    301, 1, 0, [t](const std::string&, int) { return t; }));
            return list;
        }
        std::vector<std::string> texts;
    };
    explicit saying_factory(std::vector<std::string> texts) : critic_factory(1), texts(std::move(texts)) {}
    std::unique_ptr<critics::critic> create() const override { return std::make_unique<saying>(texts); }
    // Identity, not content: two factories with the same texts still count as different critics.
    bool same_as(const critic_factory& other) const override { return this == &other; }
    std::vector<std::string> texts;
};

TEST(DataSheet, LeftColumnRowsFollowThePumpKind)
{
    // The row is counted in lines of 40 from the top at 100, so row 10.5 stands at y = 100 + 10.5
    // x 40 = 520. The x values 100 and 550 are the two halves of the left column, and 50 is a
    // block title.
    struct expected_row {
        const char* text;
        int x;
        double row;
        // Stands at x, or behind this text of its row where that one runs past x (on this page
        // "Synchronous speed:  1800 rpm" does): the two are never printed over each other.
        const char* behind = nullptr;
    };
    const struct {
        const char* what;
        // A function rather than a pump, so each case builds its own when its turn comes and no
        // case sees another's changes.
        std::function<std::shared_ptr<CPump>()> make;
        std::vector<expected_row> present;
        std::vector<const char*> absent;
    } cases[] = {
        {"centrifugal",
         [] { return us_pump({trim_curve()}); },
         {{"Size:   3x4-10", 100, 10.5},
          {"Type:  End Suction", 100, 12},
          {"Speed:  1750 rpm", 550, 12},
          {"Synchronous speed:  1800 rpm", 100, 13},
          {"Impeller:  10 in", 550, 13, "Synchronous speed:  1800 rpm"},
          {"Vendor ID:  ", 100, 14.5},
          {"Impeller ID:  ", 550, 14.5},
          {"Specific speeds:", 100, 16},
          {"Ns:  ---", 550, 16},
          {"Nss:  ---", 550, 17},
          {"Nozzles:", 100, 18.5},
          {"Suction:  ---", 550, 18.5},
          {"Discharge:  ---", 550, 19.5},
          {" Limits:", 50, 21.5},
          {"Temperature:  ---", 100, 23},
          {"Power:  ---", 550, 23},
          {"Max. pressure:  ---", 100, 24},
          {"Eye area:  ---", 550, 24},
          {"Sphere size:  ---", 100, 25}},
         {"Vertical turbine:", "Bowl size:"}},
        {"air-operated",
         [] { return air_pump(); },
         {{"Size:   AD-15", 100, 10.5},
          {"Type:  Diaphragm", 100, 12},
          {"Vendor ID:  ", 100, 13.5},
          {"Nozzles:", 100, 15},
          {"Discharge:  ---", 550, 16},
          {" Limits:", 50, 18},
          {"Sphere size:  ---", 100, 19.5}},
         {"Speed:  ", "Synchronous speed:", "Impeller:", "Impeller ID:", "Specific speeds:", "Ns:", "Temperature:",
          "Power:  ", "Max. pressure:", "Eye area:", " Motor:", "NPSH available:"}},
        {"air-operated with an impeller identifier",
         [] {
             auto pump = air_pump();
             pump->props.impeller_id = "IMP-2";
             return std::shared_ptr<CPump>(pump);
         },
         {{"Impeller ID:  IMP-2", 550, 13.5}},
         {}},
        {"vertical turbine with only a thrust factor",
         [] { return thrust_only_pump(); },
         {{"Vertical turbine:", 100, 21},
          {"Bowl size:  ---", 550, 21},
          {"Max. lateral:  ---", 550, 22},
          {"Thrust factor:  2 lbf/ft", 550, 23},
          {" Limits:", 50, 25},
          {"Sphere size:  ---", 100, 28.5}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sheet s(c.make());
        // For the trimmed pumps this is a point on their curve. The checks look at the left column
        // only, so it does not matter that an air-operated pump's curve ends at 40 gpm.
        s.page.selection->set_design_point_criteria(200, 60, 0, 0, -1);
        s.print();
        const HDC measure = CreateCompatibleDC(nullptr);
        // The widths have to be measured in the font the sheet was drawn with, or the decision
        // below about which text runs past x would be wrong.
        SelectObject(measure, s.page.job.normal_font);
        for (const auto& r : c.present) {
            // Stops the test on a missing text, because the pointer is used on the next lines.
            const auto* t = s.page.find(r.text);
            ASSERT_NE(t, nullptr) << r.text << "\n" << s.page.all();
            EXPECT_EQ(t->y, s.page.y(100, r.row)) << r.text;
            const auto* before = r.behind != nullptr ? s.page.find(r.behind) : nullptr;
            SIZE size{};
            if (before != nullptr)
                GetTextExtentPoint32A(measure, before->text.c_str(), static_cast<int>(before->text.size()), &size);
            // A text stands at its own x when nothing before it reaches that far. Otherwise it has
            // to start behind the end of the earlier text, within two average characters of it. If
            // the synchronous speed, starting at 100, were 470 wide, it would end at 570, and the
            // impeller text would have to begin right of 570 instead of at 550.
            if (before == nullptr || before->x + size.cx < r.x) {
                EXPECT_EQ(t->x, r.x) << r.text;
            } else {
                EXPECT_GT(t->x, before->x + size.cx) << r.text << " clear of " << r.behind;
                EXPECT_LT(t->x, before->x + size.cx + 2 * s.char_width()) << r.text << " right behind " << r.behind;
            }
        }
        DeleteDC(measure);
        // These are looked up by their beginning, so a label counts as present whatever value
        // follows it.
        for (const char* text : c.absent) EXPECT_EQ(starting(s, text), nullptr) << text;
    }
}

TEST(DataSheet, UnitSystemChoosesLabelsAndDiameters)
{
    // The labels change with the system as well as the figures: Ns and Nss in US units, nq and S
    // in metric ones.
    const struct {
        int system;
        const char* specific;
        const char* suction_specific;
        const char* suction;
        const char* discharge;
    } cases[] = {
        // 1234.2 rounds up; a conversion of 50 gives 24.684 in metric.
        {US_UNITS, "Ns:  1235", "Nss:  8501", "Suction:  4 in", "Discharge:  3 in"},
        {METRIC_UNITS, "nq:  25", "S:  171", "Suction:  100 mm", "Discharge:  80 mm"},
    };
    for (const auto& c : cases) {
        auto pump = us_pump({trim_curve()});
        pump->pump_specific_speed = pumps::specific_speed(1234.2, 50, 0);
        // Shows that the figure is rounded up and not to the nearest: 8500.5 / 50 = 170.01 has to
        // print as 171, and 8500.5 itself as 8501.
        pump->suction_specific_speed = pumps::specific_speed(8500.5, 50, 0);
        // The US and metric properties are separate figures, not conversions of each other.
        pump->props.suction_diameter_us = si<length_quantity>(4 * 0.0254);
        pump->props.discharge_diameter_us = si<length_quantity>(3 * 0.0254);
        // Chosen apart from the inch sizes so that a mix-up shows: 4 in would convert to 101.6 mm
        // and 3 in to 76.2 mm, while the sheet has to say 100 and 80.
        pump->props.suction_diameter_metric = si<length_quantity>(0.1);
        pump->props.discharge_diameter_metric = si<length_quantity>(0.08);
        sheet s(pump, c.system);
        s.print();
        for (const char* text : {c.specific, c.suction_specific, c.suction, c.discharge})
            EXPECT_NE(s.page.find(text), nullptr) << text << "\n" << s.page.all();
    }
}

TEST(DataSheet, SynchronousSpeedOfSpeedCurvesAndOfAContainerWithoutOne)
{
    {
        auto catalog = samples::make_demo_catalog();
        std::shared_ptr<CPump> variable;
        // Picks the speed-curve pump by its size. If the catalog no longer has it, the pointer
        // stays null and the assertion ends the test before the pump is used.
        for (const auto& p : catalog->pumps)
            if (p->props.size == "VS-50") variable = p;
        ASSERT_TRUE(variable);
        sheet s(variable);
        s.print();
        EXPECT_NE(s.page.find("Synchronous speed:  Variable"), nullptr) << s.page.all();
    }
    {
        auto pump = us_pump({trim_curve()});
        // The trimmed pump's curves go into an air-pressure container, but the pump stays an
        // ordinary CPump. The sheet therefore still prints the synchronous speed row, and has to
        // cope with a container that cannot answer: it prints 0 rpm and logs the reason.
        auto container = std::make_shared<pumps::air_pressure_curve_container>();
        container->set_hydraulics(pump->get_hydraulics());
        pump->set_curves(container);
        sheet s(pump);
        s.configured.hydraulics.curve = trim_curve();
        // Has to exist before the sheet is printed, or the message would be logged with nobody
        // listening.
        tdr::testing::log_capture log;
        s.print();
        EXPECT_NE(s.page.find("Synchronous speed:  0 rpm"), nullptr) << s.page.all();
        EXPECT_TRUE(log.contains("A non-speed-curve container has no synchronous speed."));
    }
}

TEST(DataSheet, EveryNumberTakesTheLanguagesDecimalSeparator)
{
    auto pump = us_pump({trim_curve()});
    // Each value is a figure with a fraction of .5 in US units, turned into SI for storage. The
    // temperature, for example, is (95.5 - 32) / 1.8 + 273.15 = 308.43 K and has to come back as
    // 95,5.
    pump->props.bowl_size = si<length_quantity>(6.5 * 0.0254);
    pump->props.max_temperature = si<temperature_quantity>((95.5 - 32) / 1.8 + 273.15);
    pump->props.power_limit = si<power_quantity>(7.5 * 746);
    pump->props.max_pressure = si<pressure_quantity>(87.5 * 6894.757);
    pump->props.eye_area = si<area_quantity>(12.5 * 0.0254 * 0.0254);
    pump->props.suction_diameter_us = si<length_quantity>(2.5 * 0.0254);
    // German texts together with US units: the decimal comma has to follow the language, not the
    // unit system.
    sheet s(pump, US_UNITS, true);
    s.print();
    // The degree sign and the F are separate literals because a hex escape takes every hex digit
    // that follows, and F is one. Written together they would be read as a single, too large
    // character code.
    for (const char* text : {"Stufengroesse:  6,5 in", "Temperatur:  95,5 \xB0"
                                                       "F",
                             "Leistung:  7,5 hp", "Max. Druck:  87,5 psi g", "Saugmund:  12,5 in\xB2",
                             "Saugstutzen:  2,5 in"})
        EXPECT_NE(s.page.find(text), nullptr) << text << "\n" << s.page.all();
}

// The heights of the right column's blocks, drawn apart on a page of the same geometry.
double right_column_length(sheet& s)
{
    // The blocks are drawn on a page of their own, so measuring leaves no texts on the sheet under
    // test. The selection is shared, so the measured lengths follow whatever criteria and limits
    // the test has set.
    report_test::report_page scratch;
    scratch.selection = s.page.selection;
    const int a = s.char_width();
    double L = 9;
    L += SearchCriteriaPrintable(s.page.selection).print(scratch.job, a, 1050, 0);
    L += PrintLimitsBlock(s.page.selection, scratch.job, a, 1050, 0);
    L += PrintFluidBlock(s.page.selection, nullptr, scratch.job, a, 1050, 0, s.pump, s.configured.hydraulics);
    L -= 0.5;
    L += PrintNpshAvailable(s.page.selection, scratch.job, a, 1100, 0);
    L += PrintMotorBlock(s.page.selection, s.catalog, scratch.job, a, 1050, 0, s.pump, Motor(), nullptr);
    return L;
}

// Limit lines that lengthen the right column by n + 1 lines (none for n = 0).
void add_limit_lines(CPumpSelection& selection, int n)
{
    // The limits switch on one after the other, and a zero leaves one unset. With n = 2 the power
    // and the length are set and the rest are not, which lengthens the column by three lines.
    selection.set_limits(UnitValue<POWER>(1, n > 0 ? 30 : 0), UnitValue<LENGTH>(4, n > 1 ? 1.5 : 0),
                         UnitValue<TEMPERATURE>(0, n > 2 ? 180 : 0), UnitValue<PRESSURE>(0, n > 3 ? 50 : 0),
                         UnitValue<PRESSURE>(), n > 4 ? 8500 : 0);
    selection.set_near_miss_percent(n > 5 ? boost::optional<double>(5.0) : boost::none);
    // There is nothing left to add past 6, so a larger n fails here instead of quietly giving a
    // shorter column than asked for. The assertion returns from this helper, not from the test
    // that called it.
    ASSERT_LE(n, 6);
}

TEST(DataSheet, CorrectionsGoRightAndWarningsLeftOnATie)
{
    // The left column of a trimmed pump ends on line 27.
    const double left_length = 27;
    // The block goes to the shorter column whatever its kind. Only at equal length does the kind
    // decide, which is why the first two cases share a difference of 0 and expect different sides.
    const struct {
        double right_minus_left;
        bool corrections;
        int x;
    } cases[] = {
        {0, true, 1050}, {0, false, 50}, {-1, false, 1050}, {1, true, 50}, {-1, true, 1050}, {1, false, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.right_minus_left) + (c.corrections ? " corrections" : " warnings"));
        sheet s(us_pump({trim_curve()}));
        s.page.selection->set_design_point_criteria(200, 60, 0, 0, -1);
        // Each case prints one kind of block, never both, so the position found belongs to that
        // block alone and is not shifted by the other.
        if (c.corrections)
            s.page.selection->get_corrections().head_factor = 0.95;
        else
            s.critics.push_back(std::make_shared<saying_factory>(std::vector<std::string>{"Check the seal."}));
        // A design-point rule adds one line to the criteria, limit lines two or more.
        const double base = right_column_length(s);
        const double wanted = left_length + c.right_minus_left;
        // The column can only be lengthened. One missing line comes from the design-point rule;
        // for more, n limits give n + 1 lines, so a gap of 3 asks for n = 2. With no gap nothing
        // is added.
        if (wanted == base + 1)
            s.page.selection->set_design_point_criteria(200, 60, 1, 0, -1);
        else if (wanted > base + 1)
            add_limit_lines(*s.page.selection, static_cast<int>(wanted - base) - 1);
        // Makes sure the column has the wanted length before anything is concluded from the print.
        // It also catches a base already longer than wanted, which nothing above can shorten.
        ASSERT_EQ(right_column_length(s), wanted) << "from " << base;
        s.print();
        const auto* title = s.page.find(c.corrections ? " Corrections:" : " Warnings:");
        ASSERT_NE(title, nullptr) << s.page.all();
        EXPECT_EQ(title->x, c.x) << s.page.all();
        EXPECT_EQ(title->y, s.page.y(100, c.x == 50 ? left_length : wanted));
    }
}

TEST(DataSheet, APageThePrinterRefusesEndsTheSheetWithItsAnswer)
{
    sheet s(us_pump({trim_curve()}));
    // A device context that is gone: the printer refuses the page.
    const HDC gone = CreateCompatibleDC(nullptr);
    // The handle's value is kept after the context is deleted, so the job holds something that
    // looks like a context but no longer is one.
    DeleteDC(gone);
    s.page.job.AttachDC(gone);
    const int result = s.print();
    // The metafile's live context goes back to the job before the page is read, so the rest of the
    // test and the fixture's clean-up do not meet the dead handle.
    s.page.job.AttachDC(s.page.emf.dc());
    // The refusal has to come back as the sheet's own result, and nothing may be drawn after it.
    EXPECT_LE(result, 0);
    EXPECT_TRUE(s.page.texts().empty()) << s.page.all();
}

TEST(DataSheet, WarningsWrapInsideTheLeftColumn)
{
    sheet s(us_pump({trim_curve()}));
    const std::string text =
        "The design point lies outside the preferred operating region of this pump, far to the right of its best "
        "efficiency point";
    // The text is longer than the left column is wide, so it cannot pass as a single line.
    s.critics.push_back(std::make_shared<saying_factory>(std::vector<std::string>{text}));
    // Limits make the right column the longer one.
    add_limit_lines(*s.page.selection, 6);
    s.print();
    const auto* title = s.page.find(" Warnings:");
    ASSERT_NE(title, nullptr) << s.page.all();
    ASSERT_EQ(title->x, 50) << s.page.all();
    const HDC measure = CreateCompatibleDC(nullptr);
    SelectObject(measure, s.page.job.normal_font);
    int lines = 0;
    for (const auto& t : s.page.texts()) {
        // Keeps the lines below the title at the block's indent of 100, and no further than 200
        // units down, which is five lines of 40.
        if (t.y <= title->y || t.x != 100 || t.y > title->y + 200) continue;
        SIZE size{};
        GetTextExtentPoint32A(measure, t.text.c_str(), static_cast<int>(t.text.size()), &size);
        // The right column starts at 1050, so a wrapped line has to end by 950 and leave a gap of
        // 100.
        EXPECT_LE(t.x + size.cx, 1050 - 100) << "\"" << t.text << "\" reaches into the right column";
        ++lines;
    }
    DeleteDC(measure);
    // Without this the test would also pass if no warning line had been found at all.
    EXPECT_GE(lines, 2);
}

// The texts drawn after the duty-point tables and before the energy block: the graph's.
std::vector<tdr::testing::emf_text> graph_texts(sheet& s)
{
    std::vector<tdr::testing::emf_text> found;
    // Works on the order of drawing, not on position: collecting starts behind the label of the
    // last duty-point row and ends at the energy title. The flag is set after the collecting step,
    // so the label itself stays out, and its value, which comes next, is removed at the end. If
    // the label was never drawn, the result is empty.
    bool in_graph = false;
    for (const auto& t : s.page.texts()) {
        if (t.text == " Energy Use:") break;
        // Bands are texts without characters.
        if (in_graph && !t.text.empty()) found.push_back(t);
        if (t.text == "NOL power:") in_graph = true;
    }
    // The check matters because erasing from an empty vector is undefined.
    if (!found.empty()) found.erase(found.begin()); // the last row's value
    return found;
}

TEST(DataSheet, FooterNamesTheCatalogsVersionWhereThePumpHasNone)
{
    auto pump = us_pump({trim_curve()});
    // us_pump gives its pumps version 2.0, so it is cleared here to leave the catalog's 1.0 as the
    // one to print.
    pump->props.catalog_version.clear();
    sheet s(pump);
    s.catalog->catalog_version = "1.0";
    s.print();
    EXPECT_NE(s.page.find(" Catalog:  DEMO  Version: 1.0"), nullptr) << s.page.all();
}

TEST(DataSheet, ColumnsStopAboveTheFooterWithALineOfDots)
{
    sheet s(us_pump({trim_curve()}));
    s.page.job.last_line = 32;
    s.page.selection->get_corrections().head_factor = 0.95;
    std::vector<std::string> many(12, "Another warning about this pump.");
    s.critics.push_back(std::make_shared<saying_factory>(many));
    s.print();
    const int footer_y = s.page.y(100, 32);
    int dots = 0;
    // The columns are drawn before the footer; the tables below them come after it.
    for (const auto& t : s.page.texts()) {
        if (t.text == "VORTANO 3.1") break;
        // The last line above the footer, from y = 1340, is reserved for the dots. Any other text
        // found there or below means a column did not stop in time.
        if (t.y >= footer_y - 40 && t.text != "...")
            ADD_FAILURE() << "\"" << t.text << "\" at " << t.y << " reaches the footer line at " << footer_y;
        // The dots may stand on that reserved line but not on the footer's.
        if (t.text == "...") {
            ++dots;
            EXPECT_LE(t.y, footer_y - 40);
        }
    }
    EXPECT_GE(dots, 1) << s.page.all();
    // A block that does not fit is dropped whole, so not even its first warning may appear.
    EXPECT_EQ(s.page.find("Another warning about this pump."), nullptr) << "the block did not fit and is left out";
    EXPECT_TRUE(graph_texts(s).empty()) << "no room for the graph, so none drawn";
}

TEST(DataSheet, GraphReachesFourteenLinesAboveTheFooterLessTheNote)
{
    const struct {
        const char* note;
        int bottom; // the graph's lowest edge
    } cases[] = {
        {"", 100 + (70 - 14) * 40},
        // One line of note is 1.25 lines: the graph ends on line 70 - 1.25 - 14, truncated.
        {"Curves to ISO 9906 grade 2B.", 100 + 54 * 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        auto pump = us_pump({trim_curve()});
        pump->props.note_language_map.set("en", c.note);
        sheet s(pump);
        // A page long enough for the duty-point tables to end above the energy block (on the
        // fixture's 60 lines they reach below its place, and the block goes below them).
        s.page.job.last_line = 70;
        s.page.selection->set_design_point_criteria(200, 60, 0, 0, -1);
        s.print();
        const auto texts = graph_texts(s);
        ASSERT_FALSE(texts.empty()) << s.page.all();
        int lowest = 0;
        for (const auto& t : texts) {
            // The note is drawn between the graph and the energy block, so it is among these texts
            // and has to be left out of the search for the graph's lowest one.
            if (t.text == c.note) continue;
            EXPECT_GE(t.y, s.page.y(100, 27)) << t.text;
            lowest = std::max(lowest, t.y);
        }
        // The flow axis caption stands at the graph's bottom edge, give or take its own height.
        EXPECT_NEAR(lowest, c.bottom, 40);
        const auto* energy = s.page.find(" Energy Use:");
        ASSERT_NE(energy, nullptr) << s.page.all();
        // Without a note the block stands one line below the graph, at 2340 + 40 = 2380. With a
        // note there is a line for the note as well, so it stands at 2260 + 80 = 2340.
        EXPECT_EQ(energy->y, c.bottom + 40 * (*c.note ? 2 : 1)) << "one line below the graph and the note";
        if (*c.note) {
            const auto* note = s.page.find(c.note);
            ASSERT_NE(note, nullptr);
            // The note begins exactly where the graph ends.
            EXPECT_EQ(note->y, c.bottom);
        }
    }
    // On the fixture's 60 lines the duty-point tables reach below line 47, the block's place:
    // it goes below them and is never printed over them.
    sheet s(us_pump({trim_curve()}));
    s.page.selection->set_design_point_criteria(200, 60, 0, 0, -1);
    s.print();
    // The value of the last duty-point row, the highest power on the curve, which trim_curve has
    // at 200 gpm. It marks how far down the tables reach.
    const auto* last_row = s.page.find("4.04 hp @ 200 US gpm");
    const auto* energy = s.page.find(" Energy Use:");
    ASSERT_NE(last_row, nullptr) << s.page.all();
    ASSERT_NE(energy, nullptr) << s.page.all();
    EXPECT_GT(last_row->y, s.page.y(100, 47)) << "the tables reach below the block's place";
    EXPECT_GE(energy->y, last_row->y + 40) << "a line below the tables at least";
}

TEST(DataSheet, CostFormHasEnergyAndCostTablesInPlaceOfTablesAndGraph)
{
    sheet s(us_pump({trim_curve()}));
    CLifeCycleCost model;
    model.term_years = 10;
    model.interest_rate = 6;
    // The cost model goes into the selection here, while the fixture passes the printout a null
    // model. The cost table can therefore only get its terms from the selection.
    s.page.selection->reset(s.page.selection->get_fluid(), s.page.selection->get_units(), &model, 2, 1033);
    // The report texts are loaded again and the design point is set after the reset, so neither
    // depends on what the reset keeps.
    ASSERT_TRUE(s.page.language().LoadTableFrom(std::string(VORTANO_TEST_DATA) + "/printing/data_sheet_texts.dat"));
    s.page.selection->set_design_point_criteria(200, 60, 0, 0, -1);
    s.print(true);
    EXPECT_EQ(s.page.find("---- Duty point ----"), nullptr);
    // After the footer the energy table comes first: no tables, note or graph.
    const auto& texts = s.page.texts();
    // Walks in drawing order to the footer's catalog text, the nine characters of its label, then
    // past texts without characters, which are bands. The next text shows which block follows the
    // footer.
    auto after = texts.begin();
    while (after != texts.end() && after->text.compare(0, 9, " Catalog:") != 0) ++after;
    ASSERT_NE(after, texts.end());
    ++after;
    while (after != texts.end() && after->text.empty()) ++after;
    ASSERT_NE(after, texts.end());
    EXPECT_EQ(after->text, " Energy Use:");
    // Both columns end on line 27; the estimate table takes 10 lines.
    const auto* energy = s.page.find(" Energy Use:");
    ASSERT_NE(energy, nullptr) << s.page.all();
    // With no tables and no graph to wait for, the energy block moves up to the end of the
    // columns: 100 + 27 x 40 = 1180.
    EXPECT_EQ(energy->y, 100 + 27 * 40);
    const auto* cost = s.page.find(" Life-Cycle Cost:");
    ASSERT_NE(cost, nullptr) << "the selection's cost model stands in for the printout's";
    EXPECT_EQ(cost->y, s.page.y(100, 27 + 10 + 2.25));
}

} // namespace

namespace {

// One data sheet as its own document on the run's PDF queue, read back after the program.
void print_on_pdf_queue(const std::string& name, sheet& s, bool life_cycle, const std::vector<std::string>& texts,
                        CLifeCycleCost* model = nullptr)
{
    // Ends this helper at once when there is no queue to print on. The calling test goes on, but
    // it is already marked as failed.
    ASSERT_FALSE(tdr::testing::pdf_queue().empty()) << "no print server: run through tools/test.sh";
    tdr::testing::scratch_folder scratch;
    const std::string ini = scratch.file("orva.ini");
    // The settings file is redirected to the scratch folder before the queue is written into it,
    // so the user's own settings stay as they are. The redirection is lifted only after the job's
    // block below has ended, so the job sees the scratch settings for its whole life.
    OverrideIniFilePath(ini.c_str());
    tdr::testing::use_pdf_queue(ini);
    {
        CPumpReport job;
        const std::string pdf = tdr::testing::print_output(name + ".pdf");
        // Removes the PDF of an earlier run, so that an old file cannot pass for this one's
        // output.
        DeleteFileA(pdf.c_str());
        job.SetPdfFile(pdf.c_str());
        job.dialog_option = life_cycle;
        ASSERT_NE(job.BeginDocument(nullptr, name.c_str()), nullptr);
        // A job of its own takes the place of the page's metafile job here. The pump, the
        // selection, the configuration and the critics still come from the sheet.
        PumpDataSheetPrintout printout(&job, s.pump, s.page.selection, s.catalog, nullptr, s.configured, model, {},
                                       s.critics);
        const int result = printout.print(CGraphSpec(), nullptr, "VORTANO 3.1", "Tower pumps", "DEMO.PMP");
        EXPECT_GT(result, 0) << name;
        job.ReportError(result);
    }
    OverrideIniFilePath(nullptr);
    tdr::testing::expect_printed(name, 1, texts);
}

// The three-stage 2x3-8 of the demonstration catalog.
std::unique_ptr<sheet> multistage_sheet(int system, HDC reference = nullptr)
{
    const std::shared_ptr<CPumpCatalog> catalog = samples::make_demo_catalog();
    std::shared_ptr<CPump> pump;
    for (const auto& p : catalog->pumps)
        if (p->props.size == "2x3-8") pump = p;
    // Four stage counts are put on offer, so that the three chosen below are a real choice and not
    // the only one possible.
    for (unsigned n : {1u, 2u, 3u, 4u}) pump->stages[n] = pumps::stage();
    auto s = std::make_unique<sheet>(pump, system, false, reference);
    s->catalog = catalog;
    // The options start from the first curve's basis and the selection's fluid, and the pump turns
    // them into a configuration. That configuration replaces the one the sheet's constructor made
    // from the bare curve, which knows nothing of stages.
    configuration::simple_multi_stage_options o;
    o.curve = pump->get_hydraulics().Curves.front().get_basis();
    o.fluid = s->page.selection->get_fluid();
    o.set_stages(3);
    s->configured = pump->make_configured_pump(*pump->make_options(o));
    const Units& units = *s->page.selection->get_units();
    // The duty point is fixed in one set of units and converted to the selection's own, so the US
    // and the metric sheet ask for the same operating point.
    s->page.selection->set_design_point_criteria(units.ConvertToUser(FLOW, 250, 0), units.ConvertToUser(HEAD, 750, 8),
                                                 0, 0, -1);
    return s;
}

TEST(DataSheetPrinted, EveryKindInBothFormsOnThePdfQueue)
{
    const std::vector<std::string> life_cycle_texts = {"Pump Data - Acme", "Search Criteria:", "Limits:",
                                                       "Catalog: DEMO Version: 2.0", "Energy Use:"};
    CLifeCycleCost model;
    model.term_years = 10;
    model.interest_rate = 6;
    model.initial_investment = 12000;
    for (bool life_cycle : {false, true}) {
        // The suffix keeps the two forms of a pump in separate files. Otherwise the second would
        // replace the first before it is checked.
        const std::string form = life_cycle ? "_cost" : "_performance";
        {
            auto s = multistage_sheet(US_UNITS);
            std::vector<std::string> texts = {"Pump Data - Vortano Demonstration Pumps", "Size: 2x3-8 (3 stages)",
                                              "Type: End Suction", "Speed: 3550 rpm", "Synchronous speed: 3600 rpm",
                                              "Flow: 250 US gpm", "Suction: ---", "Energy Use:"};
            // The duty-point tables belong to the performance form alone, so their texts are
            // expected only there. The strings have single spaces where the metafile tests have
            // two, since they are compared with text read back from a PDF.
            if (!life_cycle)
                texts.insert(texts.end(), {"---- Duty point ----", "Shut-off head: 1020 ft", "---- Curve data ----"});
            print_on_pdf_queue("data_sheet_multistage_us" + form, *s, life_cycle, texts);
        }
        {
            auto s = multistage_sheet(METRIC_UNITS);
            // The catalog states 2x3-8's suction specific speed, Nss 9330 in US terms: S = 9330 / 51.655.
            std::vector<std::string> texts = {"Size: 2x3-8 (3 stages)", "S: 181", "Suction: ---", "Energy Use:"};
            // The same head as in the US sheet: 1020 ft x 0.3048 = 310.9 m, printed as 311.
            if (!life_cycle) texts.insert(texts.end(), {"Shut-off head: 311 m", "---- Duty point ----"});
            print_on_pdf_queue("data_sheet_multistage_metric" + form, *s, life_cycle, texts);
        }
        {
            sheet s(air_pump());
            // A row of the air pump's curve, so the consumption of 12 and the pressure of 100
            // expected below are the curve's own figures and not interpolated ones.
            s.page.selection->set_design_point_criteria(20, 150, 0, 0, -1);
            std::vector<std::string> texts = {"Size: AD-15", "Type: Diaphragm", "Sphere size: ---", "Energy Use:"};
            if (!life_cycle)
                texts.insert(texts.end(), {"Air consumption: 12 scfm", "Air pressure: 100 psi g", "Shut-off head: 200 ft"});
            print_on_pdf_queue("data_sheet_air_operated" + form, s, life_cycle, texts);
        }
        {
            sheet s(thrust_only_pump());
            s.page.selection->set_design_point_criteria(200, 60, 0, 0, -1);
            std::vector<std::string> texts = {"Vertical turbine:", "Bowl size: ---", "Thrust factor: 2 lbf/ft"};
            if (!life_cycle) texts.insert(texts.end(), {"Flow: 200 US gpm", "Head: 60 ft", "Efficiency: 75%"});
            // The terms of the cost model are expected here and not for the other pumps, because
            // this is the one call that passes the model along.
            if (life_cycle) texts.insert(texts.end(), {"Life-Cycle Cost:", "Term in years: 10", "Interest rate: 6%"});
            texts.insert(texts.end(), life_cycle_texts.begin(), life_cycle_texts.end());
            print_on_pdf_queue("data_sheet_vertical_turbine" + form, s, life_cycle, texts, &model);
        }
    }
}

// A sheet with much to say, on a page of the printer: a long header, a note, corrections, limits
// and warnings. Kinds: the multistage 2x3-8 in US units, the speed-curve VS-50 in metric units,
// an air-operated pump.
std::unique_ptr<sheet> busy_sheet(int kind, HDC printer)
{
    // Whatever the kind, the same long texts are put on afterwards, so the kinds differ in their
    // rows and units but are equally crowded.
    std::unique_ptr<sheet> s;
    if (kind == 0) {
        s = multistage_sheet(US_UNITS, printer);
    } else if (kind == 1) {
        const std::shared_ptr<CPumpCatalog> catalog = samples::make_demo_catalog();
        std::shared_ptr<CPump> variable;
        for (const auto& p : catalog->pumps)
            if (p->props.size == "VS-50") variable = p;
        s = std::make_unique<sheet>(variable, METRIC_UNITS, false, printer);
        // Takes the place of the fixture's catalog, so the pump and the catalog it is printed with
        // belong together.
        s->catalog = catalog;
        s->page.selection->set_design_point_criteria(45, 24.5, 0, 0, -1);
    } else {
        s = std::make_unique<sheet>(air_pump(), US_UNITS, false, printer);
        s->page.selection->set_design_point_criteria(20, 150, 0, 0, -1);
    }
    s->pump->props.note_language_map.set("en", "Curves to ISO 9906 grade 2B; performance with clean cold water at "
                                               "the rated speed, within the tolerances of the standard.");
    s->page.job.company = "Kestrel Engineering and Pump Services of the Northern Counties";
    s->page.job.name = "A. N. Engineer, Senior Applications Engineer";
    // The line breaks make three lines of this, the first of them long enough to need room of its
    // own.
    s->page.job.additional_information = "Project: the river intake pumping station, stage two, units one to four"
                                          "\r\nTender reference 2026/117-B, revision C\r\nWitnessed performance test";
    // A factor other than 1, as in the column test above, brings out the corrections block, and
    // its note makes that block long.
    s->page.selection->get_corrections().head_factor = 0.95;
    s->page.selection->get_corrections().note = "Derated for the worn wear rings reported at the last overhaul of "
                                                "the station's duty pumps";
    // Six is the most the helper can add, so the right column is as long as it can make it.
    add_limit_lines(*s->page.selection, 6);
    s->critics.push_back(std::make_shared<saying_factory>(std::vector<std::string>{
        "The design point lies outside the preferred operating region of this pump, far to the right of its best "
        "efficiency point",
        "The motor runs into its service factor at the end of the curve"}));
    return s;
}

// Every data sheet fits the margins the user set: at each of them, each form and kind of pump
// puts every text inside the margins and none over another or the logo. With a left margin of
// 1 in and a right one of 0.5 in the title band lost the catalog's name, "Synchronous speed"
// printed over "Curve" and the fluid column ran past the right margin.
TEST(DataSheetPrinted, FitsTheMarginsTheUserSet)
{
    const tdr::testing::printer_device printer(false);
    // The printer's context is the reference for the metafile page, so the test cannot measure
    // anything without a print server.
    ASSERT_NE(printer.dc(), nullptr) << "no print server: run through tools/test.sh";
    CLifeCycleCost model;
    model.term_years = 10;
    model.interest_rate = 6;
    model.initial_investment = 12000;
    const char* const kinds[] = {"2x3-8 in US units", "VS-50 in metric units", "an air-operated pump"};
    for (const auto& margins : tdr::testing::margin_cases()) {
        for (int kind = 0; kind < 3; ++kind) {
            for (bool life_cycle : {false, true}) {
                SCOPED_TRACE(std::string(margins.name) + ", " + kinds[kind] + (life_cycle ? ", costs" : ""));
                // A new sheet for each combination, so that the texts of one cannot turn up in the
                // fault check of the next.
                auto s = busy_sheet(kind, printer.dc());
                // The margins have to be in place before the sheet is printed, since the layout is
                // worked out from them.
                report_test::use_margins(s->page, margins);
                // Set by hand because the sheet's own print is bypassed here: it would pass
                // neither a logo nor a cost model to the printout.
                s->page.job.dialog_option = life_cycle;
                PumpDataSheetPrintout printout(&s->page.job, s->pump, s->page.selection, s->catalog, nullptr,
                                               s->configured, &model, report_test::png(300, 150), s->critics);
                EXPECT_GE(printout.print(CGraphSpec(), nullptr, "VORTANO 3.1", "Tower pumps", "DEMO.PMP"), 0)
                    << "a metafile ends its pages with 0";
                // The faults come back as text, so a failure shows which texts collide or leave
                // the margins. An empty string means none were found.
                EXPECT_EQ(report_test::page_faults(s->page), "");
                // Fitted, not emptied: the blocks are there, the energy block where the page has
                // room for it below the columns.
                EXPECT_TRUE(s->page.drew_text_starting(" Search Criteria")) << s->page.all();
                // Large top and bottom margins can leave no room below the columns, and the sheet
                // may then leave the energy block out. From a total of 2000 on, the block is
                // therefore not required.
                if (margins.top + margins.bottom < 2000)
                    EXPECT_TRUE(s->page.drew_text_starting(" Energy Use")) << s->page.all();
            }
        }
    }
}

} // namespace

} // namespace data_sheet_test
