// The process's ODBC environment and connections to data sources.
#pragma once

#include <tdr/dtl/validated.h>

#include <iosfwd>
#include <list>
#include <set>
#include <utility>
#include <vector>

namespace dtl {

class DBEnvironment {
public:
    DBEnvironment() : henv(SQL_NULL_HENV), owns_handle(true) {}
    DBEnvironment(const DBEnvironment&) = delete;
    DBEnvironment& operator=(const DBEnvironment&) = delete;
    ~DBEnvironment();

    // Allocates and configures the handle once; the first call decides on pooling.
    void init(bool pooling);
    SQLHENV GetHENV() const;
    void AttachHENV(SQLHENV handle);
    bool HasHandle() const { return henv != SQL_NULL_HENV; }

private:
    SQLHENV henv;
    bool owns_handle;
};

enum DBMSCode {
    DBMS_OTHER = 0,
    DBMS_ORACLE = 1,
    DBMS_SQL_SERVER = 2,
    DBMS_MYSQL = 3,
    DBMS_OPENRDA = 4,
    DBMS_ACCESS = 5,
    DBMS_EXCEL = 6,
};

// The DBMS code of a DBMS name.
int DBMSCodeOf(const tstring& dbms_name);

class DBConnection : public ValidatedObject {
public:
    explicit DBConnection(const tstring& connect_string = tstring());
    DBConnection(const DBConnection&) = delete;
    DBConnection& operator=(const DBConnection&) = delete;
    // Releases the connection; it commits unless the connection was invalidated or an
    // exception is unwinding, and it never throws.
    ~DBConnection() override;

    void EnsureConnected(const tstring& connect_string, bool prompt = false,
                         bool keep_autocommit = false);
    void EnsureConnected();
    void Connect(const char* connect_string, bool prompt, bool keep_autocommit);
    void Release();

    void CommitAll();
    void RollbackAll();
    void SetAutoCommit(bool on);
    bool GetAutoCommit() const { return autocommit; }

    tstring GetDBMSName();
    tstring GetDBMSVersion();
    void DetectDBMS();
    int GetDBMSEngine() const { return dbms; }
    const tstring& GetQuoteChar() const { return quote_char; }
    tstring GetDriverName() const { return driver_name; }
    tstring GetDriverVersion() const { return driver_version; }
    tstring GetDSN() const { return connect_string; }
    bool IsConnected() const { return state == 2; }
    int GetState() const { return state; }

    SQLHDBC GetHDBC() const;
    // The handle, or null while unallocated; never raises.
    SQLHDBC HandleOrNull() const { return state != 0 ? hdbc : SQL_NULL_HDBC; }

    // Builds the connection on handles the caller allocated and connected.
    void AttachHandles(SQLHENV henv, SQLHDBC hdbc);

    using ValidatedObject::swap;
    void swap(DBConnection& other);

    void EnableStatementLog() { log_enabled = true; }
    void DisableStatementLog() { log_enabled = false; }
    bool IsStatementLogEnabled() const { return log_enabled; }
    void LogStatement(const tstring& sql);
    void ClearStatementLog();
    void PrintStatementLog(std::ostream& os) const;
    void PrintDistinctStatements(std::ostream& os) const;
    const std::list<tstring>& StatementLog() const { return statement_log; }
    std::size_t DistinctStatementCount() const { return distinct_statements.size(); }

    static std::vector<std::pair<tstring, tstring>> GetDataSources(
        SQLUSMALLINT direction = SQL_FETCH_FIRST);
    static DBEnvironment& GetDefaultEnvironment();

private:
    void Release(bool commit);
    [[noreturn]] void RaiseReleaseError(const tstring& method, const tstring& text);

    SQLHDBC hdbc;
    bool autocommit;
    int state;  // 0 unallocated, 1 allocated, 2 connected
    bool release_needed;
    int dbms;
    tstring quote_char;
    tstring driver_name;
    tstring driver_version;
    tstring connect_string;
    std::list<tstring> statement_log;
    std::set<tstring> distinct_statements;
    bool log_enabled;
};

// The default environment's handle; raises when none is allocated.
SQLHENV GetHENV();
SQLHENV GetDefaultHENV();
SQLHDBC GetHDBC(const DBConnection& connection);
// The connection views use when they are given none.
DBConnection& GlobalConnection();

}  // namespace dtl
