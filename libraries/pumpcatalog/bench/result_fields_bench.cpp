// The result fields of one configured demonstration pump written into a map: microseconds per
// result with the warning count the search made, beside the old path that runs the warning
// count's critics again. A custom printout walks every result of a list once.

#include "../samples/demo_catalog.h"
#include "demo_criteria.h"
#include "best_of.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/critic_factory_collection.h>
#include <tdr/pumpcatalog/critics/run_critics.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/collect_fields.h>

#include <boost/optional.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace tdr::pump_catalog;

int main()
{
    const auto catalog = samples::make_demo_catalog();
    CPumpSelection criteria;
    demo_criteria(criteria, *catalog, 800, 150);

    const auto found = search::pump_search().search(*catalog, criteria);
    const search::search_result* chosen = nullptr;
    for (const auto& r : found)
        if (r.pump->props.size == "4x6-13") chosen = &r;
    if (chosen == nullptr) return 1;
    const configured_pump configured = chosen->pump->make_configured_pump(*chosen->configuration);

    // The old path runs the warning count's critics again; the new one takes the search's count.
    std::size_t count = 0;
    std::map<std::string, std::string> last[2];
    const auto walk_us = [&](bool part_load, bool from_search) {
        criteria.set_calculate_plev(part_load);
        criteria.set_design_point_load(100);
        const boost::optional<std::size_t> known = from_search ? chosen->warning_count : boost::none;
        return microseconds_per_call(200, [&] {
            std::map<std::string, std::string> fields;
            selection_list::map_field_collector<std::map<std::string, std::string>> sink(fields);
            selection_list::collect_fields(*chosen->pump, configured, criteria, sink, catalog->flags, true, known);
            count = fields.size();
            last[from_search] = std::move(fields);
        });
    };
    const double plain_old = walk_us(false, false);
    const double plain = walk_us(false, true);
    const std::size_t plain_count = count;
    const bool plain_same = last[0] == last[1];
    const double part_load_old = walk_us(true, false);
    const double part_load = walk_us(true, true);
    const bool part_load_same = last[0] == last[1];
    criteria.set_calculate_plev(false);
    std::size_t critiques = 0;
    const double warnings = microseconds_per_call(200, [&] {
        critics::critique_list found;
        critics::run_critics(critics::critic_factory_collection::warning_count_collection(
                                 catalog->flags, criteria.get_rating_options()),
                             configured, *chosen->pump, criteria, critics::collect_all_critiques(&found, false));
        critiques = found.size();
    });
    std::printf("%s\n", machine_note().c_str());
    std::printf("warning count from the search: %s\n", chosen->warning_count ? "yes" : "no");
    std::printf("result fields of 4x6-13 at 800 gpm and 150 ft: %.1f us per result (%zu fields), "
                "%.1f us with the critics run again (%s fields)\n",
                plain, plain_count, plain_old, plain_same ? "same" : "OTHER");
    std::printf("the same with part-load values: %.1f us per result (%zu fields), %.1f us with the critics run "
                "again (%s fields)\n",
                part_load, count, part_load_old, part_load_same ? "same" : "OTHER");
    std::printf("the warning count's critics alone: %.1f us (%zu critiques)\n", warnings, critiques);
    return 0;
}
