/*
 * Manages the ODBC environment and the connections made in it, from connecting through
 * transactions to release. A connection's state is 0 without a handle, 1 with an allocated handle
 * and 2 when connected, and release works back down through these steps. EnsureConnected builds a
 * second connection object and swaps it in, so the old connection survives a failed attempt to
 * connect. Handles supplied from outside are used but not freed. The default environment is shared
 * by all connections and must be initialised before a handle is allocated.
 */
#include <tdr/dtl/connection.h>

#include <tdr/dtl/sql_text.h>
#include <tdr/dtl/text_util.h>
#include <tdr/dtl/type_translation.h>
#include <tdr/utility/logging.h>

#include <cctype>
#include <cstring>
#include <exception>
#include <ostream>

namespace dtl {

// ---- environment ----

DBEnvironment::~DBEnvironment() {
    if (henv != SQL_NULL_HENV && owns_handle)
        SQLFreeHandle(SQL_HANDLE_ENV, henv);
}

// Does nothing once a handle exists, so the first successful call settles whether connections are
// pooled.
void DBEnvironment::init(bool pooling) {
    if (henv != SQL_NULL_HENV)
        return;
    GetETIMap();
    GetExceptionDispatcher();
    const tstring method = "DBEnvironment::init()";
    // Pooling is a setting of the whole process, which is why it is made on a null handle and
    // before the environment is allocated.
    if (pooling &&
        !RETCODE_OK(SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING,
                                  reinterpret_cast<SQLPOINTER>(SQL_CP_ONE_PER_DRIVER), SQL_IS_INTEGER)))
        Raise<DBException>(method, tstring("Unable to pool across the environment handle!"), nullptr, nullptr);
    SQLHENV h = SQL_NULL_HENV;
    if (!RETCODE_OK(SQLAllocEnv(&h)))
        Raise<DBException>(method, tstring("Unable to allocate SQL environment handle!"), nullptr, nullptr);

    struct Setting {
        SQLINTEGER attribute;
        SQLULEN value;
        const char* error;
    };
    const Setting settings[] = {
        {SQL_ATTR_ODBC_VERSION, SQL_OV_ODBC3, "Unable to set ODBC version behavior!"},
        {SQL_ATTR_CP_MATCH, SQL_CP_RELAXED_MATCH, "Unable to set matching condition for environment!"},
    };
    // If a setting fails, the new handle is freed before raising. henv is assigned after the loop,
    // so a failed init leaves the environment empty and can be tried again.
    for (const Setting& s : settings) {
        if (RETCODE_OK(SQLSetEnvAttr(h, s.attribute, reinterpret_cast<SQLPOINTER>(s.value), SQL_IS_INTEGER)))
            continue;
        tstring message = s.error;
        if (!RETCODE_OK(SQLFreeHandle(SQL_HANDLE_ENV, h)))
            message += "  Unable to free environment handle!";
        Raise<DBException>(method, message, nullptr, nullptr);
    }
    henv = h;
    owns_handle = true;
}

SQLHENV DBEnvironment::GetHENV() const {
    if (henv == SQL_NULL_HENV)
        Raise<DBException>(tstring("DBEnvironment::GetHENV()"), tstring("Environment is not allocated!"),
                           nullptr, nullptr);
    return henv;
}

// Takes over a handle without owning it, so it is not freed here later. Attaching the handle
// already held changes nothing, including who owns it.
void DBEnvironment::AttachHENV(SQLHENV handle) {
    if (handle == henv)
        return;
    if (henv != SQL_NULL_HENV && owns_handle)
        SQLFreeHandle(SQL_HANDLE_ENV, henv);
    henv = handle;
    owns_handle = false;
}

SQLHENV GetHENV() { return DBConnection::GetDefaultEnvironment().GetHENV(); }
SQLHENV GetDefaultHENV() { return GetHENV(); }

// ---- connections ----

int DBMSCodeOf(const tstring& name) {
    struct Prefix {
        const char* text;
        int code;
    };
    static const Prefix prefixes[] = {{"Microsoft SQL Server", DBMS_SQL_SERVER},
                                      {"MySQL", DBMS_MYSQL},
                                      {"Oracle", DBMS_ORACLE},
                                      {"OpenRDA", DBMS_OPENRDA},
                                      {"Access", DBMS_ACCESS},
                                      {"EXCEL", DBMS_EXCEL}};
    // Compares just the start of the name and ignores case, so "oracle8" still maps to
    // DBMS_ORACLE. The first matching prefix wins.
    for (const Prefix& p : prefixes) {
        const std::size_t n = std::strlen(p.text);
        if (name.size() >= n && EqualNoCase(name.substr(0, n), p.text))
            return p.code;
    }
    return DBMS_OTHER;
}

DBEnvironment& DBConnection::GetDefaultEnvironment() {
    static DBEnvironment environment;
    return environment;
}

DBConnection& GlobalConnection() {
    // The environment is created first so that it outlives this connection at exit.
    DBConnection::GetDefaultEnvironment();
    static DBConnection connection;
    return connection;
}

SQLHDBC GetHDBC(const DBConnection& connection) { return connection.GetHDBC(); }

// Allocates no handle. Touching the default environment here makes sure it is constructed before
// any static connection completes its own construction, and so is destroyed after it.
DBConnection::DBConnection(const tstring& connect)
    : hdbc(SQL_NULL_HDBC), autocommit(false), state(0), release_needed(true), dbms(DBMS_OTHER),
      quote_char("\""), connect_string(connect), log_enabled(false) {
    GetDefaultEnvironment();
}

DBConnection::~DBConnection() {
    try {
        // Work cut short by an exception is rolled back, not committed.
        Release(std::uncaught_exceptions() == 0);
    } catch (const std::exception& ex) {
        // A destructor cannot throw: work that was not committed is at least in the log.
        tdr::utility::log_error(tstring("Releasing a connection failed: ") + ex.what(), __FILE__, __LINE__);
    } catch (...) {
        tdr::utility::log_error("Releasing a connection failed.", __FILE__, __LINE__);
    }
}

SQLHDBC DBConnection::GetHDBC() const {
    if (state == 0)
        Raise<DBException>(tstring("DBConnection::GetHDBC()"), tstring("Connection is not allocated!"),
                           nullptr, nullptr);
    return hdbc;
}

void DBConnection::EnsureConnected() { EnsureConnected(connect_string, false, false); }

void DBConnection::EnsureConnected(const tstring& connect, bool prompt, bool keep_autocommit) {
    validate();
    // After a connect, connect_string holds the string as completed by the driver, so that is what
    // the argument is compared with.
    if (connect == connect_string && state == 2)
        return;
    // The current connection stays in use until the swap. Afterwards fresh holds the old one, and
    // its destructor releases it, committing its open work unless an exception is under way.
    DBConnection fresh(connect);
    // Browsing for a data source works only without pooling; the first connect decides.
    GetDefaultEnvironment().init(!prompt);
    if (!RETCODE_OK(SQLAllocConnect(GetDefaultEnvironment().GetHENV(), &fresh.hdbc))) {
        fresh.hdbc = SQL_NULL_HDBC;
        fresh.invalidate();
        Raise<DBException>(tstring("DBConnection::DBConnection()"),
                           tstring("Unable to allocate new connection handle!"), this, nullptr);
    }
    // From here the handle is recorded as allocated, so if connecting fails, the destructor of
    // fresh frees it without trying to disconnect.
    fresh.state = 1;
    fresh.release_needed = true;
    try {
        fresh.Connect(connect.c_str(), prompt, keep_autocommit);
    } catch (...) {
        // Connect can still raise after the connection is made, when autocommit cannot be turned
        // off. The live connection is kept in that case and the exception is passed on.
        if (fresh.state == 2)
            swap(fresh);
        throw;
    }
    swap(fresh);
}

void DBConnection::Connect(const char* connect, bool prompt, bool keep_autocommit) {
    validate();
    if (state == 2)
        return;
    const tstring method = "DBConnection::Connect(const TCHAR *DSN)";
    SQLCHAR out[2048] = {0};
    SQLSMALLINT out_len = 0;
    // The driver call takes a non-const buffer, so it gets a copy of the string.
    tstring in = connect ? connect : "";
    const SQLRETURN rc = SQLDriverConnect(
        hdbc, GetDesktopWindow(), reinterpret_cast<SQLCHAR*>(&in[0]),
        connect ? SQLSMALLINT(in.size()) : 0, out, SQLSMALLINT(sizeof out), &out_len,
        SQLUSMALLINT(prompt ? SQL_DRIVER_COMPLETE : SQL_DRIVER_NOPROMPT));
    if (!RETCODE_OK(rc)) {
        // The connect string may hold a password: it is shown masked.
        tstring message = "Unable to connect to database using DSN " + MaskConnectString(in) + "! \n\n";
        if (prompt)
            message +=
                "Note that in order to browse for a connection, connection pooling must be turned off.\n"
                "To do this you must #define DTL_NO_POOL or manually initialize the environment with no "
                "pooling via \n"
                "DBConnection.GetDefaultEnvironment().init(false);  \nbefore you connect for the first time.\n"
                "(If you prompt for a connection the first time you connect then pooling is automatically "
                "turned off.)\n\n";
        Raise<DBException>(method, message, this, nullptr);
    }
    try {
        DetectDBMS();
    } catch (...) {
        // Connected but not yet recorded as such: disconnect so the handle can be freed.
        SQLDisconnect(hdbc);
        throw;
    }
    // The driver's completed string replaces the one passed in, for example with the data source
    // chosen at the prompt.
    connect_string = BufferText(out, sizeof out);
    state = 2;
    // ODBC connections start in autocommit mode. The flag says so until the switch below succeeds,
    // so it is still right if that raises.
    autocommit = true;
    // MySQL and Excel connections, and callers that pass keep_autocommit, stay in the mode the
    // driver started with.
    if (dbms != DBMS_MYSQL && dbms != DBMS_EXCEL && !keep_autocommit) {
        if (!RETCODE_OK(SQLSetConnectOption(hdbc, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF)))
            Raise<DBException>(method, tstring("Unable to turn off autocommit!"), this, nullptr);
    }
    autocommit = false;
}

// Reads what later code needs to know about the server and driver. It works on the handle before
// state reaches 2, so Connect can call it while the connection is not yet recorded.
void DBConnection::DetectDBMS() {
    dbms = DBMSCodeOf(GetDBMSName());
    SQLCHAR quote[10] = {0};
    SQLSMALLINT len = 0;
    quote_char = "\"";
    if (RETCODE_OK(SQLGetInfo(hdbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &len))) {
        const tstring q = BufferText(quote, sizeof quote);
        // A driver answers with a blank when it has no identifier quoting; the double quote then
        // stays in place.
        if (!q.empty() && !std::isspace(static_cast<unsigned char>(q[0])))
            quote_char = q;
    }
    SQLCHAR name[24] = {0}, version[24] = {0};
    // The results are not checked: the buffers start zeroed, so a driver that does not answer
    // leaves these texts empty.
    SQLGetInfo(hdbc, SQL_DRIVER_NAME, name, 24, &len);
    SQLGetInfo(hdbc, SQL_DRIVER_VER, version, 24, &len);
    driver_name = BufferText(name, 23);
    driver_version = BufferText(version, 23);
}

namespace {

// The buffer starts zeroed, so a failed request gives an empty text and ok tells it apart from an
// empty answer.
tstring InfoText(SQLHDBC hdbc, SQLUSMALLINT what, bool& ok) {
    SQLCHAR buf[200] = {0};
    SQLSMALLINT len = 0;
    ok = RETCODE_OK(SQLGetInfo(hdbc, what, buf, sizeof buf, &len));
    return BufferText(buf, sizeof buf);
}

}  // namespace

tstring DBConnection::GetDBMSName() {
    bool ok = false;
    const tstring name = InfoText(hdbc, SQL_DBMS_NAME, ok);
    if (!ok)
        Raise<DBException>(tstring("DBConnection::GetDBMSName()"), tstring("Unable to get name of DBMS!"),
                           this, nullptr);
    return name;
}

tstring DBConnection::GetDBMSVersion() {
    bool ok = false;
    const tstring version = InfoText(hdbc, SQL_DBMS_VER, ok);
    if (!ok)
        Raise<DBException>(tstring("DBConnection::GetDBMSVersion()"),
                           tstring("Unable to get version of DBMS!"), this, nullptr);
    return version;
}

void DBConnection::CommitAll() {
    validate();
    if (state != 2)
        return;
    if (!RETCODE_OK(SQLTransact(GetDefaultEnvironment().GetHENV(), hdbc, SQL_COMMIT))) {
        // The exception is built while the connection is still valid. Marking it invalid
        // afterwards makes a later Release roll back instead of committing again.
        DBException ex("DBConnection::CommitAll()", "Unable to commit transaction!", this, nullptr);
        invalidate();
        GetExceptionDispatcher().RaiseDB(ex);
    }
}

// Skips the validity check and ignores the result, because it is also the clean-up path after a
// failed commit. The handle test keeps GetHENV from raising.
void DBConnection::RollbackAll() {
    if (state == 2 && GetDefaultEnvironment().HasHandle())
        SQLTransact(GetDefaultEnvironment().GetHENV(), hdbc, SQL_ROLLBACK);
}

void DBConnection::SetAutoCommit(bool on) {
    validate();
    if (on == autocommit)
        return;
    // For MySQL just the flag changes and the driver is not called. For others, open work is
    // committed before autocommit goes on, and a failed commit leaves the mode as it was.
    if (dbms != DBMS_MYSQL) {
        if (on)
            CommitAll();
        if (!RETCODE_OK(SQLSetConnectOption(hdbc, SQL_AUTOCOMMIT, on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)))
            Raise<DBException>(tstring("DBConnection::SetAutoCommit()"), tstring("Unable to toggle auto commit!"),
                               this, nullptr);
    }
    autocommit = on;
}

void DBConnection::Release() { Release(true); }

// state tells the next Release where to resume: 2 if disconnecting failed, 1 if only freeing the
// handle is left.
void DBConnection::RaiseReleaseError(const tstring& method, const tstring& text) {
    DBException ex(method, text, this, nullptr);
    // The handle is still allocated: it stays this connection's, so that the next Release (the
    // destructor's at the latest) frees it once the driver lets go of it.
    release_needed = true;
    GetExceptionDispatcher().RaiseDB(ex);
}

void DBConnection::Release(bool commit) {
    // Attached handles belong to someone else, so they are forgotten without a commit, rollback or
    // disconnect.
    if (!release_needed) {
        hdbc = SQL_NULL_HDBC;
        state = 0;
        return;
    }
    release_needed = false;
    if (state == 0)
        return;
    tstring error;
    // A failed commit must not leave the handle behind, so its text is kept, the work is rolled
    // back and the release goes on. The error is raised at the end, once the handle is gone.
    try {
        if (commit && valid())
            CommitAll();
        else
            RollbackAll();
    } catch (const RootException& ex) {
        error = ex.FullText() + "\n" + "Failed to CommitAll() or RollbackAll()!";
        RollbackAll();
    }
    if (state == 2 && !RETCODE_OK(SQLDisconnect(hdbc))) {
        // A driver refuses to disconnect while a transaction is open, and a connected handle
        // cannot be freed: end the transaction and try once more.
        SQLEndTran(SQL_HANDLE_DBC, hdbc, SQL_ROLLBACK);
        if (!RETCODE_OK(SQLDisconnect(hdbc)))
            RaiseReleaseError("DBConnection::Release()", error + "Unable to disconnect using odbc handle!");
    }
    // Recorded before freeing, so a retry after a failed free does not disconnect a second time.
    state = 1;
    if (!RETCODE_OK(SQLFreeHandle(SQL_HANDLE_DBC, hdbc)))
        RaiseReleaseError("DBConnection;:Release()", error + "Unable to free connection handle!");
    state = 0;
    hdbc = SQL_NULL_HDBC;
    if (!error.empty())
        Raise<DBException>(tstring("DBConnection::Release()"), error, nullptr, nullptr);
}

// Adopts handles opened elsewhere. Errors from releasing the old connection are dropped so that
// attaching can go ahead.
void DBConnection::AttachHandles(SQLHENV henv, SQLHDBC handle) {
    DBEnvironment& env = GetDefaultEnvironment();
    if (handle == hdbc && env.HasHandle() && henv == env.GetHENV())
        return;
    try {
        Release();
    } catch (...) {
    }
    // Must follow Release, since ending the old transaction uses the old environment handle, and
    // this call may free it.
    env.AttachHENV(henv);
    hdbc = handle;
    state = 2;
    // With an empty string and state 2, EnsureConnected without arguments returns at once and
    // leaves the attached connection in place.
    connect_string.clear();
    release_needed = false;
    // Comes last because it queries the server through the handle just stored.
    DetectDBMS();
}

// The statement logs are not exchanged, so they stay with the object when EnsureConnected swaps in
// a new connection.
void DBConnection::swap(DBConnection& o) {
    ValidatedObject::swap(o);
    std::swap(hdbc, o.hdbc);
    std::swap(state, o.state);
    connect_string.swap(o.connect_string);
    std::swap(autocommit, o.autocommit);
    std::swap(release_needed, o.release_needed);
    std::swap(dbms, o.dbms);
    quote_char.swap(o.quote_char);
    driver_name.swap(o.driver_name);
    driver_version.swap(o.driver_version);
}

// The list keeps the order and the repeats, while the set keeps one copy of each text. Running the
// same SQL twice gives two entries in the first and one in the second.
void DBConnection::LogStatement(const tstring& sql) {
    statement_log.push_back(sql);
    distinct_statements.insert(sql);
}

void DBConnection::ClearStatementLog() {
    statement_log.clear();
    distinct_statements.clear();
}

void DBConnection::PrintStatementLog(std::ostream& os) const {
    for (const tstring& s : statement_log)
        os << s << "\n\n";
}

void DBConnection::PrintDistinctStatements(std::ostream& os) const {
    for (const tstring& s : distinct_statements)
        os << s << "\n\n";
}

std::vector<std::pair<tstring, tstring>> DBConnection::GetDataSources(SQLUSMALLINT direction) {
    DBEnvironment& env = GetDefaultEnvironment();
    env.init(true);
    const tstring method = "DBConnection::GetDataSources()";
    std::vector<std::pair<tstring, tstring>> sources;
    // The first call uses the caller's direction, which picks the kind of source to list; later
    // calls step on with SQL_FETCH_NEXT. SQL_NO_DATA ends the loop from the second call on.
    for (bool first = true;; first = false) {
        SQLCHAR name[100] = {0}, description[100] = {0};
        SQLSMALLINT name_len = 0, description_len = 0;
        const SQLRETURN rc = SQLDataSources(env.GetHENV(), first ? direction : SQLUSMALLINT(SQL_FETCH_NEXT), name,
                                            sizeof name, &name_len, description, sizeof description,
                                            &description_len);
        if (!first && rc == SQL_NO_DATA)
            break;
        if (!RETCODE_OK(rc))
            Raise<DBException>(method,
                               tstring(first ? "Unable to retrieve data source names!"
                                             : "Error while retrieving data source names!"),
                               nullptr, nullptr);
        sources.emplace_back(BufferText(name, sizeof name), BufferText(description, sizeof description));
    }
    return sources;
}

}  // namespace dtl
