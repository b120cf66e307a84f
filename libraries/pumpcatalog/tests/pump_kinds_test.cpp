/*
 * Checks pump records and the kinds built on them. The first tests take a plain CPump and cover
 * its stages, its equality and its links to other pumps. The next ones compare, clone and visit
 * the special kinds, and follow the air consumption unit of an AODD pump. The last ones build
 * pumps through make_pump(), from curve records or from a name, and read the kind back with
 * pump_type_name().
 */
#include "test_curves.h"

#include <tdr/pumpcatalog/pump_factory.h>
#include <tdr/pumpcatalog/pump_kinds.h>

#include <boost/optional/optional_io.hpp>
#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace pump_kinds_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::pumps;
using tdr::pump_catalog::AODD_Pump;
using tdr::pump_catalog::CPump;
using tdr::pump_catalog::Disc_Pump;
using tdr::pump_catalog::pumps::regenerative_turbine;

namespace {

// make_pump() accepts these local types, so it depends only on a record having curves with a
// curve_type, not on one particular record class.
struct curve_record {
    char curve_type;
};
struct pump_record {
    std::vector<curve_record> curves;
};

// The codes keep their order, which matters because the factory goes by the first curve.
pump_record record(std::initializer_list<char> codes)
{
    pump_record r;
    for (char c : codes) r.curves.push_back({c});
    return r;
}

// There is an overload for the plain pump and one for the disc pump, but none for the turbine. A
// turbine therefore has to arrive as a CPump.
struct kind_recorder : tdr::utility::visitor,
                       tdr::utility::visitor_of<const CPump>,
                       tdr::utility::visitor_of<const Disc_Pump> {
    void visit(const CPump&) override { seen.push_back("CPump"); }
    void visit(const Disc_Pump&) override { seen.push_back("Disc"); }
    std::vector<std::string> seen;
};

} // namespace

TEST(PumpRecord, StagesGiveTheirRangeAndNonZeroDerates)
{
    CPump pump;
    // A pump without listed stages counts as having exactly one.
    EXPECT_EQ(pump.get_min_stages(), 1u);
    EXPECT_EQ(pump.get_max_stages(), 1u);
    EXPECT_TRUE(pump.has_fixed_stages());
    EXPECT_FALSE(pump.is_multistage());

    // The first value is the efficiency derate and the second the head derate. The range runs from
    // the lowest listed stage to the highest, here 2 to 5, yet stage 3 in between is not found
    // because it isn't listed.
    pump.stages[2] = tdr::pump_catalog::pumps::stage(0.0, 3.0);
    pump.stages[5] = tdr::pump_catalog::pumps::stage(4.0, boost::none);
    EXPECT_EQ(pump.get_min_stages(), 2u);
    EXPECT_EQ(pump.get_max_stages(), 5u);
    EXPECT_FALSE(pump.has_fixed_stages());
    EXPECT_TRUE(pump.is_multistage());
    EXPECT_FALSE(pump.get_stage_eff_derate(2)) << "a derate of 0 is none";
    EXPECT_EQ(pump.get_stage_head_derate(2), 3.0);
    EXPECT_EQ(pump.get_stage_eff_derate(5), 4.0);
    EXPECT_FALSE(pump.get_stage_head_derate(5));
    EXPECT_FALSE(pump.get_stage(3));
}

TEST(PumpRecord, MultistageFromPropertiesWhenNoStagesAreListed)
{
    struct Case { const char* what; void (*set)(CPump&); bool multistage; };
    // Each case sets one property on a new pump with no stages. A bowl size of 0 counts as not
    // given, while a thrust factor of -12 counts although it is negative. Sphere size has no say
    // in the matter.
    const Case cases[] = {
        {"bowl size", [](CPump& p) { p.props.bowl_size = H(0.2); }, true},
        {"zero bowl size", [](CPump& p) { p.props.bowl_size = H(0.0); }, false},
        {"max lateral", [](CPump& p) { p.props.max_lateral = H(0.01); }, true},
        {"thrust factor", [](CPump& p) { p.props.thrust_factor = si<thrust_factor_quantity>(-12.0); }, true},
        {"sphere size", [](CPump& p) { p.props.sphere_size = H(0.02); }, false},
    };
    for (const auto& c : cases) {
        CPump pump;
        c.set(pump);
        EXPECT_EQ(pump.is_multistage(), c.multistage) << c.what;
    }
}

TEST(PumpRecord, EqualityCoversStoredMembersButNotLinkedOnes)
{
    CPump a;
    a.props.mfg_type = "ANSI";
    a.custom_fields["Seal"] = "Mechanical";
    CPump b(a);
    EXPECT_EQ(a, b);

    b.suction_specific_speed = tdr::pump_catalog::pumps::specific_speed(8500, 0, 0);
    EXPECT_NE(a, b);

    CPump linked(a);
    // Linked pumps and the circulator curve take no part in equality, so two records stay equal
    // when only one has been linked. A changed specific speed or a translated note does make them
    // differ.
    linked.low_npsh_pumps[boost::uuids::uuid{}] = std::make_shared<CPump>();
    linked.circulator_curve = performance_curve();
    EXPECT_EQ(a, linked);

    CPump noted(a);
    noted.props.note_language_map.set("de", "Notiz");
    EXPECT_NE(a, noted);
}

TEST(PumpRecord, FindsLinkedLowNpshPumpsByIdOrText)
{
    CPump pump;
    const auto id = boost::uuids::string_generator()("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    auto linked = std::make_shared<CPump>();
    pump.low_npsh_pumps[id] = linked;
    EXPECT_EQ(pump.get_low_npsh_pump(id), linked);
    // The text is parsed as an id, so capital letters find the pump that was stored under the
    // lower-case form.
    EXPECT_EQ(pump.get_low_npsh_pump("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"), linked);
    // An empty text or an id that isn't linked gives nullptr. Text that is no id at all throws, so
    // callers passing free text must be ready for that.
    EXPECT_EQ(pump.get_low_npsh_pump(std::string()), nullptr);
    EXPECT_EQ(pump.get_low_npsh_pump(boost::uuids::uuid{}), nullptr);
    EXPECT_THROW(pump.get_low_npsh_pump(std::string("not a uuid")), std::runtime_error);
    EXPECT_EQ(pump.get_id_text(), "00000000-0000-0000-0000-000000000000");
}

TEST(PumpKinds, EqualOnlyToTheSameKindAndCloneTheirKind)
{
    const CPump plain;
    const Disc_Pump disc;
    const regenerative_turbine turbine;
    // Equality is asked from both sides, since a plain pump must not accept a disc pump just
    // because it derives from CPump.
    EXPECT_FALSE(disc.equals(plain));
    EXPECT_FALSE(plain.equals(disc));
    EXPECT_FALSE(turbine.equals(disc));
    EXPECT_TRUE(disc.equals(Disc_Pump()));

    // The cast shows that the copy made through clone() is still a turbine and was not cut down to
    // its base class.
    const auto copy = turbine.clone();
    EXPECT_NE(dynamic_cast<const regenerative_turbine*>(copy.get()), nullptr);
    EXPECT_TRUE(copy->equals(turbine));

    EXPECT_TRUE(AODD_Pump().is_pump_type('A'));
    EXPECT_FALSE(Disc_Pump().is_pump_type('A'));
    EXPECT_FALSE(turbine.is_pump_type('A'));
    // Type 0 matches the turbine too, whereas 'A' matches the AODD pump alone among these three
    // kinds.
    EXPECT_TRUE(turbine.is_pump_type(0));
}

TEST(PumpKinds, AVisitorOfTheKindGetsTheKindOthersThePlainPump)
{
    Disc_Pump disc;
    regenerative_turbine turbine;
    kind_recorder v;
    disc.accept(v);
    turbine.accept(v);
    EXPECT_EQ(v.seen, (std::vector<std::string>{"Disc", "CPump"}));
}

TEST(PumpKinds, AirConsumptionUnitFollowsUnitsAndHourFlag)
{
    AODD_Pump pump;
    // The argument is true for US units, which give 19 with or without the hour flag. For metric
    // units the flag switches from 22 to 20.
    EXPECT_EQ(pump.air_consumption_unit(true), 19);
    EXPECT_EQ(pump.air_consumption_unit(false), 22);
    // The flags are changed in a local copy, so they take effect only once they are set back on
    // the pump.
    auto flags = pump.get_pump_flags();
    flags.metric_air_consumption_in_hours = true;
    pump.set_pump_flags(flags);
    EXPECT_EQ(pump.air_consumption_unit(true), 19);
    EXPECT_EQ(pump.air_consumption_unit(false), 20);
    EXPECT_EQ(pump.air_consumption_unit_label(Units(US_UNITS)), Units::GetUnitLabel(FLOW, 19));
    EXPECT_EQ(pump.air_consumption_unit_label(Units(METRIC_UNITS)), Units::GetUnitLabel(FLOW, 20));

    std::string text;
    EXPECT_DOUBLE_EQ(pump.air_consumption_in_display_unit(12.5, text, true), 12.5);
    EXPECT_EQ(text, "12.5");
    const double shown = pump.air_consumption_in_display_unit(100.0, text, false);
    // The shown metric value may be off by up to 0.5 because it is rounded to a whole number. The
    // text must hold that same number without decimals, while the US value above keeps its 12.5.
    EXPECT_NEAR(shown, Units::Default().Convert(FLOW, 100.0, 19, 20), 0.5);
    EXPECT_EQ(std::to_string(static_cast<int>(shown)), text);
}

TEST(PumpFactory, ChoosesTheKindFromCatalogFlagsAndTheFirstCurveRecord)
{
    struct Case { bool aodd; pump_record rec; bool disc; const char* name; char container; };
    // The catalog's AODD flag wins over both the curve code and the disc flag. Without it, a first
    // curve 'A' still makes an AODD pump, and a first 'N' a turbine unless the disc flag is set.
    // Later curves don't count: 'L' followed by 'A' stays centrifugal.
    const Case cases[] = {
        {true, record({'D'}), true, "AODD", 'A'},
        {false, record({'A', 'D'}), false, "AODD", 'A'},
        {false, record({'N'}), false, "Regenerative_Turbine", 'N'},
        {false, record({'N'}), true, "Disc", 'D'},
        {false, record({'D', 'N'}), false, "Centrifugal", 'D'},
        {false, record({'L', 'A'}), false, "Centrifugal", 'D'},
        {false, record({'S'}), false, "Centrifugal", 'D'},
    };
    for (const auto& c : cases) {
        const auto pump = tdr::pump_catalog::make_pump(c.aodd, c.rec, c.disc);
        EXPECT_EQ(tdr::pump_catalog::pump_type_name(pump), c.name) << c.name;
        const auto& curves = pump->get_curves();
        // typeid on a reference to a polymorphic object gives its real class, so this tells which
        // container the pump was built with.
        const bool right_container = c.container == 'A'   ? typeid(curves) == typeid(air_pressure_curve_container)
                                     : c.container == 'N' ? typeid(curves) == typeid(NPSH_curve_container)
                                                          : typeid(curves) == typeid(diameter_curve_container);
        EXPECT_TRUE(right_container) << c.name;
        // The caller gets the only reference; the factory keeps none.
        EXPECT_EQ(pump.use_count(), 1);
    }
    // A record without curves is refused even when the AODD flag alone would settle the kind.
    EXPECT_THROW(tdr::pump_catalog::make_pump(true, pump_record(), false), std::domain_error);
}

TEST(PumpFactory, NamesAndKindsAreInverse)
{
    for (const char* name : {"Centrifugal", "AODD", "Disc", "Regenerative_Turbine"})
        EXPECT_EQ(tdr::pump_catalog::pump_type_name(tdr::pump_catalog::make_pump(std::string(name))), name);
    // Names must match exactly, so lower case or a trailing space is an error and not a
    // centrifugal pump by default.
    for (const char* bad : {"aodd", "", "disc", "Centrifugal "}) {
        try {
            tdr::pump_catalog::make_pump(std::string(bad));
            ADD_FAILURE() << '"' << bad << "\" made a pump";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "make_pump(): Unknown pump type.");
        }
    }
    EXPECT_FALSE(tdr::pump_catalog::is_disc_pump(nullptr));
    EXPECT_TRUE(tdr::pump_catalog::is_disc_pump(std::make_shared<Disc_Pump>()));
    // A null pump is named like a centrifugal one instead of failing.
    EXPECT_EQ(tdr::pump_catalog::pump_type_name(nullptr), "Centrifugal");
}

} // namespace pump_kinds_test
