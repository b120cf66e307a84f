#pragma once
// Pumps, configurations and criteria built in memory for the critic tests. Flows and heads are
// SI and the criteria's user units are m³/s and m, so that design points reach the critics
// without a conversion; the values are binary fractions, exact in every sum the critics form.

#include "../test_curves.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/critic.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include <memory>
#include <tuple>
#include <vector>

namespace critic_fixtures {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::critics;

inline std::shared_ptr<CFluid> liquid(double kg_per_m3, const UnitValue<VISCOSITY>& viscosity)
{
    auto f = std::make_shared<CFluid>();
    f->SetUserFluidValues("test liquid", 3, UnitValue<TEMPERATURE>(0, 68.0), UnitValue<PRESSURE>(),
                          UnitValue<DENSITY>(1, kg_per_m3), viscosity, UnitValue<PRESSURE>(0, 0.3), 0.0);
    return f;
}

inline std::shared_ptr<CFluid> water() { return liquid(998.2, UnitValue<VISCOSITY>(0, 1.0)); }

// Criteria in m³/s and m with a design point (none when either value is 0).
inline std::shared_ptr<CPumpSelection> criteria(double flow, double head, std::shared_ptr<CFluid> fluid = water())
{
    auto units = std::make_shared<Units>(METRIC_UNITS);
    units->SetUserUnit(FLOW, 10);
    units->SetUserUnit(HEAD, 9);
    auto c = std::make_shared<CPumpSelection>();
    c->reset(std::move(fluid), units, nullptr, 0, 0);
    c->set_design_point_criteria(flow, head, 0, 0, 0);
    return c;
}

inline std::shared_ptr<curve_basis> diameter(double inches, unsigned rpm = 1750)
{
    return std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, inches), rpm, false, "");
}

inline performance_curve with_basis(performance_curve c, std::shared_ptr<curve_basis> basis)
{
    c.set_basis(std::move(basis));
    return c;
}

// A pump of that kind whose catalog curves are the given ones, at 1750 rpm.
template <class Kind = CPump>
std::shared_ptr<Kind> pump_of(std::vector<performance_curve> curves, unsigned rpm = 1750)
{
    pumps::catalog_speeds speeds;
    speeds.synch = speeds.test = tdr::pump_catalog::rpm_to_speed(rpm);
    auto container = std::make_shared<pumps::diameter_curve_container>(UnitValue<LENGTH>(4, 0.125),
                                                                       UnitValue<LENGTH>(3, 1.0), speeds);
    pump_hydraulics h;
    h.Curves = std::move(curves);
    container->set_hydraulics(h);
    auto pump = std::make_shared<Kind>();
    pump->set_curves(container);
    return pump;
}

// The pump configured on one curve, with options that name that curve's basis.
inline configured_pump configured_on(const CPump& pump, performance_curve curve,
                                     std::shared_ptr<configuration::options> o = nullptr)
{
    if (!o) o = std::make_shared<configuration::options>();
    if (!o->curve) o->curve = curve.get_basis();
    calcs::configured_hydraulics h(std::move(curve), pump.get_hydraulics());
    h.options = o;
    return configured_pump(std::move(h), boost::none);
}

struct finding {
    int code, action, category;
    bool operator==(const finding& o) const
    {
        return std::tie(code, action, category) == std::tie(o.code, o.action, o.category);
    }
};

inline std::ostream& operator<<(std::ostream& out, const finding& f)
{
    return out << "{" << f.code << ", " << f.action << ", " << f.category << "}";
}

// One critic of the factory, offered what a run offers it, in the run's order.
inline std::vector<finding> findings(const critic_factory& factory, const configured_pump& cp, const CPump& pump,
                                     const CPumpSelection& criteria, std::uint32_t warnings = 0)
{
    const auto c = factory.create();
    cp.accept(*c);
    pump.accept(*c);
    criteria.accept(*c);
    PumpWarningContainer(warnings).accept(*c);
    std::vector<finding> found;
    for (const auto& q : c->check()) found.push_back({q->code(), q->action(), q->category()});
    return found;
}

inline std::vector<int> codes(const std::vector<finding>& found)
{
    std::vector<int> result;
    for (const auto& f : found) result.push_back(f.code);
    return result;
}

} // namespace critic_fixtures
