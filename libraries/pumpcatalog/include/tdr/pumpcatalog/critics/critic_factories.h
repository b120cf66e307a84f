/*
 * Builds critics on demand and carries their settings between runs and archives. Critics without
 * settings of their own share one template and are told apart by a tag; the four factories written
 * out as structs have a number or catalog flags to pass on. A collection holds them all through
 * critic_factory pointers: a run calls create for a fresh critic, same_as answers whether two
 * factories match, and an archive finds the class by its export key, builds it with the default
 * constructor and fills it through serialize.
 */
#pragma once
// The factories of the named critics: what each stores and compares. The critics they create
// judge the duty point, the operating range, fluid and materials, and the vertical-turbine
// drive train.

#include <tdr/pumpcatalog/critic.h>
#include <tdr/pumpcatalog/pumps/catalog_flags.h>

#include <boost/serialization/export.hpp>
#include <boost/serialization/split_member.hpp>

namespace tdr {
namespace pump_catalog {
namespace critics {

// The tags are declared and not defined, as they serve only as template arguments. Without them
// BEP_position_critic_factory and flow_limit_critic_factory, both with the number 0, would be one
// type and could have neither separate create functions nor separate export keys.
struct in_selection_window_near_miss_tag;
struct BEP_position_tag;
struct flow_limit_tag;
struct aod_air_consumption_range_tag;
struct sync_speed_match_tag;
struct cant_do_viscosity_tag;
struct viscosity_advanced_warnings_tag;
struct materials_of_construction_tag;
struct Materials_filter_tag;
struct mfg_type_tag;
struct max_working_pressure_tag;
struct magnet_invalid_tag;
struct lineshaft_power_rating_tag;
struct shaft_elongation_tag;

using in_selection_window_near_miss_critic_factory = tagged_critic_factory<in_selection_window_near_miss_tag, 0>;
using BEP_position_critic_factory = tagged_critic_factory<BEP_position_tag, 0>;
using flow_limit_critic_factory = tagged_critic_factory<flow_limit_tag, 0>;
using aod_air_consumption_range_critic_factory = tagged_critic_factory<aod_air_consumption_range_tag, 1>;
using sync_speed_match_factory = tagged_critic_factory<sync_speed_match_tag, 0>;
using cant_do_viscosity_critic_factory = tagged_critic_factory<cant_do_viscosity_tag, 0>;
using viscosity_advanced_warnings_critic_factory = tagged_critic_factory<viscosity_advanced_warnings_tag, 1>;
using materials_of_construction_critic_factory = tagged_critic_factory<materials_of_construction_tag, 1>;
// Creates a critic that reports nothing.
using Materials_filter_factory = tagged_critic_factory<Materials_filter_tag, 0>;
using mfg_type_critic_factory = tagged_critic_factory<mfg_type_tag, 0>;
using max_working_pressure_critic_factory = tagged_critic_factory<max_working_pressure_tag, 0>;
using magnet_invalid_critic_factory = tagged_critic_factory<magnet_invalid_tag, 1>;
using lineshaft_power_rating_critic_factory = tagged_critic_factory<lineshaft_power_rating_tag, 0>;
using shaft_elongation_critic_factory = tagged_critic_factory<shaft_elongation_tag, 0>;
// A new critic without settings goes into four places that have to agree: its tag, its alias, this
// list and the export keys at the end of the header.
TDR_DECLARE_CRITIC_CREATE(in_selection_window_near_miss_critic_factory)
TDR_DECLARE_CRITIC_CREATE(BEP_position_critic_factory)
TDR_DECLARE_CRITIC_CREATE(flow_limit_critic_factory)
TDR_DECLARE_CRITIC_CREATE(aod_air_consumption_range_critic_factory)
TDR_DECLARE_CRITIC_CREATE(sync_speed_match_factory)
TDR_DECLARE_CRITIC_CREATE(cant_do_viscosity_critic_factory)
TDR_DECLARE_CRITIC_CREATE(viscosity_advanced_warnings_critic_factory)
TDR_DECLARE_CRITIC_CREATE(materials_of_construction_critic_factory)
TDR_DECLARE_CRITIC_CREATE(Materials_filter_factory)
TDR_DECLARE_CRITIC_CREATE(mfg_type_critic_factory)
TDR_DECLARE_CRITIC_CREATE(max_working_pressure_critic_factory)
TDR_DECLARE_CRITIC_CREATE(magnet_invalid_critic_factory)
TDR_DECLARE_CRITIC_CREATE(lineshaft_power_rating_critic_factory)
TDR_DECLARE_CRITIC_CREATE(shaft_elongation_critic_factory)

struct design_point_critic_factory : critic_factory {
    // Boost builds the object with this constructor when it loads one through a pointer; until
    // serialize has run, the range is 0.1 and the flags are default-built.
    design_point_critic_factory() : critic_factory(0) {}
    design_point_critic_factory(double regen_turbine_selection_range, catalog::catalog_flags flags)
        : critic_factory(0), regen_turbine_selection_range(regen_turbine_selection_range), ctlg_flags(std::move(flags))
    {
    }

    // Const, and hands over ownership: the factory can make one critic after another, and what one
    // critic has gathered from its visits does not reach the next.
    std::unique_ptr<critic> create() const override;
    bool same_as(const critic_factory& other) const override;

    // A fraction of the design flow.
    double regen_turbine_selection_range = 0.1;
    catalog::catalog_flags ctlg_flags;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

struct head_distance_from_design_head_critic_factory : critic_factory {
    head_distance_from_design_head_critic_factory() : critic_factory(0) {}
    // Stores the value unchecked. With 0.9 the factory can be archived later, whereas 90, meant as
    // a percentage, builds here without complaint and brings the range error when the factory is
    // saved.
    explicit head_distance_from_design_head_critic_factory(double allowable)
        : critic_factory(0), allowable_percent_below_design_curve(allowable)
    {
    }

    std::unique_ptr<critic> create() const override;
    bool same_as(const critic_factory& other) const override;

    // A fraction from 0 to 1, whatever the name says.
    double allowable_percent_below_design_curve = 0.9;

    // Both directions refuse a value outside 0 to 1 with a range error.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);

private:
    // Const so that saving, which works on a const factory, can call it as loading does.
    void check_range() const;
};

// The catalog flags go to the critics it creates; they are neither stored nor compared.
struct max_percent_of_runout_critic_factory : critic_factory {
    // A factory loaded from an archive comes through here and keeps these default-built flags, as
    // serialize has none to restore; ctlg_flags has to be set afterwards if the critics are to get
    // the catalog's flags.
    max_percent_of_runout_critic_factory() : critic_factory(1) {}
    explicit max_percent_of_runout_critic_factory(catalog::catalog_flags flags)
        : critic_factory(1), ctlg_flags(std::move(flags))
    {
    }

    std::unique_ptr<critic> create() const override;
    // Two factories with different catalog flags count as the same, so equal collections can still
    // create critics that were given different flags.
    bool same_as(const critic_factory& other) const override;

    catalog::catalog_flags ctlg_flags;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

struct column_friction_head_loss_critic_factory : critic_factory {
    column_friction_head_loss_critic_factory() : critic_factory(0) {}
    explicit column_friction_head_loss_critic_factory(double criterion)
        : critic_factory(0), column_friction_head_loss_catalog_criterion(criterion)
    {
    }

    std::unique_ptr<critic> create() const override;
    bool same_as(const critic_factory& other) const override;

    double column_friction_head_loss_catalog_criterion = 0.0;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

} // namespace critics
} // namespace pump_catalog
} // namespace tdr

// Loading passes serialize the version found in the archive, so older layouts can be told from
// version 2. A changed layout needs a higher number here, or archives of both layouts would carry
// the same version.
BOOST_CLASS_VERSION(tdr::pump_catalog::critics::design_point_critic_factory, 2)

#define TDR_CRITIC_FACTORY_KEY(cls) BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::critics::cls, "tdr::pump_catalog::critics::" #cls)
TDR_CRITIC_FACTORY_KEY(in_selection_window_near_miss_critic_factory)
TDR_CRITIC_FACTORY_KEY(design_point_critic_factory)
TDR_CRITIC_FACTORY_KEY(head_distance_from_design_head_critic_factory)
TDR_CRITIC_FACTORY_KEY(BEP_position_critic_factory)
TDR_CRITIC_FACTORY_KEY(flow_limit_critic_factory)
TDR_CRITIC_FACTORY_KEY(max_percent_of_runout_critic_factory)
TDR_CRITIC_FACTORY_KEY(aod_air_consumption_range_critic_factory)
TDR_CRITIC_FACTORY_KEY(sync_speed_match_factory)
TDR_CRITIC_FACTORY_KEY(cant_do_viscosity_critic_factory)
TDR_CRITIC_FACTORY_KEY(viscosity_advanced_warnings_critic_factory)
TDR_CRITIC_FACTORY_KEY(materials_of_construction_critic_factory)
TDR_CRITIC_FACTORY_KEY(Materials_filter_factory)
TDR_CRITIC_FACTORY_KEY(mfg_type_critic_factory)
TDR_CRITIC_FACTORY_KEY(max_working_pressure_critic_factory)
TDR_CRITIC_FACTORY_KEY(magnet_invalid_critic_factory)
TDR_CRITIC_FACTORY_KEY(column_friction_head_loss_critic_factory)
TDR_CRITIC_FACTORY_KEY(lineshaft_power_rating_critic_factory)
TDR_CRITIC_FACTORY_KEY(shaft_elongation_critic_factory)
