/*
 * Checks how decoded legacy records become curve containers: which container is chosen, what is
 * logged, and how speeds, curve bases, units and points come out. The helpers build records and
 * settings in memory, and the tests pass them to make_legacy_curve_container, so no catalog file
 * is involved. Most tests then read the hydraulics back and cast each curve's basis to the kind
 * expected. Messages are checked with a log_capture that must exist before the container is made.
 */
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/legacy_curves.h>
#include <tdr/pumpcatalog/pumps/single_speed_curve_container.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <typeinfo>

namespace legacy_curves_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::catalog;
using namespace tdr::pump_catalog::pumps;
using tdr::testing::log_capture;

namespace {

// Makes a curve of two points. The first sets only flow and head, which lets the tests see how
// unset quantities are read; the second has efficiency, npshr and power as well.
legacy_curve_record curve(char type, double value, bool us = true, std::uint16_t speed = 0)
{
    legacy_curve_record c;
    c.curve_type = type;
    c.value = value;
    c.us_units = us;
    c.speed = speed;
    c.label = "Stage 1";
    legacy_curve_point shut_off;
    shut_off.flow = 0;
    shut_off.head = 120;
    legacy_curve_point mid;
    mid.flow = 200;
    mid.head = 100;
    mid.efficiency = 72.5;
    mid.npshr = 4;
    mid.power = 7;
    c.points = {shut_off, mid};
    return c;
}

// The curves are taken by value and moved in, so a test can pass a braced list. Their order
// matters, since the first one decides the container.
legacy_pump_record record(std::vector<legacy_curve_record> curves, std::int32_t synch = 3550)
{
    legacy_pump_record r;
    r.model = "2x3-8";
    r.type_name = "ANSI";
    r.synch_speed = synch;
    r.curves = std::move(curves);
    return r;
}

// All three speeds are in rpm, and 0 stands for a speed the record does not give.
legacy_curve_settings speeds(unsigned test, unsigned min, unsigned max)
{
    legacy_curve_settings s;
    s.test_rpm = test;
    s.min_rpm = min;
    s.max_rpm = max;
    return s;
}

// Gives -1 for a missing speed, so a comparison fails with a readable number instead of reading an
// empty optional.
double rpm_of(const optional_speed& s) { return s ? tdr::units::rpm.from_base(s->value()) : -1.0; }

} // namespace

// Runs one record per row and checks the container's exact class, its curve count and its message.
// The second half of the rows differ mainly in synchronous speed and limits, because those decide
// the message and not the class.
TEST(LegacyCurves, FirstCurveChoosesTheContainerAndItsSpeedChecks)
{
    struct Case {
        const char* what;
        std::vector<legacy_curve_record> curves;
        std::int32_t synch;
        unsigned min, max;
        // A reference, because type_info cannot be copied; the objects typeid names live until the
        // program ends.
        const std::type_info& container;
        const char* logged; // "" when nothing is logged
    };
    // 9999 is the synchronous speed that draws a message for diameter and NPSH curves, while for
    // speed curves a value other than 9999 does. The label row shows 9999 passing silently,
    // although its second curve is a diameter curve.
    const Case cases[] = {
        {"diameter", {curve('D', 8)}, 3550, 3500, 3500, typeid(diameter_curve_container), ""},
        {"diameter 9999", {curve('D', 8)}, 9999, 3500, 3500, typeid(diameter_curve_container),
         "Diameter curves should not have a synchronous speed of 9999."},
        {"label", {curve('L', 0), curve('D', 8)}, 9999, 3500, 3500, typeid(label_curve_container), ""},
        {"NPSH", {curve('N', 6)}, 1750, 1750, 1750, typeid(NPSH_curve_container), ""},
        {"NPSH 9999", {curve('N', 6)}, 9999, 1750, 1750, typeid(NPSH_curve_container),
         "NPSH curves should not have a synchronous speed of 9999."},
        {"air pressure", {curve('A', 60)}, 0, 0, 0, typeid(air_pressure_curve_container), ""},
        {"one speed curve", {curve('S', 9, true, 1750)}, 9999, 0, 0, typeid(single_speed_curve_container), ""},
        {"one speed curve with a synch speed", {curve('S', 9, true, 1750)}, 1750, 0, 0,
         typeid(single_speed_curve_container), "Synch speed != 9999 for pump with single speed curve."},
        {"speed curves with limits", {curve('S', 9, true, 1750), curve('S', 9, true, 3550)}, 3550, 900, 3600,
         typeid(speed_curve_container),
         "Synch speed != 9999 for pump with multiple speed curves with min speed > 0 and max speed > 0."},
        {"speed curves without limits", {curve('S', 9, true, 1750), curve('S', 9, true, 3550)}, 3550, 0, 0,
         typeid(speed_curve_container), "Synch speed != 9999 for pump with multiple speed curves."},
    };
    for (const Case& c : cases) {
        // A new capture for each row, so that a message from one row cannot satisfy or spoil the
        // next.
        log_capture log;
        // The row's minimum also serves as its test speed.
        const auto container = make_legacy_curve_container(record(c.curves, c.synch), speeds(c.min, c.min, c.max));
        ASSERT_TRUE(container) << c.what;
        // typeid of the object gives its dynamic class, so a class derived from the expected one
        // would fail too. The pointer is checked first because typeid throws on a dereferenced
        // null.
        EXPECT_EQ(typeid(*container), c.container) << c.what;
        EXPECT_EQ(container->get_hydraulics().Curves.size(), c.curves.size()) << c.what;
        // An empty expected text asks for a fully empty log, which also catches unexpected
        // messages.
        if (*c.logged)
            EXPECT_TRUE(log.contains(c.logged)) << c.what;
        else
            EXPECT_EQ(log.text(), "") << c.what;
    }
}

TEST(LegacyCurves, ContainerSpeedsAndLimits)
{
    // Four different speeds, so that a mix-up between synchronous, test, minimum and maximum speed
    // shows.
    const auto diameter = make_legacy_curve_container(record({curve('D', 8)}, 3550), speeds(3500, 3000, 3600));
    EXPECT_DOUBLE_EQ(rpm_of(diameter->synch_speed()), 3550);
    EXPECT_DOUBLE_EQ(rpm_of(diameter->test_speed()), 3500);
    EXPECT_DOUBLE_EQ(rpm_of(diameter->min_speed()), 3000);
    EXPECT_DOUBLE_EQ(rpm_of(diameter->max_speed()), 3600);

    legacy_curve_settings s = speeds(3500, 3500, 3500);
    // The increment goes to the base unit and back, hence the small tolerance below. The metric
    // increment is left unset on purpose.
    s.cut_increment_us = length_quantity::from_value(tdr::units::in.to_base(0.125));
    const auto trimmed = make_legacy_curve_container(record({curve('D', 8)}), s);
    const auto& d = dynamic_cast<const diameter_curve_container&>(*trimmed);
    EXPECT_EQ(d.get_us_cut_increment().unit(), 4);
    EXPECT_NEAR(d.get_us_cut_increment().value(), 0.125, 1e-12);
    EXPECT_EQ(d.get_metric_cut_increment().unit(), 3);
    EXPECT_EQ(d.get_metric_cut_increment().value(), 0.0) << "an empty increment gives 0";

    // Speed containers keep the limits the record gives, or none.
    const auto two_speeds = record({curve('S', 9, true, 1750), curve('S', 9, true, 3550)}, 9999);
    const auto limited = make_legacy_curve_container(two_speeds, speeds(0, 2000, 3000));
    // The container holds revolutions per second: 2000 rpm is 33.33 and 3000 rpm is 50.
    speed_curve_container expected(speed_quantity::from_value(2000.0 / 60), speed_quantity::from_value(3000.0 / 60));
    // Taking over the hydraulics leaves the speed limits as what the comparison can still tell
    // apart.
    expected.set_hydraulics(limited->get_hydraulics());
    EXPECT_TRUE(limited->equals(expected));
    const auto free = make_legacy_curve_container(two_speeds, speeds(0, 0, 0));
    speed_curve_container unlimited;
    unlimited.set_hydraulics(free->get_hydraulics());
    EXPECT_TRUE(free->equals(unlimited));
    // Proves that equals takes the limits into account; without this the two positive checks would
    // say little about them.
    EXPECT_FALSE(free->equals(expected));

    const auto single = make_legacy_curve_container(record({curve('S', 9, true, 1750)}, 9999), speeds(0, 0, 0));
    EXPECT_FALSE(single->flags().allow_iso_efficiency);
}

// The curve code of the first record fixes the basis class of all curves, while units and, for
// speed curves, the speed still come from each record.
TEST(LegacyCurves, CurveBasesFollowTheReadingOfTheFirstCode)
{
    using namespace tdr::pump_catalog::calcs;
    // The second curve is coded 'N' but follows a 'D', so it must come out with a diameter basis
    // as well.
    legacy_pump_record r = record({curve('D', 250, false), curve('N', 8, true)});
    r.mass = mass_quantity::from_value(120);
    r.bowl_height = length_quantity::from_value(0.4);
    legacy_curve_settings s = speeds(3500, 3500, 3500);
    // With this switch on, the curve speed must still be 3500 rpm.
    s.speed_as_hz = true;
    auto hydraulics = make_legacy_curve_container(r, s)->get_hydraulics();
    // Every curve of the pump is read as the first code says, whatever its own code.
    for (const performance_curve& c : hydraulics.Curves) {
        const auto* basis = dynamic_cast<const DiameterCurveType*>(c.get_basis().get());
        // The pointer cast gives null for another basis class; ASSERT stops the test before it is
        // used.
        ASSERT_NE(basis, nullptr);
        EXPECT_DOUBLE_EQ(tdr::units::rpm.from_base(basis->get_speed().value()), 3500);
        EXPECT_EQ(c.get_spline_type(), 0);
        // Asserted first because the values are read through the optionals. The record sets no
        // shaft mass, so that one must stay empty.
        ASSERT_TRUE(c.geometry().mass && c.geometry().bowl_height);
        EXPECT_EQ(c.geometry().mass->value(), 120);
        EXPECT_EQ(c.geometry().bowl_height->value(), 0.4);
        EXPECT_FALSE(c.geometry().shaft_mass);
    }
    const auto* first = dynamic_cast<const DiameterCurveType*>(hydraulics.Curves[0].get_basis().get());
    EXPECT_EQ(first->get_diameter().unit(), 3);
    EXPECT_EQ(first->get_diameter().value(), 250);

    // An air-operated catalog reads diameter records as supply air pressures.
    s.aodd_catalog = true;
    hydraulics = make_legacy_curve_container(record({curve('D', 60, true), curve('D', 4, false)}), s)->get_hydraulics();
    // The unit follows each record's own us_units, even though the first code sets the basis: the
    // first curve gets unit 0, the second unit 2.
    const auto* psi = dynamic_cast<const AirPressureCurveType*>(hydraulics.Curves[0].get_basis().get());
    const auto* bar = dynamic_cast<const AirPressureCurveType*>(hydraulics.Curves[1].get_basis().get());
    ASSERT_TRUE(psi && bar);
    EXPECT_EQ(psi->get_air_pressure().unit(), 0);
    EXPECT_EQ(psi->get_air_pressure().value(), 60);
    EXPECT_EQ(bar->get_air_pressure().unit(), 2);
    EXPECT_FALSE(hydraulics.Curves[0].geometry().mass) << "only diameter curves carry the bowl";

    const auto npsh =
        make_legacy_curve_container(record({curve('N', 3, false)}), speeds(1750, 1750, 1750))->get_hydraulics();
    const performance_curve& n = npsh.Curves.at(0);
    // NPSH curves carry spline type 1, where the diameter curves above carry 0.
    EXPECT_EQ(n.get_spline_type(), 1);
    const auto* nb = dynamic_cast<const NPSHCurveType*>(n.get_basis().get());
    ASSERT_NE(nb, nullptr);
    EXPECT_EQ(nb->get_NPSHa().unit(), 9);

    const auto label = make_legacy_curve_container(record({curve('L', 0)}), speeds(1750, 1750, 1750))->get_hydraulics();
    const auto* lb = dynamic_cast<const LabelCurveType*>(label.Curves.at(0).get_basis().get());
    ASSERT_NE(lb, nullptr);
    EXPECT_EQ(lb->get_label(), "Stage 1");

    // All speeds in the settings are 0, so the 1450 rpm found on the second curve can only come
    // from its own record.
    const auto speed = make_legacy_curve_container(record({curve('S', 9.5, true, 2900), curve('S', 9.5, true, 1450)},
                                                          9999),
                                                   speeds(0, 0, 0))
                           ->get_hydraulics();
    const auto* sb = dynamic_cast<const SpeedCurveType*>(speed.Curves.at(1).get_basis().get());
    ASSERT_NE(sb, nullptr);
    EXPECT_DOUBLE_EQ(tdr::units::rpm.from_base(sb->get_speed().value()), 1450) << "a speed curve keeps its own speed";
}

// Feeds three points that differ in what they leave out, and checks the conversion to base units,
// the correction of bad heads and the reading of zeros as missing values.
TEST(LegacyCurves, PointsInSiWithHeadsKeptPositive)
{
    using namespace tdr::pump_catalog::calcs;
    log_capture log;
    legacy_curve_record c = curve('D', 8);
    // Only this head is out of range; the tiny one added below is small but positive.
    c.points[1].head = -2;
    legacy_curve_point tiny;
    tiny.flow = 300;
    tiny.head = 0.0005;
    // This point has the overall pair but not the plain efficiency and power, the reverse of the
    // middle point, so a swap of the two pairs would show.
    tiny.overall_efficiency = 60;
    tiny.input_power = 9;
    c.points.push_back(tiny);
    legacy_pump_record r = record({c});
    // The sign selects the unit: -12 must come out as 12 kilograms-force per meter, while the
    // positive 12 at the end means pounds-force per foot.
    r.thrust_factor = -12;
    // Kept by value, because the container is a temporary that ends with this statement; pts below
    // refers into this vector.
    const auto curves = make_legacy_curve_container(r, speeds(3500, 3500, 3500))->get_hydraulics().Curves;
    const auto& pts = curves.at(0).points();
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_DOUBLE_EQ(pts[1].head().value(), tdr::units::ft.to_base(0.001));
    EXPECT_TRUE(log.contains("Found a zero or negative head value while reading from the catalog - resetting value to "
                             "0.001"));
    // Only a head of zero or less is replaced. 0.0005 ft is below the replacement of 0.001 ft and
    // still stays.
    EXPECT_DOUBLE_EQ(pts[2].head().value(), tdr::units::ft.to_base(0.0005));
    EXPECT_DOUBLE_EQ(pts[1].flow().value(), tdr::units::gpm.to_base(200.0));
    EXPECT_EQ(pts[1].efficiency(), boost::optional<double>(72.5));
    EXPECT_DOUBLE_EQ(pts[1].power()->value(), tdr::units::horsepower.to_base(7.0));
    EXPECT_DOUBLE_EQ(pts[1].npshr()->value(), tdr::units::ft.to_base(4.0));
    EXPECT_FALSE(pts[1].overall_efficiency());
    EXPECT_FALSE(pts[0].efficiency()) << "zero is no value";
    EXPECT_FALSE(pts[0].npshr());
    EXPECT_EQ(pts[2].overall_efficiency(), boost::optional<double>(60));
    EXPECT_FALSE(pts[2].power());
    EXPECT_DOUBLE_EQ(pts[2].input_power()->value(), tdr::units::horsepower.to_base(9.0));
    for (const auto& p : pts)
        EXPECT_DOUBLE_EQ(p.thrust_factor()->value(), tdr::units::kilograms_force_per_meter.to_base(12.0));

    EXPECT_DOUBLE_EQ(make_point_thrust_factor(12)->value(), tdr::units::pounds_force_per_foot.to_base(12.0));
    // Zero means no thrust factor, in line with the other point values.
    EXPECT_FALSE(make_point_thrust_factor(0));
}

// An unknown code must both write a message that identifies the pump and throw. The same code in a
// later record is accepted.
TEST(LegacyCurves, UnknownFirstCurveTypeIsRefused)
{
    for (char code : {'B', 'x', '\x01'}) {
        log_capture log;
        try {
            // The valid 'D' curve in second place shows that a good later record does not rescue a
            // bad first one.
            make_legacy_curve_container(record({curve(code, 8), curve('D', 8)}, 3550), speeds(3500, 3500, 3500));
            // Reached only when nothing was thrown.
            ADD_FAILURE() << code;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Unknown curve type in pump_loader.");
        }
        // The message is checked after the catch, so it must have been logged before the throw.
        // Its type, model and speed are those set by record().
        EXPECT_TRUE(log.contains("Pump of type = ANSI, model = 2x3-8 and sync speed = 3550 has unknown curve type."));
    }
    // Later records are read as the first one says, whatever their own code.
    EXPECT_NO_THROW(make_legacy_curve_container(record({curve('D', 8), curve('x', 8)}), speeds(3500, 3500, 3500)));
}

} // namespace legacy_curves_test
