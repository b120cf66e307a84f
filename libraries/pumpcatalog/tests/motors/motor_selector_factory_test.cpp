/*
 * Checks the factories that make motor selectors: one holding a fixed motor, one mapping keys to
 * motors, and two built from a motor list. Shared helpers build one factory of each kind from a
 * common set of settings. The tests then compare clones, vary one setting at a time, and ask each
 * factory for its answers and its selector. The archive tests send factories through text and XML
 * and load hand-written archives of earlier class versions, checking which values fill the members
 * those versions did not store. Several tests rely on the fixed order in which the helper returns
 * the four kinds.
 */
#include <tdr/pumpcatalog/motors/motor_selector.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>

#include "../archive_helpers.h"

#include <boost/serialization/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace motor_selector_factory_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::motors;
using pumpcatalog_test::xml_archive;
using factory_ptr = std::shared_ptr<motor_selector_factory>;

namespace {

// Standard and enclosure are not part of the row, so they are passed beside it. The defaults match
// the NEMA and TEFC names that the tests expect from the whole list.
Motor motor(const char* row, const char* standard = "NEMA", const char* enclosure = "TEFC")
{
    return parse_motor_line(row, standard, enclosure);
}

// Tab-separated columns: hp, kW, speed, frame, then the efficiencies at 100, 75, 50 and 25 percent
// load. The stored motor in v0_motor_xml holds the same values and must compare equal to this row.
const char* const row_10hp = "10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7";
const char* const row_15hp = "15\t11.2\t1800\t254T\t91\t91.2\t90.6\t85";

// The list starts with a default-constructed Motor ahead of the two real ones; factories built
// from it must still answer NEMA and TEFC.
CMotorList nema_tefc_list()
{
    return *make_motor_list({Motor(), motor(row_10hp), motor(row_15hp)});
}

// Differs from default flags, which old archives load as and which one equality case switches to.
// With default flags here, losing them in a clone or an archive would go unnoticed.
catalog::catalog_flags hz_flags()
{
    catalog::catalog_flags flags;
    flags.set_speed_as_hz(true);
    return flags;
}

// Unit index 0 stands for US gpm for flow and psi for head: the version 1 archive spells those
// units out with 250 and 80 and must load equal to this point.
search::design_point design_duty()
{
    return search::design_point(UnitValue<FLOW>(0, 250), UnitValue<HEAD>(0, 80));
}

// Starting values for all the sizing factories. Apart from the motor method they differ from what
// old archives fill in (no design point, static head 0, unit system 0, empty flags, test speed
// true, design flow false, service factor 1.0), so a dropped member shows up as a failed check.
struct settings_args {
    // Archives store the method as a number: 1 is size_to_design_point, 2
    // size_to_max_on_design_curve and 3 size_to_max_on_max_curve, as the load tests confirm.
    int motor_method = size_to_design_point;
    boost::optional<search::design_point> design_point = design_duty();
    UnitValue<HEAD> static_head = UnitValue<HEAD>(0, 10);
    int unit_system = 1;
    catalog::catalog_flags flags = hz_flags();
    bool at_test_speed = false;
    bool calc_at_design_flow = true;
    double service_factor = 1.15;
};

// K1 is entered twice, so the map has to keep duplicate keys. Later checks count three entries in
// all and two under K1.
std::shared_ptr<keyed_motor_selector_factory> keyed(const settings_args& a = settings_args())
{
    keyed_motor_selector_factory::motor_map_type map{{"K1", motor(row_10hp)}, {"K1", motor(row_15hp)},
                                                     {"K2", motor(row_15hp)}};
    return std::make_shared<keyed_motor_selector_factory>(map, a.motor_method, a.design_point, a.static_head,
                                                          a.unit_system, a.flags, a.at_test_speed,
                                                          a.calc_at_design_flow, a.service_factor);
}

// Serves both list factories because their constructors take the same arguments in the same order.
// The arguments are positional, and neighbouring bools would swap without a compile error.
template <class Factory>
std::shared_ptr<Factory> listed(const settings_args& a = settings_args(), const CMotorList& list = nema_tefc_list())
{
    return std::make_shared<Factory>(list, a.motor_method, a.design_point, a.static_head, a.unit_system, a.flags,
                                     a.at_test_speed, a.calc_at_design_flow, a.service_factor);
}

// The order is fixed, keyed, manufacturer list, plain list. The expected version strings and the
// index ranges in the kept-factories test depend on it, so a new kind or another order means
// changing those too. Each call builds new objects.
std::vector<factory_ptr> one_of_each()
{
    return {std::make_shared<fixed_motor_selector_factory>(motor(row_10hp), nema_tefc_list()), keyed(),
            listed<mfg_motor_list_selector_factory>(), listed<motor_list_selector_factory>()};
}

// The body holds just the factory element, and its tag must match the name passed here.
factory_ptr load_xml(const std::string& body)
{
    return pumpcatalog_test::from_xml<factory_ptr>(xml_archive(body), "factory");
}

// The text must be a complete archive including its signature. Stream and archive are locals that
// end with this call, so the returned factory may not depend on either.
factory_ptr load_text(const std::string& text)
{
    std::istringstream in(text);
    tdr::pump_catalog::catalog::catalog_text_iarchive ar(in);
    factory_ptr f;
    ar >> f;
    return f;
}

// Just the members of a motor, without an enclosing element, so the same text can be placed inside
// second, item or fixed_motor. The values are those of row_10hp.
const std::string v0_motor_xml = R"(<speed>1800</speed><hp>10</hp><kW>7.5</kW>
	<eff100>89.8</eff100><eff75>90.3</eff75><eff50>89.5</eff50><eff25>81.7</eff25>
	<max_temperature class_id="6" tracking_level="0" version="1"><initialized>0</initialized></max_temperature>
	<motor_margin>1</motor_margin><frame>215T</frame><standard>NEMA</standard><enclosure>TEFC</enclosure>)";

// A keyed factory as version 1 stored it: no settings after the unit system.
const std::string keyed_v1_xml = R"(<factory class_id="0" tracking_level="0" version="1">
<px class_id="1" class_name="tdr::pump_catalog::motors::keyed_motor_selector_factory" tracking_level="1" version="1" object_id="_0">
	<motor_selector_factory class_id="2" tracking_level="0" version="0"></motor_selector_factory>
	<motor_map class_id="3" tracking_level="0" version="0"><count>0</count><item_version>0</item_version></motor_map>
	<motor_method>1</motor_method>
	<design_point class_id="4" tracking_level="0" version="1"><initialized>1</initialized>
		<value class_id="5" tracking_level="0" version="0">
			<flow class_id="6" tracking_level="0" version="0"><unit>US gpm</unit><value>250</value></flow>
			<head class_id="7" tracking_level="0" version="0"><unit>psi</unit><value>80</value></head>
		</value>
	</design_point>
	<unit_system>2</unit_system>
</px>
</factory>)";

} // namespace

// Each clone is checked for identity, dynamic type and equality, then the original is compared
// with factories of the other kinds.
TEST(MotorSelectorFactory, CloneKeepsEveryMemberAndEqualityComparesThem)
{
    for (const auto& f : one_of_each()) {
        const auto copy = f->clone();
        EXPECT_NE(copy.get(), f.get());
        // typeid on the dereferenced pointers gives the dynamic type, so a clone that came back as
        // another kind would fail here.
        EXPECT_EQ(typeid(*copy), typeid(*f));
        EXPECT_TRUE(copy->equals(*f)) << typeid(*f).name();
        EXPECT_TRUE(f->equals(*f));
        EXPECT_EQ(copy->motors_empty(), f->motors_empty());
        // The keyed and list factories carry the same settings, so this shows that equality also
        // depends on the kind and not just on the settings.
        for (const auto& other : one_of_each())
            if (typeid(*other) != typeid(*f)) {
                EXPECT_FALSE(f->equals(*other)) << typeid(*f).name();
            }
    }
    // The static cast is sound because clone has just been shown to keep the dynamic type.
    const auto k = std::static_pointer_cast<keyed_motor_selector_factory>(keyed()->clone());
    EXPECT_EQ(k->settings().service_factor, 1.15);
    EXPECT_EQ(k->motor_map().size(), 3u);
    const auto m = std::static_pointer_cast<mfg_motor_list_selector_factory>(
        listed<mfg_motor_list_selector_factory>()->clone());
    EXPECT_EQ(m->settings().service_factor, 1.15);
    // Compared directly because equals ignores the motors of a list factory; a clone that lost
    // them would still have passed the loop above.
    EXPECT_EQ(m->motors(), nema_tefc_list());
    EXPECT_TRUE(m->settings().criteria_calc_duty_point_at_design_point_flow);
}

// Changes one setting at a time and expects inequality for the three kinds that hold sizing
// settings. A new setting needs an entry in this table, or leaving it out of equals would go
// unnoticed.
TEST(MotorSelectorFactory, EachSettingTakesPartInEquality)
{
    const std::function<void(settings_args&)> changes[] = {
        [](settings_args& a) { a.motor_method = size_to_max_on_max_curve; },
        [](settings_args& a) { a.design_point = boost::none; },
        [](settings_args& a) { a.design_point->flow = UnitValue<FLOW>(0, 251); },
        [](settings_args& a) { a.static_head = UnitValue<HEAD>(0, 10.001); },
        [](settings_args& a) { a.unit_system = 2; },
        [](settings_args& a) { a.flags = catalog::catalog_flags(); },
        [](settings_args& a) { a.at_test_speed = true; },
        [](settings_args& a) { a.calc_at_design_flow = false; },
        [](settings_args& a) { a.service_factor = 1.0; },
    };
    // Printed on failure to tell which change was missed, since the lambdas have no names: 0 is
    // the motor method, 8 the service factor.
    int i = 0;
    for (const auto& change : changes) {
        // Fresh defaults on every pass keep the changes from adding up; otherwise an earlier
        // difference would hide a setting that is not compared.
        settings_args a;
        change(a);
        EXPECT_FALSE(keyed()->equals(*keyed(a))) << i;
        EXPECT_FALSE(listed<motor_list_selector_factory>()->equals(*listed<motor_list_selector_factory>(a))) << i;
        EXPECT_FALSE(listed<mfg_motor_list_selector_factory>()->equals(*listed<mfg_motor_list_selector_factory>(a)))
            << i;
        ++i;
    }
    // Static heads within 1e-5 of each other are equal.
    settings_args close_heads;
    // Differs from the default 10 by 0.00005 and must count as equal, while the 10.001 in the
    // table above, off by 0.001, must not.
    close_heads.static_head = UnitValue<HEAD>(0, 10.00005);
    EXPECT_TRUE(keyed()->equals(*keyed(close_heads)));
    EXPECT_TRUE(listed<motor_list_selector_factory>()->equals(*listed<motor_list_selector_factory>(close_heads)));
}

// Separates what equality ignores from what it compares: list contents are ignored, while a list's
// enclosure name, the fixed motor and the keyed map all count.
TEST(MotorSelectorFactory, MotorListsDoNotTakePartInEquality)
{
    // Lacks the 10 hp motor but has the same standard and enclosure, so just the contents differ
    // from the usual list.
    const CMotorList other = *make_motor_list({Motor(), motor(row_15hp)});
    EXPECT_TRUE(listed<motor_list_selector_factory>()->equals(
        *listed<motor_list_selector_factory>(settings_args(), *make_motor_list({Motor(), motor(row_15hp)}))));

    // The motors and settings stay the same here. Changing the enclosure name alone is enough to
    // make the factories unequal.
    auto renamed = listed<mfg_motor_list_selector_factory>();
    renamed->set_enclosure("ODP");
    EXPECT_FALSE(renamed->equals(*listed<mfg_motor_list_selector_factory>()));
    EXPECT_EQ(renamed->enclosure(), "ODP");

    // a and b share the motor but not the list and are equal; a and c share the list but not the
    // motor and are not.
    const fixed_motor_selector_factory a(motor(row_10hp), nema_tefc_list());
    const fixed_motor_selector_factory b(motor(row_10hp), other);
    const fixed_motor_selector_factory c(motor(row_15hp), nema_tefc_list());
    EXPECT_TRUE(a.equals(b));
    EXPECT_FALSE(a.equals(c));

    // Repeats the default settings, so the one K1 entry against three entries is the sole
    // difference. Unlike a motor list, the map takes part in equality.
    auto keyed_other_map = std::make_shared<keyed_motor_selector_factory>(
        keyed_motor_selector_factory::motor_map_type{{"K1", motor(row_10hp)}}, size_to_design_point, design_duty(),
        UnitValue<HEAD>(0, 10), 1, hz_flags(), false, true, 1.15);
    EXPECT_FALSE(keyed()->equals(*keyed_other_map));
}

TEST(MotorSelectorFactory, WhatEachKindAnswers)
{
    // Built without a list, so motors_empty is true even though there is a motor. Standard and
    // enclosure come from the motor itself, here IEC and ODP instead of the helper's defaults.
    const fixed_motor_selector_factory fixed(motor(row_10hp, "IEC", "ODP"));
    EXPECT_EQ(fixed.standard(), "IEC");
    EXPECT_EQ(fixed.enclosure(), "ODP");
    EXPECT_EQ(fixed.motor_method(), no_sizing);
    EXPECT_TRUE(fixed.select_motor_at_test_speed());
    EXPECT_TRUE(fixed.fixed_motor() == motor(row_10hp, "IEC", "ODP"));
    EXPECT_TRUE(fixed.motors_empty());

    const auto k = keyed();
    // The map may mix motors of several standards under its keys, and the keyed factory answers
    // with an empty name although the motors in this map are all NEMA.
    EXPECT_EQ(k->standard(), "");
    EXPECT_EQ(k->motor_method(), size_to_design_point);
    EXPECT_FALSE(k->select_motor_at_test_speed());
    EXPECT_FALSE(k->fixed_motor());
    EXPECT_FALSE(k->motors_empty());

    auto l = listed<motor_list_selector_factory>();
    EXPECT_EQ(l->standard(), "NEMA");
    EXPECT_EQ(l->enclosure(), "TEFC");
    EXPECT_FALSE(l->fixed_motor());
    EXPECT_FALSE(l->motors_empty());
    // The setters change the factory in place: an empty list makes motors_empty true, and unit
    // system and design point show up through settings().
    l->set_motors(CMotorList());
    EXPECT_TRUE(l->motors_empty());
    l->set_unit_system(2);
    l->set_design_point(boost::none);
    EXPECT_EQ(l->settings().unit_system, 2);
    EXPECT_FALSE(l->settings().design_point);
}

// Makes a selector from each kind and checks its state before any pump has been given to it.
TEST(MotorSelectorFactory, SelectorsOfEachKind)
{
    // The factory is a temporary that ends with this statement, so the selector must keep the
    // motor and the list usable without it. The keyed and list selectors below are made the same
    // way.
    const auto fixed =
        std::make_shared<fixed_motor_selector_factory>(motor(row_10hp), nema_tefc_list())->make_selector();
    EXPECT_TRUE(fixed->selected_motor() == motor(row_10hp));
    EXPECT_TRUE(fixed->motor_list() == nema_tefc_list());
    // A fixed motor is chosen from the start and nothing is sized, so there is no sizing power.
    EXPECT_FALSE(fixed->sizing_power());

    const auto from_keyed = keyed()->make_selector();
    // An assertion rather than an expectation, because the reference cast that follows would throw
    // if the type were wrong.
    ASSERT_TRUE(dynamic_cast<keyed_motor_selector*>(from_keyed.get()));
    // No pump has told it its motor key.
    EXPECT_FALSE(dynamic_cast<keyed_motor_selector&>(*from_keyed).is_ready());
    EXPECT_FALSE(from_keyed->motor_list());
    EXPECT_FALSE(from_keyed->selected_motor());

    const auto from_list = listed<motor_list_selector_factory>()->make_selector();
    const auto from_mfg = listed<mfg_motor_list_selector_factory>()->make_selector();
    EXPECT_TRUE(dynamic_cast<motor_list_selector*>(from_list.get()));
    // The plain list factory must not hand out the manufacturer's selector. The two behave alike
    // in the loop below, so the type is what tells them apart.
    EXPECT_FALSE(dynamic_cast<mfg_motor_list_selector*>(from_list.get()));
    EXPECT_TRUE(dynamic_cast<mfg_motor_list_selector*>(from_mfg.get()));
    for (const auto& s : {from_list, from_mfg}) {
        EXPECT_TRUE(s->motor_list() == nema_tefc_list());
        auto& dynamic = dynamic_cast<dynamic_motor_selector&>(*s);
        EXPECT_FALSE(dynamic.is_ready());
        // The hydraulics alone do not make it ready.
        calcs::configured_hydraulics h;
        dynamic.visit(h);
        EXPECT_FALSE(dynamic.is_ready());
        EXPECT_FALSE(dynamic.extra_motor_list());
        EXPECT_FALSE(s->selected_motor());
    }
}

// Saves through the base pointer, so the archive has to record the concrete class by name and load
// that same class again. Both archive formats must give an equal factory.
TEST(MotorSelectorFactoryArchive, EveryKindRoundTripsThroughItsBase)
{
    for (const auto& f : one_of_each()) {
        const std::string xml = pumpcatalog_test::to_xml(f, "factory");
        EXPECT_NE(xml.find(std::string("class_name=\"") + "tdr::pump_catalog::motors::"), std::string::npos);
        // The motor lists are bound by the catalog, not stored.
        EXPECT_EQ(xml.find("<motors"), std::string::npos) << xml;
        for (const factory_ptr& loaded : {pumpcatalog_test::text_round_trip(f), pumpcatalog_test::xml_round_trip(f)}) {
            ASSERT_TRUE(loaded);
            EXPECT_EQ(typeid(*loaded), typeid(*f));
            EXPECT_TRUE(loaded->equals(*f)) << typeid(*f).name();
            // The keyed factory stores its map and so still has motors after loading. The others
            // had a list before saving and come back without one, which equals does not notice.
            if (typeid(*f) != typeid(keyed_motor_selector_factory)) {
                EXPECT_TRUE(loaded->motors_empty());
            }
        }
    }
    // In the order of one_of_each, which i follows below. These pin the registered class names and
    // the current versions: 1 for fixed, 4 for keyed and 6 for both lists. Raising a class version
    // means changing its string here.
    const std::string keys[] = {
        "tdr::pump_catalog::motors::fixed_motor_selector_factory\" tracking_level=\"1\" version=\"1\"",
        "tdr::pump_catalog::motors::keyed_motor_selector_factory\" tracking_level=\"1\" version=\"4\"",
        "tdr::pump_catalog::motors::mfg_motor_list_selector_factory\" tracking_level=\"1\" version=\"6\"",
        "tdr::pump_catalog::motors::motor_list_selector_factory\" tracking_level=\"1\" version=\"6\""};
    int i = 0;
    for (const auto& f : one_of_each()) EXPECT_NE(pumpcatalog_test::to_xml(f, "factory").find(keys[i++]), std::string::npos);
}

// Version 0 ends after the design point and version 1 adds the unit system. Members that an
// archive lacks must take fixed defaults, not stay uninitialised.
TEST(MotorSelectorFactoryArchive, KeyedVersionZeroAndOneFillTheLaterMembers)
{
    const std::string v0_xml = R"(<factory class_id="0" tracking_level="0" version="1">
<px class_id="1" class_name="tdr::pump_catalog::motors::keyed_motor_selector_factory" tracking_level="1" version="0" object_id="_0">
	<motor_selector_factory class_id="2" tracking_level="0" version="0"></motor_selector_factory>
	<motor_map class_id="3" tracking_level="0" version="0">
		<count>1</count><item_version>0</item_version>
		<item class_id="4" tracking_level="0" version="0"><first>K1</first>
			<second class_id="5" tracking_level="0" version="0">)" + v0_motor_xml + R"(</second>
		</item>
	</motor_map>
	<motor_method>2</motor_method>
	<design_point class_id="7" tracking_level="0" version="1"><initialized>0</initialized></design_point>
</px>
</factory>)";
    // Holds the same factory as the XML above. Strings carry their length first, so 55 is the
    // length of the class name and 4 goes before 215T. The closing 2 0 1 0 is motor method 2, then
    // the design point's tracking 0, version 1 and unset mark 0.
    const std::string v0_text = "22 serialization::archive 15 0 1 1 55 tdr::pump_catalog::motors::keyed_motor_selector_factory 1 0\n"
                                "0 0 0 0 0 1 0 0 0 2 K1 0 0 1800 10 7.5 89.8 90.3 89.5 81.7 0 1 0 1 4 215T 4 NEMA 4 TEFC "
                                "2 0 1 0";
    for (const factory_ptr& f : {load_xml(v0_xml), load_text(v0_text)}) {
        const auto& k = dynamic_cast<const keyed_motor_selector_factory&>(*f);
        EXPECT_EQ(k.motor_method(), size_to_max_on_design_curve);
        ASSERT_EQ(k.motor_map().size(), 1u);
        EXPECT_EQ(k.motor_map().begin()->first, "K1");
        EXPECT_EQ(k.motor_map().begin()->second, motor(row_10hp));
        // None of these except the design point was in the archive. Motors are selected at test
        // speed with a service factor of 1.0, the opposite of the false and 1.15 in settings_args.
        const auto& s = k.settings();
        EXPECT_FALSE(s.design_point);
        EXPECT_EQ(s.unit_system, 0);
        EXPECT_TRUE(s.select_motor_at_test_speed);
        EXPECT_EQ(s.service_factor, 1.0);
        EXPECT_FALSE(s.criteria_calc_duty_point_at_design_point_flow);
        EXPECT_TRUE(s.catalog_flags.flags.empty());
        EXPECT_EQ(s.static_head.value(), 0.0);
        EXPECT_EQ(s.static_head.unit(), 0);
        // Written again it is version 4.
        EXPECT_TRUE(pumpcatalog_test::xml_round_trip(f)->equals(*f));
    }

    // Held for as long as it is read: a reference into the returned pointer alone would outlive
    // the factory.
    const factory_ptr loaded = load_xml(keyed_v1_xml);
    const auto& k1 = dynamic_cast<const keyed_motor_selector_factory&>(*loaded);
    EXPECT_EQ(k1.settings().unit_system, 2);
    ASSERT_TRUE(k1.settings().design_point);
    // The archive names its units as text, and they must resolve to the same unit indexes that
    // design_duty uses.
    EXPECT_EQ(*k1.settings().design_point, design_duty());
    EXPECT_TRUE(k1.select_motor_at_test_speed());
    EXPECT_EQ(k1.settings().service_factor, 1.0);
}

// Factories of every kind, loaded through both archives and kept: each archive and every
// temporary of the loads is gone before any setting is read.
TEST(MotorSelectorFactoryArchive, LoadedFactoriesKeepEverySettingAfterTheLoad)
{
    // Two entries per kind, text first and then XML: 0 and 1 fixed, 2 and 3 keyed, 4 and 5
    // manufacturer list, 6 and 7 plain list. The version 1 factory follows at 8, which gives 4 x 2
    // + 1 = 9.
    std::vector<factory_ptr> kept;
    for (const auto& f : one_of_each()) {
        kept.push_back(pumpcatalog_test::text_round_trip(f));
        kept.push_back(pumpcatalog_test::xml_round_trip(f));
    }
    kept.push_back(load_xml(keyed_v1_xml));
    ASSERT_EQ(kept.size(), 9u);
    for (const auto& f : kept) ASSERT_TRUE(f);

    for (int i = 0; i < 2; ++i) {
        const auto& fixed = dynamic_cast<const fixed_motor_selector_factory&>(*kept[i]);
        EXPECT_TRUE(fixed.fixed_motor() == motor(row_10hp)) << i;
        EXPECT_EQ(fixed.motor_method(), no_sizing);
    }
    const settings_args given;
    for (int i = 2; i < 8; ++i) {
        // The index decides the kind, because settings() is reached through each concrete class.
        // An index that does not fit the kind makes the reference cast throw.
        const motor_sizing_settings& s =
            i < 4 ? dynamic_cast<const keyed_motor_selector_factory&>(*kept[i]).settings()
                  : i < 6 ? dynamic_cast<const mfg_motor_list_selector_factory&>(*kept[i]).settings()
                          : dynamic_cast<const motor_list_selector_factory&>(*kept[i]).settings();
        EXPECT_EQ(s.motor_method, given.motor_method) << i;
        ASSERT_TRUE(s.design_point) << i;
        EXPECT_EQ(*s.design_point, design_duty()) << i;
        EXPECT_EQ(s.static_head.value(), 10.0) << i;
        EXPECT_EQ(s.unit_system, 1) << i;
        EXPECT_TRUE(s.catalog_flags == hz_flags()) << i;
        EXPECT_FALSE(s.select_motor_at_test_speed) << i;
        EXPECT_TRUE(s.criteria_calc_duty_point_at_design_point_flow) << i;
        // Compared exactly, so both formats must write enough digits to restore the same double.
        EXPECT_EQ(s.service_factor, 1.15) << i;
    }
    // Index 2 is the keyed factory from the text archive; both K1 entries must have survived the
    // trip.
    const auto& keyed_map = dynamic_cast<const keyed_motor_selector_factory&>(*kept[2]).motor_map();
    ASSERT_EQ(keyed_map.size(), 3u);
    EXPECT_EQ(keyed_map.count("K1"), 2u);
    EXPECT_EQ(keyed_map.find("K2")->second, motor(row_15hp));

    const auto& v1 = dynamic_cast<const keyed_motor_selector_factory&>(*kept[8]).settings();
    EXPECT_EQ(v1.motor_method, size_to_design_point);
    EXPECT_EQ(v1.unit_system, 2);
    ASSERT_TRUE(v1.design_point);
    EXPECT_EQ(*v1.design_point, design_duty());
    EXPECT_TRUE(v1.select_motor_at_test_speed);
    EXPECT_EQ(v1.service_factor, 1.0);
    EXPECT_FALSE(v1.criteria_calc_duty_point_at_design_point_flow);
    EXPECT_TRUE(v1.catalog_flags.flags.empty());
    EXPECT_EQ(v1.static_head.value(), 0.0);
}

// Older versions stored the whole motor list and later ones just its two names. Either way the
// factory must end up with the right names, and with motors if the archive had them.
TEST(MotorSelectorFactoryArchive, ListVersionsTakeTheirNamesFromTheStoredList)
{
    // Wraps a body in the factory pointer of the given class and version. The body must list its
    // members in the order that version reads them.
    auto px = [](const char* kind, int version, const std::string& body) {
        return std::string(R"(<factory class_id="0" tracking_level="0" version="1"><px class_id="1" class_name="tdr::pump_catalog::motors::)") +
               kind + "\" tracking_level=\"1\" version=\"" + std::to_string(version) +
               R"(" object_id="_0"><motor_selector_factory class_id="2" tracking_level="0" version="0"></motor_selector_factory>)" +
               body + "</px></factory>";
    };
    // The list is named ODP while its motor says TEFC, so an answer of ODP proves that the name is
    // read from the list and not from a motor.
    const std::string stored_list = R"(<motors class_id="3" tracking_level="0" version="0">
		<motors class_id="4" tracking_level="0" version="0"><count>1</count><item_version>0</item_version>
			<item class_id="5" tracking_level="0" version="0">)" + v0_motor_xml + R"(</item>
		</motors>
		<standard>NEMA</standard><enclosure>ODP</enclosure>
	</motors>)";
    const std::string no_design_point = R"(<design_point class_id="7" tracking_level="0" version="1"><initialized>0</initialized></design_point>)";

    struct Case {
        const char* kind;
        int version;
        std::string body;
        const char* enclosure;
        int unit_system;
        bool at_test_speed;
        double service_factor;
        // True for versions 0, 1 and 3, whose bodies contain a list, and false for 4 and 5, which
        // carry the names alone.
        bool has_motors;
    };
    // Version 0 has motor_power_units, which is read and dropped. Version 3 has the unit system
    // and test speed, version 4 has names in place of the list, and version 5 has the service
    // factor. Members missing from a body are expected at their defaults, such as unit system 0
    // for versions 0 and 1. Method 3 is size_to_max_on_max_curve throughout.
    const Case cases[] = {
        {"motor_list_selector_factory", 0,
         stored_list + "<motor_power_units>1</motor_power_units><motor_method>3</motor_method>" + no_design_point,
         "ODP", 0, true, 1.0, true},
        {"motor_list_selector_factory", 1, stored_list + "<motor_method>3</motor_method>" + no_design_point, "ODP",
         0, true, 1.0, true},
        {"mfg_motor_list_selector_factory", 3,
         stored_list + "<motor_method>3</motor_method>" + no_design_point +
             "<unit_system>2</unit_system><select_motor_at_test_speed>0</select_motor_at_test_speed>",
         "ODP", 2, false, 1.0, true},
        {"mfg_motor_list_selector_factory", 4,
         "<motor_method>3</motor_method>" + no_design_point +
             "<unit_system>1</unit_system><select_motor_at_test_speed>0</select_motor_at_test_speed>"
             "<standard>IEC</standard><enclosure>TEFC</enclosure>",
         "TEFC", 1, false, 1.0, false},
        {"motor_list_selector_factory", 5,
         "<motor_method>3</motor_method>" + no_design_point +
             "<unit_system>1</unit_system><select_motor_at_test_speed>1</select_motor_at_test_speed>"
             "<standard>IEC</standard><enclosure>TEFC</enclosure><service_factor>1.25</service_factor>",
         "TEFC", 1, true, 1.25, false},
    };
    for (const auto& c : cases) {
        const factory_ptr f = load_xml(px(c.kind, c.version, c.body));
        EXPECT_EQ(f->motor_method(), size_to_max_on_max_curve) << c.version;
        EXPECT_EQ(f->enclosure(), c.enclosure) << c.version;
        EXPECT_EQ(f->select_motor_at_test_speed(), c.at_test_speed) << c.version;
        EXPECT_EQ(f->motors_empty(), !c.has_motors) << c.version;
        // The kind is turned into a std::string because comparing two char pointers would compare
        // addresses, not text.
        const motor_sizing_settings& s =
            std::string(c.kind) == "mfg_motor_list_selector_factory"
                ? dynamic_cast<const mfg_motor_list_selector_factory&>(*f).settings()
                : dynamic_cast<const motor_list_selector_factory&>(*f).settings();
        EXPECT_EQ(s.unit_system, c.unit_system) << c.version;
        EXPECT_EQ(s.service_factor, c.service_factor) << c.version;
        EXPECT_FALSE(s.criteria_calc_duty_point_at_design_point_flow) << c.version;
        EXPECT_TRUE(s.catalog_flags.flags.empty()) << c.version;

        // Written again: the current version, without the stored list or the dropped units.
        const std::string xml = pumpcatalog_test::to_xml(f, "factory");
        EXPECT_NE(xml.find("version=\"6\""), std::string::npos);
        EXPECT_EQ(xml.find("motor_power_units"), std::string::npos);
        EXPECT_EQ(xml.find("<motors"), std::string::npos);
    }

    // The same version 0 layout as text. After the motor come the list's names, 4 NEMA and 3 ODP,
    // then 1 for the dropped power units, 3 for the motor method and 0 1 0 for the unset design
    // point.
    const std::string v0_text =
        "22 serialization::archive 15 0 1 1 54 tdr::pump_catalog::motors::motor_list_selector_factory 1 0\n"
        "0 0 0 0 0 0 0 1 0 0 0 1800 10 7.5 89.8 90.3 89.5 81.7 0 1 0 1 4 215T 4 NEMA 4 TEFC 4 NEMA 3 ODP 1 3 0 1 0";
    const factory_ptr from_text = load_text(v0_text);
    EXPECT_EQ(from_text->standard(), "NEMA");
    EXPECT_EQ(from_text->enclosure(), "ODP");
    EXPECT_EQ(from_text->motor_method(), size_to_max_on_max_curve);
    EXPECT_FALSE(from_text->motors_empty());
}

// Version 0 of the fixed factory stored its list beside the motor, while the current version
// leaves it out. The old list must still be loaded.
TEST(MotorSelectorFactoryArchive, FixedVersionZeroReadsItsList)
{
    // The item has no class attributes because the archive describes a class once, at its first
    // object, and fixed_motor has already done that for motors.
    const std::string v0 = R"(<factory class_id="0" tracking_level="0" version="1">
<px class_id="1" class_name="tdr::pump_catalog::motors::fixed_motor_selector_factory" tracking_level="1" version="0" object_id="_0">
	<motor_selector_factory class_id="2" tracking_level="0" version="0"></motor_selector_factory>
	<fixed_motor class_id="3" tracking_level="0" version="0">)" + v0_motor_xml + R"(</fixed_motor>
	<motors class_id="4" tracking_level="0" version="0">
		<motors class_id="5" tracking_level="0" version="0"><count>1</count><item_version>0</item_version>
			<item>)" + v0_motor_xml + R"(</item>
		</motors>
		<standard>NEMA</standard><enclosure>TEFC</enclosure>
	</motors>
</px>
</factory>)";
    const factory_ptr f = load_xml(v0);
    EXPECT_TRUE(f->fixed_motor() == motor(row_10hp));
    EXPECT_FALSE(f->motors_empty());
    EXPECT_EQ(dynamic_cast<const fixed_motor_selector_factory&>(*f).motors().motor_at(0), motor(row_10hp));
}

} // namespace motor_selector_factory_test
