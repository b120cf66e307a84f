#pragma once
// Fits one configuration of a catalog pump to the duty point: the smallest impeller trim that
// reaches it (or the full impeller, or the trim the chosen motor can still drive), the running
// speed, the labelled curve or the supply air pressure. Every trial configures the pump anew
// from a clone of the option set.

#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/calcs/design_point.h>
#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/visitor.h>

#include <boost/optional.hpp>

#include <memory>
#include <vector>

namespace tdr {
namespace pump_catalog {
class CPump;
namespace configuration {
struct options;

// Stage kinds of a fit.
enum : int { manual_stage = 0, ordinary_stage = 1, low_npsh_stage = 2 };
// Impeller-constraint modes of the criteria.
enum : int { full_impeller_only = 1, motor_limited_trim = 2 };

struct trim_trial {
    UnitValue<LENGTH> diameter;
    // Add the head allowance of 0.0002 m before comparing.
    bool allowance = false;
};

// The smallest trim of the list (smallest first) that meets the duty point; with motor_limited,
// then the largest trim the chosen motor still drives at minimum flow. Failures are logged
// under "find_best_curve" and answered with nothing.
boost::optional<UnitValue<LENGTH>> find_best_diameter_curve(const options& o, const search::design_point& duty,
                                                            const CPump& pump,
                                                            const std::vector<UnitValue<LENGTH>>& trims,
                                                            const boost::optional<double>& near_miss,
                                                            bool motor_limited, int stage_kind);
// The largest trim when it meets the duty point, else nothing.
boost::optional<UnitValue<LENGTH>> find_full_diameter_curve(const options& o, const search::design_point& duty,
                                                            const CPump& pump,
                                                            const std::vector<UnitValue<LENGTH>>& trims,
                                                            const boost::optional<double>& near_miss);
// The lowest pressure of the list at which the head at the duty flow exceeds the duty head.
boost::optional<UnitValue<PRESSURE>> find_best_air_pressure_curve(const options& o, const search::design_point& duty,
                                                                  const CPump& pump,
                                                                  std::vector<UnitValue<PRESSURE>> pressures);

// Lowers the required head by the near-miss percentage; a negative one is logged and ignored.
void apply_near_miss(double percentage, double& required_head);
// The run-out flows (last points) of the curves do not descend.
bool curves_in_runout_order(const std::vector<calcs::performance_curve>& curves);

// Visited by the curve basis of a configuration; result holds the fitted basis, empty when
// nothing fits. The pump and the option set must outlive it.
struct find_best_curve : virtual utility::visitor,
                         utility::visitor_of<const calcs::SpeedCurveType>,
                         utility::visitor_of<const calcs::DiameterCurveType>,
                         utility::visitor_of<const calcs::LabelCurveType>,
                         utility::visitor_of<const calcs::AirPressureCurveType> {
    find_best_curve(bool us_units, const CPump* pump, search::design_point duty, const options* base_options,
                    boost::optional<double> near_miss, UnitValue<HEAD> static_head, bool speed_adjusted,
                    int impeller_constraints, int overspeed_percent, int stage_kind);

    void visit(const calcs::SpeedCurveType& basis) override;
    void visit(const calcs::DiameterCurveType& basis) override;
    void visit(const calcs::LabelCurveType& basis) override;
    void visit(const calcs::AirPressureCurveType& basis) override;

    bool us_units;
    const CPump* pump;
    search::design_point duty;
    const options* base_options;
    boost::optional<double> near_miss;
    UnitValue<HEAD> static_head;
    bool speed_adjusted;
    int impeller_constraints;
    int overspeed_percent;
    int stage_kind;
    std::shared_ptr<calcs::curve_basis> result;
};

} // namespace configuration
} // namespace pump_catalog
} // namespace tdr
