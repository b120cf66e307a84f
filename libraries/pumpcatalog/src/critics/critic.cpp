/*
 * Supplies the critiques' texts and the collector that gathers their batches.
 */
#include <tdr/pumpcatalog/critic.h>

#include <algorithm>

namespace tdr {
namespace pump_catalog {
namespace critics {

std::string critique::text(const std::string& default_text, int) const { return default_text; }

std::string message_critique::text(const std::string& default_text, int language_id) const
{
    return formatter_ ? formatter_(default_text, language_id) : default_text;
}

// An action of 0 means exclusion; null entries are passed over.
bool excludes(const critique_list& batch)
{
    return std::any_of(batch.begin(), batch.end(), [](const std::shared_ptr<critique>& c) { return c && c->action() == 0; });
}

// The batch is stored before the test, so the excluding critique itself is kept. False asks for a
// stop.
bool collect_all_critiques::operator()(const critique_list& batch) const
{
    target->insert(target->end(), batch.begin(), batch.end());
    return !(stop_at_exclusion && excludes(batch));
}

} // namespace critics
} // namespace pump_catalog
} // namespace tdr
