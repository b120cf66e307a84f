/*
 * Runs GetFieldInfo against a real gauges table over the ODBC test data source and checks the
 * names, type codes, offsets and key columns it reports. The field list and the key strings are
 * in/out arguments, so the tests look at what the call left in them as well as at the returned
 * VariantRowFields. The fixture rebuilds the table on separate, committed connections before conn
 * opens.
 */
#include <tdr/dtl/column_info.h>

#include <gtest/gtest.h>

#include "dtl_test_support.h"

namespace column_info_test {

using namespace dtl;
using dtl_test::Exec;
using dtl_test::TestDSN;

namespace {

class ColumnInfo : public ::testing::Test {
protected:
    void SetUp() override {
        Exec("DROP TABLE IF EXISTS gauges");
        Exec("CREATE TABLE gauges (id INTEGER PRIMARY KEY, label VARCHAR(20), reading DOUBLE, raw BLOB)");
        conn.EnsureConnected(TestDSN());
    }
    DBConnection conn;
};

}  // namespace

TEST_F(ColumnInfo, DescribesColumnsAndParameters) {
    tstring fields = "label, reading", keys;
    std::vector<tstring> auto_keys;
    // The (?) in the postfix yields a third entry after the two columns, flagged as a parameter
    // and named by its position, "0".
    const VariantRowFields f = GetFieldInfo("gauges", fields, "where id = (?)", keys, auto_keys, 0, conn);
    EXPECT_EQ(f.names, std::vector<tstring>({"label", "reading", "0"}));
    ASSERT_EQ(f.types.size(), 3u);
    EXPECT_EQ(f.types[0].type_id, 's');
    EXPECT_EQ(f.types[1].type_id, 'd');
    EXPECT_TRUE(f.types[2].is_param);
    EXPECT_FALSE(f.types[0].is_param);
    // The second offset is exactly the size of the first field, with no padding counted between
    // them.
    EXPECT_EQ(f.offsets[1], std::uint32_t(f.types[0].size));
    EXPECT_EQ(fields, "label, reading") << "key mode 0 rewrites nothing";
    EXPECT_TRUE(auto_keys.empty());
}

TEST_F(ColumnInfo, KeyModeAddsRowIdentifyingColumns) {
    tstring fields = "label", keys;
    std::vector<tstring> auto_keys;
    const VariantRowFields f = GetFieldInfo("gauges", fields, "", keys, auto_keys, 2, conn);
    // The SQLite driver identifies rows by its _ROWID_ column.
    EXPECT_EQ(auto_keys, std::vector<tstring>({"_ROWID_"}));
    EXPECT_EQ(fields, "label, _ROWID_");
    EXPECT_EQ(keys, "_ROWID_");
    EXPECT_EQ(f.names, std::vector<tstring>({"label", "_ROWID_"}));

    tstring joined = "g1.label", joined_keys;
    std::vector<tstring> none;
    GetFieldInfo("gauges g1, gauges g2", joined, "", joined_keys, none, 2, conn);
    EXPECT_TRUE(none.empty()) << "no key search over several tables";
    EXPECT_EQ(joined, "g1.label");
}

TEST_F(ColumnInfo, AllColumnsTakeTheDriversNames) {
    tstring fields = "*", keys;
    std::vector<tstring> auto_keys;
    const VariantRowFields f = GetFieldInfo("gauges", fields, "", keys, auto_keys, 0, conn);
    EXPECT_EQ(f.names, std::vector<tstring>({"id", "label", "reading", "raw"}));
    // The BLOB column reports a capital S, distinct from the lower-case s that label reports
    // above.
    EXPECT_EQ(f.types[3].type_id, 'S');
}

TEST_F(ColumnInfo, DuplicateNamesAreQualified) {
    Exec("DROP TABLE IF EXISTS other");
    Exec("CREATE TABLE other (id INTEGER, label TEXT)");
    tstring fields, keys;
    std::vector<tstring> auto_keys;
    // With an empty field list the whole SELECT goes in the table argument. Both result columns
    // are called label, and the test asks only that the reported names differ, not for a
    // particular qualifier.
    const VariantRowFields f =
        GetFieldInfo("SELECT gauges.label, other.label FROM gauges, other", fields, "", keys, auto_keys, 2, conn);
    ASSERT_EQ(f.names.size(), 2u);
    EXPECT_NE(f.names[0], f.names[1]);
}

TEST_F(ColumnInfo, LongTableNameForKeySearch) {
    // The 36-character table is really created, so the exception comes from the length of the name
    // and not from a missing table.
    const tstring table(36, 't');
    Exec("DROP TABLE IF EXISTS " + table);
    Exec("CREATE TABLE " + table + " (a INTEGER)");
    tstring fields = "a", keys;
    std::vector<tstring> auto_keys;
    try {
        GetFieldInfo(table, fields, "", keys, auto_keys, 2, conn);
        FAIL();
    } catch (const ETIException& ex) {
        EXPECT_EQ(ex.Message(), "Table name string too long!");
    }
}

} // namespace column_info_test
