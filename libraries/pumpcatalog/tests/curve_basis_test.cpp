/*
 * Checks the curve bases that say what a pump curve stands for: a diameter, a speed, an air
 * pressure, an NPSH value or a label. The tests build bases directly and compare their equality,
 * order, text and unit conversion, then send them through text and XML archives by base pointer.
 * Visitors are run over the same kinds to fix the order in which the parts of a basis are offered
 * and what a reused visitor keeps. The last test covers how a diameter trimmer picks its cut
 * increment from the user's units and the catalog's unit.
 */
#include "archive_helpers.h"
#include "test_curves.h"

#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/calcs/curve_visitors.h>
#include <tdr/pumpcatalog/calcs/diameter_trimmer.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace curve_basis_test {

using namespace pumpcatalog_test;

namespace {

// Unit code 4 is inches and 3 is millimetres; the tests below depend on this pairing, for example
// in(10) and mm(254) being one length.
UnitValue<LENGTH> in(double v) { return UnitValue<LENGTH>(4, v); }
UnitValue<LENGTH> mm(double v) { return UnitValue<LENGTH>(3, v); }

// D, S, A, N and L, with the trim ids A to E.
std::vector<std::shared_ptr<curve_basis>> one_of_each_kind()
{
    // The order matters: the faces test reads bases[3] as the NPSH kind. Each entry has its own
    // trim id, so a mix-up after loading would show.
    return {
        std::make_shared<DiameterCurveType>(in(10.5), 1750u, false, "A"),
        std::make_shared<SpeedCurveType>(2900u, mm(250), false, "B"),
        std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(2, 6), "C"),
        std::make_shared<NPSHCurveType>(UnitValue<NPSH>(8, 10), 3500u, false, "D"),
        std::make_shared<LabelCurveType>("Curve 1", 1450u, false, "E"),
    };
}

} // namespace

TEST(CurveBasis, WholeRpmRoundsHalfUp)
{
    // A speed is held in revolutions per second and rpm() returns whole revolutions per minute.
    // 1750.6 rpm goes in as about 29.1767 and must come back as 1751, while 1750.4 comes back as
    // 1750, so plain truncation would fail the first case.
    struct Case {
        double rpm;
        unsigned whole;
    };
    for (const Case& k : {Case{1750.6, 1751}, Case{1750.4, 1750}, Case{0, 0}}) {
        SpeedCurveType s;
        s.set_speed(si<speed_quantity>(k.rpm / 60.0));
        EXPECT_EQ(s.rpm(), k.whole) << k.rpm;
    }
}

TEST(CurveBasis, EqualityByTypeValuesAndTrimId)
{
    // Lengths are compared after conversion, so 10 in equals 254 mm. The next two lines change one
    // thing each, the trim id and then the speed, to show that either one makes diameter bases
    // unequal.
    EXPECT_TRUE(DiameterCurveType(in(10), 1750u, false, "A").equals(DiameterCurveType(mm(254), 1750u, false, "A")));
    EXPECT_FALSE(DiameterCurveType(in(10), 1750u, false, "A").equals(DiameterCurveType(mm(254), 1750u, false, "B")));
    EXPECT_FALSE(DiameterCurveType(in(10), 1750u, false, "A").equals(DiameterCurveType(in(10), 3500u, false, "A")));
    // Unlike a diameter basis, a label basis leaves the trim id out of equality.
    EXPECT_TRUE(LabelCurveType("X", 1750u, false, "A").equals(LabelCurveType("X", 1750u, false, "B")));
    EXPECT_FALSE(LabelCurveType("X", 1750u, false, "").equals(DiameterCurveType(in(10), 1750u, false, "")));
    // Pressures are compared with a tolerance: 80 and 80.0000001 count as equal.
    EXPECT_TRUE(AirPressureCurveType(UnitValue<PRESSURE>(0, 80), "").equals(
        AirPressureCurveType(UnitValue<PRESSURE>(0, 80.0000001), "")));
}

TEST(CurveBasis, DescriptionTexts)
{
    // 0x0407 is the Windows language id for German, which writes a decimal comma. A null language
    // gives the decimal point.
    CLanguage german(0x0407);
    EXPECT_EQ(DiameterCurveType(in(10.5), 1750u, false, "").to_string(nullptr), "10.5 in");
    EXPECT_EQ(DiameterCurveType(in(10.5), 1750u, false, "").to_string(&german), "10,5 in");
    // A trim id is put in front of the value with a dash; an empty one adds nothing, as in the
    // lines above.
    EXPECT_EQ(DiameterCurveType(in(10.5), 1750u, false, "B").to_string(nullptr), "B - 10.5 in");
    EXPECT_EQ(SpeedCurveType(1750u, in(10), false, "").to_string(nullptr), "1750 rpm");
    // The third argument switches the text to hertz: 2900 / 60 is shown as 48.33.
    EXPECT_EQ(SpeedCurveType(2900u, in(10), true, "").to_string(nullptr), "48.33 Hz");
    EXPECT_EQ(NPSHCurveType(UnitValue<NPSH>(8, 10), 1750u, false, "").to_string(nullptr), "10 ft");
    EXPECT_EQ(AirPressureCurveType(UnitValue<PRESSURE>(0, 80), "").to_string(nullptr), "80 psi g");
    EXPECT_EQ(LabelCurveType("Curve 1", 0u, false, "A").to_string(nullptr), "A - Curve 1");
    // This label already contains the trim id, and the text comes out without the prefix that
    // "Curve 1" gets.
    EXPECT_EQ(LabelCurveType("Impeller A", 0u, false, "A").to_string(nullptr), "Impeller A");
}

TEST(CurveBasis, OrderingOfCurvesOfOnePump)
{
    // 9 in is 228.6 mm and so less than 254 mm, although the bare number 9 would also pass; the
    // next line is the one that proves the conversion.
    EXPECT_TRUE(DiameterCurveType(in(9), 1750u, false, "").less_than(DiameterCurveType(mm(254), 1750u, false, "")));
    // 250 mm is about 9.84 in, so 10 in is not the smaller. Comparing the bare numbers 10 and 250
    // would give the opposite answer.
    EXPECT_FALSE(DiameterCurveType(in(10), 0u, false, "").less_than(DiameterCurveType(mm(250), 0u, false, "")));
    EXPECT_TRUE(SpeedCurveType(1450u, in(1), false, "").less_than(SpeedCurveType(2900u, in(1), false, "")));
    // A label that is the beginning of another sorts before it.
    EXPECT_TRUE(LabelCurveType("AB", 0u, false, "").less_than(LabelCurveType("ABC", 0u, false, "")));
    // Signed character codes: a code above 127 sorts before ASCII.
    EXPECT_TRUE(LabelCurveType("\xE9", 0u, false, "").less_than(LabelCurveType("a", 0u, false, "")));
    EXPECT_FALSE(LabelCurveType("a", 0u, false, "").less_than(LabelCurveType("\xE9", 0u, false, "")));
    // Mixed types order by type code instead of reading one as the other.
    const DiameterCurveType d(in(10), 0u, false, "");
    const AirPressureCurveType a(UnitValue<PRESSURE>(0, 80), "");
    EXPECT_TRUE(a.less_than(d));
    EXPECT_FALSE(d.less_than(a));
}

TEST(CurveBasis, SpeedCurveDiameterIntoUserUnits)
{
    // The capture has to exist before the conversions run, because the message checked at the end
    // is logged by the zero-diameter case.
    tdr::testing::log_capture log;
    struct Case {
        UnitValue<LENGTH> from;
        bool us;
        int unit;
        double value;
    };
    // 254.4 mm is 10.01575 in and is rounded to three decimals, 10.016; 10.03 in is 254.762 mm and
    // is rounded to a whole 255. Neither result is a multiple of the increments passed in, so a
    // speed curve's diameter is not snapped to them. A zero diameter becomes 0.001.
    const Case cases[] = {{mm(254.4), true, 4, 10.016}, {in(10.03), false, 3, 255}, {in(0), true, 4, 0.001}};
    for (const auto& k : cases) {
        SpeedCurveType s(1750u, k.from, false, "");
        s.adapt_diameter_units(k.us, in(0.125), mm(2));
        EXPECT_EQ(s.get_diameter().unit(), k.unit);
        EXPECT_DOUBLE_EQ(s.get_diameter().value(), k.value);
    }
    EXPECT_TRUE(log.contains("Assuming a 0.001 (in||mm) diameter."));
}

TEST(CurveBasis, DiameterCurveConvertsOnlyWithAnIncrementInTheTargetUnit)
{
    // With a metric increment of 2 mm the diameter may move to millimetres, and 10 in becomes
    // exactly 254.
    DiameterCurveType both(in(10), 1750u, false, "");
    both.adapt_diameter_units(false, in(0.125), mm(2));
    EXPECT_EQ(both.get_diameter().unit(), 3);
    EXPECT_DOUBLE_EQ(both.get_diameter().value(), 254.0);

    // A zero metric increment means there is none, so the diameter keeps both its unit and its
    // value although metric was asked for.
    DiameterCurveType us_only(in(10), 1750u, false, "");
    us_only.adapt_diameter_units(false, in(0.125), mm(0));
    EXPECT_EQ(us_only.get_diameter().unit(), 4);
    EXPECT_EQ(us_only.get_diameter().value(), 10.0);
}

TEST(CurveBasisArchive, RoundTripsEveryTypeThroughItsBasePointer)
{
    const auto bases = one_of_each_kind();
    for (const auto& b : bases) {
        // The hertz flag is turned on in the source only. The loaded object must still be equal
        // and have the flag off, which shows that the flag is neither archived nor part of
        // equality.
        if (auto* s = dynamic_cast<speed_basis*>(b.get())) s->set_display_speed_as_hz(true);
        for (const auto& loaded : {text_round_trip(b), xml_round_trip(b)}) {
            ASSERT_TRUE(loaded);
            EXPECT_TRUE(b->equals(*loaded)) << b->type_code();
            if (auto* s = dynamic_cast<speed_basis*>(loaded.get())) {
                EXPECT_FALSE(s->get_display_speed_as_hz());
            }
            auto* t = dynamic_cast<trim_id_basis*>(loaded.get());
            // Checked apart from equals(), since two label bases with different trim ids compare
            // equal and a lost id would go unnoticed there.
            EXPECT_EQ(t->get_trim_id(), dynamic_cast<trim_id_basis&>(*b).get_trim_id());
        }
    }
}

TEST(CurveBasis, SpeedAndDiameterFacesAreTheKindsOwnBases)
{
    const auto bases = one_of_each_kind();
    for (const auto& b : bases) {
        const curve_basis& read_only = *b;
        // The accessor must return the very subobject that dynamic_cast finds, or null for a kind
        // without that base, for both const and non-const access.
        EXPECT_EQ(b->as_speed(), dynamic_cast<speed_basis*>(b.get())) << b->type_code();
        EXPECT_EQ(b->as_diameter(), dynamic_cast<diameter_basis*>(b.get())) << b->type_code();
        EXPECT_EQ(read_only.as_speed(), dynamic_cast<const speed_basis*>(&read_only)) << b->type_code();
        EXPECT_EQ(read_only.as_diameter(), dynamic_cast<const diameter_basis*>(&read_only)) << b->type_code();
    }
    // The free functions pass a null basis through as null instead of calling into it.
    EXPECT_EQ(speed_face(static_cast<curve_basis*>(nullptr)), nullptr);
    EXPECT_EQ(diameter_face(static_cast<const curve_basis*>(nullptr)), nullptr);
    // The NPSH kind has a speed and no diameter.
    EXPECT_NE(speed_face(bases[3].get()), nullptr);
    EXPECT_EQ(diameter_face(bases[3].get()), nullptr);

    // A copy for a shared pointer is of the same kind and equal.
    for (const auto& b : bases) {
        const auto copy = b->shared_clone();
        EXPECT_NE(copy.get(), b.get());
        EXPECT_EQ(copy->type_code(), b->type_code());
        EXPECT_TRUE(copy->equals(*b)) << b->type_code();
    }
}

TEST(CurveBasisArchive, VersionZeroLoadsWithoutTrimId)
{
    // A stored record written out by hand: the class version of the label type is 0 and there is
    // no trim id element, so loading must not try to read one and must leave the id empty.
    const std::string xml = xml_archive(
        "<b class_id=\"0\" tracking_level=\"0\" version=\"1\">"
        "<px class_id=\"1\" class_name=\"tdr::pump_catalog::calcs::LabelCurveType\" tracking_level=\"1\" "
        "version=\"0\" object_id=\"_0\">"
        "<curve_basis class_id=\"2\" tracking_level=\"0\" version=\"0\"></curve_basis>"
        "<label>Curve 1</label>"
        "<speed class_id=\"3\" tracking_level=\"0\" version=\"0\"><value>25</value></speed>"
        "</px></b>");
    const auto loaded = from_xml<std::shared_ptr<curve_basis>>(xml, "b");
    ASSERT_TRUE(loaded);
    const auto& label = dynamic_cast<const LabelCurveType&>(*loaded);
    EXPECT_EQ(label.get_label(), "Curve 1");
    // The stored speed of 25 is per second: 25 * 60 = 1500 rpm.
    EXPECT_EQ(label.rpm(), 1500u);
    EXPECT_EQ(label.get_trim_id(), "");
}

namespace {

// Appends one letter per part visited, so the finished string gives both which parts were offered
// and in what order.
struct recorder : tdr::utility::visitor,
                  tdr::utility::visitor_of<const diameter_basis>,
                  tdr::utility::visitor_of<const speed_basis>,
                  tdr::utility::visitor_of<const trim_id_basis>,
                  tdr::utility::visitor_of<const curve_basis> {
    void visit(const diameter_basis&) override { seen += 'd'; }
    void visit(const speed_basis&) override { seen += 's'; }
    void visit(const trim_id_basis&) override { seen += 't'; }
    void visit(const curve_basis&) override { seen += 'b'; }
    std::string seen;
};

} // namespace

TEST(CurveVisitors, PartsAreOfferedInOrder)
{
    struct Case {
        std::shared_ptr<curve_basis> basis;
        const char* seen;
    };
    // A diameter curve offers its diameter before its speed and a speed curve the other way round;
    // trim id and then the common base come last for each kind. Parts that a kind lacks are
    // skipped without a call.
    const Case cases[] = {
        {std::make_shared<DiameterCurveType>(in(10), 1750u, false, ""), "dstb"},
        {std::make_shared<SpeedCurveType>(1750u, in(10), false, ""), "sdtb"},
        {std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 80), ""), "tb"},
        {std::make_shared<NPSHCurveType>(UnitValue<NPSH>(8, 10), 1750u, false, ""), "stb"},
        {std::make_shared<LabelCurveType>("x", 1750u, false, ""), "stb"},
    };
    for (const auto& k : cases) {
        // A new recorder for each case, because the letters pile up in the string.
        recorder r;
        k.basis->accept(r);
        EXPECT_EQ(r.seen, k.seen) << k.basis->type_code();
    }
}

TEST(CurveVisitors, SpeedAndDiameterOfAnyBasis)
{
    get_speed_visitor speed;
    DiameterCurveType(in(10), 1750u, false, "").accept(speed);
    ASSERT_TRUE(speed.speed);
    EXPECT_DOUBLE_EQ(speed.speed->value(), 1750.0 / 60.0);
    // Not reset: an air-pressure basis leaves the previous value.
    AirPressureCurveType(UnitValue<PRESSURE>(0, 80), "").accept(speed);
    EXPECT_TRUE(speed.speed);
    // A visitor used for several bases has to be reset in between, or the value of an earlier
    // basis is taken for the current one.
    speed.reset();
    AirPressureCurveType(UnitValue<PRESSURE>(0, 80), "").accept(speed);
    EXPECT_FALSE(speed.speed);

    get_diameter_visitor diameter;
    LabelCurveType("x", 1750u, false, "").accept(diameter);
    EXPECT_FALSE(diameter.diameter);
    SpeedCurveType(1750u, mm(250), false, "").accept(diameter);
    // The diameter arrives in the unit it was given in, 250 mm, not converted.
    EXPECT_EQ(diameter.diameter->value(), 250.0);
}

TEST(DiameterTrimmer, SelectsTheIncrementOfTheUsersUnits)
{
    struct Case {
        double us, metric;
        bool us_units;
        int catalog_unit;
        bool has;
        int unit;
        double value;
    };
    // An increment in the user's units wins. If that one is zero, the increment in the catalog's
    // unit is used: a metric user with 0.125 in, no metric increment and an inch catalog gets
    // 0.125 in. There is no increment if both are zero, if the catalog unit is neither 3 nor 4, or
    // if the fallback would be the same zero value. 0.0005 in comes out as 0.001.
    const Case cases[] = {
        {0.125, 3, true, 4, true, 4, 0.125},  {0.125, 3, false, 4, true, 3, 3},  {0.125, 3, true, 5, false, 0, 0},
        {0.125, 0, false, 4, true, 4, 0.125}, {0.125, 0, false, 3, false, 0, 0}, {0.0005, 0, true, 4, true, 4, 0.001},
        {0, 2, true, 3, true, 3, 2},          {0, 0, true, 4, false, 0, 0},
    };
    for (const auto& k : cases) {
        const auto t = make_diameter_trimmer(k.us_units, k.catalog_unit, in(k.us), mm(k.metric));
        EXPECT_EQ(t.has_increment(), k.has) << k.us << " " << k.metric << " " << k.catalog_unit;
        EXPECT_EQ(t.get_increment().unit(), k.unit);
        EXPECT_DOUBLE_EQ(t.get_increment().value(), k.value);
    }
    // A default trimmer has no increment, yet its two stored values already carry the units inch
    // and millimetre.
    const DiameterTrimmer fresh;
    EXPECT_FALSE(fresh.has_increment());
    EXPECT_EQ(fresh.get_us_increment().unit(), 4);
    EXPECT_EQ(fresh.get_metric_increment().unit(), 3);
    // clone() returns a raw pointer that the caller owns, hence the unique_ptr. The trimmer it was
    // made from is a temporary and is gone by the next line, so the copy must stand on its own.
    std::unique_ptr<DiameterTrimmer> copy(make_diameter_trimmer(true, 4, in(0.25), mm(0)).clone());
    EXPECT_DOUBLE_EQ(copy->get_increment().value(), 0.25);
}

} // namespace curve_basis_test
