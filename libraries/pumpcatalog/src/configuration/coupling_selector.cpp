/*
 * Turns pump hydraulics and user criteria into lists of couplings. One selector sizes a single
 * magnetic coupling from the required power; the other pairs lineshafts with column pipes for a
 * vertical turbine pump. The second first checks the stated seal, pipe size, material and shaft
 * diameter against the full tables, where an unknown value throws, then narrows copies of those
 * tables and builds a coupling for the pairs that fit. Both selectors compare their tables by
 * content, so two that were loaded separately can still be equal.
 */
#include <tdr/pumpcatalog/configuration/coupling_selector.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/configuration/vertical_turbine_filters.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/coupling/magnetic_coupling.h>
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/utility/logging.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

// Boost needs these export keys to save or load a selector through a base pointer. The macros
// generate code for the archive types whose headers are included above, so those includes have to
// stay in this unit.
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::configuration::magnetic_coupling_selector)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::configuration::vertical_turbine_coupling_selector)

namespace tdr {
namespace pump_catalog {
namespace configuration {

namespace {

// Returns other as T when both objects have exactly the same dynamic type, and null otherwise. The
// typeid test is what makes the static_cast valid; a class derived from T does not match a plain
// T.
template <class T>
const T* same_kind(const T& self, const coupling_selector& other)
{
    if (typeid(self) != typeid(other)) return nullptr;
    return static_cast<const T*>(&other);
}

} // namespace

bool magnetic_coupling_selector::equals(const coupling_selector& other) const
{
    if (this == &other) return true;
    const auto* o = same_kind(*this, other);
    if (o == nullptr || settings != o->settings) return false;
    // With a table missing on one side, the selectors are equal when it is missing on both. Past
    // this line both pointers can be dereferenced.
    if (!hp_table || !o->hp_table) return !hp_table && !o->hp_table;
    return *hp_table == *o->hp_table;
}

coupling_list magnetic_coupling_selector::select(const calcs::configured_hydraulics& hydraulics,
                                                const coupling_criteria& criteria, const CPump& pump) const
{
    const auto power_hp = coupling::magnet_sizing_power(hydraulics, pump);
    // No sizing power means no magnetic coupling can be chosen, which gives an empty list and not
    // an error. Otherwise the list holds exactly one coupling.
    if (!power_hp) return {};
    return {std::make_shared<coupling::magnetic_coupling>(pump, *power_hp, criteria.get_fluid(), hp_table, settings)};
}

bool vertical_turbine_coupling_selector::applies(const coupling_criteria& criteria) const
{
    // The depth has to be present before its value is read, hence the order of the tests. A depth
    // of exactly 0.0 counts as no setting depth, and an empty schedule name as no schedule.
    return criteria.setting_depth && criteria.setting_depth->value() != 0.0 && criteria.column_pipe_schedule &&
           !criteria.column_pipe_schedule->empty();
}

coupling_list vertical_turbine_coupling_selector::select(const calcs::configured_hydraulics&,
                                                        const coupling_criteria& criteria, const CPump& pump) const
{
    using namespace filters;
    // Repeats the depth test of applies because the depth is dereferenced when the couplings are
    // built, and this method does not rely on applies having been called.
    if (!criteria.setting_depth || !column_data) return {};
    const auto& schedules = column_data->pipes.schedules;
    const std::wstring schedule_name = pipe_table::widen(criteria.column_pipe_schedule.value_or(std::string()));
    const auto schedule = std::find_if(schedules.begin(), schedules.end(),
                                       [&](const pipe_table::schedule& s) { return s.name == schedule_name; });
    // An unknown schedule yields an empty list, unlike an unknown seal, pipe size, lineshaft
    // material or diameter, which throw below.
    if (schedule == schedules.end()) return {};

    // Stays null when no seal key is given, and the couplings are then built with a null seal. A
    // key that is given has to match.
    std::shared_ptr<const vertical_turbine::seal_type> seal;
    if (criteria.seal_key && !criteria.seal_key->empty()) {
        // The list may hold null entries, so s is tested before its key is read.
        const auto found = std::find_if(column_data->seals.begin(), column_data->seals.end(),
                                        [&](const auto& s) { return s && s->key == *criteria.seal_key; });
        if (found == column_data->seals.end())
            utility::throw_logged<criteria_exception<std::runtime_error>>(
                "Invalid seal key. Matching seal not found. Seal key = " + *criteria.seal_key, __FILE__, __LINE__);
        seal = *found;
    }

    const auto& sizes = schedule->size_table;
    const auto& shafts = column_data->lineshafts;
    // Checked against the whole size table before any filtering, so the exception means that the
    // schedule lacks this size, not that another criterion removed it. An empty table fails this
    // test too.
    if (criteria.column_pipe_size && !criteria.column_pipe_size->empty() &&
        std::none_of(sizes.begin(), sizes.end(),
                     [&](const pipe_table::size& s) { return has_label(s, *criteria.column_pipe_size); }))
        utility::throw_logged<criteria_exception<std::invalid_argument>>(
            "The specified column pipe size is not available in the specified pipe schedule: " +
                *criteria.column_pipe_size,
            __FILE__, __LINE__);
    const specified_material_lineshaft_filter other_material(criteria.lineshaft_material);
    // The filter returns true for a shaft that does not match, so all_of being true means that no
    // shaft has this material. It is also true for an empty shaft list, which therefore throws
    // when a material is specified.
    if (criteria.lineshaft_material && !criteria.lineshaft_material->empty() &&
        std::all_of(shafts.begin(), shafts.end(), std::cref(other_material)))
        utility::throw_logged<criteria_exception<std::invalid_argument>>(
            "The specified lineshaft material is not available: " + *criteria.lineshaft_material, __FILE__, __LINE__);
    boost::optional<length_quantity> diameter;
    // The comparison uses the base value, since shaft diameters are in metres; the message below
    // prints the diameter in the unit it was given in.
    if (criteria.lineshaft_diameter) diameter = criteria.lineshaft_diameter->base_value();
    const specified_diameter_lineshaft_filter other_diameter(diameter);
    if (criteria.lineshaft_diameter && std::all_of(shafts.begin(), shafts.end(), std::cref(other_diameter))) {
        std::ostringstream text;
        text << "The specified lineshaft diameter is not available: " << criteria.lineshaft_diameter->value();
        utility::throw_logged<criteria_exception<std::invalid_argument>>(text.str(), __FILE__, __LINE__);
    }

    // Filtering works on copies, because the full lists belong to the shared table. A diameter and
    // a material that both exist, but not on one shaft, pass the checks above and leave this list
    // empty without an exception.
    std::vector<lineshaft_ptr> lineshafts = shafts;
    apply_filter(lineshafts, other_diameter);
    apply_filter(lineshafts, other_material);
    std::vector<pipe_table::size> columns = sizes;
    apply_filter(columns, specified_label_size_filter(criteria.column_pipe_size));

    // Without constraints the same filters run without bounds.
    const auto& limits = pump.vt_config_constraints;
    auto text_or_none = [&](const std::string pumps::vt_config_constraints::*member) {
        return limits ? boost::optional<std::string>(*limits.*member) : boost::none;
    };
    apply_filter(lineshafts, diameter_range_lineshaft_filter(limits ? limits->lineshaft_min_diameter : boost::none,
                                                              limits ? limits->lineshaft_max_diameter : boost::none));
    // The four limits are looked up in the full sizes list, not in the already narrowed columns.
    // Otherwise a limit whose own row had been filtered out would not be found and would stop
    // limiting.
    apply_filter(columns, min_max_label_size_filter(
                              text_or_none(&pumps::vt_config_constraints::column_min_nominal_size_inches), true, sizes));
    apply_filter(columns, min_max_label_size_filter(
                              text_or_none(&pumps::vt_config_constraints::column_max_nominal_size_inches), false, sizes));
    apply_filter(columns, min_max_label_size_filter(
                              text_or_none(&pumps::vt_config_constraints::column_min_nominal_size_mm), true, sizes));
    apply_filter(columns, min_max_label_size_filter(
                              text_or_none(&pumps::vt_config_constraints::column_max_nominal_size_mm), false, sizes));

    coupling_list result;
    // Tries each remaining shaft in each remaining column, so 3 shafts and 4 columns give at most
    // 12 couplings, ordered by shaft and then by column. The pipe bore must be strictly larger
    // than the shaft: 0.05 m inside 0.05 m is skipped.
    for (const lineshaft_ptr& shaft : lineshafts)
        for (const pipe_table::size& column : columns)
            if (column.inside_diameter.value() > shaft->diameter_m())
                result.push_back(std::make_shared<coupling::vertical_turbine_coupling>(
                    criteria.setting_depth->base_value(), shaft, seal, column,
                    length_quantity::from_value(column_data->pipes.roughness.value())));
    return result;
}

bool vertical_turbine_coupling_selector::equals(const coupling_selector& other) const
{
    if (this == &other) return true;
    const auto* o = same_kind(*this, other);
    if (o == nullptr) return false;
    // Same rule as for the magnetic selector: two missing tables are equal, one missing table is
    // not.
    if (!column_data || !o->column_data) return !column_data && !o->column_data;
    return *column_data == *o->column_data;
}

} // namespace configuration
} // namespace pump_catalog
} // namespace tdr

namespace tdr::pump_catalog::configuration {
// Referenced by register_catalog_archive_keys, so that this unit and its export keys are linked.
void link_coupling_selector_keys() {}
}
