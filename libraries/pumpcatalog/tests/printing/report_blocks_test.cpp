// The text blocks of report pages drawn on a metafile with a job of known geometry: top 100,
// line height 40, left 50, right 2050, so the column step is (2000 - 200) / 4 + 50 = 500.

#include "report_page.h"

#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/motors/motor_table.h>
#include <tdr/pumpcatalog/printing/report_blocks.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include "../test_curves.h"

namespace report_blocks_test {

using namespace report_test;
using namespace pumpcatalog_test;

namespace {

// Origin of the blocks. With the geometry above, indented text is expected at 250 and the second
// column at 700.
constexpr int block_x = 200;
constexpr int block_y = 300;

// A design point of zero prints dashes. Rule 0 adds no text, while rules 1 and 2 add a line one
// row below the flow, which takes the height from 3.5 to 4.5.
TEST(CriteriaBlock, DesignPointWithItsRuleAgainstTheBep)
{
    const struct {
        double flow, head;
        int rule;
        double height;
        const char* flow_line;
        const char* head_line;
        const char* rule_line;
    } cases[] = {
        {0, 0, 0, 3.5, "Flow:  ---", "Head:  ---", nullptr},
        {250, 80, 0, 3.5, "Flow:  250 US gpm", "Head:  80 ft", nullptr},
        {250, 80, 1, 4.5, "Flow:  250 US gpm", "Head:  80 ft", "(Design point at BEP)"},
        {1.5, 80, 2, 4.5, "Flow:  1.5 US gpm", "Head:  80 ft", "(Design point right of BEP)"},
    };
    for (const auto& c : cases) {
        report_page page;
        page.selection->set_design_point_criteria(c.flow, c.head, c.rule, 0, -1);
        SearchCriteriaPrintable block(page.selection);
        EXPECT_EQ(block.title(), " Search Criteria:");
        EXPECT_DOUBLE_EQ(block.print(page.job, 20, block_x, block_y), c.height) << c.flow_line;
        // The rule line is expected to start below the flow value, so the width of the label in
        // front of that value has to be known. It is measured in the job's normal font, including
        // the two spaces after the colon, which make the seven characters.
        const HDC measure = CreateCompatibleDC(nullptr);
        SelectObject(measure, page.job.normal_font);
        SIZE flow_label{};
        GetTextExtentPoint32A(measure, "Flow:  ", 7, &flow_label);
        DeleteDC(measure);
        const auto* title = page.find(" Search Criteria:");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->x, block_x);
        EXPECT_EQ(title->y, block_y);
        const auto* flow = page.find(c.flow_line);
        // Flow and head share one row at 1.5 line heights, 60 units below the start, with the head
        // one column step to the right.
        const auto* head = page.find(c.head_line);
        ASSERT_NE(flow, nullptr) << page.all();
        ASSERT_NE(head, nullptr) << c.head_line;
        EXPECT_EQ(flow->x, block_x + 50);
        EXPECT_EQ(flow->y, block_y + 60);
        EXPECT_EQ(head->x, block_x + 500);
        EXPECT_EQ(head->y, block_y + 60);
        if (c.rule_line != nullptr) {
            const auto* rule = page.find(c.rule_line);
            ASSERT_NE(rule, nullptr) << c.rule_line;
            EXPECT_EQ(rule->x, block_x + 50 + flow_label.cx) << "below the first character of the flow value";
            EXPECT_EQ(rule->y, block_y + 100);
        }
        // Title, flow and head make three, and the rule line is the fourth.
        EXPECT_EQ(page.texts().size(), c.rule_line ? 4u : 3u);
    }
}

// This block has no title: its first line stands at block_y itself. The height is one row more
// than the number of lines, so one limit gives 2.0 and six give 7.0, while no limits give 0.0 and
// draw nothing.
TEST(LimitsBlock, OnlyTheLimitsSetInTheirOwnUnits)
{
    {
        report_page page;
        EXPECT_EQ(PrintLimitsBlock(page.selection, page.job, 20, block_x, block_y), 0.0);
        EXPECT_TRUE(page.texts().empty());
    }
    {
        // A near-miss of 0 is still a near-miss.
        report_page page;
        page.selection->set_near_miss_percent(0.0);
        EXPECT_EQ(PrintLimitsBlock(page.selection, page.job, 20, block_x, block_y), 2.0);
        const auto* line = page.find("Near miss:  0 percent");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->x, block_x + 50);
        EXPECT_EQ(line->y, block_y);
    }
    {
        report_page page;
        // Pressure and power are given in kPa and kW and must be printed in those units, without
        // conversion to the user's. Default-made values stand for limits that are not set.
        const int kpa = Units::FindUnitByLabel("kPa", PRESSURE);
        page.selection->set_limits(UnitValue<POWER>(Units::FindUnitByLabel("kW", POWER), 30), UnitValue<LENGTH>(),
                                   UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(kpa, 350), UnitValue<PRESSURE>(), 8500);
        page.selection->set_design_point_criteria(250, 80, 0, 0, -1);
        // The zeros in front leave out the preferred region. The rest are the secondary point of
        // 120 at 40, the smallest trim of 70 and the head rise of 10.
        page.selection->set_advanced_criteria(0, 0, 120, 40, 70, 10);
        EXPECT_EQ(PrintLimitsBlock(page.selection, page.job, 20, block_x, block_y), 7.0);
        const char* lines[] = {"Secondary point:  120 US gpm, 40 ft", "Max. suction pressure:  350 kPa g",
                               "Max. power:  30 kW", "Max. suction specific speed:  8500 (Nss)",
                               "Min. trim:  70 % of max. diameter", "Min. head rise:  10 % to shut-off"};
        // The array is in the order of printing, which differs from the order in which the limits
        // were set. Each line must stand 40 units below the one before, so an extra or missing
        // line shifts those that follow.
        int row = 0;
        for (const char* text : lines) {
            const auto* line = page.find(text);
            ASSERT_NE(line, nullptr) << page.all();
            EXPECT_EQ(line->y, block_y + 40 * row++) << text;
        }
    }
    {
        // The suction specific speed is a plain number, so the unit set decides its label: S for
        // metric units, where the page above shows Nss.
        report_page page(false, METRIC_UNITS);
        page.selection->set_limits(UnitValue<POWER>(), UnitValue<LENGTH>(), UnitValue<TEMPERATURE>(),
                                   UnitValue<PRESSURE>(), UnitValue<PRESSURE>(), 160);
        PrintLimitsBlock(page.selection, page.job, 20, block_x, block_y);
        EXPECT_NE(page.find("Max. suction specific speed:  160 (S)"), nullptr);
    }
}

// The percentage after the BEP decides alone. With 70 and 120 the region is printed, but with 0
// the 120 has no effect, and the block stays empty with a height of 0.0.
TEST(LimitsBlock, PreferredRegionNeedsItsAfterBepPercentage)
{
    const struct {
        double after, before;
        const char* line;
    } cases[] = {{70, 120, "Preferred region:  70% - 120% of BEP"}, {0, 120, nullptr}};
    for (const auto& c : cases) {
        report_page page;
        page.selection->set_advanced_criteria(c.after, c.before, 0, 0, 0, 0);
        const double height = PrintLimitsBlock(page.selection, page.job, 20, block_x, block_y);
        if (c.line != nullptr) {
            EXPECT_NE(page.find(c.line), nullptr);
            EXPECT_EQ(height, 2.0);
        } else {
            EXPECT_EQ(height, 0.0);
            EXPECT_TRUE(page.texts().empty());
        }
    }
}

// Without an available NPSH the line shows dashes and drops the margin, even one of 1.5. A ratio
// of 1.0 adds nothing and is left out, while 1.1 is shown. The height is 2.0 in each case.
TEST(NpshLine, AvailableNpshWithItsMarginRatio)
{
    const struct {
        double npsha, margin;
        const char* line;
    } cases[] = {{0, 1.5, "NPSH available:  ---"},
                 {20, 1.0, "NPSH available:  20 ft"},
                 {20, 1.1, "NPSH available:  20 ft (Margin ratio: 1.1)"}};
    for (const auto& c : cases) {
        report_page page;
        page.selection->get_npsh_available().set_npsha(UnitValue<HEAD>(Units::FindUnitByLabel("ft", HEAD), c.npsha), c.margin);
        EXPECT_EQ(PrintNpshAvailable(page.selection, page.job, 20, block_x, block_y), 2.0);
        const auto* line = page.find(c.line);
        ASSERT_NE(line, nullptr) << c.line;
        EXPECT_EQ(line->x, block_x) << "not indented";
        EXPECT_EQ(line->y, block_y);
    }
}

// The page is made with the comma language, whose labels are German. Decimal points in values
// become commas, as 72.5 turns into 72,5, but the dots in labels such as "Min." and "vorh." must
// stay.
TEST(ReportBlocks, CommaLanguageShowsCommasInNumbersButNotInLabels)
{
    report_page page(true);
    page.selection->set_design_point_criteria(1.5, 2.25, 0, 0.5, -1);
    page.selection->set_advanced_criteria(0, 0, 0, 0, 72.5, 0);
    page.selection->get_npsh_available().set_npsha(UnitValue<HEAD>(Units::FindUnitByLabel("ft", HEAD), 12.5), 1.25);
    // The blocks start 400 units, or ten rows, apart, so that they do not overlap on the page.
    SearchCriteriaPrintable(page.selection).print(page.job, 20, block_x, block_y);
    PrintLimitsBlock(page.selection, page.job, 20, block_x, block_y + 400);
    PrintNpshAvailable(page.selection, page.job, 20, block_x, block_y + 800);
    EXPECT_NE(page.find("Menge:  1,5 US gpm"), nullptr) << page.all();
    EXPECT_NE(page.find("Hoehe:  2,25 ft"), nullptr);
    EXPECT_NE(page.find("Fehltreffer:  0,5 Prozent"), nullptr);
    EXPECT_NE(page.find("Min. Abdrehung:  72,5 % des max. Durchmessers"), nullptr);
    EXPECT_NE(page.find("NPSH vorh.:  12,5 ft (Reserve: 1,25)"), nullptr);
}

// A catalog with a motor table unless told otherwise.
std::shared_ptr<CPumpCatalog> motor_catalog(bool table = true)
{
    // Without a table the motor block prints a note instead of motor data, which is what the last
    // test asks for with false.
    auto catalog = std::make_shared<CPumpCatalog>();
    if (table) catalog->set_motor_table(std::make_shared<CMotorTable>());
    return catalog;
}

// Frame has no partner in the left column, and the sizing line follows on a row of its own at 4.5.
// Two rows more give the height of 6.5.
TEST(MotorBlock, MotorLinesInTwoColumns)
{
    report_page page;
    page.selection->set_motor_sizing_method(2);
    auto pump = std::make_shared<CPump>();
    // The rating is given twice, as 15 hp and 11 kW. The 1.0 and the 40 appear in none of the
    // expected lines.
    const Motor motor(1750, 15, 11, "254T", 1.0, "NEMA", "TEFC", 40);
    EXPECT_DOUBLE_EQ(
        PrintMotorBlock(page.selection, motor_catalog(), page.job, 20, block_x, block_y, pump, motor, nullptr), 6.5);
    const struct {
        const char* text;
        int x;
        double row;
    } lines[] = {
        {" Motor:", block_x, 0},
        {"Standard:  NEMA", block_x + 50, 1.5},
        {"Rated power:  15 hp", block_x + 500, 1.5},
        {"Enclosure:  TEFC", block_x + 50, 2.5},
        {"Speed:  1750 rpm", block_x + 500, 2.5},
        {"Frame:  254T", block_x + 500, 3.5},
        {"Sizing:  Max. on design curve", block_x + 50, 4.5},
    };
    for (const auto& l : lines) {
        const auto* t = page.find(l.text);
        ASSERT_NE(t, nullptr) << l.text;
        EXPECT_EQ(t->x, l.x) << l.text;
        EXPECT_EQ(t->y, page.y(block_y, l.row)) << l.text;
    }
    // The seven lines listed above are everything the block may draw.
    EXPECT_EQ(page.texts().size(), 7u);
}

// A default-made motor keeps its labels and shows dashes for the values, so the block does not
// shrink to a note as it does without motor data.
TEST(MotorBlock, NoMotorSpeedShowsDashesAndEmptyTextsToo)
{
    report_page page;
    auto pump = std::make_shared<CPump>();
    PrintMotorBlock(page.selection, motor_catalog(), page.job, 20, block_x, block_y, pump, Motor(), nullptr);
    for (const char* text : {"  ---", "Speed:  ---", "Frame:  ---", "Standard:  ---", "Enclosure:  ---"})
        EXPECT_NE(page.find(text), nullptr) << text;
}

// A user unit of W also gives kW. The figure is the motor's own 11 kW and not a conversion, since
// 15 hp would come to about 11.19 kW.
TEST(MotorBlock, PowerUnitsAndSpeedsAsFrequency)
{
    const struct {
        int power_unit; // the user's
        const char* power;
    } powers[] = {{Units::FindUnitByLabel("hp", POWER), "Rated power:  15 hp"},
                  {Units::FindUnitByLabel("W", POWER), "Rated power:  11 kW"},
                  {Units::FindUnitByLabel("kW", POWER), "Rated power:  11 kW"}};
    for (const auto& p : powers) {
        report_page page;
        page.selection->get_units()->SetUserUnit(POWER, p.power_unit);
        PrintMotorBlock(page.selection, motor_catalog(), page.job, 20, block_x, block_y, std::make_shared<CPump>(),
                        Motor(1750, 15, 11, "", 1.0, "", "", 40), nullptr);
        EXPECT_NE(page.find(p.power), nullptr) << p.power;
    }
    // The frequency is the speed divided by 60, with at most two decimals: 3000 gives 50, 1450
    // gives 24.17 and 500 gives 8.33.
    const struct {
        unsigned rpm;
        const char* line;
    } speeds[] = {{3000, "Speed:  50 Hz"}, {1450, "Speed:  24.17 Hz"}, {500, "Speed:  8.33 Hz"}};
    for (const auto& s : speeds) {
        report_page page(true); // no decimal comma in the speed line
        auto catalog = motor_catalog();
        // The switch is a flag of the catalog, not of the user's units, so it is set on a catalog
        // made for this page.
        catalog->flags.set_speed_as_hz(true);
        PrintMotorBlock(page.selection, catalog, page.job, 20, block_x, block_y, std::make_shared<CPump>(),
                        Motor(s.rpm, 15, 11, "", 1.0, "", "", 40), nullptr);
        // Swaps the five letters of "Speed" for the German label and keeps the colon, the number
        // with its decimal point and the unit.
        const std::string german = std::string(s.line).replace(0, 5, "Drehzahl");
        EXPECT_NE(page.find(german), nullptr) << german;
    }
}

// With a pump, the factory in the options names the method and the selection's method 1 is
// ignored. Without options, the selection's method is used, with or without a pump.
TEST(MotorBlock, SizingLineFollowsTheFactoryOrTheSelection)
{
    using tdr::pump_catalog::configuration::options;
    auto fixed = std::make_shared<options>();
    fixed->motor_selector = std::make_shared<tdr::pump_catalog::motors::fixed_motor_selector_factory>(Motor());
    const struct {
        // A plain pointer into the shared options above, which therefore have to live as long as
        // the cases. Null means that no options are given.
        const options* o;
        bool pump;
        int method;
        const char* line;
    } cases[] = {
        {fixed.get(), true, 1, "Sizing:  Fixed motor list"},
        {fixed.get(), false, 1, "Sizing:  No sizing"}, // the factory's own method, 0
        {nullptr, true, 0, "Sizing:  No sizing"},
        {nullptr, true, 1, "Sizing:  Size to design point"},
        {nullptr, false, 3, "Sizing:  Max. on max. curve"},
    };
    for (const auto& c : cases) {
        report_page page;
        page.selection->set_motor_sizing_method(c.method);
        // The height stays 6.5 without a pump, although the right column is then empty.
        EXPECT_DOUBLE_EQ(PrintMotorBlock(page.selection, motor_catalog(), page.job, 20, block_x, block_y,
                                         c.pump ? std::make_shared<CPump>() : nullptr, Motor(), c.o),
                         6.5);
        EXPECT_NE(page.find(c.line), nullptr) << c.line;
        EXPECT_EQ(page.find("Speed:  ---") != nullptr, c.pump) << "the right column needs a pump";
    }
}

// A missing motor table or a pump flagged for no sizing is enough to bring up the note, even
// though a complete motor is passed in. A catalog message is printed as it is; otherwise the note
// names the pump's company or the catalog's vendor, and with neither it says "manufacturer".
TEST(MotorBlock, WithoutMotorDataANoteTakesItsPlace)
{
    const struct {
        bool table, no_sizing;
        const char* message;
        // The %d in one of the names must come out unchanged, which shows that a name is not taken
        // as a format string.
        const char* company;
        const char* vendor;
        const char* note;
    } cases[] = {
        {false, false, "Motors on request", "", "", "Motors on request"},
        {true, true, "", "Acme %d Pumps", "", "Motors by Acme %d Pumps on request"},
        {false, false, "", "", "Vendor Co", "Motors by Vendor Co on request"},
        {false, false, "", "", "", "Motors by manufacturer on request"},
    };
    for (const auto& c : cases) {
        report_page page;
        auto catalog = motor_catalog(c.table);
        catalog->motor_msg = c.message;
        catalog->catalog_vendor = c.vendor;
        auto pump = std::make_shared<CPump>();
        pump->props.company = c.company;
        // This is a copy, so the changed flags have to be written back with set_pump_flags to take
        // effect.
        auto flags = pump->get_pump_flags();
        flags.no_motor_sizing = c.no_sizing;
        pump->set_pump_flags(flags);
        // The note is the single line under the title, at row 1.5, and two rows more give 3.5.
        EXPECT_DOUBLE_EQ(PrintMotorBlock(page.selection, catalog, page.job, 20, block_x, block_y, pump,
                                         Motor(1750, 15, 11, "", 1, "", "", 40), nullptr),
                         3.5);
        const auto* note = page.find(c.note);
        ASSERT_NE(note, nullptr) << c.note;
        EXPECT_EQ(note->x, block_x + 50);
        EXPECT_EQ(note->y, page.y(block_y, 1.5));
        // Title and note: no motor line may appear beside them.
        EXPECT_EQ(page.texts().size(), 2u);
    }
}

} // namespace

} // namespace report_blocks_test
