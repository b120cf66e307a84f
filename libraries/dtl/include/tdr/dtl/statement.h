// One ODBC statement on a connection: its text, handle, attributes and data transfer.
#pragma once

#include <tdr/dtl/connection.h>

#include <map>
#include <vector>

namespace dtl {

// SQLSTATEs after which a statement is no longer usable.
const std::vector<tstring>& InvalidatingSQLStates();

class DBStmt : public ValidatedObject {
public:
    DBStmt(const tstring& sql, DBConnection& connection, bool prepare = true, bool fold_case = false);
    DBStmt(const DBStmt& other);
    DBStmt& operator=(const DBStmt&) = delete;
    ~DBStmt() override;

    using ValidatedObject::swap;
    void swap(DBStmt& other);
    bool valid() override;

    DBConnection& OwnerConnection() const { return *connection; }
    const tstring& QueryText() const { return sql; }
    bool IsAllocated() { return state != 0 && valid(); }
    bool IsReady() { return (state == 2 || state == 3) && valid(); }
    bool IsExecuted() const { return state == 3; }
    int GetState() const { return state; }
    bool IsPrepared() const { return prepare; }

    SQLHSTMT GetHSTMT() const;
    // The handle, or null while unallocated; never raises.
    SQLHSTMT HandleOrNull() const { return state != 0 ? hstmt : SQL_NULL_HSTMT; }

    void SetStmtAttr(SQLINTEGER attribute, SQLULEN value, SQLINTEGER length);
    void ClearStmtAttr(SQLINTEGER attribute) { attributes.erase(attribute); }
    void ClearStmtAttrs() { attributes.clear(); }
    bool HasStmtAttr(SQLINTEGER attribute) const { return attributes.count(attribute) != 0; }
    void LoadAttributes();
    void GetStmtAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length, SQLINTEGER* out_length);

    void Initialize();
    void Destroy();
    void Reinitialize();
    void ReplaceQuery(const tstring& new_sql);
    void SetConnection(DBConnection& other);
    void CloseOpenCursor();
    void ResetCursor();
    SQLRETURN ReExecute();

    SQLRETURN Execute();
    // False when a row was fetched, true at the end of the result set.
    bool Fetch();
    bool FetchScroll(SQLSMALLINT orientation, SQLLEN offset);
    bool MoreResults();
    SQLLEN RowCount();
    void SetPos(SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT lock);
    void BulkOperations(SQLSMALLINT operation);

    // Column and parameter numbers are counted from 0 here.
    void BindCol(SQLUSMALLINT column, SQLSMALLINT c_type, SQLPOINTER data, SQLLEN length, SQLLEN* indicator);
    void BindParam(SQLUSMALLINT param, SQLSMALLINT io_type, SQLSMALLINT c_type, SQLSMALLINT sql_type,
                   SQLULEN column_size, SQLSMALLINT digits, SQLPOINTER data, SQLLEN length,
                   SQLLEN* indicator);
    // True when the column has no more data.
    bool GetData(SQLUSMALLINT column, SQLSMALLINT c_type, SQLPOINTER data, SQLLEN length, SQLLEN* indicator);
    SQLRETURN ParamData(SQLPOINTER* token);
    void PutData(SQLPOINTER data, SQLLEN length);
    void UnbindParams();
    void ReleaseColumnBindings();

private:
    void Prepare();
    void RunCatalogFunction();
    [[noreturn]] void RaiseError(const tstring& method, const tstring& message, bool may_invalidate);
    // Raises after invalidating the statement and freeing its handle.
    [[noreturn]] void RaiseDestroying(const tstring& method, const tstring& message);
    tstring Quoted() const { return "\"" + sql + "\""; }
    void DestroyQuietly();

    struct Attribute {
        SQLULEN value;
        SQLINTEGER length;
    };

    DBConnection* connection;
    SQLHSTMT hstmt;
    tstring sql;
    int state;  // 0 unallocated, 1 just allocated, 2 allocated, 3 executed
    std::map<SQLINTEGER, Attribute> attributes;
    bool prepare;
};

SQLHSTMT GetHSTMT(const DBStmt& statement);

// The columns that identify a row of the table; ODBC failures give an empty or partial list.
std::vector<tstring> GetBestRowIdColumns(const tstring& table, DBConnection& connection);

struct RowIdColumn {
    tstring name;
    SQLSMALLINT sql_type;
};
// The same with each column's SQL data type.
std::vector<RowIdColumn> GetBestRowIdColumnTypes(const tstring& table, DBConnection& connection);

}  // namespace dtl
