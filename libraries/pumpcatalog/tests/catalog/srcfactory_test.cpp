/*
 * Covers system curves, which relate flow to head, from the sources that can supply them: SRC text
 * files, a design point, WKT linestrings and the head calculator. The file tests write text into a
 * scratch folder, read it back with read_src_file and compare control points, or the exception and
 * its log message. The other tests build curves directly and compare points that are partly
 * rounded for display. Those expected values therefore contain the rounding and are matched almost
 * exactly by expect_points. A power calculation for compressed air is checked as well.
 */
#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/headcalculator.h>
#include <tdr/pumpcatalog/catalog/srcfactory.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <boost/lexical_cast.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace srcfactory_test {

using namespace tdr::pump_catalog::catalog;

namespace {

// Nine fields separated by tabs. The last five are the unit system of the heads, the flow label,
// the flow factor, V or M for volume or mass flow, and the density.
const std::string us_header = "8\tVortano\t1\t2\tU\tUS gpm\t1\tV\t998.2";
const std::string crlf = "\r\n";

// Joins lines with CR LF. With last_break false the final line stays open, which the reader treats
// differently from a closed one.
std::string src(const std::vector<std::string>& lines, bool last_break = true)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        if (i + 1 < lines.size() || last_break) text += crlf;
    }
    return text;
}

std::vector<Point> pts(std::initializer_list<Point> list) { return list; }

void expect_points(const resistance_curve& curve, const std::vector<Point>& expected, const std::string& what)
{
    const auto got = curve.GetControlPoints();
    // ASSERT leaves just this helper, so a wrong count skips the index comparison while the
    // calling test goes on with its next case.
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-9) << what << " " << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << what << " " << i;
    }
}

Units us_units()
{
    return Units(US_UNITS);
}

} // namespace

TEST(SrcFile, ReadsControlPointsAndStopsAtTheEndRule)
{
    tdr::testing::scratch_folder folder;
    const Units units = us_units();
    struct Case {
        const char* what;
        std::string text;
        std::vector<Point> points;
    };
    const Case cases[] = {
        {"four lines", src({us_header, "x", "0\t100\t200", "60\t55\t40"}), pts({{0, 60}, {100, 55}, {200, 40}})},
        {"leading, repeated and trailing tabs", src({"\t8\t\tA\tB\tC\tU\tUS gpm\t1\tV\t998.2\t", "", "\t0\t\t100\t", "60\t55"}),
         pts({{0, 60}, {100, 55}})},
        {"older header", src({"6\ta\tb\tc\td\te\tUS\tUS gpm\t1\tV\t998.2", "", "0\t100", "60\t55"}),
         pts({{0, 60}, {100, 55}})},
        {"a zero head later drops that point", src({us_header, "", "0\t100\t200", "60\t0\t40"}), pts({{0, 60}, {200, 40}})},
        {"no break after line 4", src({us_header, "", "0\t100", "60\t55"}, false), {}},
        {"three lines", src({us_header, "", "0\t100"}), {}},
    };
    for (const auto& c : cases) {
        folder.write("case.SRC", c.text);
        expect_points(read_src_file(folder.file("case.SRC"), units, nullptr), c.points, c.what);
    }
}

// The results carry the reader's rounding: 10 gpm x 0.2271 is 2.271 and comes out as 2.27, and 30
// ft is 9.144 m and comes out as 9.14. For the mass flow, 2.271 kg/hr / 1000 is 0.002271, shown as
// 0.0023.
TEST(SrcFile, ConvertsFlowsAndHeadsIntoTheUsersUnits)
{
    tdr::testing::scratch_folder folder;
    Units metric(METRIC_UNITS);
    metric.SetUserUnit(FLOW, 9);
    metric.SetUserUnit(HEAD, 9);
    struct Case {
        const char* header;
        std::vector<Point> points;
    };
    const Case cases[] = {
        // The factor turns the file's unit into m³/hr; the heads are in metres already.
        {"8\tx\tx\tx\tS\tUS gpm\t0.2271\tV\t1000", pts({{0, 30}, {2.27, 40}})},
        // A mass flow: the factor gives kg/hr, which the density turns into m³/hr.
        {"8\tx\tx\tx\tS\tlb/hr\t0.2271\tM\t1000", pts({{0, 30}, {0.0023, 40}})},
        // Heads in feet.
        {"8\tx\tx\tx\tU\tm\xB3/hr\t1\tV\t1000", pts({{0, 9.14}, {10, 12.2}})},
    };
    for (const auto& c : cases) {
        folder.write("case.SRC", src({c.header, "", "0\t10", "30\t40"}));
        expect_points(read_src_file(folder.file("case.SRC"), metric, nullptr), c.points, c.header);
    }
}

// A refusal throws std::runtime_error and writes the same text to the log. A header without a line
// break counts as no data, while the same header with one counts as a bad format.
TEST(SrcFile, RefusesFilesItCannotRead)
{
    tdr::testing::scratch_folder folder;
    tdr::testing::log_capture log;
    const Units units = us_units();
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    // The flow label that is refused has 16 characters, and the short header lacks its density. A
    // density of 0 is refused for a mass flow, where it would be the divisor.
    const Case cases[] = {
        {"empty", "", "SRC file has no data."},
        {"single line without a break", us_header, "SRC file has no data."},
        {"header only", us_header + crlf, "SRC file has an invalid file format."},
        {"unequal counts", src({us_header, "", "0\t100\t200", "60\t55"}),
         "Number of head values != number of flow values in Src file."},
        {"six values", src({us_header, "", "0\t1\t2\t3\t4\t5", "9\t8\t7\t6\t5\t4"}), "SRC file has an invalid file format."},
        {"short header", src({"8\tx\tx\tx\tU\tUS gpm\t1\tV", "", "0\t100", "60\t55"}), "SRC file has an invalid file format."},
        {"long flow label", src({"8\tx\tx\tx\tU\tSixteen letters!\t1\tV\t1", "", "0", "60"}),
         "SRC file has an invalid file format."},
        {"long line", src({us_header, std::string(600, 'x'), "0\t100", "60\t55"}), "SRC file has an invalid file format."},
        {"mass flow without a density", src({"8\tx\tx\tx\tU\tlb/hr\t1\tM\t0", "", "0\t100", "60\t55"}),
         "SRC file has an invalid file format."},
    };
    for (const auto& c : cases) {
        folder.write("case.SRC", c.text);
        try {
            read_src_file(folder.file("case.SRC"), units, nullptr);
            // Reached only when the read did not throw; without it a file accepted by mistake
            // would pass unnoticed.
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error) << c.what;
            EXPECT_TRUE(log.contains(c.error)) << c.what;
        }
    }
    EXPECT_THROW(read_src_file(folder.file("missing.SRC"), units, nullptr), std::runtime_error);
    EXPECT_TRUE(log.contains("SRC file is not a valid file."));
    // The second flow contains the letter O, not a zero. boost::bad_lexical_cast is no
    // std::runtime_error, so callers that catch the latter do not catch a bad number.
    folder.write("case.SRC", src({us_header, "", "0\t1O0", "60\t55"}));
    EXPECT_THROW(read_src_file(folder.file("case.SRC"), units, nullptr), boost::bad_lexical_cast);
    EXPECT_EQ(parse_src_values("\t1.5\t\t-2\t"), (std::vector<double>{1.5, -2}));
}

// The curve is head = static head + coefficient x flow squared, and the coefficient is (60 - 20) /
// 300 squared. Points lie at 0, 1/3, 2/3, 1 and 4/3 of the design flow: at 100 gpm 20 + 4.44 is
// shown as 24.4. A maximum head of 0 means there is none.
TEST(SrcCurve, ParabolaThroughTheDesignPoint)
{
    const auto curve = make_src_curve(UnitValue<HEAD>(8, 60), UnitValue<FLOW>(0, 300), UnitValue<HEAD>(8, 0),
                                      UnitValue<HEAD>(8, 20), nullptr);
    EXPECT_DOUBLE_EQ(curve.GetCoefficient(), 40.0 / 90000.0);
    EXPECT_EQ(curve.GetStaticHead(), 20.0);
    expect_points(curve, pts({{0, 20}, {100, 24.4}, {200, 37.8}, {300, 60}, {400, 91.1}}), "no maximum");

    // A maximum replaces the last point by the flow that reaches it: the square root of (100 - 20)
    // / (40 / 90000) is 424.26, shown as 424.
    const auto capped = make_src_curve(UnitValue<HEAD>(8, 60), UnitValue<FLOW>(0, 300), UnitValue<HEAD>(8, 100),
                                       UnitValue<HEAD>(8, 20), nullptr);
    expect_points(capped, pts({{0, 20}, {100, 24.4}, {200, 37.8}, {300, 60}, {424, 100}}), "maximum 100 ft");

    // The curve keeps its points unfiltered, zeros included.
    const auto no_flow = make_src_curve(UnitValue<HEAD>(8, 60), UnitValue<FLOW>(0, 0), UnitValue<HEAD>(8, 100),
                                        UnitValue<HEAD>(8, 20), nullptr);
    expect_points(no_flow, pts({{0, 20}, {0, 0}, {0, 0}, {0, 60}, {0, 0}}), "no flow");
    EXPECT_EQ(no_flow.GetCoefficient(), 0.0);

    // Units of the input head and design flow: metres and m³/hr.
    const auto metric = make_src_curve(UnitValue<HEAD>(9, 18.288), UnitValue<FLOW>(9, 68.1374), UnitValue<HEAD>(8, 0),
                                       UnitValue<HEAD>(8, 20), nullptr);
    // The curve takes the units of the input head and flow, so the static head of 20 ft becomes
    // 6.096 m. The design point keeps its digits; the points calculated around it are rounded to
    // three.
    expect_points(metric, pts({{0, 6.096}, {22.7, 7.45}, {45.4, 11.5}, {68.1374, 18.288}, {90.8, 27.8}}), "metric");

    EXPECT_DOUBLE_EQ(src_curve_head_check(curve, 300).value(), 60.0);
    EXPECT_EQ(src_curve_head_check(curve, 300).unit(), 8);
    // 500 lies past the last point at 400, and the answer is 0, not the 131.1 ft the parabola
    // would give. A curve without points also gives 0.
    EXPECT_EQ(src_curve_head_check(curve, 500).value(), 0.0);
    EXPECT_NEAR(src_curve_head_at(curve, UnitValue<FLOW>(0, 300), 9, nullptr).value(), 18.288, 1e-9);
    EXPECT_EQ(src_curve_head_check(resistance_curve(), 10).value(), 0.0);
}

// An input head equal to the static head would give a flat curve and a lower one a falling curve,
// so both are refused.
TEST(SrcCurve, AHeadNotAboveTheStaticHeadIsRefused)
{
    tdr::testing::log_capture log;
    EXPECT_THROW(make_src_curve(UnitValue<HEAD>(8, 20), UnitValue<FLOW>(0, 300), UnitValue<HEAD>(8, 100),
                                UnitValue<HEAD>(8, 20), nullptr),
                 std::invalid_argument);
    EXPECT_TRUE(log.contains("Shutoff head == input head."));
    EXPECT_THROW(make_src_curve(UnitValue<HEAD>(8, 10), UnitValue<FLOW>(0, 300), UnitValue<HEAD>(8, 100),
                                UnitValue<HEAD>(8, 20), nullptr),
                 std::invalid_argument);
}

TEST(SrcCurve, WktLinestringsReadAndWritten)
{
    struct Case {
        const char* text;
        std::vector<Point> points;
    };
    // The geometry name is not checked, and spaces around a point are ignored. An empty first item
    // becomes (0, 0) but a later one is skipped, and a single point gives an empty curve.
    const Case cases[] = {
        {"LINESTRING(1 2,3 4)", pts({{1, 2}, {3, 4}})},
        {"LINESTRING(,1 2,3 4)", pts({{0, 0}, {1, 2}, {3, 4}})},
        {"LINESTRING(1 2,,3 4)", pts({{1, 2}, {3, 4}})},
        {"LINESTRING(1 2)", {}},
        {"POLYGON(  5 6 ,7 8)", pts({{5, 6}, {7, 8}})},
    };
    for (const auto& c : cases) expect_points(read_wkt_linestring(c.text), c.points, c.text);

    tdr::testing::log_capture log;
    try {
        // Without parentheses there is no list to read; the message repeats the text that was
        // passed.
        read_wkt_linestring("LINESTRING 1 2");
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "SRC file has bad WKT LINESTRING: LINESTRING 1 2");
    }

    resistance_curve curve;
    const auto two = pts({{0, 50}, {100, 62.5}});
    curve.SetPointVector(&two);
    EXPECT_EQ(write_wkt_linestring(curve), "LINESTRING(0 50,100 62.5)");
    EXPECT_EQ(write_wkt_linestring(resistance_curve()), "LINESTRING()");
    expect_points(read_wkt_linestring(write_wkt_linestring(curve)), two, "round trip");
}

TEST(SrcCurve, AirCompressionPower)
{
    const UnitValue<FLOW> air(22, 1.0);
    const UnitValue<PRESSURE> supply(1, 600.0), atmosphere(1, 101.325);
    const auto power = air_compression_power(air, supply, 293.0, atmosphere);
    EXPECT_EQ(power.unit(), 0);
    EXPECT_NEAR(power.value(), 0.014895, 1e-5);
    // A temperature or atmospheric pressure of zero gives a power of exactly 0, neither an
    // exception nor a value that is not a number.
    EXPECT_EQ(air_compression_power(air, supply, 0.0, atmosphere).value(), 0.0);
    EXPECT_EQ(air_compression_power(air, supply, 293.0, UnitValue<PRESSURE>(1, 0.0)).value(), 0.0);
}

TEST(SrcCurve, FiveHeadsOfTheHeadCalculator)
{
    const Units units(US_UNITS);
    auto fluid = std::make_shared<CFluid>();
    fluid->SetUserFluidValues("water", User_Liquid, UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(),
                              UnitValue<DENSITY>(0, 62.4), UnitValue<VISCOSITY>(0, 1.0), UnitValue<PRESSURE>(0, 0.5),
                              0.0);
    tdr::pump_catalog::head_calculator calc;
    calc.reset(units, fluid);
    calc.discharge.length = UnitValue<LENGTH>(5, 100);
    calc.discharge.roughness = UnitValue<LENGTH>(4, 0.0018);
    calc.discharge.nominal_size = UnitValue<LENGTH>(4, 2.0);
    calc.discharge.inside_diameter = UnitValue<LENGTH>(4, 2.067);
    calc.elevations = {UnitValue<LENGTH>(5, 10), UnitValue<LENGTH>(5, 40)};

    // The curve is sampled at 0, 1/3, 2/3, 1 and 1.25 times the design flow of 90, unlike the
    // parabola, which ends at 4/3.
    const auto curve = make_head_calculator_src_curve(calc, UnitValue<FLOW>(0, 90));
    const auto points = curve.GetControlPoints();
    ASSERT_EQ(points.size(), 5u);
    // 1.25 x 90 shows as 112.
    const double flows[] = {0, 30, 60, 90, 112.5};
    const double shown[] = {0, 30, 60, 90, 112};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(points[i].x, shown[i]) << i;
        // The head is worked out at the unrounded flow, 112.5 and not 112. A tiny flow stands for
        // zero in the direct calculation.
        const double exact = calc.calculate_total_head(UnitValue<FLOW>(0, i == 0 ? 1e-12 : flows[i])).value();
        // The tolerance is half a step of one decimal, which leaves room for the rounding of the
        // stored heads.
        EXPECT_NEAR(points[i].y, exact, 0.05) << i;
    }
    EXPECT_LT(points[0].y, points[4].y);
    // These heads come from the calculator and not from a parabola, so the coefficient stays 0 and
    // the points alone describe the curve.
    EXPECT_EQ(curve.GetCoefficient(), 0.0);
}

} // namespace srcfactory_test
