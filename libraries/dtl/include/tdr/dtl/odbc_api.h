// The ODBC declarations the layer is written against. The MinGW ODBC headers need the
// Windows base types first; the layer is built without UNICODE, so the narrow entry points are used.
#pragma once

#include <windows.h>
#include <sql.h>
#include <sqlext.h>

#include <string>

namespace dtl {

// The layer's text type: narrow characters, as exchanged with the ANSI ODBC calls.
typedef std::string tstring;

typedef TIMESTAMP_STRUCT timestamp_t;

// Success or success with information: the two return codes that count as success.
inline bool RETCODE_OK(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// A statement handle of the layer's own catalog queries, freed when it goes.
class StatementHandle {
public:
    StatementHandle() = default;
    ~StatementHandle() {
        if (handle != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, handle);
    }
    StatementHandle(const StatementHandle&) = delete;
    StatementHandle& operator=(const StatementHandle&) = delete;
    SQLHSTMT handle = SQL_NULL_HSTMT;
};

}  // namespace dtl
