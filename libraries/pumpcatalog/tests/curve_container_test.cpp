/*
 * Checks the containers that hold a pump's published curves and produce a curve for a requested
 * diameter, speed, label or air pressure. Small helpers build curve sets that follow the affinity
 * laws, so expected results can be computed by hand or with generate_blended_curve. A request goes
 * in as a curve basis together with the hydraulics, and comes back as a published curve, a blend
 * of two neighbours, a scaled curve or an exception. Curves are listed from largest to smallest,
 * and the tests use that order when they index them. The last tests store containers and load them
 * again, including a record of an older class version.
 */
#include "archive_helpers.h"
#include "test_curves.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/curve_visitors.h>
#include <tdr/pumpcatalog/pumps/single_speed_curve_container.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include <boost/serialization/shared_ptr.hpp>

#include <gtest/gtest.h>

#include <stdexcept>

namespace curve_container_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::pumps;

namespace {

constexpr int inch = 4;
UnitValue<LENGTH> inches(double v) { return UnitValue<LENGTH>(inch, v); }

// Scales one base curve by the affinity laws: flow with the scale, head with its square, power
// with its cube, efficiency unchanged. At a scale of 0.9 the last point moves from 0.03 and 25 to
// 0.027 and 20.25.
void add_points(performance_curve& c, double scale)
{
    c.push_back(point(0.0, 50 * scale * scale, 0.0, 3000 * scale * scale * scale));
    c.push_back(point(0.01 * scale, 45 * scale * scale, 60.0, 6000 * scale * scale * scale));
    c.push_back(point(0.02 * scale, 38 * scale * scale, 75.0, 9000 * scale * scale * scale));
    c.push_back(point(0.03 * scale, 25 * scale * scale, 70.0, 10000 * scale * scale * scale));
}

// The scale is relative to 10 in. The speed goes into the basis only and does not change the
// points, so a curve with a speed of 0 still has usable points.
performance_curve diameter_curve(double d, unsigned rpm = 1750)
{
    performance_curve c(std::make_shared<DiameterCurveType>(inches(d), rpm, false, ""), 0, {});
    add_points(c, d / 10.0);
    return c;
}

// The scale is relative to 3550 rpm at a fixed diameter of 10 in. Here the speed does shape the
// points, and at 0 rpm each flow and head is zero.
performance_curve speed_curve(unsigned rpm)
{
    performance_curve c(std::make_shared<SpeedCurveType>(rpm, inches(10), false, ""), 0, {});
    add_points(c, rpm / 3550.0);
    return c;
}

performance_curve air_curve(double psi)
{
    performance_curve c(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, psi), ""), 0, {});
    add_points(c, psi / 100.0);
    return c;
}

// Takes the container by value and returns it filled, so the limits or increments given to its
// constructor are kept and the curves are put in as one set.
template <class Container>
Container with_curves(Container container, std::vector<performance_curve> curves)
{
    pump_hydraulics h;
    h.Curves = std::move(curves);
    container.set_hydraulics(h);
    return container;
}

diameter_curve_container diameter_pump()
{
    // Indices 0, 1 and 2 are the 10, 9 and 8 in curves in the tests below. The metric increment of
    // zero leaves only the inch increment of 0.125.
    return with_curves(diameter_curve_container(inches(0.125), UnitValue<LENGTH>(3, 0.0), {}),
                       {diameter_curve(10), diameter_curve(9), diameter_curve(8)});
}

speed_curve_container speed_pump(optional_speed lo = boost::none, optional_speed hi = boost::none)
{
    // Published speeds run from the fastest to the slowest. The two optional arguments are the
    // stored limits, absent unless a test sets them.
    return with_curves(speed_curve_container(lo, hi), {speed_curve(3550), speed_curve(2950), speed_curve(1750)});
}

void expect_same_points(const performance_curve& a, const performance_curve& b)
{
    // A fatal assertion, so the loop never indexes a shorter curve past its end. It leaves this
    // helper only; the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_DOUBLE_EQ(a.get_pt(i).flow().value(), b.get_pt(i).flow().value()) << i;
        EXPECT_DOUBLE_EQ(a.get_pt(i).head().value(), b.get_pt(i).head().value()) << i;
    }
}

// End flow in gpm and shutoff head in feet: the two scales that the blending functions take, here
// computed as the containers are expected to.
double gpm_end(const performance_curve& c) { return tdr::units::gpm.from_base(c.get_pt(c.last_index()).flow().value()); }
double ft_shutoff(const performance_curve& c) { return tdr::units::ft.from_base(c.get_pt(0).head().value()); }

} // namespace

TEST(DiameterContainer, GivesPublishedCurvesAndBlendsBetweenThem)
{
    const auto pump = diameter_pump();
    const auto h = pump.get_hydraulics();

    // The request is for 3500 rpm while the curve was published at 1750. The points must stay as
    // published and only the speed of the result changes; bringing points to a speed is the task
    // of scaled_hydraulics.
    const auto nine = pump.generate_curve(DiameterCurveType(inches(9), 3500u, false, ""), h, {}, 1.5, false);
    expect_same_points(nine, h.Curves[1]);
    EXPECT_EQ(nine.Speed(), 3500u);

    // 8.5 in lies half way from 9 down to 8, (9 - 8.5) / (9 - 8) = 0.5. The larger curve is the
    // first source, and the scales come from the largest curve of the set, 10 in, not from the two
    // neighbours.
    const auto half = pump.generate_curve(DiameterCurveType(inches(8.5), 3500u, false, ""), h, {}, 1.5, false);
    const auto expected = generate_blended_curve(h.Curves[1], h.Curves[2], 0.5, gpm_end(h.Curves[0]),
                                                 ft_shutoff(h.Curves[0]), {}, false, true, false, true);
    expect_same_points(half, expected);
    EXPECT_DOUBLE_EQ(half.Trim(), 8.5);
    EXPECT_EQ(half.Speed(), 3500u);
    // Between 9 and 8 in at one half: the flows lie between the two curves'.
    EXPECT_GT(half.get_pt(3).flow().value(), h.Curves[2].get_pt(3).flow().value());
    EXPECT_LT(half.get_pt(3).flow().value(), h.Curves[1].get_pt(3).flow().value());
}

TEST(DiameterContainer, RequestsOutsideThePublishedRangeAreRefusedAlike)
{
    const auto pump = diameter_pump();
    const auto h = pump.get_hydraulics();
    // Just above the largest trim, just below the smallest, and zero. The try block is used
    // instead of EXPECT_THROW because the message must be the same for each.
    for (double d : {10.5, 7.5, 0.0}) {
        try {
            pump.generate_curve(DiameterCurveType(inches(d), 1750u, false, ""), h, {}, 1.5, false);
            ADD_FAILURE() << d << " gave a curve";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Curve trim not within range.") << d;
        }
    }
}

TEST(DiameterContainer, ListsTrimsLargestFirstAndComparesIncrementsWithTolerance)
{
    auto pump = diameter_pump();
    // With half-inch cuts the list runs from 10 to 8 and includes sizes that have no curve of
    // their own, while curve_labels returns just the three published ones.
    pump.set_us_cut_increment(inches(0.5));
    const auto texts = pump.trim_texts(true);
    EXPECT_EQ(texts, (std::vector<std::string>{"10", "9.5", "9", "8.5", "8"}));
    EXPECT_EQ(pump.curve_labels(true, nullptr).size(), 3u);

    auto other = pump;
    // A difference of 1e-7 in is within the tolerance of equals(), one of 0.25 in is not. A
    // container of another class is unequal too.
    other.set_us_cut_increment(inches(0.5 + 1e-7));
    EXPECT_TRUE(pump.equals(other));
    other.set_us_cut_increment(inches(0.25));
    EXPECT_FALSE(pump.equals(other));
    EXPECT_FALSE(pump.equals(label_curve_container()));
}

TEST(CurveContainer, EmptyContainerHasNoTypeAndNoBasis)
{
    const diameter_curve_container empty;
    // Without curves there is nothing to take a kind from, so the type is 0, the basis is null and
    // the kind queries checked here answer false.
    EXPECT_EQ(empty.curve_type(), 0);
    EXPECT_FALSE(empty.make_basis());
    EXPECT_FALSE(empty.is_diameter() || empty.is_NPSH() || empty.is_label() || empty.is_air_pressure());
    // curve_value is static and needs no container; a speed basis is refused with invalid_argument
    // rather than given a number.
    EXPECT_THROW(pump_curve_container::curve_value(SpeedCurveType(1750u, inches(10), false, "")),
                 std::invalid_argument);
}

TEST(CurveContainer, LabelledRequestsFindTheFirstEqualLabel)
{
    performance_curve a(std::make_shared<LabelCurveType>("A", 1750u, false, ""), 0, {});
    add_points(a, 1.0);
    // The second curve has the same label but half the scale, so the points of the result show
    // which of the two was taken.
    performance_curve a2(std::make_shared<LabelCurveType>("A", 1750u, false, ""), 0, {});
    add_points(a2, 0.5);
    const auto pump = with_curves(label_curve_container(), {a, a2});
    const auto found = pump.generate_curve(LabelCurveType("A", 1750u, true, ""), pump.get_hydraulics(), {}, 1.5, true);
    expect_same_points(found, a);
    // The stored curves were built with the hertz display off, so the flag on the result comes
    // from the call and not from the catalog.
    EXPECT_TRUE(found.get_display_speed_as_hz());
    EXPECT_THROW(pump.generate_curve(LabelCurveType("B", 1750u, false, ""), pump.get_hydraulics(), {}, 1.5, false),
                 std::invalid_argument);
}

TEST(CurveContainer, SpeedRescalingOfTheCurveSet)
{
    const auto pump = diameter_pump();
    const auto h = pump.get_hydraulics();
    // At the published speed the set comes back equal to the one passed in.
    EXPECT_EQ(pump.scaled_hydraulics(DiameterCurveType(inches(9), 1750u, false, ""), h, 1.5), h);

    // From 1750 to 3500 rpm the ratio is 2, so flows double on the whole set, down to the last
    // curve.
    const auto doubled = pump.scaled_hydraulics(DiameterCurveType(inches(9), 3500u, false, ""), h, 1.5);
    EXPECT_DOUBLE_EQ(doubled.Curves[2].get_pt(1).flow().value(), 2 * h.Curves[2].get_pt(1).flow().value());
    EXPECT_EQ(doubled.Curves[2].Speed(), 3500u);
    // This variant scales the first curve only and leaves the others at their published points.
    const auto top = pump.top_curve_scaled_hydraulics(DiameterCurveType(inches(9), 3500u, false, ""), h, 1.5);
    EXPECT_DOUBLE_EQ(top.Curves[0].get_pt(1).flow().value(), 2 * h.Curves[0].get_pt(1).flow().value());
    EXPECT_DOUBLE_EQ(top.Curves[1].get_pt(1).flow().value(), h.Curves[1].get_pt(1).flow().value());
    // Here the points stay as they are and only the speed in the basis is replaced.
    const auto relabelled = pump.relabelled_hydraulics(DiameterCurveType(inches(9), 3500u, false, ""), h, 1.5);
    EXPECT_EQ(relabelled.Curves[0].points(), h.Curves[0].points());
    EXPECT_EQ(relabelled.Curves[0].Speed(), 3500u);

    // Curves published at 0 rpm cannot be brought to a speed.
    const auto unrated = with_curves(diameter_curve_container(), {diameter_curve(10, 0)});
    // The speed ratio would have 0 as its divisor, so the call must throw instead of returning
    // infinite or undefined points.
    EXPECT_THROW(
        unrated.scaled_hydraulics(DiameterCurveType(inches(10), 1750u, false, ""), unrated.get_hydraulics(), 1.5),
        std::domain_error);
}

TEST(SpeedContainer, ClampsAndBlendsRequestedSpeeds)
{
    struct Case {
        optional_speed stored_max;
        unsigned requested;
        int faster;     // index of the faster source curve; -1 for a published curve
        double fraction; // or the index of the published curve
    };
    // Without limits, 3200 rpm lies (3550 - 3200) / 600 of the way from the fastest curve to the
    // next. 1500 and 3700 fall outside the published range and give the slowest and the fastest
    // curve. With a stored maximum of 3000, a request for 3400 is first cut to 3000, which gives
    // (3550 - 3000) / 600.
    const Case cases[] = {
        {boost::none, 2950, -1, 1},   {boost::none, 3200, 0, 350.0 / 600.0}, {boost::none, 1500, -1, 2},
        {boost::none, 3700, -1, 0},   {rpm_to_speed(3000), 3400, 0, 550.0 / 600.0},
    };
    for (const auto& c : cases) {
        const auto pump = speed_pump(boost::none, c.stored_max);
        const auto h = pump.get_hydraulics();
        // The request names 9 in although the curves are for 10 in. The points are still expected
        // unscaled, since a diameter change is applied by scaled_hydraulics and not here.
        const auto curve = pump.generate_curve(SpeedCurveType(c.requested, inches(9), false, ""), h, {}, 1.5, false);
        if (c.faster < 0) {
            expect_same_points(curve, h.Curves[static_cast<std::size_t>(c.fraction)]);
        } else {
            const auto expected = generate_blended_curve(h.Curves[0], h.Curves[1], c.fraction, gpm_end(h.Curves[0]),
                                                         ft_shutoff(h.Curves[0]), {}, false, true, false, true);
            expect_same_points(curve, expected);
            // A clamped request reports the speed it was cut to, 3000 rpm, and not the 3400 rpm
            // asked for.
            EXPECT_EQ(curve.Speed(), c.stored_max ? 3000u : c.requested);
        }
        EXPECT_EQ(curve.get_basis()->type_code(), 'S');
    }
    EXPECT_NEAR(350.0 / 600.0, 0.5833, 1e-4);
}

TEST(SpeedContainer, ReportsLimitsWithinThePublishedSpeeds)
{
    EXPECT_EQ(speed_to_rpm(*speed_pump().min_speed()), 1750u);
    EXPECT_EQ(speed_to_rpm(*speed_pump().max_speed()), 3550u);
    // A stored limit counts only where it narrows the published range: a minimum of 500 stays at
    // 1750 and a maximum of 4000 at 3550, while 2000 and 3000 are taken as they are.
    EXPECT_EQ(speed_to_rpm(*speed_pump(rpm_to_speed(500)).min_speed()), 1750u);
    EXPECT_EQ(speed_to_rpm(*speed_pump(rpm_to_speed(2000), rpm_to_speed(3000)).min_speed()), 2000u);
    EXPECT_EQ(speed_to_rpm(*speed_pump(boost::none, rpm_to_speed(3000)).max_speed()), 3000u);
    EXPECT_EQ(speed_to_rpm(*speed_pump(boost::none, rpm_to_speed(4000)).max_speed()), 3550u);
    // The test speed is present with the value 0 here, in contrast to an air-pressure container,
    // which returns no test speed at all.
    EXPECT_DOUBLE_EQ(speed_pump().test_speed()->value(), 0.0);
}

TEST(SpeedContainer, RequestsWithoutASpeedAreRefused)
{
    const auto pump = speed_pump();
    // An air-pressure basis carries no speed, so neither container has anything to interpolate or
    // scale by, and both must throw even though they hold curves.
    const AirPressureCurveType no_speed(UnitValue<PRESSURE>(0, 60.0), "");
    EXPECT_THROW(pump.generate_curve(no_speed, pump.get_hydraulics(), {}, 1.5, false), std::invalid_argument);
    const auto single = with_curves(single_speed_curve_container(), {speed_curve(1750)});
    EXPECT_THROW(single.generate_curve(no_speed, single.get_hydraulics(), {}, 1.5, false), std::invalid_argument);
}

TEST(SpeedContainer, DiameterChangeScalesTheCurveSet)
{
    const auto pump = speed_pump();
    const auto h = pump.get_hydraulics();
    // Going from 10 in to 9 in gives a ratio of 0.9: flow is multiplied by 0.9 and head by 0.81.
    // The speed in the request does not enter into the scaling of the 2950 rpm curve checked here.
    const auto scaled = pump.scaled_hydraulics(SpeedCurveType(3550u, inches(9), false, ""), h, 1.5);
    EXPECT_DOUBLE_EQ(scaled.Curves[1].get_pt(2).flow().value(), 0.9 * h.Curves[1].get_pt(2).flow().value());
    EXPECT_DOUBLE_EQ(scaled.Curves[1].get_pt(2).head().value(), 0.81 * h.Curves[1].get_pt(2).head().value());
    // The basis must follow the points: after scaling, the slowest curve reports 9 in as well.
    get_diameter_visitor diameter;
    scaled.Curves[2].get_basis()->accept(diameter);
    EXPECT_DOUBLE_EQ(diameter.diameter->value(), 9.0);
    // Only the first curve is scaled by this variant, so the second keeps its published flow.
    const auto top = pump.top_curve_scaled_hydraulics(SpeedCurveType(3550u, inches(9), false, ""), h, 1.5);
    EXPECT_DOUBLE_EQ(top.Curves[1].get_pt(2).flow().value(), h.Curves[1].get_pt(2).flow().value());
}

TEST(SingleSpeedContainer, ScalesItsCurveByAffinity)
{
    const auto pump = with_curves(single_speed_curve_container(), {speed_curve(1750)});
    const auto h = pump.get_hydraulics();
    // One published curve at 1750 rpm serves a request for 3500 by affinity instead of blending.
    // The ratio of 2 gives twice the flow, four times the head and eight times the power.
    const auto c = pump.generate_curve(SpeedCurveType(3500u, inches(10), false, ""), h, {}, 1.5, false);
    for (std::size_t i = 0; i < c.size(); ++i) {
        EXPECT_DOUBLE_EQ(c.get_pt(i).flow().value(), 2 * h.Curves[0].get_pt(i).flow().value());
        EXPECT_DOUBLE_EQ(c.get_pt(i).head().value(), 4 * h.Curves[0].get_pt(i).head().value());
        EXPECT_DOUBLE_EQ(c.get_pt(i).power()->value(), 8 * h.Curves[0].get_pt(i).power()->value());
    }
    EXPECT_EQ(c.Speed(), 3500u);
    // No test speed was set, so the speed of the single curve is reported.
    EXPECT_EQ(speed_to_rpm(*pump.test_speed()), 1750u);

    // A curve published at 0 rpm gives no ratio to scale by, so the request is refused as in the
    // diameter container.
    const auto unrated = with_curves(single_speed_curve_container(), {speed_curve(0)});
    EXPECT_THROW(unrated.generate_curve(SpeedCurveType(3500u, inches(10), false, ""), unrated.get_hydraulics(), {}, 1.5,
                                        false),
                 std::domain_error);
}

TEST(AirPressureContainer, StepsFromTheLowestToTheHighestPressure)
{
    const auto pump = with_curves(air_pressure_curve_container(), {air_curve(100), air_curve(80), air_curve(60)});
    // Unit 0 is psi and steps by 1: 60 to 100 with both ends included makes 41 values, so index 39
    // is 99.
    const auto psi = pump.air_pressure_steps(0);
    ASSERT_EQ(psi.size(), 41u);
    EXPECT_DOUBLE_EQ(psi.front().value(), 60.0);
    EXPECT_DOUBLE_EQ(psi[39].value(), 99.0);
    EXPECT_DOUBLE_EQ(psi.back().value(), 100.0);

    // Unit 1 is kPa and steps by 10. The lowest pressure, 60 * 6.8966 = 413.8, is rounded to 414;
    // 28 values run from 414 to 684, and the highest pressure is added as the 29th, only 6 above
    // the one before.
    const auto kpa = pump.air_pressure_steps(1);
    ASSERT_EQ(kpa.size(), 29u);
    // The last value is left out of the loop because it is the upper end of the range and not a
    // full step.
    for (std::size_t i = 0; i + 1 < kpa.size(); ++i) EXPECT_DOUBLE_EQ(kpa[i].value(), 414.0 + 10.0 * i) << i;
    // The unit table converts at 6.8966 kPa per psi: 100 psi shows as 690.
    EXPECT_DOUBLE_EQ(kpa.back().value(), 690.0);
    EXPECT_EQ(kpa.back().unit(), 1);

    // With one curve the lowest and highest pressure coincide and must be listed once, not twice.
    const auto single = with_curves(air_pressure_curve_container(), {air_curve(80)});
    ASSERT_EQ(single.air_pressure_steps(0).size(), 1u);
    EXPECT_DOUBLE_EQ(single.air_pressure_steps(0).front().value(), 80.0);
    EXPECT_TRUE(pump.is_air_pressure());
    EXPECT_FALSE(pump.test_speed());
}

TEST(CurveContainer, StoredFormsRoundTripWithTheirExportKeys)
{
    // Flags, the efficiency rounder, speed limits and test speeds are set to values other than the
    // defaults in some of the containers, so that equality after loading also covers these fields.
    pump_flags flags;
    flags.allow_iso_efficiency = true;
    auto diameter = diameter_pump();
    diameter.set_flags(flags);
    diameter.set_eff_rounder(CEffRounder{0});
    performance_curve npsh(std::make_shared<NPSHCurveType>(UnitValue<NPSH>(8, 20.0), 1750u, false, ""), 0, {});
    add_points(npsh, 1.0);
    performance_curve label(std::make_shared<LabelCurveType>("A", 1750u, false, ""), 0, {});
    add_points(label, 1.0);

    struct Case {
        std::shared_ptr<pump_curve_container> container;
        const char* key;
    };
    catalog_speeds speeds;
    speeds.test = rpm_to_speed(1780);
    const Case cases[] = {
        {std::make_shared<diameter_curve_container>(diameter), "tdr::pump_catalog::pumps::diameter_curve_container"},
        {std::make_shared<speed_curve_container>(speed_pump(rpm_to_speed(2000))),
         "tdr::pump_catalog::pumps::speed_curve_container"},
        {std::make_shared<single_speed_curve_container>(
             with_curves(single_speed_curve_container(rpm_to_speed(900), rpm_to_speed(1800)), {speed_curve(1750)})),
         "tdr::pump_catalog::pumps::single_speed_curve_container"},
        {std::make_shared<label_curve_container>(with_curves(label_curve_container(speeds), {label})),
         "tdr::pump_catalog::pumps::label_curve_container"},
        {std::make_shared<NPSH_curve_container>(with_curves(NPSH_curve_container(speeds), {npsh})),
         "tdr::pump_catalog::pumps::NPSH_curve_container"},
        {std::make_shared<air_pressure_curve_container>(with_curves(air_pressure_curve_container(), {air_curve(80)})),
         "tdr::pump_catalog::pumps::air_pressure_curve_container"},
    };
    for (const auto& c : cases) {
        // Stored through a pointer to the base class, so the archive must name the concrete class.
        // That name is the key by which a loader picks the type; renaming it would make existing
        // records unreadable.
        const std::string xml = to_xml(c.container, "container");
        EXPECT_NE(xml.find(c.key), std::string::npos) << c.key;
        EXPECT_NE(xml.find("<effRounder"), std::string::npos);
        const auto from_xml_text = from_xml<std::shared_ptr<pump_curve_container>>(xml, "container");
        ASSERT_TRUE(from_xml_text);
        EXPECT_TRUE(from_xml_text->equals(*c.container)) << c.key;
        const auto from_text = text_round_trip(c.container);
        ASSERT_TRUE(from_text);
        EXPECT_TRUE(from_text->equals(*c.container)) << c.key;
        // Guards against an equals() that accepts anything: the loaded container must differ from
        // an empty one, also in the diameter case where the class is the same.
        EXPECT_FALSE(from_text->equals(diameter_curve_container())) << c.key;
    }
}

TEST(SpeedContainer, VersionZeroRecordHasNoLimits)
{
    // Both limits are set so that the record contains the elements that are then cut out to
    // imitate the older form.
    const auto pump = speed_pump(rpm_to_speed(2000), rpm_to_speed(3000));
    std::string xml = to_xml(pump, "container");
    // Takes the first match, which has to be the version of the container itself, written ahead of
    // its members.
    const auto version = xml.find("version=\"1\"");
    ASSERT_NE(version, std::string::npos);
    // 11 is the length of the version attribute text being replaced.
    xml.replace(version, 11, "version=\"0\"");
    const auto from = xml.find("<min_speed");
    const auto to = xml.find("</max_speed>");
    ASSERT_NE(from, std::string::npos);
    // Removes everything from the opening of min_speed through the end of max_speed; 12 is the
    // length of the closing tag. This depends on the two limits being stored next to each other in
    // that order.
    xml.erase(from, to + 12 - from);
    const auto loaded = from_xml<speed_curve_container>(xml, "container");
    // Without stored limits the loaded container equals one built without any, and its curves are
    // untouched by the older version number.
    EXPECT_TRUE(loaded.equals(speed_pump()));
    EXPECT_EQ(loaded.get_hydraulics(), pump.get_hydraulics());
}

} // namespace curve_container_test
