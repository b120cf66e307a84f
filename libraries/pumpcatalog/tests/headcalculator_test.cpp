/*
 * Checks a pump installation's arithmetic against figures worked by hand: fitting and pipe losses
 * first, then total head and available NPSH built on them, and last the lookups of names, pictures
 * and pipe sizes. Small helpers turn plain numbers into unit values, and a fixture joins a unit
 * set, a liquid and a calculator with both pipe sides filled in. The calculator keeps its
 * installation type between calls, so a test sets the type before it asks for a result. The
 * picture test also changes the process-wide language and must put it back.
 */
#include <tdr/pumpcatalog/headcalculator.h>

#include <tdr/datatables/fluid.h>
#include <tdr/gui/language.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <memory>

namespace headcalculator_test {

using namespace tdr::pump_catalog;

namespace {

// Density, viscosity and vapour pressure are given outright, so temperature and pressure stay at
// their defaults. The 0.5 psi default reappears as a literal in the hand-worked NPSH figure below;
// change both together.
std::shared_ptr<CFluid> liquid(double lb_per_ft3, double centipoise, double vapour_psi = 0.5)
{
    auto f = std::make_shared<CFluid>();
    f->SetUserFluidValues("test liquid", 3, UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(),
                          UnitValue<DENSITY>(0, lb_per_ft3), UnitValue<VISCOSITY>(0, centipoise),
                          UnitValue<PRESSURE>(0, vapour_psi), 0.0);
    return f;
}

// A pressure as a column of a liquid, through SI units: h = p / (rho g).
double feet_of_liquid(double psi, double lb_per_ft3)
{
    // For example, 1 psi of a 62.4 lb/ft3 liquid is 6894.76 / (999.55 x 9.80665) = 0.7034 m, or
    // 2.308 ft, the same as 144 / 62.4.
    const double pascals = psi * 6894.757293168;
    const double kg_per_m3 = lb_per_ft3 * 16.01846337396;
    return pascals / (kg_per_m3 * 9.80665) / 0.3048;
}

UnitValue<FLOW> gpm(double v) { return UnitValue<FLOW>(0, v); }
UnitValue<LENGTH> ft(double v) { return UnitValue<LENGTH>(5, v); }

pipe_section two_inch(double length_ft)
{
    pipe_section s;
    s.length = ft(length_ft);
    s.roughness = UnitValue<LENGTH>(4, 0.0018);
    s.nominal_size = UnitValue<LENGTH>(4, 2.0);
    s.inside_diameter = UnitValue<LENGTH>(4, 2.067);
    return s;
}

// Tests change units after construction and expect the next result to follow, so calc has to keep
// seeing this very object. As units is declared first, it is also destroyed after calc.
struct installation {
    Units units;
    head_calculator calc;

    explicit installation(std::shared_ptr<CFluid> fluid = liquid(62.4, 1.0))
    {
        calc.reset(units, std::move(fluid));
        calc.suction = two_inch(20);
        calc.discharge = two_inch(100);
        // Suction comes first and discharge second, in the levels and in the pressures alike.
        calc.elevations = {ft(10), ft(30)};
        calc.pressures = {UnitValue<PRESSURE>(0, 2.0), UnitValue<PRESSURE>(0, 5.0)};
    }
    // The type stays set on calc after the call, so a later direct call to the calculator uses the
    // last type passed here.
    double total(int type, double flow = 50)
    {
        calc.installation_type = type;
        return calc.calculate_total_head(gpm(flow)).value();
    }
};

} // namespace

TEST(HeadCalculator, FittingsKFromCountsAndTurbulentFactor)
{
    pipe_section s;
    s.fitting_counts[0] = 1;
    s.fitting_counts[1] = 1;
    // These two fittings have fixed K values that add up to 1.78. No friction factor enters, so
    // the sum must be the same for every diameter and unit.
    for (const auto& d : {UnitValue<LENGTH>(4, 2.067), UnitValue<LENGTH>(4, 10.02), UnitValue<LENGTH>(3, 52.5)}) {
        s.inside_diameter = d;
        EXPECT_DOUBLE_EQ(s.fittings_k(), 1.78) << d.value();
    }

    // Two standard elbows (30 fT each) in 2.067 in pipe, plus an added K. By hand:
    // ln(3.707 x 2.067 / 0.0018) = ln(4256.87) = 8.356290, fT = 8 / (2.457 x 8.356290)^2 = 0.0189781.
    s = two_inch(0);
    // Assigning a new section above dropped the earlier counts, so only the elbows and the added K
    // remain: 60 x 0.0189781 + 0.5 = 1.63869.
    s.fitting_counts[2] = 2;
    s.additional_k = 0.5;
    EXPECT_NEAR(s.fittings_k(), 60 * 0.0189781 + 0.5, 1e-5);

    // The handbook's fully turbulent friction factors of clean commercial steel pipe, which
    // are rounded up to two figures: 1/2 in 0.027, 2 in 0.019, 4 in 0.017, 10 in 0.014.
    struct Case {
        UnitValue<LENGTH> inside_diameter;
        double handbook_ft;
    };
    const Case cases[] = {{UnitValue<LENGTH>(4, 0.622), 0.027},
                          {UnitValue<LENGTH>(4, 2.067), 0.019},
                          {UnitValue<LENGTH>(4, 4.026), 0.017},
                          {UnitValue<LENGTH>(3, 102.3), 0.017},
                          {UnitValue<LENGTH>(4, 10.02), 0.014}};
    for (const Case& c : cases) {
        pipe_section one_elbow;
        one_elbow.inside_diameter = c.inside_diameter;
        one_elbow.fitting_counts[2] = 1;
        // Dividing by the elbow's 30 gives back fT. The 5 % band allows for the handbook's
        // rounding: at 10.02 in the formula gives 0.01343 against 0.014, which is 0.00057 off
        // where 0.0007 is allowed.
        EXPECT_NEAR(one_elbow.fittings_k() / 30, c.handbook_ft, 0.05 * c.handbook_ft) << c.inside_diameter.value();
    }
}

TEST(HeadCalculator, FrictionLossOfAPipeRun)
{
    pipe_section s = two_inch(100);
    s.fitting_counts[2] = 2;
    const auto loss = s.friction_loss(gpm(50), UnitValue<DENSITY>(0, 62.4), UnitValue<VISCOSITY>(0, 1.0));
    EXPECT_EQ(loss.unit(), 8);
    EXPECT_NEAR(loss.value(), 5.0445023184, 1e-8);
    // By hand, 50 gpm is 0.11140 ft3/s and the bore is 0.023303 ft2, which gives 4.7806 ft/s.
    EXPECT_NEAR(s.velocity(gpm(50)).value(), 4.7805623373, 1e-9);
}

TEST(HeadCalculator, LaminarBelowReynolds2100)
{
    // The limit itself belongs to the turbulent side. Just below it 64 / Re gives 0.0305, and at
    // 2100 the factor jumps to about 0.0503, so the two branches do not meet.
    EXPECT_DOUBLE_EQ(darcy_friction_factor(2099.9, 1e-4), 64.0 / 2099.9);
    const double turbulent = darcy_friction_factor(2100.0, 1e-4);
    EXPECT_NEAR(turbulent, 0.05030, 1e-4);
    EXPECT_NE(turbulent, 64.0 / 2100.0);
}

TEST(HeadCalculator, LossIsZeroWithoutPipeFlowDensityOrViscosity)
{
    const UnitValue<DENSITY> rho(0, 62.4);
    const UnitValue<VISCOSITY> mu(0, 1.0);
    pipe_section no_pipe = two_inch(100);
    // A zero bore would otherwise be a divisor in the velocity and in the relative roughness. Each
    // result has to be a plain 0, even with elbows counted.
    no_pipe.inside_diameter = UnitValue<LENGTH>(4, 0.0);
    EXPECT_EQ(no_pipe.friction_loss(gpm(50), rho, mu).value(), 0.0);
    EXPECT_EQ(no_pipe.velocity(gpm(50)).value(), 0.0);
    no_pipe.fitting_counts[2] = 3;
    EXPECT_EQ(no_pipe.fittings_k(), 0.0);

    const pipe_section s = two_inch(100);
    EXPECT_EQ(s.friction_loss(gpm(0), rho, mu).value(), 0.0);
    EXPECT_EQ(s.friction_loss(gpm(50), UnitValue<DENSITY>(0, 0.0), mu).value(), 0.0);
    EXPECT_EQ(s.friction_loss(gpm(50), rho, UnitValue<VISCOSITY>(0, 0.0)).value(), 0.0);
}

TEST(HeadCalculator, InstallationTypes)
{
    installation i;
    const double flooded = i.total(head_calculator::flooded_suction);
    // The supply level changes sign between the two types: 10 ft that helped the pump now has to
    // be overcome, so the total grows by 2 x 10 ft.
    EXPECT_NEAR(i.total(head_calculator::suction_lift) - flooded, 20.0, 0.1);
    EXPECT_DOUBLE_EQ(i.total(head_calculator::submersible), flooded);
    // An unknown type number is calculated as flooded suction.
    EXPECT_EQ(i.total(7), flooded);

    // Circulating: both levels and both losses, no pressures.
    const double circulating = i.total(head_calculator::circulating);
    // If pressures counted here, this 50 psi difference would add about 115 ft, so an unchanged
    // total shows that they are ignored.
    i.calc.pressures = {UnitValue<PRESSURE>(0, 40.0), UnitValue<PRESSURE>(0, 90.0)};
    EXPECT_EQ(i.total(head_calculator::circulating), circulating);
    i.calc.elevations = {ft(0), ft(0)};
    const double losses = i.total(head_calculator::circulating);
    // Both totals are rounded to tenths.
    EXPECT_NEAR(circulating - losses, 40.0, 0.1);
    EXPECT_GT(losses, 0.0);

    // Flooded suction by hand: pressures as columns of this liquid, levels and losses.
    installation j;
    const double suction_loss = j.calc.suction.friction_loss(gpm(50), UnitValue<DENSITY>(0, 62.4),
                                                             UnitValue<VISCOSITY>(0, 1.0)).value();
    const double discharge_loss = j.calc.discharge.friction_loss(gpm(50), UnitValue<DENSITY>(0, 62.4),
                                                                 UnitValue<VISCOSITY>(0, 1.0)).value();
    // This comes to about 32.491 ft, and the total rounded to tenths is 32.5, only 0.009 away.
    // With other inputs the rounding alone can account for up to 0.05.
    const double expected = (5.0 * 144 / 62.4 + 30 + discharge_loss) - (2.0 * 144 / 62.4 + 10 - suction_loss);
    EXPECT_NEAR(j.total(head_calculator::flooded_suction), expected, 0.01);
}

TEST(HeadCalculator, ResultsInTheUnitSetsUnitsRounded)
{
    installation i;
    i.units.SetUserUnit(HEAD, 9);
    i.calc.installation_type = head_calculator::flooded_suction;
    const auto m = i.calc.calculate_total_head(gpm(50));
    EXPECT_EQ(m.unit(), 9);
    i.units.SetUserUnit(HEAD, 8);
    const auto f = i.calc.calculate_total_head(gpm(50));
    EXPECT_NEAR(m.value(), f.value() * 0.3048, 0.01);
    // Rounded as displayed: one decimal between 10 and 100.
    EXPECT_DOUBLE_EQ(f.value() * 10, std::round(f.value() * 10));
}

TEST(HeadCalculator, NpshAvailableOfTheSuctionSide)
{
    installation i;
    i.units.SetUserUnit(NPSH, 8);
    // Zero gauge pressure and an empty suction section leave just atmosphere, vapour pressure,
    // level and pump reference in the balance.
    i.calc.pressures[0] = UnitValue<PRESSURE>(0, 0.0);
    i.calc.suction = pipe_section();
    const double atmosphere = i.units.GetAtmosphericPressure(0, true);
    ASSERT_GT(atmosphere, 14.0);

    i.calc.installation_type = head_calculator::flooded_suction;
    const auto flooded = i.calc.calculate_npsha(gpm(50), ft(2));
    EXPECT_EQ(flooded.unit(), 8);
    // With an atmosphere of 14.7 psi, for example: 14.2 x 144 / 62.4 + 10 - 2 = 40.8 ft. The
    // tolerance is half a tenth, for the rounding, plus a little.
    EXPECT_NEAR(flooded.value(), feet_of_liquid(atmosphere - 0.5, 62.4) + 10 - 2, 0.051);

    // A light hydrocarbon: a lighter column and a higher vapour pressure.
    installation light(liquid(44.9, 0.5, 8.0));
    light.units.SetUserUnit(NPSH, 8);
    light.calc.pressures[0] = UnitValue<PRESSURE>(0, 0.0);
    light.calc.suction = pipe_section();
    light.calc.installation_type = head_calculator::flooded_suction;
    EXPECT_NEAR(light.calc.calculate_npsha(gpm(50), ft(2)).value(), feet_of_liquid(atmosphere - 8.0, 44.9) + 10 - 2,
                0.051);
    // calculate_npsha stores its second argument as the reference elevation, so the call has a
    // lasting effect on the calculator.
    EXPECT_EQ(i.calc.reference_elevation().value(), 2.0);

    i.calc.installation_type = head_calculator::suction_lift;
    EXPECT_NEAR(i.calc.calculate_npsha(gpm(50), ft(2)).value(), flooded.value() - 20, 0.11);

    // Suction friction lowers it.
    i.calc.installation_type = head_calculator::flooded_suction;
    i.calc.suction = two_inch(20);
    // 20 ft of this pipe loses about 0.93 ft at 50 gpm, enough to clear the 0.5 ft margin after
    // both values are rounded.
    EXPECT_LT(i.calc.calculate_npsha(gpm(50), ft(2)).value(), flooded.value() - 0.5);
}

TEST(HeadCalculator, FittingNamesOutsideTheTableAreErrors)
{
    EXPECT_EQ(head_calculator::fitting_name(12), "error");
    EXPECT_EQ(head_calculator::fitting_name(-1), "error");
}

TEST(HeadCalculator, InstallationPictureInTheImagesFolderOfTheLanguage)
{
    struct Case {
        int type;
        const char* picture;
    };
    const Case cases[] = {{0, "FLOODED-SUCTION.BMP"}, {1, "SUCTION-LIFT.BMP"}, {2, "SUBMERSIBLE.BMP"},
                          {3, "CIRCULATING.BMP"},     {7, "FLOODED-SUCTION.BMP"}};
    head_calculator calc;
    // The first round of cases needs a process without a language table, so a test that leaves one
    // loaded would stop this one here.
    ASSERT_FALSE(GetLanguage().HasTable());
    for (const Case& c : cases)
        EXPECT_EQ(calc.get_installation_image(c.type), std::string("English_images\\") + c.picture) << c.type;
    calc.installation_type = head_calculator::submersible;
    EXPECT_EQ(calc.get_installation_image(), "English_images\\SUBMERSIBLE.BMP");

    tdr::testing::scratch_folder folder;
    // The column heads are the primary and sub language numbers: 07-01 is 1 x 1024 + 7 = 1031, and
    // 12-01 is 1036. The L row holds the names that become the folder prefix.
    folder.write("language.dat", "IDS\t09-01\t07-01\t12-01\r\nL\tEnglish\tDeutsch\t"
                                 "Un nom de langue de plus de trente\r\n");
    // The process-wide language goes back to English without a table, whatever happens here.
    struct restore {
        // Being a destructor, this also runs when the ASSERT below leaves the test early, and it
        // runs before the scratch folder is destroyed.
        ~restore()
        {
            GetLanguage().SetLanguage(1033);
            GetLanguage().ReloadTable();
        }
    } restore_language;
    CLanguage& language = GetLanguage();
    ASSERT_TRUE(language.LoadTableFrom(folder.file("language.dat")));
    language.SetLanguage(1031);
    for (const Case& c : cases)
        EXPECT_EQ(calc.get_installation_image(c.type), std::string("Deutsch_images\\") + c.picture) << c.type;
    language.SetLanguage(1036);
    EXPECT_EQ(calc.get_installation_image(1), "English_images\\SUCTION-LIFT.BMP"); // the name is too long
}

TEST(HeadCalculator, SelectsPipeSizesFromATable)
{
    const std::string folder = std::string(VORTANO_TEST_DATA) + "/pipes";
    installation i;
    EXPECT_EQ(i.calc.get_pipe_text_a(), "");
    // The suction size comes before the discharge size.
    ASSERT_TRUE(i.calc.select_pipe_from_folder(folder, "Steel", "40", UnitValue<LENGTH>(4, 3.0),
                                               UnitValue<LENGTH>(4, 2.0)));
    EXPECT_EQ(i.calc.get_pipe_text_a(), "Steel");
    EXPECT_EQ(i.calc.get_pipe_text_b(), "40");
    EXPECT_EQ(i.calc.suction.inside_diameter.unit(), 4);
    EXPECT_DOUBLE_EQ(i.calc.suction.inside_diameter.value(), 3.068);
    EXPECT_DOUBLE_EQ(i.calc.discharge.inside_diameter.value(), 2.067);
    EXPECT_DOUBLE_EQ(i.calc.discharge.nominal_size.value(), 2.0);
    EXPECT_DOUBLE_EQ(i.calc.suction.roughness.value_in(4), 0.0018);

    // A size the schedule lacks: the roughness is taken, the sizes stay.
    i.calc.suction.roughness = UnitValue<LENGTH>(4, 0.01);
    // A false result does not mean that nothing changed. The 0.01 set just before is there to show
    // that the table's roughness was written over it.
    EXPECT_FALSE(i.calc.select_pipe_from_folder(folder, "Steel", "80", UnitValue<LENGTH>(4, 3.0),
                                                UnitValue<LENGTH>(4, 2.0)));
    EXPECT_DOUBLE_EQ(i.calc.suction.roughness.value_in(4), 0.0018);
    EXPECT_DOUBLE_EQ(i.calc.suction.inside_diameter.value(), 3.068);

    i.calc.suction.roughness = UnitValue<LENGTH>(4, 0.01);
    // Neither this call nor the next may touch the section, so the 0.01 has to survive both.
    EXPECT_FALSE(i.calc.select_pipe_from_folder(folder, "Steel", "160", UnitValue<LENGTH>(4, 2.0),
                                                UnitValue<LENGTH>(4, 2.0)));
    EXPECT_FALSE(i.calc.select_pipe_from_folder(folder, "Missing", "40", UnitValue<LENGTH>(4, 2.0),
                                                UnitValue<LENGTH>(4, 2.0)));
    EXPECT_DOUBLE_EQ(i.calc.suction.roughness.value_in(4), 0.01);
}

} // namespace headcalculator_test
