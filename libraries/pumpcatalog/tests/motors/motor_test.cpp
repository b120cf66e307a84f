/*
 * Checks a single Motor: reading it from a tab-separated row, working out input power, efficiency
 * and speed at a load, judging its fit for a request, comparing motors, and archiving in the
 * current and two older versions. parse_motor_line turns ratings and efficiencies into a curve of
 * output and input power, and the load calculations then work from that curve. The 10 hp motor
 * from nema_10hp() serves as the common reference, and the expected numbers follow from its row.
 * Unit system 1 uses the hp rating at 746 W per hp, and unit system 2 uses the kW rating.
 */
#include <tdr/pumpcatalog/motors/motor.h>

#include "../archive_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace motor_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::motors;
using pumpcatalog_test::from_xml;
using pumpcatalog_test::xml_archive;

namespace {

// A motor without a temperature limit reports infinity, so a comparison with a fluid temperature
// needs no special case.
const double infinite = std::numeric_limits<double>::infinity();

// The fields are hp, kW, speed, frame and then the efficiencies at full, three-quarter, half and
// quarter load. Changing any number here changes the expected values in several tests below.
Motor nema_10hp()
{
    return parse_motor_line("10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7", "NEMA", "TEFC");
}

// Takes the value in the base unit of power, so ratings in hp are written as a multiple of 746.
power_quantity W(double watts)
{
    return power_quantity::from_value(watts);
}

// The first argument is the unit index; for power, 2 means watts.
UnitValue<POWER> watts(double value)
{
    return UnitValue<POWER>(2, value);
}

// For temperature, index 0 is Fahrenheit and index 2, used further down, is Celsius.
UnitValue<TEMPERATURE> deg_f(double value)
{
    return UnitValue<TEMPERATURE>(0, value);
}

} // namespace

TEST(MotorRow, ReadsRatingsAndBuildsTheCurveFromTheEfficiencies)
{
    const Motor m = nema_10hp();
    EXPECT_EQ(m.get_speed(), 1800u);
    EXPECT_EQ(m.get_hp(), 10.0);
    EXPECT_EQ(m.get_kW(), 7.5);
    EXPECT_EQ(m.get_frame(), "215T");
    EXPECT_EQ(m.get_standard(), "NEMA");
    EXPECT_EQ(m.get_enclosure(), "TEFC");
    EXPECT_EQ(m.get_eff75(), 90.3);
    // The row ends after its eighth field, so the limit is infinite and the margin is 1.
    EXPECT_EQ(m.get_max_temperature().value(), infinite);
    EXPECT_EQ(m.get_motor_margin(), 1.0);

    // (7460 W + 7500 W) / 2 = 7480 W at full load.
    const double outputs[] = {1870, 3740, 5610, 7480};
    const double inputs[] = {2288.86, 4178.77, 6212.62, 8329.62};
    ASSERT_EQ(m.get_motor_curve().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(m.get_motor_curve()[i].output.value(), outputs[i]) << i;
        EXPECT_NEAR(m.get_motor_curve()[i].input.value(), inputs[i], 0.01) << i;
        EXPECT_FALSE(m.get_motor_curve()[i].speed) << i;
    }
}

TEST(MotorRow, OptionalFieldsAndSingleRatings)
{
    struct Case {
        const char* row;
        double max_temperature, margin, full_load_output;
    };
    // An asterisk, an empty field and an absent field all mean the default for the limit and the
    // margin. Blanks around a number are ignored, and so is an eleventh field.
    const Case cases[] = {
        {"10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7\t*\t*", infinite, 1.0, 7480},
        {"10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7\t\t", infinite, 1.0, 7480},
        {"10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7\t 140 \t1.15\textra", 140, 1.15, 7480},
        {"10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7\t*\t1.15", infinite, 1.15, 7480},
        // A row that states one rating has its curve on that rating, not half of it.
        {"10\t0\t1800\t215T\t89.8\t90.3\t89.5\t81.7", infinite, 1.0, 7460},
        {"0\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7", infinite, 1.0, 7500},
        {" 10 \t 7.5\t 1800 \t215T\t89.8\t90.3\t89.5\t81.7", infinite, 1.0, 7480},
    };
    for (const auto& c : cases) {
        const Motor m = parse_motor_line(c.row, "S", "E");
        EXPECT_EQ(m.get_max_temperature().value(), c.max_temperature) << c.row;
        EXPECT_EQ(m.get_motor_margin(), c.margin) << c.row;
        EXPECT_DOUBLE_EQ(m.get_motor_curve().back().output.value(), c.full_load_output) << c.row;
    }
}

TEST(MotorRow, KeepsEmptyFieldsInPlaceAndTheFrameAsWritten)
{
    const Motor m = parse_motor_line("10\t7.5\t1800\t 215 T \t89.8\t90.3\t89.5\t0", "S", "E");
    // The blanks stay in the frame, while numbers in the same row may be padded freely.
    EXPECT_EQ(m.get_frame(), " 215 T ");
    // A zero efficiency leaves its point without input power, the others unchanged.
    EXPECT_EQ(m.get_motor_curve()[0].input.value(), 0.0);
    EXPECT_NEAR(m.get_motor_curve()[1].input.value(), 4178.77, 0.01);
    // An empty frame is accepted and still holds its place, so the efficiencies after it are read
    // from the right fields. An empty rating is refused, as the next test shows.
    EXPECT_EQ(parse_motor_line("10\t7.5\t1800\t\t89.8\t90.3\t89.5\t81.7", "S", "E").get_frame(), "");
}

TEST(MotorRow, RefusesShortRowsAndTextThatIsNotANumber)
{
    const char* rows[] = {
        "10\t7.5\t1800\t215T\t89.8\t90.3\t89.5",         // seven fields
        "",                                             // nothing
        "10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7x", // not wholly a number
        "10\t\t1800\t215T\t89.8\t90.3\t89.5\t81.7",     // an empty rating
        "10\t7.5\t1800.5\t215T\t89.8\t90.3\t89.5\t81.7", // a speed must be whole
        "10\t7.5\t-1800\t215T\t89.8\t90.3\t89.5\t81.7",  // and not negative
        "10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7\thot",
    };
    // Any exception will do here, because the rows fail for different reasons and the test does
    // not fix the type.
    for (const char* row : rows) EXPECT_ANY_THROW(parse_motor_line(row, "S", "E")) << row;
}

TEST(Motor, InputAndEfficiencyAtALoad)
{
    const Motor m = nema_10hp();
    struct Case {
        int unit_system;
        double output, efficiency;
    };
    // At 1000 W the input stays at the 2288.86 W of the first point, which gives about 43.7
    // percent. At 7500 W in system 2 the load is past the last point at 7480 W but within the
    // rating, so the input stays at 8329.62 W and the result is about 90.04 percent. No load or a
    // negative one gives 0.
    const Case cases[] = {
        {1, 7480, 89.8},                       // beyond the 7460 W rating: full-load efficiency carried on
        {1, 1000, 100 * 1000 / 2288.8616891}, // below the first point: the first point's input
        {1, 3740, 89.5},                       // on a point
        {1, 0, 0},
        {1, -5, 0},
        {2, 7500, 100 * 7500 / 8329.6213808},  // within the 7500 W rating, past the last point
    };
    for (const auto& c : cases)
        EXPECT_NEAR(m.efficiency_at_power(c.unit_system, W(c.output)), c.efficiency, 1e-6) << c.output;

    // 2805 W lies halfway between the points at 1870 W and 3740 W, so linear interpolation gives
    // the mean of their inputs, about 3233.8 W.
    EXPECT_NEAR(m.input_power_at(1, W(2805)).value(), (2288.8616891 + 4178.7709497) / 2, 1e-6);
    EXPECT_EQ(m.input_power_at(1, W(-1)).value(), 0.0);
    // Without a curve the input is the output.
    EXPECT_EQ(Motor().input_power_at(1, W(1234)).value(), 1234.0);
}

TEST(Motor, SpeedAtALoadFollowsTheCurveSpeeds)
{
    // Built from its ratings alone, this motor has no curve, so there is no speed to give and the
    // result is empty.
    Motor m(1800, 10, 7.5, "215T", 1.0, "NEMA", "TEFC", infinite);
    EXPECT_FALSE(m.speed_at_power(W(100)));

    // Speed quantities count revolutions per second, so 1800 rpm is 30.
    const double rpm = 1.0 / 60.0;
    std::vector<motor_curve_point> curve(2);
    curve[0].output = W(1000);
    curve[0].input = W(1200);
    curve[0].speed = speed_quantity::from_value(1790 * rpm);
    curve[1].output = W(2000);
    curve[1].input = W(2300);
    curve[1].speed = speed_quantity::from_value(1780 * rpm);
    m.set_motor_curve(curve);
    // The two points fall by 10 rpm per 1000 W, and that line is carried on at both ends: 500 W
    // gives 1795 rpm and 3000 W gives 1770 rpm. Input power, by contrast, is held at the first
    // point for smaller loads.
    EXPECT_DOUBLE_EQ(m.speed_at_power(W(500))->value(), 1795 * rpm);
    EXPECT_DOUBLE_EQ(m.speed_at_power(W(3000))->value(), 1770 * rpm);
    // Far beyond the curve the extrapolated speed stops at 0.
    EXPECT_EQ(m.speed_at_power(W(1e6))->value(), 0.0);
    // A negative load is an error here, whereas input_power_at answers it with 0.
    EXPECT_THROW(m.speed_at_power(W(-1)), std::out_of_range);
}

TEST(Motor, SuitabilityForARequest)
{
    Motor hot_limited = parse_motor_line("10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7\t140", "NEMA", "TEFC");
    Motor with_margin = parse_motor_line("10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7\t*\t1.15", "NEMA", "TEFC");
    const Motor m = nema_10hp();
    struct Case {
        const Motor* motor;
        unsigned speed;
        double required_watts, fluid_degF;
        bool ignore_speed;
        int unit_system;
        double service_factor;
        int status;
    };
    // The service factor raises what the motor may give: 7460 * 1.15 = 8579 W covers 8500 W. The
    // motor's own margin raises the demand instead: 6486 * 1.15 = 7458.9 W fits in 7460 W, 6487 *
    // 1.15 = 7460.05 W does not. A wrong speed is reported as too small, and a fluid exactly at
    // the limit is already too hot.
    const Case cases[] = {
        {&m, 1800, 7460, 60, false, 1, 1.0, motor_fits},
        {&m, 1800, 7461, 60, false, 1, 1.0, motor_too_small},
        {&m, 1800, 7500, 60, false, 2, 1.0, motor_fits},
        {&m, 1800, 7501, 60, false, 2, 1.0, motor_too_small},
        {&m, 1800, 8500, 60, false, 1, 1.15, motor_fits},
        {&m, 3600, 100, 60, false, 1, 1.0, motor_too_small},
        {&m, 3600, 100, 60, true, 1, 1.0, motor_fits},
        {&m, 1800, 100, 1e6, false, 1, 1.0, motor_fits}, // no limit: never too hot
        {&hot_limited, 1800, 100, 140, false, 1, 1.0, motor_too_hot},
        {&hot_limited, 1800, 100, 139.9, false, 1, 1.0, motor_fits},
        {&with_margin, 1800, 6486, 60, false, 1, 1.0, motor_fits},
        {&with_margin, 1800, 6487, 60, false, 1, 1.0, motor_too_small},
    };
    for (const auto& c : cases) {
        // A new request for each case, so nothing set for one case carries over to the next.
        motor_sizing_request r;
        r.speed = c.speed;
        r.required_power = watts(c.required_watts);
        r.fluid_temperature = deg_f(c.fluid_degF);
        r.ignore_speed = c.ignore_speed;
        r.unit_system = c.unit_system;
        r.service_factor = c.service_factor;
        EXPECT_EQ(c.motor->is_suitable_for(r), c.status) << c.required_watts << " W, " << c.fluid_degF << " F";
    }
    // Without a required power only speed, limits and temperature count; a Celsius fluid
    // temperature is compared in Fahrenheit.
    EXPECT_EQ(hot_limited.is_suitable_without_limits(1800, boost::none, UnitValue<TEMPERATURE>(2, 60), false, 1, 1.0),
              motor_too_hot);
    EXPECT_EQ(hot_limited.is_suitable_without_limits(1800, boost::none, UnitValue<TEMPERATURE>(2, 59), false, 1, 1.0),
              motor_fits);
    // Pump limits come before the temperature.
    EXPECT_EQ(hot_limited.is_suitable(1800, boost::none, deg_f(200), false, boost::none, W(5 * 746.0), boost::none,
                                      boost::none, 1, 1.0),
              motor_above_pump_maximum);
}

TEST(Motor, PowerRangeOfThePump)
{
    // Both ratings are 100.03, so the same figure can be tried against a 100 hp and a 100 kW
    // maximum. The first lets it pass, the second does not.
    const Motor m100(3600, 100.03, 100.03, "405TS", 1.0, "S", "E", infinite);
    const Motor m10 = nema_10hp();
    const optional_power none;
    struct Case {
        const Motor* motor;
        optional_power min_hp, max_hp, min_kw, max_kw;
        int unit_system, status;
    };
    // The hp allowance is narrow: 99.9 * 1.00041 is about 99.94, so 100.03 hp is over that
    // maximum. When a motor breaks both limits, as 10 hp does with a minimum of 15 and a maximum
    // of 5, the maximum is reported. A rating equal to a limit fits.
    const Case cases[] = {
        {&m100, none, W(100 * 746.0), none, none, 1, motor_fits}, // 100.03 hp within 100 hp x 1.00041
        {&m100, none, none, none, W(100000), 2, motor_above_pump_maximum},
        {&m100, none, W(99.9 * 746.0), none, none, 1, motor_above_pump_maximum},
        {&m10, W(15 * 746.0), none, none, none, 1, motor_below_pump_minimum},
        {&m10, none, none, W(8000), none, 2, motor_below_pump_minimum},
        {&m10, W(15 * 746.0), W(5 * 746.0), none, none, 1, motor_above_pump_maximum},
        {&m10, W(10 * 746.0), W(10 * 746.0), none, none, 1, motor_fits},
        {&m10, W(0), W(-1), none, none, 1, motor_fits},           // limits of 0 or less do not count
        {&m10, W(15 * 746.0), none, W(8000), none, 0, motor_fits}, // an unknown unit system checks nothing
        {&m10, W(15 * 746.0), none, none, none, 2, motor_fits},    // US limits do not apply to kW
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.motor->check_power_range(c.min_hp, c.max_hp, c.min_kw, c.max_kw, c.unit_system), c.status)
            << c.motor->get_hp() << " hp, system " << c.unit_system;
}

TEST(Motor, RatingsAndTemperatureLimitInUnits)
{
    Motor m = nema_10hp();
    // The result is in watts and scaled by the second argument, the service factor: 10 * 746 for
    // system 1, and 7500 * 1.15 = 8625 for system 2.
    EXPECT_EQ(m.get_power_in(1, 1.0).value(), 7460.0);
    EXPECT_EQ(m.get_power_in(2, 1.15).value(), 7500.0 * 1.15);
    EXPECT_EQ(m.get_power(true).base_value().value(), 7460.0);
    // value() is in the unit of the rating, kW here, while base_value() above gives watts.
    EXPECT_EQ(m.get_power(false).value(), 7.5);
    EXPECT_DOUBLE_EQ(m.get_speed_quantity().value(), 30.0);
    // The limit is converted when it is set: 100 Celsius is kept as 212 with unit index 0,
    // Fahrenheit, so later comparisons need one unit.
    m.set_max_temperature(UnitValue<TEMPERATURE>(2, 100));
    EXPECT_DOUBLE_EQ(m.get_max_temperature().value(), 212.0);
    EXPECT_EQ(m.get_max_temperature().unit(), 0);
}

TEST(Motor, EqualityIgnoresMarginEfficienciesAndCurveSpeeds)
{
    const Motor a = nema_10hp();
    Motor b = parse_motor_line("10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7\t*\t1.25", "NEMA", "TEFC");
    EXPECT_EQ(a, b);
    auto curve = b.get_motor_curve();
    curve[0].speed = speed_quantity::from_value(29.0);
    b.set_motor_curve(curve);
    EXPECT_EQ(a, b);
    // Curve powers are compared exactly, so even a billionth of a watt makes the motors differ.
    // The curve speed changed just before does not count.
    curve[0].input = W(curve[0].input.value() + 1e-9);
    b.set_motor_curve(curve);
    EXPECT_NE(a, b);

    // Each motor departs from the reference in one respect. The changed full-load efficiency,
    // 89.9, shows through the curve input, and the last motor has the same ratings but no curve.
    const Motor differing[] = {
        parse_motor_line("10\t7.5\t3600\t215T\t89.8\t90.3\t89.5\t81.7", "NEMA", "TEFC"),
        parse_motor_line("10\t7.5\t1800\t215TS\t89.8\t90.3\t89.5\t81.7", "NEMA", "TEFC"),
        parse_motor_line("10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7\t140", "NEMA", "TEFC"),
        parse_motor_line("10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7", "IEC", "TEFC"),
        parse_motor_line("10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7", "NEMA", "ODP"),
        parse_motor_line("10\t7.5\t1800\t215T\t89.9\t90.3\t89.5\t81.7", "NEMA", "TEFC"),
        Motor(1800, 10, 7.5, "215T", 1.0, "NEMA", "TEFC", infinite),
    };
    for (const auto& d : differing) EXPECT_NE(a, d) << d.get_speed() << " " << d.get_frame();
}

TEST(MotorArchive, RoundTripsAndWritesTheCurrentKeysInOrder)
{
    Motor m = parse_motor_line("10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7\t140\t1.15", "NEMA", "TEFC");
    auto curve = m.get_motor_curve();
    // One point gets a speed and the other three stay without, so the archive has to carry both a
    // present and an absent optional.
    curve[2].speed = speed_quantity::from_value(1750.0 / 60.0);
    m.set_motor_curve(curve);

    for (const Motor& loaded : {pumpcatalog_test::text_round_trip(m), pumpcatalog_test::xml_round_trip(m)}) {
        EXPECT_EQ(loaded, m);
        // Equality ignores the margin and the curve speeds, so a loss of either in the archive
        // would show only in these separate checks.
        EXPECT_EQ(loaded.get_motor_margin(), 1.15);
        EXPECT_EQ(loaded.get_max_temperature().value(), 140.0);
        ASSERT_TRUE(loaded.get_motor_curve()[2].speed);
        EXPECT_DOUBLE_EQ(loaded.get_motor_curve()[2].speed->value(), 29.166666666666668);
        // Efficiencies live in the curve from version 1 on.
        EXPECT_EQ(loaded.get_eff100(), 0.0);
    }

    const std::string xml = pumpcatalog_test::to_xml(m, "motor");
    // Tags that carry attributes are searched without their closing bracket, otherwise they would
    // not be found.
    const char* keys[] = {"<speed>", "<hp>", "<kW>", "<max_temperature", "<motor_margin>", "<frame>",
                          "<standard>", "<enclosure>", "<vendor_id>", "<motor_curve"};
    std::size_t at = 0;
    for (const char* key : keys) {
        // Each search starts at the previous hit, so a key written too early is not found and the
        // order is checked along with the presence.
        const std::size_t found = xml.find(key, at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }
    EXPECT_EQ(xml.find("eff100"), std::string::npos);
    EXPECT_NE(xml.find("version=\"2\""), std::string::npos);
}

TEST(MotorArchive, UnlimitedTemperatureIsStoredAsAnEmptyOptional)
{
    const std::string xml = pumpcatalog_test::to_xml(nema_10hp(), "motor");
    const auto at = xml.find("<max_temperature");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(xml.find("<initialized>0</initialized>", at), std::string::npos);
    // The curve speeds of this motor are empty optionals too, so the first match has to come
    // before the margin to belong to the temperature.
    EXPECT_LT(xml.find("<initialized>0</initialized>", at), xml.find("<motor_margin>"));
}

// Version 0: efficiencies stored, no vendor id, no curve.
TEST(MotorArchive, VersionZeroRebuildsTheCurveFromItsRating)
{
    // The missing kW rating and the zero efficiencies are the point of this sample: the curve must
    // come from the hp rating alone, and its inputs must be 0.
    const std::string xml = xml_archive(R"(<motor class_id="0" tracking_level="0" version="0">
	<speed>1750</speed>
	<hp>10</hp>
	<kW>0</kW>
	<eff100>0</eff100>
	<eff75>0</eff75>
	<eff50>0</eff50>
	<eff25>0</eff25>
	<max_temperature class_id="1" tracking_level="0" version="1">
		<initialized>0</initialized>
	</max_temperature>
	<motor_margin>1</motor_margin>
	<frame>215T</frame>
	<standard>NEMA</standard>
	<enclosure>TEFC</enclosure>
</motor>)");
    // The same motor as a text archive. Each string follows its length, as in "4 215T", so a
    // longer frame needs a new count as well.
    const std::string text = "22 serialization::archive 15 0 0 1750 10 0 0 0 0 0 0 1 0 1 4 215T 4 NEMA 4 TEFC";
    std::istringstream in(text);
    tdr::pump_catalog::catalog::catalog_text_iarchive ar(in);
    Motor from_text;
    ar >> from_text;

    // Both archive kinds must give the same motor, so they share one set of checks.
    for (const Motor& m : {from_xml<Motor>(xml, "motor"), from_text}) {
        EXPECT_EQ(m.get_speed(), 1750u);
        EXPECT_EQ(m.get_vendor_id(), "");
        EXPECT_EQ(m.get_max_temperature().value(), infinite);
        // The whole 10 hp, not half of it with the missing kW rating.
        const double outputs[] = {1865, 3730, 5595, 7460};
        ASSERT_EQ(m.get_motor_curve().size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(m.get_motor_curve()[i].output.value(), outputs[i]) << i;
            EXPECT_EQ(m.get_motor_curve()[i].input.value(), 0.0) << i;
        }
        // Written again it is an ordinary current motor.
        EXPECT_EQ(pumpcatalog_test::xml_round_trip(m), m);
    }
}

TEST(MotorArchive, VersionZeroKeepsItsEfficiencies)
{
    const std::string xml = xml_archive(R"(<motor class_id="0" tracking_level="0" version="0">
	<speed>1800</speed>
	<hp>10</hp>
	<kW>7.5</kW>
	<eff100>89.8</eff100>
	<eff75>90.3</eff75>
	<eff50>89.5</eff50>
	<eff25>81.7</eff25>
	<max_temperature class_id="1" tracking_level="0" version="1">
		<initialized>1</initialized>
		<value>140</value>
	</max_temperature>
	<motor_margin>1.15</motor_margin>
	<frame>215T</frame>
	<standard>NEMA</standard>
	<enclosure>TEFC</enclosure>
</motor>)");
    const Motor m = from_xml<Motor>(xml, "motor");
    // The curve rebuilt on loading must match the one made from a row with the same figures. That
    // row has no margin, which equality ignores, so the margin is checked separately below.
    EXPECT_EQ(m, parse_motor_line("10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7\t140", "NEMA", "TEFC"));
    EXPECT_EQ(m.get_eff25(), 81.7);
    EXPECT_EQ(m.get_motor_margin(), 1.15);
}

// Version 1: a curve (of points without speeds, themselves version 0) but no vendor id.
TEST(MotorArchive, VersionOneReadsItsCurveAndLeavesTheVendorEmpty)
{
    const std::string xml = xml_archive(R"(<motor class_id="0" tracking_level="0" version="1">
	<speed>3600</speed>
	<hp>5</hp>
	<kW>3.7</kW>
	<max_temperature class_id="1" tracking_level="0" version="1">
		<initialized>0</initialized>
	</max_temperature>
	<motor_margin>1</motor_margin>
	<frame>184T</frame>
	<standard>NEMA</standard>
	<enclosure>ODP</enclosure>
	<motor_curve class_id="2" tracking_level="0" version="0">
		<count>2</count>
		<item_version>0</item_version>
		<item class_id="3" tracking_level="0" version="0">
			<input class_id="4" tracking_level="0" version="0"><value>2000</value></input>
			<output><value>1800</value></output>
		</item>
		<item>
			<input><value>4100</value></input>
			<output><value>3700</value></output>
		</item>
	</motor_curve>
</motor>)");
    const Motor m = from_xml<Motor>(xml, "motor");
    EXPECT_EQ(m.get_frame(), "184T");
    EXPECT_EQ(m.get_vendor_id(), "");
    ASSERT_EQ(m.get_motor_curve().size(), 2u);
    // The curve is taken as stored, with its two points, and not rebuilt as four points from the
    // ratings.
    EXPECT_EQ(m.get_motor_curve()[1].input.value(), 4100.0);
    EXPECT_EQ(m.get_motor_curve()[1].output.value(), 3700.0);
    EXPECT_FALSE(m.get_motor_curve()[0].speed);
    // This version stores no efficiencies, so they stay 0 after loading, unlike those of version
    // 0.
    EXPECT_EQ(m.get_eff100(), 0.0);
}

} // namespace motor_test
