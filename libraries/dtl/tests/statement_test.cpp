/*
 * Runs DBStmt against a live SQLite database through ODBC, from allocation and execution to
 * fetching, parameters and failure. Each test gets a fresh pumps table with one row and its own
 * connection. Fetch and GetData return true when there is no more data, so EXPECT_FALSE on them
 * means that data was read. Errors arrive as DBException carrying the driver's diagnostics, and
 * only certain SQLSTATEs make the statement invalid.
 */
#include <tdr/dtl/statement.h>

#include <gtest/gtest.h>

#include "dtl_test_support.h"

#include <algorithm>
#include <cstring>

namespace statement_test {

using namespace dtl;
using dtl_test::Exec;
using dtl_test::Scalar;
using dtl_test::TestDSN;

namespace {

class Statement : public ::testing::Test {
protected:
    // The table is dropped first so that rows left by an earlier test cannot collide with the
    // unique name or the primary key. The single row has NULL in note and, as it is not listed, in
    // data.
    void SetUp() override {
        Exec("DROP TABLE IF EXISTS pumps");
        Exec("CREATE TABLE pumps (id INTEGER PRIMARY KEY, name VARCHAR(40) UNIQUE, note TEXT, data BLOB)");
        Exec("INSERT INTO pumps (id, name, note) VALUES (1, 'P-100', NULL)");
        conn.EnsureConnected(TestDSN());
    }
    // Belongs to the fixture, so it outlives the statements, which are local to the test bodies.
    DBConnection conn;
};

}  // namespace

TEST_F(Statement, InvalidStatementRaisesDriverDiagnostics) {
    DBStmt stmt(tstring("SELECT * FROM no_such_table"), conn, false);
    try {
        stmt.Execute();
        FAIL() << "executed";
    } catch (const DBException& ex) {
        EXPECT_EQ(ex.Method(), "DBStmt::Execute()");
        EXPECT_EQ(ex.Message(), "Unable to execute statement \"SELECT * FROM no_such_table\"");
        const auto summary = ex.GetDiagSummary();
        // An SQLSTATE is always five characters.
        EXPECT_EQ(summary.first.size(), 5u);
        EXPECT_NE(summary.second.find("no such table"), tstring::npos) << summary.second;
        EXPECT_NE(tstring(ex.what()).find("SQLSTATE = " + summary.first), tstring::npos);
        // Which state is reported is up to the driver, so the expected validity is worked out from
        // the list instead of being fixed.
        const auto& states = InvalidatingSQLStates();
        const bool invalidating = std::find(states.begin(), states.end(), summary.first) != states.end();
        EXPECT_EQ(stmt.valid(), !invalidating);
    }
}

TEST_F(Statement, ErrorOutsideTheInvalidatingStatesLeavesStatementUsable) {
    DBStmt stmt(tstring("SELECT id FROM pumps"), conn);
    EXPECT_FALSE(stmt.Fetch());
    char buf[8];
    SQLLEN ind = 0;
    try {
        // The result has a single column, number 0, so this read must fail.
        stmt.GetData(41, SQL_C_CHAR, buf, sizeof buf, &ind);
        FAIL();
    } catch (const DBException& ex) {
        EXPECT_EQ(ex.Method(), "DBStmt::GetData()");
        EXPECT_EQ(ex.Message(), "SQLGetData() failed for column #41 in statement \"SELECT id FROM pumps\"!  \n"
                                "(Remember: Column numbers are zero-index based!)DB expected type incompatible with C++ type!");
        const auto& states = InvalidatingSQLStates();
        // Asserted first, because the validity check below means something only if the reported
        // state is outside the list.
        ASSERT_EQ(std::find(states.begin(), states.end(), ex.GetDiagSummary().first), states.end())
            << ex.GetDiagSummary().first;
    }
    EXPECT_TRUE(stmt.valid());
}

TEST_F(Statement, FetchesBoundAndPieceReadColumns) {
    DBStmt stmt(tstring("SELECT id, name, note FROM pumps"), conn);
    long id = 0;
    SQLLEN id_ind = 0;
    // Binding comes before the first Fetch, which executes the statement and fills id. The other
    // two columns are left unbound and read piecewise with GetData.
    stmt.BindCol(0, SQL_C_SLONG, &id, sizeof id, &id_ind);
    EXPECT_FALSE(stmt.Fetch());
    EXPECT_EQ(id, 1);
    char name[8] = {0};
    SQLLEN ind = 0;
    EXPECT_FALSE(stmt.GetData(1, SQL_C_CHAR, name, sizeof name, &ind));
    EXPECT_STREQ(name, "P-100");
    EXPECT_EQ(ind, 5);
    char note[8] = {'x'};
    EXPECT_FALSE(stmt.GetData(2, SQL_C_CHAR, note, sizeof note, &ind)) << "a NULL column is not 'no data'";
    // ODBC itself reports SQL_NULL_DATA, a negative indicator; callers of this GetData see 0
    // instead.
    EXPECT_EQ(ind, 0) << "a NULL column reads as zero length";
    EXPECT_TRUE(stmt.Fetch());
    EXPECT_TRUE(stmt.Fetch()) << "an exhausted result stays exhausted";
}

TEST_F(Statement, UpdateOfNoRowIsNoError) {
    DBStmt stmt(tstring("UPDATE pumps SET name = 'x' WHERE id = 42"), conn);
    const SQLRETURN rc = stmt.Execute();
    // ODBC 3 lets a driver answer SQL_NO_DATA when an update touches no row, while others report
    // plain success. Both must count as executed.
    EXPECT_TRUE(rc == SQL_NO_DATA || rc == SQL_SUCCESS) << rc;
    EXPECT_TRUE(stmt.IsExecuted());
    EXPECT_EQ(stmt.RowCount(), 0);
}

TEST_F(Statement, DataAtExecution) {
    DBStmt stmt(tstring("INSERT INTO pumps (id, note) VALUES (2, ?)"), conn);
    const tstring note(3000, 'n');
    // The macro encodes the length as a negative number, -3000 - 100 = -3100, which tells the
    // driver that the value comes later. The parameter is bound to the address of ind, so ind must
    // stay alive until execution.
    SQLLEN ind = SQL_LEN_DATA_AT_EXEC(SQLLEN(note.size()));
    // The value pointer is no address of data here but a token, which ParamData returns to say
    // which parameter is wanted.
    stmt.BindParam(0, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_LONGVARCHAR, note.size(), 0,
                   reinterpret_cast<SQLPOINTER>(1), 0, &ind);
    ASSERT_EQ(stmt.Execute(), SQL_NEED_DATA);
    SQLPOINTER token = nullptr;
    ASSERT_EQ(stmt.ParamData(&token), SQL_NEED_DATA);
    EXPECT_EQ(token, reinterpret_cast<SQLPOINTER>(1));
    // Sends three pieces, at 0, 1000 and 2000. The fixed piece length works because 3000 is a
    // multiple of it.
    for (std::size_t at = 0; at < note.size(); at += 1000)
        stmt.PutData(const_cast<char*>(note.data() + at), 1000);
    // With no parameter left to supply, this second call completes the execution.
    const SQLRETURN done = stmt.ParamData(&token);
    EXPECT_TRUE(done == SQL_SUCCESS || done == SQL_NO_DATA) << done;
    // Scalar is not given this connection, so the insert is committed before it reads.
    conn.CommitAll();
    EXPECT_EQ(Scalar("SELECT LENGTH(note) FROM pumps WHERE id = 2"), "3000");
}

TEST_F(Statement, CatalogPseudoQueries) {
    // The catalog function name ignores case, and blanks around the commas do no harm. The column
    // pattern comes before the table.
    DBStmt columns(tstring("_sqlcolumns , name , pumps"), conn);
    EXPECT_FALSE(columns.Fetch());
    char name[64] = {0};
    SQLLEN ind = 0;
    columns.GetData(3, SQL_C_CHAR, name, sizeof name, &ind);  // COLUMN_NAME
    EXPECT_STREQ(name, "name");
    EXPECT_TRUE(columns.Fetch());

    // The star stands for all columns: id, name, note and data.
    DBStmt all(tstring("_SQLColumns, *, pumps"), conn);
    int count = 0;
    while (!all.Fetch())
        ++count;
    EXPECT_EQ(count, 4);

    DBStmt misspelt(tstring("_SQLTable, pumps"), conn);
    try {
        misspelt.Execute();
        FAIL();
    } catch (const DBException& ex) {
        EXPECT_EQ(ex.Message(), "Unrecognized SQL catalog function \"_SQLTable, pumps\".  Did you forget a comma?");
    }
    // The failed lookup invalidates the statement, so the second attempt ends in the validity
    // check and a different exception.
    EXPECT_FALSE(misspelt.valid());
    EXPECT_THROW(misspelt.Execute(), ValidityException);
}

TEST_F(Statement, FoldCaseAndAttributes) {
    // The last argument turns folding on. SQLite ignores case in table and column names, so the
    // folded query still finds the row.
    DBStmt folded(tstring("select name from pumps where name = 'P-100'"), conn, true, true);
    EXPECT_EQ(folded.QueryText(), "SELECT NAME FROM PUMPS WHERE NAME = 'P-100'");
    EXPECT_FALSE(folded.Fetch());

    DBStmt stmt(tstring("SELECT 1"), conn);
    EXPECT_FALSE(stmt.HasStmtAttr(SQL_ATTR_CONCURRENCY)) << "only SQL Server statements carry it";
    // Set before Initialize, when no handle exists yet; the value has to be remembered and applied
    // later.
    stmt.SetStmtAttr(SQL_ATTR_MAX_ROWS, 5, SQL_IS_UINTEGER);
    stmt.Initialize();
    SQLULEN max_rows = 0;
    stmt.GetStmtAttr(SQL_ATTR_MAX_ROWS, &max_rows, SQL_IS_UINTEGER, nullptr);
    EXPECT_EQ(max_rows, 5u) << "recorded attributes are applied at allocation";
}

TEST_F(Statement, ValidityFollowsTheHandle) {
    DBStmt stmt(tstring("SELECT 1"), conn);
    EXPECT_TRUE(stmt.valid());
    // A statement can be valid without a handle: asking for one before Initialize throws, yet
    // valid() is true.
    EXPECT_THROW(stmt.GetHSTMT(), DBException);
    stmt.Initialize();
    EXPECT_TRUE(stmt.IsReady());
    DBStmt copy(stmt);
    EXPECT_FALSE(copy.IsAllocated()) << "a copy starts unallocated";
    stmt.Destroy();
    EXPECT_EQ(stmt.GetState(), 0);
    EXPECT_TRUE(stmt.valid());
    EXPECT_FALSE(stmt.Fetch()) << "fetching executes first";

    DBStmt other(tstring("SELECT 2"), conn);
    // The invalid mark must travel with the swap, leaving stmt invalid and other usable.
    other.invalidate();
    stmt.swap(other);
    EXPECT_FALSE(stmt.valid());
    EXPECT_EQ(other.QueryText(), "SELECT 1");
    EXPECT_TRUE(other.valid());
}

TEST_F(Statement, BestRowIdColumns) {
    // At 52 characters the name is long enough to expose a short name buffer.
    const tstring long_name = "impeller_diameter_of_the_largest_trim_in_millimetres";
    Exec("DROP TABLE IF EXISTS trims");
    Exec("CREATE TABLE trims (" + long_name + " INTEGER UNIQUE NOT NULL, note TEXT)");

    // The SQLite driver identifies a row by a unique column where the table has one.
    EXPECT_EQ(GetBestRowIdColumns("pumps", conn), std::vector<tstring>({"name"}));
    // A long name is the whole name: cut, it would name another column or none.
    EXPECT_EQ(GetBestRowIdColumns("trims", conn), std::vector<tstring>({long_name}));
    const std::vector<RowIdColumn> typed = GetBestRowIdColumnTypes("trims", conn);
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(typed[0].name, long_name);
    EXPECT_EQ(typed[0].sql_type, SQL_INTEGER);
}

} // namespace statement_test
