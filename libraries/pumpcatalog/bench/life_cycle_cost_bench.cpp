// What the selection list does for each row it formats: attach the cost model to the row's
// pump, then read the annual energy cost at fixed and at variable speed over five loads on a
// system curve. Microseconds per row, for a variable-speed demonstration pump.
#include "../samples/demo_catalog.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/srcfactory.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace tdr::pump_catalog;

int main()
{
    const auto catalog = samples::make_demo_catalog();
    std::shared_ptr<CPump> pump;
    for (const auto& p : catalog->pumps)
        if (p->props.size == "VS-80") pump = p;
    if (!pump) return 1;

    configuration::options o;
    o.curve = std::make_shared<calcs::SpeedCurveType>(3500u, UnitValue<LENGTH>(4, 9.0), false, "");
    auto criteria = std::make_shared<CPumpSelection>();
    criteria->reset(std::make_shared<CFluid>(), std::make_shared<Units>(US_UNITS), nullptr, 2, 0);
    criteria->set_static_head(UnitValue<HEAD>(8, 50.0));

    // 50 ft static, 150 ft at 400 gpm.
    const auto curve = catalog::make_src_curve(UnitValue<HEAD>(8, 150.0), UnitValue<FLOW>(0, 400.0),
                                               UnitValue<HEAD>(8, 300.0), UnitValue<HEAD>(8, 50.0), nullptr);
    CLifeCycleCost model;
    const double flows[] = {150, 250, 300, 350, 400};
    for (int i = 0; i < 5; ++i) {
        CEnergyLoad l;
        l.flow = flows[i];
        l.hours = 1000;
        l.cost_per_kwh = 0.12;
        l.set_resistance_curve(&curve);
        model.set_load(l, i);
    }

    const int rows = 200;
    double sink = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rows; ++i) {
        model.set_selection(pump, criteria, &o);
        sink += model.get_annual_energy_cost();
        model.set_variable_speed(true);
        sink += model.get_annual_energy_cost();
        model.set_variable_speed(false);
    }
    const auto us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("cost columns of one row (five loads, fixed and variable speed): %.1f us (checksum %g, %s)\n",
                us / rows, sink, model.any_load_out_of_range() ? "a load out of range" : "all loads in range");
    return sink > 0.0 ? 0 : 1;
}
