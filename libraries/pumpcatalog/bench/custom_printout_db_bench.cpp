// One custom printout's database work on the custom-print data source: every CREATE, every
// row written (the graph as a ready JPEG of 650 x 400) and every row deleted; the report
// program is not run. Prints the best of ten printouts per step and in all. Run it with the
// data source defined (ODBCINI).

#include "../samples/demo_catalog.h"
#include "demo_criteria.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/rendering/graph_to_image.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/serialization/criteria_serializer.h>
#include <tdr/pumpcatalog/serialization/custom_headers_table.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>
#include <tdr/pumpcatalog/serialization/fluid_serializer.h>
#include <tdr/pumpcatalog/serialization/motor_serializer.h>
#include <tdr/pumpcatalog/serialization/pump_curve_type_table.h>
#include <tdr/pumpcatalog/serialization/pump_properties_table.h>
#include <tdr/pumpcatalog/serialization/pump_results_table.h>
#include <tdr/pumpcatalog/serialization/units_table.h>

#include <windows.h>
#include <gdiplus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::serialization;

// Finds and configures a pump and renders its graph first, then runs the list of database steps
// ten times over, keeping the shortest time of each step.
int main()
{
    // GDI+ has to be running before the graph is rendered and stay up until the last thumbnail is
    // drawn; the token is what ends it at the bottom.
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 1;
    rendering::start_freeimage();

    const std::shared_ptr<CPumpCatalog> catalog = samples::make_demo_catalog(12);
    auto criteria = std::make_shared<CPumpSelection>();
    demo_criteria(*criteria, *catalog, 300, 60);
    const auto found = search::pump_search().search(*catalog, *criteria);
    // All the rows describe a selected pump, so a search without a hit leaves nothing to write.
    if (found.empty()) return 1;
    const auto pump = found.front().pump;
    const configured_pump configured = pump->make_configured_pump(*found.front().configuration);
    // A configuration without a motor gets a default one, so the motor step has a row to write in
    // either case.
    const Motor motor = configured.motor ? *configured.motor : Motor();
    CGraphSpec spec(100);
    // Rendered once, ahead of the timing, so the graph step measures only the storing of the
    // finished bytes.
    const std::vector<unsigned char> jpeg =
        rendering::render_graph_to_image(*pump, *criteria, configured, nullptr, spec, 650, 400, 0);
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"Project", "North plant"}, {"Engineer", "A. Smith"}, {"Tag", "P-101"}, {"ProgramVersion", "Vortano"},
        {"ViscosityCorrection", "Flow x 1 Head x 1 Eff x 1"}};
    const std::string db = custom_print_connect_string;
    custom_print_db writer(*criteria->get_units(), db);

    // Passes the row ids from step to step: each write stores its id here and the delete step
    // reads them all. Every printout overwrites the ids of the one before, whose rows are already
    // deleted.
    custom_print_ids ids;
    // The steps run in the order listed, and the order matters: the tables must exist before the
    // rows, and the rows must be written before the last step deletes them. The lambdas hold
    // references to the locals above, which live until main ends.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"create tables", [&] { create_custom_print_tables(db); }},
        {"units", [&] { ids.units = write_units_row(db, *criteria->get_units()); }},
        {"criteria", [&] { ids.criteria = write_criteria_state(db, criteria); }},
        {"fluid", [&] { ids.fluid = write_fluid_state(db, *criteria->get_fluid()); }},
        {"motor", [&] { ids.motor = write_motor(db, motor); }},
        {"custom headers", [&] { ids.custom_headers = write_custom_headers(db, pairs); }},
        {"curve type", [&] { ids.curve_type = save_curve_type(db, configured.hydraulics.curve.get_basis().get()); }},
        {"pump properties", [&] { ids.static_pump = write_pump_properties_row(db, pump, *criteria); }},
        {"pump results", [&] {
             ids.calc_pump = write_pump_results_row(db, configured, pump, criteria, catalog->flags);
         }},
        {"  of which thumbnail", [&] { make_thumbnail_graph(configured, *pump, *criteria); }},
        {"graph", [&] { ids.graph = writer.write_graph(jpeg); }},
        {"header", [&] { ids.header = writer.write_header("Acme\nA. Smith\nNotes"); }},
        {"delete rows", [&] { writer.delete_rows(ids); }},
    };
    // Starts far above any real time, so the first printout always replaces it.
    std::vector<double> best(steps.size(), 1e300);
    // Each pass is a whole printout rather than one step repeated, so every step meets the
    // database in the state a real printout would leave it.
    for (int printout = 0; printout < 10; ++printout)
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            steps[i].second();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            // The best times may come from different printouts, so their total can be below that
            // of any single one. Steps of 5 and 3 ms in one and 4 and 6 ms in another give 4 + 3 =
            // 7, against 8 and 10.
            best[i] = std::min(best[i], ms);
        }
    double total = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::printf("%-22s %8.2f ms\n", steps[i].first, best[i]);
        // A leading blank in the name marks a step that is part of the one above it. It is printed
        // but not added, or the thumbnail would be counted twice.
        if (steps[i].first[0] != ' ') total += best[i];
    }
    std::printf("%-22s %8.2f ms (JPEG %zu bytes)\n", "one printout", total, jpeg.size());
    // Comes after all drawing is done, as GDI+ may not be used once it is shut down.
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
