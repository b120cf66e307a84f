// One printout's rows written by the custom-print writer, the report program's keys, and the
// deletion of the rows afterwards.

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>
#include <tdr/pumpcatalog/serialization/custom_headers_table.h>
#include <tdr/utility/testing/scratch_folder.h>

#include "custom_print_test_support.h"
#include "demo_search.h"

#include <functional>
#include "selection_list/result_fixtures.h"

namespace custom_print_writer_test {

using namespace tdr::pump_catalog::serialization;
using namespace custom_print_test;
using tdr::testing::log_capture;

namespace {

// The tables one printout puts rows into. The names differ in case from those in
// drop_custom_print_tables, which does no harm because SQLite compares table names without regard
// to case.
const char* const printout_tables[] = {"units_table",     "criteria_state", "fluid_state",  "motors",
                                       "graphs",          "headers",        "pump_properties", "pump_results",
                                       "PumpCurveType",   "custom_headers", "header_pairs"};

// What one printout is written from: the first hit of the shared demo search with its
// configuration. The at(0) calls throw when the search found nothing, so an empty result stops the
// tests here instead of reaching the writer.
struct printed_selection {
    printed_selection()
        : catalog(shared_demo_search().catalog), criteria(shared_demo_search().criteria),
          pump(shared_demo_search().found.at(0).pump), configured(shared_demo_search().configured(0))
    {
    }

    // Writes a whole printout and returns its keys. write_database returns the keys of the rows it
    // writes itself; the graph and the header are separate calls, so their keys have to be put
    // into ids by hand or delete_rows would not know of those two rows.
    custom_print_ids write(custom_print_db& db) const
    {
        // A configuration without a motor still gets a row in motors, written from a default
        // Motor, so the count of one row per table holds either way.
        const Motor motor = configured.motor ? *configured.motor : Motor();
        // The two pairs given here are why header_pairs is expected to hold two rows where the
        // other tables hold one.
        custom_print_ids ids = db.write_database(criteria, criteria->get_fluid(), motor, pump,
                                                 {{"Project", "North"}, {"Tag", "P-1"}}, configured, catalog->flags);
        ids.graph = db.write_graph({0xFF, 0xD8, 0xFF, 0xD9});
        ids.header = db.write_header("Company\nName\nInformation");
        return ids;
    }

    std::shared_ptr<tdr::pump_catalog::CPumpCatalog> catalog;
    std::shared_ptr<CPumpSelection> criteria;
    std::shared_ptr<tdr::pump_catalog::CPump> pump;
    tdr::pump_catalog::configured_pump configured;
};

// Built on the first call and kept for the whole run, so the catalog is loaded and searched once
// and not for each test.
const printed_selection& selection()
{
    static const printed_selection s;
    return s;
}

std::string rows_in(const char* table)
{
    return scalar(std::string("SELECT COUNT(*) FROM ") + table);
}

// The db member is constructed before SetUp drops the tables. Each test therefore starts writing
// with no tables there, and the writer has to create them while it writes, not just in its
// constructor.
class CustomPrintWriter : public ::testing::Test {
protected:
    void SetUp() override { drop_custom_print_tables(); }
    custom_print_db db{*selection().criteria->get_units(), dsn()};
};

} // namespace

TEST(CustomPrintIds, TenParametersNamedForTheReportProgram)
{
    EXPECT_EQ(custom_print_ids::make_param("UNITS_ID", 12), "-paramUNITS_ID=12");
    // Each key gets a number of its own, so two parameters that were swapped would show up in the
    // expected texts.
    custom_print_ids ids;
    ids.units = 1;
    ids.motor = 2;
    ids.criteria = 3;
    ids.static_pump = 4;
    ids.fluid = 5;
    ids.calc_pump = 6;
    // A key of 0 is still passed on, as -paramGRAPH_ID=0: the report parameters are always ten,
    // whereas a deletion leaves zero keys out.
    ids.graph = 0;
    ids.header = 8;
    ids.custom_headers = 9;
    ids.curve_type = 10;
    EXPECT_EQ(ids.make_params(),
              (std::vector<std::string>{"-paramUNITS_ID=1", "-paramFLUID_ID=5", "-paramCRITERIA_ID=3",
                                        "-paramMOTOR_ID=2", "-paramGRAPH_ID=0", "-paramSTATIC_PUMP_ID=4",
                                        "-paramHEADER_ID=8", "-paramCALC_PUMP_ID=6", "-paramCUSTOM_HEADERS_ID=9",
                                        "-paramCURVE_TYPE_ID=10"}));
}

TEST(CustomPrintIds, EachRowIsDeletedFromItsTableByItsKey)
{
    // custom_headers is left unset here, and the expected list has no statement for it.
    custom_print_ids ids;
    ids.units = 1;
    ids.criteria = 17;
    ids.fluid = 3;
    ids.motor = 4;
    ids.graph = 5;
    ids.header = 6;
    ids.static_pump = 7;
    ids.calc_pump = 8;
    ids.curve_type = 9;
    // The order of the statements is part of the check. PumpCurveType is the exception among the
    // tables: its key column is PumpCurveTypeID, not id.
    EXPECT_EQ(delete_statements(ids),
              (std::vector<std::string>{"DELETE FROM units_table WHERE id=1", "DELETE FROM CRITERIA_STATE WHERE id=17",
                                        "DELETE FROM FLUID_STATE WHERE id=3", "DELETE FROM MOTORS WHERE id=4",
                                        "DELETE FROM GRAPHS WHERE id=5", "DELETE FROM HEADERS WHERE id=6",
                                        "DELETE FROM PUMP_PROPERTIES WHERE id=7",
                                        "DELETE FROM PUMP_RESULTS WHERE id=8",
                                        "DELETE FROM PumpCurveType WHERE PumpCurveTypeID=9"}));
}

TEST_F(CustomPrintWriter, APrintoutsRowsAreAllThereAndAllGoAgain)
{
    const auto ids = selection().write(db);
    for (const std::int32_t key : {ids.units, ids.motor, ids.criteria, ids.static_pump, ids.fluid, ids.calc_pump,
                                   ids.graph, ids.header, ids.custom_headers, ids.curve_type})
        EXPECT_GT(key, 0);
    // One row per table, except for the two header pairs, which belong to the single
    // custom_headers row.
    for (const char* table : printout_tables)
        EXPECT_EQ(rows_in(table), std::string(table) == std::string("header_pairs") ? "2" : "1") << table;
    EXPECT_EQ(row_texts("headers", ids.header, "header")[0], "Company\nName\nInformation");
    EXPECT_EQ(read_custom_headers(dsn(), ids.custom_headers),
              (header_pair_list{{"Project", "North"}, {"Tag", "P-1"}}));

    // The same keys take out the header pairs too, although ids holds no key for a single pair.
    db.delete_rows(ids);
    for (const char* table : printout_tables)
        EXPECT_EQ(rows_in(table), "0") << table;
}

TEST_F(CustomPrintWriter, ATableThatRefusesItsDeleteKeepsOnlyItsOwnRow)
{
    const auto ids = selection().write(db);
    // A table the data source no longer has: its delete fails, the others' do not.
    exec("DROP TABLE graphs");
    log_capture log;
    db.delete_rows(ids);
    // The failed statement is reported in the log with its key, for example DELETE FROM GRAPHS
    // WHERE id=1, and no exception leaves delete_rows.
    EXPECT_TRUE(log.contains("DELETE FROM GRAPHS WHERE id=" + std::to_string(ids.graph))) << log.text();
    // graphs is left out because counting rows in a dropped table would itself fail.
    for (const char* table : printout_tables)
        if (std::string(table) != "graphs") EXPECT_EQ(rows_in(table), "0") << table;
}

TEST_F(CustomPrintWriter, KeysOfZeroDeleteNothing)
{
    const auto ids = selection().write(db);
    log_capture log;
    // Default ids hold no keys. The rows written above must survive, and no failed delete may be
    // logged.
    db.delete_rows(custom_print_ids());
    EXPECT_FALSE(log.contains("could not be deleted")) << log.text();
    for (const char* table : printout_tables)
        EXPECT_NE(rows_in(table), "0") << table;
    db.delete_rows(ids);
}

TEST_F(CustomPrintWriter, DataSourceFailuresNameTheDatabase)
{
    // Constructed outside the try block, so construction with an unknown data source must not
    // throw; the failure has to come from the calls below.
    custom_print_db nowhere(*selection().criteria->get_units(), "DSN=VORTANO_NO_SUCH_SOURCE;");
    const auto& s = selection();
    const std::function<void()> calls[] = {
        [&] {
            nowhere.write_database(s.criteria, s.criteria->get_fluid(), Motor(), s.pump, {}, s.configured,
                                   s.catalog->flags);
        },
        [&] { nowhere.write_graph({1, 2, 3}); },
        [&] { nowhere.write_header("x"); },
    };
    for (const auto& call : calls) {
        // A new capture for each call, so that a message logged by one call cannot satisfy the
        // check of the next.
        log_capture log;
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const std::runtime_error& e) {
            // rfind with position 0 compares at the start of the text alone, so 0 means that the
            // message begins with the prefix.
            EXPECT_EQ(std::string(e.what()).rfind("Custom print database error: ", 0), 0u) << e.what();
            EXPECT_TRUE(log.contains("Custom print database error: ")) << log.text();
        }
    }
}

TEST_F(CustomPrintWriter, RowsWrittenBeforeAFailureAreKnownByTheirKeys)
{
    // A results table without the thumbnail's column cannot take the row; everything before it is in.
    exec("CREATE TABLE pump_results (id INTEGER PRIMARY KEY, Size VARCHAR(64))");
    // This overload fills the caller's ids as it goes. A return value would be lost with the
    // exception, and the rows already written could then no longer be found for deletion.
    custom_print_ids ids;
    const auto& s = selection();
    const Motor motor;
    EXPECT_THROW(db.write_database(ids, s.criteria, s.criteria->get_fluid(), motor, s.pump, {}, s.configured,
                                   s.catalog->flags),
                 std::runtime_error);
    // The two keys mark where the writing stopped: the pump_properties row is in, the pump_results
    // row is not.
    EXPECT_GT(ids.static_pump, 0);
    EXPECT_EQ(ids.calc_pump, 0);
    // The half-filled ids are enough to clean up, since keys still at 0 are passed over. graphs
    // and headers are not counted below because write_database does not write them.
    db.delete_rows(ids);
    for (const char* table : {"units_table", "criteria_state", "fluid_state", "motors", "pump_properties",
                              "PumpCurveType", "custom_headers"})
        EXPECT_EQ(rows_in(table), "0") << table;
}

} // namespace custom_print_writer_test
