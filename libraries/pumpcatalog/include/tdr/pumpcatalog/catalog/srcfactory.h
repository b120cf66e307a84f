#pragma once
// System resistance curves: read from SRC files, made as the parabola static head + k·Q²
// through a design point or from the total-head calculator, and written as WKT text.

#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/calcs/resistance_curve.h>

#include <string>
#include <vector>

class CFluid;
class Units;

namespace tdr {
namespace pump_catalog {
class head_calculator;
namespace catalog {

// The parabola's curves are the model's; they are named here too, where the files are read.
using calcs::resistance_curve;
using calcs::make_src_curve;
using calcs::make_src_curve_points;
using calcs::round_src_points;
using calcs::src_curve_head_at;
using calcs::src_curve_head_check;

// Control points in the user's flow and head units. Refuses files that cannot be opened, end
// early, have a short header, more than five values on a line or unequal value counts.
resistance_curve read_src_file(std::string path, const Units& units, const CFluid* fluid);

resistance_curve make_head_calculator_src_curve(const head_calculator& calculator, const UnitValue<FLOW>& design_flow);

resistance_curve read_wkt_linestring(const std::string& text);
std::string write_wkt_linestring(resistance_curve curve);

// The tab-separated numbers of one line; empty fields are dropped.
std::vector<double> parse_src_values(const std::string& line);

// kW to compress the air flow from the atmosphere to the supply pressure at temperature T (K).
UnitValue<POWER> air_compression_power(const UnitValue<FLOW>& air_flow, const UnitValue<PRESSURE>& supply_pressure,
                                       double temperature, const UnitValue<PRESSURE>& atmospheric_pressure);

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
