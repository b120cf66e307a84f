/*
 * Places the operating point or speed of a pump against the limits that apply to it. The criteria
 * supply the user's side, the pump its flags or speed, and the hydraulics the curve; check weighs
 * them after the visits. Some members are optionals and show whether they were filled. Others are
 * plain numbers that start at zero, where a zero can also mean that the visit has not taken place.
 */
#pragma once
// Critics of where a configured pump runs on its curve, and at what speed. Curves and
// hydraulics are held by pointer into the visited objects, which outlive the critic's run.

#include <tdr/pumpcatalog/calcs/design_point.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/critic.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/pumps/catalog_flags.h>

#include <boost/optional.hpp>

#include <memory>
#include <vector>

class CFluid;
class CPumpSelection;

namespace tdr {
namespace pump_catalog {
namespace critics {

struct BEP_position_critic : critic,
                             utility::visitor_of<const calcs::configured_hydraulics>,
                             utility::visitor_of<const CPumpSelection> {
    explicit BEP_position_critic(std::int32_t action) : critic(action) {}

    void visit(const calcs::configured_hydraulics& hydraulics) override;
    void visit(const CPumpSelection& criteria) override;
    critique_list check() override;

    boost::optional<bool> has_BEP;
    // Flow grows to the right along the curve: with a best-efficiency flow of 100, a design flow
    // of 80 lies left of it, which dp_to_bep 1 asks for and 2 rules out, and a design flow of 120
    // is the reverse. Both flows have to be in the same unit.
    boost::optional<double> BEP_flow;
    boost::optional<search::design_point> design;
    // 0 any, 1 left of the best-efficiency point only, 2 right of it only.
    boost::optional<int> dp_to_bep;
    std::shared_ptr<CFluid> fluid;
};

struct flow_limit_critic : critic,
                           utility::visitor_of<const CPump>,
                           utility::visitor_of<const CPumpSelection>,
                           utility::visitor_of<const calcs::configured_hydraulics> {
    explicit flow_limit_critic(std::int32_t action) : critic(action) {}

    // Keeps the flags themselves, so check does not need the pump again.
    void visit(const CPump& pump) override { flags = pump.get_pump_flags(); }
    void visit(const CPumpSelection& criteria) override;
    void visit(const calcs::configured_hydraulics& h) override { hydraulics = &h; }
    critique_list check() override;

    boost::optional<pumps::pump_flags> flags;
    boost::optional<search::design_point> design;
    std::shared_ptr<CFluid> fluid;
    const calcs::configured_hydraulics* hydraulics = nullptr;
};

struct max_percent_of_runout_critic : critic,
                                      utility::visitor_of<const CPumpSelection>,
                                      utility::visitor_of<const calcs::configured_hydraulics> {
    // The flags are taken by value and moved in, so the critic has its own and does not depend on
    // the factory that created it.
    max_percent_of_runout_critic(std::int32_t action, catalog::catalog_flags flags)
        : critic(action), ctlg_flags(std::move(flags))
    {
    }

    void visit(const CPumpSelection& criteria) override;
    void visit(const calcs::configured_hydraulics& hydraulics) override { curve = &hydraulics.curve; }
    critique_list check() override;

    double max_percent_of_runout = 0.0;
    UnitValue<FLOW> rated_flow;
    UnitValue<HEAD> rated_head;
    UnitValue<HEAD> static_head;
    std::shared_ptr<CFluid> fluid;
    catalog::catalog_flags ctlg_flags;
    const calcs::performance_curve* curve = nullptr;
};

struct aod_air_consumption_range_critic : critic,
                                          utility::visitor_of<const AODD_Pump>,
                                          utility::visitor_of<const CPump>,
                                          utility::visitor_of<const CPumpSelection>,
                                          utility::visitor_of<const calcs::configured_hydraulics> {
    explicit aod_air_consumption_range_critic(std::int32_t action) : critic(action) {}

    void visit(const AODD_Pump& pump) override;
    // For pumps that are not air-operated low and high keep their 0.0, which is no range to judge
    // by, so is_AODD has to be looked at first.
    void visit(const CPump&) override { is_AODD = false; }
    void visit(const CPumpSelection& criteria) override;
    void visit(const calcs::configured_hydraulics& hydraulics) override { curve = &hydraulics.curve; }
    critique_list check() override;

    double low = 0.0;
    double high = 0.0;
    bool is_AODD = false;
    boost::optional<UnitValue<FLOW>> operating_flow;
    std::shared_ptr<CFluid> fluid;
    const calcs::performance_curve* curve = nullptr;
};

// pump_speed has three cases: empty when no pump or just an air-operated one was visited, 9999 for
// a pump without a synchronous speed, and otherwise the speed itself. The visit for air-operated
// pumps is empty in order to leave the first case in place. 9999 is a marker and no number to
// calculate with.
struct sync_speed_match : critic, utility::visitor_of<const CPump>, utility::visitor_of<const AODD_Pump>,
                          utility::visitor_of<const CPumpSelection> {
    explicit sync_speed_match(std::int32_t action) : critic(action) {}

    void visit(const CPump& pump) override;
    // Air-operated pumps have no speed to match.
    void visit(const AODD_Pump&) override {}
    void visit(const CPumpSelection& criteria) override;
    critique_list check() override;

    std::vector<std::int32_t> speeds;
    // 9999 for a pump without a synchronous speed.
    boost::optional<int> pump_speed;
};

} // namespace critics
} // namespace pump_catalog
} // namespace tdr
