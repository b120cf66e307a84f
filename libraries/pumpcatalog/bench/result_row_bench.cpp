// The custom printout's rows of 100 demonstration results: each result's fields filled into a
// database row, its thumbnail drawn, the row inserted, all in one transaction. Prints
// milliseconds per row and the thumbnail's share.
//   pumpcatalog_result_row_bench <host path of a SQLite database file to create>

#include "../samples/demo_catalog.h"
#include "demo_criteria.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/dtl/connection.h>
#include <tdr/dtl/dynamic_view.h>
#include <tdr/dtl/statement.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/rendering/thumbnail_graph.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/collect_fields.h>
#include <tdr/pumpcatalog/selection_list/variant_row_field_collector.h>

#include <windows.h>
#include <gdiplus.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace tdr::pump_catalog;

namespace {

// steady_clock never jumps when the system time is set, and a double count keeps fractions of a
// millisecond that an integer duration would cut off.
double ms_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Exits with 2 on a wrong argument count, and with 1 when GDI+ does not start, the search finds
// nothing or the database part throws a std::exception.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <database file>\n", argv[0]);
        return 2;
    }
    // CREATE TABLE below needs a database without pump_results, so the file of an earlier run is
    // deleted first. The result is ignored because a missing file is the normal first run.
    std::remove(argv[1]);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 1;

    const auto catalog = samples::make_demo_catalog(100);
    CPumpSelection criteria;
    demo_criteria(criteria, *catalog, 300, 60);
    const auto found = search::pump_search().search(*catalog, criteria);
    // An empty result would make the modulo below divide by zero.
    if (found.empty()) return 1;
    std::vector<configured_pump> configured;
    // Results repeat in turn until there are 100: with 30 found, i = 30 takes result 0 again and i
    // = 99 takes result 9. The insert loop must use the same index rule, or configured[i] would be
    // paired with another pump.
    for (std::size_t i = 0; i < 100; ++i) {
        const auto& r = found[i % found.size()];
        configured.push_back(r.pump->make_configured_pump(*r.configuration));
    }

    try {
        // A column for every field the walk writes.
        std::map<std::string, std::string> names;
        // A dry run into a map: only its keys are used, and the map holds each name once, so no
        // column is declared twice.
        selection_list::map_field_collector<std::map<std::string, std::string>> name_sink(names);
        selection_list::collect_fields(*found[0].pump, configured[0], criteria, name_sink, catalog->flags, false);
        std::string create = "CREATE TABLE pump_results (id INTEGER PRIMARY KEY";
        // Two names A and B add , "A" VARCHAR(255), "B" VARCHAR(255) after the id. The quotes let
        // a name be an SQL keyword.
        for (const auto& n : names) create += ", \"" + n.first + "\" VARCHAR(255)";
        create += ", THUMBNAILGRAPH BLOB)";

        dtl::DBConnection conn;
        conn.EnsureConnected(std::string("DRIVER=SQLite3;Database=") + argv[1]);
        dtl::DBStmt(create, conn, false).Execute();
        // Committed before the clock starts, so creating the table is not counted in the time per
        // row.
        conn.CommitAll();
        dtl::DynamicDBView::Args args;
        args.SetTables("pump_results").SetFields("*").SetConnection(conn);
        dtl::DynamicDBView view(args);

        double thumbnails_ms = 0.0;
        const auto start = std::chrono::steady_clock::now();
        {
            // The block destroys the iterator before the commit, while the clock still runs.
            dtl::DB_insert_iterator<dtl::variant_row, dtl::variant_row> insert(view);
            for (std::size_t i = 0; i < configured.size(); ++i) {
                const auto& r = found[i % found.size()];
                dtl::variant_row row = view.MakeRow();
                selection_list::map_field_collector<dtl::variant_row> sink(row);
                selection_list::collect_fields(*r.pump, configured[i], criteria, sink, catalog->flags, false);
                // This inner clock runs within the outer one, so the drawing counts in both sums
                // and their ratio is the thumbnails' share.
                const auto drawing = std::chrono::steady_clock::now();
                const auto png = selection_list::thumbnail_graph(configured[i], *r.pump, criteria);
                thumbnails_ms += ms_since(drawing);
                row["THUMBNAILGRAPH"] = dtl::blob(png.data(), png.size());
                // Assigning to the iterator is what hands the row over; no increment is needed
                // between rows.
                insert = row;
            }
        }
        conn.CommitAll();
        const double total_ms = ms_since(start);
        std::printf("%zu rows of %zu fields and a thumbnail: %.2f ms per row\n", configured.size(), names.size(),
                    total_ms / static_cast<double>(configured.size()));
        // For example, 350 ms of drawing in a total of 500 ms over 100 rows prints 3.50 ms per row
        // and 70 %.
        std::printf("the thumbnails: %.2f ms per row, %.0f %% of the time\n",
                    thumbnails_ms / static_cast<double>(configured.size()), 100.0 * thumbnails_ms / total_ms);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
