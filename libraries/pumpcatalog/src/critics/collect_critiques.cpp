/*
 * Runs the critics on one candidate pump and returns their critiques as texts in the given
 * language.
 */
#include <tdr/pumpcatalog/critics/collect_critiques.h>

#include <tdr/pumpcatalog/critics/run_critics.h>
#include <tdr/utility/language_source.h>

namespace tdr {
namespace pump_catalog {
namespace critics {

std::vector<std::string> collect_critiques(const critic_factory_collection& collection,
                                           const configured_pump& candidate, const CPump& pump,
                                           const CPumpSelection& criteria, const CLanguage& language)
{
    critique_list found;
    // With false the collection does not stop at an excluding critique, so later ones are gathered
    // too.
    run_critics(collection, candidate, pump, criteria, collect_all_critiques(&found, false));
    std::vector<std::string> texts;
    texts.reserve(found.size());
    for (const auto& c : found)
        texts.push_back(c->text(tdr::utility::language_text(language, 10000 + c->code()),
                                tdr::utility::language_id(language)));
    return texts;
}

} // namespace critics
} // namespace pump_catalog
} // namespace tdr
