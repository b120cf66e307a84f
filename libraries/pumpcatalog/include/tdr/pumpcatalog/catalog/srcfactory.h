#pragma once
// System resistance curves: read from SRC files, made as the parabola static head + k·Q²
// through a design point or from the total-head calculator, and written as WKT text.

#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/graphing/graph_objects.h>

#include <string>
#include <vector>

class CFluid;
class Units;

namespace tdr {
namespace pump_catalog {
class head_calculator;
namespace catalog {

using graphing::CResistanceCurve;

// Control points in the user's flow and head units. Refuses files that cannot be opened, end
// early, have a short header, more than five values on a line or unequal value counts.
CResistanceCurve read_src_file(std::string path, const Units& units, const CFluid* fluid);

CResistanceCurve make_src_curve(const UnitValue<HEAD>& input_head, const UnitValue<FLOW>& design_flow,
                                const UnitValue<HEAD>& maximum_head, const UnitValue<HEAD>& shutoff_head,
                                const CFluid* fluid);
// Points in the given units; the static head is the shutoff head (0 when its number is 0).
// A design flow above 0 needs an input head above the static head.
CResistanceCurve make_src_curve_points(const UnitValue<HEAD>& input_head, int head_unit,
                                       const UnitValue<FLOW>& design_flow, int flow_unit,
                                       const UnitValue<HEAD>& maximum_head, const UnitValue<HEAD>& shutoff_head,
                                       const CFluid* fluid);
CResistanceCurve make_head_calculator_src_curve(const head_calculator& calculator, const UnitValue<FLOW>& design_flow);

// The parabola's head in ft at a flow in US gpm; 0 ft beyond the fifth control point's head.
UnitValue<HEAD> src_curve_head_check(const CResistanceCurve& curve, double flow_gpm);
UnitValue<HEAD> src_curve_head_at(const CResistanceCurve& curve, const UnitValue<FLOW>& flow, int head_unit,
                                  const CFluid* fluid);

CResistanceCurve read_wkt_linestring(const std::string& text);
std::string write_wkt_linestring(CResistanceCurve curve);

// Each number replaced by the value its display text shows.
void round_src_points(std::vector<Point>& points);
// The tab-separated numbers of one line; empty fields are dropped.
std::vector<double> parse_src_values(const std::string& line);

// kW to compress the air flow from the atmosphere to the supply pressure at temperature T (K).
UnitValue<POWER> air_compression_power(const UnitValue<FLOW>& air_flow, const UnitValue<PRESSURE>& supply_pressure,
                                       double temperature, const UnitValue<PRESSURE>& atmospheric_pressure);

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
