/*
 * Checks how a pump curve point keeps its optional quantities, derives linked ones, scales with
 * speed, converts to fixed units and survives archiving. Many tests start from one fully set point
 * whose values all differ, so a mixed-up field shows. The adapter's getters have to log and throw
 * when a quantity is absent. The archive tests first write and reread the current format, then
 * build XML by hand for versions 0 to 5, where class ids must be handed out in the order in which
 * the loader meets each class.
 */
#include "archive_helpers.h"
#include "test_curves.h"

#include <tdr/pumpcatalog/calcs/curve_point_adapter.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace curve_point_test {

using namespace pumpcatalog_test;

namespace {

// Density in kg/m³. The powers expected from the coupled setters rest on it: flow × head × 1000 ×
// 9.80665.
const density_quantity water = si<density_quantity>(1000.0);

// Gives each constructor argument a different nonzero value, so that swapped arguments fail a test
// and a getter's result can be told from 0. The order is flow, head, efficiency, power, NPSHr,
// thrust factor, hydraulic thrust, total thrust, speed, input power, NPSH flow, NPSH head, overall
// efficiency.
curve_point full_point()
{
    return curve_point(Q(0.01), H(50.0), 80.0, P(6000.0), H(3.0), si<thrust_factor_quantity>(12.0),
                       si<force_quantity>(900.0), si<force_quantity>(1500.0), si<speed_quantity>(29.5), P(7000.0),
                       Q(0.02), H(4.0), 70.0);
}

} // namespace

// A stored 0 is not the same as an absent value, so equality has to compare presence as well as
// the number. Just one setter runs on each fresh point; a field left out of the comparison
// therefore fails under its own index.
TEST(CurvePoint, DefaultPointsAreEqualUntilAnyOptionalIsSet)
{
    EXPECT_EQ(curve_point(), curve_point());
    const std::vector<std::function<void(curve_point&)>> setters = {
        [](curve_point& p) { p.set_efficiency(0.0); },
        [](curve_point& p) { p.set_power(P(0.0)); },
        [](curve_point& p) { p.set_npshr(H(0.0)); },
        [](curve_point& p) { p.set_thrust_factor(si<thrust_factor_quantity>(0.0)); },
        [](curve_point& p) { p.set_hydraulic_thrust(si<force_quantity>(0.0)); },
        [](curve_point& p) { p.set_total_thrust(si<force_quantity>(0.0)); },
        [](curve_point& p) { p.set_speed(si<speed_quantity>(0.0)); },
        [](curve_point& p) { p.set_input_power(P(0.0)); },
        [](curve_point& p) { p.set_npsh_flow(Q(0.0)); },
        [](curve_point& p) { p.set_npsh_head(H(0.0)); },
        [](curve_point& p) { p.set_overall_efficiency(0.0); },
    };
    for (std::size_t i = 0; i < setters.size(); ++i) {
        curve_point p;
        setters[i](p);
        EXPECT_NE(p, curve_point()) << "setter " << i;
    }
}

// Several arguments share a type, so the compiler accepts a swap and only the values reveal it:
// with the two thrusts exchanged, hydraulic thrust would read 1500 instead of 900.
TEST(CurvePoint, MemberwiseConstructorTakesItsOwnArgumentOrder)
{
    const curve_point p = full_point();
    EXPECT_EQ(*p.efficiency(), 80.0);
    EXPECT_EQ(p.power()->value(), 6000.0);
    EXPECT_EQ(p.npshr()->value(), 3.0);
    EXPECT_EQ(p.thrust_factor()->value(), 12.0);
    EXPECT_EQ(p.hydraulic_thrust()->value(), 900.0);
    EXPECT_EQ(p.total_thrust()->value(), 1500.0);
    EXPECT_EQ(p.speed()->value(), 29.5);
    EXPECT_EQ(p.input_power()->value(), 7000.0);
    EXPECT_EQ(p.npsh_flow()->value(), 0.02);
    EXPECT_EQ(p.npsh_head()->value(), 4.0);
    EXPECT_EQ(*p.overall_efficiency(), 70.0);
}

// Hydraulic power is flow × head × density × g, here 0.01 × 50 × 1000 × 9.80665 = 4903.325 W. Each
// coupled setter stores the value it is given and derives the partner from that power.
// Efficiencies are percentages, so 80 gives 4903.325 / 0.8 = 6129.15625 W.
TEST(CurvePoint, CoupledSettersKeepPowerAndEfficiencyConsistent)
{
    curve_point p = point(0.01, 50.0);
    p.set_efficiency_and_power(80.0, water);
    EXPECT_DOUBLE_EQ(p.power()->value(), 6129.15625);

    // The inverse direction: 4903.325 / 6129.15625 leads back to 80 %.
    p.set_power_and_efficiency(P(6129.15625), water);
    EXPECT_DOUBLE_EQ(*p.efficiency(), 80.0);

    // The overall efficiency is tied to the input power in the same way: 50 % needs 4903.325 / 0.5
    // = 9806.65 W, and that input power gives 50 % again.
    p.set_overall_efficiency_and_input_power(50.0, water);
    EXPECT_DOUBLE_EQ(p.input_power()->value(), 0.01 * 50 * 1000 * 9.80665 / 0.5);
    p.set_input_power_and_overall_efficiency(P(4903.325 * 2), water);
    EXPECT_DOUBLE_EQ(*p.overall_efficiency(), 50.0);

    // Zero or absent power: efficiency becomes a present 0.
    p.set_power_and_efficiency(P(0.0), water);
    // Zero can't serve as the divisor, so the efficiency is set to 0 while the power keeps the 0
    // it was given.
    EXPECT_EQ(p.power()->value(), 0.0);
    // An empty optional must not be dereferenced, so the test stops here if no efficiency was
    // stored.
    ASSERT_TRUE(p.efficiency());
    EXPECT_EQ(*p.efficiency(), 0.0);
    p.set_power_and_efficiency(boost::none, water);
    EXPECT_FALSE(p.power());
    EXPECT_EQ(*p.efficiency(), 0.0);
    // The input side follows the same rule: the 50 % left from above has to be overwritten with 0,
    // not kept.
    p.set_input_power_and_overall_efficiency(boost::none, water);
    EXPECT_EQ(*p.overall_efficiency(), 0.0);

    // At flow 0 the power stays as it was.
    curve_point shutoff = point(0.0, 60.0, boost::none, 1234.0);
    // The formula would yield 0 W at flow 0 whatever the efficiency. A pump still draws power at
    // shut-off, so the 1234 W must survive while the new efficiency is stored.
    shutoff.set_efficiency_and_power(80.0, water);
    EXPECT_EQ(*shutoff.efficiency(), 80.0);
    EXPECT_EQ(shutoff.power()->value(), 1234.0);
}

TEST(CurvePoint, ScalesByAffinityLaws)
{
    // A speed ratio of 2 multiplies flow by 2, head and hydraulic thrust by 4 and power by 8. The
    // second argument is the exponent for NPSHr: 3 × 2^1.6 is about 9.09.
    curve_point p = full_point();
    p.scale_by_speed_ratio(2.0, 1.6);
    EXPECT_DOUBLE_EQ(p.flow().value(), 0.02);
    EXPECT_DOUBLE_EQ(p.head().value(), 200.0);
    EXPECT_DOUBLE_EQ(p.power()->value(), 48000.0);
    EXPECT_DOUBLE_EQ(p.hydraulic_thrust()->value(), 3600.0);
    EXPECT_DOUBLE_EQ(p.npshr()->value(), 3.0 * std::pow(2.0, 1.6));
    // These four keep their old values. Input power stays at 7000 W beside a power of 48000 W, so
    // code that reads them after scaling must not take them as scaled.
    EXPECT_EQ(p.total_thrust()->value(), 1500.0);
    EXPECT_EQ(*p.efficiency(), 80.0);
    EXPECT_EQ(p.input_power()->value(), 7000.0);
    EXPECT_EQ(p.npsh_flow()->value(), 0.02);
}

// A view pairs a number with a fixed unit code. Flow and head keep their stored number, while the
// others are converted: an NPSHr of 3 becomes about 9.84, a power of 6000 about 8.04 and a speed
// of 29.5 becomes 1770 rpm.
TEST(CurvePoint, ViewsUseFixedUnits)
{
    const curve_point p = full_point();
    EXPECT_EQ(p.flow_value().unit(), 10);
    EXPECT_EQ(p.flow_value().value(), 0.01);
    EXPECT_EQ(p.head_value().unit(), 9);
    EXPECT_EQ(p.head_value().value(), 50.0);
    EXPECT_EQ(p.npshr_value()->unit(), 8);
    EXPECT_DOUBLE_EQ(p.npshr_value()->value(), 3.0 / 0.3048);
    EXPECT_EQ(p.npsh_flow_value()->unit(), 0);
    // The divisor is rounded to nine digits, hence a tolerance around the result of about 317.006.
    EXPECT_NEAR(p.npsh_flow_value()->value(), 0.02 / 6.30901964e-5, 1e-4);
    EXPECT_EQ(p.power_value()->unit(), 1);
    EXPECT_DOUBLE_EQ(p.power_value()->value(), 6000.0 / 746.0);
    EXPECT_DOUBLE_EQ(*p.speed_rpm(), 29.5 * 60.0);
    EXPECT_EQ(*p.speed_si(), 29.5);
    // An absent quantity gives an absent view, not a zero.
    EXPECT_FALSE(curve_point().power_value());
    EXPECT_FALSE(curve_point().speed_rpm());
}

TEST(CurvePointAdapter, MissingQuantityIsLoggedAndThrown)
{
    // A getter and the exact text that it has to both log and throw.
    struct Case {
        double (*get)(const curve_point&);
        const char* message;
    };
    const Case cases[] = {
        {adapter::npshr, "NPSHr not initialized."},
        {adapter::efficiency, "Efficiency not initialized."},
        {adapter::overall_efficiency, "Overall efficiency not initialized."},
        {adapter::power, "Power not initialized."},
        {adapter::input_power, "Input power not initialized."},
        {adapter::thrust_factor, "Thrust factor not initialized."},
        {adapter::hydraulic_thrust, "Hydraulic thrust not initialized."},
        {adapter::total_thrust, "Total thrust not initialized."},
    };
    for (const auto& c : cases) {
        // A new capture for each getter, so that a message logged for an earlier case can't
        // satisfy the check below.
        tdr::testing::log_capture log;
        try {
            // A default point holds none of these quantities, so control must leave through the
            // exception.
            c.get(curve_point());
            ADD_FAILURE() << c.message << ": no exception";
        } catch (const invalid_curve_point& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_TRUE(log.contains(c.message)) << c.message;
        // With the quantity present the getter has to return it. None of these values is 0 in the
        // full point, so a 0 means that the wrong thing came back.
        EXPECT_NE(c.get(full_point()), 0.0) << c.message;
    }
}

TEST(CurvePointArchive, RoundTripsInTextAndXml)
{
    const curve_point p = full_point();
    // Only the two thrusts are cleared from the copy, so equality also proves that the other
    // optionals came back.
    curve_point expected = p;
    // Thrusts are never stored.
    expected.set_hydraulic_thrust(boost::none);
    expected.set_total_thrust(boost::none);
    EXPECT_EQ(text_round_trip(p), expected);
    EXPECT_EQ(xml_round_trip(p), expected);
    // Absent quantities must load as absent; zeros in their place would compare as different.
    EXPECT_EQ(xml_round_trip(curve_point()), curve_point());
}

// Each search starts at the previous hit, so a key that comes too early isn't found. The key
// endings matter: "<flow " can't match "<flow_npsh", and "<input_power>" has no attributes because
// "<power " already introduced its class.
TEST(CurvePointArchive, WritesVersionSixKeysInOrder)
{
    const std::string xml = to_xml(full_point(), "pt");
    EXPECT_NE(xml.find("version=\"6\""), std::string::npos);
    const char* keys[] = {"<flow ", "<head ", "<eff ", "<power ", "<thrust_factor ", "<speed ", "<input_power>",
                          "<flow_npsh ", "<head_npsh", "<overall_efficiency>", "<npsh>"};
    std::size_t at = 0;
    for (const char* key : keys) {
        const std::size_t found = xml.find(key, at);
        ASSERT_NE(found, std::string::npos) << key;
        at = found;
    }
    EXPECT_EQ(xml.find("hydraulic_thrust"), std::string::npos);
    EXPECT_EQ(xml.find("motor_output_power"), std::string::npos);
}

namespace {

// The attributes that Boost.Serialization puts on an element where its class first occurs.
// Tracking level 0 means that the objects carry no object ids.
std::string cls(int id, int version)
{
    return " class_id=\"" + std::to_string(id) + "\" tracking_level=\"0\" version=\"" + std::to_string(version) + "\"";
}

// Writes the elements of a hand-made archive; a class seen for the first time gets the next id.
class fixture {
public:
    // A class's first appearance carries its id and version.
    std::string first(int version) { return cls(next_++, version); }

    // std::to_string writes six decimals, so test values must fit in them to pass the exact
    // comparisons: 0.01 becomes 0.010000.
    static std::string q(const char* key, double v, const std::string& attrs = "")
    {
        return std::string("<") + key + attrs + "><value>" + std::to_string(v) + "</value></" + key + ">";
    }
    // An empty optional still counts as an appearance of the optional's class, but not of the
    // quantity's class, which is then introduced by a later element.
    static std::string absent(const char* key, const std::string& attrs = "")
    {
        return std::string("<") + key + attrs + "><initialized>0</initialized></" + key + ">";
    }
    // A plain number is no class, so only the optional can need attributes.
    static std::string number(const char* key, double v, const std::string& attrs = "")
    {
        return std::string("<") + key + attrs + "><initialized>1</initialized><value>" + std::to_string(v) +
               "</value></" + key + ">";
    }
    // An optional quantity: the quantity is a class of its own inside the optional.
    static std::string quantity(const char* key, double v, const std::string& attrs = "",
                                const std::string& inner = "")
    {
        // The optional's element opens before the quantity's, so on a first appearance the id in
        // attrs has to be lower than the one in inner.
        return std::string("<") + key + attrs + "><initialized>1</initialized>" + q("value", v, inner) + "</" +
               key + ">";
    }

private:
    // Starts at 1 because point_archive gives the point itself id 0.
    int next_ = 1;
};

std::string point_archive(int version, const std::string& members)
{
    return xml_archive("<pt" + cls(0, version) + ">" + members + "</pt>");
}

} // namespace

// Each block lays out the elements of one version in stored order with a fixture of its own, since
// ids start again in every archive. Moving an element or making it absent can shift where a class
// first appears, and the attributes have to move with it.
TEST(CurvePointArchive, LoadsEveryOlderVersion)
{
    using F = fixture;
    std::string m;
    auto add = [&m](const std::string& element) { m += element; };

    // Version 0: NPSHr before the thrust factor, and two thrusts read and dropped.
    {
        F f;
        m.clear();
        add(F::q("flow", 0.01, f.first(0)));
        add(F::q("head", 50, f.first(0)));
        add(F::number("eff", 80, f.first(1)));
        // Kept in a variable because C++ doesn't fix the order in which arguments are evaluated.
        // With both first() calls in one argument list the quantity could take the lower id; this
        // way the optional gets 4 and the power 5.
        const std::string power_opt = f.first(1);
        add(F::quantity("power", 6000, power_opt, f.first(0)));
        // Only the optional is new here, as the head's class was introduced by "head".
        add(F::quantity("npshr", 3, f.first(1)));
        const std::string tf_opt = f.first(1);
        add(F::quantity("thrust_factor", 12, tf_opt, f.first(0)));
        const std::string force_opt = f.first(1);
        add(F::quantity("hydraulic_thrust", 900, force_opt, f.first(0)));
        add(F::quantity("total_thrust", 1500));
        const curve_point p = from_xml<curve_point>(point_archive(0, m), "pt");
        EXPECT_EQ(p.flow().value(), 0.01);
        EXPECT_EQ(*p.efficiency(), 80.0);
        EXPECT_EQ(p.power()->value(), 6000.0);
        EXPECT_EQ(p.npshr()->value(), 3.0);
        EXPECT_EQ(p.thrust_factor()->value(), 12.0);
        EXPECT_FALSE(p.hydraulic_thrust());
        EXPECT_FALSE(p.total_thrust());
        EXPECT_FALSE(p.speed());
    }

    // Versions 1 and 2: the speed comes with version 2.
    for (int version : {1, 2}) {
        F f;
        m.clear();
        add(F::q("flow", 0.01, f.first(0)));
        add(F::q("head", 50, f.first(0)));
        add(F::number("eff", 80, f.first(1)));
        add(F::absent("power", f.first(1)));
        add(F::quantity("npshr", 3, f.first(1)));
        add(F::absent("thrust_factor", f.first(1)));
        if (version == 2) {
            const std::string speed_opt = f.first(1);
            add(F::quantity("speed", 29.5, speed_opt, f.first(0)));
        }
        const curve_point p = from_xml<curve_point>(point_archive(version, m), "pt");
        EXPECT_EQ(p.npshr()->value(), 3.0) << version;
        EXPECT_FALSE(p.power()) << version;
        // The -1 stands for an absent speed, so one comparison serves both versions.
        EXPECT_EQ(p.speed() ? p.speed()->value() : -1.0, version == 2 ? 29.5 : -1.0);
    }

    // Version 3: "power_input", "power_output" standing in for an absent power, "motor_eff".
    {
        F f;
        m.clear();
        add(F::q("flow", 0.01, f.first(0)));
        add(F::q("head", 50, f.first(0)));
        add(F::absent("eff", f.first(1)));
        add(F::absent("power", f.first(1)));
        add(F::quantity("npshr", 3, f.first(1)));
        add(F::absent("thrust_factor", f.first(1)));
        add(F::absent("speed", f.first(1)));
        // The absent power above introduced the optional but not the power inside it, so only the
        // inner attributes are due.
        add(F::quantity("power_input", 7000, "", f.first(0)));
        add(F::quantity("power_output", 6100));
        add(F::quantity("flow_npsh", 0.02, f.first(1)));
        add(F::quantity("head_npsh", 4));
        add(F::number("motor_eff", 70));
        const curve_point p = from_xml<curve_point>(point_archive(3, m), "pt");
        EXPECT_EQ(p.input_power()->value(), 7000.0);
        EXPECT_EQ(p.power()->value(), 6100.0);
        EXPECT_EQ(p.npsh_flow()->value(), 0.02);
        EXPECT_EQ(p.npsh_head()->value(), 4.0);
        EXPECT_EQ(*p.overall_efficiency(), 70.0);
        EXPECT_EQ(p.npshr()->value(), 3.0);
    }

    // Version 4: "motor_output_power" fills an absent power, but a stored power wins.
    for (bool with_power : {false, true}) {
        F f;
        m.clear();
        add(F::q("flow", 0.01, f.first(0)));
        add(F::q("head", 50, f.first(0)));
        add(F::absent("eff", f.first(1)));
        const std::string power_opt = f.first(1);
        if (with_power)
            add(F::quantity("power", 6000, power_opt, f.first(0)));
        else
            add(F::absent("power", power_opt));
        add(F::absent("npshr", f.first(1)));
        add(F::absent("thrust_factor", f.first(1)));
        add(F::absent("speed", f.first(1)));
        add(F::absent("input_power"));
        // The power's class is new here only if "power" was absent: it then gets id 8, while a
        // stored power has already taken id 5.
        add(F::quantity("motor_output_power", 6100, "", with_power ? std::string() : f.first(0)));
        add(F::absent("flow_npsh", f.first(1)));
        add(F::absent("head_npsh"));
        add(F::number("overall_efficiency", 71));
        const curve_point p = from_xml<curve_point>(point_archive(4, m), "pt");
        EXPECT_EQ(p.power()->value(), with_power ? 6000.0 : 6100.0);
        EXPECT_EQ(*p.overall_efficiency(), 71.0);
    }

    // Version 5: NPSHr moved to the end as "npsh".
    {
        F f;
        m.clear();
        add(F::q("flow", 0.01, f.first(0)));
        add(F::q("head", 50, f.first(0)));
        add(F::absent("eff", f.first(1)));
        const std::string power_opt = f.first(1);
        add(F::absent("power", power_opt));
        add(F::absent("thrust_factor", f.first(1)));
        add(F::absent("speed", f.first(1)));
        add(F::absent("input_power"));
        add(F::quantity("motor_output_power", 6100, "", f.first(0)));
        add(F::absent("flow_npsh", f.first(1)));
        // With NPSHr moved behind it, this is the first optional head, so it carries the
        // attributes and "npsh" has none.
        add(F::absent("head_npsh", f.first(1)));
        add(F::absent("overall_efficiency"));
        add(F::quantity("npsh", 2.5));
        const curve_point p = from_xml<curve_point>(point_archive(5, m), "pt");
        EXPECT_EQ(p.npshr()->value(), 2.5);
        EXPECT_EQ(p.power()->value(), 6100.0);
    }
}

} // namespace curve_point_test
