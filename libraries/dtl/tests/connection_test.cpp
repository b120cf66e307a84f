/*
 * Exercises the life of a DBConnection against the SQLite test source: connecting, reconnecting,
 * releasing, and what its destructor does with pending work. Tests that check the fate of a
 * transaction write through one connection and count rows with Scalar, which opens another and so
 * sees only what was committed. Inner blocks matter throughout, since leaving one runs the
 * destructor under test. The rest covers password masking, the statement log, the DBMS codes and
 * the list of data sources.
 */
#include <tdr/dtl/connection.h>
#include <tdr/dtl/statement.h>

#include <gtest/gtest.h>

#include "dtl_test_support.h"

#include <tdr/utility/testing/scratch_folder.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace connection_test {

using namespace dtl;
using dtl_test::Exec;
using dtl_test::Scalar;
using dtl_test::TestDSN;

TEST(Connection, ConnectsAndLearnsTheDataSource) {
    DBConnection conn;
    EXPECT_FALSE(conn.IsConnected());
    conn.EnsureConnected(TestDSN());
    ASSERT_TRUE(conn.IsConnected());
    EXPECT_EQ(conn.GetDBMSName(), "SQLite");
    EXPECT_EQ(conn.GetDBMSEngine(), DBMS_OTHER);
    EXPECT_FALSE(conn.GetQuoteChar().empty());
    EXPECT_FALSE(conn.GetDriverName().empty());
    EXPECT_LE(conn.GetDriverName().size(), 23u);
    EXPECT_FALSE(conn.GetAutoCommit());
    EXPECT_NE(conn.GetDSN().find("VORTANO_DTL_TEST"), tstring::npos);

    // The completed connect string is what a second call compares with.
    const SQLHDBC handle = conn.GetHDBC();
    conn.EnsureConnected(conn.GetDSN());
    EXPECT_EQ(conn.GetHDBC(), handle);
    conn.EnsureConnected(TestDSN());
    // The driver may or may not extend the short string when it completes it. Either outcome
    // passes, as long as the handle is kept exactly when the stored string equals the requested
    // one.
    EXPECT_EQ(conn.GetHDBC() == handle, conn.GetDSN() == TestDSN());
    EXPECT_TRUE(conn.IsConnected());
}

TEST(Connection, DBMSCodesByNamePrefix) {
    struct Case {
        const char* name;
        int code;
    };
    // The cases pin the matching rule: letter case is ignored ("microsoft", "excel"), text after
    // the prefix is allowed ("Oracle9"), and a name shorter than the prefix, such as "Micro",
    // falls to DBMS_OTHER.
    const Case cases[] = {{"microsoft SQL server 2019", DBMS_SQL_SERVER}, {"MySQL", DBMS_MYSQL},
                          {"Oracle9", DBMS_ORACLE},        {"OpenRDA", DBMS_OPENRDA},
                          {"Access", DBMS_ACCESS},         {"excel", DBMS_EXCEL},
                          {"SQLite", DBMS_OTHER},          {"Micro", DBMS_OTHER}};
    for (const Case& c : cases)
        EXPECT_EQ(DBMSCodeOf(c.name), c.code) << c.name;
}

TEST(Connection, FailedConnectMasksThePassword) {
    DBConnection conn;
    try {
        conn.EnsureConnected("DSN=NO_SUCH_SOURCE;UID=u;PWD=s3cret");
        FAIL() << "connected to a data source that does not exist";
    } catch (const DBException& ex) {
        EXPECT_EQ(ex.Method(), "DBConnection::Connect(const TCHAR *DSN)");
        // Only the PWD value is replaced by asterisks; the source name and UID stay readable in
        // the message.
        EXPECT_EQ(ex.Message(), "Unable to connect to database using DSN DSN=NO_SUCH_SOURCE;UID=u;PWD=****! \n\n");
        EXPECT_EQ(tstring(ex.what()).find("s3cret"), tstring::npos);
        EXPECT_FALSE(ex.GetDiagnostics().empty()) << "the driver manager's diagnostics are collected";
    }
    EXPECT_FALSE(conn.IsConnected());
    EXPECT_NO_THROW(conn.Release());
}

TEST(Connection, ReleaseIsSafeToRepeat) {
    DBConnection never;
    EXPECT_NO_THROW(never.Release());
    DBConnection conn;
    conn.EnsureConnected(TestDSN());
    conn.Release();
    EXPECT_FALSE(conn.IsConnected());
    EXPECT_NO_THROW(conn.Release());
    // Asking for the handle after a release raises an exception instead of handing out a null
    // handle.
    EXPECT_THROW(conn.GetHDBC(), DBException);
    conn.EnsureConnected(TestDSN());
    EXPECT_TRUE(conn.IsConnected()) << "a released connection connects again";
}

TEST(Connection, ReleaseCommitsButUnwindingRollsBack) {
    Exec("DROP TABLE IF EXISTS released");
    Exec("CREATE TABLE released (n INTEGER)");
    {
        DBConnection conn;
        conn.EnsureConnected(TestDSN());
        // The temporary statement is destroyed at the end of this line, before conn leaves its
        // block, so the commit in the destructor runs with no statement left on the connection.
        DBStmt(tstring("INSERT INTO released VALUES (1)"), conn, false).Execute();
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM released"), "1");
    try {
        DBConnection conn;
        conn.EnsureConnected(TestDSN());
        DBStmt(tstring("INSERT INTO released VALUES (2)"), conn, false).Execute();
        // Unwinding destroys conn while an exception is in flight, which turns the commit on
        // release into a rollback. Row 2 is lost and the count stays at 1.
        throw std::runtime_error("work failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM released"), "1") << "the interrupted work was rolled back";
    {
        DBConnection conn;
        conn.EnsureConnected(TestDSN());
        DBStmt(tstring("INSERT INTO released VALUES (3)"), conn, false).Execute();
        // No exception is in flight here; marking the connection invalid is enough to make its
        // destructor roll back row 3.
        conn.invalidate();
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM released"), "1") << "an invalid connection is rolled back";
}

TEST(Connection, ACommitThatFailsInTheDestructorIsLogged) {
    // A deferred foreign key fails only at the commit, which the destructor makes.
    const tstring with_keys = tstring(TestDSN()) + ";FKSupport=1";
    Exec("DROP TABLE IF EXISTS child");
    Exec("DROP TABLE IF EXISTS parent");
    Exec("CREATE TABLE parent (id INTEGER PRIMARY KEY)");
    Exec("CREATE TABLE child (parent_id INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)");
    // The capture is created outside the block so that it is still listening when the connection's
    // destructor runs.
    tdr::testing::log_capture log;
    {
        DBConnection conn;
        conn.EnsureConnected(with_keys);
        // No parent has id 42, yet the insert itself succeeds because the check is deferred. The
        // commit then fails, the destructor logs it instead of throwing, and the child table stays
        // empty.
        DBStmt(tstring("INSERT INTO child VALUES (42)"), conn, false).Execute();
    }
    EXPECT_TRUE(log.contains("Releasing a connection failed: ")) << log.text();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM child"), "0");
}

TEST(Connection, AConnectionTheDriverWillNotLetGoIsKeptAndFreedLater) {
    Exec("DROP TABLE IF EXISTS waiting");
    Exec("CREATE TABLE waiting (t VARCHAR(10))");
    DBConnection conn;
    conn.EnsureConnected(TestDSN());
    const SQLHDBC handle = conn.GetHDBC();
    // A statement that waits for its parameter's data at execution holds the connection: the
    // driver manager refuses both the end of the transaction and the disconnect meanwhile.
    SQLHSTMT statement = SQL_NULL_HSTMT;
    ASSERT_TRUE(RETCODE_OK(SQLAllocHandle(SQL_HANDLE_STMT, handle, &statement)));
    // ODBC keeps the address of this indicator and reads it at execution, so it has to outlive the
    // bind call.
    SQLLEN indicator = SQL_DATA_AT_EXEC;
    // The pointer value 1 is only a token for a data-at-execution parameter, which the driver
    // hands back to identify it; it is not read as an address.
    ASSERT_TRUE(RETCODE_OK(SQLBindParameter(statement, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0,
                                            reinterpret_cast<SQLPOINTER>(1), 0, &indicator)));
    char sql[] = "INSERT INTO waiting VALUES (?)";
    ASSERT_EQ(SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(sql), SQL_NTS), SQL_NEED_DATA);

    EXPECT_THROW(conn.Release(), DBException);
    EXPECT_TRUE(conn.IsConnected()) << "the handle that could not be freed is still the connection's";
    EXPECT_EQ(conn.GetHDBC(), handle);

    // Cancelling ends the wait for parameter data. Only then can the statement be freed and the
    // second Release go through.
    SQLCancel(statement);
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    EXPECT_NO_THROW(conn.Release());
    EXPECT_FALSE(conn.IsConnected());
    SQLCHAR name[64] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQLGetInfo(handle, SQL_DBMS_NAME, name, sizeof name, &length), SQL_INVALID_HANDLE)
        << "the handle is freed, not left behind";
}

TEST(Connection, StatementLog) {
    DBConnection conn;
    conn.EnsureConnected(TestDSN());
    conn.EnableStatementLog();
    DBStmt stmt(tstring("SELECT 1"), conn, false);
    stmt.Execute();
    // The first SELECT leaves its cursor open, so it is closed before the same statement runs
    // again.
    stmt.CloseOpenCursor();
    stmt.Execute();
    DBStmt(tstring("SELECT 2"), conn, false).Execute();
    // Executions are logged, not statement objects: "SELECT 1" ran twice and "SELECT 2" once,
    // giving three entries but two distinct texts.
    EXPECT_EQ(conn.StatementLog().size(), 3u);
    EXPECT_EQ(conn.DistinctStatementCount(), 2u);
    std::ostringstream all, distinct;
    conn.PrintStatementLog(all);
    conn.PrintDistinctStatements(distinct);
    EXPECT_EQ(all.str(), "SELECT 1\n\nSELECT 1\n\nSELECT 2\n\n");
    EXPECT_EQ(distinct.str(), "SELECT 1\n\nSELECT 2\n\n");
    conn.ClearStatementLog();
    EXPECT_TRUE(conn.StatementLog().empty());
}

TEST(Connection, ListsDataSources) {
    const auto sources = DBConnection::GetDataSources();
    // The machine may define other sources too, so the test searches for its own instead of
    // comparing the whole list.
    EXPECT_TRUE(std::any_of(sources.begin(), sources.end(),
                            [](const std::pair<tstring, tstring>& s) { return s.first == "VORTANO_DTL_TEST"; }));
}

} // namespace connection_test
