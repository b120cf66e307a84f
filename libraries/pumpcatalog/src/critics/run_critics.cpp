/*
 * Computes the pump's warnings for the candidate once, then creates a fresh critic per factory,
 * lets it visit its inputs and passes its critiques to the collector, which ends the run by
 * returning false.
 */
#include <tdr/pumpcatalog/critics/run_critics.h>

#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

namespace tdr {
namespace pump_catalog {
namespace critics {

void run_critics(const critic_factory_collection& collection, const configured_pump& candidate, const CPump& pump,
                 const CPumpSelection& criteria, critique_collector collector)
{
    const PumpWarningContainer warnings(pump.compute_results(candidate, criteria));
    for (const auto& factory : collection.factories) {
        if (!factory) continue;
        const std::unique_ptr<critic> c = factory->create();
        // A critic that reads nothing but warnings is spared the three visits; the warnings
        // themselves are always visited before check().
        if (!c->reads_warnings_only()) {
            candidate.accept(*c);
            pump.accept(*c);
            criteria.accept(*c);
        }
        warnings.accept(*c);
        if (!collector(c->check())) return;
    }
}

} // namespace critics
} // namespace pump_catalog
} // namespace tdr
