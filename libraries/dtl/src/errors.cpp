/*
 * Holds the exception types of the library and the single dispatcher through which they are
 * raised. Each exception keeps its method, message and type name, and turns them into one text on
 * demand. DBException also reads the ODBC diagnostics in its constructor and appends them to that
 * text. The text is cached in the object, so pointers and references to it depend on the object's
 * lifetime.
 */
#include <tdr/dtl/errors.h>

#include <tdr/dtl/text_util.h>

#include <cstring>
#include <sstream>

namespace dtl {

RootException::RootException(const tstring& method_, const tstring& message_,
                             const tstring& exception_type_)
    : method(method_), message(message_), exception_type(exception_type_) {}

RootException::~RootException() = default;

// The pointer refers to the member text, so it stays valid until the exception is destroyed or its
// text is built again. Building the text can itself run out of memory, and since what() must not
// throw, a fixed literal is returned then.
const char* RootException::what() const noexcept {
    try {
        return FullText().c_str();
    } catch (...) {
        return "RootException";
    }
}

const tstring& RootException::FullText() const {
    // Assigns instead of appending, so repeated calls give the same text and DBException can add
    // its part after each rebuild.
    text = "Exception type: " + exception_type + "\n" + "Method: " + method + "\n" +
           "Error Message: " + message + "\n";
    return text;
}

DBException::DBException(const tstring& method_, const tstring& message_, SQLHENV henv,
                         SQLHDBC hdbc, SQLHSTMT hstmt)
    : RootException(method_, message_, "DBException") {
    // Diagnostics are copied out at once because a later call on the same handle may discard them,
    // and the handles may be freed before the exception is caught.
    Collect(henv, hdbc, hstmt);
}

DBException::~DBException() = default;

void DBException::Collect(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt) {
    // With no handle at all there is nothing to ask, as for errors found before any statement was
    // run.
    if (henv == SQL_NULL_HENV && hdbc == SQL_NULL_HDBC && hstmt == SQL_NULL_HSTMT)
        return;
    // A message that does not fit the buffer comes back as success-with-info and ends
    // the collection; the records before it are kept.
    for (;;) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {0};
        SQLINTEGER native = 0;
        SQLCHAR msg[712] = {0};
        SQLSMALLINT len = 0;
        // SQLError removes each record it returns, so repeating the call walks through the list
        // until SQL_NO_DATA or another code ends it. The length given is one less than the array,
        // which leaves the last byte zero.
        SQLRETURN rc = SQLError(henv, hdbc, hstmt, state, &native, msg, 711, &len);
        if (rc != SQL_SUCCESS)
            break;
        DiagRecord rec;
        rec.sqlstate = BufferText(state, sizeof state);
        rec.native_error = native;
        rec.message = BufferText(msg, sizeof msg);
        diagnostics.push_back(std::move(rec));
    }
}

const tstring& DBException::FullText() const {
    // Resets text to the common part first; without this call the SQL errors would pile up on each
    // use.
    RootException::FullText();
    if (!diagnostics.empty()) {
        std::ostringstream os;
        os << "SQL Errors: \n";
        for (size_t i = 0; i < diagnostics.size(); ++i) {
            const DiagRecord& r = diagnostics[i];
            os << "(" << i << ") " << "SQL Error! " << "SQLSTATE = " << r.sqlstate
               << " Native err = " << r.native_error << " msg = " << r.message << "\n\n";
        }
        text += os.str();
    }
    return text;
}

// Returns the SQLSTATE of the first record and the messages of all records, each followed by a
// separator: messages a and b give "a; b; ". Both strings are empty when there are no diagnostics.
std::pair<tstring, tstring> DBException::GetDiagSummary() const {
    std::pair<tstring, tstring> summary;
    if (diagnostics.empty())
        return summary;
    summary.first = diagnostics.front().sqlstate;
    for (const DiagRecord& r : diagnostics)
        summary.second += r.message + "; ";
    return summary;
}

VariantException::VariantException(const tstring& method_, const tstring& message_)
    : RootException(method_, message_, "VariantException") {}
VariantException::~VariantException() = default;

ETIException::ETIException(const tstring& method_, const tstring& message_)
    : RootException(method_, message_, "ETIException") {}
ETIException::~ETIException() = default;

// Callers share this one object, so a change made to it through the reference affects later raises
// everywhere.
ExceptionDispatcher& GetExceptionDispatcher() {
    // A function-local static: concurrent first calls create it once.
    static ExceptionDispatcher dispatcher;
    return dispatcher;
}

void RaiseDBException(ExceptionDispatcher& d, const DBException& ex) { d.RaiseDB(ex); }
void RaiseRootException(ExceptionDispatcher& d, const RootException& ex) { d.RaiseRoot(ex); }
void RaiseVariantException(ExceptionDispatcher& d, const VariantException& ex) {
    d.RaiseVariant(ex);
}

}  // namespace dtl
