/*
 * Holds the criteria of a pump search: fluid, units, duty points, limits, filters and motor
 * choices. Criteria are emptied and set up by reset, changed through setters that mostly report
 * whether anything changed, and read back as a duty with units or as plain numbers. The design
 * points are tied to the current units and fluid, so update_graph_objects has to run after either
 * is exchanged. Two kinds of copy exist, one with a language of its own and one for a worker
 * thread that borrows the language but has its own fluid and units.
 */
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/math/curve_utils.h>
#include <tdr/pumpcatalog/calcs/curve_functions.h>
#include <tdr/pumpcatalog/motors/motor_table.h>

using tdr::pump_catalog::calcs::resistance_curve;
using tdr::pump_catalog::search::design_point;

namespace {

// Lets set_advanced_criteria ignore rounding noise: 70 and 70.000001 count as the same percentage.
bool same_percent(double a, double b) { return tdr::math::compare_with_tolerance(a, b, 1e-5) == 1; }

} // namespace

CPumpSelection::CPumpSelection()
{
    motor_service_factor = 1.0;
    clear_filters();
    clear_values();
}

CPumpSelection::~CPumpSelection() = default;

void CPumpSelection::accept(tdr::utility::visitor& v) const
{
    const CPumpSelection& self = *this;
    tdr::utility::offer(v, self);
}

// Starts a new set of criteria but keeps the filters: pump types, speeds, identifier and motor
// list survive, because only clear_values is called. A language id of 0 selects the language of
// the process, any other one a private language owned by this object. The cost pointer is stored
// as it is, without taking ownership.
void CPumpSelection::reset(std::shared_ptr<CFluid> new_fluid, std::shared_ptr<Units> new_units,
                           CLifeCycleCost* cost, std::int32_t sizing_method, std::int32_t language_id)
{
    // Has to come first, since it also drops the fluid and the sizing method that are set further
    // down.
    clear_values();
    // Cleared before the private language is destroyed, because it may point to that object; it
    // stays null if making the new one throws.
    language = nullptr;
    private_language.reset();
    if (language_id != 0) {
        private_language = tdr::utility::make_language(language_id);
        language = private_language.get();
    } else {
        language = tdr::utility::process_language();
    }
    fluid = std::move(new_fluid);
    units = std::move(new_units);
    life_cycle_cost = cost;
    // Needs the new fluid and units in place.
    update_graph_objects();
    motor_sizing_method = sizing_method;
}

// Returns the criteria to having no duty and no fluid; search_configurations gives an empty result
// until a fluid is set again. Optional criteria become none, which differs from a value of zero.
// Units, language, life cycle cost and the filters are left alone.
void CPumpSelection::clear_values()
{
    fluid.reset();
    corrections.reset();
    motor_sizing_method = 0;
    motor_selection_flag = true;
    motor_standard.clear();
    motor_enclosure.clear();
    motor_service_factor = boost::none;
    design_points.Clear();
    dp_to_bep = 0;
    near_miss_percent = boost::none;
    vfd_efficiency_percent = boost::none;
    sort_column = 0;
    poa_from_percent = 0.0;
    poa_to_percent = 0.0;
    min_trim_percent = 0.0;
    min_head_rise_percent = 0.0;
    max_power.set_value(0.0);
    max_sphere_size.set_value(0.0);
    max_temperature.set_value(0.0);
    max_suction_pressure.set_value(0.0);
    max_working_pressure.set_value(0.0);
    max_air_pressure.set_value(0.0);
    max_air_consumption.set_value(0.0);
    max_suction_specific_speed = 0.0;
    auto_system_curve = false;
    static_head = UnitValue<HEAD>();
    speed_adjusted_search = 0;
    calculate_plev = false;
    design_point_load = 0.0;
    overspeed_percentage = 0;
    impeller_constraints = 0;
    resistance_curves.clear();
    seal_key = boost::none;
    discharge_cv = boost::none;
    suction_pressure = boost::none;
    setting_depth = boost::none;
    column_pipe_schedule = boost::none;
    column_pipe_size = boost::none;
    lineshaft_material = boost::none;
    lineshaft_diameter = boost::none;
    casing_material.clear();
    impeller_material.clear();
    rating_options = boost::none;
    trim_mode = 0;
    configuration_mode = 0;
    max_percent_of_runout = 0.0;
}

// Separate from clear_values so that reset can leave the filters standing. An empty type or speed
// list lets no pump through speed_and_type_filter, whereas an empty identifier restricts nothing.
void CPumpSelection::clear_filters()
{
    pump_types.clear();
    speeds.clear();
    pump_filter.clear();
    motor_list.reset();
}

// Makes a copy that shares fluid and units with this object through their shared pointers, but has
// its own language object, so it does not rely on this one's private language staying alive. The
// life cycle cost is not handed over.
std::shared_ptr<CPumpSelection> CPumpSelection::clone() const
{
    auto copy = std::make_shared<CPumpSelection>();
    copy->private_language =
        tdr::utility::make_language(language != nullptr ? tdr::utility::language_id(*language) : 1033);
    copy->language = copy->private_language.get();
    copy_criteria_into(*copy);
    // The copied design points have to be tied to the pointers the copy holds.
    copy->update_graph_objects();
    return copy;
}

// Makes the criteria for one worker thread of search_configurations. Language and life cycle cost
// are borrowed as plain pointers, and the language may belong to this object, so the copy must not
// outlive it.
std::unique_ptr<CPumpSelection> CPumpSelection::thread_copy() const
{
    auto copy = std::make_unique<CPumpSelection>();
    copy->language = language;
    copy->life_cycle_cost = life_cycle_cost;
    // Has to precede the next steps: it assigns the shared fluid and units, which are then
    // replaced by separate objects.
    copy_criteria_into(*copy);
    // Its data copied too: a copied fluid shares them, and their reference count.
    if (fluid) copy->fluid = std::make_shared<CFluid>(fluid->Data());
    // A separate object gives the thread a reference count of its own; null stays null.
    if (units) copy->units = std::make_shared<Units>(*units);
    copy->resistance_set = resistance_set;
    // Must come after fluid and units are replaced, otherwise the design points would be tied to
    // the shared ones.
    copy->update_graph_objects();
    return copy;
}

// The part that clone and thread_copy have in common. A new criterion must be added here, or both
// copies silently lose it. Language and life cycle cost are left to the callers, because the two
// copies treat them differently.
void CPumpSelection::copy_criteria_into(CPumpSelection& copy) const
{
    copy.units = units;
    copy.fluid = fluid;
    copy.design_guides = design_guides;
    copy.max_air_pressure = max_air_pressure;
    copy.max_air_consumption = max_air_consumption;
    copy.min_trim_percent = min_trim_percent;
    copy.min_head_rise_percent = min_head_rise_percent;
    copy.max_power = max_power;
    copy.max_sphere_size = max_sphere_size;
    copy.max_suction_pressure = max_suction_pressure;
    copy.max_suction_specific_speed = max_suction_specific_speed;
    copy.max_temperature = max_temperature;
    copy.max_working_pressure = max_working_pressure;
    copy.sort_column = sort_column;
    // Callers must run update_graph_objects on the copy afterwards, once its final fluid and units
    // are set.
    copy.design_points = design_points;
    copy.dp_to_bep = dp_to_bep;
    copy.near_miss_percent = near_miss_percent;
    copy.vfd_efficiency_percent = vfd_efficiency_percent;
    copy.motor_sizing_method = motor_sizing_method;
    copy.motor_selection_flag = motor_selection_flag;
    copy.motor_standard = motor_standard;
    copy.motor_enclosure = motor_enclosure;
    copy.motor_service_factor = motor_service_factor;
    copy.motor_list = motor_list;
    copy.resistance_curves = resistance_curves;
    copy.speeds = speeds;
    copy.pump_types = pump_types;
    copy.pump_filter = pump_filter;
    copy.poa_from_percent = poa_from_percent;
    copy.poa_to_percent = poa_to_percent;
    copy.npsh_available = npsh_available;
    copy.auto_system_curve = auto_system_curve;
    copy.static_head = static_head;
    copy.seal_key = seal_key;
    copy.discharge_cv = discharge_cv;
    copy.suction_pressure = suction_pressure;
    copy.setting_depth = setting_depth;
    copy.column_pipe_schedule = column_pipe_schedule;
    copy.column_pipe_size = column_pipe_size;
    copy.lineshaft_material = lineshaft_material;
    copy.lineshaft_diameter = lineshaft_diameter;
    copy.casing_material = casing_material;
    copy.impeller_material = impeller_material;
    copy.speed_adjusted_search = speed_adjusted_search;
    copy.calculate_plev = calculate_plev;
    copy.overspeed_percentage = overspeed_percentage;
    copy.impeller_constraints = impeller_constraints;
    copy.design_point_load = design_point_load;
    copy.rating_options = rating_options;
    copy.configuration_mode = configuration_mode;
    copy.trim_mode = trim_mode;
    copy.max_percent_of_runout = max_percent_of_runout;
    copy.corrections = corrections;
}

// Passes plain pointers, null where there is no fluid or no units. Ownership stays with the shared
// pointers of this object.
void CPumpSelection::update_graph_objects()
{
    design_points.SetUnits(units.get(), fluid.get());
}

// Takes special values as "leave as it is": flow and head both zero keep the present point, and a
// negative dp_to_bep or sort column keeps the present one. The near miss works differently, as
// zero or less removes it.
void CPumpSelection::set_design_point_criteria(double flow, double head, std::int32_t new_dp_to_bep,
                                               double near_miss, std::int32_t new_sort_column)
{
    // One zero alone still writes the point, so a flow of 0 with a head of 30 replaces the old
    // duty.
    if (flow != 0.0 || head != 0.0) design_points.SetPoint(0, flow, head);
    if (new_dp_to_bep >= 0) dp_to_bep = new_dp_to_bep;
    if (near_miss > 0.0)
        near_miss_percent = near_miss;
    else
        near_miss_percent = boost::none;
    if (new_sort_column >= 0) sort_column = new_sort_column;
}

// Stores all six values or none, and returns false when nothing differs from what is held. The
// secondary duty is the design point at index 1; the primary one at index 0 is not touched.
bool CPumpSelection::set_advanced_criteria(double region_start, double region_end, double secondary_flow,
                                           double secondary_head, double new_min_trim, double new_min_head_rise)
{
    tdr::pump_catalog::search::design_point_list::point secondary;
    design_points.GetPoint(1, secondary);
    // Only the two region percentages are compared with a tolerance; the other values must match
    // exactly to count as unchanged.
    const bool unchanged = same_percent(poa_from_percent, region_start) && same_percent(poa_to_percent, region_end) &&
                           secondary.first == secondary_flow && secondary.second == secondary_head &&
                           min_trim_percent == new_min_trim && min_head_rise_percent == new_min_head_rise;
    if (unchanged) return false;
    poa_from_percent = region_start;
    poa_to_percent = region_end;
    design_points.SetPoint(1, secondary_flow, secondary_head);
    min_trim_percent = new_min_trim;
    min_head_rise_percent = new_min_head_rise;
    return true;
}

// Returns false if all six limits equal the present ones; a single difference writes all of them
// and returns true.
bool CPumpSelection::set_limits(const UnitValue<POWER>& new_max_power, const UnitValue<LENGTH>& new_max_sphere_size,
                                const UnitValue<TEMPERATURE>& new_max_temperature,
                                const UnitValue<PRESSURE>& new_max_suction_pressure,
                                const UnitValue<PRESSURE>& new_max_working_pressure,
                                double new_max_suction_specific_speed)
{
    if (max_power == new_max_power && max_sphere_size == new_max_sphere_size &&
        max_temperature == new_max_temperature && max_suction_pressure == new_max_suction_pressure &&
        max_working_pressure == new_max_working_pressure &&
        max_suction_specific_speed == new_max_suction_specific_speed)
        return false;
    max_power = new_max_power;
    // The same field is written by set_air_criteria, so the later of the two calls decides the
    // sphere size.
    max_sphere_size = new_max_sphere_size;
    max_temperature = new_max_temperature;
    max_suction_pressure = new_max_suction_pressure;
    max_working_pressure = new_max_working_pressure;
    max_suction_specific_speed = new_max_suction_specific_speed;
    return true;
}

bool CPumpSelection::set_air_criteria(const UnitValue<PRESSURE>& new_max_air_pressure,
                                      const UnitValue<FLOW>& new_max_air_consumption,
                                      const UnitValue<LENGTH>& new_max_sphere_size)
{
    // Air units do not convert into liquid ones (10 scfm read as 0 gpm): compared both ways, an
    // allowance in another unit of its own kind is still the same.
    const bool same_air_flow =
        max_air_consumption == new_max_air_consumption && new_max_air_consumption == max_air_consumption;
    if (max_air_pressure == new_max_air_pressure && same_air_flow && max_sphere_size == new_max_sphere_size)
        return false;
    max_air_pressure = new_max_air_pressure;
    max_air_consumption = new_max_air_consumption;
    max_sphere_size = new_max_sphere_size;
    return true;
}

// The return value tells whether a motor list was found, not whether anything changed. The sizing
// method is stored in either case, and a missing table or list clears the earlier motor list.
bool CPumpSelection::set_motor_criteria(const std::shared_ptr<const CMotorTable>& table, const std::string& standard,
                                        const std::string& enclosure, std::int32_t sizing_method)
{
    motor_sizing_method = sizing_method;
    motor_list = table ? table->find_list(standard, enclosure) : nullptr;
    return motor_list != nullptr;
}

// Returns whether a list is now set; passing null removes the present one and gives false.
bool CPumpSelection::set_catalog_list(motor_list_ptr list)
{
    motor_list = std::move(list);
    return motor_list != nullptr;
}

// True only if the set really changed: selecting a type that is already selected, or removing one
// that is not there, gives false.
bool CPumpSelection::select_pump_type(const std::string& name, bool selected)
{
    return selected ? pump_types.insert(name).second : pump_types.erase(name) != 0;
}

// Reports changes in the same way as select_pump_type. Negative speeds are accepted here, although
// pump_search::candidates passes over them.
bool CPumpSelection::select_speed(std::int32_t speed, bool selected)
{
    return selected ? speeds.insert(speed).second : speeds.erase(speed) != 0;
}

// Gives the duty only when it is complete: without points, or with a flow or head of zero, the
// answer is none. rated_point_acceptable then accepts a pump without comparing its rating.
boost::optional<design_point> CPumpSelection::get_design_point() const
{
    if (design_points.GetPointCount() == 0) return boost::none;
    auto point = design_points.GetDesignPointText();
    if (point.first.value() == 0.0 || point.second.value() == 0.0) return boost::none;
    return design_point(std::move(point.first), std::move(point.second));
}

// Reads the plain number of the first point without its unit. Unlike get_rated_flow it does not
// look at the head, so a flow of 100 with a head of 0 still gives 100.
double CPumpSelection::get_design_flow_value() const
{
    tdr::pump_catalog::search::design_point_list::point p;
    design_points.GetPoint(0, p);
    return p.first;
}

double CPumpSelection::get_design_head_value() const
{
    tdr::pump_catalog::search::design_point_list::point p;
    design_points.GetPoint(0, p);
    return p.second;
}

// Falls back to zero when there is no complete duty. A flow of 100 entered without a head
// therefore gives 0, not 100.
UnitValue<FLOW> CPumpSelection::get_rated_flow() const
{
    const auto point = design_points.HasValidPoints() ? get_design_point() : boost::none;
    return point ? point->flow : UnitValue<FLOW>(0, 0.0);
}

UnitValue<HEAD> CPumpSelection::get_rated_head() const
{
    const auto point = design_points.HasValidPoints() ? get_design_point() : boost::none;
    return point ? point->head : UnitValue<HEAD>(0, 0.0);
}

boost::optional<design_point> CPumpSelection::find_operating_point(
    const tdr::pump_catalog::calcs::performance_curve&) const
{
    return boost::none;
}

// Builds the curve from the rated duty, the end point of the given pump curve and the static head.
// Without a complete duty, both rated values go in as zero. The fluid is passed as a plain pointer
// and is null when none is set.
resistance_curve CPumpSelection::make_resistance_curve(const tdr::pump_catalog::calcs::performance_curve& curve) const
{
    return tdr::pump_catalog::calcs::make_src_curve(get_rated_head(), get_rated_flow(),
                                                    tdr::pump_catalog::calcs::get_curve_end_point(curve), static_head,
                                                    fluid.get());
}
