// Small builders shared by the layer's tests.
#pragma once

#include <tdr/dtl/errors.h>

#include <gtest/gtest.h>

#include <functional>

namespace dtl_test {

inline dtl::timestamp_t Ts(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, unsigned fraction = 0) {
    dtl::timestamp_t t = {};
    t.year = SQLSMALLINT(y);
    t.month = SQLUSMALLINT(mo);
    t.day = SQLUSMALLINT(d);
    t.hour = SQLUSMALLINT(h);
    t.minute = SQLUSMALLINT(mi);
    t.second = SQLUSMALLINT(s);
    t.fraction = fraction;
    return t;
}

// The message of the VariantException an action raises (checking its method text), or
// "no error".
inline dtl::tstring VariantError(const std::function<void()>& action, const char* method) {
    try {
        action();
    } catch (const dtl::VariantException& ex) {
        EXPECT_EQ(ex.Method(), method);
        return ex.Message();
    }
    return "no error";
}

}  // namespace dtl_test

#include <tdr/dtl/statement.h>

namespace dtl_test {

// The data source that tools/odbc/test-dsn.sh defines for the test run.
inline const char* TestDSN() { return "DSN=VORTANO_DTL_TEST"; }

// Runs one statement on its own connection and commits it.
inline void Exec(const dtl::tstring& sql) {
    dtl::DBConnection conn;
    conn.EnsureConnected(TestDSN());
    dtl::DBStmt(sql, conn, false).Execute();
    conn.CommitAll();
}

// The first column of the first row of a query, as text ("" for NULL).
inline dtl::tstring Scalar(const dtl::tstring& sql) {
    dtl::DBConnection conn;
    conn.EnsureConnected(TestDSN());
    dtl::DBStmt stmt(sql, conn, false);
    if (stmt.Fetch())
        return "<no row>";
    char buf[256] = {0};
    SQLLEN ind = 0;
    stmt.GetData(0, SQL_C_CHAR, buf, sizeof buf, &ind);
    return buf;
}

}  // namespace dtl_test
