// The fluid and corrections blocks on a metafile (top 100, line height 40, left 50, right 2050:
// the column step is 500).

#include "report_page.h"

#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/printing/report_blocks.h>

namespace fluid_blocks_test {

using namespace report_test;
using tdr::pump_catalog::CPump;
using tdr::pump_catalog::CPumpCatalog;
using tdr::pump_catalog::calcs::configured_hydraulics;

namespace {

// Origin handed to the blocks. Expected positions follow from it: titles at x, indented lines at x
// + 50, the second column at x + 500, and rows counted in line heights below y.
constexpr int x = 200;
constexpr int y = 300;

// A user liquid at 68 F: density in sg, viscosity in cP, vapour pressure in psi.
std::shared_ptr<CFluid> liquid(const std::string& name, double sg, double centipoise, int state = User_Liquid)
{
    // The same specific gravity goes in twice, as a density in unit 2 and as the plain last
    // argument. The vapour pressure is fixed at 0.34 psi, which is the figure the property test
    // looks for.
    auto fluid = std::make_shared<CFluid>();
    fluid->SetUserFluidValues(name, state, UnitValue<TEMPERATURE>(0, 68), UnitValue<PRESSURE>(0, 14.7),
                              UnitValue<DENSITY>(2, sg), UnitValue<VISCOSITY>(0, centipoise),
                              UnitValue<PRESSURE>(0, 0.34), sg);
    return fluid;
}

// Hands the selection its own unit set back, so units or an atmosphere set before this call still
// apply to the printed block. The text table is loaded here because the expected lines are its
// English labels.
void use_fluid(report_page& page, std::shared_ptr<CFluid> fluid)
{
    page.selection->reset(fluid, page.selection->get_units(), nullptr, 2, 1033);
    EXPECT_TRUE(page.language().LoadTableFrom(std::string(VORTANO_TEST_DATA) + "/printing/report_texts.dat"));
}

TEST(FluidBlock, PropertiesInTwoColumns)
{
    report_page page;
    // Unit 2 is also the unit liquid() gives the density in, so 1.23456 needs no conversion and
    // shows as 1.23.
    page.selection->get_units()->SetUserUnit(DENSITY, 2);
    // A site at about 600 ft: the atmosphere the user set in the Units dialog, on a unit set
    // that, like every one, was made without an atmosphere of its own.
    ASSERT_TRUE(page.selection->get_units()->IsNoAtmosphere());
    page.selection->get_units()->SetAtmosphericPressure(14.5, 0);
    use_fluid(page, liquid("Glycol mix", 1.23456, 2.5));
    // The height is in rows and ends two rows below the last line: the last properties stand at
    // 3.5, which gives 5.5. The other heights in these tests follow the same sum.
    EXPECT_DOUBLE_EQ(PrintFluidBlock(page.selection, nullptr, page.job, 20, x, y, nullptr, configured_hydraulics()), 5.5);
    // Rows are line heights below y, so 1.5 lies 60 units down. The degree literal is split after
    // \xB0 because F is a hex digit and would otherwise be read as part of the escape.
    const struct {
        const char* text;
        int x;
        double row;
    } lines[] = {
        {" Fluid:", x, 0},
        {"Glycol mix", x + 50, 1.5},
        {"Temperature: 68 \xB0" "F", x + 500, 1.5},
        {"Specific gravity:  1.23", x + 50, 2.5}, // a liquid's three significant digits, no unit
        {"Vapor pressure:  0.34 psi a", x + 500, 2.5},
        {"Viscosity:  2.5 cP", x + 50, 3.5},
        {"Atmospheric pressure:  14.5 psi a", x + 500, 3.5},
    };
    for (const auto& l : lines) {
        const auto* t = page.find(l.text);
        // Must be an ASSERT, since the lines below dereference the pointer; on failure the message
        // lists what the page did draw.
        ASSERT_NE(t, nullptr) << l.text << " in " << page.all();
        EXPECT_EQ(t->x, l.x) << l.text;
        EXPECT_EQ(t->y, page.y(y, l.row)) << l.text;
    }
}

// Sixty wide letters do not fit into the left column, so the temperature cannot share the name's
// row. It moves from row 1.5 to 2.5, and the height grows by the same row, from 5.5 to 6.5.
TEST(FluidBlock, AWideNamePushesTheLaterLinesDown)
{
    report_page page;
    use_fluid(page, liquid(std::string(60, 'N'), 1.0, 1.0));
    EXPECT_DOUBLE_EQ(PrintFluidBlock(page.selection, nullptr, page.job, 20, x, y, nullptr, configured_hydraulics()), 6.5);
    const auto* temperature = page.find("Temperature: 68 \xB0" "F");
    ASSERT_NE(temperature, nullptr) << page.all();
    EXPECT_EQ(temperature->y, page.y(y, 2.5));
}

TEST(FluidBlock, AirOperatedCasesShowNameAndViscosityOnly)
{
    auto aodd = std::make_shared<CPumpCatalog>();
    aodd->aodd_catalog = true;
    // Either sign is enough by itself: a catalog flagged as air operated without a pump, or a pump
    // of the air operated type without a catalog.
    const struct {
        std::shared_ptr<CPumpCatalog> catalog;
        std::shared_ptr<CPump> pump;
    } cases[] = {{aodd, nullptr}, {nullptr, std::make_shared<tdr::pump_catalog::AODD_Pump>()}};
    for (const auto& c : cases) {
        report_page page;
        use_fluid(page, liquid("Water", 1.0, 1.0));
        EXPECT_DOUBLE_EQ(PrintFluidBlock(page.selection, c.catalog, page.job, 20, x, y, c.pump, configured_hydraulics()),
                         4.5);
        // Title, name and viscosity make three. The count is what shows that temperature, gravity
        // and the two pressures are left out.
        EXPECT_EQ(page.texts().size(), 3u) << page.all();
        EXPECT_NE(page.find("Viscosity:  1 cP"), nullptr) << page.all();
    }
}

// Both parts use the same fluid and the same factors and differ in the pump alone, so the pump
// decides whether the correction line appears.
TEST(FluidBlock, ViscousFluidShowsThePumpsCorrectionFactors)
{
    configured_hydraulics h;
    h.viscosity_corrections.flow_factor = 0.95;
    h.viscosity_corrections.head_factor = 0.9;
    h.viscosity_corrections.efficiency_factor = 0.75;
    {
        report_page page;
        use_fluid(page, liquid("Oil", 0.9, 300));
        EXPECT_DOUBLE_EQ(PrintFluidBlock(page.selection, nullptr, page.job, 20, x, y, std::make_shared<CPump>(), h), 7.0);
        // Factors are written with three decimals, so 0.9 becomes 0.900. The line stands at 5.0,
        // one and a half rows below the last properties at 3.5, and two more rows give the height
        // of 7.0.
        const auto* line = page.find("Viscosity correction:  Flow x 0.950 / Head x 0.900 / Efficiency x 0.750");
        ASSERT_NE(line, nullptr) << page.all();
        EXPECT_EQ(line->y, page.y(y, 5.0));
    }
    {
        // Without a pump there are no factors to show.
        report_page page;
        use_fluid(page, liquid("Oil", 0.9, 300));
        // The height falls back to that of a block without corrections, so no gap is left for the
        // missing line.
        EXPECT_DOUBLE_EQ(PrintFluidBlock(page.selection, nullptr, page.job, 20, x, y, nullptr, h), 5.5);
        EXPECT_FALSE(page.drew_text_starting("Viscosity correction"));
    }
}

// A null fluid is valid input: dashes take the place of the properties, and the height is that of
// a block with a single line at row 1.5.
TEST(FluidBlock, ARecordWithoutFluidPrintsDashes)
{
    report_page page;
    use_fluid(page, nullptr);
    EXPECT_DOUBLE_EQ(PrintFluidBlock(page.selection, nullptr, page.job, 20, x, y, nullptr, configured_hydraulics()), 3.5);
    EXPECT_NE(page.find("---"), nullptr);
}

// Corrections stay in the selection, so each part starts with a fresh page. With none set, a
// single text is drawn and the block still takes 3.5 rows.
TEST(CorrectionsBlock, AddendFactorsAndNote)
{
    {
        report_page page;
        EXPECT_DOUBLE_EQ(PrintCorrectionsBlock(page.selection, page.job, 20, x, y, nullptr), 3.5);
        EXPECT_EQ(page.texts().size(), 1u) << page.all();
    }
    {
        report_page page;
        auto& c = page.selection->get_corrections();
        c.power_addend = UnitValue<POWER>(1, 2.5);
        c.NPSHr_factor = 1.1;
        EXPECT_DOUBLE_EQ(PrintCorrectionsBlock(page.selection, page.job, 20, x, y, nullptr), 4.5);
        const auto* addend = page.find("Power addend:  2.5 hp");
        const auto* factors = page.find("Factors:  NPSHr x 1.1  ");
        ASSERT_NE(addend, nullptr) << page.all();
        ASSERT_NE(factors, nullptr) << page.all();
        EXPECT_EQ(addend->y, page.y(y, 1.5));
        EXPECT_EQ(factors->y, page.y(y, 2.5)) << "one row below the addend";
        EXPECT_EQ(factors->x, x + 50);
    }
    {
        report_page page;
        auto& c = page.selection->get_corrections();
        c.note = "Site test";
        c.flo_factor = 0.98;
        c.eff_factor = 1.0; // left out
        // The factors stand two rows below the note, at 3.5, where under the addend they follow on
        // the next row. Two rows more give 5.5.
        EXPECT_DOUBLE_EQ(PrintCorrectionsBlock(page.selection, page.job, 20, x, y, nullptr), 5.5);
        EXPECT_EQ(page.find("Site test")->y, page.y(y, 1.5));
        ASSERT_NE(page.find("Factors:  Flow x 0.98  "), nullptr) << page.all();
        EXPECT_EQ(page.find("Factors:  Flow x 0.98  ")->y, page.y(y, 3.5));
    }
}

} // namespace

} // namespace fluid_blocks_test
