// The results of a selected pump as the pump_results row of the custom-print data source, and
// both pump rows of a printout.

#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/serialization/pump_properties_table.h>
#include <tdr/pumpcatalog/serialization/pump_results_table.h>
#include <tdr/utility/testing/scratch_folder.h>

#include "custom_print_test_support.h"
#include "demo_search.h"
#include "rendering/decoded_image.h"
#include "selection_list/result_fixtures.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace pump_results_table_test {

using namespace tdr::pump_catalog::serialization;
using namespace custom_print_test;
using namespace result_fixtures;
using tdr::testing::log_capture;

namespace {

// The statement report programs have always had, without its closing parenthesis; the tabs
// are part of it.
const char* const listed_statement =
    "CREATE TABLE pump_results ( id INTEGER PRIMARY KEY AUTO_INCREMENT,"
    " impeller_diameter VARCHAR(64) ,FlagCount\tvarchar(64), Type\tvarchar(64), Size\tvarchar(64),"
    " Curve\tvarchar(64), Impeller\tvarchar(64), stages\tvarchar(64), speed\tvarchar(64),"
    " Diameter\tvarchar(64), AirPressure\tvarchar(64), head\tvarchar(64), flow\tvarchar(64),"
    " shutoff_head\tvarchar(64), AirConsumption\tvarchar(64), efficiency\tvarchar(64),"
    " BestEfficiency\tvarchar(64), NPSHr\tvarchar(64), power\tvarchar(64), NOL_power\tvarchar(64),"
    " MotorPower\tvarchar(64), Frame\tvarchar(64), max_curve_label\tvarchar(64),"
    " max_curve_power\tvarchar(64), PowerLimit\tvarchar(64), MinFlow\tvarchar(64),"
    " sphere\tvarchar(64), BowlSize\tvarchar(64), PumpSpecificSpeed\tvarchar(64),"
    " SuctionSpecificSpeed\tvarchar(64), casing_material_name varchar(64),"
    " casing_material_factor varchar(64), impeller_material_name varchar(64),"
    " impeller_material_factor varchar(64), ThumbnailGraph VARBINARY(5000),"
    " BEP_FLOW             varchar(64),EYE_AREA             varchar(64),"
    "MAX_LATERAL          varchar(64),MAX_SPEED            varchar(64),"
    "MIN_SPEED            varchar(64),NOL_POWER_FLOW       varchar(64),"
    "MAX_CURVE_POWER_FLOW varchar(64),PRESSURE_LIMIT       varchar(64),"
    "SHUTOFF_DP           varchar(64),TEMPERATURE_LIMIT    varchar(64),"
    "THRUST_K_FACTOR      varchar(64),discharge_velocity   varchar(64),"
    "suction_velocity     varchar(64),lineshaft_diameter   varchar(64),"
    "net_shaft_elongation varchar(64),hydraulic_thrust     varchar(64),"
    "total_thrust         varchar(64),column_diameter      varchar(64),"
    "lineshaft_material   varchar(64),column_loss_at_design_flow varchar(64)";

// The cast to unsigned char is needed because toupper() is undefined for negative values, which a
// plain char may hold. Column and field names go through here before they are compared, since SQL
// names ignore case.
std::string upper(std::string text)
{
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Reads the names from the database itself, so the answer is what the table has and not what the
// create statement says.
std::set<std::string> table_columns(const std::string& table)
{
    dtl::DBConnection connection;
    connection.EnsureConnected(dsn());
    dtl::DBStmt statement("PRAGMA table_info(" + table + ")", connection, false);
    std::set<std::string> names;
    // Fetch() returns true when there are no more rows, so the loop runs while it returns false.
    while (!statement.Fetch()) {
        char name[256] = {0};
        SQLLEN indicator = 0;
        statement.GetData(1, SQL_C_CHAR, name, sizeof name, &indicator);
        names.insert(upper(name));
    }
    return names;
}

// All tests share one search result, reached through a const reference; a test must not count on
// having it to itself.
const demo_search& demo()
{
    return shared_demo_search();
}

// Creates only pump_results. A test that writes the pump_properties row too has to create that
// table itself.
class PumpResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        drop_custom_print_tables();
        create_pump_results_table(dsn());
    }
};

} // namespace

TEST(PumpResultsStatement, KeepsTheListedColumnsFirstAndAddsTheOthers)
{
    const std::string sql = pump_results_create_statement();
    // The listed statement has no closing parenthesis, so it can be compared as a prefix. This
    // fixes the listed columns in place, down to their tabs and blanks, and leaves room for more
    // columns only after them.
    EXPECT_EQ(sql.substr(0, std::string(listed_statement).size()), listed_statement);
    EXPECT_EQ(sql.back(), ')');
    EXPECT_NE(sql.find(", head_at_design varchar(64), air_pressure varchar(64), motorpower_hp varchar(64)"),
              std::string::npos);
}

TEST_F(PumpResults, HasAColumnForEveryFieldTheResultsEmit)
{
    EXPECT_EQ(stored_schema("PUMP_RESULTS"), as_sent_to_sqlite(pump_results_create_statement()));
    const auto columns = table_columns("pump_results");
    const auto& d = demo();
    // At least three pumps are needed because later tests take the results at index 0, 1 and 2.
    ASSERT_GE(d.found.size(), 3u);
    // Goes through every pump found, because the fields are collected anew for each configured
    // pump. Names are raised to upper case on both sides; the fields and columns do not agree in
    // case, as with CASING_MATERIAL_NAME and casing_material_name.
    for (std::size_t i = 0; i < d.found.size(); ++i)
        for (const auto& field : collect_result_field_map(d.configured(i), d.found[i].pump, d.criteria,
                                                          d.catalog->flags))
            EXPECT_EQ(columns.count(upper(field.first)), 1u) << field.first;
    // The picture is checked by name, apart from the loop over the text fields.
    EXPECT_EQ(columns.count("THUMBNAILGRAPH"), 1u);
}

TEST_F(PumpResults, RowHoldsTheFieldsByNameAndTheThumbnail)
{
    // Must exist before the row is written, as the check below looks for a message logged during
    // the write.
    log_capture log;
    const auto& d = demo();
    const auto cp = d.configured(0);
    const auto key = write_pump_results_row(dsn(), cp, d.found[0].pump, d.criteria, d.catalog->flags);
    EXPECT_GT(key, 0);
    // A field without a column is only logged and skipped, so the write alone would succeed; the
    // silent log shows that nothing was left out.
    EXPECT_FALSE(log.contains("has no column")) << log.text();

    // BEP_head is not asked for in a results row: its column is left empty.
    const field_map fields = fields_of(*d.found[0].pump, cp, *d.criteria, false, d.catalog->flags);
    // The names are given in mixed case on purpose, as SQLite finds a column in any case. The eye
    // area is expected as "---", a text of its own and not an empty one, while BEP_head stays
    // empty.
    const auto row = row_texts("pump_results", key, "FlagCount, Size, head, CASING_MATERIAL_NAME, motorpower_hp, "
                                                    "eye_area, BEP_head");
    EXPECT_EQ(row, (std::vector<std::string>{fields.at("FLAGCOUNT"), fields.at("Size"), fields.at("head"),
                                             fields.at("CASING_MATERIAL_NAME"), fields.at("motorpower_hp"), "---",
                                             ""}));
    // Guards the comparison above, which would also hold if the head were empty on both sides.
    EXPECT_FALSE(row[2].empty());

    dtl::DBConnection connection;
    connection.EnsureConnected(dsn());
    dtl::DBStmt statement("SELECT ThumbnailGraph FROM pump_results WHERE id = " + std::to_string(key), connection,
                          false);
    // False means that a row was fetched.
    ASSERT_FALSE(statement.Fetch());
    // Twice the column's declared 5000 bytes, so that a picture that is too large is read with its
    // real size and fails the check below. SQLite does not enforce the declared size itself.
    std::vector<unsigned char> png(10000);
    SQLLEN length = 0;
    statement.GetData(0, SQL_C_BINARY, png.data(), SQLLEN(png.size()), &length);
    // A PNG starts with a signature of 8 bytes, so anything useful is longer. The buffer is then
    // cut to the length reported, and the decoder gets the picture's bytes alone.
    ASSERT_GT(length, 8);
    png.resize(std::size_t(length));
    EXPECT_LE(png.size(), 5000u) << "fits its column";
    const auto picture = image_testing::decode(png);
    EXPECT_EQ(picture.format, FIF_PNG);
    EXPECT_EQ(picture.width(), 102u);
    EXPECT_EQ(picture.height(), 69u);
}

TEST_F(PumpResults, AnOlderTableTakesTheRowWithoutTheColumnsItLacks)
{
    exec("DROP TABLE pump_results");
    // Adds the parenthesis the constant leaves out. The table then has just the listed columns,
    // without motorpower_hp and motor_speed.
    exec(as_sent_to_sqlite(std::string(listed_statement) + ")"));
    log_capture log;
    const auto& d = demo();
    const auto key = write_pump_results_row(dsn(), d.configured(0), d.found[0].pump, d.criteria, d.catalog->flags);
    // The row is written with the columns the table does have, and Size is one of them.
    EXPECT_NE(row_texts("pump_results", key, "Size")[0], "");
    // Each skipped field must be named in the log, which is the only sign that its value was
    // dropped.
    for (const char* skipped : {"motorpower_hp", "motor_speed"})
        EXPECT_TRUE(log.contains(skipped)) << skipped << "\n" << log.text();
}

TEST_F(PumpResults, BothPumpRowsOfAPrintoutGetTheirOwnKeys)
{
    // The fixture has made only pump_results, and write_pump_rows() needs both tables.
    tdr::pump_catalog::serialization::create_pump_properties_table(dsn());
    const auto& d = demo();
    // The first key belongs to pump_properties, the second to pump_results. Each is used only with
    // its own table, since the two are numbered independently.
    const auto keys = write_pump_rows(dsn(), d.configured(1), d.found[1].pump, d.criteria, d.catalog->flags);
    EXPECT_EQ(row_texts("pump_properties", keys.first, "Size")[0], d.found[1].pump->props.size);
    EXPECT_EQ(row_texts("pump_results", keys.second, "Size")[0],
              fields_of(*d.found[1].pump, d.configured(1), *d.criteria, false, d.catalog->flags).at("Size"));
}

TEST(PumpArchiveText, APumpComesBackFromItsText)
{
    // Uses the demo pumps but no table, so this is a plain TEST without the fixture.
    const auto& d = demo();
    const std::shared_ptr<const CPump> pump = d.found[2].pump;
    const std::string text = pump_to_archive_text(pump);
    // This is the signature at the head of a Boost text archive.
    EXPECT_NE(text.find("serialization::archive"), std::string::npos);
    const auto back = pump_from_archive_text(text);
    ASSERT_TRUE(back);
    // Compares the pumps by value; the one read back is a separate object.
    EXPECT_TRUE(*back == *pump);
}

} // namespace pump_results_table_test
