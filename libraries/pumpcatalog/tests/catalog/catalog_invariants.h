#pragma once
// What every catalog that loads must satisfy, however damaged its file was: it saves, reads back
// and saves again to the same archive, and its pumps' published curves hold finite values.

#include <tdr/pumpcatalog/catalog/file/serializer.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>

#include <cmath>
#include <string>

namespace catalog_invariants {

// Empty when the catalog keeps the invariants, else what it breaks.
inline std::string broken_invariant(const tdr::pump_catalog::CPumpCatalog& catalog)
{
    using tdr::pump_catalog::catalog::file::boost_serializer;
    using tdr::pump_catalog::catalog::file::text_archive;
    const boost_serializer<text_archive> text;
    const std::string saved = text.save(&catalog);
    const auto reloaded = text.load(saved);
    if (!reloaded || text.save(reloaded.get()) != saved) return "saved and read back, it is another catalog";
    for (std::size_t p = 0; p < catalog.pumps.size(); ++p) {
        if (!catalog.pumps[p]) continue;
        const auto curves = catalog.pumps[p]->get_hydraulics().Curves;
        for (std::size_t c = 0; c < curves.size(); ++c) {
            const std::string where = "pump " + std::to_string(p) + " curve " + std::to_string(c);
            for (const auto& point : curves[c].points()) {
                const double flow = point.flow().value();
                const double head = point.head().value();
                if (!std::isfinite(flow) || !std::isfinite(head)) return where + ": a value that is not finite";
            }
        }
    }
    return {};
}

} // namespace catalog_invariants
