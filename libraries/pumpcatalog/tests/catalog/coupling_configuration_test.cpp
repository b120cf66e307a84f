/*
 * Checks what a shaft coupling does to a configured pump curve, for vertical turbine columns and
 * for magnetic couplings. The turbine test configures a pump without a coupling, lets the selector
 * propose couplings for that result, then configures again with each one and compares the curves
 * point by point with separate column, thrust and power formulas. The magnet test configures a
 * pump whose coupling carries a size table and checks that the magnet is chosen again from the
 * power at the configured speed. Configuring can change the coupling object handed in, so its
 * state is set beforehand and read afterwards.
 */
#include "../search/speed_test_pumps.h"
#include "vertical_turbine_test_pump.h"
#include "../transforms/vt_loss_fixtures.h"
#include "../vertical_turbine/vt_fixtures.h"

#include <tdr/datatables/fluid.h>
#include <tdr/pumpcatalog/configuration/coupling_selector.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/coupling/magnetic_coupling.h>
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/vertical_turbine_calculations/calculations.h>

#include <gtest/gtest.h>

namespace coupling_configuration_test {

using namespace speed_test_pumps;
using tdr::pump_catalog::configuration::simple_multi_stage_options;
using tdr::pump_catalog::coupling::magnetic_coupling;
using tdr::pump_catalog::coupling::vertical_turbine_coupling;
namespace vt = tdr::vertical_turbine::calcs;

namespace {

std::shared_ptr<CFluid> liquid(double fahrenheit, double kg_per_m3, double centipoise)
{
    auto f = std::make_shared<CFluid>();
    f->SetUserFluidValues("test liquid", 3, UnitValue<TEMPERATURE>(0, fahrenheit), UnitValue<PRESSURE>(),
                          UnitValue<DENSITY>(1, kg_per_m3), UnitValue<VISCOSITY>(0, centipoise),
                          UnitValue<PRESSURE>(0, 0.5), 0.0);
    return f;
}

// Three stages in a 30 m well with 2 bar suction, pumping water of 998 kg/m³ and 1 cP.
simple_multi_stage_options well_options()
{
    simple_multi_stage_options o;
    o.curve = std::make_shared<DiameterCurveType>(inches(8), 1770u, false, "");
    o.stages = 3;
    o.fluid = liquid(68, 998.0, 1.0);
    o.atmospheric_pressure = tdr::pump_catalog::configuration::pressure_quantity::from_value(101325);
    o.well.setting_depth = H(30.0);
    o.well.suction_pressure = tdr::pump_catalog::configuration::pressure_quantity::from_value(2e5);
    return o;
}

// What the coupling does to a curve configured without it, from the column hydraulics and
// the thrust and power formulas.
void expect_coupling_effect(const performance_curve& without, const performance_curve& with,
                            const vertical_turbine_coupling& c)
{
    // These numbers, and the 30 m, 2e5 Pa and 101325 Pa used below, repeat well_options and must
    // change with it. The speed is in revolutions per second: 1770 / 60 = 29.5.
    const double rho = 998.0, g = 9.80665, n = 1770.0 / 60.0;
    const curve_basis_geometry& geometry = without.geometry();
    // The bowls take up part of the setting depth, so only the rest is column: 30 - 1.5 = 28.5 m
    // for three stages.
    const double column = 30.0 - geometry.bowl_height->value();
    // The shaft diameter is stored in inches and converted here, while the pipe bore is already in
    // metres.
    const double d = c.shaft->diameter.value() * 0.0254;
    const double bore = c.column_pipe.inside_diameter.value();
    // The liquid rises in the ring between shaft and pipe, so the area is the difference of two
    // circles, and the hydraulic diameter passed to the friction formula is bore - d.
    const double area = vt_loss_fixtures::pi / 4 * (bore * bore - d * d);
    const double sleeve_area = c.shaft->diameter.value() * 0.002;

    const double bowl_shaft_end = vt::thrust_on_bowl_shaft_end(geometry.shaft_diameter->value(), 2e5);
    // The fixture's steel and its 1.5 kg/m of couplings per inch of lineshaft.
    const double weights = (geometry.mass->value() + geometry.shaft_mass->value()) * g +
                           vt::line_shaft_weight(d, column, 7850) +
                           vt::total_coupling_weight(column, 1.5 * c.shaft->diameter.value());
    // Depends on shaft size, column length and speed but not on flow, so one value serves the
    // whole curve.
    const double lineshaft = vt::line_shaft_mechanical_frictional_power_loss(d, column, n);

    ASSERT_EQ(with.size(), without.size());
    for (std::size_t i = 0; i < without.size(); ++i) {
        SCOPED_TRACE(i);
        const curve_point& a = without.get_pt(i);
        const curve_point& b = with.get_pt(i);
        const double q = a.flow().value();
        // Without flow the friction is set to 0 directly, as the Colebrook formula needs a
        // Reynolds number above zero.
        const double friction =
            q > 0 ? column * vt_loss_fixtures::colebrook_loss_per_metre(q, 0.001, rho, 4.6e-5, bore - d, area) : 0.0;
        // Besides the friction, the column length itself is taken off the head, so even the
        // shut-off point drops by 28.5 m.
        const double head = a.head().value() - friction - column;
        // The tolerance is a thousandth of the friction, since the friction factor is solved
        // separately on each side, but at least 1e-6 m so that the shut-off point has some room.
        EXPECT_NEAR(b.head().value(), head, 1e-3 * std::max(friction, 1e-3));

        ASSERT_TRUE(a.hydraulic_thrust());
        ASSERT_GT(a.hydraulic_thrust()->value(), 0.0);
        // The pressure at the packing follows from the head with the coupling, after the column
        // losses, so the head has to be right before this thrust can be.
        const double sleeve = vt::thrust_on_shaft_sleeve_at_packing(2e5, rho * g * b.head().value(), 101325, sleeve_area);
        // The pressure on the shaft end and on the sleeve relieves the impeller thrust, while the
        // weights of rotor, lineshaft and couplings add to it.
        const double thrust = a.hydraulic_thrust()->value() - bowl_shaft_end - sleeve + weights;
        ASSERT_TRUE(b.total_thrust());
        EXPECT_NEAR(b.total_thrust()->value(), thrust, 1e-9 * thrust);

        // Powers come from the efficiencies: the shut-off point has none, with or without column.
        ASSERT_EQ(bool(a.power()), q > 0);
        ASSERT_EQ(bool(b.power()), q > 0);
        if (q > 0) {
            const double power = a.power()->value();
            // The bearing loss is worked out from the total thrust just checked, so it differs
            // from point to point, unlike the lineshaft loss.
            EXPECT_NEAR(b.power()->value(), power + lineshaft + vt::thrust_bearing_fractional_power_loss(thrust, n),
                        1e-6 * power);
        }
    }
}

} // namespace

TEST(CouplingConfiguration, VerticalTurbineWithEachProposedCoupling)
{
    const CPump pump = vertical_turbine_pump();
    vt_fixture column;
    tdr::pump_catalog::configuration::vertical_turbine_coupling_selector selector(
        std::make_shared<column_data>(column.data.lineshafts, column_pipes(), column.data.seals));
    CPumpSelection criteria;
    // The same depth as in well_options; the couplings are selected for this one and configured
    // with that one.
    criteria.setting_depth = CPumpSelection::length_quantity(30.0, tdr::units::meters);
    criteria.column_pipe_schedule = std::string("STD");
    // The packing whose sleeve area is 0.002 m² per stored inch of lineshaft.
    criteria.seal_key = std::string("P1");

    simple_multi_stage_options o = well_options();
    const auto without = pump.configure(o);
    // Three stages: three bowl heights.
    ASSERT_TRUE(without.curve.geometry().bowl_height);
    ASSERT_DOUBLE_EQ(without.curve.geometry().bowl_height->value(), 1.5);
    // The impeller thrust of the whole pump comes from each point's thrust factor at the density.
    const double thrust_factors[] = {89, 90, 92, 97, 104};
    ASSERT_EQ(without.curve.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const curve_point& p = without.curve.get_pt(i);
        ASSERT_TRUE(p.hydraulic_thrust()) << i;
        EXPECT_NEAR(p.hydraulic_thrust()->value(), thrust_factors[i] * p.head().value() * 998.0 / 998.2060929, 1e-8)
            << i;
    }
    // The selector works from the result configured without a coupling, so the column's effect is
    // not counted twice.
    const auto couplings = selector.select(without, criteria, pump);
    ASSERT_EQ(couplings.size(), 4u);
    for (const auto& c : couplings) {
        // The cast to a reference throws if the selector proposes another kind of coupling, which
        // fails the test.
        const auto& vt_coupling = dynamic_cast<const vertical_turbine_coupling&>(*c);
        SCOPED_TRACE(std::to_string(vt_coupling.shaft->diameter.value()) + " in lineshaft");
        o.coupling = c;
        const auto with = pump.configure(o);
        expect_coupling_effect(without.curve, with.curve, vt_coupling);
        ASSERT_EQ(with.hydraulics.Curves.size(), without.hydraulics.Curves.size());
        // The configured curve is held apart from the curves in the hydraulics, and the coupling
        // must have been applied to both.
        expect_coupling_effect(without.hydraulics.Curves.front(), with.hydraulics.Curves.front(), vt_coupling);
    }
}

TEST(CouplingConfiguration, MagnetResizedFromTheMinimumFlowPower)
{
    CPump pump = one_trim_pump(true);
    // The type and size match the columns of the table below, so power is what decides between its
    // three rows.
    pump.props.mfg_type = "MD";
    pump.props.size = "1x2";
    auto table = std::make_shared<CTextTable>();
    table->LoadText("TYPE\tSPEED\tSIZE\tTEMPERATURE\tPOWER\tMagnet\tLoss\n"
                    "MD\t1750\t1x2\t150\t2\tM2\t0.1\n"
                    "MD\t1750\t1x2\t150\t3\tM3\t0.5\n"
                    "MD\t1750\t1x2\t150\t5\tM5\t0.9\n",
                    '\t');
    auto coupling = std::make_shared<magnetic_coupling>();
    coupling->hp_table = table;
    // Maps each setting to a column of the table: the added power is read from Loss and the
    // magnet's id from Magnet.
    coupling->settings = {{"AddedHP", "Loss"}, {"VendorID", "Magnet"}};
    // Neither the old id nor the loss of 9 occurs in the table, so a coupling that was not sized
    // again is noticed.
    coupling->magnet.vendor_id = "OLD";
    coupling->can_loss = 9.0;

    options o = trim_options(1750);
    o.fluid = liquid(100, 998.0, 1.0);
    o.coupling = coupling;
    const auto h = pump.configure(o);

    // Shut-off power 20 hp at 3550 rpm is 20 x (1750/3550)³ = 2.3955 hp: the 3 hp magnet.
    EXPECT_EQ(o.coupling.get(), coupling.get());
    EXPECT_EQ(coupling->magnet.vendor_id, "M3");
    EXPECT_EQ(coupling->can_loss, 0.5);
    ASSERT_TRUE(h.options);
    const auto& held = dynamic_cast<const magnetic_coupling&>(*h.options->coupling);
    // The result holds a coupling of its own, with the same new size as the caller's object, which
    // was updated in place.
    EXPECT_NE(&held, coupling.get());
    EXPECT_EQ(held.magnet.vendor_id, "M3");
    EXPECT_EQ(held.can_loss, 0.5);
    // The re-sized loss is the one the coupling transform adds.
    ASSERT_TRUE(h.curve.get_pt(0).power());
    // About 2.396 hp at shut-off plus the 0.5 hp of M3 gives 2.896 hp. The old loss of 9 would
    // show here if the transform ran before the sizing.
    EXPECT_NEAR(tdr::units::hp_elec.from_base(h.curve.get_pt(0).power()->value()),
                20 * std::pow(1750.0 / 3550, 3) + 0.5, 1e-3);

    // An empty magnet table sizes nothing.
    auto unsized = std::make_shared<magnetic_coupling>(*coupling);
    unsized->hp_table = std::make_shared<CTextTable>();
    unsized->magnet.vendor_id = "OLD";
    unsized->can_loss = 0.25;
    o.coupling = unsized;
    pump.configure(o);
    EXPECT_EQ(unsized->magnet.vendor_id, "OLD");
    EXPECT_EQ(unsized->can_loss, 0.25);
}

} // namespace coupling_configuration_test
