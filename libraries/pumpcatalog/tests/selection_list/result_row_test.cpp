// A result as a row of the custom printout's results table, through the SQLite data source,
// and the thumbnail of its pump graph stored beside the fields.

#include "result_fixtures.h"
#include "../rendering/decoded_image.h"

#include <tdr/dtl/connection.h>
#include <tdr/dtl/dynamic_view.h>
#include <tdr/dtl/statement.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/rendering/thumbnail_graph.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/selection_list/variant_row_field_collector.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <set>
#include <thread>

namespace result_row_test {

using namespace result_fixtures;

namespace {

std::shared_ptr<CPumpCatalog> demo()
{
    // The sample catalog is reached from the test data folder, two levels up, so moving either
    // folder breaks this path.
    return tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
}

// The field names a results table has a column for, in the order the walk writes them.
std::vector<std::string> result_columns()
{
    // Three prefixes times eleven names give 33 columns, such as head, runout_head and
    // shutoff_head. The names in the second list carry no prefix.
    std::vector<std::string> names;
    for (const char* prefix : {"", "runout_", "shutoff_"})
        for (const char* n : {"head", "flow", "percent_runout", "air_consumption", "efficiency", "wire_water_eff",
                              "power", "input_power", "NPSHr", "hydraulic_thrust", "total_thrust"})
            names.push_back(std::string(prefix) + n);
    for (const char* n :
         {"BestEfficiency", "BEP_flow", "BEP_head", "head_at_design", "impeller_diameter", "FLAGCOUNT", "Type", "Size",
          "Curve", "Impeller", "stages", "Diameter", "air_pressure", "shutoff_dp", "MotorPower", "motorpower_hp",
          "motorpower_kw", "Frame", "motor_speed", "motor_standard", "motor_enclosure", "max_curve_label", "NOL_power",
          "NOL_power_flow", "max_curve_power", "max_curve_power_flow", "min_rated_pressure", "max_rated_pressure",
          "NOL_test", "NOL_test_flow", "MinFlow", "CASING_MATERIAL_NAME", "CASING_MATERIAL_FACTOR",
          "IMPELLER_MATERIAL_NAME", "IMPELLER_MATERIAL_FACTOR", "PLEV", "WWE_IPLV", "circulator_mode", "synch_speed",
          "speed", "min_speed", "max_speed", "test_speed", "PumpSpecificSpeed", "SuctionSpecificSpeed",
          "column_diameter", "lineshaft_diameter", "lineshaft_material", "net_shaft_elongation",
          "column_loss_at_design_flow", "thrust_k_factor", "sphere", "max_lateral", "BowlSize", "low_npsh_pump_id",
          "low_npsh_diameter", "low_npsh_thrust_k_factor", "low_npsh_casing_material_name",
          "low_npsh_casing_material_factor", "low_npsh_impeller_material_name", "low_npsh_impeller_material_factor",
          "eye_area", "PowerLimit", "temperature_limit", "pressure_limit", "suction_diameter_mm",
          "discharge_diameter_mm", "suction_diameter_in", "discharge_diameter_in", "rated_shaft_power_hp",
          "rated_shaft_power_kw", "number_of_poles", "impeller_material", "energy_index_constant_load",
          "energy_rating_constant_load", "energy_index_variable_load", "energy_rating_variable_load",
          "specific_energy"})
        names.push_back(n);
    // Each name must match what the walk writes. SQLite compares column names without regard to
    // case, so two names that differ in case alone would make CREATE TABLE fail.
    return names;
}

// The test database in the build tree: the project's SQLite driver, reached with the host path.
std::string connect_string()
{
    // The output folder may be given with a Z: drive in front, which the driver cannot use as a
    // host path.
    std::string folder = VORTANO_TEST_OUTPUT;
    // Just the drive is cut off: "Z:/build/out" becomes "/build/out", and a folder without it
    // stays as it is.
    if (folder.rfind("Z:", 0) == 0) folder = folder.substr(2);
    const std::string file = folder + "/pump_results.db";
    // A database left by an earlier run already holds the table, and creating it again would fail.
    // The result is ignored, as on a first run there is nothing to remove.
    std::remove(file.c_str());
    return "DRIVER=SQLite3;Database=" + file + ";Timeout=5000";
}

// Commits at once, so a change such as the new table does not wait on a later transaction.
void exec(dtl::DBConnection& conn, const std::string& sql)
{
    dtl::DBStmt(sql, conn, false).Execute();
    conn.CommitAll();
}

// Returns the first column of the first row as text, enough for counts and names; further rows are
// not read.
std::string scalar(dtl::DBConnection& conn, const std::string& sql)
{
    dtl::DBStmt stmt(sql, conn, false);
    // Fetch returns true when there is no row left, the reverse of what a reader may expect.
    if (stmt.Fetch()) return "<no row>";
    // The buffer starts zeroed, so a value that writes nothing reads as an empty text. Texts are
    // cut at 255 characters.
    char text[256] = {0};
    SQLLEN length = 0;
    stmt.GetData(0, SQL_C_CHAR, text, sizeof text, &length);
    return text;
}

// Gives a test an empty results table in a new database file, with one connection shared by the
// table's creation, the view that writes and reads rows, and the plain SQL checks.
class ResultRow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // connect_string deletes the old file as it builds the text, so it has to run before the
        // connection opens and not again while it is open.
        conn.EnsureConnected(connect_string());
        // SQLite numbers the rows itself when an INTEGER PRIMARY KEY is not given, so the rows
        // need no id from the walk.
        std::string create = "CREATE TABLE pump_results (id INTEGER PRIMARY KEY";
        for (const auto& n : result_columns()) create += ", \"" + n + "\" VARCHAR(255)";
        create += ", THUMBNAILGRAPH BLOB)";
        exec(conn, create);
    }

    // With "*" the columns come from the table, so the view follows result_columns without a
    // second list of names.
    dtl::DynamicDBView::Args args()
    {
        dtl::DynamicDBView::Args a;
        a.SetTables("pump_results").SetFields("*").SetConnection(conn);
        return a;
    }

    dtl::DBConnection conn;
};

} // namespace

TEST_F(ResultRow, EveryResultOfADemonstrationSearchIsStoredAndReadBack)
{
    // Capturing starts before the walk, as the messages about fields without a column are written
    // while the rows are filled.
    tdr::testing::log_capture log;
    const auto catalog = demo();
    auto s = criteria(300, 60);
    // Every pump type and speed of the catalog is selected, so that neither choice keeps a pump
    // out of the results.
    for (const auto& t : catalog->get_pump_types()) s->select_pump_type(t, true);
    for (auto speed : catalog->get_speeds()) s->select_speed(speed, true);
    const auto found = search::pump_search().search(*catalog, *s);
    ASSERT_GE(found.size(), 3u);
    // A catalog's custom field is no column of the table; one names itself like SQL.
    found.front().pump->custom_fields = {{"x'); DROP TABLE pump_results;--", "1"}, {"Warranty", "2 years"}};

    // The view, the expected fields and the thumbnails are filled in the same order. Reading back
    // pairs them by position, so a row's index must mean the same result in all three.
    dtl::DynamicDBView view(args());
    std::vector<field_map> expected;
    std::vector<std::vector<unsigned char>> thumbnails;
    {
        // The inner block ends the insert iterator's life before the commit that follows it.
        dtl::DB_insert_iterator<dtl::variant_row, dtl::variant_row> insert(view);
        for (const auto& r : found) {
            const configured_pump cp = r.pump->make_configured_pump(*r.configuration);
            dtl::variant_row row = view.MakeRow();
            // The sink writes straight into the row. A name the row has no column for is logged
            // and skipped, which is what happens to the two custom fields.
            map_field_collector<dtl::variant_row> sink(row);
            collect_fields(*r.pump, cp, *s, sink, catalog->flags, false);
            // The bytes are kept so that the stored blob can be compared with them later.
            thumbnails.push_back(thumbnail_graph(cp, *r.pump, *s));
            row["THUMBNAILGRAPH"] = dtl::blob(thumbnails.back().data(), thumbnails.back().size());
            insert = row;
            // The same walk into memory, to compare with what the table gives back.
            expected.push_back(fields_of(*r.pump, cp, *s, false, catalog->flags));
        }
    }
    // Makes the inserted rows permanent before they are counted and read.
    conn.CommitAll();
    EXPECT_TRUE(log.contains("has no column")) << log.text();
    EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM pump_results"), std::to_string(found.size()));

    const auto columns = result_columns();
    std::size_t i = 0;
    for (auto it = view.begin(); it != view.end(); ++it, ++i) {
        // A surplus row stops the test here, before it would index past the expected results.
        ASSERT_LT(i, expected.size());
        const field_map& e = expected[i];
        SCOPED_TRACE(e.at("Size"));
        for (const auto& n : columns) {
            const auto written = e.find(n);
            // Only what a plain configuration has no value group for is left unwritten.
            if (written == e.end()) {
                // The rfind with position 0 tests for a prefix, while the find also lets names
                // such as column_loss_at_design_flow through.
                EXPECT_TRUE(n == "BEP_head" || n == "PLEV" || n == "WWE_IPLV" || n.rfind("low_npsh", 0) == 0 ||
                            n.find("column") != std::string::npos || n.find("lineshaft") != std::string::npos ||
                            n == "net_shaft_elongation")
                    << n << " was not written";
                continue;
            }
            // Even a missing value must be written as the marker, so an empty text is never right.
            EXPECT_FALSE(written->second.empty()) << n;
            EXPECT_EQ(std::string((*it)[n]), written->second) << n;
        }
        const dtl::blob stored = (*it)["THUMBNAILGRAPH"].get_blob();
        // Compared byte for byte: a PNG contains zero bytes, and storing it as text would cut it
        // short.
        EXPECT_EQ(stored.Bytes(), thumbnails[i]);
    }
    // The loop also ends early if rows are missing, so the number read has to be checked as well.
    EXPECT_EQ(i, found.size());
    // Missing values read back as the marker; a demonstration pump has no eye area.
    EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM pump_results WHERE eye_area = '---'"), std::to_string(found.size()));
    // The hostile field name was never run as SQL: the table is still there and is still the first
    // the database lists.
    EXPECT_EQ(scalar(conn, "SELECT name FROM sqlite_master WHERE type = 'table'"), "pump_results");
}

TEST(ResultThumbnail, APngOfTheGraphAtThumbnailSize)
{
    const auto catalog = demo();
    auto s = criteria(300, 60);
    for (const auto& t : catalog->get_pump_types()) s->select_pump_type(t, true);
    for (auto speed : catalog->get_speeds()) s->select_speed(speed, true);
    const auto found = search::pump_search().search(*catalog, *s);
    ASSERT_FALSE(found.empty());
    const auto& r = found.front();
    std::vector<unsigned char> png = thumbnail_graph(r.pump->make_configured_pump(*r.configuration), *r.pump, *s);
    // A PNG begins with a signature of eight bytes, so anything up to that length holds no
    // picture.
    ASSERT_GT(png.size(), 8u);
    // Bytes 1 to 3 of the signature spell "PNG"; byte 0 is not a letter.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    const auto picture = image_testing::decode(png);
    ASSERT_EQ(picture.format, FIF_PNG);
    EXPECT_EQ(picture.width(), 102u);
    EXPECT_EQ(picture.height(), 69u);
    // Counts the pixels that are not white among 102 * 69 = 7038, so an empty picture of the right
    // size does not pass.
    int drawn = 0;
    for (unsigned y = 0; y < 69; ++y)
        for (unsigned x = 0; x < 102; ++x)
            if (picture.at(x, y) != RGB(255, 255, 255)) ++drawn;
    EXPECT_GT(drawn, 200) << "the curves and axes show";
    // For people to look at.
    std::ofstream(std::string(VORTANO_TEST_OUTPUT) + "/result_thumbnail.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

    // The shared settings stay as made: a second thumbnail is the same picture.
    EXPECT_EQ(thumbnail_graph(r.pump->make_configured_pump(*r.configuration), *r.pump, *s), png);
    // The same address twice means one shared object, not an equal copy made for each call.
    EXPECT_EQ(&thumbnail_graph_spec(), &thumbnail_graph_spec());
}

TEST(ResultThumbnail, SharedSettingsAreMadeOnceWhenTwoThreadsAskTogether)
{
    // Atomic, because the maker runs on whichever thread asks first and the count is read on this
    // one.
    std::atomic<int> made{0};
    shared_graph_spec shared([&] {
        ++made;
        // Long enough that a second thread arrives while the first is still making them.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return std::make_unique<CGraphSpec>(96);
    });
    // Acts as a starting gun: both tasks wait on the one future, so they ask for the settings as
    // nearly together as possible.
    std::promise<void> go;
    const std::shared_future<void> start = go.get_future().share();
    auto ask = [&] {
        start.wait();
        return &shared.get();
    };
    // launch::async matters: a deferred task would run inside get(), one after the other on this
    // thread, and the two would never meet.
    auto first = std::async(std::launch::async, ask);
    auto second = std::async(std::launch::async, ask);
    go.set_value();
    const CGraphSpec* a = first.get();
    const CGraphSpec* b = second.get();
    // One making and one address show that the second thread waited for the first one's settings
    // instead of building its own.
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(a, b);
    // A later call, after both threads are done, still gives that same object.
    EXPECT_EQ(&shared.get(), a);
}

} // namespace result_row_test
