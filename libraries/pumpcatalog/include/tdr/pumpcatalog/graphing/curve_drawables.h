#pragma once
// The drawable of each performance curve a pump graph shows: its class chosen by the curve's
// spline type, its points in US gpm and feet, its axes named after the user's units.

#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/calcs/selection_window_drawing.h>
#include <tdr/pumpcatalog/graphing/pump_curves.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>

#include <memory>

namespace tdr {
namespace pump_catalog {

class CPump;

namespace graphing {

// A smooth curve, or straight segments for spline type 1.
std::shared_ptr<CCurve> make_curve_drawable(const calcs::performance_curve& curve, const Units* units,
                                            const CFluid* fluid, const CGraphSpec& spec, bool keep_close_points,
                                            bool dont_draw_to_shutoff,
                                            const pump_curve_labels& labels = pump_curve_labels());
// A smooth efficiency curve with its best-efficiency mark, ranged with the first and last curves;
// other curves as make_curve_drawable makes them.
std::shared_ptr<CCurve> make_bep_curve_drawable(const calcs::performance_curve& curve,
                                                const calcs::performance_curve& first,
                                                const calcs::performance_curve& last,
                                                const pumps::CEffRounder& rounder, COLORREF colour,
                                                const Units* units, const CFluid* fluid, const CGraphSpec& spec,
                                                bool keep_close_points, bool dont_draw_to_shutoff,
                                                const pump_curve_labels& labels = pump_curve_labels());
// Efficiency in percent, or an air-operated pump's air consumption in its unit.
std::shared_ptr<CEffLine> make_efficiency_line(const CPump& pump, const Units& units, const CGraphSpec& spec);
using calcs::set_curve_points;
// The best-efficiency point's efficiency (else its overall efficiency) to tenths; empty without either.
std::string bep_label(const calcs::curve_point& bep);

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
