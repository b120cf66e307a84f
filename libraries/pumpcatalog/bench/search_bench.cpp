// The design-point search over a generated 1,000-pump catalog already in memory: water, US
// units, every speed and type selected, a mid-range duty point. Milliseconds per search, and
// where the time goes: the candidate filters, the builders' fits, the configured pumps; last
// the search again on the low-fragmentation heap, which Wine gives only when asked.
// `--searches N` runs only N searches, for a profiler.
#include "../samples/demo_catalog.h"
#include "best_of.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/configuration_builder.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include <windows.h>

using namespace tdr::pump_catalog;

int main(int argc, char** argv)
{
    const auto catalog = samples::make_demo_catalog(1000);
    auto water = std::make_shared<CFluid>();
    water->SetUserFluidValues("water", 3, UnitValue<TEMPERATURE>(0, 68.0), UnitValue<PRESSURE>(),
                              UnitValue<DENSITY>(1, 998.2), UnitValue<VISCOSITY>(0, 1.0), UnitValue<PRESSURE>(0, 0.3),
                              0.0);
    CPumpSelection criteria;
    criteria.reset(water, std::make_shared<Units>(US_UNITS), nullptr, 2, 0);
    for (const auto& t : catalog->get_pump_types()) criteria.select_pump_type(t, true);
    for (auto s : catalog->get_speeds()) criteria.select_speed(s, true);
    criteria.get_design_points().AddPointValues(UnitValue<FLOW>(0, 300.0), UnitValue<HEAD>(8, 60.0));

    const search::pump_search engine;
    search::search_results results;
    if (argc == 3 && std::strcmp(argv[1], "--searches") == 0) {
        for (int i = std::atoi(argv[2]); i > 0; --i) results = engine.search(*catalog, criteria);
        std::printf("%zu results\n", results.size());
        return results.empty() ? 1 : 0;
    }
    std::printf("%s\n", machine_note().c_str());
    const int rounds = 10;
    const double whole = fastest_ms(rounds, [&] { results = engine.search(*catalog, criteria); });

    search::candidate_list candidates;
    const double filters = fastest_ms(rounds, [&] { candidates = engine.candidates(*catalog, criteria); });
    const auto motors = engine.select_motor(*catalog, criteria);
    std::size_t proposed = 0;
    std::vector<std::pair<std::shared_ptr<CPump>, configuration::options_ptr>> made;
    const double fits = fastest_ms(rounds, [&] {
        proposed = 0;
        made.clear();
        for (const auto& pump : candidates) {
            configuration::configuration_builder builder(criteria, catalog->coupling_selector, motors, 0);
            pump->accept(builder);
            for (const auto& o : builder.configurations()) made.emplace_back(pump, o);
            proposed += builder.configurations().size();
        }
    });
    // The fits by the kind of the pumps' curves: trims, speeds.
    std::map<char, double> fit_ms;
    std::map<char, std::size_t> fit_pumps;
    for (char kind : {'D', 'S'}) {
        search::candidate_list of_kind;
        for (const auto& pump : candidates)
            if (pump->get_curve_type() == kind) of_kind.push_back(pump);
        fit_pumps[kind] = of_kind.size();
        fit_ms[kind] = fastest_ms(rounds, [&] {
            for (const auto& pump : of_kind) {
                configuration::configuration_builder builder(criteria, catalog->coupling_selector, motors, 0);
                pump->accept(builder);
            }
        });
    }
    const double configured = fastest_ms(rounds, [&] {
        for (const auto& m : made) m.first->make_configured_pump(*m.first->make_options(*m.second));
    });

    // One configuration of a candidate at its largest trim, for the count of configurations a fit costs.
    const auto& probe = candidates.front();
    configuration::options one;
    one.curve = probe->get_curves().make_basis();
    one.fluid = water;
    one.trim_in_inches = true;
    const double configure_ms = fastest_ms(200, [&] { probe->configure(one); });

    std::printf("search of %zu pumps: %.2f ms per search, %zu results\n", catalog->pumps.size(), whole,
                results.size());
    std::printf("  candidate filters: %.2f ms (%zu candidates)\n", filters, candidates.size());
    std::printf("  builders and fits: %.2f ms (%zu configurations)\n", fits, proposed);
    std::printf("    trimmed pumps: %.2f ms for %zu, speed-curve pumps: %.2f ms for %zu\n", fit_ms['D'],
                fit_pumps['D'], fit_ms['S'], fit_pumps['S']);
    std::printf("  configured pumps with motors: %.2f ms\n", configured);
    std::printf("  one configuration of %s: %.1f us, so the fits cost about %.0f configurations a pump\n",
                probe->props.size.c_str(), configure_ms * 1000, fits / configure_ms / candidates.size());

    // Windows puts its heaps on the low-fragmentation front end by itself; Wine only when asked,
    // and every allocation of the search goes through them. Once on it stays on, so this is last.
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    ULONG low_fragmentation = 2;
    for (DWORD i = 0; i < count && i < 64; ++i)
        HeapSetInformation(heaps[i], HeapCompatibilityInformation, &low_fragmentation, sizeof low_fragmentation);
    search::search_results again;
    const double on_low_fragmentation = fastest_ms(rounds, [&] { again = engine.search(*catalog, criteria); });
    std::printf("the same search on the low-fragmentation heap: %.2f ms (%.2f ms on the default heap), %zu results\n",
                on_low_fragmentation, whole, again.size());
    return results.empty() || again.size() != results.size() ? 1 : 0;
}
