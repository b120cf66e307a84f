#pragma once
// The selection criteria: everything the user has said about the duty and the pumps that are
// acceptable, with the design points, guides and system curves a pump graph shows. Numbers with
// units whose number is 0 are "not given".

#include <tdr/datatables/dynamic_quantity.h>
#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/calcs/design_point.h>
#include <tdr/pumpcatalog/calcs/design_point_list.h>
#include <tdr/pumpcatalog/calcs/hydraulic_corrections.h>
#include <tdr/pumpcatalog/calcs/npsh_available.h>
#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/calcs/resistance_curve.h>
#include <tdr/pumpcatalog/calcs/resistance_curve_set.h>
#include <tdr/pumpcatalog/configuration/coupling_selector.h>
#include <tdr/pumpcatalog/visitor.h>
#include <tdr/utility/language_source.h>

#include <boost/optional.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CFluid;
class CLifeCycleCost;
class CMotorList;
class CMotorTable;
class Units;

namespace tdr {
namespace pump_catalog {
namespace search {

// A design guide: a line at a percentage of the design flow or head; 0 shows none.
class design_guide {
public:
    void SetPercent(int percent) { percent_ = percent; }
    int GetPercent() const { return percent_; }

private:
    int percent_ = 0;
};
// Head guides 0 and 1, flow guides 2 and 3, then the efficiency guide.
using design_guide_set = std::array<design_guide, 5>;

} // namespace search
} // namespace pump_catalog
} // namespace tdr

class CPumpSelection : public tdr::pump_catalog::configuration::coupling_criteria {
public:
    using motor_list_ptr = std::shared_ptr<const CMotorList>;
    using pressure_quantity = tdr::units::dynamic_quantity<tdr::units::pressure>;
    using length_quantity = tdr::units::dynamic_quantity<tdr::units::length>;

    CPumpSelection();
    CPumpSelection(const CPumpSelection&) = delete;
    CPumpSelection& operator=(const CPumpSelection&) = delete;
    virtual ~CPumpSelection();

    // Offers the record to a visitor that handles const CPumpSelection; others are ignored.
    virtual void accept(tdr::utility::visitor& v) const;

    // Clears the criteria, takes the language (0: the process-wide one, else a private one for
    // that id), fluid, units and cost model, and hands the units to the design points.
    void reset(std::shared_ptr<CFluid> fluid, std::shared_ptr<Units> units, CLifeCycleCost* life_cycle_cost,
               std::int32_t motor_sizing_method, std::int32_t language_id);
    void clear_values();
    void clear_filters();
    // A copy with its own language object: changing one record never changes the other.
    std::shared_ptr<CPumpSelection> clone() const;
    // A copy for one thread of a search: the same criteria, language and cost model, with a
    // fluid and units of its own, so that the reference counts a search takes stay on its core.
    std::unique_ptr<CPumpSelection> thread_copy() const;
    // Hands the record's units and fluid to its design points again.
    void update_graph_objects();

    // --- setters that report changes ---
    void set_design_point_criteria(double flow, double head, std::int32_t dp_to_bep, double near_miss_percent,
                                   std::int32_t sort_column);
    bool set_advanced_criteria(double region_start, double region_end, double secondary_flow, double secondary_head,
                               double min_trim_percent, double min_head_rise_percent);
    bool set_limits(const UnitValue<POWER>& max_power, const UnitValue<LENGTH>& max_sphere_size,
                    const UnitValue<TEMPERATURE>& max_temperature, const UnitValue<PRESSURE>& max_suction_pressure,
                    const UnitValue<PRESSURE>& max_working_pressure, double max_suction_specific_speed);
    bool set_air_criteria(const UnitValue<PRESSURE>& max_air_pressure, const UnitValue<FLOW>& max_air_consumption,
                          const UnitValue<LENGTH>& max_sphere_size);
    bool set_motor_criteria(const std::shared_ptr<const CMotorTable>& table, const std::string& standard,
                            const std::string& enclosure, std::int32_t motor_sizing_method);
    bool set_catalog_list(motor_list_ptr list);
    bool select_pump_type(const std::string& name, bool selected);
    bool select_speed(std::int32_t speed, bool selected);

    // --- plain accessors ---
    std::vector<std::string> get_pump_types() const { return {pump_types.begin(), pump_types.end()}; }
    std::vector<std::int32_t> get_speeds() const { return {speeds.begin(), speeds.end()}; }
    bool has_pump_type(const std::string& name) const { return pump_types.count(name) != 0; }
    bool has_speed(std::int32_t speed) const { return speeds.count(speed) != 0; }
    std::string get_pump_filter() const { return pump_filter; }
    // The identifier text of the one pump a search may configure; empty for every pump.
    void set_pump_filter(const std::string& identifier) { pump_filter = identifier; }
    std::shared_ptr<CFluid> get_fluid() const override { return fluid; }
    CLanguage* get_language() const { return language; }
    std::int32_t get_motor_sizing_method() const { return motor_sizing_method; }
    void set_motor_sizing_method(std::int32_t method) { motor_sizing_method = method; }
    CLifeCycleCost* get_life_cycle_cost() const { return life_cycle_cost; }
    bool get_motor_selection_flag() const { return motor_selection_flag; }
    motor_list_ptr get_catalog_list() const { return motor_list; }
    std::string get_motor_standard() const { return motor_standard; }
    std::string get_motor_enclosure() const { return motor_enclosure; }
    void set_motor_standard(const std::string& text) { motor_standard = text; }
    void set_motor_enclosure(const std::string& text) { motor_enclosure = text; }
    boost::optional<double> get_motor_service_factor() const { return motor_service_factor; }
    void set_motor_service_factor(boost::optional<double> v) { motor_service_factor = v; }
    boost::optional<double> get_vfd_efficiency_percent() const { return vfd_efficiency_percent; }
    void set_vfd_efficiency_percent(boost::optional<double> v) { vfd_efficiency_percent = v; }
    boost::optional<double> get_near_miss_percent() const { return near_miss_percent; }
    // A stored record may hold a near-miss percentage of 0, which the design point page cannot.
    void set_near_miss_percent(boost::optional<double> v) { near_miss_percent = v; }
    std::int32_t get_dp_to_bep() const { return dp_to_bep; }
    std::int32_t get_sort_column() const { return sort_column; }
    // The preferred operating area in percent of the best efficiency flow; 0 is not given.
    double get_poa_from_percent() const { return poa_from_percent; }
    double get_poa_to_percent() const { return poa_to_percent; }
    double get_min_trim_percent() const { return min_trim_percent; }
    double get_min_head_rise_percent() const { return min_head_rise_percent; }
    UnitValue<POWER> get_max_power() const { return max_power; }
    UnitValue<LENGTH> get_max_sphere_size() const { return max_sphere_size; }
    UnitValue<TEMPERATURE> get_max_temperature() const { return max_temperature; }
    UnitValue<PRESSURE> get_max_suction_pressure() const { return max_suction_pressure; }
    double get_max_suction_specific_speed() const { return max_suction_specific_speed; }
    UnitValue<PRESSURE> get_max_working_pressure() const { return max_working_pressure; }
    UnitValue<PRESSURE> get_max_air_pressure() const { return max_air_pressure; }
    UnitValue<FLOW> get_max_air_consumption() const { return max_air_consumption; }
    UnitValue<HEAD> get_static_head() const { return static_head; }
    void set_static_head(const UnitValue<HEAD>& head) { static_head = head; }
    bool get_auto_system_curve() const { return auto_system_curve; }
    void set_auto_system_curve(bool on) { auto_system_curve = on; }
    bool get_calculate_plev() const { return calculate_plev; }
    void set_calculate_plev(bool on) { calculate_plev = on; }
    double get_design_point_load() const { return design_point_load; }
    void set_design_point_load(double load) { design_point_load = load; }
    std::int32_t get_speed_adjusted_search() const { return speed_adjusted_search; }
    bool is_speed_adjusted_search() const { return speed_adjusted_search > 0; }
    void set_speed_adjusted_search(std::int32_t v) { speed_adjusted_search = v; }
    std::int32_t get_overspeed_percentage() const { return overspeed_percentage; }
    void set_overspeed_percentage(std::int32_t v) { overspeed_percentage = v; }
    std::int32_t get_impeller_constraints() const { return impeller_constraints; }
    void set_impeller_constraints(std::int32_t v) { impeller_constraints = v; }
    double get_max_percent_of_runout() const { return max_percent_of_runout; }
    void set_max_percent_of_runout(double v) { max_percent_of_runout = v; }
    // The calc-at-design-flow option; empty leaves it to the catalog.
    boost::optional<bool> get_rating_options() const { return rating_options; }
    void set_rating_options(boost::optional<bool> v) { rating_options = v; }
    std::int32_t get_configuration_mode() const { return configuration_mode; }
    std::int32_t get_trim_mode() const { return trim_mode; }

    tdr::pump_catalog::calcs::NpshAvailable& get_npsh_available() { return npsh_available; }
    const tdr::pump_catalog::calcs::NpshAvailable& get_npsh_available() const { return npsh_available; }
    tdr::pump_catalog::calcs::transforms::hydraulic_corrections& get_corrections() { return corrections; }
    const tdr::pump_catalog::calcs::transforms::hydraulic_corrections& get_corrections() const { return corrections; }
    std::vector<tdr::pump_catalog::calcs::resistance_curve>& get_resistance_curves() { return resistance_curves; }
    const std::vector<tdr::pump_catalog::calcs::resistance_curve>& get_resistance_curves() const
    {
        return resistance_curves;
    }
    tdr::pump_catalog::search::design_guide_set& get_design_guides() { return design_guides; }
    const tdr::pump_catalog::search::design_guide_set& get_design_guides() const { return design_guides; }
    tdr::pump_catalog::search::design_point_list& get_design_points() { return design_points; }
    const tdr::pump_catalog::search::design_point_list& get_design_points() const { return design_points; }
    std::shared_ptr<Units> get_units() const { return units; }
    // Read and edited by the pump model; the record itself never changes it, and copies start
    // from an empty set.
    tdr::pump_catalog::calcs::resistance_curve_set& get_resistance_set() { return resistance_set; }
    const tdr::pump_catalog::calcs::resistance_curve_set& get_resistance_set() const { return resistance_set; }

    // --- derived values ---
    // Point 0 in the record's units; empty without a point or with a zero flow or head.
    boost::optional<tdr::pump_catalog::search::design_point> get_design_point() const;
    double get_design_flow_value() const;
    double get_design_head_value() const;
    UnitValue<FLOW> get_rated_flow() const;
    UnitValue<HEAD> get_rated_head() const;
    // No operating condition is ever given, so there is never one.
    boost::optional<tdr::pump_catalog::search::design_point> find_operating_point(
        const tdr::pump_catalog::calcs::performance_curve& curve) const;
    // From the static head through the rated point to the top of the curve.
    tdr::pump_catalog::calcs::resistance_curve make_resistance_curve(
        const tdr::pump_catalog::calcs::performance_curve& curve) const;

    // Written directly by the custom-print loader; cleared and copied with the record, as are
    // the coupling criteria of the base.
    boost::optional<double> discharge_cv;
    boost::optional<pressure_quantity> suction_pressure;
    std::string casing_material;
    std::string impeller_material;

private:
    void copy_criteria_into(CPumpSelection& copy) const;

    tdr::pump_catalog::calcs::NpshAvailable npsh_available;
    tdr::pump_catalog::calcs::transforms::hydraulic_corrections corrections;
    std::set<std::string> pump_types;
    std::set<std::int32_t> speeds;
    std::string pump_filter;
    std::shared_ptr<CFluid> fluid;
    CLanguage* language = nullptr;
    tdr::utility::language_ptr private_language;
    std::int32_t motor_sizing_method = 0;
    CLifeCycleCost* life_cycle_cost = nullptr;
    bool motor_selection_flag = true;
    motor_list_ptr motor_list;
    std::string motor_standard;
    std::string motor_enclosure;
    boost::optional<double> motor_service_factor;
    boost::optional<double> vfd_efficiency_percent;
    boost::optional<double> near_miss_percent;
    std::int32_t dp_to_bep = 0;
    std::int32_t sort_column = 0;
    double poa_from_percent = 0.0;
    double poa_to_percent = 0.0;
    double min_trim_percent = 0.0;
    double min_head_rise_percent = 0.0;
    UnitValue<POWER> max_power;
    UnitValue<LENGTH> max_sphere_size;
    UnitValue<TEMPERATURE> max_temperature;
    UnitValue<PRESSURE> max_suction_pressure;
    double max_suction_specific_speed = 0.0;
    UnitValue<PRESSURE> max_working_pressure;
    UnitValue<PRESSURE> max_air_pressure;
    UnitValue<FLOW> max_air_consumption;
    UnitValue<HEAD> static_head;
    bool auto_system_curve = false;
    double max_percent_of_runout = 0.0;
    bool calculate_plev = false;
    double design_point_load = 0.0;
    std::int32_t speed_adjusted_search = 0;
    std::int32_t overspeed_percentage = 0;
    std::int32_t impeller_constraints = 0;
    boost::optional<bool> rating_options;
    tdr::pump_catalog::search::design_guide_set design_guides;
    std::vector<tdr::pump_catalog::calcs::resistance_curve> resistance_curves;
    tdr::pump_catalog::calcs::resistance_curve_set resistance_set;
    std::shared_ptr<Units> units;
    std::int32_t configuration_mode = 0;
    std::int32_t trim_mode = 0;
    tdr::pump_catalog::search::design_point_list design_points;
};
