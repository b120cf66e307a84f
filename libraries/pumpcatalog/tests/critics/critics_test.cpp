/*
 * Runs critic factories through their whole life: creating critics, comparing settings, filling
 * the default collection and surviving an archive. A factory creates a critic, a container visits
 * it through accept, and only then does check() hand back critiques with a code, an action and a
 * category. Action 0 excludes, while action 1 merely reports. The archive tests send collections
 * through XML and text, and also load hand-written XML records, so the class names, versions and
 * member order in those strings are a format the library has to keep reading.
 */
#include <tdr/pumpcatalog/critic_factory_collection.h>
#include <tdr/pumpcatalog/critics/critic_factories.h>
#include <tdr/pumpcatalog/critics/pump_warning_critic.h>

#include "archive_helpers.h"
#include "catalog/every_kind_catalog.h"

#include <boost/archive/archive_exception.hpp>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace critics_test {

using namespace tdr::pump_catalog::critics;
using tdr::pump_catalog::catalog::catalog_flags;

namespace {

// What the critics of these factories report for a warning word, as (code, action) pairs.
std::vector<std::pair<int, int>> reported(const std::vector<std::shared_ptr<const critic_factory>>& factories,
                                          std::uint32_t word)
{
    // One container serves all factories, but each factory gets a new critic, because a critic
    // keeps what it was shown. The pairs therefore come out in the order of the factories, not in
    // the order of the bits.
    const PumpWarningContainer container(word);
    std::vector<std::pair<int, int>> found;
    for (const auto& f : factories) {
        // The visit has to come before check(): a critic that was never offered the word has
        // nothing to report.
        auto c = f->create();
        container.accept(*c);
        for (const auto& q : c->check()) found.emplace_back(q->code(), q->action());
    }
    return found;
}

// The shift is done on an unsigned 32-bit value, so bit 31 is well defined; n has to stay within 0
// to 31.
std::uint32_t bit(int n) { return std::uint32_t(1) << n; }

// N picks an entry of the warning table, not a bit of the word. The two often differ: warning<20>
// answers to bit 21, and warning<5> happens to answer to bit 5.
template <int N>
std::shared_ptr<const critic_factory> warning(int action)
{
    return std::make_shared<const pump_warning_critic_factory<pump_warning_critic_traits<N>>>(action);
}

} // namespace

// Feeds words with chosen bits to the default factories and to single ones. Bits that no default
// factory watches, such as 18 to 20, must give an empty result and not an unknown code.
TEST(PumpWarningCritic, EachBitOfInterestGivesItsCode)
{
    const auto defaults = pump_warning_critic_factories();
    // An assertion and not an expectation, since the cases below make no sense with another set of
    // factories.
    ASSERT_EQ(defaults.size(), 28u);
    using R = std::vector<std::pair<int, int>>;
    struct Case {
        std::uint32_t word;
        R expected;
    };
    // Two bits in one word give two critiques in factory order: bits 10 and 31 yield 339 first and
    // then 330.
    const Case cases[] = {
        {0, {}},
        {bit(1), {{136, 1}}},
        {bit(0), {{301, 1}}},
        {bit(25), {{352, 1}}},
        {bit(10) | bit(31), {{339, 1}, {330, 1}}},
        {bit(18) | bit(19) | bit(20), {}},
        // Only a stored collection holds the factory of bit 21.
        {bit(21), {}},
        {bit(22), {{337, 1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(reported(defaults, c.word), c.expected) << std::hex << c.word;

    EXPECT_EQ(reported({warning<20>(1)}, bit(21)), (R{{152, 1}}));
    // The complement sets the 31 other bits, which shows that entry 20 reacts to bit 21 and to
    // nothing else.
    EXPECT_EQ(reported({warning<20>(1)}, ~bit(21)), R{});
    // A factory stored with action 0 excludes.
    EXPECT_EQ(reported({warning<5>(0)}, bit(5)), (R{{311, 0}}));
    // Twice in a collection, reported twice.
    EXPECT_EQ(reported({warning<1>(1), warning<1>(1)}, bit(1)), (R{{136, 1}, {136, 1}}));
}

// Sets all 32 bits so that each default critic fires, then collects the category per code. 28 map
// entries from 28 factories mean that no two of them share a code.
TEST(PumpWarningCritic, CategoriesFollowTheTableAndUnvisitedCriticsStaySilent)
{
    const PumpWarningContainer all(0xFFFFFFFFu);
    std::map<int, int> categories;
    for (const auto& f : pump_warning_critic_factories()) {
        auto c = f->create();
        EXPECT_TRUE(c->check().empty());  // never offered a warning word
        all.accept(*c);
        for (const auto& q : c->check()) categories[q->code()] = q->category();
    }
    // The size has to be checked before the lookups below, because operator[] on a map inserts a
    // zero for a missing code and would change the count.
    EXPECT_EQ(categories.size(), 28u);
    EXPECT_EQ(categories[136], 3);
    EXPECT_EQ(categories[339], 2);
    EXPECT_EQ(categories[301], 2);
    EXPECT_EQ(categories[354], 2);
    // Entries 0 and 1 watch the same bit, yet the default factories give a single critique for bit
    // 1, the one of entry 1.
    EXPECT_EQ(pump_warning_table()[0].mask, pump_warning_table()[1].mask);
}

// These kinds can be created and visited like the others, so a collection may hold them, but even
// a word with all bits set draws nothing from them. Their action is 0, so any critique they did
// raise would exclude the pump.
TEST(PumpWarningCritic, FactoriesWithoutAnEntryNeverReport)
{
    const std::vector<std::shared_ptr<const critic_factory>> silent = {
        std::make_shared<const data_outside_external_power_table>(), std::make_shared<const materials_casing>(),
        std::make_shared<const materials_diaphragms>(), std::make_shared<const pump_warning_UNIT_TEST>(),
        std::make_shared<const Materials_filter_factory>()};
    EXPECT_TRUE(reported(silent, 0xFFFFFFFFu).empty());
    for (const auto& f : silent) EXPECT_EQ(f->critique_action, 0);
}

// Without a formatter the given text comes back unchanged. With one, both the text and the number
// are handed to it, so "Outside" and 1031 become "Outside #1031".
TEST(Critique, TextComesFromTheFormatterWhenThereIsOne)
{
    const message_critique plain(136, 1, 3, {});
    EXPECT_EQ(plain.text("Outside the window", 1033), "Outside the window");
    const message_critique worded(136, 1, 3, [](const std::string& t, int id) { return t + " #" + std::to_string(id); });
    EXPECT_EQ(worded.text("Outside", 1031), "Outside #1031");
    const critique base(7, 0, 2);
    EXPECT_EQ(base.text("x", 0), "x");
    EXPECT_EQ(base.code(), 7);
    EXPECT_EQ(base.action(), 0);
    EXPECT_EQ(base.category(), 2);
}

// The return value tells the caller whether to go on. It turns false only if stopping was asked
// for and the list holds an action of 0; an empty list lets the search continue.
TEST(Critique, CollectorKeepsEveryCritiqueAndStopsOnlyWhenAsked)
{
    const critique_list reporting = {std::make_shared<critique>(1, 1, 2)};
    const critique_list mixed = {std::make_shared<critique>(2, 1, 2), std::make_shared<critique>(3, 0, 2)};
    for (bool stop : {false, true}) {
        critique_list all;
        collect_all_critiques collect(&all, stop);
        EXPECT_TRUE(collect(critique_list()));
        EXPECT_TRUE(collect(reporting));
        EXPECT_EQ(collect(mixed), !stop);
        // 1 + 2 critiques in both modes: the list that causes the stop is still stored in full,
        // including its excluding critique with code 3.
        ASSERT_EQ(all.size(), 3u);
        EXPECT_EQ(all[2]->code(), 3);
    }
    // One critique with action 0 is enough to exclude, even next to others that only report.
    EXPECT_TRUE(excludes(mixed));
    EXPECT_FALSE(excludes(reporting));
    EXPECT_FALSE(excludes(critique_list()));
}

// Two factories are the same if their kind, their action and their own settings agree. A
// default-built BEP_position_critic_factory equals one built with 0, so its default action is 0.
TEST(CriticFactory, SameAsComparesKindActionAndSettings)
{
    catalog_flags flags;
    flags.set_head_tolerance(5);
    const auto dp = std::make_shared<const design_point_critic_factory>(0.1, flags);
    struct Case {
        std::shared_ptr<const critic_factory> a, b;
        bool same;
    };
    const Case cases[] = {
        {dp, dp, true},
        {dp, std::make_shared<const design_point_critic_factory>(0.1, flags), true},
        {dp, std::make_shared<const design_point_critic_factory>(0.2, flags), false},
        {dp, std::make_shared<const design_point_critic_factory>(0.1, catalog_flags()), false},
        {std::make_shared<const BEP_position_critic_factory>(), std::make_shared<const BEP_position_critic_factory>(0),
         true},
        {std::make_shared<const BEP_position_critic_factory>(), std::make_shared<const BEP_position_critic_factory>(1),
         false},
        {std::make_shared<const BEP_position_critic_factory>(), std::make_shared<const flow_limit_critic_factory>(),
         false},
        {warning<1>(1), warning<2>(1), false},
        {warning<1>(1), warning<1>(0), false},
        {std::make_shared<const head_distance_from_design_head_critic_factory>(0.9),
         std::make_shared<const head_distance_from_design_head_critic_factory>(0.8), false},
        {std::make_shared<const column_friction_head_loss_critic_factory>(2.0),
         std::make_shared<const column_friction_head_loss_critic_factory>(2.0), true},
        {std::make_shared<const column_friction_head_loss_critic_factory>(2.0),
         std::make_shared<const column_friction_head_loss_critic_factory>(0.0), false},
        // The run-out factory's flags are only handed on.
        {std::make_shared<const max_percent_of_runout_critic_factory>(flags),
         std::make_shared<const max_percent_of_runout_critic_factory>(), true},
    };
    // Each pair is compared both ways round, since the kind check must hold whichever side is
    // asked. The index names the failing row.
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        EXPECT_EQ(cases[i].a->same_as(*cases[i].b), cases[i].same) << i;
        EXPECT_EQ(cases[i].b->same_as(*cases[i].a), cases[i].same) << i;
    }
}

// Pins the positions in the default collection, because equality goes position by position and a
// reordering would make collections differ.
TEST(CriticFactoryCollection, DefaultCollectionHoldsItsThirtyNineFactories)
{
    catalog_flags flags;
    flags.set_calc_duty_point_at_design_flow(true);
    const auto c = critic_factory_collection::default_collection(0.25, flags);
    ASSERT_EQ(c.factories.size(), 39u);
    // A cast to a reference throws std::bad_cast if another kind sits at this position, so the
    // test fails there and never reads a wrong object.
    const auto& dp = dynamic_cast<const design_point_critic_factory&>(*c.factories[1]);
    EXPECT_EQ(dp.regen_turbine_selection_range, 0.25);
    EXPECT_EQ(dp.ctlg_flags, flags);
    EXPECT_EQ(dynamic_cast<const max_percent_of_runout_critic_factory&>(*c.factories[2]).ctlg_flags, flags);

    // Covers the eleven factories ahead of the warning factories; the checks further down compare
    // those together with their action.
    const std::vector<int> actions = {0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1};
    for (std::size_t i = 0; i < actions.size(); ++i) EXPECT_EQ(c.factories[i]->critique_action, actions[i]) << i;
    EXPECT_NE(dynamic_cast<const magnet_invalid_critic_factory*>(c.factories[10].get()), nullptr);
    // The four positions are the ends of two runs: 11 to 28 spans entries 1 to 18, and 29 to 38
    // spans entries 21 to 30. Entries 19 and 20 are left out, which makes 18 + 10 = 28 warning
    // factories.
    EXPECT_TRUE(c.factories[11]->same_as(*warning<1>(1)));
    EXPECT_TRUE(c.factories[28]->same_as(*warning<18>(1)));
    EXPECT_TRUE(c.factories[29]->same_as(*warning<21>(1)));
    EXPECT_TRUE(c.factories[38]->same_as(*warning<30>(1)));

    EXPECT_EQ(critic_factory_collection::default_collection(0.1, catalog_flags()),
              critic_factory_collection::default_collection(0.1, catalog_flags()));
    // The range reaches the design point factory, so a different range alone makes the collections
    // unequal.
    EXPECT_NE(critic_factory_collection::default_collection(0.1, catalog_flags()),
              critic_factory_collection::default_collection(0.2, catalog_flags()));
}

// Order and length count, and a null matches only another null. Null is tried on either side, so
// the comparison must test both pointers before it looks behind them.
TEST(CriticFactoryCollection, EqualityGoesPositionByPosition)
{
    const auto a = warning<1>(1), b = warning<2>(1);
    critic_factory_collection ab{{a, b}}, ba{{b, a}}, a_null{{a, nullptr}}, a_only{{a}};
    EXPECT_EQ(ab, (critic_factory_collection{{warning<1>(1), warning<2>(1)}}));
    EXPECT_NE(ab, ba);
    EXPECT_NE(ab, a_null);
    EXPECT_NE(a_null, ab);
    EXPECT_EQ(a_null, (critic_factory_collection{{warning<1>(1), nullptr}}));
    EXPECT_NE(ab, a_only);
    EXPECT_EQ(critic_factory_collection(), critic_factory_collection());
}

// Saves one collection in both formats and demands that what comes back is equal, kind by kind and
// setting by setting.
TEST(CriticFactoryCollectionArchive, RoundTripsEveryKindInTextAndXml)
{
    const auto c = pumpcatalog_test::every_critic_factory_kind();
    const std::string xml = collection_to_xml(c);
    const std::string text = collection_to_text(c);
    for (const auto& back : {collection_from_xml(xml), collection_from_text(text)}) {
        ASSERT_EQ(back.factories.size(), c.factories.size());
        EXPECT_EQ(back, c);
        // Looks at the flags directly, because the equality above cannot show everything: same_as
        // ignores the flags of the run-out factory, which are lost on the way.
        const auto& dp = dynamic_cast<const design_point_critic_factory&>(*back.factories[1]);
        EXPECT_EQ(dp.ctlg_flags.flags.at("custom"), "kept");
        // Stored without its flags.
        EXPECT_TRUE(dynamic_cast<const max_percent_of_runout_critic_factory&>(*back.factories[2]).ctlg_flags.flags.empty());
    }
    EXPECT_NE(xml.find("<critic_factory_collection class_id="), std::string::npos);
    // Boost finds the class to build through this exported name. Renaming a class or moving it to
    // another namespace without keeping the name would make stored collections unreadable.
    for (const char* key : {"design_point_critic_factory", "motor_undersized", "fluid_exceeds_maximum_viscosity_correction",
                            "Materials_filter_factory", "pump_warning_UNIT_TEST", "sync_speed_match_factory"})
        EXPECT_NE(xml.find(std::string("class_name=\"tdr::pump_catalog::critics::") + key + "\""), std::string::npos)
            << key;
}

namespace {

// Wraps one factory record as a collection of one item. The class ids 0 to 2 are used up here, and
// factory_record goes on with 3 and 4, so the two helpers only fit together.
std::string stored_collection(const std::string& factory)
{
    return pumpcatalog_test::xml_archive(
        "<critic_factory_collection class_id=\"0\" tracking_level=\"0\" version=\"0\">"
        "<factories class_id=\"1\" tracking_level=\"0\" version=\"0\"><count>1</count><item_version>1</item_version>"
        "<item class_id=\"2\" tracking_level=\"0\" version=\"1\">" +
        factory + "</item></factories></critic_factory_collection>");
}

// Writes a pointer record whose class name selects the factory kind. The base part with action 0
// comes first and the members follow, in the order in which loading reads them.
std::string factory_record(const std::string& key, int version, const std::string& members)
{
    return "<px class_id=\"3\" class_name=\"tdr::pump_catalog::critics::" + key +
           "\" tracking_level=\"1\" version=\"" + std::to_string(version) +
           "\" object_id=\"_0\"><critic_factory class_id=\"4\" tracking_level=\"0\" version=\"0\">"
           "<critique_action>0</critique_action></critic_factory>" +
           members + "</px>";
}

} // namespace

// Version 0 holds the range alone, and version 1 adds the tolerance as a number. On loading, that
// 5 has to turn up as the flag text "5", while a version 0 record must leave the flags empty.
TEST(CriticFactoryCollectionArchive, OlderDesignPointFactoriesLoad)
{
    struct Case {
        int version;
        std::string members;
        const char* tolerance;  // null: no flag
    };
    const Case cases[] = {
        {0, "<regen_turbine_selection_range>0.2</regen_turbine_selection_range>", nullptr},
        {1, "<regen_turbine_selection_range>0.2</regen_turbine_selection_range><head_tolerance>5</head_tolerance>", "5"},
    };
    for (const auto& c : cases) {
        const auto loaded = collection_from_xml(stored_collection(factory_record("design_point_critic_factory", c.version, c.members)));
        ASSERT_EQ(loaded.factories.size(), 1u);
        const auto& dp = dynamic_cast<const design_point_critic_factory&>(*loaded.factories[0]);
        EXPECT_EQ(dp.regen_turbine_selection_range, 0.2);
        EXPECT_EQ(dp.critique_action, 0);
        if (c.tolerance) {
            EXPECT_EQ(dp.ctlg_flags.flags.at("head_tolerance"), c.tolerance);
            EXPECT_EQ(dp.ctlg_flags.head_tolerance(), 5u);
        } else {
            EXPECT_TRUE(dp.ctlg_flags.flags.empty());
        }
    }
}

// Entry 20 is missing from the default collection but must stay loadable by its name. The action
// comes from the record, hence 152 with 0 here and 152 with 1 for warning<20>(1).
TEST(CriticFactoryCollectionArchive, AStoredEntryTwentyFactoryReportsBitTwentyOne)
{
    const auto loaded = collection_from_xml(
        stored_collection(factory_record("fluid_exceeds_maximum_viscosity_correction", 0, "")));
    ASSERT_EQ(loaded.factories.size(), 1u);
    EXPECT_EQ(reported(loaded.factories, bit(21)), (std::vector<std::pair<int, int>>{{152, 0}}));
}

// Each kind of damage ends in an exception and not in a half-filled collection. A value outside
// its range gives std::range_error; faults of the archive itself give Boost's exception.
TEST(CriticFactoryCollectionArchive, BadRecordsFailTheLoad)
{
    // Written out with try and catch because the message is compared too, which EXPECT_THROW
    // cannot do.
    try {
        collection_from_xml(stored_collection(factory_record("head_distance_from_design_head_critic_factory", 0,
                                                             "<allowable_percent_below_design_curve>1.5"
                                                             "</allowable_percent_below_design_curve>")));
        FAIL() << "no exception";
    } catch (const std::range_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "head_distance_from_design_head critic should be in the range 0.0 to 1.0. Value = 1.5");
    }
    // The range is checked on saving as well, so a bad value cannot get into an archive in the
    // first place.
    EXPECT_THROW(collection_to_xml(critic_factory_collection{
                     {std::make_shared<const head_distance_from_design_head_critic_factory>(-0.1)}}),
                 std::range_error);
    EXPECT_THROW(collection_from_xml(stored_collection(factory_record("no_such_factory", 0, ""))),
                 boost::archive::archive_exception);
    // The record claims class version 1, which is newer than the one the program knows, and Boost
    // refuses such records.
    EXPECT_THROW(collection_from_xml(stored_collection(factory_record("motor_undersized", 1, ""))),
                 boost::archive::archive_exception);
    EXPECT_THROW(collection_from_text("not an archive"), boost::archive::archive_exception);
    // A crafted count ends at the end of the data, not in an allocation of that size.
    std::string huge = stored_collection(factory_record("motor_undersized", 0, ""));
    // 16 is the length of "<count>1</count>", so exactly that element is replaced while a single
    // item still follows it.
    huge.replace(huge.find("<count>1</count>"), 16, "<count>2000000000</count>");
    EXPECT_THROW(collection_from_xml(huge), boost::archive::archive_exception);
}

TEST(CriticFactoryCollectionArchive, AnEmptyCollectionStaysEmpty)
{
    const critic_factory_collection empty;
    EXPECT_TRUE(collection_from_xml(collection_to_xml(empty)).factories.empty());
    EXPECT_TRUE(collection_from_text(collection_to_text(empty)).factories.empty());
}

} // namespace critics_test
