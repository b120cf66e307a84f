#pragma once
// The user's own system curves of a selection and, for a configured pump, where the pump runs
// on each of them.

#include <tdr/pumpcatalog/calcs/design_point.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pumps/catalog_flags.h>

#include <memory>
#include <vector>

class CFluid;

namespace tdr {
namespace pump_catalog {
class CPump;
namespace calcs {
class resistance_curve;

struct resistance_curve_entry {
    // Used when the curve is drawn.
    UnitValue<HEAD> static_head;
    // The point the curve passes through; the head is rewritten by methods 2 and 3.
    UnitValue<HEAD> head;
    UnitValue<FLOW> flow;
    boost::optional<double> extra_value;
    // rpm at the operating point; 0 until a point with a speed is found.
    double speed = 0.0;
    boost::optional<curve_point> operating_point;
};

class resistance_curve_set {
public:
    enum : int {
        // 0 and 1: operating points on the system curves as given.
        fixed_flows_on_pump_curve = 2,
        through_design_point = 3
    };

    // The method a calculation uses: an automatic mode replaces the set's method.
    int effective_method(const CPump& pump) const;

    // A new list of entries with heads, speeds and operating points; the set is unchanged.
    std::vector<resistance_curve_entry> calculate_operating_points(
        const CPump& pump, const UnitValue<HEAD>& static_head, const boost::optional<search::design_point>& design,
        const configured_hydraulics& hydraulics, const std::shared_ptr<CFluid>& fluid, bool speed_adjusted,
        const boost::optional<bool>& calc_at_design_flow, const catalog::catalog_flags& flags, bool search) const;
    // The same without operating points (heads and speeds kept).
    std::vector<resistance_curve_entry> calculate_curves(const CPump& pump, const UnitValue<HEAD>& static_head,
                                                         const boost::optional<search::design_point>& design,
                                                         const configured_hydraulics& hydraulics,
                                                         const std::shared_ptr<CFluid>& fluid,
                                                         bool speed_adjusted) const;

    std::vector<resistance_curve_entry> entries;
    int method = 0;
    bool speed_adjusted = false;
    // 0: off.
    int automatic_mode = 0;
};

// The system curve of an entry up to the pump's shutoff head, as the graph draws it.
resistance_curve make_entry_resistance_curve(const resistance_curve_entry& entry, const UnitValue<HEAD>& shutoff_head,
                                             const CFluid* fluid);
// The system curve through the design point, up to the shutoff head of the first curve.
resistance_curve make_design_point_resistance_curve(const search::design_point& design,
                                                   const configured_hydraulics& hydraulics,
                                                   const UnitValue<HEAD>& static_head, const CFluid* fluid);
double head_from_metres(int head_unit, const CFluid* fluid, double metres);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
