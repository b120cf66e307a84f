// The design-point search over a generated 1,000-pump catalog already in memory: water, US
// units, every speed and type selected, a mid-range duty point. Milliseconds per search on the
// calling thread alone (as the search ran before) and on one thread per core side by side, and
// where the time of one thread goes: the candidate filters, the builders' fits, the configured
// pumps. Like the program, it links utility_worker_heaps: the worker threads allocate from heaps
// of their own, and the threads of a run keep the small blocks they free for their next ones.
// `--searches N` runs only N searches on the threads of the cores, for a profiler.
#include "../samples/demo_catalog.h"
#include "best_of.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/configuration_builder.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/worker_pool.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <thread>

using namespace tdr::pump_catalog;

namespace {

// The same pumps with the same option sets' curve bases, stages and couplings, in the same order.
bool same_results(const search::search_results& a, const search::search_results& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& x = *a[i].configuration;
        const auto& y = *b[i].configuration;
        if (a[i].pump != b[i].pump || !x.curve->equals(*y.curve) || x.stage_count() != y.stage_count() ||
            (x.coupling == nullptr) != (y.coupling == nullptr) || a[i].warning_count != b[i].warning_count)
            return false;
    }
    return true;
}

} // namespace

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

    const search::pump_search engine(1);
    const search::pump_search on_cores;
    search::search_results results, threaded;
    if (argc == 3 && std::strcmp(argv[1], "--searches") == 0) {
        for (int i = std::atoi(argv[2]); i > 0; --i) results = on_cores.search(*catalog, criteria);
        std::printf("%zu results\n", results.size());
        return results.empty() ? 1 : 0;
    }
    std::printf("%s\n", machine_note().c_str());
    const int rounds = 10;
    const double alone = fastest_ms(rounds, [&] { results = engine.search(*catalog, criteria); });
    const double spread = fastest_ms(rounds, [&] { threaded = on_cores.search(*catalog, criteria); });
    const bool same = same_results(results, threaded);
    std::printf("search of %zu pumps: %.2f ms on the calling thread alone (as before), %.2f ms on the threads of "
                "%u cores (%.2f times as fast), %zu results, %s\n",
                catalog->pumps.size(), alone, spread, std::thread::hardware_concurrency(), alone / spread,
                results.size(), same ? "the same" : "DIFFERENT");

    // The parts below run as the search runs them: in a run, which keeps the blocks it frees.
    const auto in_a_run = [](const auto& part) {
        return [&part] { tdr::utility::run_in_parallel(1, 1, [&](std::size_t) noexcept { part(); }); };
    };
    search::candidate_list candidates;
    const double filters = fastest_ms(rounds, [&] { candidates = engine.candidates(*catalog, criteria); });
    const auto motors = engine.select_motor(*catalog, criteria);
    std::size_t proposed = 0;
    std::vector<std::pair<std::shared_ptr<CPump>, configuration::options_ptr>> made;
    const double fits = fastest_ms(rounds, in_a_run([&] {
        proposed = 0;
        made.clear();
        for (const auto& pump : candidates) {
            configuration::configuration_builder builder(criteria, catalog->coupling_selector, motors, 0);
            pump->accept(builder);
            for (const auto& o : builder.configurations()) made.emplace_back(pump, o);
            proposed += builder.configurations().size();
        }
    }));
    // The fits by the kind of the pumps' curves: trims, speeds.
    std::map<char, double> fit_ms;
    std::map<char, std::size_t> fit_pumps;
    for (char kind : {'D', 'S'}) {
        search::candidate_list of_kind;
        for (const auto& pump : candidates)
            if (pump->get_curve_type() == kind) of_kind.push_back(pump);
        fit_pumps[kind] = of_kind.size();
        fit_ms[kind] = fastest_ms(rounds, in_a_run([&] {
            for (const auto& pump : of_kind) {
                configuration::configuration_builder builder(criteria, catalog->coupling_selector, motors, 0);
                pump->accept(builder);
            }
        }));
    }
    const double configured = fastest_ms(rounds, in_a_run([&] {
        for (const auto& m : made) m.first->make_configured_pump(*m.first->make_options(*m.second));
    }));

    // One configuration of a candidate at its largest trim, for the count of configurations a fit costs.
    const auto& probe = candidates.front();
    configuration::options one;
    one.curve = probe->get_curves().make_basis();
    one.fluid = water;
    one.trim_in_inches = true;
    const double configure_ms = fastest_ms(200, in_a_run([&] { probe->configure(one); }));

    std::printf("where the time of one thread goes:\n");
    std::printf("  candidate filters: %.2f ms (%zu candidates)\n", filters, candidates.size());
    std::printf("  builders and fits: %.2f ms (%zu configurations)\n", fits, proposed);
    std::printf("    trimmed pumps: %.2f ms for %zu, speed-curve pumps: %.2f ms for %zu\n", fit_ms['D'],
                fit_pumps['D'], fit_ms['S'], fit_pumps['S']);
    std::printf("  configured pumps with motors: %.2f ms\n", configured);
    std::printf("  one configuration of %s: %.1f us, so the fits cost about %.0f configurations a pump\n",
                probe->props.size.c_str(), configure_ms * 1000, fits / configure_ms / candidates.size());

    return results.empty() || !same ? 1 : 0;
}
