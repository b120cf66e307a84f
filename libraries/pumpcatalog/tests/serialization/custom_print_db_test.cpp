/*
 * Checks the database layer beneath the printout tables: adapting statements to SQLite, vetting
 * names, finding units by label, running statements and obtaining new keys. The first group works
 * on plain values and needs no database; the fixture tests then run the same rules against the
 * data source. Together they fix one policy: creating a table that exists is silent, while other
 * refused statements throw.
 */
#include <tdr/datatables/units.h>
#include <tdr/dtl/view.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>

#include "custom_print_test_support.h"

namespace custom_print_db_test {

using namespace tdr::pump_catalog::serialization;
using namespace custom_print_test;

namespace {

// Only clears the tables; each test creates what it needs, so the creation itself can be tested.
class CustomPrintDb : public ::testing::Test {
protected:
    void SetUp() override { drop_custom_print_tables(); }
};

} // namespace

TEST(CustomPrintStatements, AutoIncrementLeavesOnlySqliteStatementsOnce)
{
    struct Case {
        const char* sql;
        bool sqlite;
        const char* sent;
    };
    // Only the word goes, not the blanks around it, which is why "KEY AUTO_INCREMENT," becomes
    // "KEY ,". In the second case the first occurrence is removed and the other stays. With the
    // flag false the text is unchanged.
    const Case cases[] = {
        {"CREATE TABLE headers ( id INTEGER PRIMARY KEY AUTO_INCREMENT, header VARCHAR(1024) )", true,
         "CREATE TABLE headers ( id INTEGER PRIMARY KEY , header VARCHAR(1024) )"},
        {"a AUTO_INCREMENT b AUTO_INCREMENT c", true, "a  b AUTO_INCREMENT c"},
        {"CREATE TABLE headers ( id INTEGER PRIMARY KEY AUTO_INCREMENT, header VARCHAR(1024) )", false,
         "CREATE TABLE headers ( id INTEGER PRIMARY KEY AUTO_INCREMENT, header VARCHAR(1024) )"},
        {"CREATE TABLE t ( id INTEGER )", true, "CREATE TABLE t ( id INTEGER )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statement_for_dbms(c.sql, c.sqlite), c.sent) << c.sql << " sqlite " << c.sqlite;
}

// The match is on case and on the whole name, so "sqlite" and "SQLite3" both count as another
// system.
TEST(CustomPrintStatements, OnlyTheExactNameIsSqlite)
{
    const std::pair<const char*, bool> cases[] = {
        {"SQLite", true}, {"sqlite", false}, {"SQLITE", false}, {"SQLite3", false}, {"MySQL", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_sqlite_dbms_name(c.first), c.second) << c.first;
}

TEST(CustomPrintStatements, DatabaseNameStampsTheLocalTimeInSeventeenDigits)
{
    // A tm counts years from 1900 and months from 0, so 121 and 1 mean February 2021. Each part is
    // padded with zeros, the 4 to three digits: 2021 02 03 09 05 07 004 makes 17 digits.
    std::tm t{};
    t.tm_year = 2021 - 1900;
    t.tm_mon = 1;
    t.tm_mday = 3;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    EXPECT_EQ(database_stamp(t, 4), "20210203090507004");
}

// Table names cannot be bound as parameters, so they are checked before being joined into the SQL.
// A leading underscore passes; a leading digit, a blank, a quote or an empty name throws.
TEST(CustomPrintStatements, NamesGoIntoStatementsOnlyAsPlainIdentifiers)
{
    const std::pair<const char*, bool> cases[] = {
        {"motors", true},         {"PumpCurveType", true}, {"_t2", true},  {"", false},
        {"2motors", false},       {"motors;", false},      {"a b", false}, {"x; DROP TABLE motors", false},
        {"fluid_state--", false}, {"\"motors\"", false},
    };
    for (const auto& c : cases) {
        if (c.second)
            EXPECT_EQ(checked_identifier(c.first), c.first);
        else
            EXPECT_THROW(checked_identifier(c.first), std::invalid_argument) << c.first;
    }
}

TEST(CustomPrintStatements, StoredLabelsFindTheirUnits)
{
    struct Case {
        int type;
        const char* label;
        int unit; // -1: refused
    };
    const Case cases[] = {
        {PRESSURE, "psi", 0},
        {PRESSURE, "PSI", 0},       // without regard to case
        {PRESSURE, "in H2O", 3},    // a unit of its own, not "in" of a fluid named H2O
        {PRESSURE, "in Water", 10}, // fluid-column units carry the fluid's name
        {PRESSURE, "mm Light oil", 11},
        {PRESSURE, "ft Water", -1}, // only inches and millimetres name a fluid
        {TEMPERATURE,
         "\xB0"
         "C",
         2},
        {LENGTH, "furlong", -1},
        {TEMPERATURE, "", -1},
    };
    // A label that matches nothing throws rather than falling back to unit 0, which would silently
    // change the meaning of the stored number.
    for (const Case& c : cases) {
        if (c.unit >= 0)
            EXPECT_EQ(unit_id_from_label(c.type, c.label), c.unit) << c.label;
        else
            EXPECT_THROW(unit_id_from_label(c.type, c.label), custom_print_error) << c.label;
    }
}

TEST_F(CustomPrintDb, DataSourceIsSqlite)
{
    dtl::DBConnection connection;
    connection.EnsureConnected(dsn());
    EXPECT_TRUE(is_sqlite(connection));
}

TEST_F(CustomPrintDb, CreateIsSentWithoutTheFirstAutoIncrementAndRepeatsSilently)
{
    const std::string create = "CREATE TABLE headers ( id INTEGER PRIMARY KEY AUTO_INCREMENT, header VARCHAR(1024) )";
    execute_sql(dsn(), create);
    // Folded to capitals outside quotes, the blank before the removed word kept.
    EXPECT_EQ(stored_schema("HEADERS"), "CREATE TABLE HEADERS ( ID INTEGER PRIMARY KEY , HEADER VARCHAR(1024) )");
    // This row is the witness: had the repeated CREATE replaced the table, the SELECT below would
    // not find it.
    exec("INSERT INTO headers (header) VALUES ('kept')");
    EXPECT_NO_THROW(execute_sql(dsn(), create));
    EXPECT_EQ(scalar("SELECT header FROM headers"), "kept") << "the second run changed nothing";
}

TEST_F(CustomPrintDb, ARefusedStatementOtherThanCreatingAnExistingTableIsAnError)
{
    // Refused for what they say, not because the table is there.
    for (const char* sql : {"CREATE TABLE twice ( a INTEGER, a INTEGER )", "CREATE TABLE ( a INTEGER )",
                            "INSERT INTO no_such_table VALUES (1)"})
        EXPECT_THROW(execute_sql(dsn(), sql), dtl::DBException) << sql;
    // The refused CREATE must leave no table behind; "<no row>" is what the helper gives when the
    // schema has no such entry.
    EXPECT_EQ(stored_schema("TWICE"), "<no row>");

    // Dropping a table that is not there fails; dropping one that is, succeeds once.
    EXPECT_THROW(drop_table(dsn(), "no_such_table"), dtl::DBException);
    // The second drop of the same name must fail again, so a drop is not repeatable the way a
    // creation is.
    exec("CREATE TABLE dropped ( a INTEGER )");
    EXPECT_NO_THROW(drop_table(dsn(), "dropped"));
    EXPECT_EQ(stored_schema("dropped"), "<no row>");
    EXPECT_THROW(drop_table(dsn(), "dropped"), dtl::DBException);
}

TEST_F(CustomPrintDb, UnknownDataSourceIsAnError)
{
    EXPECT_THROW(execute_sql("DSN=VORTANO_NO_SUCH_SOURCE;", "CREATE TABLE x ( a INTEGER )"), dtl::DBException);
    EXPECT_THROW(drop_table("DSN=VORTANO_NO_SUCH_SOURCE;", "x"), dtl::DBException);
}

TEST_F(CustomPrintDb, LastInsertIdIsTheKeyOfTheConnectionsOwnInsert)
{
    exec("CREATE TABLE headers ( id INTEGER PRIMARY KEY, header VARCHAR(1024) )");
    // With 41 as the largest key, SQLite gives the next row 42. A known start makes the expected
    // key exact.
    exec("INSERT INTO headers (id, header) VALUES (41, 'before')");
    dtl::DBConnection connection;
    connection.EnsureConnected(dsn());
    // Run on the same connection that is asked for the key below, because SQLite keeps the last
    // inserted key per connection.
    dtl::DBStmt("INSERT INTO headers (header) VALUES ('mine')", connection, false).Execute();
    EXPECT_EQ(get_last_insert_id(connection), 42);
    EXPECT_EQ(inserted_key(connection, "headers"), 42);

    // Without a connection the plain query answers 0, and inserted_key turns that into an
    // exception so that 0 is not stored as a key.
    dtl::DBConnection never_connected;
    EXPECT_EQ(get_last_insert_id(never_connected), 0);
    EXPECT_THROW(inserted_key(never_connected, "headers"), custom_print_error);
}

TEST_F(CustomPrintDb, DropTableAndLinkTable)
{
    // The table name joins the two names with an underscore, and each column is a name followed by
    // ID.
    link_table_connection link(dsn(), "pumps", "motors");
    EXPECT_EQ(link.create_statement(), "CREATE TABLE pumps_motors( pumpsID INTEGER, motorsID INTEGER )");
    link.create_table();
    link.CommitAll();
    // This text is stored with its case as written, unlike the statement sent through execute_sql
    // above, which arrives in capitals.
    EXPECT_EQ(stored_schema("pumps_motors"), "CREATE TABLE pumps_motors( pumpsID INTEGER, motorsID INTEGER )");
    EXPECT_NO_THROW(link.create_table()) << "an existing link table is no failure";

    drop_table(dsn(), "pumps_motors");
    EXPECT_EQ(stored_schema("pumps_motors"), "<no row>");
    // The second name is refused on construction, before any statement is built from it.
    EXPECT_THROW(link_table_connection(dsn(), "pumps", "motors; DROP TABLE x"), std::invalid_argument);
}

TEST_F(CustomPrintDb, DatabasesAreNamedFromThePrefix)
{
    // SQLite has no CREATE DATABASE: the refused statement is reported, not ignored.
    EXPECT_THROW(create_database(dsn(), "print"), dtl::DBException);
    // The exception type tells the two failures apart: a bad prefix is rejected by the name check,
    // a good one gets as far as the database and is refused there.
    EXPECT_THROW(create_database(dsn(), "print; DROP TABLE x"), std::invalid_argument);
    EXPECT_THROW(drop_database(dsn(), "print2021"), dtl::DBException);
}

} // namespace custom_print_db_test
