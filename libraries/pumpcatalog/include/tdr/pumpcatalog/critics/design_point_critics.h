/*
 * Judges a duty point in two steps: the visit overloads gather facts from the candidate, the pump
 * and the criteria, and check turns them into critiques once the visits are over. An empty
 * optional or a null pointer stands for something no visit has supplied. Values and shared
 * pointers belong to the critic, while the raw curve and hydraulics pointers are borrowed. A
 * critic object gathers the facts of one candidate, so another candidate needs a new one.
 */
#pragma once
// Critics of the duty point: does the configured curve reach it, does it lie in the pump's
// selection window, and does the curve pass too far above it.
//
// Curves and hydraulics are held by pointer into the visited objects: a critic lives for one
// run, inside which the candidate, its pump and the criteria outlive it.

#include <tdr/pumpcatalog/calcs/design_point.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/critic.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/pumps/catalog_flags.h>

#include <boost/optional.hpp>

#include <memory>

class CFluid;
class CPumpSelection;

namespace tdr {
namespace pump_catalog {
namespace critics {

struct design_point_critic : critic,
                             utility::visitor_of<const CPump>,
                             utility::visitor_of<const CPumpSelection>,
                             utility::visitor_of<const calcs::configured_hydraulics>,
                             utility::visitor_of<const pumps::regenerative_turbine> {
    design_point_critic(std::int32_t action, double regen_turbine_selection_range, catalog::catalog_flags flags)
        : critic(action), regen_turbine_selection_range(regen_turbine_selection_range), ctlg_flags(std::move(flags))
    {
    }

    void visit(const CPump& pump) override;
    // Has its own overload beside the general pump visit, so that this kind of pump can be told
    // apart and judged with regen_turbine_selection_range.
    void visit(const pumps::regenerative_turbine& pump) override;
    void visit(const CPumpSelection& criteria) override;
    void visit(const calcs::configured_hydraulics& hydraulics) override;
    critique_list check() override;

    // A fraction of the design flow: at 0.1, a design flow of 50 gives a range of 5 in the same
    // unit.
    double regen_turbine_selection_range;
    catalog::catalog_flags ctlg_flags;
    // The optional adds a third state to yes and no: not set by any visit. It has to be tested
    // before its value is read.
    boost::optional<bool> is_regenerative_turbine;
    boost::optional<bool> shutoff_not_drawn;
    boost::optional<search::design_point> design;
    const calcs::performance_curve* curve = nullptr;
    boost::optional<double> near_miss_percent;
    std::shared_ptr<calcs::curve_basis> configuration_basis;
    std::shared_ptr<calcs::curve_basis> first_catalog_basis;
    std::shared_ptr<CFluid> fluid;
    UnitValue<HEAD> static_head;
    boost::optional<bool> rating_options;
    boost::optional<bool> speed_adjusted_search;

private:
    critique_list regenerative_turbine_check(double q, double h) const;
    critique_list curve_end_check(double q, bool at_design_flow) const;
};

struct in_selection_window_near_miss : critic,
                                       utility::visitor_of<const calcs::configured_hydraulics>,
                                       utility::visitor_of<const CPumpSelection>,
                                       utility::visitor_of<const CPump> {
    explicit in_selection_window_near_miss(std::int32_t action) : critic(action) {}

    void visit(const calcs::configured_hydraulics& hydraulics) override;
    void visit(const CPumpSelection& criteria) override;
    void visit(const CPump& pump) override;
    critique_list check() override;

    boost::optional<search::design_point> design;
    boost::optional<double> near_miss_percent;
    const calcs::pump_hydraulics* hydraulics = nullptr;
    std::shared_ptr<CFluid> fluid;
    bool fixed_speed_circulator = false;
    const calcs::performance_curve* circulator_curve = nullptr;
    bool skip = false;
    // Kept apart from the percentage because 0.0 is also a possible setting. The two, with
    // near_miss_percent and low_npsh_stage_hydraulics, correspond to the settings that
    // in_selection_window takes.
    bool lower_buffer_set = false;
    double lower_buffer_percent = 0.0;
    bool low_npsh_stage_hydraulics = false;
};

struct head_distance_from_design_head : critic,
                                        utility::visitor_of<const CPumpSelection>,
                                        utility::visitor_of<const search::design_point>,
                                        utility::visitor_of<const calcs::configured_hydraulics> {
    head_distance_from_design_head(std::int32_t action, double allowable)
        : critic(action), allowable_percent_below_design_curve(allowable)
    {
    }

    void visit(const CPumpSelection& criteria) override;
    void visit(const search::design_point& point) override { design = point; }
    // Keeps the address of a member of the visited object, so hydraulics passed as a temporary
    // would leave the pointer dangling by the time check runs.
    void visit(const calcs::configured_hydraulics& hydraulics) override { curve = &hydraulics.curve; }
    critique_list check() override;

    boost::optional<search::design_point> design;
    const calcs::performance_curve* curve = nullptr;
    std::shared_ptr<CFluid> fluid;
    // A fraction.
    double allowable_percent_below_design_curve;
};

} // namespace critics
} // namespace pump_catalog
} // namespace tdr
