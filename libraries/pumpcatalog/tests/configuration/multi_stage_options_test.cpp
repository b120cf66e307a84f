/*
 * Checks how the multi-stage kinds of pump options turn single-stage hydraulics into those of the
 * whole pump, and how they compare, copy, visit and archive. The stage tests pass a result of
 * one_stage() through apply_stages, which changes it in place, and compare the heads with sums
 * worked out by hand. The return value of apply_stages and stage_count are separate figures: with
 * one listed stage they are 1 and 2. The archive tests work through shared pointers to the base
 * class options, and one of them loads hand-written XML of class version 0.
 */
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>

#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/calcs/transforms/transform_pump.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pump.h>

#include "archive_helpers.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace multi_stage_options_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::configuration;
using namespace pumpcatalog_test;

namespace {

const UnitValue<DENSITY> water(0, 62.3);

calcs::curve_point pt(double flow, double head)
{
    calcs::curve_point p;
    p.set_flow(flow_quantity::from_value(flow));
    p.set_head(length_quantity::from_value(head));
    return p;
}

calcs::performance_curve curve(std::initializer_list<std::pair<double, double>> points)
{
    calcs::performance_curve c;
    for (const auto& p : points) c.points().push_back(pt(p.first, p.second));
    return c;
}

// Returns the heads alone, in point order. Comparing two such vectors also checks the number of
// points, but says nothing about the flows.
std::vector<double> heads(const calcs::performance_curve& c)
{
    std::vector<double> h;
    for (const auto& p : c.points()) h.push_back(p.head().value());
    return h;
}

// A configured pump of one stage, with one more curve and one window point in its set.
calcs::configured_hydraulics one_stage()
{
    calcs::pump_hydraulics set;
    set.Curves.push_back(curve({{0.0, 40.0}, {0.02, 30.0}}));
    // The flows are chosen around the curves: 0.01 lies inside them, while 0.03 is past their last
    // flow of 0.02, so a stage curve that ends at 0.02 has to be extrapolated there.
    set.SelCurve[0] = calcs::selection_window_point(0.01, 35.0);
    set.SelCurve[1] = calcs::selection_window_point(0.03, 20.0);
    return calcs::configured_hydraulics(curve({{0.0, 50.0}, {0.01, 45.0}, {0.02, 35.0}}), set);
}

// Counts the curves it is applied to and leaves them as they are.
struct counting_transform : calcs::transforms::transform_pump {
    // Leaving the curve alone keeps the expected heads plain sums, while the counter shows how
    // often apply_stages hands over a stage curve.
    void transform_curve(calcs::performance_curve&) override { ++curves; }
    int curves = 0;
};

} // namespace

TEST(SimpleMultiStageOptions, IdenticalStagesMultiplyEveryHead)
{
    counting_transform t;
    simple_multi_stage_options one;
    auto h = one_stage();
    // A single stage must leave h untouched, because the same object goes into the three-stage
    // call below.
    EXPECT_EQ(one.apply_stages(CPump(), h, water, 2.0, t), 1);
    EXPECT_EQ(heads(h.curve), heads(one_stage().curve));

    simple_multi_stage_options three;
    three.set_stages(3);
    EXPECT_EQ(three.stage_count(), 3);
    EXPECT_EQ(three.apply_stages(CPump(), h, water, 2.0, t), 3);
    // Three identical stages triple the head: 50, 45 and 35 become 150, 135 and 105. The further
    // curve and the window points have to follow, so 40 and 30 become 120 and 90, and the window
    // head 35 becomes 105.
    EXPECT_EQ(heads(h.curve), (std::vector<double>{150.0, 135.0, 105.0}));
    EXPECT_EQ(heads(h.hydraulics.Curves[0]), (std::vector<double>{120.0, 90.0}));
    EXPECT_EQ(h.hydraulics.SelCurve[0].head.value(), 105.0);
    // Identical stages bring no curve of their own, so the transform is not called. The count
    // covers both calls above.
    EXPECT_EQ(t.curves, 0);
}

TEST(MultiStageOptions, ListedStagesAddInSeries)
{
    multi_stage_options none;
    auto h = one_stage();
    counting_transform t;
    // An empty list still means one stage, the pump's own. apply_stages returns 0 all the same,
    // because it counts the listed stages it added.
    EXPECT_EQ(none.stage_count(), 1);
    EXPECT_EQ(none.apply_stages(CPump(), h, water, 2.0, t), 0);
    EXPECT_EQ(heads(h.curve), heads(one_stage().curve));

    // The stage's key is not among its materials and there is no default: no correction.
    multi_stage_options two;
    two.add_stage(curve({{0.0, 20.0}, {0.02, 10.0}}), materials::materials_of_construction(), "SS", "BR", "second");
    EXPECT_EQ(two.stage_count(), 2);
    EXPECT_EQ(two.apply_stages(CPump(), h, water, 2.0, t), 1);
    // The stage curve passes through the transform once, although it is then added to both curves
    // and to the window points.
    EXPECT_EQ(t.curves, 1);
    // Heads add at equal flow: 50 + 20 = 70 at zero, then 35 + 10 = 45 for the main curve and 30 +
    // 10 = 40 for the further one at 0.02. The checks look heads up by flow, as the curves being
    // added have their points at different flows.
    EXPECT_DOUBLE_EQ(h.curve.head_at_flow(flow_quantity::from_value(0.0), false, false)->value(), 70.0);
    EXPECT_DOUBLE_EQ(h.curve.head_at_flow(flow_quantity::from_value(0.02), false, false)->value(), 45.0);
    EXPECT_DOUBLE_EQ(h.hydraulics.Curves[0].head_at_flow(flow_quantity::from_value(0.02), false, false)->value(), 40.0);
    // Window points get the stage's head at their flow, extrapolated past its last point.
    EXPECT_DOUBLE_EQ(h.hydraulics.SelCurve[0].head.value(), 50.0);
    // The listed curve falls by 10 over a flow of 0.02, which is 500 per unit. At 0.01 it gives
    // 15, so 35 + 15 = 50. At 0.03 it gives 20 - 15 = 5, so 20 + 5 = 25.
    EXPECT_DOUBLE_EQ(h.hydraulics.SelCurve[1].head.value(), 25.0);
}

TEST(MultiStageOptions, StageMaterialsCorrectTheStageCurve)
{
    // These pointers serve both as map keys and as defaults below, so a default leads to an entry
    // that has a factor. A stage names its material by the key text instead, such as "SS".
    const auto cast_iron = std::make_shared<materials::material>(materials::material{"CI", "Cast iron", "CI"});
    const auto steel = std::make_shared<materials::material>(materials::material{"SS", "Stainless", "SS"});
    const auto bronze = std::make_shared<materials::material>(materials::material{"BR", "Bronze", "BR"});
    struct Case {
        const char* what;
        bool defaults;
        const char* casing;
        double shutoff_head; // 50 m of the first stage plus 20 m of the listed one, corrected
    };
    // Casing and impeller factors multiply and act on the listed stage alone: 20 * 0.95 * 0.9 =
    // 17.1 gives 67.1, and 20 * 0.97 * 0.9 = 17.46 gives 67.46. The stage passes an empty impeller
    // key, which matches no entry, so 0.9 comes from the default.
    const Case cases[] = {
        {"an unknown casing key falls back to the default casing; the impeller to its default", true, "not listed",
         50 + 20 * 0.95 * 0.9},
        {"a listed casing, the default impeller", true, "SS", 50 + 20 * 0.97 * 0.9},
        {"no key found and no default: no correction", false, "not listed", 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        materials::materials_of_construction m;
        m.casing[cast_iron] = materials::correction_factors{0.95};
        m.casing[steel] = materials::correction_factors{0.97};
        m.impeller[bronze] = materials::correction_factors{0.9};
        // The factor maps stay filled when the defaults are left out, so the last case shows that
        // a missed key does not pick up some other entry.
        if (c.defaults) {
            m.default_casing = cast_iron;
            m.default_impeller = bronze;
        }
        multi_stage_options o;
        o.add_stage(curve({{0.0, 20.0}, {0.01, 16.0}, {0.03, 10.0}}), m, c.casing, "", "");
        auto h = one_stage();
        counting_transform t;
        EXPECT_EQ(o.apply_stages(CPump(), h, water, 2.0, t), 1);
        // The products of decimal fractions are rounded, so a tiny difference is allowed instead
        // of asking for exact equality.
        EXPECT_NEAR(h.curve.head_at_flow(flow_quantity::from_value(0.0), false, false)->value(), c.shutoff_head, 1e-12);
    }
}

TEST(MultiStageOptions, StageListEditing)
{
    multi_stage_options o;
    o.add_stage(curve({{0.0, 1.0}}), materials::materials_of_construction(), "a", "b", "first");
    o.add_stage(curve({{0.0, 2.0}}), materials::materials_of_construction(), "c", "d", "second");
    // auto makes a separate copy here, so later edits of o cannot change the list it is compared
    // with.
    const auto before = o.stages();
    // Indexes start at 0, so 2 is one past the last of two stages. Such a call must neither change
    // a stage nor extend the list.
    o.set_stage(2, curve({{0.0, 9.0}}), materials::materials_of_construction(), "x", "y", "z");
    EXPECT_EQ(o.stages(), before);
    o.set_stage(1, curve({{0.0, 9.0}}), materials::materials_of_construction(), "x", "y", "z");
    EXPECT_EQ(o.stages()[1].get_curve_label(), "z");
    EXPECT_EQ(o.stages()[1].get_casing_material(), "x");
    EXPECT_EQ(o.stages()[0], before[0]);
    o.clear_stages();
    // With the list cleared, the pump's own stage still counts.
    EXPECT_EQ(o.stage_count(), 1);
}

TEST(LowNpshOptions, WithoutItsPumpOnlyTheRegularStagesCount)
{
    low_npsh_multi_stage_options o;
    o.number_of_add_stages = 2;
    auto h = one_stage();
    counting_transform t;
    // Without a low-NPSH pump just the two regular stages add head: 2 * 50 = 100. stage_count
    // still includes the low-NPSH stage, hence 2 + 1 = 3.
    EXPECT_EQ(o.apply_stages(CPump(), h, water, 2.0, t), 2);
    EXPECT_EQ(heads(h.curve), (std::vector<double>{100.0, 90.0, 70.0}));
    EXPECT_EQ(o.stage_count(), 3);

    CPump pump;
    // The stage table is keyed by the total number of stages, so the entry that matters is 3 and
    // not 2. The constructor takes the efficiency derate first and the head derate second.
    pump.stages[3] = pumps::stage(boost::none, 0.9);
    EXPECT_TRUE(o.modifies_curves(pump));  // the derate for three stages
    EXPECT_FALSE(o.modifies_curves(CPump()));
    // Setting the id is enough for modifies_curves to report a change, even for a pump that has no
    // derate and does not know the id.
    o.low_npsh_pump_guid = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";
    EXPECT_TRUE(o.modifies_curves(CPump()));
    // The pump does not know that low-NPSH pump.
    auto h2 = one_stage();
    // An id that the pump cannot resolve must give the same result as no id: two regular stages
    // and no error.
    EXPECT_EQ(o.apply_stages(CPump(), h2, water, 2.0, t), 2);
    EXPECT_EQ(heads(h2.curve), heads(h.curve));
}

TEST(MultiStageKinds, EqualityByKindAndMembers)
{
    simple_multi_stage_options a, b;
    a.set_stages(2);
    b.set_stages(2);
    b.well.setting_depth = length_quantity::from_value(30.0);
    EXPECT_TRUE(a.equals(b));  // the well is not compared
    b.set_stages(3);
    EXPECT_FALSE(a.equals(b));

    const options plain;
    simple_multi_stage_options single;
    multi_stage_options listed;
    low_npsh_multi_stage_options low;
    // The objects are built with defaults, so their kind is what tells them apart. The loop
    // compares both ways round, which includes plain options against a derived kind, where
    // comparing the base members alone would wrongly report equality.
    const std::vector<const options*> kinds = {&plain, &single, &listed, &low};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        for (std::size_t j = 0; j < kinds.size(); ++j) EXPECT_EQ(kinds[i]->equals(*kinds[j]), i == j) << i << j;

    multi_stage_options m1, m2;
    m1.add_stage(curve({{0.0, 1.0}}), materials::materials_of_construction(), "a", "b", "c");
    m2 = m1;
    EXPECT_TRUE(m1.equals(m2));
    m2.well.suction_pressure = pressure_quantity::from_value(1000.0);
    EXPECT_FALSE(m1.equals(m2));
    // Assigning again undoes the pressure change, so the stage label is the one difference left
    // for the next check.
    m2 = m1;
    m2.set_stage(0, curve({{0.0, 1.0}}), materials::materials_of_construction(), "a", "b", "other");
    EXPECT_FALSE(m1.equals(m2));

    low_npsh_multi_stage_options l1;
    l1.low_npsh_impeller_curve = std::make_shared<calcs::LabelCurveType>("L", 1750u, false, "");
    // Each entry changes one member. The impeller curve is both removed and replaced, which covers
    // a null pointer as well as other contents. The last entry changes a member inherited from
    // options, so the derived comparison has to include the base part.
    const std::vector<std::function<void(low_npsh_multi_stage_options&)>> changes = {
        [](low_npsh_multi_stage_options& o) { o.number_of_add_stages = 4; },
        [](low_npsh_multi_stage_options& o) { o.low_npsh_pump_guid = "x"; },
        [](low_npsh_multi_stage_options& o) { o.well.setting_depth = length_quantity::from_value(1.0); },
        [](low_npsh_multi_stage_options& o) { o.low_npsh_impeller_curve.reset(); },
        [](low_npsh_multi_stage_options& o) {
            o.low_npsh_impeller_curve = std::make_shared<calcs::LabelCurveType>("M", 1750u, false, "");
        },
        [](low_npsh_multi_stage_options& o) {
            o.low_npsh_casing_material = std::make_pair(materials::material{"SS", "", ""}, materials::correction_factors{});
        },
        [](low_npsh_multi_stage_options& o) { o.trim_in_inches = true; },
    };
    auto l2 = l1;
    EXPECT_TRUE(l1.equals(l2));
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // A fresh copy per entry keeps the changes from adding up, since an earlier one would hide
        // a member that equals ignores.
        auto changed = l1;
        changes[i](changed);
        EXPECT_FALSE(l1.equals(changed)) << i;
    }
}

TEST(MultiStageKinds, ClonesKeepTheirKind)
{
    low_npsh_multi_stage_options low;
    low.number_of_add_stages = 3;
    low.low_npsh_impeller_curve = std::make_shared<calcs::LabelCurveType>("L", 1750u, false, "");
    low.curve = std::make_shared<calcs::LabelCurveType>("C", 1750u, false, "");
    const auto clone = low.clone();
    ASSERT_NE(dynamic_cast<low_npsh_multi_stage_options*>(clone.get()), nullptr);
    EXPECT_TRUE(clone->equals(low));
    // The inherited curve is cloned, but the low-NPSH impeller curve is shared: clone and source
    // hold the same pointer, so a change made through one shows in the other.
    EXPECT_NE(clone->curve, low.curve);
    EXPECT_EQ(dynamic_cast<low_npsh_multi_stage_options&>(*clone).low_npsh_impeller_curve, low.low_npsh_impeller_curve);
    EXPECT_NE(dynamic_cast<simple_multi_stage_options*>(simple_multi_stage_options().clone().get()), nullptr);
    EXPECT_NE(dynamic_cast<multi_stage_options*>(multi_stage_options().clone().get()), nullptr);
}

namespace {

// Records one letter per visit, so the string shows both which overloads were reached and in what
// order. There is no overload for a multi-stage kind, so such objects arrive as plain options.
struct kind_visitor : tdr::utility::visitor,
                      tdr::utility::visitor_of<const well_settings>,
                      tdr::utility::visitor_of<const options>,
                      tdr::utility::visitor_of<const calcs::curve_basis> {
    void visit(const well_settings&) override { seen += 'w'; }
    void visit(const options&) override { seen += 'o'; }
    void visit(const calcs::curve_basis&) override { seen += 'c'; }
    std::string seen;
};

// Adds an overload for one concrete kind. The using declaration is needed because declaring visit
// here would otherwise hide the three inherited overloads.
struct simple_visitor : kind_visitor, tdr::utility::visitor_of<const simple_multi_stage_options> {
    void visit(const simple_multi_stage_options&) override { seen += 's'; }
    using kind_visitor::visit;
};

} // namespace

TEST(MultiStageKinds, AcceptOffersTheWellThenTheKindOrElseTheOptions)
{
    simple_multi_stage_options s;
    s.curve = std::make_shared<calcs::LabelCurveType>("C", 1750u, false, "");
    kind_visitor plain;
    s.accept(plain);
    // The well comes first. As this visitor does not know the kind, the object then falls back to
    // the base handling, which offers the curve before the options.
    EXPECT_EQ(plain.seen, "wco");
    simple_visitor own;
    s.accept(own);
    // A visitor that knows the kind gets the well and the object itself. The curve is set but not
    // offered, so such a visitor has to fetch it from the object.
    EXPECT_EQ(own.seen, "ws");
    kind_visitor low;
    low_npsh_multi_stage_options().accept(low);
    EXPECT_EQ(low.seen, "wo");
}

TEST(MultiStageArchive, EveryKindRoundTripsThroughTheBasePointer)
{
    auto simple = std::make_shared<simple_multi_stage_options>();
    simple->set_stages(4);
    simple->well.setting_depth = length_quantity::from_value(12.5);
    auto listed = std::make_shared<multi_stage_options>();
    materials::materials_of_construction m;
    m.default_impeller = std::make_shared<materials::material>(materials::material{"BR", "Bronze", "B1"});
    m.impeller[m.default_impeller] = materials::correction_factors{0.98};
    listed->add_stage(curve({{0.0, 20.0}, {0.02, 10.0}}), m, "CI", "BR", "Stage 2");
    listed->well.suction_pressure = pressure_quantity::from_value(2000.0);
    auto low = std::make_shared<low_npsh_multi_stage_options>();
    low->number_of_add_stages = 2;
    low->low_npsh_pump_guid = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";
    low->low_npsh_impeller_curve = std::make_shared<calcs::LabelCurveType>("L", 1750u, false, "");
    low->low_npsh_impeller_material = std::make_pair(materials::material{"BR", "Bronze", "B1"}, materials::correction_factors{0.98});
    for (const std::shared_ptr<options>& o : std::vector<std::shared_ptr<options>>{simple, listed, low}) {
        for (const auto& back : {text_round_trip(o), xml_round_trip(o)}) {
            ASSERT_TRUE(back);
            // Loading creates new objects behind the pointers, so equals must compare the contents
            // of the low-NPSH impeller curve and not its address.
            EXPECT_TRUE(back->equals(*o)) << typeid(*o).name();
        }
    }
    // A crafted stage count fails at the end of the data.
    std::string huge = to_xml(std::shared_ptr<options>(listed), "o");
    // The list holds one stage, and its count is written ahead of the items. The 16 below is the
    // length of the element being replaced, and the assertion keeps replace from being called with
    // npos.
    const auto at = huge.find("<count>1</count>");
    ASSERT_NE(at, std::string::npos);
    huge.replace(at, 16, "<count>2000000000</count>");
    // The reader has to run out of data and report that. Reserving room for two billion stages
    // first could fail with another exception type, which this check would not accept.
    EXPECT_THROW(from_xml<std::shared_ptr<options>>(huge, "o"), boost::archive::archive_exception);

    // equals ignores the well for this kind, so the loop above would not notice a lost setting
    // depth. It is checked by value here.
    const auto back = xml_round_trip(std::shared_ptr<options>(simple));
    EXPECT_EQ(dynamic_cast<simple_multi_stage_options&>(*back).well.setting_depth.value(), 12.5);
    // The class name stands in the XML and selects the class to create on loading, so this text is
    // part of the stored format.
    EXPECT_NE(to_xml(std::shared_ptr<options>(low), "o").find(
                  "class_name=\"tdr::pump_catalog::configuration::low_npsh_multi_stage_options\""),
              std::string::npos);
}

namespace {

std::string stored_curve(int spline_type, const std::string& attrs, const std::string& geometry_attrs)
{
    // The archive states class attributes where a class first appears, so the first item passes
    // them and later items pass empty strings. Whether geometry_attrs is empty also decides if
    // mass, shaft_diameter and points carry theirs. shaft_mass and bowl_height have none, as they
    // repeat the class of the element before them.
    return "<item" + attrs + "><curve_basis><px class_id=\"-1\"></px></curve_basis><geometry" + geometry_attrs +
           "><mass" + (geometry_attrs.empty() ? "" : " class_id=\"15\" tracking_level=\"0\" version=\"1\"") +
           "><initialized>0</initialized></mass><shaft_mass><initialized>0</initialized></shaft_mass><shaft_diameter" +
           (geometry_attrs.empty() ? "" : " class_id=\"16\" tracking_level=\"0\" version=\"1\"") +
           "><initialized>0</initialized></shaft_diameter><bowl_height><initialized>0</initialized></bowl_height>"
           "</geometry><spline_type>" +
           std::to_string(spline_type) + "</spline_type><points" +
           (geometry_attrs.empty() ? "" : " class_id=\"17\" tracking_level=\"0\" version=\"0\"") +
           "><count>0</count><item_version>6</item_version></points></item>";
}

} // namespace

TEST(MultiStageArchive, VersionZeroStagesWereBareCurves)
{
    // In version 0 an item of the stage list is a curve with nothing around it. The two items
    // differ in spline type, 1 and 2, so the checks can tell that both were read in order. The
    // well follows the list, so it loads correctly just when the items were consumed exactly.
    const std::string xml = xml_archive(
        "<o class_id=\"0\" tracking_level=\"0\" version=\"1\">"
        "<px class_id=\"2\" class_name=\"tdr::pump_catalog::configuration::multi_stage_options\" tracking_level=\"1\" "
        "version=\"0\" object_id=\"_0\">"
        "<options class_id=\"1\" tracking_level=\"1\" version=\"3\" object_id=\"_1\">"
        "<curve class_id=\"3\" tracking_level=\"0\" version=\"1\"><px class_id=\"-1\"></px></curve>"
        "<coupling class_id=\"4\" tracking_level=\"0\" version=\"1\"><px class_id=\"-1\"></px></coupling>"
        "<corrections class_id=\"5\" tracking_level=\"0\" version=\"0\"><flo_factor>1</flo_factor>"
        "<head_factor>1</head_factor><eff_factor>1</eff_factor><NPSHr_factor>1</NPSHr_factor>"
        "<power_addend class_id=\"6\" tracking_level=\"0\" version=\"0\"><unit>kW</unit><value>0</value></power_addend>"
        "<note></note></corrections><trim_in_inches>0</trim_in_inches>"
        "<atmospheric_pressure class_id=\"7\" tracking_level=\"0\" version=\"0\"><value>101325</value></atmospheric_pressure>"
        "<discharge_coefficient class_id=\"8\" tracking_level=\"0\" version=\"1\"><initialized>0</initialized></discharge_coefficient>"
        "<motor_selector class_id=\"9\" tracking_level=\"0\" version=\"1\"><px class_id=\"-1\"></px></motor_selector>"
        "<casing_material class_id=\"10\" tracking_level=\"0\" version=\"1\"><initialized>0</initialized></casing_material>"
        "<impeller_material><initialized>0</initialized></impeller_material>"
        "<orig_motor_curve class_id=\"11\" tracking_level=\"0\" version=\"1\"><initialized>0</initialized></orig_motor_curve>"
        "<new_motor_curve><initialized>0</initialized></new_motor_curve></options>"
        "<stages class_id=\"12\" tracking_level=\"0\" version=\"0\"><count>2</count><item_version>0</item_version>" +
        stored_curve(1, " class_id=\"13\" tracking_level=\"0\" version=\"0\"",
                     " class_id=\"14\" tracking_level=\"0\" version=\"0\"") +
        stored_curve(2, "", "") +
        "</stages><well class_id=\"18\" tracking_level=\"0\" version=\"0\">"
        "<setting_depth class_id=\"19\" tracking_level=\"0\" version=\"0\"><value>7</value></setting_depth>"
        "<suction_pressure><value>300</value></suction_pressure></well></px></o>");
    const auto loaded = from_xml<std::shared_ptr<options>>(xml, "o");
    const auto& m = dynamic_cast<const multi_stage_options&>(*loaded);
    ASSERT_EQ(m.stages().size(), 2u);
    EXPECT_EQ(m.stages()[0].get_curve().get_spline_type(), 1);
    EXPECT_EQ(m.stages()[1].get_curve().get_spline_type(), 2);
    // A bare curve carries no materials, keys or label, so these must come back as defaults.
    for (const auto& s : m.stages()) {
        EXPECT_EQ(s.get_materials_of_construction(), materials::materials_of_construction());
        EXPECT_EQ(s.get_casing_material(), "");
        EXPECT_EQ(s.get_curve_label(), "");
    }
    EXPECT_EQ(m.well.setting_depth.value(), 7.0);
    EXPECT_EQ(m.well.suction_pressure.value(), 300.0);
    // Two listed stages and the pump's own make three.
    EXPECT_EQ(m.stage_count(), 3);
}

} // namespace multi_stage_options_test
