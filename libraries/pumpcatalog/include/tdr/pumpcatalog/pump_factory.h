#pragma once
// Picks the kind of pump a catalog record becomes and names the kinds by text.

#include <tdr/pumpcatalog/pump.h>

#include <boost/optional.hpp>

#include <memory>
#include <string>

namespace tdr {
namespace pump_catalog {

// The kind from the catalog's air-operated flag, the type code of the pump's first curve record
// (none when the record has no curves, which is refused) and the disc-pump flag.
std::shared_ptr<CPump> make_pump(bool aodd_catalog, const boost::optional<char>& first_curve_type,
                                 bool disc_pump_catalog);

// A record is read only for the type code of its first curve record.
template <class Record>
std::shared_ptr<CPump> make_pump(bool aodd_catalog, const Record& record, bool disc_pump_catalog)
{
    boost::optional<char> first;
    if (!record.curves.empty()) first = record.curves.front().curve_type;
    return make_pump(aodd_catalog, first, disc_pump_catalog);
}

// "Centrifugal", "AODD", "Disc" or "Regenerative_Turbine", case included.
std::shared_ptr<CPump> make_pump(const std::string& type_name);
std::string pump_type_name(const std::shared_ptr<const CPump>& pump);
bool is_disc_pump(const std::shared_ptr<const CPump>& pump);

} // namespace pump_catalog
} // namespace tdr
