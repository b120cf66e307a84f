#pragma once
// Runs the critics of a collection over one candidate of a search and hands each critic's
// critiques to a collector, which may stop the run.

#include <tdr/pumpcatalog/critic.h>
#include <tdr/pumpcatalog/critic_factory_collection.h>

class CPumpSelection;

namespace tdr {
namespace pump_catalog {

class CPump;
struct configured_pump;

namespace critics {

// One critic per factory, in order: it sees the candidate, the catalog pump, the criteria and
// the pump's warning word, then its critiques go to the collector, also when there are none.
// A collector answering false ends the run. Exceptions pass through unchanged.
void run_critics(const critic_factory_collection& collection, const configured_pump& candidate, const CPump& pump,
                 const CPumpSelection& criteria, critique_collector collector);

} // namespace critics
} // namespace pump_catalog
} // namespace tdr
