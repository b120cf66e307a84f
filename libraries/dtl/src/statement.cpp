/*
 * Runs SQL text or an ODBC catalog call on a lazily allocated statement handle and turns driver
 * errors into DBException. The state field steers it: 0 has no handle, 1 has a handle still being
 * set up, 2 is ready to execute, 3 has been executed and may hold a cursor. Initialize leads from
 * 0 to 2, or to 3 for catalog text, which begins with an underscore; Execute leads to 3, and Fetch
 * executes first when needed. SQL text and attributes outlive the handle, while bindings go with
 * it. Row id lookup uses a separate handle outside this cycle.
 */
#include <tdr/dtl/statement.h>

#include <tdr/dtl/sql_text.h>
#include <tdr/dtl/text_util.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace dtl {

// Diagnostics are read from the statement when one is given, else from the connection.
// Unallocated objects contribute no handle instead of raising while an error is built.
DBException::DBException(const tstring& method_, const tstring& message_, const DBConnection* connection,
                         const DBStmt* statement)
    : RootException(method_, message_, "DBException") {
    // Each handle starts as its ODBC null value, so an exception built without a connection or
    // statement still gives Collect three defined arguments.
    SQLHENV henv = SQL_NULL_HENV;
    SQLHDBC hdbc = SQL_NULL_HDBC;
    if (connection) {
        DBEnvironment& env = DBConnection::GetDefaultEnvironment();
        henv = env.HasHandle() ? env.GetHENV() : SQL_NULL_HENV;
        hdbc = connection->HandleOrNull();
    }
    const SQLHSTMT hstmt = statement ? statement->HandleOrNull() : SQL_NULL_HSTMT;
    Collect(henv, hdbc, hstmt);
}

// RaiseError searches this list when its caller allows invalidation. It reaches from a lost link
// (08S01) and timeouts (HYT00, HYT01) to a missing table or column (42S02, 42S22). The vector is
// built once, on the first call.
const std::vector<tstring>& InvalidatingSQLStates() {
    static const std::vector<tstring> states = {"07002", "08S01", "21S02", "42000", "HY105", "HYC00", "HYT00",
                                                "HYT01", "IM001", "01006", "01007", "40001", "HY000", "HY010",
                                                "HY109", "42S22", "07001", "37000", "42S02"};
    return states;
}

namespace {

const char kParamAdvice[] =
    "(You may want to double-check that you have numbered your parameters correctly - depending on the SQL "
    "error you are getting.)";
const char kColumnAdvice[] =
    "(Remember: Column numbers are zero-index based!)DB expected type incompatible with C++ type!";

tstring PointerText(const void* p) {
    std::ostringstream os;
    os << p;
    return os.str();
}

tstring WithoutWhite(const tstring& s) {
    tstring out;
    // The cast matters because isspace is undefined for negative values, which a signed char gives
    // for bytes above 127.
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

// A catalog argument: trimmed of white space and cut to 50 bytes.
tstring CatalogArg(const std::vector<tstring>& items, std::size_t i) {
    // Trailing arguments may be left out: an index past the end reads as an empty string, as does
    // an item made of white space alone.
    if (i >= items.size())
        return tstring();
    const tstring& s = items[i];
    const auto first = s.find_first_not_of(" \t\r\n\v\f");
    if (first == tstring::npos)
        return tstring();
    const auto last = s.find_last_not_of(" \t\r\n\v\f");
    return s.substr(first, std::min<std::size_t>(last - first + 1, 50));
}

// ODBC takes non-const text, so callers pass a local copy. For an empty string &s[0] is the
// terminator, which a call given SQL_NTS reads as text of length zero.
SQLCHAR* Text(tstring& s) { return reinterpret_cast<SQLCHAR*>(&s[0]); }

}  // namespace

// No handle is allocated here; that waits for the first call that needs one. The connection is
// held as a plain pointer and is not owned, so it has to outlive its use by this statement.
DBStmt::DBStmt(const tstring& sql_, DBConnection& connection_, bool prepare_, bool fold_case)
    : connection(&connection_), hstmt(SQL_NULL_HSTMT),
      sql(fold_case ? FoldToUpperOutsideQuotes(sql_, connection_.GetQuoteChar()) : sql_), state(0),
      prepare(prepare_) {
    // This only records the attribute, since there is no handle yet; LoadAttributes applies it
    // later.
    if (connection_.GetDBMSEngine() == DBMS_SQL_SERVER)
        SetStmtAttr(SQL_ATTR_CONCURRENCY, SQL_CONCUR_ROWVER, SQL_IS_INTEGER);
}

// A copy takes the text, attributes and prepare flag but never the handle, which two destructors
// would otherwise both free. It starts in state 0, so cursor position and bindings are not carried
// over.
DBStmt::DBStmt(const DBStmt& o)
    : ValidatedObject(), connection(o.connection), hstmt(SQL_NULL_HSTMT), sql(o.sql), state(0),
      attributes(o.attributes), prepare(o.prepare) {}

DBStmt::~DBStmt() { DestroyQuietly(); }

// Handle and state must move together, or valid() would see a mismatch. Bindings belong to the
// handle and therefore change sides with it.
void DBStmt::swap(DBStmt& o) {
    ValidatedObject::swap(o);
    std::swap(connection, o.connection);
    std::swap(hstmt, o.hstmt);
    sql.swap(o.sql);
    std::swap(state, o.state);
    attributes.swap(o.attributes);
    std::swap(prepare, o.prepare);
}

bool DBStmt::valid() {
    if (validity == 0)
        return false;
    const bool has_handle = hstmt != SQL_NULL_HSTMT;
    // A handle must exist exactly when state is not 0. Any other combination marks the object
    // invalid, so this query can itself change the object.
    if (has_handle == (state != 0))
        return true;
    invalidate();
    return false;
}

SQLHSTMT DBStmt::GetHSTMT() const {
    // The exception gets neither connection nor statement, because no ODBC call has failed and
    // there are no diagnostics to read.
    if (state == 0)
        Raise<DBException>(tstring("DBStmt::GetHSTMT()"), tstring("Statement is not allocated!"), nullptr,
                           nullptr);
    return hstmt;
}

SQLHSTMT GetHSTMT(const DBStmt& statement) { return statement.GetHSTMT(); }

// The exception is built first so that it reads the diagnostics of the call that just failed.
// RaiseDB must not return: callers such as Fetch end on this call without a return value.
void DBStmt::RaiseError(const tstring& method, const tstring& message, bool may_invalidate) {
    DBException ex(method, message, connection, this);
    if (may_invalidate) {
        const std::vector<tstring>& states = InvalidatingSQLStates();
        if (std::find(states.begin(), states.end(), ex.GetDiagSummary().first) != states.end())
            invalidate();
    }
    GetExceptionDispatcher().RaiseDB(ex);
}

// Used when setup fails after allocation. The order is essential: freeing the handle discards its
// diagnostics, so the exception has to collect them before DestroyQuietly runs.
void DBStmt::RaiseDestroying(const tstring& method, const tstring& message) {
    DBException ex(method, message, connection, this);
    invalidate();
    DestroyQuietly();
    GetExceptionDispatcher().RaiseDB(ex);
}

// Setting the same attribute again replaces the earlier value. A handle that already exists is not
// touched; the new value reaches the driver at the next Initialize, for example through
// Reinitialize.
void DBStmt::SetStmtAttr(SQLINTEGER attribute, SQLULEN value, SQLINTEGER length) {
    attributes[attribute] = Attribute{value, length};
}

// Runs after every allocation because a new handle starts with driver defaults. ODBC passes
// integer attributes in the pointer argument, hence the cast of the value.
void DBStmt::LoadAttributes() {
    for (const auto& a : attributes) {
        if (RETCODE_OK(SQLSetStmtAttr(hstmt, a.first, reinterpret_cast<SQLPOINTER>(a.second.value),
                                      a.second.length)))
            continue;
        RaiseError("DBStmt::LoadAttributes()",
                   "Unable to set statement attribute for Attribute: " + std::to_string(a.first) + " Value: " +
                       PointerText(reinterpret_cast<const void*>(a.second.value)) + " statement " + Quoted() + "!",
                   false);
    }
}

// Asks the live handle rather than the recorded attributes, so the statement must be initialized
// first.
void DBStmt::GetStmtAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length, SQLINTEGER* out_length) {
    if (!RETCODE_OK(SQLGetStmtAttr(hstmt, attribute, value, length, out_length)))
        RaiseError("DBStmt::GetStmtAttr()",
                   "Unable to get statement attribute for Attribute: " + std::to_string(attribute) + " Value: " +
                       PointerText(value) + " statement " + Quoted() + "!",
                   false);
}

void DBStmt::Initialize() {
    // An invalid object is left alone without an error here; callers that need one call validate()
    // first. States 2 and 3 already have a usable handle.
    if (!valid() || state == 2 || state == 3)
        return;
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!RETCODE_OK(SQLAllocStmt(connection->GetHDBC(), &h))) {
        // The exception is built while the connection still holds the allocation error. State and
        // handle are then reset together, so they stay consistent when the exception leaves.
        DBException ex("DBStmt::Initialize()", "Unable to allocate statement handle for " + Quoted(),
                       connection, this);
        invalidate();
        state = 0;
        hstmt = SQL_NULL_HSTMT;
        GetExceptionDispatcher().RaiseDB(ex);
    }
    hstmt = h;
    state = 1;
    // Attributes go in before preparing or running anything, since some, such as concurrency, must
    // be set before the statement is prepared or executed.
    LoadAttributes();
    // A catalog function produces its result set at once, so the statement skips state 2 and can
    // be fetched from directly.
    if (!sql.empty() && sql[0] == '_') {
        RunCatalogFunction();
        state = 3;
    } else {
        if (prepare)
            Prepare();
        state = 2;
    }
}

void DBStmt::Prepare() {
    tstring copy = sql;
    if (!RETCODE_OK(SQLPrepare(hstmt, Text(copy), SQL_NTS)))
        RaiseDestroying("DBStmt::Initialize()", "Unable to prepare statement handle for " + Quoted());
}

// Item 0 names the function, matched without regard to case or white space, and the rest are its
// arguments from the innermost name outwards. That is the reverse of the ODBC order, so the calls
// below turn them round.
void DBStmt::RunCatalogFunction() {
    const std::vector<tstring> items = ParseCommaDelimetedList(sql);
    const tstring function = items.empty() ? tstring() : WithoutWhite(items[0]);
    SQLRETURN rc;
    if (EqualNoCase(function, "_SQLTables")) {
        tstring table = CatalogArg(items, 1), schema = CatalogArg(items, 2), catalog = CatalogArg(items, 3);
        rc = SQLTables(hstmt, Text(catalog), SQL_NTS, Text(schema), SQL_NTS, Text(table), SQL_NTS, nullptr, 0);
    } else if (EqualNoCase(function, "_SQLColumns")) {
        tstring column = CatalogArg(items, 1), table = CatalogArg(items, 2), schema = CatalogArg(items, 3),
                catalog = CatalogArg(items, 4);
        // An omitted catalog becomes null, meaning no restriction, but an omitted schema is passed
        // as an empty string. The items _SQLColumns, *, ORDERS thus give a null catalog, an empty
        // schema, table ORDERS and a null column, which asks for all its columns.
        rc = SQLColumns(hstmt, catalog.empty() ? nullptr : Text(catalog), SQL_NTS, Text(schema), SQL_NTS,
                        Text(table), SQL_NTS, column == "*" ? nullptr : Text(column), SQL_NTS);
    } else {
        RaiseDestroying("DBStmt::Initialize()",
                        "Unrecognized SQL catalog function " + Quoted() + ".  Did you forget a comma?");
    }
    if (!RETCODE_OK(rc))
        RaiseDestroying("DBStmt::Initialize()", "Unable to call catalog function for " + Quoted());
}

// Calling this without a handle does nothing but set state to 0. Text, attributes and connection
// stay, so Initialize can build a new handle afterwards.
void DBStmt::Destroy() {
    if (state != 0 && hstmt != SQL_NULL_HSTMT) {
        if (!RETCODE_OK(SQLFreeHandle(SQL_HANDLE_STMT, hstmt))) {
            DBException ex("DBStmt::Destroy()", "Unable to free statement handle for " + Quoted(), connection,
                           this);
            // Even when freeing fails the handle is forgotten, so a later Destroy or the
            // destructor does not try to free it again.
            invalidate();
            state = 0;
            hstmt = SQL_NULL_HSTMT;
            GetExceptionDispatcher().RaiseDB(ex);
        }
        hstmt = SQL_NULL_HSTMT;
    }
    state = 0;
}

// For the destructor and for callers about to replace the handle, where a failure to free must not
// escape. Only exceptions derived from RootException are swallowed.
void DBStmt::DestroyQuietly() {
    try {
        Destroy();
    } catch (const RootException&) {
    }
}

void DBStmt::Reinitialize() {
    DestroyQuietly();
    Initialize();
}

// The old handle may be prepared for the old text, so it is freed first. The new text is stored as
// given, without the constructor's case folding, and columns and parameters must be bound again.
void DBStmt::ReplaceQuery(const tstring& new_sql) {
    DestroyQuietly();
    sql = new_sql;
}

// A handle belongs to the connection it was allocated on, so it is released before the pointer
// changes.
void DBStmt::SetConnection(DBConnection& other) {
    DestroyQuietly();
    connection = &other;
}

void DBStmt::CloseOpenCursor() {
    if (state == 3 && valid()) {
        // The return code is ignored because a statement without a result set has no open cursor,
        // and closing it then reports an error that does not matter here.
        SQLCloseCursor(hstmt);
        state = 2;
    }
}

// Unlike CloseOpenCursor, this runs a catalog function again after closing, leaving a fresh result
// set to fetch. Ordinary SQL just returns to state 2.
void DBStmt::ResetCursor() {
    if (state != 3 || !valid())
        return;
    SQLCloseCursor(hstmt);
    if (!sql.empty() && sql[0] == '_') {
        RunCatalogFunction();
        state = 3;
    } else {
        state = 2;
    }
}

// Closes the previous cursor first, since the driver refuses to execute a handle whose cursor is
// open. The handle, its prepared form and its bindings are reused.
SQLRETURN DBStmt::ReExecute() {
    ResetCursor();
    return Execute();
}

SQLRETURN DBStmt::Execute() {
    validate();
    if (state == 0)
        Initialize();
    if (!sql.empty() && sql[0] == '_') {
        // A catalog pseudo-query is never sent to the driver: executing it runs the call again.
        ResetCursor();
        if (connection->IsStatementLogEnabled())
            connection->LogStatement(sql);
        state = 3;
        return SQL_SUCCESS;
    }
    SQLRETURN rc;
    if (prepare) {
        rc = SQLExecute(hstmt);
    } else {
        tstring copy = sql;
        rc = SQLExecDirect(hstmt, Text(copy), SQL_NTS);
    }
    // Logged before the return code is examined, so failed statements appear in the log too.
    if (connection->IsStatementLogEnabled())
        connection->LogStatement(sql);
    // SQL_NO_DATA is accepted because an update or delete may touch no rows. SQL_NEED_DATA is
    // accepted because parameters supplied at execution time still have to be sent through
    // ParamData and PutData; the caller learns of both from the returned code.
    if (rc == SQL_SUCCESS_WITH_INFO) {
        GetExceptionDispatcher().RaiseDBWarning(
            DBException("DBStmt::Execute()", "Warning when executing statement " + Quoted(), connection, this));
    } else if (rc != SQL_SUCCESS && rc != SQL_NO_DATA && rc != SQL_NEED_DATA) {
        RaiseError("DBStmt::Execute()", "Unable to execute statement " + Quoted(), true);
    }
    state = 3;
    return rc;
}

// Returns true at the end of the data and false when a row was read, so a loop runs while the
// result is false.
bool DBStmt::Fetch() {
    validate();
    if (state != 3)
        Execute();
    const SQLRETURN rc = SQLFetch(hstmt);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        return false;
    if (rc == SQL_NO_DATA)
        return true;
    RaiseError("DBStmt::Fetch()", "Unable to fetch statment " + Quoted(), true);
}

bool DBStmt::FetchScroll(SQLSMALLINT orientation, SQLLEN offset) {
    validate();
    if (state != 3)
        Execute();
    const SQLRETURN rc = SQLFetchScroll(hstmt, orientation, offset);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        return false;
    if (rc == SQL_NO_DATA)
        return true;
    RaiseError("DBStmt::FetchScroll()", "Unable to fetch statement " + Quoted(), true);
}

// The sense is the opposite of Fetch: true means another result is ready.
bool DBStmt::MoreResults() {
    validate();
    const SQLRETURN rc = SQLMoreResults(hstmt);
    if (RETCODE_OK(rc))
        return true;
    state = 3;
    if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE)
        RaiseError("DBStmt::MoreResults()", "Error when calling SQLMoreResults() " + Quoted(), true);
    return false;
}

SQLLEN DBStmt::RowCount() {
    validate();
    if (state == 0)
        Initialize();
    SQLLEN count = 0;
    if (!RETCODE_OK(SQLRowCount(hstmt, &count))) {
        DBException ex("DBStmt::RowCount()", "Unable to get row count for statement " + Quoted(), connection, this);
        // Any failure here invalidates the statement, whatever its SQLSTATE, unlike the calls that
        // go through RaiseError.
        invalidate();
        GetExceptionDispatcher().RaiseDB(ex);
    }
    return count;
}

// Neither validates nor initializes: it acts on the rowset of an earlier fetch, so a live,
// positioned cursor is a precondition.
void DBStmt::SetPos(SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT lock) {
    if (!RETCODE_OK(SQLSetPos(hstmt, row, operation, lock)))
        RaiseError("DBStmt::SetPos()", "Unable to execute SQLSetPos " + Quoted(), false);
}

void DBStmt::BulkOperations(SQLSMALLINT operation) {
    if (!RETCODE_OK(SQLBulkOperations(hstmt, operation)))
        RaiseError("DBStmt::BulkOperations()",
                   "Unable to perform bulk operation for statement " + Quoted() + "!", false);
}

// Columns count from 0 here and from 1 in ODBC, so column 0 is bound as 1, while the error text
// keeps the caller's number. The driver writes to data and indicator at each later fetch, so both
// must stay alive until unbound or the handle is freed.
void DBStmt::BindCol(SQLUSMALLINT column, SQLSMALLINT c_type, SQLPOINTER data, SQLLEN length,
                     SQLLEN* indicator) {
    validate();
    if (state == 0)
        Initialize();
    if (!RETCODE_OK(SQLBindCol(hstmt, SQLUSMALLINT(column + 1), c_type, data, length, indicator)))
        RaiseError("DBStmt::BindCol()",
                   "Column binding failed for parameter #" + std::to_string(column) + " in statement " + Quoted() +
                       "!  \n" + kColumnAdvice,
                   true);
}

// Numbering is shifted as in BindCol. Input buffers are read at execution, not now, so they must
// still exist then.
void DBStmt::BindParam(SQLUSMALLINT param, SQLSMALLINT io_type, SQLSMALLINT c_type, SQLSMALLINT sql_type,
                       SQLULEN column_size, SQLSMALLINT digits, SQLPOINTER data, SQLLEN length,
                       SQLLEN* indicator) {
    validate();
    if (state == 0)
        Initialize();
    if (!RETCODE_OK(SQLBindParameter(hstmt, SQLUSMALLINT(param + 1), io_type, c_type, sql_type, column_size,
                                     digits, data, length, indicator)))
        RaiseError("DBStmt::BindParam()",
                   "Parameter binding failed for parameter #" + std::to_string(param) + " in statement " +
                       Quoted() + "!  \n" + kParamAdvice,
                   true);
}

// Returns true when nothing is left to read in the column, so a long value can be fetched by
// repeated calls. The indicator must not be null, because it is written before the call.
bool DBStmt::GetData(SQLUSMALLINT column, SQLSMALLINT c_type, SQLPOINTER data, SQLLEN length,
                     SQLLEN* indicator) {
    validate();
    if (state == 0)
        Initialize();
    *indicator = 0;
    const SQLRETURN rc = SQLGetData(hstmt, SQLUSMALLINT(column + 1), c_type, data, length, indicator);
    if (rc == SQL_NO_DATA)
        return true;
    if (!RETCODE_OK(rc))
        RaiseError("DBStmt::GetData()",
                   "SQLGetData() failed for column #" + std::to_string(column) + " in statement " + Quoted() +
                       "!  \n" + kColumnAdvice,
                   true);
    // The driver filled the buffer but cannot tell the total size, so the buffer length stands in:
    // with length 1024 the indicator becomes 1024 instead of a negative code.
    if (rc == SQL_SUCCESS_WITH_INFO && *indicator == SQL_NO_TOTAL)
        *indicator = length;
    // A null value is reported as length 0, so callers cannot tell it from an empty one.
    if (*indicator == SQL_NULL_DATA)
        *indicator = 0;
    return false;
}

// Used after Execute returns SQL_NEED_DATA. While this returns SQL_NEED_DATA too, the token holds
// the data pointer given when the parameter was bound, and the caller sends that value with
// PutData before calling again.
SQLRETURN DBStmt::ParamData(SQLPOINTER* token) {
    validate();
    if (state == 0)
        Initialize();
    const SQLRETURN rc = SQLParamData(hstmt, token);
    if (!RETCODE_OK(rc) && rc != SQL_NEED_DATA && rc != SQL_NO_DATA)
        RaiseError("DBStmt::ParamData()",
                   "SQLParamData() call failed in statement " + Quoted() + "!  \n" + kParamAdvice, true);
    return rc;
}

void DBStmt::PutData(SQLPOINTER data, SQLLEN length) {
    validate();
    if (state == 0)
        Initialize();
    if (!RETCODE_OK(SQLPutData(hstmt, data, length)))
        RaiseError("DBStmt::PutData()",
                   "SQLPutData() call failed for DataPtr " + PointerText(data) + " in statement " + Quoted() +
                       "!  \n" + kParamAdvice,
                   true);
}

void DBStmt::UnbindParams() {
    validate();
    if (state != 0 && valid() && !RETCODE_OK(SQLFreeStmt(hstmt, SQL_RESET_PARAMS)))
        RaiseError("DBStmt::UnbindParams()", "Unable to unbind params for stmt '" + sql + "'!", false);
}

void DBStmt::ReleaseColumnBindings() {
    // There is no validate() call, so on an invalid or unallocated statement this simply does
    // nothing.
    if (state != 0 && valid() && !RETCODE_OK(SQLFreeStmt(hstmt, SQL_UNBIND)))
        RaiseError("DBStmt::ReleaseColumnBindings()", "Unable to unbind columns for stmt '" + sql + "'!", false);
}

namespace {

// The whole text of a character column of the fetched row, read in pieces: a name cut to a
// buffer would be another column's name.
bool ColumnText(SQLHSTMT h, SQLUSMALLINT column, tstring& text) {
    text.clear();
    char piece[64];
    // Each piece holds up to 63 characters and a terminator. A 100-character name arrives as 63
    // with SQL_SUCCESS_WITH_INFO, then 37 with SQL_SUCCESS, which ends the loop. A null value or
    // an error returns false.
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(h, column, SQL_C_CHAR, piece, sizeof piece, &indicator);
        if (rc == SQL_NO_DATA)
            return true;
        if (!RETCODE_OK(rc) || indicator == SQL_NULL_DATA)
            return false;
        text += BufferText(reinterpret_cast<unsigned char*>(piece), sizeof piece);
        if (rc == SQL_SUCCESS)
            return true;
    }
}

}  // namespace

// Driver failures are not raised: a failed allocation or catalog call gives an empty list, and a
// failure while reading gives the columns gathered so far.
std::vector<RowIdColumn> GetBestRowIdColumnTypes(const tstring& table, DBConnection& connection) {
    std::vector<RowIdColumn> columns;
    StatementHandle h;
    if (!RETCODE_OK(SQLAllocStmt(connection.GetHDBC(), &h.handle)))
        return columns;
    tstring table_copy = table;
    // SQL_SCOPE_CURROW asks only that the id hold while positioned on the row, and SQL_NULLABLE
    // admits columns that may be null, so the request is as permissive as possible.
    if (!RETCODE_OK(SQLSpecialColumns(h.handle, SQL_BEST_ROWID, nullptr, 0, nullptr, 0, Text(table_copy), SQL_NTS,
                                      SQL_SCOPE_CURROW, SQL_NULLABLE)))
        return columns;
    while (RETCODE_OK(SQLFetch(h.handle))) {
        RowIdColumn column{tstring(), SQL_UNKNOWN_TYPE};
        SQLLEN type_indicator = 0;
        // Result columns 2 and 3 are the name and the SQL data type. They are read in rising
        // order, as many drivers demand of SQLGetData.
        if (!ColumnText(h.handle, 2, column.name) ||
            !RETCODE_OK(SQLGetData(h.handle, 3, SQL_C_SSHORT, &column.sql_type, 0, &type_indicator)))
            break;
        columns.push_back(std::move(column));
    }
    return columns;
}

std::vector<tstring> GetBestRowIdColumns(const tstring& table, DBConnection& connection) {
    std::vector<tstring> names;
    for (RowIdColumn& column : GetBestRowIdColumnTypes(table, connection))
        names.push_back(std::move(column.name));
    return names;
}

}  // namespace dtl

namespace dtl {

// Supplies the general overload with a callback that finds the table behind a column. The
// statement must have a handle already, since GetHSTMT raises without one.
void resolve_duplicates(DBConnection& connection, DBStmt& statement, std::vector<tstring>& names) {
    resolve_duplicates(names, [&](std::size_t column) {
        SQLCHAR table[50] = {0};
        SQLSMALLINT length = 0;
        // The column number goes to ODBC unshifted, so the callback has to receive numbers counted
        // from 1, unlike BindCol.
        if (!RETCODE_OK(SQLColAttribute(statement.GetHSTMT(), SQLUSMALLINT(column), SQL_COLUMN_TABLE_NAME, table,
                                        sizeof table, &length, nullptr)))
            Raise<DBException>(tstring("resolve_duplicates()"),
                               tstring("Have duplicate field names. Unable to get table name associated with "
                                       "field to resolve ambiguity."),
                               &connection, &statement);
        return BufferText(table, sizeof table);
    });
}

}  // namespace dtl
