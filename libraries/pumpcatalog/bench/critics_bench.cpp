// The default critic collection over one configured demonstration pump with a five-point
// selection window: microseconds per run, and how much of it the selection-window test takes.
// A search runs the collection once for every configuration it builds.

#include "../samples/demo_catalog.h"
#include "best_of.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/critic_factory_collection.h>
#include <tdr/pumpcatalog/critics/run_critics.h>
#include <tdr/pumpcatalog/critics/selection_window.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <cstdio>
#include <memory>

using namespace tdr::pump_catalog;

namespace {

calcs::selection_window_point us_point(double gpm, double ft)
{
    return calcs::selection_window_point(tdr::units::gpm.to_base(gpm), tdr::units::ft.to_base(ft));
}

} // namespace

int main()
{
    const auto catalog = samples::make_demo_catalog();
    std::shared_ptr<CPump> pump;
    for (const auto& p : catalog->pumps)
        if (p->props.size == "4x6-13") pump = p;
    if (!pump) return 1;

    // Corners 0 upper left, 1 upper right, 2 lower left, 3 lower right and 4 on the upper edge.
    auto hydraulics = pump->get_hydraulics();
    hydraulics.SelCurve = {us_point(400, 190), us_point(1200, 150), us_point(400, 120), us_point(1300, 90),
                           us_point(1400, 120)};
    auto container = pump->get_curves().clone();
    container->set_hydraulics(hydraulics);
    pump->set_curves(container);

    auto water = std::make_shared<CFluid>();
    water->SetUserFluidValues("water", 3, UnitValue<TEMPERATURE>(0, 68.0), UnitValue<PRESSURE>(),
                              UnitValue<DENSITY>(1, 998.2), UnitValue<VISCOSITY>(0, 1.0), UnitValue<PRESSURE>(0, 0.3),
                              0.0);
    configuration::options o;
    o.curve = hydraulics.Curves.front().get_basis();
    o.fluid = water;
    const configured_pump candidate = pump->make_configured_pump(*pump->make_options(o));

    // 800 gpm at 150 ft lies inside the window and under the largest curve. With a near-miss percentage the pump's warning
    // word tests the window too, so a run then tests it twice.
    CPumpSelection criteria;
    criteria.reset(water, std::make_shared<Units>(US_UNITS), nullptr, 0, 0);
    const auto collection = critics::critic_factory_collection::default_collection(0.1, {});
    const auto run_us = [&](double near_miss, int& critiques) {
        criteria.set_design_point_criteria(800, 150, 0, near_miss, 0);
        return microseconds_per_call(300, [&] {
            critics::critique_list found;
            critics::run_critics(collection, candidate, *pump, criteria,
                                 critics::collect_all_critiques(&found, false));
            critiques = static_cast<int>(found.size());
        });
    };
    int plain_critiques = 0, near_critiques = 0;
    const double plain = run_us(0, plain_critiques);
    const double near = run_us(5, near_critiques);

    const double q = tdr::units::gpm.to_base(800.0), h = tdr::units::ft.to_base(150.0);
    int inside = 0;
    const double window = microseconds_per_call(300, [&] {
        inside += critics::in_selection_window(hydraulics.SelCurve, candidate.hydraulics.hydraulics.Curves, q, h,
                                               false, 5, 0, false);
    });
    std::printf("default critics over one configured pump: %.1f us per run (%d critiques), window tested once\n",
                plain, plain_critiques);
    std::printf("the same with a near-miss percentage: %.1f us per run (%d critiques), window tested twice\n", near,
                near_critiques);
    std::printf("selection-window test: %.1f us per call (inside: %s), %.0f %% and %.0f %% of those runs\n", window,
                inside > 0 ? "yes" : "no", 100.0 * window / plain, 200.0 * window / near);
    return 0;
}
