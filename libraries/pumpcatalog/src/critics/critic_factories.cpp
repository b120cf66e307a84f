/*
 * Creates critics from stored settings, and compares and serializes those settings. A factory's
 * create passes its critique_action, and any further settings it has, to a new critic. Most
 * factories are covered by macros; the four with settings of their own define create, same_as and
 * serialize by hand. Their serialize methods begin with base_entry, which handles the version and
 * the base class, and then go through their own fields.
 */
#include <tdr/pumpcatalog/critics/critic_factories.h>

#include <tdr/pumpcatalog/critics/design_point_critics.h>
#include <tdr/pumpcatalog/critics/fluid_critics.h>
#include <tdr/pumpcatalog/critics/operating_range_critics.h>
#include <tdr/pumpcatalog/critics/vertical_turbine_critics.h>
#include <tdr/utility/logging.h>

#include "../archive_instances.h"

#include <sstream>
#include <stdexcept>

// Puts the namespace in front of the class name, since the export lines stand at global scope.
#define TDR_CRITIC_FACTORY_IMPLEMENT(cls) BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::critics::cls)
// A factory that is to be saved and loaded through a critic_factory pointer needs its export line
// here.
TDR_CRITIC_FACTORY_IMPLEMENT(in_selection_window_near_miss_critic_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(design_point_critic_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(head_distance_from_design_head_critic_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(BEP_position_critic_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(flow_limit_critic_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(max_percent_of_runout_critic_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(aod_air_consumption_range_critic_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(sync_speed_match_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(cant_do_viscosity_critic_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(viscosity_advanced_warnings_critic_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(materials_of_construction_critic_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(Materials_filter_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(mfg_type_critic_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(max_working_pressure_critic_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(magnet_invalid_critic_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(column_friction_head_loss_critic_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(lineshaft_power_rating_critic_factory)
TDR_CRITIC_FACTORY_IMPLEMENT(shaft_elongation_critic_factory)

namespace tdr {
namespace pump_catalog {
namespace critics {

namespace {

// Shared start of the serialize methods. The version is checked against known, the highest this
// code handles, before any field is touched. The base part then comes first, and it has to keep
// that place and its name for stored archives to stay readable.
template <class Archive, class T>
void base_entry(Archive& ar, T& self, unsigned int version, unsigned int known)
{
    refuse_newer_version<Archive>(version, known);
    ar& boost::serialization::make_nvp("critic_factory", boost::serialization::base_object<critic_factory>(self));
}

} // namespace

// Defines create as an explicit specialization, so it fits factories that are instances of a class
// template and whose critic needs nothing but critique_action. A critic with further arguments
// needs a create written by hand.
#define TDR_CRITIC_CREATE(factory, critic_class) \
    template <>                                  \
    std::unique_ptr<critic> factory::create() const { return std::make_unique<critic_class>(critique_action); }
TDR_CRITIC_CREATE(in_selection_window_near_miss_critic_factory, in_selection_window_near_miss)
TDR_CRITIC_CREATE(BEP_position_critic_factory, BEP_position_critic)
TDR_CRITIC_CREATE(flow_limit_critic_factory, flow_limit_critic)
TDR_CRITIC_CREATE(aod_air_consumption_range_critic_factory, aod_air_consumption_range_critic)
TDR_CRITIC_CREATE(sync_speed_match_factory, sync_speed_match)
TDR_CRITIC_CREATE(cant_do_viscosity_critic_factory, cant_do_viscosity_critic)
TDR_CRITIC_CREATE(viscosity_advanced_warnings_critic_factory, viscosity_advanced_warnings_critic)
TDR_CRITIC_CREATE(materials_of_construction_critic_factory, materials_of_construction_critic)
TDR_CRITIC_CREATE(mfg_type_critic_factory, mfg_type_critic)
TDR_CRITIC_CREATE(max_working_pressure_critic_factory, max_working_pressure_critic)
TDR_CRITIC_CREATE(magnet_invalid_critic_factory, magnet_invalid_critic)
TDR_CRITIC_CREATE(lineshaft_power_rating_critic_factory, lineshaft_power_rating_critic)
TDR_CRITIC_CREATE(shaft_elongation_critic_factory, shaft_elongation_critic)

template <>
std::unique_ptr<critic> Materials_filter_factory::create() const
{
    // This factory yields a null_critic and does not pass its critique_action on.
    return std::make_unique<null_critic>();
}

// --- design point ---

std::unique_ptr<critic> design_point_critic_factory::create() const
{
    return std::make_unique<design_point_critic>(critique_action, regen_turbine_selection_range, ctlg_flags);
}

bool design_point_critic_factory::same_as(const critic_factory& other) const
{
    if (this == &other) return true;
    // Gives null when the other factory is of a different kind, so the fields are compared between
    // like factories only.
    const auto* o = same_factory_kind(*this, other);
    return o != nullptr && regen_turbine_selection_range == o->regen_turbine_selection_range &&
           ctlg_flags == o->ctlg_flags && same_action(*o);
}

// Reads three layouts. Version 0 holds just the range and leaves ctlg_flags as they were, version
// 1 adds a separate head tolerance that is moved into the flags, and version 2 stores the flags
// whole. A new field needs a higher version, both here and in the number passed to base_entry.
template <class Archive>
void design_point_critic_factory::serialize(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    base_entry(ar, *this, version, 2);
    ar& make_nvp("regen_turbine_selection_range", regen_turbine_selection_range);
    if (version == 1) {
        // Only read: later versions keep the tolerance among the catalog flags.
        std::uint32_t head_tolerance = 0;
        ar& make_nvp("head_tolerance", head_tolerance);
        ctlg_flags.set_head_tolerance(head_tolerance);
    } else if (version >= 2) {
        ar& make_nvp("ctlg_flags", ctlg_flags);
    }
}

// --- head distance ---

std::unique_ptr<critic> head_distance_from_design_head_critic_factory::create() const
{
    return std::make_unique<head_distance_from_design_head>(critique_action, allowable_percent_below_design_curve);
}

bool head_distance_from_design_head_critic_factory::same_as(const critic_factory& other) const
{
    if (this == &other) return true;
    const auto* o = same_factory_kind(*this, other);
    return o != nullptr && allowable_percent_below_design_curve == o->allowable_percent_below_design_curve &&
           same_action(*o);
}

// The limit is a fraction, not a percentage: 0.1 passes and 10 throws. Both ends are allowed.
// Written this way round, the test also rejects a NaN, because its comparisons are false. The
// message is logged before the throw.
void head_distance_from_design_head_critic_factory::check_range() const
{
    const double v = allowable_percent_below_design_curve;
    if (v >= 0.0 && v <= 1.0) return;
    std::ostringstream text;
    text << "head_distance_from_design_head critic should be in the range 0.0 to 1.0. Value = " << v;
    utility::log_error(text.str(), __FILE__, __LINE__);
    throw std::range_error(text.str());
}

template <class Archive>
void head_distance_from_design_head_critic_factory::serialize(Archive& ar, const unsigned int version)
{
    base_entry(ar, *this, version, 0);
    ar& boost::serialization::make_nvp("allowable_percent_below_design_curve", allowable_percent_below_design_curve);
    // Runs after the field has passed through the archive, when loading as well as when saving. On
    // a bad value the object already holds it when the exception leaves.
    check_range();
}

// --- run-out ---

std::unique_ptr<critic> max_percent_of_runout_critic_factory::create() const
{
    return std::make_unique<max_percent_of_runout_critic>(critique_action, ctlg_flags);
}

bool max_percent_of_runout_critic_factory::same_as(const critic_factory& other) const
{
    if (this == &other) return true;
    const auto* o = same_factory_kind(*this, other);
    return o != nullptr && same_action(*o);
}

template <class Archive>
void max_percent_of_runout_critic_factory::serialize(Archive& ar, const unsigned int version)
{
    base_entry(ar, *this, version, 0);
}

// --- column friction ---

std::unique_ptr<critic> column_friction_head_loss_critic_factory::create() const
{
    // The criterion from the catalog travels with the action into the critic, so changing the
    // factory later does not affect critics already created.
    return std::make_unique<column_friction_head_loss_critic>(critique_action,
                                                              column_friction_head_loss_catalog_criterion);
}

bool column_friction_head_loss_critic_factory::same_as(const critic_factory& other) const
{
    if (this == &other) return true;
    const auto* o = same_factory_kind(*this, other);
    // The criterion is compared exactly, without a tolerance, and the action has to match as well.
    return o != nullptr &&
           column_friction_head_loss_catalog_criterion == o->column_friction_head_loss_catalog_criterion &&
           same_action(*o);
}

// The order of the entries is the archive's layout: the base part, then the criterion. Swapping
// them or renaming one would make stored archives unreadable.
template <class Archive>
void column_friction_head_loss_critic_factory::serialize(Archive& ar, const unsigned int version)
{
    base_entry(ar, *this, version, 0);
    ar& boost::serialization::make_nvp("column_friction_head_loss_catalog_criterion",
                                       column_friction_head_loss_catalog_criterion);
}

// The serialize templates have their bodies in this unit, so their instances for the archive types
// have to be made here for other units to link.
TDR_ARCHIVE_INSTANCES(design_point_critic_factory)
TDR_ARCHIVE_INSTANCES(head_distance_from_design_head_critic_factory)
TDR_ARCHIVE_INSTANCES(max_percent_of_runout_critic_factory)
TDR_ARCHIVE_INSTANCES(column_friction_head_loss_critic_factory)

} // namespace critics
} // namespace pump_catalog
} // namespace tdr

namespace tdr::pump_catalog::critics {
// Referenced by register_catalog_archive_keys, so that this unit and its export keys are linked.
void link_critic_factory_keys() {}
}
