/*
 * Searches and compares a catalog of pumps and builds the factories that select motors for them.
 * The yes-or-no questions about the pumps run through any_pump, and make_motor_selector_factory
 * uses several of the answers, in a fixed order, to choose the kind of factory. The search, list
 * and default-list variants fill in arguments and end in that same function. An existing factory
 * can later be refreshed in place with a new design point, units and motor data. Motor lists come
 * from motor_table, and without a table the lookups return null.
 */
#include <tdr/pumpcatalog/pump_catalog.h>

#include <tdr/pumpcatalog/catalog/indexeddocumentprovider.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include <boost/uuid/string_generator.hpp>

#include <set>

namespace tdr {
namespace pump_catalog {

namespace {

// Both empty, the same object, or equal objects.
template <class T>
bool same_pointee(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b)
{
    if (a == b) return true;
    return a && b && *a == *b;
}

bool same_selector(const std::shared_ptr<configuration::coupling_selector>& a,
                   const std::shared_ptr<configuration::coupling_selector>& b)
{
    if (a == b) return true;
    return a && b && a->equals(*b);
}

bool same_provider(const std::unique_ptr<catalog::DocumentProvider>& a,
                   const std::unique_ptr<catalog::DocumentProvider>& b)
{
    if (a == b) return true;
    return a && b && a->equals(*b);
}

// Order counts: the same pumps in another sequence make the lists differ. Entries that are the
// same object, or both null, pass without a deep comparison. The rest go through equals(), which
// also compares the pump kind.
bool same_pumps(const std::vector<CPumpCatalog::pump_ptr>& a, const std::vector<CPumpCatalog::pump_ptr>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (!a[i] || !b[i] || !a[i]->equals(*b[i])) return false;
    }
    return true;
}

// The selector factories record 1 for US customary units and 2 for metric ones.
int unit_system_code(const CPumpCatalog::units_ptr& units) { return units->IsUS() ? 1 : 2; }

} // namespace

CPumpCatalog::CPumpCatalog() : docs(std::make_unique<catalog::IndexedDocumentProvider>()) {}

void CPumpCatalog::set_catalog_location(const std::string& catalog_file_path)
{
    if (docs) docs->set_catalog_location(catalog_file_path);
}

bool CPumpCatalog::operator==(const CPumpCatalog& o) const
{
    // Pointer members are compared by content through the helpers above, so two catalogs loaded
    // separately can be equal. The chain stops at the first difference, so the pump by pump
    // comparison is reached only when the fields before it match.
    return file_name == o.file_name && vortano_version == o.vortano_version && security == o.security &&
           catalog_vendor == o.catalog_vendor && catalog_update_date == o.catalog_update_date &&
           catalog_version == o.catalog_version && same_selector(coupling_selector, o.coupling_selector) &&
           critic_factories == o.critic_factories && motor_sizing_criteria == o.motor_sizing_criteria &&
           print_data == o.print_data && motor_msg == o.motor_msg &&
           result_aliases_resource_map == o.result_aliases_resource_map &&
           pump_type_notes_resource_map == o.pump_type_notes_resource_map &&
           power_settings_resource_map == o.power_settings_resource_map &&
           pump_notes_resource_map == o.pump_notes_resource_map && maximum_nol_power_map == o.maximum_nol_power_map &&
           generate_system_resistance_curve_available == o.generate_system_resistance_curve_available &&
           generate_system_resistance_curve_default == o.generate_system_resistance_curve_default &&
           same_pumps(pumps, o.pumps) && logos == o.logos && flags == o.flags &&
           pump_curve_template_landscape == o.pump_curve_template_landscape &&
           pump_curve_template_portrait == o.pump_curve_template_portrait &&
           pump_datasheet_template_landscape == o.pump_datasheet_template_landscape &&
           pump_datasheet_template_portrait == o.pump_datasheet_template_portrait &&
           cost_analysis_template_landscape == o.cost_analysis_template_landscape &&
           cost_analysis_template_portrait == o.cost_analysis_template_portrait &&
           same_pointee(motor_table, o.motor_table) && motor_map == o.motor_map &&
           motor_power_list_hp == o.motor_power_list_hp && same_provider(docs, o.docs) &&
           aodd_catalog == o.aodd_catalog;
}

std::vector<std::string> CPumpCatalog::get_pump_types() const
{
    std::set<std::string> types;
    for (const auto& pump : pumps) types.insert(pump->props.mfg_type);
    return std::vector<std::string>(types.begin(), types.end());
}

std::vector<std::uint16_t> CPumpCatalog::get_speeds() const
{
    std::set<std::uint16_t> speeds;
    for (const auto& pump : pumps) {
        const auto synch = pump->get_curves().synch_speed();
        // A pump without a synchronous speed is listed as 9999. Pumps at 3600, 1800, 1800 and none
        // give 1800, 3600, 9999, since the set sorts and removes duplicates.
        speeds.insert(synch ? static_cast<std::uint16_t>(speed_to_rpm(*synch)) : std::uint16_t(9999));
    }
    return std::vector<std::uint16_t>(speeds.begin(), speeds.end());
}

CPumpCatalog::pump_ptr CPumpCatalog::find_pump(const boost::uuids::uuid& id) const
{
    // If two pumps carry the same id, the first in the list wins.
    for (const auto& pump : pumps)
        if (pump->get_id() == id) return pump;
    return nullptr;
}

CPumpCatalog::pump_ptr CPumpCatalog::find_pump(const std::string& id) const
{
    if (id.empty()) return nullptr;
    // Malformed text makes string_generator throw std::runtime_error, so a null result means empty
    // text or an unknown id.
    return find_pump(boost::uuids::string_generator()(id));
}

// Pumps are matched by address: a copy of a listed pump gives none, even where equals() would
// accept it. The index holds only until pumps is reordered or changed.
boost::optional<std::size_t> CPumpCatalog::index_of(const CPump& pump) const
{
    for (std::size_t i = 0; i < pumps.size(); ++i)
        if (pumps[i].get() == &pump) return i;
    return boost::none;
}

// Stops at the first pump that passes and gives false for an empty catalog. The test receives a
// reference, so the entries of pumps must be non-null.
template <class Test>
bool CPumpCatalog::any_pump(Test test) const
{
    for (const auto& pump : pumps)
        if (test(*pump)) return true;
    return false;
}

bool CPumpCatalog::has_air_pressure_pumps() const
{
    return any_pump([](const CPump& p) { return p.get_curve_type() == 'A'; });
}

bool CPumpCatalog::has_mfg_motor_lists() const
{
    return any_pump([](const CPump& p) { return p.get_mfg_motor_list() != nullptr; });
}

bool CPumpCatalog::has_motor_slip_pumps() const
{
    return any_pump([](const CPump& p) { return p.get_pump_flags().motor_slip; });
}

bool CPumpCatalog::has_fire_pumps() const
{
    // Both conditions must hold for the same pump; one pump with the table and another with a
    // rated flow do not add up.
    return any_pump([](const CPump& p) { return !p.nol_power_table.empty(1) && p.props.rated_flow; });
}

boost::optional<power_quantity> CPumpCatalog::get_maximum_nol_power(double synchronous_rpm) const
{
    const auto found = maximum_nol_power_map.find(synchronous_rpm);
    // No nearest speed is tried; a speed without an entry gives none.
    if (found == maximum_nol_power_map.end()) return boost::none;
    return found->second;
}

CPumpCatalog::motor_list_ptr CPumpCatalog::get_default_motor_list(bool us_units) const
{
    return motor_table ? motor_table->default_list(us_units) : nullptr;
}

CPumpCatalog::motor_list_ptr CPumpCatalog::find_motor_list(const std::string& standard,
                                                           const std::string& enclosure) const
{
    return motor_table ? motor_table->find_list(standard, enclosure) : nullptr;
}

CPumpCatalog::motor_list_ptr CPumpCatalog::motor_list_for(const std::string& standard, const std::string& enclosure,
                                                          bool us_units) const
{
    return motor_table ? motor_table->list_or_default(standard, enclosure, us_units) : nullptr;
}

CPumpCatalog::motor_list_ptr CPumpCatalog::motor_list_for(const std::string& standard, const std::string& enclosure,
                                                          const units_ptr& units) const
{
    return motor_list_for(standard, enclosure, units->IsUS());
}

// The order of the tests decides the result: motor slip, then the keyed map, then fire pumps, then
// the motor table. A catalog with both a filled motor_map and fire pumps therefore gets the keyed
// factory. A single matching pump decides for the whole catalog. Callers must handle null, which
// is returned for motor slip, or when the choice gets as far as the table and there is none.
CPumpCatalog::factory_ptr CPumpCatalog::make_motor_selector_factory(
    const std::string& standard, const std::string& enclosure, const units_ptr& units, std::int32_t motor_method,
    const optional_design_point& design_point, const UnitValue<HEAD>& static_head, bool select_motor_at_test_speed,
    bool calc_duty_point_at_design_flow, double service_factor) const
{
    // The motor of a pump whose motor slips is part of its curves.
    if (has_motor_slip_pumps()) return nullptr;
    // From here on units must be non-null, even for the fire pump factory, which takes no unit
    // system.
    const int unit_system = unit_system_code(units);
    if (!motor_map.empty())
        return std::make_shared<motors::keyed_motor_selector_factory>(
            motor_map, motor_method, design_point, static_head, unit_system, flags, select_motor_at_test_speed,
            calc_duty_point_at_design_flow, service_factor);
    if (has_fire_pumps()) {
        // This factory works from the horsepower list, so it is built before motor_table is
        // tested. Motor method, static head and the test speed and design flow options have no
        // effect on it.
        auto factory = std::make_shared<motors::fire_pump_motor_selector_factory>(service_factor);
        factory->set_power_list(motor_power_list_hp);
        factory->set_design_point(design_point);
        return factory;
    }
    if (!motor_table) return nullptr;
    const motor_list_ptr list = motor_list_for(standard, enclosure, units);
    // When no list is found an empty one is used, so the factories below are still created, only
    // without motors from the table.
    const CMotorList motors = list ? *list : CMotorList();
    if (has_mfg_motor_lists()) {
        auto factory = std::make_shared<motors::mfg_motor_list_selector_factory>(
            motors, motor_method, design_point, static_head, unit_system, flags, select_motor_at_test_speed,
            calc_duty_point_at_design_flow, service_factor);
        // The names are recorded because update_motor_selector_factory reads them back to look the
        // list up again.
        factory->set_standard(standard);
        factory->set_enclosure(enclosure);
        return factory;
    }
    return std::make_shared<motors::motor_list_selector_factory>(motors, motor_method, design_point, static_head,
                                                                 unit_system, flags, select_motor_at_test_speed,
                                                                 calc_duty_point_at_design_flow, service_factor);
}

CPumpCatalog::factory_ptr CPumpCatalog::motor_selector_for_search(
    const std::string& standard, const std::string& enclosure, const units_ptr& units, std::int32_t motor_method,
    const optional_design_point& design_point, const UnitValue<HEAD>& static_head, bool select_motor_at_test_speed,
    const boost::optional<bool>& calc_duty_point_at_design_flow, const boost::optional<double>& service_factor) const
{
    // Only unset options get a default: a missing service factor becomes 1.0, while an explicit
    // 1.15 passes through unchanged.
    return make_motor_selector_factory(standard, enclosure, units, motor_method, design_point, static_head,
                                       select_motor_at_test_speed, calc_duty_point_at_design_flow.value_or(false),
                                       service_factor.value_or(1.0));
}

CPumpCatalog::factory_ptr CPumpCatalog::motor_selector_for(const motor_list_ptr& list, const units_ptr& units,
                                                           std::int32_t motor_method,
                                                           const optional_design_point& design_point,
                                                           const UnitValue<HEAD>& static_head,
                                                           bool select_motor_at_test_speed,
                                                           bool calc_duty_point_at_design_flow,
                                                           double service_factor) const
{
    // Only the standard and enclosure of list are used. Any motors needed are looked up again in
    // motor_table, so those held by a list from elsewhere are ignored. A null list becomes two
    // empty names.
    return make_motor_selector_factory(list ? list->standard() : std::string(), list ? list->enclosure() : std::string(),
                                       units, motor_method, design_point, static_head, select_motor_at_test_speed,
                                       calc_duty_point_at_design_flow, service_factor);
}

CPumpCatalog::factory_ptr CPumpCatalog::motor_selector_for_default_list(
    const units_ptr& units, std::int32_t motor_method, const optional_design_point& design_point,
    const UnitValue<HEAD>& static_head, bool select_motor_at_test_speed, bool calc_duty_point_at_design_flow,
    double service_factor) const
{
    return motor_selector_for(get_default_motor_list(units->IsUS()), units, motor_method, design_point, static_head,
                              select_motor_at_test_speed, calc_duty_point_at_design_flow, service_factor);
}

// Changes the factory in place and keeps its kind, even if the catalog would now build a different
// one. A factory that matches none of the four tested types is left untouched.
void CPumpCatalog::update_motor_selector_factory(motors::motor_selector_factory& factory,
                                                 const optional_design_point& design_point,
                                                 const units_ptr& units) const
{
    // Generic so that one body serves both list factories, which are cast to separate types. The
    // factory's own standard and enclosure drive the lookup in the new units. If nothing is found,
    // an empty list replaces the old motors, so none chosen for the previous units remain.
    const auto bind_list = [&](auto& list_factory) {
        list_factory.set_unit_system(unit_system_code(units));
        list_factory.set_design_point(design_point);
        const motor_list_ptr list = motor_list_for(list_factory.standard(), list_factory.enclosure(), units);
        list_factory.set_motors(list ? *list : CMotorList());
    };
    if (auto* list_factory = dynamic_cast<motors::motor_list_selector_factory*>(&factory)) {
        bind_list(*list_factory);
    } else if (auto* mfg_factory = dynamic_cast<motors::mfg_motor_list_selector_factory*>(&factory)) {
        bind_list(*mfg_factory);
    } else if (auto* fixed = dynamic_cast<motors::fixed_motor_selector_factory*>(&factory)) {
        // Units only influence which list is found here; the design point is not passed to a fixed
        // factory.
        const motor_list_ptr list = motor_list_for(fixed->standard(), fixed->enclosure(), units);
        fixed->apply_motor_table(list ? *list : CMotorList());
    } else if (auto* fire = dynamic_cast<motors::fire_pump_motor_selector_factory*>(&factory)) {
        // The power list comes straight from the catalog in horsepower, so units play no part in
        // this branch.
        fire->set_design_point(design_point);
        fire->set_power_list(motor_power_list_hp);
    }
}

CPumpCatalog::factory_ptr CPumpCatalog::make_fixed_motor_selector_factory(const Motor& motor,
                                                                          const motor_list_ptr& list) const
{
    // The caller has already chosen the motor, so none of the catalog's selection tests apply. A
    // null list is passed on as an empty one.
    return std::make_shared<motors::fixed_motor_selector_factory>(motor, list ? *list : CMotorList());
}

} // namespace pump_catalog
} // namespace tdr
