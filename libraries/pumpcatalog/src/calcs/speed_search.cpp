#include <tdr/pumpcatalog/calcs/speed_search.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/duty_point.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/logging.h>

#include "closing_search.h"

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace tdr {
namespace pump_catalog {
namespace configuration {

namespace {

using datatables::unit_ids::feet;

std::uint32_t rpm_of(const speed_quantity& speed) { return whole_rpm(units::rpm.from_base(speed.value())); }

// Lower bound: the first speed of [lower, upper] that passes, every speed after it passing too.
template <class Passes>
boost::optional<std::uint32_t> first_passing(std::uint32_t lower, std::uint32_t upper, Passes passes)
{
    std::uint64_t lo = lower, hi = std::uint64_t(upper) + 1;
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (passes(static_cast<std::uint32_t>(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo > upper) return boost::none;
    return static_cast<std::uint32_t>(lo);
}

double head_in_feet(const UnitValue<HEAD>& head, const CFluid* fluid) { return head.value_in_fluid(feet, fluid); }

// The same first passing speed, found from the top speed down: what the top speed reaches
// guesses the speed the affinity laws give, and the search closes in on it. A top speed that
// gives no head to compare leaves nothing to guess from, and the halving decides alone.
template <class Trial>
boost::optional<std::uint32_t> lowest_passing_speed(std::uint32_t lower, std::uint32_t upper, Trial trial)
{
    const closing_trial top = trial(upper);
    if (!top.passes && !top.margin)
        return first_passing(lower, upper, [&](std::uint32_t s) { return trial(s).passes; });
    const auto found = close_in(
        lower, upper, top, boost::none, [](std::int64_t s) { return static_cast<double>(s) * static_cast<double>(s); },
        [&](std::int64_t s) { return trial(static_cast<std::uint32_t>(s)); });
    if (!found) return boost::none;
    return static_cast<std::uint32_t>(*found);
}

// A trial that reached `reached` feet where `wanted` were asked for.
closing_trial speed_trial(const boost::optional<double>& reached, double wanted)
{
    closing_trial t;
    if (!reached) return t;
    t.passes = *reached >= wanted;
    if (wanted > 0.0) t.margin = *reached / wanted - 1.0;
    return t;
}

} // namespace

std::uint32_t speed_search_upper_limit(const CPump& pump, int overspeed_percentage)
{
    if (overspeed_percentage != 0)
        return whole_rpm(units::rpm.from_base(pump.get_test_speed().value()) *
                         (overspeed_percentage / 100.0 + 1.0));
    return rpm_of(pump.get_max_speed());
}

boost::optional<std::uint32_t> find_best_speed(const options& o, const search::design_point& duty, const CPump& pump,
                                               int overspeed_percentage, std::uint32_t lower_speed,
                                               bool without_corrections)
{
    std::uint32_t upper = speed_search_upper_limit(pump, overspeed_percentage);
    std::uint32_t lower = lower_speed != 0 ? lower_speed : rpm_of(pump.get_min_speed());
    if (lower > upper) std::swap(lower, upper);

    const std::unique_ptr<options> trial = o.clone();
    auto* basis = dynamic_cast<calcs::speed_basis*>(trial->curve.get());
    if (basis == nullptr || lower == 0 || upper == 0) return boost::none;

    const CFluid* fluid = o.fluid.get();
    const double wanted = head_in_feet(duty.head, fluid);
    // Each trial configures its curve into the storage of the one before.
    calcs::configured_hydraulics h;
    return lowest_passing_speed(lower, upper, [&](std::uint32_t s) {
        basis->set_rpm(s);
        if (without_corrections)
            h = pump.configure_without_transforms(*trial);
        else
            pump.configure_curve(*trial, h);
        const auto head = h.curve.head_at(duty.flow, false, false);
        return speed_trial(head ? boost::optional<double>(head_in_feet(*head, fluid)) : boost::none, wanted);
    });
}

boost::optional<std::uint32_t> find_best_speed_curve(const options& o, const search::design_point& duty,
                                                     const CPump& pump, UnitValue<HEAD> static_head,
                                                     int overspeed_percentage)
{
    const std::uint32_t upper = speed_search_upper_limit(pump, overspeed_percentage);
    const std::uint32_t lower = rpm_of(pump.get_min_speed());

    const std::unique_ptr<options> trial = o.clone();
    auto* basis = dynamic_cast<calcs::speed_basis*>(trial->curve.get());
    if (basis == nullptr) {
        utility::log_error("Must have a curve that supports speed.", "find_best_curve", __LINE__);
        return boost::none;
    }
    if (pump.get_hydraulics().Curves.size() > 1 && lower == upper) {
        utility::log_error("Must have a speed range.", "find_best_curve", __LINE__);
        return boost::none;
    }
    // A minimum above the limit leaves no speed to try.
    if (lower > upper) return boost::none;

    const CFluid* fluid = o.fluid.get();
    const double wanted = head_in_feet(duty.head, fluid);
    const std::shared_ptr<CFluid> fluid_copy = trial->fluid ? std::make_shared<CFluid>(*trial->fluid) : nullptr;
    // Each trial configures its curve into the storage of the one before.
    calcs::configured_hydraulics h;
    return lowest_passing_speed(lower, upper, [&](std::uint32_t s) {
        basis->set_rpm(s);
        pump.configure_curve(*trial, h);
        const auto met = calcs::duty_point_from_system_curve(fluid_copy, duty.flow, duty.head, static_head, h.curve);
        return speed_trial(met ? boost::optional<double>(head_in_feet(met->head, fluid)) : boost::none, wanted);
    });
}

} // namespace configuration
} // namespace pump_catalog
} // namespace tdr
