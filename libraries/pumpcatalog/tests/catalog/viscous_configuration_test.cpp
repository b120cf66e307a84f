// Viscosity corrections and motor slip through the whole configuration of a pump.

#include "../../samples/demo_catalog.h"
#include "../search/speed_test_pumps.h"

#include <tdr/datatables/fluid.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace viscous_configuration_test {

using namespace speed_test_pumps;
using tdr::pump_catalog::AODD_Pump;
using tdr::pump_catalog::calcs::transforms::viscosity_correction_info;

namespace {

std::shared_ptr<CFluid> viscous_liquid(const UnitValue<VISCOSITY>& viscosity, double kg_per_m3)
{
    auto f = std::make_shared<CFluid>();
    f->SetUserFluidValues("test liquid", 3, UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(),
                          UnitValue<DENSITY>(1, kg_per_m3), viscosity, UnitValue<PRESSURE>(0, 0.5), 0.0);
    return f;
}

std::shared_ptr<CPump> demo_pump(const char* size)
{
    const auto catalog = tdr::pump_catalog::samples::make_demo_catalog();
    for (const auto& p : catalog->pumps)
        if (p->props.size == size) return p;
    return nullptr;
}

void expect_relative(double actual, double expected, double tolerance, const char* what, std::size_t i)
{
    EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << what << " at point " << i;
}

} // namespace

TEST(ViscousConfiguration, CentrifugalPumpMatchesTheMethodPointByPoint)
{
    const auto pump = demo_pump("3x4-10");
    ASSERT_TRUE(pump);
    options o = trim_options(1750);
    o.curve = std::make_shared<DiameterCurveType>(inches(10.5), 1750u, false, "");
    o.fluid = viscous_liquid(UnitValue<VISCOSITY>(1, 100.0), 900.0);

    const performance_curve water = pump->configure_without_transforms(o).curve;
    const auto viscous = pump->configure(o);

    // The method by hand, on the uncorrected curve: its best point, B, the factors, each point.
    std::size_t best = 1;
    for (std::size_t i = 1; i < water.size(); ++i)
        if (*water.get_pt(i).efficiency() > *water.get_pt(best).efficiency()) best = i;
    // The unit table's gallon, so that only the method is checked here.
    const double q_bep = tdr::units::gpm.from_base(water.get_pt(best).flow().value());
    const double h_bep = tdr::units::ft.from_base(water.get_pt(best).head().value());
    const double b = 26.6 * 10.0 * std::pow(h_bep, 1.0 / 16) / (std::pow(q_bep, 3.0 / 8) * std::pow(1750.0, 0.25));
    const double c_q = std::exp(-0.165 * std::pow(std::log10(b), 3.15) * std::log(2.71));
    const double c_eta = std::exp(-0.0547 * std::pow(b, 0.69) * std::log(b));
    ASSERT_GT(b, 1.0);

    const performance_curve& curve = viscous.curve;
    ASSERT_EQ(curve.size(), water.size());
    EXPECT_EQ(curve.get_pt(0).flow().value(), 0.0);
    EXPECT_EQ(curve.get_pt(0).head(), water.get_pt(0).head());
    for (std::size_t i = 1; i < water.size(); ++i) {
        const curve_point& w = water.get_pt(i);
        const double c_h = 1 - (1 - c_q) * std::pow(w.flow().value() / water.get_pt(best).flow().value(), 0.75);
        const double q = w.flow().value() * c_q;
        const double h = w.head().value() * c_h;
        const double eta = *w.efficiency() * c_eta;
        expect_relative(curve.get_pt(i).flow().value(), q, 1e-9, "flow", i);
        expect_relative(curve.get_pt(i).head().value(), h, 1e-9, "head", i);
        ASSERT_TRUE(curve.get_pt(i).power());
        expect_relative(curve.get_pt(i).power()->value(), 900.0 * 9.80665 * q * h / (eta / 100), 1e-9, "power", i);
    }

    const viscosity_correction_info& r = viscous.viscosity_corrections;
    ASSERT_TRUE(r.flow_factor && r.efficiency_factor && r.head_factor);
    expect_relative(*r.flow_factor, c_q, 1e-9, "flow factor", 0);
    expect_relative(*r.efficiency_factor, c_eta, 1e-9, "efficiency factor", 0);
    expect_relative(*r.head_factor, c_q, 1e-9, "head factor", 0);
    viscosity_correction_info flags = r;
    flags.flow_factor = flags.efficiency_factor = flags.head_factor = boost::none;
    viscosity_correction_info expected;
    expected.correction_required = expected.correction_applied = true;
    EXPECT_EQ(flags, expected);

    // Water changes nothing and leaves the default record.
    o.fluid = viscous_liquid(UnitValue<VISCOSITY>(1, 1.0), 998.2);
    const auto thin = pump->configure(o);
    EXPECT_EQ(thin.viscosity_corrections, viscosity_correction_info());
    EXPECT_EQ(thin.curve.get_pt(3).flow(), water.get_pt(3).flow());
}

TEST(ViscousConfiguration, DiscPumpDividesItsCurves)
{
    const auto pump = demo_pump("D-3");
    ASSERT_TRUE(pump);
    ASSERT_TRUE(dynamic_cast<const tdr::pump_catalog::Disc_Pump*>(pump.get()));
    options o = trim_options(1150);
    o.curve = std::make_shared<DiameterCurveType>(inches(12), 1150u, false, "");
    o.fluid = viscous_liquid(UnitValue<VISCOSITY>(0, 1750.0), 1000.0);

    const performance_curve water = pump->configure_without_transforms(o).curve;
    const auto viscous = pump->configure(o);
    ASSERT_EQ(viscous.curve.size(), water.size());
    for (std::size_t i = 0; i < water.size(); ++i) {
        expect_relative(viscous.curve.get_pt(i).flow().value(), water.get_pt(i).flow().value() / 1.175, 1e-12, "flow", i);
        expect_relative(viscous.curve.get_pt(i).head().value(), water.get_pt(i).head().value() / 1.125, 1e-12, "head", i);
    }
    const auto& r = viscous.viscosity_corrections;
    ASSERT_TRUE(r.flow_factor && r.head_factor && r.efficiency_factor);
    EXPECT_NEAR(*r.flow_factor, 1.175, 1e-12);
    EXPECT_NEAR(*r.head_factor, 1.125, 1e-12);
    EXPECT_EQ(*r.efficiency_factor, 1.0);
}

namespace {

// Air-operated: curves at 60 and 100 psi whose efficiency column is the air consumption.
std::shared_ptr<AODD_Pump> air_pump()
{
    pump_hydraulics h;
    for (double psi : {100.0, 60.0}) {
        performance_curve c(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, psi), ""), 0, {});
        const double k = psi / 100.0;
        c.push_back(point(0.0, 60 * k, 5.0 * k));
        c.push_back(point(0.002 * k, 45 * k, 12.0 * k));
        c.push_back(point(0.004 * k, 20 * k, 18.0 * k));
        h.Curves.push_back(c);
    }
    auto container = std::make_shared<tdr::pump_catalog::pumps::air_pressure_curve_container>();
    container->set_hydraulics(h);
    auto pump = std::make_shared<AODD_Pump>();
    pump->set_curves(container);
    return pump;
}

options air_options(double cp)
{
    options o;
    o.curve = std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 100.0), "");
    o.fluid = viscous_liquid(UnitValue<VISCOSITY>(0, cp), 1000.0);
    return o;
}

} // namespace

TEST(ViscousConfiguration, AirOperatedPumpKeepsItsAirConsumption)
{
    const auto pump = air_pump();
    const performance_curve published = pump->get_hydraulics().Curves.front();
    struct Case {
        double cp, flow_factor;
    };
    for (const Case& c : {Case{1.0, 1.0}, Case{1000.0, 0.93557}}) {
        SCOPED_TRACE(c.cp);
        const auto h = pump->configure(air_options(c.cp));
        ASSERT_EQ(h.curve.size(), published.size());
        for (std::size_t i = 0; i < published.size(); ++i) {
            const curve_point& p = h.curve.get_pt(i);
            EXPECT_NEAR(p.flow().value(), published.get_pt(i).flow().value() * c.flow_factor, 1e-8) << i;
            EXPECT_EQ(p.head(), published.get_pt(i).head()) << i;
            // No power or efficiency step touched the air consumption or made a power of it.
            EXPECT_TRUE(p.efficiency() == published.get_pt(i).efficiency()) << i;
            EXPECT_FALSE(p.power()) << i;
        }
        EXPECT_EQ(bool(h.viscosity_corrections.flow_factor), c.flow_factor != 1.0);
    }
}

namespace {

calcs::motor_curve steady_motor(double rpm)
{
    calcs::motor_curve m;
    for (double kw : {0.1, 50.0}) {
        calcs::motor_data_point p;
        p.power_output = P(kw * 1000);
        p.power_input = P(kw * 1100);
        p.motor_speed = si<speed_quantity>(rpm / 60.0);
        m.push_back(p);
    }
    return m;
}

} // namespace

TEST(ViscousConfiguration, MotorSlipRebuildsCurvesOnlyForPumpsThatAskForIt)
{
    CPump pump = one_trim_pump(true);
    options plain = trim_options(1750);
    options motors = plain;
    motors.orig_motor_curve = steady_motor(1750);
    motors.new_motor_curve = steady_motor(1760);

    const auto reference = pump.configure(plain);
    // Without the flag the motors change nothing.
    EXPECT_EQ(pump.configure(motors).curve, reference.curve);

    auto flags = pump.get_pump_flags();
    flags.motor_slip = true;
    pump.set_pump_flags(flags);
    EXPECT_EQ(pump.configure(plain).curve, reference.curve);
    const auto slipped = pump.configure(motors);
    const double r = 1760.0 / 1750.0;
    // The rebuilt points keep the published powers scaled to the new speed; the efficiencies
    // that the configuration keeps otherwise come from those powers.
    const performance_curve published = pump.get_hydraulics().Curves.front();
    ASSERT_EQ(slipped.curve.size(), reference.curve.size());
    for (std::size_t i = 0; i < reference.curve.size(); ++i) {
        const curve_point& p = slipped.curve.get_pt(i);
        const curve_point& w = reference.curve.get_pt(i);
        EXPECT_NEAR(p.flow().value(), w.flow().value() * r, 1e-15) << i;
        EXPECT_NEAR(p.head().value(), w.head().value() * r * r, 1e-12) << i;
        ASSERT_TRUE(p.power()) << i;
        expect_relative(p.power()->value(), published.get_pt(i).power()->value() * r * r * r, 1e-12, "power", i);
        ASSERT_TRUE(p.speed()) << i;
        EXPECT_NEAR(p.speed()->value() * 60, 1760.0, 1e-9) << i;
    }
    // Every published curve is rebuilt too.
    ASSERT_FALSE(slipped.hydraulics.Curves.empty());
    EXPECT_NEAR(slipped.hydraulics.Curves.front().get_pt(2).flow().value(),
                reference.hydraulics.Curves.front().get_pt(2).flow().value() * r, 1e-15);
}

} // namespace viscous_configuration_test
