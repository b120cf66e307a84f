// The whole configuration of a pump, step by step, against a computation of its own.

#include "../search/speed_test_pumps.h"

#include <tdr/datatables/fluid.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace configuration_chain_test {

using namespace speed_test_pumps;
using tdr::pump_catalog::configuration::simple_multi_stage_options;

namespace {

constexpr double g = 9.80665;
// Shared by the oil and by the hand computation, so that thrust and power are worked out at the
// density the pump is given.
constexpr double rho = 900.0;

std::shared_ptr<CFluid> oil()
{
    auto f = std::make_shared<CFluid>();
    f->SetUserFluidValues("oil", 3, UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(), UnitValue<DENSITY>(1, rho),
                          UnitValue<VISCOSITY>(1, 100.0), UnitValue<PRESSURE>(0, 0.5), 0.0);
    return f;
}

// One key fills all three names of the material. The factor is the one by_hand applies to flow,
// head and efficiency alike.
configuration::material_choice material(const char* key, double factor)
{
    return std::make_pair(materials::material{key, key, key}, materials::correction_factors{factor});
}

// Every option that changes the curves: 100 cSt oil, user corrections with a power addend, both
// materials, three stages, a discharge flow coefficient.
simple_multi_stage_options every_option()
{
    simple_multi_stage_options o;
    o.curve = std::make_shared<DiameterCurveType>(inches(10), 1750u, false, "");
    o.fluid = oil();
    o.corrections.flo_factor = 1.02;
    o.corrections.head_factor = 0.99;
    o.corrections.eff_factor = 0.97;
    o.corrections.power_addend = UnitValue<POWER>(1, 2.0);
    o.impeller_material = material("BR", 0.98);
    o.casing_material = material("SS", 0.97);
    o.set_stages(3);
    o.discharge_coefficient = configuration::dimensionless_quantity::from_value(2e-4);
    return o;
}

// A pump with a thrust factor and derates for three stages.
CPump staged_pump()
{
    CPump pump = one_trim_pump(false);
    pump.props.thrust_factor = si<thrust_factor_quantity>(100.0);
    // The derates for three stages are 2 points of efficiency and 5 percent of head, which by_hand
    // applies as eff - 2 and 0.95.
    pump.stages[3] = pumps::stage(-2.0, -5.0);
    return pump;
}

struct expected_point {
    double q, h, eff, power, thrust;
};

// The configuration worked out point by point in the order the pump applies its steps.
std::vector<expected_point> by_hand(const performance_curve& published, double& c_q, double& c_eta)
{
    std::vector<expected_point> pts;
    // Both materials multiply together: 0.98 x 0.97 = 0.9506, applied before the user's factors
    // and before the best-efficiency point is looked up.
    const double k = 0.98 * 0.97;
    for (const auto& p : published.points())
        pts.push_back({p.flow().value() * k * 1.02, p.head().value() * k * 0.99, *p.efficiency() * k * 0.97, 0, 0});

    // Viscosity, from the best-efficiency point of the corrected curve.
    const auto best = std::max_element(pts.begin() + 1, pts.end(),
                                       [](const expected_point& a, const expected_point& b) { return a.eff < b.eff; });
    // The viscosity formula takes gpm and feet, while the points are in base units. The 10.0 in
    // the next line is the square root of the oil's 100 cSt.
    const double q_bep = tdr::units::gpm.from_base(best->q), h_bep = tdr::units::ft.from_base(best->h);
    const double b = 26.6 * 10.0 * std::pow(h_bep, 0.0625) / (std::pow(q_bep, 0.375) * std::pow(1750.0, 0.25));
    // This is 2.71 raised to a power, with the rounded 2.71 and not e; the 1e-12 tolerance of the
    // test would notice the difference.
    c_q = std::exp(-0.165 * std::pow(std::log10(b), 3.15) * std::log(2.71));
    c_eta = std::exp(-0.0547 * std::pow(b, 0.69) * std::log(b));
    // Copied because best points into pts, and the loop scales that point's flow too; later points
    // would otherwise be divided by a corrected flow.
    const double q_best = best->q;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        expected_point& p = pts[i];
        // The head is corrected before the flow, as the ratio needs the uncorrected flow. At the
        // best point the ratio is 1 and the head factor is c_q itself.
        p.h *= 1 - (1 - c_q) * std::pow(p.q / q_best, 0.75);
        p.q *= c_q;
        p.eff *= c_eta;
    }
    for (auto& p : pts) {
        // Thrust is taken from the head of one stage, before staging, so it is multiplied by 3 but
        // not by the 0.95 head derate.
        p.thrust = 100.0 * p.h * rho / 998.2060929;
        // Three stages, then the stage derates.
        p.h *= 3 * 0.95;
        p.thrust *= 3;
        // The derated efficiency is held at 1 percent or more, which keeps the division for the
        // power finite. A point without flow gets 0 and no power.
        p.eff = p.q == 0 ? 0.0 : std::max(p.eff - 2, 1.0);
        p.power = p.q > 0 ? rho * g * p.q * p.h / (p.eff / 100) + 2 * 746.0 : 0.0;
        // The discharge flow coefficient's loss comes last.
        p.h -= p.q * p.q / (2e-4 * 2e-4 * 999.1011137 * g);
    }
    return pts;
}

} // namespace

TEST(ConfigurationChain, EveryStepInItsOrder)
{
    const CPump pump = staged_pump();
    const simple_multi_stage_options o = every_option();
    // The starting points come from the pump itself with no transforms applied, so the comparison
    // covers the transforms and not the choice of curve.
    const performance_curve published = pump.configure_without_transforms(o).curve;
    double c_q = 0, c_eta = 0;
    const auto expected = by_hand(published, c_q, c_eta);

    const auto h = pump.configure(o);
    ASSERT_EQ(h.curve.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const tdr::pump_catalog::calcs::curve_point& p = h.curve.get_pt(i);
        const expected_point& e = expected[i];
        EXPECT_NEAR(p.flow().value(), e.q, 1e-12);
        EXPECT_NEAR(p.head().value(), e.h, 1e-9 * e.h);
        ASSERT_TRUE(p.efficiency());
        // Where the expected efficiency is 0 the tolerance is 0 as well, so the value must match
        // exactly.
        EXPECT_NEAR(*p.efficiency(), e.eff, 1e-9 * e.eff);
        ASSERT_TRUE(p.hydraulic_thrust());
        EXPECT_NEAR(p.hydraulic_thrust()->value(), e.thrust, 1e-9 * e.thrust);
        if (e.q > 0) {
            ASSERT_TRUE(p.power());
            EXPECT_NEAR(p.power()->value(), e.power, 1e-9 * e.power);
        }
    }
    ASSERT_TRUE(h.viscosity_corrections.flow_factor && h.viscosity_corrections.efficiency_factor);
    EXPECT_NEAR(*h.viscosity_corrections.flow_factor, c_q, 1e-12);
    EXPECT_NEAR(*h.viscosity_corrections.efficiency_factor, c_eta, 1e-12);
}

TEST(ConfigurationChain, PrecalculatedStagingSkipsStagesAndDerates)
{
    CPump pump = staged_pump();
    simple_multi_stage_options staged;
    staged.curve = std::make_shared<DiameterCurveType>(inches(10), 1750u, false, "");
    staged.set_stages(3);
    options single;
    single.curve = staged.curve;

    struct Case {
        const char* what;
        bool precalculated;
        pumps::stage derates;
        double head_factor; // of the three-stage curve against the one-stage one
        double eff_shift;
    };
    // In the last case the derates are still set, but the expected factor 1 and shift 0 show that
    // neither stages nor derates are applied.
    const Case cases[] = {
        {"staged and derated", false, pumps::stage(-2.0, -5.0), 3 * 0.95, -2},
        {"derates of 0 make no transform", false, pumps::stage(0.0, 0.0), 3, 0},
        {"precalculated staging", true, pumps::stage(-2.0, -5.0), 1, 0},
    };
    const auto one = pump.configure(single).curve;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto flags = pump.get_pump_flags();
        flags.staging_precalculated = c.precalculated;
        pump.set_pump_flags(flags);
        pump.stages[3] = c.derates;
        const auto three = pump.configure(staged).curve;
        ASSERT_EQ(three.size(), one.size());
        // Starts after the first point, because an efficiency of 0 at no flow is not shifted by
        // the derate.
        for (std::size_t i = 1; i < one.size(); ++i) {
            EXPECT_NEAR(three.get_pt(i).head().value(), one.get_pt(i).head().value() * c.head_factor, 1e-9) << i;
            EXPECT_NEAR(*three.get_pt(i).efficiency(), *one.get_pt(i).efficiency() + c.eff_shift, 1e-9) << i;
        }
    }
}

} // namespace configuration_chain_test
