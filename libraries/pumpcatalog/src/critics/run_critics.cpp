#include <tdr/pumpcatalog/critics/run_critics.h>

#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

namespace tdr {
namespace pump_catalog {
namespace critics {

namespace {

// The candidate's parts in the order critics rely on: the hydraulics (after their option set),
// the motor when there is one, the candidate itself last. The accepts only offer constant
// views, so the casts change nothing.
void offer_candidate(const configured_pump& candidate, utility::visitor& v)
{
    const_cast<calcs::configured_hydraulics&>(candidate.hydraulics).accept(v);
    if (candidate.motor) utility::offer<const ::Motor>(v, *candidate.motor);
    utility::offer<const configured_pump>(v, candidate);
}

// The pump's warning word for the candidate. No warning condition is computed yet, so the
// word is empty and the warning critics stay silent.
std::uint32_t warning_word(const CPump&, const configured_pump&, const CPumpSelection&) { return 0; }

} // namespace

void run_critics(const critic_factory_collection& collection, const configured_pump& candidate, const CPump& pump,
                 const CPumpSelection& criteria, critique_collector collector)
{
    const PumpWarningContainer warnings(warning_word(pump, candidate, criteria));
    for (const auto& factory : collection.factories) {
        if (!factory) continue;
        const std::unique_ptr<critic> c = factory->create();
        offer_candidate(candidate, *c);
        const_cast<CPump&>(pump).accept(*c);
        criteria.accept(*c);
        warnings.accept(*c);
        if (!collector(c->check())) return;
    }
}

} // namespace critics
} // namespace pump_catalog
} // namespace tdr
