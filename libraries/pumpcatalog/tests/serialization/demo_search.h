// The demonstration catalog searched at 300 gpm and 60 ft with every type and speed: the
// selections the custom-print tests write.
#pragma once

#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>

#include "selection_list/result_fixtures.h"

struct demo_search {
    demo_search()
    {
        catalog = tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP",
                                                           true);
        criteria = result_fixtures::criteria(300, 60);
        for (const auto& t : catalog->get_pump_types()) criteria->select_pump_type(t, true);
        for (auto speed : catalog->get_speeds()) criteria->select_speed(speed, true);
        found = tdr::pump_catalog::search::pump_search().search(*catalog, *criteria);
    }
    tdr::pump_catalog::configured_pump configured(std::size_t i) const
    {
        return found.at(i).pump->make_configured_pump(*found.at(i).configuration);
    }

    std::shared_ptr<tdr::pump_catalog::CPumpCatalog> catalog;
    std::shared_ptr<CPumpSelection> criteria;
    tdr::pump_catalog::search::search_results found;
};

// One search for the tests that change nothing of it.
inline const demo_search& shared_demo_search()
{
    static const demo_search search;
    return search;
}
