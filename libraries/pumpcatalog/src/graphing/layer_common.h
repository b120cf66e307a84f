#pragma once
// Small pieces every layer builder of the pump graph shares: the axis a drawable is bound to is
// found by the label of the user's unit, and values go into the user's units with the
// criteria's fluid.

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/tdrgraph/drawable.h>

#include <string>

namespace tdr {
namespace pump_catalog {
namespace graphing {
namespace layer_common {

// The label of the criteria's user unit of the type; empty without a unit set.
inline std::string unit_label(const CPumpSelection& criteria, int unit_type)
{
    const auto units = criteria.get_units();
    const char* label = units ? units->GetUserUnitLabel(unit_type) : nullptr;
    return label != nullptr ? label : std::string();
}

inline void name_axes(Drawable& drawable, const std::string& x_unit, const std::string& y_unit)
{
    drawable.SetXUnit(x_unit);
    drawable.SetYUnit(y_unit);
}

inline void name_flow_and(Drawable& drawable, const CPumpSelection& criteria, int y_unit_type)
{
    name_axes(drawable, unit_label(criteria, FLOW), unit_label(criteria, y_unit_type));
}

// A value in unit `from` of the type, in the user's unit; unchanged without a unit set.
inline double to_user(const CPumpSelection& criteria, int unit_type, double value, int from)
{
    const auto units = criteria.get_units();
    return units ? units->Convert(unit_type, value, from, USER_UNIT, criteria.get_fluid().get()) : value;
}

inline double from_user(const CPumpSelection& criteria, int unit_type, double value, int to)
{
    const auto units = criteria.get_units();
    return units ? units->Convert(unit_type, value, USER_UNIT, to, criteria.get_fluid().get()) : value;
}

// The pump's own catalog curves; none for a pump without a curve container.
inline const std::vector<calcs::performance_curve>& catalog_curves(const CPump& pump)
{
    static const std::vector<calcs::performance_curve> none;
    return pump.has_curve_container() ? pump.get_curves().hydraulics().Curves : none;
}

template <int Type>
double to_user(const CPumpSelection& criteria, const UnitValue<Type>& value)
{
    return to_user(criteria, Type, value.value(), value.unit());
}

} // namespace layer_common
} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
