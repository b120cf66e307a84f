/*
 * Turns the bits of one 32-bit warning word into critiques. A table row ties a bit mask to the
 * code, category and formatter of its critique, and the row's index is built into the type of a
 * factory. The factory's create passes that index and its action to a pump_warning_critic, whose
 * visit copies the word and whose check reports on it. The index therefore links table row,
 * factory class and export key, and the three have to stay in step.
 */
#pragma once
// One critic per bit of a pump's warning word: a catalog's collection decides, warning by
// warning, which are reported and which drop a configuration from the search.

#include <tdr/pumpcatalog/critic.h>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>

#include <array>

namespace tdr {
namespace pump_catalog {
namespace critics {

// A row applies when its mask and the word share a bit: a mask of 4 hits in the word 6, which is 4
// + 2, and misses in 3, which is 2 + 1. The mask has to come from the row and not from shifting by
// the index, as entries 0 and 1 have the same mask.
struct pump_warning_entry {
    std::uint32_t mask;
    std::int32_t code;
    std::int32_t category;
    message_critique::formatter_type formatter;
};

// Entries 0 to 30; entry 0 repeats the mask of entry 1 and no factory uses it.
const std::array<pump_warning_entry, 31>& pump_warning_table();

struct pump_warning_critic : critic, utility::visitor_of<const PumpWarningContainer> {
    pump_warning_critic(std::int32_t warning_index, std::int32_t action) : critic(action), warning_index(warning_index) {}

    critique_list check() override;
    void visit(const PumpWarningContainer& container) override { warnings = container.warnings; }
    // True as long as the warning word is all this critic visits; a further visitor base would
    // make the answer wrong.
    bool reads_warnings_only() const override { return true; }

    // An index into pump_warning_table, so 0 to 30; the constructor does not check it.
    std::int32_t warning_index;
    std::uint32_t warnings = 0;
};

// Puts the number into a type, so that each warning gets a factory class of its own and with it
// its own export key.
template <int N>
struct pump_warning_critic_traits {
    static constexpr int index = N;
};

template <class Traits>
struct pump_warning_critic_factory : action_only_factory<pump_warning_critic_factory<Traits>> {
    // Loading from an archive starts here, with action 1 until the stored one is read.
    pump_warning_critic_factory() : action_only_factory<pump_warning_critic_factory>(1) {}
    explicit pump_warning_critic_factory(std::int32_t action) : action_only_factory<pump_warning_critic_factory>(action) {}

    std::unique_ptr<critic> create() const override
    {
        // The index comes from the type and the action from the object. The this-> is needed
        // because the base class depends on Traits, and the bare name would not be found in it.
        return std::make_unique<pump_warning_critic>(Traits::index, this->critique_action);
    }
};

// Factories named by stored collections that report nothing.
struct data_outside_external_power_table_tag;
struct materials_casing_tag;
struct materials_diaphragms_tag;
struct pump_warning_UNIT_TEST_tag;
using data_outside_external_power_table = tagged_critic_factory<data_outside_external_power_table_tag, 0>;
using materials_casing = tagged_critic_factory<materials_casing_tag, 0>;
using materials_diaphragms = tagged_critic_factory<materials_diaphragms_tag, 0>;
using pump_warning_UNIT_TEST = tagged_critic_factory<pump_warning_UNIT_TEST_tag, 0>;
// These have to stay although they report nothing: an archive that names one of them by its key
// cannot be loaded once the class is no longer registered.
TDR_DECLARE_CRITIC_CREATE(data_outside_external_power_table)
TDR_DECLARE_CRITIC_CREATE(materials_casing)
TDR_DECLARE_CRITIC_CREATE(materials_diaphragms)
TDR_DECLARE_CRITIC_CREATE(pump_warning_UNIT_TEST)

// The factories of entries 1 to 18 and 21 to 30, in that order, each with action 1.
std::vector<std::shared_ptr<const critic_factory>> pump_warning_critic_factories();

} // namespace critics
} // namespace pump_catalog
} // namespace tdr

// The name becomes part of stored archives, so changing it makes older ones unreadable. The type
// is written without a comma, as a comma inside angle brackets would split the macro argument.
#define TDR_PUMP_WARNING_FACTORY_KEY(n, name)                                                                    \
    BOOST_CLASS_EXPORT_KEY2(                                                                                    \
        tdr::pump_catalog::critics::pump_warning_critic_factory<tdr::pump_catalog::critics::pump_warning_critic_traits<n>>, \
        "tdr::pump_catalog::critics::" name)

// Number 20 has a key although pump_warning_critic_factories leaves it out, so an archive can
// still name it; 19 has neither a key nor a place in that list.
TDR_PUMP_WARNING_FACTORY_KEY(1, "design_point_is_outside_selection_window")
TDR_PUMP_WARNING_FACTORY_KEY(2, "secondary_selection_point_not_in_selection_window")
TDR_PUMP_WARNING_FACTORY_KEY(3, "maximum_trim_percentage_exceeded")
TDR_PUMP_WARNING_FACTORY_KEY(4, "insufficient_head_rise_vs_shutoff")
TDR_PUMP_WARNING_FACTORY_KEY(5, "maximum_power_exceeded")
TDR_PUMP_WARNING_FACTORY_KEY(6, "maximum_sphere_size_exceeded")
TDR_PUMP_WARNING_FACTORY_KEY(7, "maximum_suction_pressure_exceeded")
TDR_PUMP_WARNING_FACTORY_KEY(8, "user_specified_maximum_fluid_temperature_exceeds_pump_maximum_temperature")
TDR_PUMP_WARNING_FACTORY_KEY(9, "maximum_suction_specific_speed_exceeded")
TDR_PUMP_WARNING_FACTORY_KEY(10, "pump_warning_WF_NOL_POWER")
TDR_PUMP_WARNING_FACTORY_KEY(11, "available_NPSH_less_than_required")
TDR_PUMP_WARNING_FACTORY_KEY(12, "design_point_under_minimum_flow")
TDR_PUMP_WARNING_FACTORY_KEY(13, "fluid_temperature_exceeds_pump_maximum")
TDR_PUMP_WARNING_FACTORY_KEY(14, "pump_maximum_pressure_exceeds_shutoff_dP")
TDR_PUMP_WARNING_FACTORY_KEY(15, "curves_do_not_achieve_minimum_flow")
TDR_PUMP_WARNING_FACTORY_KEY(16, "aodd_insufficient_air_volume")
TDR_PUMP_WARNING_FACTORY_KEY(17, "aodd_insufficient_air_pressure")
TDR_PUMP_WARNING_FACTORY_KEY(18, "required_power_exceeds_pump_max_motor_power")
TDR_PUMP_WARNING_FACTORY_KEY(20, "fluid_exceeds_maximum_viscosity_correction")
TDR_PUMP_WARNING_FACTORY_KEY(21, "fluid_temperature_exceeds_motor_maximum")
TDR_PUMP_WARNING_FACTORY_KEY(22, "motor_undersized")
TDR_PUMP_WARNING_FACTORY_KEY(23, "user_motor_list_does_not_match_manufacturers_list")
TDR_PUMP_WARNING_FACTORY_KEY(24, "NPSH_data_missing")
TDR_PUMP_WARNING_FACTORY_KEY(25, "power_limit_missing")
TDR_PUMP_WARNING_FACTORY_KEY(26, "sphere_size_limit_missing")
TDR_PUMP_WARNING_FACTORY_KEY(27, "pressure_limit_missing")
TDR_PUMP_WARNING_FACTORY_KEY(28, "temperature_limit_missing")
TDR_PUMP_WARNING_FACTORY_KEY(29, "suction_specific_speed_limit_missing")
TDR_PUMP_WARNING_FACTORY_KEY(30, "pump_included_because_of_near_miss_criteria")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::critics::data_outside_external_power_table,
                        "tdr::pump_catalog::critics::data_outside_external_power_table")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::critics::materials_casing, "tdr::pump_catalog::critics::materials_casing")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::critics::materials_diaphragms,
                        "tdr::pump_catalog::critics::materials_diaphragms")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::critics::pump_warning_UNIT_TEST,
                        "tdr::pump_catalog::critics::pump_warning_UNIT_TEST")
