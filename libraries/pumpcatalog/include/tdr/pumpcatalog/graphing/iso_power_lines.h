#pragma once
// The lines of constant power on a pump's head pane: one per motor rating that suits the pump,
// traced through a fine family of curves sampled between and beyond the catalog curves.

#include <tdr/pumpcatalog/calcs/hydraulic_corrections.h>
#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/iso_hp_line.h>
#include <tdr/pumpcatalog/motors/motor.h>
#include <tdr/pumpcatalog/pumps/pump_flags.h>

#include <boost/optional.hpp>

#include <array>
#include <memory>
#include <vector>

class CFluid;
class CGraphSpec;
class CLanguage;
class Units;

namespace tdr {
namespace pump_catalog {

class CPump;

namespace graphing {

using iso_hp_line_list = std::vector<std::shared_ptr<IsoHPLine>>;

// One sampled curve: head in ft, flow in US gpm, power in hp of 746 W; 0 where nothing was written.
struct power_table {
    static constexpr int size = 60;
    std::array<double, size> head{};
    std::array<double, size> flow{};
    std::array<double, size> power{};
};

struct curve_set_limits {
    double min_power_hp = 0.0;
    double max_power_hp = 0.0;
    double max_flow_gpm = 0.0;
    double max_head_ft = 0.0;
};

// The motors whose rating lies within the pump's catalog motor power range, in horsepower for
// unit code 1 and kilowatts for code 2; all of them when the pump gives no limit.
std::vector<Motor> filter_motors_to_pump_power_range(const std::vector<Motor>& motors, const CPump& pump,
                                                     int unit_code);

// False without candidate motors, or when the first curve has no power at its second point (or
// has fewer than two points).
bool should_draw_iso_power(const calcs::configured_hydraulics& hydraulics, const std::vector<Motor>& motors);
curve_set_limits get_curve_set_limits(const std::vector<calcs::performance_curve>& curves);
// The value curves are sampled along: the curve's characteristic value, or for label curves the
// count of curves less the index.
double iso_curve_value(const std::vector<calcs::performance_curve>& curves, std::size_t index);
// Ratings in hp when the user's power unit is hp, else in kW; the motors of the filter speed (any
// speed for a speed-curve pump) within the curves' power range and the first one above it.
std::vector<Motor> filter_iso_power_motors(const std::vector<Motor>& motors, const curve_set_limits& limits,
                                           unsigned filter_rpm, bool hp_ratings, bool speed_curve_pump);
// Sorted by rating; of equal ratings the first.
std::vector<Motor> select_iso_power_motors(const std::vector<calcs::performance_curve>& curves,
                                           const std::vector<Motor>& motors, unsigned filter_rpm, bool hp_ratings,
                                           bool speed_curve_pump);
std::vector<power_table> build_power_tables(const std::vector<calcs::performance_curve>& curves, const CFluid* fluid,
                                            const calcs::transforms::hydraulic_corrections& corrections,
                                            const pumps::pump_flags& flags);
void trace_iso_power_line(IsoHPLine& line, const std::vector<power_table>& tables, double power_hp,
                          double label_value);
void finish_iso_power_lines(iso_hp_line_list& lines, const std::vector<calcs::performance_curve>& curves,
                            const pumps::pump_flags& flags);

// In ascending order of motor rating.
// The lines share the unit set and the fluid.
iso_hp_line_list build_iso_power_lines(const calcs::configured_hydraulics& hydraulics,
                                       const std::shared_ptr<const Units>& units, CLanguage* language,
                                       const CGraphSpec& spec, const std::shared_ptr<const CFluid>& fluid,
                                       const calcs::transforms::hydraulic_corrections& corrections,
                                       const std::vector<Motor>& motors,
                                       const boost::optional<speed_quantity>& graph_speed,
                                       const pumps::pump_flags& flags, bool speed_curve_pump);

// The lines whose motor rating lies within the pump's iso-power display limits of the unit
// system (1 US, 2 metric).
iso_hp_line_list keep_lines_within_pump_limits(const iso_hp_line_list& lines, const CPump& pump, int unit_code);

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
