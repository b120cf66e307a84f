/*
 * Tests the record of hydraulic correction factors: when it counts as having an effect, how it
 * resets and compares, and how it survives archiving. The tests start from a default record,
 * change single members and compare against an untouched record or a copy. The archive tests send
 * a filled record through text and XML and also read a literal XML string, which pins the element
 * names and their order.
 */
#include <tdr/pumpcatalog/calcs/hydraulic_corrections.h>

#include "archive_helpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace hydraulic_corrections_test {

using tdr::pump_catalog::calcs::transforms::hydraulic_corrections;
using namespace pumpcatalog_test;

namespace {

constexpr int kW = 0;
constexpr int hp = 1;

// The pointer to member selects which factor to set, so a table row can name it inline while the
// other members keep their defaults.
hydraulic_corrections with(double hydraulic_corrections::*factor, double value)
{
    hydraulic_corrections c;
    c.*factor = value;
    return c;
}

} // namespace

TEST(HydraulicCorrections, FactorsAndPowerTellWhetherTheyApply)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        hydraulic_corrections c;
        bool has_factors;
        bool applies;
    };
    hydraulic_corrections power_only;
    power_only.power_addend = UnitValue<POWER>(hp, 2.0);
    hydraulic_corrections negative_power;
    negative_power.power_addend = UnitValue<POWER>(kW, -0.5);
    hydraulic_corrections note_only;
    note_only.note = "seal losses";
    // The comparison with 1 is exact: 1.0000001 already counts, and so does NaN, which a tolerance
    // check such as |x - 1| > eps would miss. A power addend of either sign makes the record apply
    // without giving it factors, and a note does neither.
    const Case cases[] = {
        {"defaults", hydraulic_corrections(), false, false},
        {"flow", with(&hydraulic_corrections::flo_factor, 1.0000001), true, true},
        {"head", with(&hydraulic_corrections::head_factor, 0.95), true, true},
        {"efficiency", with(&hydraulic_corrections::eff_factor, 0.0), true, true},
        {"NPSHr", with(&hydraulic_corrections::NPSHr_factor, 1.1), true, true},
        {"NaN", with(&hydraulic_corrections::NPSHr_factor, nan), true, true},
        {"power only", power_only, false, true},
        {"negative power", negative_power, false, true},
        {"note only", note_only, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.c.has_factors(), c.has_factors) << c.what;
        EXPECT_EQ(c.c.applies(), c.applies) << c.what;
    }
}

TEST(HydraulicCorrections, ResetRestoresTheNeutralRecord)
{
    hydraulic_corrections c = with(&hydraulic_corrections::eff_factor, 0.9);
    c.note = "slurry";
    c.power_addend = UnitValue<POWER>(hp, 3.0);
    c.reset();
    EXPECT_EQ(c, hydraulic_corrections());
    EXPECT_FALSE(c.applies());
    EXPECT_EQ(c.note, "");
}

TEST(HydraulicCorrections, EqualityComparesEveryMember)
{
    hydraulic_corrections base;
    base.note = "n";
    base.power_addend = UnitValue<POWER>(kW, 1.0);
    // Each of the six copies differs from the base in one member, so a member left out of the
    // comparison fails at its own index.
    std::vector<hydraulic_corrections> changed(6, base);
    changed[0].flo_factor = 1.01;
    changed[1].head_factor = 1.01;
    changed[2].eff_factor = 1.01;
    changed[3].NPSHr_factor = 1.01;
    changed[4].note = "m";
    changed[5].power_addend = UnitValue<POWER>(kW, 1.5);
    for (std::size_t i = 0; i < changed.size(); ++i) EXPECT_NE(changed[i], base) << i;
    EXPECT_EQ(hydraulic_corrections(base), base);

    // The same power in another unit is the same correction.
    hydraulic_corrections in_watts = base;
    // Unit index 2 is the watt, so 1000 W must equal the 1 kW in the base although unit and number
    // both differ.
    in_watts.power_addend = UnitValue<POWER>(2, 1000.0);
    EXPECT_EQ(in_watts, base);
}

TEST(HydraulicCorrectionsArchive, RoundTripsInTextAndXml)
{
    hydraulic_corrections c;
    c.flo_factor = 0.97;
    c.head_factor = 0.93;
    c.eff_factor = 0.9;
    c.NPSHr_factor = 1.2;
    c.note = "viscous slurry, two words";
    c.power_addend = UnitValue<POWER>(hp, 2.5);
    for (const auto& loaded : {text_round_trip(c), xml_round_trip(c)}) {
        EXPECT_EQ(loaded, c);
        // Equality looks through units, so the unit and the number are checked separately to show
        // that 2.5 hp is not stored converted.
        EXPECT_EQ(loaded.power_addend.unit(), hp);
        EXPECT_EQ(loaded.power_addend.value(), 2.5);
    }
}

TEST(HydraulicCorrectionsArchive, LoadsTheStoredOrderWithTheNoteLast)
{
    // The unit is stored by its name, "hp", and must load as index 1.
    const std::string xml = xml_archive(
        "<c class_id=\"0\" tracking_level=\"0\" version=\"0\">"
        "<flo_factor>1.1</flo_factor><head_factor>1.2</head_factor>"
        "<eff_factor>0.8</eff_factor><NPSHr_factor>1.3</NPSHr_factor>"
        "<power_addend class_id=\"1\" tracking_level=\"0\" version=\"0\"><unit>hp</unit><value>2</value>"
        "</power_addend>"
        "<note>seal losses</note></c>");
    const auto c = from_xml<hydraulic_corrections>(xml, "c");
    EXPECT_EQ(c.flo_factor, 1.1);
    EXPECT_EQ(c.head_factor, 1.2);
    EXPECT_EQ(c.eff_factor, 0.8);
    EXPECT_EQ(c.NPSHr_factor, 1.3);
    EXPECT_EQ(c.power_addend.unit(), hp);
    EXPECT_EQ(c.power_addend.value(), 2.0);
    EXPECT_EQ(c.note, "seal losses");
}

} // namespace hydraulic_corrections_test
