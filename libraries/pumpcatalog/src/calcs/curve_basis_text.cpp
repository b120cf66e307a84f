#include <tdr/pumpcatalog/calcs/curve_basis_text.h>

#include <tdr/pumpcatalog/calcs/curve_visitors.h>

#include <sstream>

namespace tdr {
namespace pump_catalog {
namespace calcs {

boost::optional<UnitValue<LENGTH>> impeller_diameter(const curve_basis& basis)
{
    get_diameter_visitor visitor;
    basis.accept(visitor);
    if (visitor.diameter && visitor.diameter->value() == 0.0) return boost::none;
    return visitor.diameter;
}

std::string diameter_text(const curve_basis& basis)
{
    const auto diameter = impeller_diameter(basis);
    if (!diameter) return std::string();
    std::ostringstream text;
    text << diameter->value() << " " << diameter->label();
    return text.str();
}

std::string curve_type_label(const curve_basis& basis, const CLanguage* language)
{
    const std::string diameter = diameter_text(basis);
    return !diameter.empty() ? diameter : basis.to_string(language);
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
