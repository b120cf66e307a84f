#pragma once
// The warnings of a chosen result as texts in the user's language: every critic runs to the
// end, and each critique becomes language text 10000 + its code.

#include <tdr/pumpcatalog/critic_factory_collection.h>

#include <string>
#include <vector>

class CLanguage;
class CPumpSelection;

namespace tdr {
namespace pump_catalog {

class CPump;
struct configured_pump;

namespace critics {

// In the order the critics ran and, within one critic, the order of its critiques.
std::vector<std::string> collect_critiques(const critic_factory_collection& collection,
                                           const configured_pump& candidate, const CPump& pump,
                                           const CPumpSelection& criteria, const CLanguage& language);

} // namespace critics
} // namespace pump_catalog
} // namespace tdr
