/*
 * Checks which motor the selectors choose for a pump and the power they size it for. The helpers
 * build a pump and hydraulics with a known shaft power at the design point, and choose passes both
 * through a selector made by a factory. The factories under test draw on one motor list, on motors
 * mapped to a key, or on the pump's own list. The other cases cover pumps that get a power but no
 * motor, and sizing at the test speed when the pump is configured at another speed.
 */
#include "../search/speed_test_pumps.h"

#include <tdr/pumpcatalog/motors/motor_selector.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/motors/motor_table.h>

#include <gtest/gtest.h>

#include <functional>

namespace motor_choice_test {

using namespace speed_test_pumps;
using namespace tdr::pump_catalog::motors;

namespace {

const double watts_per_hp = 746.0;

// One 10 in trim at 1800 rpm (synchronous and test speed) whose configured curve is the
// catalog curve: the point at 0.01 m³/s and 35 m takes the given shaft power.
CPump pump_at_1800()
{
    tdr::pump_catalog::pumps::catalog_speeds speeds;
    // With the three speeds equal to the 1800 rpm of the trim, the test-speed step leaves the
    // power as given, so the tests can predict the motor from the watts they pass in.
    speeds.synch = speeds.test = speeds.max = rpm_to_speed(1800);
    auto container = std::make_shared<tdr::pump_catalog::pumps::diameter_curve_container>(speeds);
    pump_hydraulics h;
    h.Curves.push_back(performance_curve(std::make_shared<DiameterCurveType>(inches(10), 1800u, false, ""), 0, {}));
    container->set_hydraulics(h);
    CPump pump;
    pump.set_curves(container);
    return pump;
}

calcs::configured_hydraulics hydraulics_with_duty_power(double watts)
{
    performance_curve c(std::make_shared<DiameterCurveType>(inches(10), 1800u, false, ""), 0, {});
    // The middle row is the design point and carries the power under test. The last row takes 2000
    // W more, so a choice based on the end of the curve would show up as a larger motor.
    for (const row& r : {row{0, 40, 0.0, 4000.0}, row{0.01, 35, 60.0, watts}, row{0.02, 25, 65.0, watts + 2000}})
        c.push_back(point(r.flow, r.head, r.eff, r.power));
    pump_hydraulics set;
    set.Curves = {c};
    calcs::configured_hydraulics h(c, set);
    // choose dereferences these options when it records the hydraulics, so they must be set.
    h.options = std::make_shared<options>();
    return h;
}

// The design point lies on the curve, so the duty point is the design point.
const search::design_point duty(UnitValue<FLOW>(10, 0.01), UnitValue<HEAD>(9, 35.0));

std::shared_ptr<const CMotorList> nema_tefc() { return CMotorTable::make_default()->find_list("NEMA", "TEFC"); }

// What a scan of the list finds: the first motor after the placeholder at 1800 rpm whose
// rating times the service factor covers the power.
boost::optional<Motor> scan(const CMotorList& list, double watts, double service_factor)
{
    for (std::size_t i = 1; i < list.size(); ++i) {
        const Motor m = list.motor_at(static_cast<unsigned>(i));
        // The rating that is needed is watts / (746 x factor): 9000 W needs 12.06 hp at 1.0 and
        // 10.49 hp at 1.15.
        if (m.get_speed() == 1800 && m.get_hp() * service_factor * watts_per_hp >= watts) return m;
    }
    return boost::none;
}

boost::optional<Motor> choose(const motor_selector_factory& factory, CPump& pump,
                              const calcs::configured_hydraulics& h)
{
    const auto selector = factory.make_selector();
    // The selector is given the pump first, then the hydraulics, and is asked for the motor only
    // after both.
    pump.accept(*selector);
    selector->record_hydraulics(pump, *h.options, h);
    return selector->selected_motor();
}

motor_list_selector_factory list_factory(const CMotorList& motors, double service_factor, int method = 1)
{
    // The tests leave the sizing method at 1, because method 0 chooses no motor.
    return motor_list_selector_factory(motors, method, duty, UnitValue<HEAD>(9, 0.0), 1,
                                       tdr::pump_catalog::catalog::catalog_flags(), true, false, service_factor);
}

// The sizing power of hydraulics handed over as they are, without the test-speed step.
optional_power selector_power(const motor_selector_factory& factory, CPump& pump, calcs::configured_hydraulics h)
{
    const auto selector = factory.make_selector();
    pump.accept(*selector);
    // Visiting the hydraulics directly, instead of going through record_hydraulics, keeps them at
    // the speed they were configured for.
    h.accept(*selector);
    return selector->sizing_power();
}

Motor rated(double hp)
{
    // The kW rating follows from the hp rating, so 10 hp is also 7.46 kW and both describe one
    // power. The speed matches pump_at_1800.
    return Motor(1800, hp, hp * 0.746, "X", 1.0, "NEMA", "TEFC", std::numeric_limits<double>::infinity());
}

} // namespace

TEST(MotorChoice, ListSelectorTakesTheFirstMotorThatCoversTheDutyPower)
{
    const CMotorList& list = *nema_tefc();
    struct Case {
        double watts, service_factor;
    };
    const Case cases[] = {{5000, 1.0}, {9000, 1.0}, {9000, 1.15}, {20000, 1.0}, {60000, 1.25}};
    for (const Case& c : cases) {
        CPump pump = pump_at_1800();
        const auto expected = scan(list, c.watts, c.service_factor);
        // Without a motor from the scan there would be nothing to compare, so a power beyond the
        // list stops the test here.
        ASSERT_TRUE(expected) << c.watts;
        const auto chosen = choose(list_factory(list, c.service_factor), pump, hydraulics_with_duty_power(c.watts));
        ASSERT_TRUE(chosen) << c.watts;
        EXPECT_EQ(chosen->get_hp(), expected->get_hp()) << c.watts << " W x " << c.service_factor;
    }
}

TEST(MotorChoice, ChooseListedMotorAtTheEdgeAndWithoutSizing)
{
    const CMotorList& list = *nema_tefc();
    const auto h = hydraulics_with_duty_power(7460);
    const UnitValue<TEMPERATURE> cool(0, 60.0);
    // Varies only the four inputs that decide between a motor and none. The power is passed apart
    // from the hydraulics, which stay at 7460 W even when a case asks for 7461 W.
    const auto pick = [&](int method, optional_power power, bool speed_curves, bool no_motor_sizing) {
        pumps::pump_flags flags;
        flags.no_motor_sizing = no_motor_sizing;
        return choose_listed_motor(list, h, flags, 1800, method, cool, speed_curves, power, boost::none, boost::none,
                                   boost::none, boost::none, 1, 1.0);
    };
    const auto watts = [](double w) { return optional_power(power_quantity::from_value(w)); };
    // 10 hp of 746 W.
    ASSERT_TRUE(pick(1, watts(7460), false, false));
    // 10 x 746 = 7460 W, so a rating equal to the required power still fits, and 1 W more moves
    // the choice up to 15 hp.
    EXPECT_EQ(pick(1, watts(7460), false, false)->get_hp(), 10.0);
    EXPECT_EQ(pick(1, watts(7461), false, false)->get_hp(), 15.0);
    // No sizing, nothing to size for, speed curves, or a pump that sizes no motor: no motor.
    EXPECT_FALSE(pick(0, watts(7460), false, false));
    EXPECT_FALSE(pick(1, boost::none, false, false));
    EXPECT_FALSE(pick(1, watts(7460), true, false));
    EXPECT_FALSE(pick(1, watts(7460), false, true));
}

TEST(MotorChoice, SpeedCurvePumpsGetASizingPowerButNoMotor)
{
    CPump pump = variable_speed_pump();
    options o = speed_options(3550);
    const auto h = pump.configure(o);
    const auto selector = list_factory(*nema_tefc(), 1.0).make_selector();
    pump.accept(*selector);
    selector->record_hydraulics(pump, o, h);
    // The missing motor must not be read as a missing power: the selector still reports what it
    // sized for.
    EXPECT_FALSE(selector->selected_motor());
    const auto power = selector->sizing_power();
    ASSERT_TRUE(power);
    EXPECT_GT(power->value(), 0.0);
}

TEST(MotorChoice, KeyedChoiceTakesEveryMappedMotorAtFactorOne)
{
    // Three motors share one key, so the selector has to consider the whole range of entries under
    // K1 and not just one of them.
    keyed_motor_selector_factory::motor_map_type map{{"K1", rated(10)}, {"K1", rated(15)}, {"K1", rated(20)}};
    // The service factor of 1.15 is passed in to show that it has no effect on the keyed choice.
    const keyed_motor_selector_factory factory(map, 1, duty, UnitValue<HEAD>(9, 0.0), 1,
                                               tdr::pump_catalog::catalog::catalog_flags(), true, false, 1.15);
    struct Case {
        const char* key;
        double watts;
        boost::optional<double> hp;
    };
    // At factor 1.0 the three motors cover 7460, 11190 and 14920 W. 8000 W therefore takes 15 hp,
    // although 10 hp x 1.15 would reach 8579 W, and 20000 W is beyond them all.
    const Case cases[] = {
        {"K1", 7000, 10.0},  // the first motor mapped to the key takes part
        {"K1", 8000, 15.0},  // 10 hp x 1.15 would cover it; the keyed choice uses 1.0
        {"K1", 20000, boost::none},
        {"K9", 7000, boost::none},
        {"", 7000, boost::none},
    };
    for (const Case& c : cases) {
        CPump pump = pump_at_1800();
        pump.motor_key = c.key;
        const auto chosen = choose(factory, pump, hydraulics_with_duty_power(c.watts));
        ASSERT_EQ(bool(chosen), bool(c.hp)) << c.key << " " << c.watts;
        if (c.hp) EXPECT_EQ(chosen->get_hp(), *c.hp) << c.key << " " << c.watts;
    }
}

TEST(MotorChoice, ManufacturerListOnlyWhenThePumpHasOne)
{
    // The default Motor fills the first place, which the search skips; without it the 10 hp motor
    // would never be considered.
    const CMotorList factory_motors = *make_motor_list({Motor(), rated(10), rated(15)});
    const mfg_motor_list_selector_factory factory(factory_motors, 1, duty, UnitValue<HEAD>(9, 0.0), 1,
                                                  tdr::pump_catalog::catalog::catalog_flags(), true, false, 1.0);
    CPump plain = pump_at_1800();
    EXPECT_EQ(choose(factory, plain, hydraulics_with_duty_power(7000))->get_hp(), 10.0);

    CPump own = pump_at_1800();
    own.set_mfg_motor_list(make_motor_list({Motor(), rated(12.5)}));
    // 7000 W needs 9.38 hp, which the factory's 10 hp would cover too. Getting 12.5 hp shows that
    // the pump's own list replaces the factory's.
    EXPECT_EQ(choose(factory, own, hydraulics_with_duty_power(7000))->get_hp(), 12.5);
    EXPECT_FALSE(choose(factory, own, hydraulics_with_duty_power(12000))) << "the factory's 15 hp is not asked";
}

TEST(MotorChoice, SizedAtTheTestSpeed)
{
    // Configured at 1500 rpm, sized at the test speed of 1750 rpm: the power at the design
    // point of the pump configured at 1750 rpm.
    CPump pump = one_trim_pump(true);
    const options at_1500 = trim_options(1500);
    const options at_1750 = trim_options(1750);
    const auto factory = list_factory(*nema_tefc(), 1.0);
    // Runs the full path with the test-speed step and returns the selector, so that its sizing
    // power can be read afterwards.
    const auto recorded = [&](const options& o, const calcs::configured_hydraulics& h) {
        const auto selector = factory.make_selector();
        pump.accept(*selector);
        selector->record_hydraulics(pump, o, h);
        return selector;
    };
    const auto h_1500 = pump.configure(at_1500);
    const auto h_1750 = pump.configure(at_1750);
    const auto slower = selector_power(factory, pump, h_1500);
    const auto direct = recorded(at_1750, h_1750)->sizing_power();
    const auto moved = recorded(at_1500, h_1500)->sizing_power();
    ASSERT_TRUE(direct);
    ASSERT_TRUE(moved);
    ASSERT_TRUE(slower);
    EXPECT_DOUBLE_EQ(moved->value(), direct->value());
    // Guards the equality above: if speed made no difference to the power, moved and direct would
    // agree even without the test-speed step.
    EXPECT_LT(slower->value(), direct->value() * 0.9);

    // A basis without a speed cannot be moved to the test speed: nothing is recorded.
    CPump at_1800 = pump_at_1800();
    calcs::configured_hydraulics no_speed = hydraulics_with_duty_power(5000);
    // An air pressure takes the place of the diameter and speed as the basis, and the options
    // below get the same one, so neither offers a speed to convert from.
    no_speed.curve.set_basis(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 60.0), ""));
    options air;
    air.curve = no_speed.curve.get_basis();
    const auto selector = factory.make_selector();
    at_1800.accept(*selector);
    selector->record_hydraulics(at_1800, air, no_speed);
    // The cast is to a reference, so a selector of another type would throw and fail the test
    // rather than pass unnoticed.
    EXPECT_FALSE(dynamic_cast<dynamic_motor_selector&>(*selector).is_ready());
    EXPECT_FALSE(selector->sizing_power());
}

} // namespace motor_choice_test
