// The exception family of the ODBC layer and the dispatcher every raise goes through.
#pragma once

#include <tdr/dtl/odbc_api.h>

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace dtl {

class DBConnection;
class DBStmt;

class RootException : public std::exception {
public:
    RootException(const tstring& method, const tstring& message,
                  const tstring& exception_type = "RootException");
    ~RootException() override;

    // The full text of the most derived class; valid until the next call on this object.
    const char* what() const noexcept override;
    // Rebuilds the full text into `text` and returns it.
    virtual const tstring& FullText() const;

    const tstring& Method() const { return method; }
    const tstring& Message() const { return message; }
    const tstring& ExceptionType() const { return exception_type; }

protected:
    tstring method;
    tstring message;
    tstring exception_type;
    mutable tstring text;
};

struct DiagRecord {
    tstring sqlstate;
    std::int32_t native_error = 0;
    tstring message;
};

class DBException : public RootException {
public:
    // Collects the diagnostics pending on the statement, else on the connection.
    DBException(const tstring& method, const tstring& message,
                const DBConnection* connection = nullptr, const DBStmt* statement = nullptr);
    // The same collection on handles the caller holds (a null handle is left out).
    DBException(const tstring& method, const tstring& message,
                SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt);
    ~DBException() override;

    const tstring& FullText() const override;

    // First SQLSTATE, and every message each followed by "; ".
    std::pair<tstring, tstring> GetDiagSummary() const;
    const std::vector<DiagRecord>& GetDiagnostics() const { return diagnostics; }

protected:
    std::vector<DiagRecord> diagnostics;

private:
    void Collect(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt);
};

class VariantException : public RootException {
public:
    VariantException(const tstring& method, const tstring& message);
    ~VariantException() override;
};

class ETIException : public RootException {
public:
    ETIException(const tstring& method, const tstring& message);
    ~ETIException() override;
};

// Every exception of the layer passes through here. No handler is ever installed, so
// errors are thrown and warnings dropped.
class ExceptionDispatcher {
public:
    [[noreturn]] void RaiseDB(const DBException& ex) { Raise(ex); }
    [[noreturn]] void RaiseRoot(const RootException& ex) { Raise(ex); }
    [[noreturn]] void RaiseVariant(const VariantException& ex) { Raise(ex); }
    // A condition that is reported but is no error: dropped.
    void RaiseDBWarning(const DBException&) {}

    // Throws a copy as its own class, so callers may catch it as that class or as RootException.
    template <class E>
    [[noreturn]] void Raise(const E& ex) {
        throw E(ex);
    }
};

ExceptionDispatcher& GetExceptionDispatcher();

[[noreturn]] void RaiseDBException(ExceptionDispatcher& d, const DBException& ex);
[[noreturn]] void RaiseRootException(ExceptionDispatcher& d, const RootException& ex);
[[noreturn]] void RaiseVariantException(ExceptionDispatcher& d, const VariantException& ex);

// Shorthand used inside the layer: build the exception and hand it to the dispatcher.
template <class E, class... Args>
[[noreturn]] void Raise(Args&&... args) {
    GetExceptionDispatcher().Raise(E(std::forward<Args>(args)...));
}

// Failure state of a view iterator.
class dtl_ios_base {
public:
    typedef std::int32_t iostate;
    static const iostate goodbit = 0;
    static const iostate failbit = 1;
    static const iostate badbit = 2;

    dtl_ios_base() : state(goodbit) {}
    void swap(dtl_ios_base& other) { std::swap(state, other.state); }
    void SetState(iostate s) { state = s; }
    void AddState(iostate bits) { state |= bits; }
    iostate GetState() const { return state; }
    bool IsGood() const { return state == goodbit; }
    bool IsBad() const { return (state & badbit) != 0; }
    bool IsFail() const { return (state & failbit) != 0; }

private:
    iostate state;
};

}  // namespace dtl
