#include "critic_fixtures.h"
#include "../../samples/demo_catalog.h"

#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/critics/collect_critiques.h>
#include <tdr/pumpcatalog/critics/critic_factories.h>
#include <tdr/pumpcatalog/critics/pump_warning_critic.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <map>

namespace collect_critiques_test {

using namespace critic_fixtures;
using texts = std::vector<std::string>;

namespace {

// A language table whose warning texts name their codes; 10321 has no row.
struct warning_texts {
    warning_texts()
    {
        folder.write("language.dat", "IDS\t09-01\r\nL\tEnglish\r\n10301\tW301\r\n10302\tW302\r\n10322\tW322\r\n"
                                     "10325\tW325\r\n10329\tW329\r\n10151\tW151\r\n10152\tW152\r\n");
        EXPECT_TRUE(language.LoadTableFrom(folder.file("language.dat")));
    }
    tdr::testing::scratch_folder folder;
    CLanguage language;
};

template <int N>
std::shared_ptr<const critic_factory> warning_factory(int action = 1)
{
    return std::make_shared<const pump_warning_critic_factory<pump_warning_critic_traits<N>>>(action);
}

} // namespace

TEST(CollectCritiques, TextsOfEveryCriticInRunOrder)
{
    warning_texts t;
    auto pump = pump_of({with_basis(curve_of({{0, 64, 30.0}, {0.02, 32, 70.0}}), diameter(10))});
    pump->props.mfg_type = "Inline";
    const auto cp = configured_on(*pump, pump->get_hydraulics().Curves.front());
    auto s = criteria(0.01, 40);
    s->select_pump_type("End Suction", true);
    s->select_speed(3550, true);
    // No sphere size on the pump but one asked for: bit 28 of the warning word, entry 26.
    s->set_limits(UnitValue<POWER>(), UnitValue<LENGTH>(4, 2), UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(),
                  UnitValue<PRESSURE>(), 0);

    EXPECT_EQ(collect_critiques(critic_factory_collection(), cp, *pump, *s, t.language), texts{});

    critic_factory_collection c;
    // The type critic excludes (action 0); the run goes on. 321 has no text.
    c.factories = {std::make_shared<const mfg_type_critic_factory>(), std::make_shared<const sync_speed_match_factory>(),
                   warning_factory<26>()};
    EXPECT_EQ(collect_critiques(c, cp, *pump, *s, t.language), (texts{"W302", "###", "W329"}));
}

TEST(CollectCritiques, AStoredEntryTwentyFactoryReportsTheViscosityLimit)
{
    warning_texts t;
    // 60 m at 0.01 m³/s; the design point lies in the band down to the curve's chord (48 m).
    auto pump = pump_of({with_basis(curve_of({{0, 64, 30.0}, {0.01, 60, 60.0}, {0.02, 32, 70.0}}), diameter(10))});
    auto cp = configured_on(*pump, pump->get_hydraulics().Curves.front());
    cp.hydraulics.viscosity_corrections.outside_limits = true;
    critic_factory_collection stored;
    stored.factories = {warning_factory<20>()};
    const auto loaded = collection_from_xml(collection_to_xml(stored));
    ASSERT_EQ(loaded, stored);
    EXPECT_EQ(collect_critiques(loaded, cp, *pump, *criteria(0.01, 52), t.language), texts{"W152"});
    // The default collection has no factory of that entry.
    const auto defaults = critic_factory_collection::default_collection(0.1, {});
    EXPECT_EQ(collect_critiques(defaults, cp, *pump, *criteria(0.01, 52), t.language), texts{});
}

TEST(CollectCritiques, DefaultCollectionOverTheDemonstrationCatalog)
{
    warning_texts t;
    const auto catalog = tdr::pump_catalog::samples::make_demo_catalog();
    // 100 gpm at 70 ft. Worked out from the published shapes (head S (1 - 0.72 (q/R)^2) on the
    // largest curve) and the selection windows, which start at 30 % of the run-out flow R of the
    // largest and the smallest curve: 2x3-8, 4x6-13 and 6x8-17 lie under the band of curves (its
    // chord at 100 gpm is at 152, 108 and 83 ft); 3x4-10, 65-160 and 100-250 start their windows
    // right of 100 gpm (at 195, 156 and 375 gpm); 80-200 reaches only 59 ft there; RT-1 runs out
    // at 38 gpm and never comes down to 70 ft. 1.5x2-6 has 70 ft inside its window, between the
    // lower edge at 50.7 ft and the largest curve at 151 ft. The catalog's minimum flows, its
    // percentages of the best-efficiency flow at 60 % of run-out, put 100 gpm under those of
    // 4x6-13 (25 % of 900), 6x8-17 (30 % of 1560) and 100-250 (20 % of 750).
    const std::map<std::string, texts> expected = {
        {"1.5x2-6", {}},         {"2x3-8", {"W301"}},    {"3x4-10", {"W301"}},  {"4x6-13", {"W301", "W151"}},
        {"6x8-17", {"W301", "W151"}}, {"65-160", {"W301"}}, {"80-200", {"W301", "W325"}},
        {"100-250", {"W301", "W151"}}, {"VS-50", {}},    {"D-3", {}},           {"RT-1", {"W301", "W322"}},
        {"VS-80", {}},
    };
    auto s = std::make_shared<CPumpSelection>();
    s->reset(water(), std::make_shared<Units>(US_UNITS), nullptr, 0, 0);
    s->set_design_point_criteria(100, 70, 0, 0, 0);
    const auto defaults = critic_factory_collection::default_collection(0.1, {});
    ASSERT_EQ(catalog->pumps.size(), expected.size());
    for (const auto& pump : catalog->pumps) {
        configuration::options o;
        o.curve = pump->get_hydraulics().Curves.front().get_basis();
        o.fluid = water();
        const auto cp = pump->make_configured_pump(*pump->make_options(o));
        EXPECT_EQ(collect_critiques(defaults, cp, *pump, *s, t.language), expected.at(pump->props.size))
            << pump->props.size;
    }
}

} // namespace collect_critiques_test
