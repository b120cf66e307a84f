#pragma once
// The texts that name a curve by its basis: the impeller diameter with its unit, else the
// basis's own description. Graphs label curves with them and result lists describe a
// configuration with them.

#include <tdr/pumpcatalog/calcs/speedcurvetype.h>

#include <boost/optional.hpp>

#include <string>

class CLanguage;

namespace tdr {
namespace pump_catalog {
namespace calcs {

// Empty for a basis without an impeller diameter; a diameter of 0 is one not given.
boost::optional<UnitValue<LENGTH>> impeller_diameter(const curve_basis& basis);
// "10 in"; empty for a basis without an impeller diameter.
std::string diameter_text(const curve_basis& basis);
// The impeller diameter with its unit, else the basis's own text.
std::string curve_type_label(const curve_basis& basis, const CLanguage* language);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
