// One impeller-trim fit of a demonstration pump, the search's inner loop: microseconds per
// fit, per configuration, and their ratio, the configurations a fit costs.
#include "../samples/demo_catalog.h"

#include <tdr/pumpcatalog/configuration/options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/search/find_best_curve.h>

#include <chrono>
#include <cstdio>

using namespace tdr::pump_catalog;

int main()
{
    const auto catalog = samples::make_demo_catalog();
    const CPump* pump = nullptr;
    for (std::size_t i = 0; catalog->get_pump(i) && !pump; ++i)
        if (dynamic_cast<const pumps::diameter_curve_container*>(&catalog->get_pump(i)->get_curves()))
            pump = catalog->get_pump(i).get();
    if (!pump) return 1;
    configuration::options o;
    o.curve = pump->get_curves().make_basis();
    const bool us = dynamic_cast<const calcs::DiameterCurveType&>(*o.curve).get_diameter().unit() == 4;
    const calcs::performance_curve full = pump->configure(o).curve;
    const double flow = full.last().flow().value() * 0.6;
    const double head = full.head_at_flow(si<flow_quantity>(flow), false, false)->value() * 0.9;
    const search::design_point duty(UnitValue<FLOW>(10, flow), UnitValue<HEAD>(9, head));

    const int fits = 2000;
    double sink = 0.0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < fits; ++i) {
        configuration::find_best_curve fit(us, pump, duty, &o, boost::none, UnitValue<HEAD>(9, 0.0), false, 0, 0,
                                           configuration::ordinary_stage);
        o.curve->accept(fit);
        if (fit.result) sink += dynamic_cast<const calcs::DiameterCurveType&>(*fit.result).get_diameter().value();
    }
    const double per_fit = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / fits;

    start = std::chrono::steady_clock::now();
    for (int i = 0; i < fits; ++i) sink += pump->configure(o).curve.size();
    const double per_configure =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / fits;
    std::printf("trim fit of a demonstration pump (%zu trims): %.1f us per fit, %.2f us per configuration, "
                "about %.1f configurations per fit (checksum %g)\n",
                pump->get_curves().trims(us).size(), per_fit, per_configure, per_fit / per_configure,
                sink);
    return sink > 0.0 ? 0 : 1;
}
