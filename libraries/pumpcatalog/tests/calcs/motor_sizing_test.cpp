/*
 * Checks the power a motor is sized to, from the curve reading at the design point up to the
 * selection-level result in the user's unit. design_point_power supplies the reading,
 * sizing_power_for_method picks between it and the curve maxima, and motor_sizing_power does both
 * from a selection's criteria. Input that leaves nothing to size to gives a power of 0, not an
 * error.
 */
#include "../test_curves.h"
#include "us_units.h"

#include <tdr/datatables/fluid.h>
#include <tdr/pumpcatalog/calcs/motor_sizing.h>
#include <tdr/pumpcatalog/search/criteria_calcs.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <gtest/gtest.h>

namespace motor_sizing_test {

using namespace pumpcatalog_test;
using namespace us_units;
using tdr::pump_catalog::search::design_point;

namespace {

double hp(power_quantity p) { return tdr::units::hp_elec.from_base(p.value()); }

// Power rises to 6 hp at the end of the configured curve; the larger catalog curve reaches 9 hp.
configured_hydraulics sized_pump(bool with_power = true)
{
    // The scale acts on head and power but leaves flow and efficiency alone, so the 1.5 curve ends
    // at 9 hp and the 1.0 curve at 6 hp, both at 200 gpm.
    auto curve = [&](double scale) {
        auto c = curve_in_us_units({{0, 80 * scale, 0.0, 2.0 * scale},
                                    {100, 70 * scale, 60.0, 4.0 * scale},
                                    {200, 40 * scale, 65.0, 6.0 * scale}});
        if (!with_power)
            for (auto& p : c.points()) p.set_power(boost::none);
        return c;
    };
    pump_hydraulics h;
    h.Curves = {curve(1.5), curve(1.0)};
    return configured_hydraulics(curve(1.0), h);
}

std::shared_ptr<CFluid> water()
{
    auto f = std::make_shared<CFluid>();
    f->SetUserFluidValues("water", 3, UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(), UnitValue<DENSITY>(1, 998.0),
                          UnitValue<VISCOSITY>(0, 1.0), UnitValue<PRESSURE>(0, 0.3), 0.0);
    return f;
}

// Bundles criteria with a fluid, since the design point power needs a density, and with the power
// unit the result is to be given in: 1 for hp, 0 for kW.
struct selection {
    CPumpSelection criteria;
    explicit selection(int method, int power_unit = 1, double flow = 150, double head = 60)
    {
        auto units = std::make_shared<Units>();
        units->SetUserUnit(POWER, power_unit);
        criteria.reset(water(), units, nullptr, method, 0);
        criteria.set_design_point_criteria(flow, head, -1, 0, -1);
    }
};

} // namespace

// The rating goes by flow: 150 gpm is halfway between 4 and 6 hp, so 5 hp. The design head of 60
// ft is not on the curve there (55 ft) and would give about 4.67 hp if it were used. Unknown
// methods such as 4 and -1 size to 0.
TEST(MotorSizing, PowerForEachMethod)
{
    const auto h = sized_pump();
    const power_quantity at_design = design_point_power(h, design_point(gpm(150), ft(60)), si<density_quantity>(998));
    EXPECT_NEAR(hp(at_design), 5.0, 1e-6);

    struct Case {
        int method;
        double hp;
    };
    const Case cases[] = {{no_sizing, 0}, {size_to_design_point, 5}, {size_to_max_on_design_curve, 6},
                          {size_to_max_on_max_curve, 9}, {4, 0}, {-1, 0}};
    for (const auto& c : cases) EXPECT_NEAR(hp(sizing_power_for_method(h, c.method, at_design)), c.hp, 1e-6) << c.method;

    EXPECT_EQ(sizing_power_for_method(h, size_to_design_point, boost::none).value(), 0.0);
    // The maximum over the catalog curves comes from the hydraulics list alone; with an empty list
    // it is 0 even though the configured curve has power.
    const configured_hydraulics no_list(h.curve, pump_hydraulics());
    EXPECT_EQ(sizing_power_for_method(no_list, size_to_max_on_max_curve, at_design).value(), 0.0);
}

// Each line removes one requirement: the point, the density, a non-zero flow, power on the curve,
// and a flow within it (250 is past the end at 200).
TEST(MotorSizing, DesignPointPowerNeedsPointDensityAndPower)
{
    const auto h = sized_pump();
    const auto rho = si<density_quantity>(998);
    EXPECT_EQ(design_point_power(h, boost::none, rho).value(), 0.0);
    EXPECT_EQ(design_point_power(h, design_point(gpm(150), ft(60)), boost::none).value(), 0.0);
    EXPECT_EQ(design_point_power(h, design_point(gpm(0), ft(60)), rho).value(), 0.0);
    EXPECT_EQ(design_point_power(sized_pump(false), design_point(gpm(150), ft(60)), rho).value(), 0.0);
    EXPECT_EQ(design_point_power(h, design_point(gpm(250), ft(60)), rho).value(), 0.0);
}

// With this basis the head selects the place on the curve: 70 - 0.3 * 50 = 55 ft at 150 gpm.
// Rating by the flow of 20 gpm would give 2.4 hp instead. A head of 95 ft is above the 80 ft
// shutoff and gives 0.
TEST(MotorSizing, NpshCurvePumpIsRatedAtTheDesignHead)
{
    auto h = sized_pump();
    h.curve.set_basis(std::make_shared<NPSHCurveType>());
    // 55 ft lies at 150 gpm on the configured curve, where the power is 5 hp; the design flow is ignored.
    const auto p = design_point_power(h, design_point(gpm(20), ft(55)), si<density_quantity>(998));
    EXPECT_NEAR(hp(p), 5.0, 1e-4);
    EXPECT_EQ(design_point_power(h, design_point(gpm(20), ft(95)), si<density_quantity>(998)).value(), 0.0);
}

// The same pump is reported in the unit set on the selection, so the 6 hp maximum becomes 6 *
// 0.746 = 4.476 kW.
TEST(MotorSizing, ResultInTheSelectionsPowerUnit)
{
    const auto h = sized_pump();
    const auto in_hp = motor_sizing_power(h, selection(size_to_design_point, 1).criteria);
    EXPECT_EQ(in_hp.unit(), 1);
    EXPECT_NEAR(in_hp.value(), 5.0, 1e-9);
    const auto in_kw = motor_sizing_power(h, selection(size_to_max_on_design_curve, 0).criteria);
    EXPECT_EQ(in_kw.unit(), 0);
    EXPECT_NEAR(in_kw.value(), 6 * 0.746, 1e-6);

    for (int method : {0, 9}) EXPECT_EQ(motor_sizing_power(h, selection(method).criteria).value(), 0.0);
    // No design point: nothing to size to at the design point.
    EXPECT_EQ(motor_sizing_power(h, selection(size_to_design_point, 1, 0, 0).criteria).value(), 0.0);
}

} // namespace motor_sizing_test
