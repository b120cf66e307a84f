// The result fields of one configured demonstration pump written into a map: microseconds per
// result, and the share of the warning count, which runs the default critics. A custom printout
// walks every result of a list once.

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

    std::size_t count = 0;
    const auto walk_us = [&](bool part_load) {
        criteria.set_calculate_plev(part_load);
        criteria.set_design_point_load(100);
        return microseconds_per_call(200, [&] {
            std::map<std::string, std::string> fields;
            selection_list::map_field_collector<std::map<std::string, std::string>> sink(fields);
            selection_list::collect_fields(*chosen->pump, configured, criteria, sink, catalog->flags, true);
            count = fields.size();
        });
    };
    const double plain = walk_us(false);
    const std::size_t plain_count = count;
    const double part_load = walk_us(true);
    std::size_t critiques = 0;
    const double warnings = microseconds_per_call(200, [&] {
        critics::critique_list found;
        critics::run_critics(critics::critic_factory_collection::default_collection(0.1, catalog->flags), configured,
                             *chosen->pump, criteria, critics::collect_all_critiques(&found, false));
        critiques = found.size();
    });
    std::printf("%s\n", machine_note().c_str());
    std::printf("result fields of 4x6-13 at 800 gpm and 150 ft: %.1f us per result (%zu fields)\n", plain,
                plain_count);
    std::printf("the same with part-load values: %.1f us per result (%zu fields)\n", part_load, count);
    std::printf("the warning count alone: %.1f us (%zu critiques), %.0f %% of a result\n", warnings, critiques,
                100.0 * warnings / plain);
    return 0;
}
