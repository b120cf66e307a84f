// The warning count a search hands to the result fields against the warning count's critics
// run again over the same configuration: for every listed pump, under criteria that move the
// count, so that a count kept from other criteria or other critics would show.

#include "result_fixtures.h"
#include "../../samples/demo_catalog.h"

#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/critics/run_critics.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace search_warning_count_test {

using namespace result_fixtures;

namespace {

using tdr::pump_catalog::critics::critic_factory_collection;

// A named change to the criteria. `apply` is a plain function pointer, so the lambdas cannot
// capture anything and are given the duty as arguments, which they need to state the design point
// again along with the changed setting.
struct criteria_case {
    const char* name;
    void (*apply)(CPumpSelection&, double gpm, double ft);
};

// The first case changes nothing and is the baseline; the others are meant to move the warning
// count for some pumps.
const criteria_case cases[] = {
    {"default", [](CPumpSelection&, double, double) {}},
    {"preferred region 70 to 110 %",
     [](CPumpSelection& c, double, double) { c.set_advanced_criteria(70, 110, 0, 0, 0, 0); }},
    {"duty left of the best efficiency",
     [](CPumpSelection& c, double gpm, double ft) { c.set_design_point_criteria(gpm, ft, 1, 0, 0); }},
    {"duty right of the best efficiency",
     [](CPumpSelection& c, double gpm, double ft) { c.set_design_point_criteria(gpm, ft, 2, 0, 0); }},
    {"near miss 5 % and a sphere asked for",
     [](CPumpSelection& c, double gpm, double ft) {
         c.set_design_point_criteria(gpm, ft, 0, 5, 0);
         c.set_limits(UnitValue<POWER>(), UnitValue<LENGTH>(4, 2), UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(),
                      UnitValue<PRESSURE>(), 0);
     }},
};

// Selects every type and speed of the given catalog, so the comparison covers as many pumps as the
// duty allows. New criteria are made on each call, and a caller may change them freely.
std::shared_ptr<CPumpSelection> everything(const CPumpCatalog& catalog, double gpm, double ft)
{
    auto c = criteria(gpm, ft);
    for (const auto& t : catalog.get_pump_types()) c->select_pump_type(t, true);
    for (auto s : catalog.get_speeds()) c->select_speed(s, true);
    c->set_motor_sizing_method(2);
    return c;
}

// Counts independently of the search: the warning count's critics are built from the catalog flags
// and the criteria's rating options, run over the configuration, and each critique they raise is
// collected.
std::size_t critics_run_again(const CPump& pump, const configured_pump& configured, const CPumpSelection& s,
                              const tdr::pump_catalog::catalog::catalog_flags& flags)
{
    tdr::pump_catalog::critics::critique_list found;
    tdr::pump_catalog::critics::run_critics(critic_factory_collection::warning_count_collection(
                                                flags, s.get_rating_options()),
                                            configured, pump, s,
                                            tdr::pump_catalog::critics::collect_all_critiques(&found, false));
    return found.size();
}

// Runs the whole walk with the count handed in, or with none, in which case the walk has to arrive
// at the same fields without it.
field_map fields(const CPump& pump, const configured_pump& configured, const CPumpSelection& s,
                 const tdr::pump_catalog::catalog::catalog_flags& flags, const boost::optional<std::size_t>& known)
{
    field_map out;
    map_field_collector<field_map> sink(out);
    collect_fields(pump, configured, s, sink, flags, true, known);
    return out;
}

// A design point: flow in US gallons per minute and head in feet.
struct duty {
    double gpm, ft;
};

// Searches every criteria case at every duty; each listed configuration's count must be the
// critics' own and give the same fields. Returns the counts seen, by pump, duty and case.
std::map<std::string, std::set<std::size_t>> compare(const CPumpCatalog& catalog, std::initializer_list<duty> duties,
                                                     std::size_t& listed)
{
    std::map<std::string, std::set<std::size_t>> counts;
    for (const duty d : duties) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(d.gpm) + " gpm at " + std::to_string(d.ft) + " ft, " + c.name);
            // Made anew for each case, so that the settings of one case do not carry over into the
            // next.
            auto s = everything(catalog, d.gpm, d.ft);
            c.apply(*s, d.gpm, d.ft);
            for (const auto& r : tdr::pump_catalog::search::pump_search().search(catalog, *s)) {
                const configured_pump configured = r.pump->make_configured_pump(*r.configuration);
                // Added up through the reference over successive calls, so the caller can check
                // that enough pumps were compared in total.
                ++listed;
                SCOPED_TRACE(r.pump->get_id_text());
                EXPECT_TRUE(r.warning_count);
                // The failure is already recorded; an empty optional must not be dereferenced
                // below.
                if (!r.warning_count) continue;
                EXPECT_EQ(*r.warning_count, critics_run_again(*r.pump, configured, *s, catalog.flags));
                // Compares the complete maps, so a difference in any field shows, not just in the
                // count.
                EXPECT_EQ(fields(*r.pump, configured, *s, catalog.flags, r.warning_count),
                          fields(*r.pump, configured, *s, catalog.flags, boost::none));
                // The key holds the pump and the flow but not the head, so the duties of one call
                // need different flows. The cases share a key, and a set with two members, say 2
                // and 3, means the count moved.
                counts[r.pump->get_id_text() + " " + std::to_string(d.gpm)].insert(*r.warning_count);
            }
        }
    }
    return counts;
}

// One pump whose count differs between cases is enough: {2} alone gives false, {2} and {2, 3} give
// true.
bool some_count_moves(const std::map<std::string, std::set<std::size_t>>& counts)
{
    for (const auto& c : counts)
        if (c.second.size() > 1) return true;
    return false;
}

} // namespace

TEST(SearchWarningCount, TheSearchsCountIsTheCriticsOwnOnTheDemonstrationCatalogs)
{
    std::size_t listed = 0;
    const auto built = tdr::pump_catalog::samples::make_demo_catalog(40);
    const auto built_counts = compare(*built, {{800, 150}, {300, 60}, {100, 70}, {1500, 100}}, listed);
    // The criteria cases move the count of some pump, else a stale count would pass.
    EXPECT_TRUE(some_count_moves(built_counts));

    const auto stored =
        tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
    // The returned counts are not needed here, as the comparisons are made inside the call.
    compare(*stored, {{300, 60}, {100, 150}, {200, 100}}, listed);
    // Guards against searches that list next to nothing, where the loops would pass without
    // comparing much.
    EXPECT_GT(listed, 100u);
}

TEST(SearchWarningCount, OtherCriticsThanTheWarningCountsLeaveNoCount)
{
    const auto catalog = tdr::pump_catalog::samples::make_demo_catalog();
    auto s = everything(*catalog, 800, 150);
    // One search object serves all the searches below, so whether a count is given must be decided
    // anew each time from the catalog and the criteria.
    const tdr::pump_catalog::search::pump_search search;
    // An empty result would let the loop that follows pass without checking a pump.
    ASSERT_FALSE(search.search(*catalog, *s).empty());
    for (const auto& r : search.search(*catalog, *s)) EXPECT_TRUE(r.warning_count);

    // A catalog selection range other than 0.1 widens the design-point critic.
    catalog->critic_factories = critic_factory_collection::default_collection(0.2, catalog->flags);
    // The results are still listed; they just carry no count, and the fields have to be worked out
    // without one.
    for (const auto& r : search.search(*catalog, *s)) EXPECT_FALSE(r.warning_count);

    // The criteria's rating option changes the flags the warning count's critics carry.
    catalog->critic_factories = critic_factory_collection::default_collection(0.1, catalog->flags);
    // The critics are back at 0.1, so the rating option is now the one difference. Taking the
    // opposite of the catalog's own flag makes sure it differs whatever the catalog says.
    s->set_rating_options(!catalog->flags.calc_duty_point_at_design_flow());
    const auto rated = search.search(*catalog, *s);
    ASSERT_FALSE(rated.empty());
    for (const auto& r : rated) EXPECT_FALSE(r.warning_count);
}

} // namespace search_warning_count_test
