/*
 * Checks the base options of a configured pump: defaults, the decision made by modifies_curves,
 * equality, copying, visiting and archiving. filled() supplies the reference object: the equality
 * test changes one member of it at a time, and the copy and round-trip tests expect the whole of
 * it back. A member added to options therefore needs a value in filled() and a row in the equality
 * table to be covered. XML built by stored_options shows that data of versions 0 and 2 still load,
 * with later members left empty.
 */
#include <tdr/pumpcatalog/configuration_options.h>

#include <tdr/datatables/fluid.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/calcs/transforms/transform_pump.h>
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_kinds.h>

#include "archive_helpers.h"

#include <boost/serialization/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace options_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::configuration;
using namespace pumpcatalog_test;

namespace {

// The fluids differ in viscosity alone, so two calls with the same argument compare equal. The
// argument also steers modifies_curves: in the tests below 1.0 does not count as viscous, while
// 100.0 does.
std::shared_ptr<CFluid> liquid(double centipoise)
{
    auto f = std::make_shared<CFluid>();
    f->SetUserFluidValues("test liquid", 3, UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(), UnitValue<DENSITY>(0, 62.3),
                          UnitValue<VISCOSITY>(0, centipoise), UnitValue<PRESSURE>(0, 0.5), 0.0);
    return f;
}

// Derives both names from the key, so "SS" gives "SS common" and "SS product". Equal arguments
// therefore give equal materials, and a change of the factor alone is enough to make two choices
// differ.
material_choice material(const char* key, double factor)
{
    return std::make_pair(materials::material{key, std::string(key) + " common", std::string(key) + " product"},
                          materials::correction_factors{factor});
}

// Every member set away from its default.
options filled()
{
    // A new object is made on each call for the curve, fluid, coupling and motor selector. Two
    // results can thus be equal just when the comparison looks behind the pointers.
    options o;
    o.curve = std::make_shared<calcs::DiameterCurveType>(UnitValue<LENGTH>(4, 10.5), 1750u, false, "T1");
    o.fluid = liquid(1.0);
    o.coupling = std::make_shared<coupling::vertical_turbine_coupling>();
    o.corrections.flo_factor = 0.95;
    o.corrections.note = "slurry";
    o.corrections.power_addend = UnitValue<POWER>(1, 2.0);
    o.trim_in_inches = true;
    o.atmospheric_pressure = pressure_quantity::from_value(95000.0);
    o.discharge_coefficient = dimensionless_quantity::from_value(0.8);
    o.motor_selector = std::make_shared<motors::fixed_motor_selector_factory>();
    o.casing_material = material("SS", 0.97);
    o.impeller_material = material("BR", 1.0);
    calcs::motor_data_point point;
    point.power_output = power_quantity::from_value(7460.0);
    point.motor_speed = speed_quantity::from_value(29.5);
    o.orig_motor_curve = calcs::motor_curve({point});
    // The braces above have already copied the point, so this speed reaches the new curve alone.
    // With 29.5 in one curve and 29.0 in the other, a mix-up of the two members would show.
    point.motor_speed = speed_quantity::from_value(29.0);
    o.new_motor_curve = calcs::motor_curve({point});
    return o;
}

// A pump whose stage table may hold a head derate for one stage.
CPump pump_with_head_derate(boost::optional<double> derate, boost::optional<double> eff_derate = boost::none)
{
    CPump pump;
    // The entry goes under 1 because plain options stand for one stage. Mind the order: this
    // helper takes the head derate first, but pumps::stage takes the efficiency derate first. With
    // neither given, the table stays empty instead of holding an entry without values.
    if (derate || eff_derate) pump.stages[1] = pumps::stage(eff_derate, derate);
    return pump;
}

// Fills the transform argument of apply_stages. It overrides nothing, so it depends on the base
// class having bodies for its virtual methods.
struct noop_transform : calcs::transforms::transform_pump {
};

} // namespace

TEST(Options, DefaultsAreOneStageWithoutChanges)
{
    const options o;
    EXPECT_EQ(o.stage_count(), 1);
    EXPECT_FALSE(o.curve);
    EXPECT_FALSE(o.fluid);
    EXPECT_FALSE(o.discharge_coefficient);
    EXPECT_FALSE(o.trim_in_inches);
    // The expected value is 14.7 * 6894.757 = 101352.9279. The tolerance is tight enough to notice
    // a more precise factor: 6894.757293 would give about 101352.9322.
    EXPECT_NEAR(o.atmospheric_pressure.value(), 101352.9279, 1e-4);  // 14.7 psi
    EXPECT_FALSE(o.corrections.applies());

    calcs::performance_curve curve;
    curve.points().push_back(calcs::curve_point());
    calcs::configured_hydraulics h(curve, calcs::pump_hydraulics());
    // A copy taken before the call, since apply_stages works on h in place and must leave it
    // unchanged for one stage.
    const calcs::configured_hydraulics before = h;
    noop_transform stage_transform;
    EXPECT_EQ(o.apply_stages(CPump(), h, UnitValue<DENSITY>(0, 62.3), 2.0, stage_transform), 1);
    EXPECT_EQ(h.curve, before.curve);
    EXPECT_EQ(h.hydraulics, before.hydraulics);

    options water = o;
    water.fluid = liquid(1.0);
    EXPECT_FALSE(water.modifies_curves(pump_with_head_derate(boost::none)));
}

TEST(Options, ModifiesCurvesAtTheFirstTestThatHolds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // eff_derate comes last so that rows without it can leave it out; it is then empty.
    struct Case {
        const char* what;
        std::function<void(options&)> change;
        boost::optional<double> head_derate;
        bool air_operated;
        bool modifies;
        boost::optional<double> eff_derate;
    };
    // The factors are compared with exactly one, so 1.0000001 counts, and so does NaN, which
    // equals nothing. A derate counts unless it is zero. A new motor curve counts even when it
    // holds no points, while the original curve or a power addend alone does not. High viscosity
    // is ignored for an air-operated pump.
    const Case cases[] = {
        {"water", [](options&) {}, boost::none, false, false},
        {"viscous fluid", [](options& o) { o.fluid = liquid(100.0); }, boost::none, false, true},
        {"viscous fluid, air-operated pump", [](options& o) { o.fluid = liquid(100.0); }, boost::none, true, false},
        {"power addend alone", [](options& o) { o.corrections.power_addend = UnitValue<POWER>(1, 5.0); }, boost::none,
         false, false},
        {"flow factor", [](options& o) { o.corrections.flo_factor = 1.0000001; }, boost::none, false, true},
        {"materials of factor one", [](options& o) { o.casing_material = o.impeller_material = material("CI", 1.0); },
         boost::none, false, false},
        {"impeller factor", [](options& o) { o.impeller_material = material("BR", 0.98); }, boost::none, false, true},
        {"casing factor", [](options& o) { o.casing_material = material("SS", 1.02); }, boost::none, false, true},
        {"NaN factor", [nan](options& o) { o.casing_material = material("SS", nan); }, boost::none, false, true},
        {"head derate", [](options&) {}, 0.95, false, true},
        // Derates are percentages: 1.0 adds one percent.
        {"head derate of one", [](options&) {}, 1.0, false, true},
        {"head derate of zero", [](options&) {}, 0.0, false, false},
        {"new motor curve", [](options& o) { o.new_motor_curve = calcs::motor_curve(); }, boost::none, false, true},
        {"efficiency derate", [](options&) {}, boost::none, false, true, -2.0},
        {"efficiency derate of zero", [](options&) {}, boost::none, false, false, 0.0},
        {"discharge coefficient", [](options& o) { o.discharge_coefficient = dimensionless_quantity::from_value(0.02); },
         boost::none, false, true},
        {"original motor curve only", [](options& o) { o.orig_motor_curve = calcs::motor_curve(); }, boost::none,
         false, false},
    };
    for (const auto& c : cases) {
        options o;
        // The neutral fluid is set before the row's change is applied, so that a row can replace
        // it with a viscous one.
        o.fluid = liquid(1.0);
        c.change(o);
        if (c.air_operated) {
            // This pump gets no stage table, so the derate columns have no effect in an
            // air-operated row.
            AODD_Pump pump;
            EXPECT_EQ(o.modifies_curves(pump), c.modifies) << c.what;
        } else {
            EXPECT_EQ(o.modifies_curves(pump_with_head_derate(c.head_derate, c.eff_derate)), c.modifies) << c.what;
        }
    }
}

TEST(Options, EqualityComparesEveryMember)
{
    const options base = filled();
    EXPECT_TRUE(base.equals(base));
    EXPECT_TRUE(base.equals(filled()));
    EXPECT_TRUE(options().equals(options()));

    // One row per member, and for several pointers and optional values one row that empties them.
    // The pressure row moves 95000 by just 0.0001, so equality has to be exact and not within a
    // tolerance. The original motor curve is replaced by an empty curve and the new one is
    // removed, which are different states.
    const std::vector<std::pair<const char*, std::function<void(options&)>>> changes = {
        {"curve", [](options& o) { o.curve = std::make_shared<calcs::DiameterCurveType>(UnitValue<LENGTH>(4, 10), 1750u, false, "T1"); }},
        {"no curve", [](options& o) { o.curve.reset(); }},
        {"fluid", [](options& o) { o.fluid = liquid(3.0); }},
        {"no fluid", [](options& o) { o.fluid.reset(); }},
        {"coupling", [](options& o) { o.coupling.reset(); }},
        {"corrections", [](options& o) { o.corrections.note = "other"; }},
        {"trim in inches", [](options& o) { o.trim_in_inches = false; }},
        {"atmospheric pressure", [](options& o) { o.atmospheric_pressure = pressure_quantity::from_value(95000.0001); }},
        {"discharge coefficient", [](options& o) { o.discharge_coefficient.reset(); }},
        {"motor selector", [](options& o) { o.motor_selector.reset(); }},
        {"casing material", [](options& o) { o.casing_material = material("SS", 0.96); }},
        {"impeller material", [](options& o) { o.impeller_material.reset(); }},
        {"original motor curve", [](options& o) { o.orig_motor_curve = calcs::motor_curve(); }},
        {"new motor curve", [](options& o) { o.new_motor_curve.reset(); }},
    };
    for (const auto& c : changes) {
        // Starting again from filled() makes the row's change the single difference.
        options changed = filled();
        c.second(changed);
        EXPECT_FALSE(changed.equals(base)) << c.first;
        // Checked the other way round as well, since an empty member may stand on either side of
        // the comparison.
        EXPECT_FALSE(base.equals(changed)) << c.first;
    }
}

TEST(Options, CopiesCloneCurveAndCouplingButShareFluidAndMotorSelector)
{
    const options source = filled();
    const std::unique_ptr<options> clone = source.clone();
    options assigned;
    assigned = source;
    // Cloning and assignment must follow the same rules, so both copies go through the same
    // checks. Curve and coupling are equal in content but are new objects, while fluid and motor
    // selector keep the source's pointers.
    for (const options* copy : {clone.get(), &assigned}) {
        EXPECT_TRUE(copy->equals(source));
        EXPECT_NE(copy->curve, source.curve);
        EXPECT_NE(copy->coupling, source.coupling);
        EXPECT_EQ(copy->fluid, source.fluid);
        EXPECT_EQ(copy->motor_selector, source.motor_selector);
    }
    // Changes the curve through the clone to show that the copy is deep: the source must still
    // read 10.5 and the two objects are no longer equal.
    dynamic_cast<calcs::DiameterCurveType&>(*clone->curve).set_diameter_value(9.0);
    EXPECT_EQ(dynamic_cast<calcs::DiameterCurveType&>(*source.curve).get_diameter().value(), 10.5);
    EXPECT_FALSE(clone->equals(source));
}

namespace {

// Collects one letter per visit, so the string records the order of the calls as well as which
// were made.
struct visit_order : tdr::utility::visitor,
                     tdr::utility::visitor_of<const calcs::curve_basis>,
                     tdr::utility::visitor_of<const options> {
    void visit(const calcs::curve_basis&) override { seen += 'c'; }
    void visit(const options&) override { seen += 'o'; }
    std::string seen;
};

} // namespace

TEST(Options, AcceptPassesTheCurveBasisFirst)
{
    options o;
    visit_order without_curve;
    o.accept(without_curve);
    // With no curve set, the curve visit is skipped and no null pointer is followed.
    EXPECT_EQ(without_curve.seen, "o");
    o.curve = std::make_shared<calcs::LabelCurveType>("L", 1750u, false, "");
    visit_order with_curve;
    o.accept(with_curve);
    EXPECT_EQ(with_curve.seen, "co");
}

TEST(OptionsArchive, RoundTripsEveryMemberThroughItsBasePointer)
{
    const std::shared_ptr<options> o = std::make_shared<options>(filled());
    for (const auto& back : {text_round_trip(o), xml_round_trip(o)}) {
        ASSERT_TRUE(back);
        EXPECT_FALSE(back->fluid);  // never stored
        // The fluid is put back by hand because equals compares it too. Code that loads stored
        // options has to supply the fluid in the same way.
        back->fluid = o->fluid;
        EXPECT_TRUE(back->equals(*o));
        // The selector is held through a base pointer, so this confirms that its concrete class
        // was restored.
        EXPECT_NE(dynamic_cast<motors::fixed_motor_selector_factory*>(back->motor_selector.get()), nullptr);
        // The unit must survive as well as the amount. The stored XML below carries it as text,
        // such as hp.
        EXPECT_EQ(back->corrections.power_addend.unit(), 1);
    }
    const std::string xml = to_xml(o, "o");
    EXPECT_NE(xml.find("<impeller_material>"), std::string::npos);
}

namespace {

// The stored members of every version: curve, coupling, corrections, trim, pressure, coefficient.
std::string stored_options(int version, const std::string& later_members)
{
    // The version goes into the class attributes and later_members is placed after the
    // coefficient, so the caller must pass exactly the members that belong to that version. Class
    // ids run up to 11 and object ids up to _1 here, so the added text has to continue with 12 and
    // _2.
    return xml_archive(
        "<o class_id=\"0\" tracking_level=\"0\" version=\"1\">"
        "<px class_id=\"1\" tracking_level=\"1\" version=\"" + std::to_string(version) + "\" object_id=\"_0\">"
        "<curve class_id=\"2\" tracking_level=\"0\" version=\"1\">"
        "<px class_id=\"3\" class_name=\"tdr::pump_catalog::calcs::LabelCurveType\" tracking_level=\"1\" version=\"1\" object_id=\"_1\">"
        "<curve_basis class_id=\"4\" tracking_level=\"0\" version=\"0\"></curve_basis>"
        "<label>Curve 1</label><speed class_id=\"5\" tracking_level=\"0\" version=\"0\"><value>25</value></speed>"
        "<trim_id>A</trim_id></px></curve>"
        "<coupling class_id=\"6\" tracking_level=\"0\" version=\"1\"><px class_id=\"-1\"></px></coupling>"
        "<corrections class_id=\"7\" tracking_level=\"0\" version=\"0\">"
        "<flo_factor>0.9</flo_factor><head_factor>1</head_factor><eff_factor>1</eff_factor><NPSHr_factor>1</NPSHr_factor>"
        "<power_addend class_id=\"8\" tracking_level=\"0\" version=\"0\"><unit>hp</unit><value>2</value></power_addend>"
        "<note>n</note></corrections>"
        "<trim_in_inches>1</trim_in_inches>"
        "<atmospheric_pressure class_id=\"9\" tracking_level=\"0\" version=\"0\"><value>90000</value></atmospheric_pressure>"
        "<discharge_coefficient class_id=\"10\" tracking_level=\"0\" version=\"1\"><initialized>1</initialized>"
        "<value class_id=\"11\" tracking_level=\"0\" version=\"0\"><value>0.8</value></value></discharge_coefficient>" +
        later_members + "</px></o>");
}

// A class id of -1 marks a null pointer. The element must still be present in version 2 data,
// because the reader takes the members in order.
const char motor_selector_none[] =
    "<motor_selector class_id=\"12\" tracking_level=\"0\" version=\"1\"><px class_id=\"-1\"></px></motor_selector>";
// The casing is set and the impeller is empty, which covers both states of an optional value. The
// impeller element has no class attributes, as its class was already described by the casing
// element.
const char materials_v2[] =
    "<casing_material class_id=\"13\" tracking_level=\"0\" version=\"1\"><initialized>1</initialized>"
    "<value class_id=\"14\" tracking_level=\"0\" version=\"0\">"
    "<first class_id=\"15\" tracking_level=\"1\" version=\"0\" object_id=\"_2\">"
    "<key>SS</key><common_name>Stainless</common_name><product_name>316</product_name></first>"
    "<second class_id=\"16\" tracking_level=\"0\" version=\"0\"><generic>0.97</generic></second></value>"
    "</casing_material><impeller_material><initialized>0</initialized></impeller_material>";

// A failed ASSERT here returns from this helper alone, so the calling test goes on with its own
// checks. The assertions on curve and discharge_coefficient stand before the lines that
// dereference them.
void expect_common_members(const options& o)
{
    ASSERT_TRUE(o.curve);
    EXPECT_EQ(dynamic_cast<const calcs::LabelCurveType&>(*o.curve).get_label(), "Curve 1");
    EXPECT_FALSE(o.coupling);
    EXPECT_EQ(o.corrections.flo_factor, 0.9);
    EXPECT_EQ(o.corrections.power_addend.value(), 2.0);
    EXPECT_EQ(o.corrections.note, "n");
    EXPECT_TRUE(o.trim_in_inches);
    EXPECT_EQ(o.atmospheric_pressure.value(), 90000.0);
    ASSERT_TRUE(o.discharge_coefficient);
    EXPECT_EQ(o.discharge_coefficient->value(), 0.8);
}

} // namespace

TEST(OptionsArchive, OlderVersionsLeaveLaterMembersEmpty)
{
    // Nothing follows the coefficient, so a reader that expected a later member in version 0 would
    // meet the closing tag and fail.
    const auto v0 = from_xml<std::shared_ptr<options>>(stored_options(0, ""), "o");
    ASSERT_TRUE(v0);
    expect_common_members(*v0);
    EXPECT_FALSE(v0->motor_selector);
    EXPECT_FALSE(v0->casing_material);
    EXPECT_FALSE(v0->impeller_material);
    EXPECT_FALSE(v0->orig_motor_curve);
    EXPECT_FALSE(v0->new_motor_curve);

    // Version 2 data hold the motor selector and the materials, in this order, but end before the
    // motor curves. Those two must therefore stay empty, while the casing material is read with
    // its product name and factor.
    const auto v2 = from_xml<std::shared_ptr<options>>(stored_options(2, std::string(motor_selector_none) + materials_v2), "o");
    ASSERT_TRUE(v2);
    expect_common_members(*v2);
    ASSERT_TRUE(v2->casing_material);
    EXPECT_EQ(v2->casing_material->first.product_name, "316");
    EXPECT_EQ(v2->casing_material->second.factor, 0.97);
    EXPECT_FALSE(v2->impeller_material);
    EXPECT_FALSE(v2->orig_motor_curve);
    EXPECT_FALSE(v2->new_motor_curve);
}

} // namespace options_test
