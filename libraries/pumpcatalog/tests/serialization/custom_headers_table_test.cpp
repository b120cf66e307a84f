// The report header pairs of a printout in custom_headers and header_pairs.

#include <tdr/pumpcatalog/serialization/custom_headers_table.h>

#include "custom_print_test_support.h"

namespace custom_headers_table_test {

using namespace tdr::pump_catalog::serialization;
using namespace custom_print_test;

namespace {

// Each test starts with both tables present and empty, so counts over a whole table are exact.
class CustomHeaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        drop_custom_print_tables();
        create_custom_headers_tables(dsn());
    }

    // Counts the pairs directly in SQL, since reading them through read_custom_headers would not
    // reveal rows that it fails to return.
    static std::string pair_count(std::int32_t key)
    {
        return scalar("SELECT COUNT(*) FROM header_pairs WHERE custom_header_id = " + std::to_string(key));
    }
};

} // namespace

// The comparison is exact, runs of blanks included, so tidying the spacing in either statement
// fails here. One piece ends and the next begins inside such a run.
TEST(CustomHeadersStatements, KeepTheirBlankRuns)
{
    EXPECT_EQ(custom_headers_create_statement(),
              "CREATE TABLE custom_headers ( id               INTEGER PRIMARY KEY AUTO_INCREMENT, dummy            "
              "INTEGER )");
    EXPECT_EQ(header_pairs_create_statement(),
              "CREATE TABLE header_pairs ( custom_header_id   INTEGER, name               VARCHAR(128), value       "
              "       VARCHAR(128) )");
}

TEST_F(CustomHeaders, AreCreatedOnSqliteAndASecondCreationKeepsTheRows)
{
    EXPECT_EQ(stored_schema("CUSTOM_HEADERS"), as_sent_to_sqlite(custom_headers_create_statement()));
    EXPECT_EQ(stored_schema("HEADER_PAIRS"), as_sent_to_sqlite(header_pairs_create_statement()));
    // One pair is stored before the second creation; the count of 1 afterwards shows that the
    // table was neither replaced nor emptied.
    write_custom_headers(dsn(), {{"a", "b"}});
    create_custom_headers_tables(dsn());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM header_pairs"), "1");
}

TEST_F(CustomHeaders, PairsComeBackInOrderWithEmptyTextsAndRepeatedNames)
{
    // The repeated name rules out storage keyed by name, and the apostrophe and quotes must not
    // end the SQL text early. The long note is 120 characters plus 5, so 125 of the 128 the column
    // declares.
    const struct {
        const char* what;
        header_pair_list pairs;
    } cases[] = {
        {"none", {}},
        {"three", {{"Project", "North plant"}, {"Engineer", "A. O'Neil"}, {"Tag", "P-101"}}},
        {"empty texts and a repeated name", {{"", "value"}, {"name", ""}, {"name", "again"}}},
        {"quotes and long text", {{"Note", std::string(120, 'x') + "'\";--"}}},
    };
    for (const auto& c : cases) {
        // Even an empty list gets a row in custom_headers and a positive key.
        const auto key = write_custom_headers(dsn(), c.pairs);
        EXPECT_GT(key, 0) << c.what;
        EXPECT_EQ(read_custom_headers(dsn(), key), c.pairs) << c.what;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM custom_headers WHERE id = " + std::to_string(key)), "1") << c.what;
    }
    // Empty texts are texts, not NULLs.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM header_pairs WHERE name IS NULL OR value IS NULL"), "0");
}

TEST_F(CustomHeaders, DeleteRemovesOnlyItsOwnPrintoutsRows)
{
    const auto first = write_custom_headers(dsn(), {{"a", "1"}, {"b", "2"}});
    const auto second = write_custom_headers(dsn(), {{"c", "3"}});
    EXPECT_NE(first, second);
    {
        // Deletion works on a connection the caller has opened, whereas the write and read take
        // the data source. It is released before the results are checked.
        dtl::DBConnection connection;
        connection.EnsureConnected(dsn(), false, false);
        delete_custom_headers(first, connection);
        // A key without any rows is no error.
        delete_custom_headers(999999, connection);
        connection.Release();
    }
    EXPECT_EQ(pair_count(first), "0");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM custom_headers WHERE id = " + std::to_string(first)), "0");
    // A deleted key reads as an empty list, the same as a printout stored with no pairs.
    EXPECT_TRUE(read_custom_headers(dsn(), first).empty());
    EXPECT_EQ(read_custom_headers(dsn(), second), (header_pair_list{{"c", "3"}}));
}

TEST_F(CustomHeaders, AMissingTableFailsTheWrite)
{
    // Only the pairs table goes; custom_headers remains, so the failure comes from storing the
    // pair.
    exec("DROP TABLE header_pairs");
    EXPECT_THROW(write_custom_headers(dsn(), {{"a", "b"}}), dtl::DBException);
}

} // namespace custom_headers_table_test
