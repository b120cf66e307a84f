/*
 * Pins down the exact text and class of the layer's exceptions, the state bits of dtl_ios_base and
 * the validity flag of ValidatedObject. Diagnostics are tested two ways: with records written in
 * by a test subclass, so that the whole text can be compared, and with records a real SQLite
 * driver leaves on a statement handle. The dispatcher tests check that a raised exception keeps
 * its own class, while warnings are dropped. Most expectations compare whole strings, so a change
 * of wording or of a newline in the messages shows up here.
 */
#include <tdr/dtl/errors.h>
#include <tdr/dtl/validated.h>

#include <gtest/gtest.h>

#include <string>

namespace errors_test {

using namespace dtl;

namespace {

// A DBException with records given directly, standing in for a driver's diagnostics.
struct RecordedDBException : DBException {
    // The base gets null handles and so collects nothing; the given records are then stored
    // directly in its diagnostics.
    RecordedDBException(std::initializer_list<DiagRecord> records)
        : DBException("DBStmt::Execute()", "Unable to execute statement", nullptr, nullptr) {
        diagnostics.assign(records);
    }
};

// Adds nothing of its own. Its name and its namespace are part of the messages expected below, so
// renaming or moving it changes them.
class Probe : public ValidatedObject {};

}  // namespace

TEST(Exceptions, RootTextIsThreeLines) {
    RootException ex("jtime_c::operator timestamp_t()", "Invalid time held by class.");
    EXPECT_STREQ(ex.what(),
                 "Exception type: RootException\n"
                 "Method: jtime_c::operator timestamp_t()\n"
                 "Error Message: Invalid time held by class.\n");
    EXPECT_EQ(tstring(ex.what()), ex.FullText());
}

TEST(Exceptions, MembersNameTheirOwnType) {
    EXPECT_EQ(VariantException("m", "x").ExceptionType(), "VariantException");
    EXPECT_EQ(ETIException("m", "x").ExceptionType(), "ETIException");
    EXPECT_EQ(DBException("m", "x").ExceptionType(), "DBException");
    EXPECT_EQ(tstring(ETIException("GenericCmp()", "Unable").what()),
              "Exception type: ETIException\nMethod: GenericCmp()\nError Message: Unable\n");
}

TEST(Exceptions, DBExceptionWithoutHandlesHasNoDiagnostics) {
    DBException ex("DBView::BuildQry()", "Invalid statement type!");
    EXPECT_TRUE(ex.GetDiagnostics().empty());
    EXPECT_EQ(ex.GetDiagSummary(), std::make_pair(tstring(), tstring()));
    EXPECT_EQ(tstring(ex.what()), "Exception type: DBException\nMethod: DBView::BuildQry()\n"
                                  "Error Message: Invalid statement type!\n");
}

TEST(Exceptions, DBExceptionListsEveryRecord) {
    // The native codes cover a positive, a negative and a zero value, each of which must be
    // printed as it is.
    RecordedDBException ex({{"42S02", 1, "no such table: T"},
                            {"01000", -7, "second"},
                            {"HY000", 0, "third"}});
    const tstring expected =
        "Exception type: DBException\nMethod: DBStmt::Execute()\n"
        "Error Message: Unable to execute statement\n"
        "SQL Errors: \n"
        "(0) SQL Error! SQLSTATE = 42S02 Native err = 1 msg = no such table: T\n\n"
        "(1) SQL Error! SQLSTATE = 01000 Native err = -7 msg = second\n\n"
        "(2) SQL Error! SQLSTATE = HY000 Native err = 0 msg = third\n\n";
    EXPECT_EQ(tstring(ex.what()), expected);
    // Building the text must not add the records again each time what() is called.
    EXPECT_EQ(tstring(ex.what()), expected) << "a second call gives the same text";
    // The summary takes the SQLSTATE of the first record only, but joins the messages of all
    // three. Each message is followed by "; ", including the last.
    EXPECT_EQ(ex.GetDiagSummary(),
              std::make_pair(tstring("42S02"), tstring("no such table: T; second; third; ")));

    // Copies carry the records, and the dispatcher throws the exception's own class.
    try {
        GetExceptionDispatcher().RaiseDB(ex);
        FAIL() << "RaiseDB returned";
    } catch (const RootException& caught) {
        // The catch is by the root class, so this cast succeeds only if the dispatcher threw a
        // DBException and not a copy cut down to its base.
        const DBException* db = dynamic_cast<const DBException*>(&caught);
        ASSERT_NE(db, nullptr);
        EXPECT_EQ(db->GetDiagnostics().size(), 3u);
        EXPECT_EQ(tstring(caught.what()), expected);
    }
}

TEST(Exceptions, DiagnosticsComeFromTheStatementHandle) {
    // A real driver supplies the records: a statement on a table that does not exist.
    SQLHENV env = SQL_NULL_HENV;
    ASSERT_TRUE(RETCODE_OK(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
    // ODBC requires the version to be set on the environment before a connection handle can be
    // allocated from it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    ASSERT_TRUE(RETCODE_OK(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)));
    // An in-memory database named by driver needs neither a data source nor a file, and it starts
    // without tables.
    SQLCHAR connect[] = "DRIVER=SQLite3;Database=:memory:";
    SQLCHAR out[512];
    SQLSMALLINT out_len = 0;
    const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, connect, SQL_NTS, out, sizeof out,
                                          &out_len, SQL_DRIVER_NOPROMPT);
    ASSERT_TRUE(RETCODE_OK(rc)) << "the SQLite3 ODBC driver must be installed";
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ASSERT_TRUE(RETCODE_OK(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)));
    SQLCHAR sql[] = "SELECT * FROM no_such_table";
    // The failed call leaves its records on stmt. They have to be collected before another call on
    // that handle replaces them.
    EXPECT_EQ(SQLExecDirect(stmt, sql, SQL_NTS), SQL_ERROR);

    // The statement handle is passed along with its environment and connection, and the
    // constructor reads the records at once.
    DBException ex("DBStmt::Execute()", "Unable to execute statement", env, dbc, stmt);
    ASSERT_FALSE(ex.GetDiagnostics().empty());
    EXPECT_EQ(ex.GetDiagnostics()[0].sqlstate.size(), 5u);
    EXPECT_NE(ex.GetDiagnostics()[0].message.find("no_such_table"), tstring::npos);
    EXPECT_NE(tstring(ex.what()).find("SQL Errors: \n(0) SQL Error! SQLSTATE = "), tstring::npos);

    // The records were consumed: a second exception on the same handles has none.
    DBException again("m", "x", env, dbc, stmt);
    EXPECT_TRUE(again.GetDiagnostics().empty());

    // ODBC handles are released from the inside out: the statement, then the connection after its
    // disconnect, then the environment.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

TEST(Exceptions, WarningsAreDropped) {
    EXPECT_NO_THROW(GetExceptionDispatcher().RaiseDBWarning(DBException("m", "w")));
    // Both calls must return the same object, so there is one shared dispatcher.
    EXPECT_EQ(&GetExceptionDispatcher(), &GetExceptionDispatcher());
}

TEST(Exceptions, RaiseFunctionsThrowTheirClass) {
    ExceptionDispatcher& d = GetExceptionDispatcher();
    EXPECT_THROW(RaiseVariantException(d, VariantException("m", "x")), VariantException);
    EXPECT_THROW(RaiseRootException(d, RootException("m", "x")), RootException);
    EXPECT_THROW(RaiseDBException(d, DBException("m", "x")), DBException);
    // This template builds the exception itself from the method and message texts, unlike the
    // functions above, which are given a finished one.
    EXPECT_THROW(Raise<ETIException>(tstring("m"), tstring("x")), ETIException);
}

TEST(IosBase, StateBits) {
    dtl_ios_base s;
    EXPECT_TRUE(s.IsGood());
    // AddState keeps the bits that are already set. A failbit alone makes the object not good
    // without making it bad.
    s.AddState(dtl_ios_base::failbit);
    EXPECT_FALSE(s.IsGood());
    EXPECT_FALSE(s.IsBad());
    s.AddState(dtl_ios_base::badbit);
    EXPECT_TRUE(s.IsBad());
    // Both bits are now set, which together give 3.
    EXPECT_EQ(s.GetState(), 3);
    dtl_ios_base other;
    s.swap(other);
    EXPECT_TRUE(s.IsGood());
    EXPECT_TRUE(other.IsBad());
    // SetState replaces the whole state, where AddState could not have cleared the two bits.
    other.SetState(dtl_ios_base::goodbit);
    EXPECT_TRUE(other.IsGood());
}

TEST(Validity, InvalidObjectRaisesWithItsClassName) {
    Probe p;
    EXPECT_TRUE(p.valid());
    EXPECT_NO_THROW(p.validate());
    p.invalidate();
    EXPECT_FALSE(p.valid());
    try {
        p.validate();
        FAIL();
    } catch (const ValidityException& ex) {
        EXPECT_EQ(ex.Method(), "ValidatedObject::validate()");
        // The type text is the readable class name with "class " before it, including the
        // enclosing namespaces.
        EXPECT_EQ(ex.ObjectType(), "class errors_test::(anonymous namespace)::Probe");
        EXPECT_EQ(ex.Message(), "Cannot operate on invalidated object of type " + ex.ObjectType() + "!  ");
        const tstring text = ex.what();
        // The usual three lines are followed by a fourth one, objType, which this exception class
        // adds.
        EXPECT_EQ(text, "Exception type: ValidityException\nMethod: ValidatedObject::validate()\n"
                        "Error Message: " + ex.Message() + "\nobjType: " + ex.ObjectType() + "\n");
        EXPECT_EQ(tstring(ex.what()), text);
    }
    try {
        // For a Probe, invalidation is final: revalidate() raises instead of making the object
        // usable again.
        p.revalidate();
        FAIL();
    } catch (const RootException& ex) {
        EXPECT_EQ(ex.Method(), "ValidatedObject::revalidate()");
        const tstring tail = "!  (irreconcilable revalidate())";
        // Only the end of the message is compared, so the test fixes the closing remark and leaves
        // the wording before it open.
        EXPECT_EQ(ex.Message().substr(ex.Message().size() - tail.size()), tail);
    }
}

TEST(Validity, SwapMovesValidity) {
    Probe a, b;
    b.invalidate();
    // The flag travels with the swap: a was valid and b was not, and afterwards it is the other
    // way round.
    a.swap(b);
    EXPECT_FALSE(a.valid());
    EXPECT_TRUE(b.valid());
}

} // namespace errors_test
