/*
 * Pins down the warning word that compute_results returns for a pump, a configured candidate and a
 * set of criteria, where one bit stands for one condition. The tests start from a combination that
 * gives 0, change one thing and compare the result with the expected bits, so a stray bit fails as
 * surely as a missing one. Most work from tables of cases. The air supply of air-operated pumps
 * and the manufacturer's motor list have tables of their own, and one test follows the word
 * through run_critics to the critique codes it causes.
 */
#include "critic_fixtures.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/critic_factory_collection.h>
#include <tdr/pumpcatalog/critics/pump_warning_critic.h>
#include <tdr/pumpcatalog/critics/run_critics.h>
#include <tdr/pumpcatalog/motors/motor_selector.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/motors/motor_table.h>

#include <gtest/gtest.h>

#include <functional>

namespace pump_results_test {

using namespace critic_fixtures;
namespace units = tdr::units;

namespace {

// The one is unsigned because the tests go up to bit 31, which a shifted signed int could not hold
// as a positive value.
std::uint32_t bit(int n) { return std::uint32_t(1) << n; }

// One published curve in US units: shutoff 100 ft, 85 ft at 200 gpm, best efficiency at
// 300 gpm, NPSHr 10 ft at 200 gpm, powers up to 4 kW.
performance_curve published(bool with_npsh = true, double inches = 10)
{
    // Columns are flow in gpm, head in ft, efficiency in percent, power in W and NPSHr in ft.
    const double rows[][5] = {
        {0, 100, 0, 1500, 4}, {100, 95, 40, 2000, 6}, {200, 85, 60, 3000, 10}, {300, 70, 70, 3500, 14}, {400, 50, 65, 4000, 20},
    };
    performance_curve c;
    for (const auto& r : rows) {
        // Flow, head and NPSHr are converted to base units; efficiency and power go in as written.
        auto p = point(units::gpm.to_base(r[0]), units::ft.to_base(r[1]), r[2], r[3]);
        // Leaving the value unset, rather than setting 0, is what lets a case tell an unknown
        // NPSHr from a small one.
        if (with_npsh) p.set_npshr(H(units::ft.to_base(r[4])));
        c.push_back(p);
    }
    return with_basis(c, diameter(inches));
}

// Criteria in US units with a design point in gpm and ft.
std::shared_ptr<CPumpSelection> us_criteria(double flow, double head)
{
    auto c = std::make_shared<CPumpSelection>();
    // The US unit set goes in before the design point, whose plain numbers are meant as gpm and
    // ft.
    c->reset(water(), std::make_shared<Units>(US_UNITS), nullptr, 0, 0);
    c->set_design_point_criteria(flow, head, 0, 0, 0);
    return c;
}

// A motor choice that names a standard and an enclosure and chooses nothing.
struct named_factory : motors::motor_selector_factory {
    named_factory(std::string standard, std::string enclosure) : s(std::move(standard)), e(std::move(enclosure)) {}
    std::shared_ptr<motor_selector_factory> clone() const override { return std::make_shared<named_factory>(*this); }
    // No selector comes back, so only the two names can influence a result.
    std::shared_ptr<motors::motor_selector> make_selector() const override { return nullptr; }
    std::string standard() const override { return s; }
    std::string enclosure() const override { return e; }
    // Equality is identity, so even a clone differs from its source.
    bool equals(const motor_selector_factory& o) const override { return this == &o; }
    std::string s, e;
};

// The starting point of a case: 80 ft at 200 gpm, just under the curve's 85 ft, which alone raises
// no bit. Members initialise in order, so the pump must stay above the candidate configured from
// it.
struct setup {
    std::shared_ptr<CPump> pump = pump_of({published()});
    std::shared_ptr<CPumpSelection> s = us_criteria(200, 80);
    configured_pump cp = configured_on(*pump, published());
};

UnitValue<PRESSURE> psi(double v) { return UnitValue<PRESSURE>(0, v); }
UnitValue<TEMPERATURE> degF(double v) { return UnitValue<TEMPERATURE>(0, v); }

// A 0 asks nothing of that limit. The "sphere smaller" case shows it: its pump states no power,
// temperature or suction limit, yet no "unknown" bit (27, 30 or 31) is expected.
void limits(CPumpSelection& s, double kw, double sphere_in, double temp_f, double suction_psi, double working_psi,
            double nss)
{
    s.set_limits(UnitValue<POWER>(0, kw), UnitValue<LENGTH>(4, sphere_in), degF(temp_f), psi(suction_psi),
                 psi(working_psi), nss);
}

} // namespace

TEST(PumpWarningWord, EachConditionSetsItsBit)
{
    struct Case {
        const char* what;
        // A std::function lets lambdas that capture the kelvin helper share the table with those
        // that capture nothing.
        std::function<void(setup&)> change;
        std::uint32_t expected;
    };
    // Takes degrees Celsius and stores kelvin: 15 becomes 288.15.
    const auto kelvin = [](double c) { return tdr::pump_catalog::temperature_quantity::from_value(c + 273.15); };
    const Case cases[] = {
        {"nothing asked", [](setup&) {}, 0},
        {"sphere larger than the pump's",
         [](setup& x) {
             // 2 in asked is 0.0508 m, more than the pump's 0.0254 m (1 in).
             limits(*x.s, 0, 2, 0, 0, 0, 0);
             x.pump->props.sphere_size = H(0.0254);
         },
         bit(6)},
        {"sphere smaller", [](setup& x) {
             // Here the pump passes 0.0762 m (3 in), more than the 2 in asked.
             limits(*x.s, 0, 2, 0, 0, 0, 0);
             x.pump->props.sphere_size = H(0.0762);
         }, 0},
        {"no sphere size of the pump", [](setup& x) { limits(*x.s, 0, 2, 0, 0, 0, 0); }, bit(28)},
        {"power above the pump's limit",
         [](setup& x) {
             // 10 kW asked exceeds the 5 kW limit, while the curve's own largest power of 4 kW
             // stays below it, so bit 10 remains clear. The 2 kW limit of the next case turns this
             // round: no power is asked, but the curve exceeds it.
             limits(*x.s, 10, 0, 0, 0, 0, 0);
             x.pump->props.power_limit = P(5000);
         },
         bit(5)},
        {"the largest power above the limit", [](setup& x) { x.pump->props.power_limit = P(2000); }, bit(10)},
        {"no power limit of the pump", [](setup& x) { limits(*x.s, 10, 0, 0, 0, 0, 0); }, bit(27)},
        {"fluid and criteria hotter than the pump allows",
         [&](setup& x) {
             limits(*x.s, 0, 0, 100, 0, 0, 0); // 37.8 degC; the fluid is at 20 degC
             // 15 degC lies below both the 20 degC fluid and the 37.8 degC criterion, so two bits
             // come at once.
             x.pump->props.max_temperature = kelvin(15);
         },
         bit(13) | bit(8)},
        {"cool enough", [&](setup& x) {
             limits(*x.s, 0, 0, 100, 0, 0, 0);
             // 50 degC is above both temperatures, so neither bit is set.
             x.pump->props.max_temperature = kelvin(50);
         }, 0},
        {"no temperature limit of the pump", [](setup& x) { limits(*x.s, 0, 0, 100, 0, 0, 0); }, bit(30)},
        {"suction specific speed above the maximum",
         [](setup& x) {
             limits(*x.s, 0, 0, 0, 0, 0, 7000);
             x.pump->suction_specific_speed = pumps::specific_speed(8000, 0, 0);
         },
         bit(9)},
        {"no suction specific speed of the pump", [](setup& x) { limits(*x.s, 0, 0, 0, 0, 0, 7000); }, bit(31)},
        {"no pressure rating of the pump", [](setup& x) { limits(*x.s, 0, 0, 0, 0, 100, 0); }, bit(29)},
        // 100 ft of water at shutoff is 43.3 psi; 1 MPa is 145 psi and 0.2 MPa 29 psi.
        {"suction pressure and shutoff above the rating",
         [](setup& x) {
             // 120 psi of suction plus 43.3 psi at shutoff makes 163.3 psi, over the 145 psi
             // rating. Shutoff alone is under it, which keeps bit 14 clear.
             limits(*x.s, 0, 0, 0, 120, 0, 0);
             x.pump->props.max_pressure = pressure_quantity::from_value(1.0e6);
         },
         bit(7)},
        {"shutoff alone above the rating",
         [](setup& x) { x.pump->props.max_pressure = pressure_quantity::from_value(2.0e5); }, bit(14)},
        {"minimum flow above the design flow",
         [](setup& x) { x.cp.hydraulics.hydraulics.MinFlow = calcs::minimum_flow(Q(units::gpm.to_base(250.0))); },
         bit(12)},
        {"NPSH available below the 10 ft required", [](setup& x) {
             // Unit 8 of HEAD is ft here: 9 ft available against 10 ft required at the 200 gpm
             // duty.
             x.s->get_npsh_available().set_npsha(UnitValue<HEAD>(8, 9), 1.0);
         }, bit(11)},
        {"NPSH available above it", [](setup& x) { x.s->get_npsh_available().set_npsha(UnitValue<HEAD>(8, 12), 1.0); },
         0},
        {"NPSH available, the curve without NPSHr",
         [](setup& x) {
             // Only the candidate's curve loses its NPSHr; the pump's published curve keeps it.
             // Bit 26 therefore depends on the configured curve, and 20 ft available, ample
             // against 10 ft, does not prevent it.
             x.cp = configured_on(*x.pump, published(false));
             x.s->get_npsh_available().set_npsha(UnitValue<HEAD>(8, 20), 1.0);
         },
         bit(26)},
        // The best efficiency at 300 gpm: the region from 70 % starts at 210 gpm.
        {"left of the preferred region", [](setup& x) { x.s->set_advanced_criteria(70, 120, 0, 0, 0, 0); }, bit(1)},
        {"inside the preferred region", [](setup& x) {
             // 250 gpm is 83 % of the best efficiency flow, between the 70 % and 120 % set next.
             x.s->set_design_point_criteria(250, 78, -1, 0, -1);
             x.s->set_advanced_criteria(70, 120, 0, 0, 0, 0);
         }, 0},
        // 15 ft from 85 ft to shutoff is 17.6 %.
        {"too little rise to shutoff", [](setup& x) { x.s->set_advanced_criteria(0, 0, 0, 0, 0, 30); }, bit(4)},
        {"enough rise to shutoff", [](setup& x) { x.s->set_advanced_criteria(0, 0, 0, 0, 0, 10); }, 0},
        {"trim above the minimum share of the largest impeller",
         [](setup& x) {
             // The pump is replaced first because the candidate is configured from it. The 9 in
             // trim is 90 % of the largest 10 in impeller.
             x.pump = pump_of({published(), published(true, 8)});
             x.cp = configured_on(*x.pump, published(true, 9));
             x.s->set_advanced_criteria(0, 0, 0, 0, 80, 0);
         },
         bit(3)},
        {"viscosity beyond the correction", [](setup& x) { x.cp.hydraulics.viscosity_corrections.outside_limits = true; },
         bit(21)},
        // Without a window the band under the curve (85 ft at 200 gpm) and over its chord (75 ft).
        {"near miss, inside", [](setup& x) { x.s->set_design_point_criteria(0, 0, -1, 5, -1); }, 0},
        {"near miss, below the band", [](setup& x) { x.s->set_design_point_criteria(200, 60, -1, 5, -1); }, bit(0)},
    };
    for (const auto& c : cases) {
        // A fresh setup for each row keeps one case's changes out of the next.
        setup x;
        c.change(x);
        EXPECT_EQ(x.pump->compute_results(x.cp, *x.s), c.expected) << c.what;
    }
}

TEST(PumpWarningWord, AirOperatedPumpsSkipTheChecksOfOrdinaryKinds)
{
    auto pump = pump_of<AODD_Pump>({published()});
    auto s = us_criteria(200, 80);
    // On the ordinary pump of the table above, which states none of these properties, the same
    // requests raise bits 27 to 31, and the viscosity flag below adds bit 21.
    limits(*s, 10, 2, 100, 0, 100, 7000);
    auto cp = configured_on(*pump, published());
    cp.hydraulics.viscosity_corrections.outside_limits = true;
    // Only the sphere size is judged for it here.
    EXPECT_EQ(pump->compute_results(cp, *s), bit(28));
}

TEST(PumpWarningWord, WithoutADutyPointNothingIsJudgedAtAFlow)
{
    setup x;
    x.s = us_criteria(0, 0);
    // At 200 gpm these settings would raise bits 1, 4 and 12: the flow is left of 210 gpm, the
    // 17.6 % rise is short of 30 %, and the minimum flow is 250 gpm. With flow and head at 0 there
    // is no point to judge.
    x.s->set_advanced_criteria(70, 120, 0, 0, 0, 30);
    x.s->set_design_point_criteria(0, 0, -1, 5, -1);
    x.cp.hydraulics.hydraulics.MinFlow = calcs::minimum_flow(Q(units::gpm.to_base(250.0)));
    EXPECT_EQ(x.pump->compute_results(x.cp, *x.s), 0u);
}

TEST(PumpWarningWord, ManufacturerMotorList)
{
    const auto nema = CMotorTable::make_default()->find_list("NEMA", "TEFC");
    // An assertion that ends the test, since every row below depends on having this list.
    ASSERT_TRUE(nema);
    struct Case {
        const char *standard, *enclosure;
        std::uint32_t expected;
    };
    // A difference in either name is enough for bit 24: IEC with TEFC and NEMA with ODP both get
    // it. A manufacturer's-specification text lifts the check even where the other name differs,
    // as in the IEC row with "Hersteller Spez.".
    const Case cases[] = {
        {"IEC", "TEFC", bit(24)}, {"NEMA", "ODP", bit(24)}, {"NEMA", "TEFC", 0}, {"##########", "ODP", 0},
        {"IEC", "Hersteller Spez.", 0}, {"", "ODP", 0},
    };
    for (const auto& c : cases) {
        setup x;
        x.pump->set_mfg_motor_list(nema);
        auto o = std::make_shared<configuration::options>();
        o->motor_selector = std::make_shared<named_factory>(c.standard, c.enclosure);
        // The candidate is configured again because the motor choice reaches it through the
        // options.
        x.cp = configured_on(*x.pump, published(), o);
        EXPECT_EQ(x.pump->compute_results(x.cp, *x.s), c.expected) << c.standard << "/" << c.enclosure;
    }
    // A fire pump skips the motor checks, not this one.
    setup fire;
    fire.pump->set_mfg_motor_list(nema);
    // The rated flow and the one-stage table below are needed together to make this a fire pump.
    fire.pump->props.rated_flow = Q(units::gpm.to_base(200.0));
    fire.pump->nol_power_table = NOLPowerTable(1, {{1.0, UnitValue<POWER>(1, 1.0)}});
    auto o = std::make_shared<configuration::options>();
    o->motor_selector = std::make_shared<named_factory>("IEC", "TEFC");
    fire.cp = configured_on(*fire.pump, published(), o);
    EXPECT_EQ(fire.pump->compute_results(fire.cp, *fire.s), bit(24));
}

TEST(PumpWarningWord, ManufacturerSpecTextsInEveryLanguage)
{
    // The accented letters are single Latin-1 bytes. The French literal is split after \xE9
    // because the following "c" is a hex digit and would be read as part of the escape.
    for (const char* t : {"Manufacturer Spec.", "Hersteller Spez.", "Marca Specifiche", "Fabricante Especificaci\xF3n",
                          "Sp\xE9" "cification de l'usine", "##########"})
        EXPECT_TRUE(tdr::pump_catalog::is_manufacturer_spec(t)) << t;
    // The match is exact: a missing final full stop or a lower-case first letter is refused.
    for (const char* t : {"", "Manufacturer Spec", "manufacturer spec.", "#########"})
        EXPECT_FALSE(tdr::pump_catalog::is_manufacturer_spec(t)) << t;
}

namespace {

// An air-operated pump published at 60 psi: 12 scfm of air at 50 gpm, 20 scfm at 100 gpm.
performance_curve at_60_psi()
{
    // The third figure of each point is the air in scfm. It grows by 8 per 50 gpm, which gives the
    // 16 scfm expected at 75 gpm.
    auto c = curve_in_us_units({{0, 200, 4.0}, {50, 150, 12.0}, {100, 80, 20.0}, {150, 10, 28.0}});
    // The 60 psi travels with the curve as its basis, and the supply pressure is judged against
    // it.
    return with_basis(c, std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 60.0), ""));
}

UnitValue<FLOW> air_flow(int unit, double v) { return UnitValue<FLOW>(unit, v); }

} // namespace

TEST(PumpWarningWord, AirSupplyOfAnAirOperatedPump)
{
    // Indices into the unit lists of UnitValue: the first two for FLOW, the last for PRESSURE.
    constexpr int scfm = 19, sm3_per_min = 22, kpa = 1;
    // 1 ft³ = 0.028316846592 m³: 12 scfm = 0.3398 sm³/min; 60 psi = 413.69 kPa.
    struct Case {
        const char* what;
        double design_gpm;
        UnitValue<FLOW> allowed;
        UnitValue<PRESSURE> supply;
        std::uint32_t expected;
    };
    // Equality passes: 12 scfm allowed for 12 needed and 60 psi for a 60 psi curve give 0. A 0 for
    // either limit asks nothing. The metric rows bracket the converted values, 0.30 and 0.35
    // around 0.3398 sm³/min, and 400 and 420 around 413.69 kPa, so comparing raw numbers without
    // conversion would fail.
    const Case cases[] = {
        {"nothing asked", 50, air_flow(scfm, 0), psi(0), 0},
        {"12 scfm needed, 10 allowed", 50, air_flow(scfm, 10), psi(0), bit(16)},
        {"12 scfm needed, 12 allowed", 50, air_flow(scfm, 12), psi(0), 0},
        {"12 scfm needed, 11.9 allowed", 50, air_flow(scfm, 11.9), psi(0), bit(16)},
        {"16 scfm needed halfway to 100 gpm, 15 allowed", 75, air_flow(scfm, 15), psi(0), bit(16)},
        {"16 scfm needed halfway to 100 gpm, 17 allowed", 75, air_flow(scfm, 17), psi(0), 0},
        {"0.30 sm3/min allowed", 50, air_flow(sm3_per_min, 0.30), psi(0), bit(16)},
        {"0.35 sm3/min allowed", 50, air_flow(sm3_per_min, 0.35), psi(0), 0},
        {"no design flow needs no air", 0, air_flow(scfm, 1), psi(0), 0},
        {"curve at 60 psi, 50 psi supplied", 50, air_flow(scfm, 0), psi(50), bit(17)},
        {"curve at 60 psi, 60 psi supplied", 50, air_flow(scfm, 0), psi(60), 0},
        {"curve at 60 psi, 400 kPa supplied", 50, air_flow(scfm, 0), UnitValue<PRESSURE>(kpa, 400), bit(17)},
        {"curve at 60 psi, 420 kPa supplied", 50, air_flow(scfm, 0), UnitValue<PRESSURE>(kpa, 420), 0},
        {"both short", 100, air_flow(scfm, 19), psi(59), bit(16) | bit(17)},
    };
    const auto pump = pump_of<AODD_Pump>({at_60_psi()});
    // One candidate serves every row because only the criteria vary.
    const auto cp = configured_on(*pump, at_60_psi());
    for (const auto& c : cases) {
        // Without a design flow the head is 0 too, so the criteria hold no duty point at all.
        const auto s = us_criteria(c.design_gpm, c.design_gpm ? 100 : 0);
        s->set_air_criteria(c.supply, c.allowed, UnitValue<LENGTH>());
        EXPECT_EQ(pump->compute_results(cp, *s), c.expected) << c.what;
    }

    // A centrifugal pump on the same curve is not judged by its air.
    const auto plain = pump_of({at_60_psi()});
    const auto s = us_criteria(100, 100);
    // The same shortage as the "both short" row. The mask below leaves other bits out of the
    // comparison, as this test concerns only the two air bits.
    s->set_air_criteria(psi(59), air_flow(scfm, 19), UnitValue<LENGTH>());
    EXPECT_EQ(plain->compute_results(configured_on(*plain, at_60_psi()), *s) & (bit(16) | bit(17)), 0u);
}

TEST(PumpWarningWord, AirSupplyWarningsReachTheCritics)
{
    const auto pump = pump_of<AODD_Pump>({at_60_psi()});
    const auto cp = configured_on(*pump, at_60_psi());
    const auto s = us_criteria(50, 150);
    // Both limits fall short: 40 psi against 60, and 10 scfm against the 12 needed at 50 gpm.
    s->set_air_criteria(psi(40), air_flow(19, 10), UnitValue<LENGTH>());
    critic_factory_collection collection;
    collection.factories = pump_warning_critic_factories();
    std::vector<int> found;
    run_critics(collection, cp, *pump, *s, [&](const critique_list& list) {
        for (const auto& q : list) found.push_back(q->code());
        // Returning true keeps the run going, so later factories also get their turn.
        return true;
    });
    // Comparing whole vectors fixes the order, 333 before 332, and shows that no other warning
    // critic reports anything.
    EXPECT_EQ(found, (std::vector<int>{333, 332}));
}

} // namespace pump_results_test
