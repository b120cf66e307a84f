/*
 * Formats values for the result fields and converts SI quantities into the user's units. The text
 * helpers write "---" where there is no material or, in nonzero_text, where the value is 0. The
 * user_units methods take quantities in base units and name that unit in the conversion, so
 * callers must not convert beforehand.
 */
#include "field_texts.h"

#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/unit_mapping.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/selection_list/field_collector.h>
#include <tdr/utility/numbers.h>

namespace tdr {
namespace pump_catalog {
namespace selection_list {

using namespace datatables::unit_ids;

std::string number_text(double value)
{
    std::string text;
    FormatPrecision(value, text);
    return text;
}

std::string nonzero_text(double value) { return value == 0.0 ? std::string(missing_field) : number_text(value); }

std::string material_name(const configuration::material_choice& m)
{
    return m ? m->first.product_name : std::string(missing_field);
}

std::string material_factor(const configuration::material_choice& m)
{
    return m ? number_text(m->second.factor) : std::string(missing_field);
}

// Efficiencies are rounded by the pump's own rounder, not by number_text, so their digits can
// differ from pump to pump.
std::string efficiency_text(const CPump& pump, double efficiency) { return pump.get_eff_rounder().round(efficiency); }

double user_units::head(length_quantity h) const { return units.ConvertToUser(HEAD, h.value(), metres, fluid); }

double user_units::npsh(length_quantity h) const { return units.ConvertToUser(NPSH, h.value(), metres, fluid); }

double user_units::pressure_of_head(length_quantity h) const
{
    // Passes a head in metres to a pressure conversion. The result depends on the fluid's density,
    // so the fluid matters here.
    return units.ConvertToUser(PRESSURE, h.value(), metres, fluid);
}

double user_units::flow(flow_quantity q) const
{
    return units.ConvertToUser(FLOW, q.value(), cubic_metres_per_second, fluid);
}

double user_units::power(power_quantity p) const { return units.ConvertToUser(POWER, p.value(), watts, fluid); }

double user_units::force(force_quantity f) const
{
    // Forces bypass ConvertToUser: the user's unit id is mapped to a unit that converts from the
    // base value, and no fluid is involved.
    return tdr::units::map_id_to_unit<tdr::units::force>(units.GetUserUnit(FORCE)).from_base(f.value());
}

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr
