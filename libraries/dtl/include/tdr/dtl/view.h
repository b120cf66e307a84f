// Views over a table or query, and the iterators that insert and select their rows.
#pragma once

#include <tdr/dtl/bind.h>
#include <tdr/dtl/function_holder.h>
#include <tdr/dtl/sql_text.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <type_traits>
#include <vector>

namespace dtl {

// ---- default function objects ----

template <class DataObj>
struct DefaultBCA {
    // The DBView constructor runs the column binder once, so a view built with this default raises
    // there, before an iterator exists.
    void operator()(BoundIOs&, DataObj&) {
        Raise<DBException>(tstring("DefaultBCA::operator()()"), tstring("Must define a BCA!"), nullptr, nullptr);
    }
};

// Binds nothing, which suits a view whose query takes no parameters.
template <class ParamObj>
struct DefaultBPA {
    void operator()(BoundIOs&, ParamObj&) {}
};

template <class DataObj>
struct DefaultParamObj {};

// A typed row is valid unless a bound column came back NULL.
template <class DataObj>
struct DefaultSelValidate {
    // Parameters are skipped, and a NULL in a column marked nullable is accepted. One NULL in a
    // column not so marked rejects the row.
    bool operator()(BoundIOs& io, DataObj&) {
        for (const auto& b : io)
            if (b.second.IsColumn() && b.second.IsNull() && !b.second.IsNullable())
                return false;
        return true;
    }
};

template <class DataObj>
struct DefaultInsValidate {
    bool operator()(BoundIOs&, DataObj&) { return true; }
};

// A variant row takes its NULL flags from the indicators of its bound columns.
template <>
struct DefaultSelValidate<variant_row> {
    bool operator()(BoundIOs& io, variant_row& row);
};

// A variant row's NULL flags become the indicators of its bindings; a set timestamp of all
// zeros is refused.
template <>
struct DefaultInsValidate<variant_row> {
    bool operator()(BoundIOs& io, variant_row& row);
};

// Recorder that keeps nothing: Record and Clear do nothing and Failures returns an empty list. A
// handler that collects errors overrides them.
class FailureRecorderEmpty {
public:
    virtual void Record(const RootException&) {}
    virtual void Clear() {}
    virtual std::vector<tstring> Failures() const { return std::vector<tstring>(); }
    virtual ~FailureRecorderEmpty() = default;
};

// Recovery codes of an error handler.
enum { DTL_RETHROW = 0, DTL_SUPPRESS = 1 };

// Returning DTL_RETHROW makes the iterators' Suppressed() false, so with this default handler the
// iterators pass errors on to the caller.
template <class DataObj, class ParamObj>
struct AlwaysThrowsHandler : FailureRecorderEmpty {
    int operator()(RootException&, dtl_ios_base&, DataObj&, ParamObj&) { return DTL_RETHROW; }
};

template <class DataObj>
using BCAWrap = FunctionHolder<void, BoundIOs&, DataObj&>;
template <class DataObj>
using ValidateWrap = FunctionHolder<bool, BoundIOs&, DataObj&>;
template <class DataObj, class ParamObj>
using HandlerWrap = FunctionHolder<int, RootException&, dtl_ios_base&, DataObj&, ParamObj&>;

// ---- views ----

template <class DataObj, class ParamObj = DefaultParamObj<DataObj>>
class DBViewArgs {
public:
    DBViewArgs()
        : key_mode(2), bca(DefaultBCA<DataObj>()), bpa(DefaultBPA<ParamObj>()),
          sel_validate(DefaultSelValidate<DataObj>()), ins_validate(DefaultInsValidate<DataObj>()),
          handler(AlwaysThrowsHandler<DataObj, ParamObj>()), connection(&GlobalConnection()) {}

    DBViewArgs& SetTables(const tstring& t) { tables = t; return *this; }
    DBViewArgs& SetFields(const tstring& f) { fields = f; return *this; }
    DBViewArgs& SetKeys(const tstring& k) { keys = k; return *this; }
    DBViewArgs& SetPostfix(const tstring& p) { postfix = p; return *this; }
    // Only the address is kept, here and later in the view, so the connection must outlive both.
    DBViewArgs& SetConnection(DBConnection& c) { connection = &c; return *this; }
    DBViewArgs& SetBCA(const BCAWrap<DataObj>& b) { bca = b; return *this; }
    DBViewArgs& SetBPA(const BCAWrap<ParamObj>& b) { bpa = b; return *this; }

    tstring tables, fields, keys;
    // DBView takes this over for variant rows only; typed rows get 0. DBView::SetKeys acts only
    // while the mode is 2.
    int key_mode;
    std::vector<tstring> auto_keys;
    BCAWrap<DataObj> bca;
    tstring postfix;
    BCAWrap<ParamObj> bpa;
    ValidateWrap<DataObj> sel_validate;
    ValidateWrap<DataObj> ins_validate;
    HandlerWrap<DataObj, ParamObj> handler;
    DBConnection* connection;
};

// Declared ahead because DBView names its iterator in a typedef and a member, while the iterator
// in turn needs the complete view.
template <class DataObj, class ParamObj>
class DB_select_iterator;

// Holds what is needed to build a query and bind its rows, but no statement. Each iterator builds
// its own statement from the view and copies its binders, validators and handler, so later changes
// to the view's binders do not reach existing iterators.
template <class DataObj, class ParamObj = DefaultParamObj<DataObj>>
class DBView : public DBViewBase {
public:
    typedef DataObj data_type;
    typedef ParamObj param_type;
    typedef DB_select_iterator<DataObj, ParamObj> select_iterator;

    // Learns the shape of the query by running both binders once on throwaway objects. Binders
    // must therefore cope with default-constructed rows and parameters, and whatever they raise
    // leaves the constructor.
    explicit DBView(const DBViewArgs<DataObj, ParamObj>& args)
        : table_list(args.tables), postfix(args.postfix), bca(args.bca), bpa(args.bpa), param_count(0),
          column_count(0), ins_validate(args.ins_validate), sel_validate(args.sel_validate),
          handler(args.handler), connection(args.connection),
          key_mode(std::is_same<DataObj, variant_row>::value ? args.key_mode : 0) {
        // The set drops repeated names: the list "a,b,a" gives two table names, while table_list
        // keeps the text as it was given.
        for (const tstring& t : ParseCommaDelimetedList(table_list))
            table_names.insert(t);
        key_columns = ParseCommaDelimetedList(args.keys);
        DataObj row{};
        BoundIOs columns;
        // The base object is set before the binder runs, since the binder binds members of that
        // object. The bindings made here die with the local row; only names and counts are kept.
        columns.SetBaseObject(row);
        bca(columns, row);
        ParamObj params{};
        BoundIOs parameters;
        parameters.SetBaseObject(params);
        bpa(parameters, params);
        column_names = columns.OrderedColumnNames();
        // The column binder may bind parameters as well, so both sets are counted: one from the
        // column binder and two from the parameter binder give 3.
        param_count = columns.CountParams() + parameters.CountParams();
        column_count = int(column_names.size());
    }
    // The cached end iterator is left out: it is held by a unique_ptr and refers to the view it
    // was made from. The copy makes its own when end() is first called.
    DBView(const DBView& o)
        : table_list(o.table_list), table_names(o.table_names), column_names(o.column_names),
          key_columns(o.key_columns), postfix(o.postfix), bca(o.bca), bpa(o.bpa), param_count(o.param_count),
          column_count(o.column_count), ins_validate(o.ins_validate), sel_validate(o.sel_validate),
          handler(o.handler), connection(o.connection), key_mode(o.key_mode) {}
    DBView& operator=(const DBView&) = delete;

    // Typed rows name their columns unquoted, variant rows in the connection's quote; the
    // folding keeps identifiers in that quote.
    tstring BuildQry(int kind) const {
        // The text is built from the present column list on each call, so RemoveColumns affects
        // queries built afterwards but not statements that already exist.
        const tstring& quote = connection->GetQuoteChar();
        return DBViewBase::BuildQry(postfix, table_list, table_names, column_names, kind,
                                    std::is_same<DataObj, variant_row>::value ? quote : tstring(), quote);
    }

    void SetBPA(const BCAWrap<ParamObj>& binder) {
        bpa = binder;
        ParamObj params{};
        BoundIOs parameters;
        parameters.SetBaseObject(params);
        bpa(parameters, params);
        param_count = parameters.CountParams();
    }

    // An empty list switches the mode to 0 and leaves the key columns as they are. From then on
    // further calls return at the first test, even with a list that is not empty.
    void SetKeys(const tstring& keys) {
        if (key_mode != 2)
            return;
        const std::vector<tstring> k = ParseCommaDelimetedList(keys);
        if (k.empty())
            key_mode = 0;
        else
            key_columns = k;
    }
    // Names must match exactly. Each occurrence of a name is erased, and a name that is not in the
    // list is ignored.
    void RemoveColumns(const std::vector<tstring>& names) {
        for (const tstring& n : names)
            column_names.erase(std::remove(column_names.begin(), column_names.end(), n), column_names.end());
    }

    DBConnection& GetConnection() const { return *connection; }
    const tstring& GetPostfix() const { return postfix; }
    const tstring& GetTableList() const { return table_list; }
    const std::set<tstring>& GetTableNames() const { return table_names; }
    const std::vector<tstring>& GetColumnNames() const { return column_names; }
    const std::vector<tstring>& GetKeyColumns() const { return key_columns; }
    int GetKeyMode() const { return key_mode; }
    int GetParamCount() const { return param_count; }
    const BCAWrap<DataObj>& GetBCA() const { return bca; }
    const BCAWrap<ParamObj>& GetBPA() const { return bpa; }
    const ValidateWrap<DataObj>& GetInsValidate() const { return ins_validate; }
    const ValidateWrap<DataObj>& GetSelValidate() const { return sel_validate; }
    const HandlerWrap<DataObj, ParamObj>& GetHandler() const { return handler; }

    // Each call gives a new iterator standing before the first row. The query runs when the
    // iterator is first dereferenced, advanced or compared with something that needs a row.
    select_iterator begin() { return select_iterator(*this, 0); }
    // Made on first use and then kept, so a loop testing against end() does not build a statement
    // on each pass. It is returned by reference because the iterators' comparison takes non-const
    // references; the reference lasts as long as the view.
    select_iterator& end() {
        if (!end_iterator)
            end_iterator.reset(new select_iterator(*this, 1));
        return *end_iterator;
    }

protected:
    BCAWrap<DataObj>& MutableBCA() { return bca; }

private:
    tstring table_list;
    std::set<tstring> table_names;
    std::vector<tstring> column_names;
    std::vector<tstring> key_columns;
    tstring postfix;
    BCAWrap<DataObj> bca;
    BCAWrap<ParamObj> bpa;
    int param_count;
    int column_count;
    ValidateWrap<DataObj> ins_validate;
    ValidateWrap<DataObj> sel_validate;
    HandlerWrap<DataObj, ParamObj> handler;
    DBConnection* connection;
    std::unique_ptr<select_iterator> end_iterator;
    int key_mode;
};

// ---- iterator core ----

// Parameters must be numbered 0, 1, 2 ... and be no more than the markers of the postfix.
void ValidateParamNumbers(const BoundIOs& io, const tstring& postfix);

// The auto-key columns a binder removes from an insert or update; only dynamic views have any.
template <class DataObj>
std::vector<tstring> RemoveAutoKeys(BCAWrap<DataObj>&, BoundIOs&, int) {
    // No names means BindParameters leaves the query alone. For variant rows the ordinary function
    // below is the better overload match and is called instead.
    return std::vector<tstring>();
}
std::vector<tstring> RemoveAutoKeys(BCAWrap<variant_row>& bca, BoundIOs& io, int kind);

// Owns one statement, one row object and the bindings between them. The constructor binds the
// objects, Open() prepares the statement and attaches the bindings to it, and the derived
// iterators execute it. The bindings refer to memory inside the row object, so replacing the row
// means binding its columns again.
template <class DataObj, class ParamObj>
class DB_iterator : public dtl_ios_base {
public:
    typedef DBView<DataObj, ParamObj> View;

    DB_iterator(View& view_, int kind_, bool prepare)
        : view(nullptr), stmt(view_.BuildQry(kind_), view_.GetConnection(), prepare, false), kind(kind_),
          bca(view_.GetBCA()), bpa(view_.GetBPA()), handler(view_.GetHandler()), row_count(0), last_row(0) {
        view = &view_;
        BindObjects();
    }
    // Row and parameters are shared with the source, not duplicated. The counts start at 0, so the
    // copy counts as not yet opened, and it moves to a row of its own in Open() when the row is
    // still shared.
    DB_iterator(const DB_iterator& o)
        : dtl_ios_base(o), view(o.view), io(o.io), row(o.row), params(o.params), stmt(o.stmt), kind(o.kind),
          bca(o.bca), bpa(o.bpa), handler(o.handler), row_count(0), last_row(0) {}
    DB_iterator& operator=(const DB_iterator&) = delete;
    virtual ~DB_iterator() { Close(); }

    // Does nothing when the statement is ready, so callers may call it before each use. A failure
    // sets the bad bit before it is passed on.
    virtual void Open() {
        try {
            if (stmt.IsReady())
                return;
            // This must come before the parameters are bound, or the statement would be tied to
            // the row another iterator is using.
            if (row.use_count() > 1)
                Detach();
            stmt.Initialize();
            BindParameters();
            row_count = 0;
            last_row = 0;
        } catch (const RootException&) {
            AddState(badbit);
            throw;
        }
    }
    virtual void Close() {
        if (stmt.IsAllocated()) {
            // The destructor calls Close(), and an exception leaving a destructor ends the
            // program, so errors while destroying the statement are dropped.
            try {
                stmt.Destroy();
            } catch (const RootException&) {
            }
        }
        // With the count back at 0, the next assignment or dereference opens the iterator again.
        row_count = 0;
        last_row = 0;
    }
    virtual void ReleaseBindings() {
        stmt.UnbindParams();
        stmt.ReleaseColumnBindings();
    }
    // Ties the statement to the current bindings, starting from none so that nothing points at an
    // earlier row. It runs on opening and again whenever the row object of an executed statement
    // is replaced.
    virtual void BindParameters() {
        try {
            ReleaseBindings();
            // The query text has to be settled before anything is bound, because bindings are
            // attached by number to the markers of that text.
            const std::vector<tstring> removed = RemoveAutoKeys(bca, io, kind);
            if (!removed.empty())
                FixQuery(removed);
            if (kind != SQL_QUERY)
                io.OrderedColumnNames();
            ValidateParamNumbers(io, view->GetPostfix());
            // An insert takes its values from the columns alone, which MakeColBindings binds as
            // input parameters.
            if (kind != INSERT_QUERY)
                BindParamBindings();
            MakeColBindings(false);
        } catch (const RootException&) {
            AddState(badbit);
            throw;
        }
    }

    // Rebuilds the statement without the named columns.
    virtual void FixQuery(const std::vector<tstring>& names) {
        if (names.empty())
            return;
        if (!view)
            Raise<DBException>(tstring("DB_iterator::FixQuery()"), tstring("Unable to fix query through NULL view ptr."),
                               nullptr, nullptr);
        // The columns are removed from a copy, since other iterators use the same view and must
        // still find all its columns.
        DBView<DataObj, ParamObj> copy(*view);
        copy.RemoveColumns(names);
        stmt.ReplaceQuery(copy.BuildQry(kind));
    }

    int GetRowCount() const { return row_count; }
    DBStmt& GetStmt() { return stmt; }
    View* GetView() const { return view; }
    BoundIOs& GetBoundIOs() { return io; }

protected:
    // Creates the row and parameter objects if there are none and runs both binders. The base
    // object is switched before each binder, so that members are bound relative to the object they
    // belong to.
    void BindObjects() {
        if (!row)
            row.reset(new DataObj());
        if (!params)
            params.reset(new ParamObj());
        io.SetBaseObject(*params);
        bpa(io, *params);
        io.SetBaseObject(*row);
        bca(io, *row);
    }

    // A copy of this iterator shares the row: this one continues on a row of its own.
    void Detach() {
        // The new row starts as a copy of the shared one, so its values survive. The column
        // bindings still refer to the old object and are made again; parameters stay shared and
        // keep theirs.
        row.reset(new DataObj(*row));
        io.ClearColumns();
        io.SetBaseObject(*row);
        bca(io, *row);
        // A statement that has not run yet needs nothing here, as Open() binds it later.
        if (stmt.IsExecuted())
            BindParameters();
    }

    // Gives a binding's position in the collection, passed as if it were a pointer: the third
    // entry yields 2. ODBC hands this token back from SQLParamData when it wants the value, so
    // bindings must not be added or removed between binding and execution.
    SQLPOINTER TokenOf(const BoundIO& b) {
        std::size_t position = 0;
        for (auto it = io.begin(); it != io.end() && &it->second != &b; ++it)
            ++position;
        return reinterpret_cast<SQLPOINTER>(position);
    }

    // A string is announced as data supplied during execution, so a token and length 0 are bound
    // in place of an address. Other values are bound by address and read when the statement
    // executes; the row or parameter object must still exist then.
    void BindAsParam(BoundIO& b, int number, SQLSMALLINT direction) {
        const DBConnection& conn = view->GetConnection();
        if (b.IsString()) {
            b.SetDataAtExec();
            stmt.BindParam(SQLUSMALLINT(number), direction, b.GetCType(), b.GetSQLType(), b.ColumnSize(conn),
                           b.GetDecimalDigits(), TokenOf(b), 0, b.GetIndicator());
        } else {
            stmt.BindParam(SQLUSMALLINT(number), direction, b.GetCType(), b.GetSQLType(), b.ColumnSize(conn),
                           b.GetDecimalDigits(), b.DataAddress(), b.BufferLength(), b.GetIndicator());
        }
    }

    void BindParamBindings() {
        // Updates and deletes bind their columns as parameters too, so the view's own parameters
        // are numbered past them. With 3 columns the parameter named "0" is bound as number 3; in
        // a select it stays 0.
        const int offset = (kind == UPDATE_QUERY || kind == DELETE_QUERY) ? io.NumColumns() : 0;
        for (auto& entry : io) {
            BoundIO& b = entry.second;
            if (!b.IsParam())
                continue;
            // A direction chosen by the binder counts only for free SQL, where a procedure may
            // return values. The other kinds send their parameters as input.
            const SQLSMALLINT direction = kind == SQL_QUERY ? b.GetParamDirection() : SQLSMALLINT(SQL_PARAM_INPUT);
            BindAsParam(b, std::atoi(b.GetName().c_str()) + offset, direction);
        }
    }

    // Attaches the columns by the kind of query: reading kinds receive results into the row,
    // writing kinds send the row's members as input parameters. With release_first, older column
    // bindings are dropped beforehand.
    void MakeColBindings(bool release_first) {
        try {
            if (release_first)
                stmt.ReleaseColumnBindings();
            for (auto& entry : io) {
                BoundIO& b = entry.second;
                if (!b.IsColumn())
                    continue;
                // Raised at the first bound column; a binder without columns gets through.
                if (kind == USER_DEFINED_QUERY)
                    Raise<RootException>(tstring("MakeColBindings"), tstring("USER_DEFINED not supported"));
                const bool reading = kind == SELECT_QUERY || kind == SQL_QUERY;
                if (reading) {
                    // Streamed columns are read after each fetch instead.
                    if (!b.IsString())
                        stmt.BindCol(SQLUSMALLINT(b.GetColumnNumber()), b.GetCType(), b.DataAddress(),
                                     b.BufferLength(), b.GetIndicator());
                } else {
                    BindAsParam(b, b.GetColumnNumber(), SQL_PARAM_INPUT);
                }
            }
        } catch (const RootException&) {
            AddState(badbit);
            throw;
        }
    }

    // The fail bit while the statement is usable, else the bad bit.
    void MarkFailure() { AddState(stmt.valid() ? failbit : badbit); }

    // Hands an error to the view's handler; true when it asks to go on.
    bool Suppressed(RootException& ex) { return handler(ex, *this, *row, *params) == DTL_SUPPRESS; }

    View* view;
    BoundIOs io;
    // More than one owner means that a copy of the iterator uses the same object. Open() and
    // FetchNextRow() test for this before they touch the row.
    CountedRef<DataObj> row;
    CountedRef<ParamObj> params;
    DBStmt stmt;
    int kind;
    BCAWrap<DataObj> bca;
    BCAWrap<ParamObj> bpa;
    HandlerWrap<DataObj, ParamObj> handler;
    // Rows read or written since opening, including read rows that failed validation. A value of 0
    // makes the next assignment or dereference open the iterator.
    int row_count;
    // Rows handled by the latest operation, 0 or 1. It is cleared before the work and set once a
    // row has been fetched or written.
    int last_row;
};

// Copies a row into the iterator's bound row object.
template <class DataObj>
void AssignRow(DataObj& target, const DataObj& source) {
    target = source;
}
// As an ordinary function it is preferred to the template above, so variant rows go through
// AssignByName and not through plain assignment.
inline void AssignRow(variant_row& target, const variant_row& source) { target.AssignByName(source); }

// ---- insert iterator ----

template <class DataObj, class ParamObj = DefaultParamObj<DataObj>>
class DB_insert_iterator : public DB_iterator<DataObj, ParamObj> {
    typedef DB_iterator<DataObj, ParamObj> Base;

public:
    typedef std::output_iterator_tag iterator_category;
    typedef void value_type;
    typedef void difference_type;
    typedef void pointer;
    typedef void reference;

    explicit DB_insert_iterator(DBView<DataObj, ParamObj>& view, bool prepare = true)
        : Base(view, INSERT_QUERY, prepare), ins_validate(view.GetInsValidate()), validated(false) {}

    // Copies the data into the bound row, validates it and executes the insert. When the handler
    // suppresses an error, the call returns normally although the row was not counted as written.
    DB_insert_iterator& operator=(const DataObj& data) {
        static const char kMethod[] = "DBView::insert_iterator::operator=(const DataObj &)";
        try {
            if (this->IsBad())
                Raise<DBException>(tstring(kMethod), tstring("iterator tested bad!"), nullptr, nullptr);
            // Opening comes before the copy because Open() may replace a shared row. Assigning
            // first would also change the row seen by the other iterator.
            if (!this->row || this->row_count <= 0)
                this->Open();
            AssignRow(*this->row, data);
            if (!ins_validate(this->io, *this->row)) {
                validated = false;
                this->MarkFailure();
                throw DBException(kMethod, "InsValidate() failed on statement \"" + this->stmt.QueryText() + "\"!",
                                  nullptr, nullptr);
            }
            validated = true;
            // Clears the fail bit left by an earlier suppressed error, so one rejected row does
            // not block the next. A bad iterator never gets this far.
            this->SetState(dtl_ios_base::goodbit);
            Write();
        } catch (RootException& ex) {
            this->MarkFailure();
            if (!this->Suppressed(ex))
                throw;
        }
        return *this;
    }
    // Only assignment writes a row. Dereference and increment return the iterator itself, as
    // algorithms such as std::copy expect of an output iterator.
    DB_insert_iterator& operator*() { return *this; }
    DB_insert_iterator& operator++() { return *this; }
    DB_insert_iterator& operator++(int) { return *this; }

    // Sends the bound row as it stands, without assigning to it first. Errors go through the
    // handler in the same way as in assignment.
    void WriteCurrentRow() {
        try {
            Write();
        } catch (RootException& ex) {
            this->MarkFailure();
            if (!this->Suppressed(ex))
                throw;
        }
    }

private:
    void Write() {
        static const char kMethod[] = "DBView::insert_iterator::WriteCurrentRow()";
        if (!this->stmt.IsExecuted())
            this->Open();
        // Validation is repeated here because WriteCurrentRow() arrives without any. For variant
        // rows the validator also turns the NULL flags into indicators, so it has to run before
        // the statement executes.
        if (!ins_validate(this->io, *this->row))
            Raise<DBException>(tstring(kMethod), "InsValidate() failed on statement " + this->stmt.QueryText(),
                               nullptr, nullptr);
        validated = true;
        this->last_row = 0;
        if (this->IsBad())
            Raise<DBException>(tstring(kMethod), tstring("iterator tested bad!"), nullptr, nullptr);
        this->io.RunRowCallbacks();
        this->io.PropagateToSQL(this->kind, this->stmt);
        // SQL_NEED_DATA means that the driver is waiting for the values bound by token. The insert
        // is complete only after they have been delivered, so the row is counted after that.
        if (this->stmt.Execute() == SQL_NEED_DATA)
            this->io.BindParamsToStmt(this->kind, this->stmt);
        ++this->row_count;
        this->last_row = 1;
        this->SetState(dtl_ios_base::goodbit);
        validated = false;
    }

    ValidateWrap<DataObj> ins_validate;
    bool validated;
};

// ---- select and free-SQL iterators ----

// What the select and the free-SQL iterator share: opening, fetching, validation and recovery.
// The free-SQL iterator runs the view's table list as its own statement.
template <class DataObj, class ParamObj>
class DB_reading_iterator : public DB_iterator<DataObj, ParamObj> {
    typedef DB_iterator<DataObj, ParamObj> Base;

public:
    typedef std::input_iterator_tag iterator_category;
    typedef DataObj value_type;
    typedef std::ptrdiff_t difference_type;
    typedef const DataObj* pointer;
    typedef const DataObj& reference;

    // The position flags are copied, but the base starts the copy's row count at 0. Unless the
    // copy is at the end, its first dereference opens it.
    DB_reading_iterator(const DB_reading_iterator& o)
        : Base(o), at_first(o.at_first), at_end(o.at_end), no_data(o.no_data), unopened(o.unopened),
          sel_validate(o.sel_validate) {}
    // Runs before the base destructor destroys the statement, while the cursor can still be
    // closed. Free SQL that binds no columns has no result set to close.
    ~DB_reading_iterator() override {
        if (this->stmt.IsExecuted() && (!FreeSQL() || this->io.NumColumns() > 0))
            this->stmt.CloseOpenCursor();
    }

    // Opening also fetches the first row, since the end can be recognised only by fetching. On
    // failure the iterator is put at its end, so that a loop over it stops.
    void Open() override {
        try {
            Base::Open();
            FetchFirstRowUntilHandled();
            unopened = 0;
        } catch (const RootException&) {
            this->AddState(dtl_ios_base::badbit);
            at_end = true;
            throw;
        }
    }

    // Opens the iterator on first use. The reference is to the one bound row object, which the
    // next fetch overwrites; copy the row to keep it. At the end no fetch is made and the object
    // is returned as it is.
    const DataObj& operator*() {
        if (!this->row || (this->row_count <= 0 && !AtEnd()))
            this->Open();
        return *this->row;
    }
    const DataObj* operator->() { return &**this; }

    // Two iterators of one view that are both at the start or both at the end are equal without
    // running a query. Otherwise they are opened first: for an empty result begin() fetches
    // nothing, is then at its end and equals end(), so the loop body does not run. This is why the
    // operands are not const.
    bool operator==(DB_reading_iterator& o) {
        if (this->view == o.view && ((at_first && o.at_first) || (AtEnd() && o.AtEnd())))
            return true;
        OpenForComparison();
        o.OpenForComparison();
        return this->view == o.view && ((at_first && o.at_first) || (AtEnd() && o.AtEnd()) ||
                                        (this->row && this->row.get() == o.row.get()));
    }
    bool operator!=(DB_reading_iterator& o) { return !(*this == o); }

    // An unusable statement counts as the end, so loops stop even if the flag was not set.
    bool AtEnd() { return at_end || !this->stmt.valid(); }
    bool AtFirst() const { return at_first; }
    bool AtEndFlag() const { return at_end; }
    bool NoData() const { return no_data; }
    int Unopened() const { return unopened; }

    // Advances by one fetch, then copies the results into the row and validates them. A row that
    // fails validation has already been counted, and the next call moves past it.
    void FetchNextRow() {
        if (FreeSQL()) {
            this->last_row = 0;
            if (this->io.NumColumns() < 1)
                return;
        }
        if (this->IsBad()) {
            at_end = true;
            Raise<DBException>(Method("FetchNextRow()"), tstring("iterator tested bad!"), nullptr, nullptr);
        }
        // Opening already fetches a row, so incrementing an unopened iterator brings it to the
        // first row, not the second.
        if (!this->stmt.IsExecuted()) {
            this->Open();
            return;
        }
        if (!AtEnd()) {
            // The row object is also held by a copy of this iterator, and fetching into it would
            // change the row that copy shows. The statement is reset and given a row of its own.
            if (this->row.use_count() > 1 && this->IsGood()) {
                this->stmt.Reinitialize();
                this->Detach();
                FetchFirstRow();
                return;
            }
            this->io.RunRowCallbacks();
            this->io.PropagateToSQL(this->kind, this->stmt);
            this->last_row = 0;
            // Fetch() returns true when there are no more rows. The row object and the row count
            // are then left as they were.
            if (this->stmt.Fetch()) {
                at_first = false;
                at_end = true;
            } else {
                this->io.PropagateFromResults(this->stmt);
                ++this->row_count;
                this->last_row = 1;
                at_first = false;
                if (!sel_validate(this->io, *this->row))
                    FailValidation(FreeSQL() ? Method("FetchNextRow()") : Method("operator++()"));
            }
        }
        // Reached for a valid row and for the end alike. It clears the fail bit, which also ends
        // the recovery loop in FetchFirstRowUntilHandled().
        this->SetState(dtl_ios_base::goodbit);
    }

protected:
    DB_reading_iterator(DBView<DataObj, ParamObj>& view, int kind, bool prepare, bool first, bool end)
        : Base(view, kind, prepare), at_first(first), at_end(end), no_data(false), unopened(1),
          sel_validate(view.GetSelValidate()) {}

    bool FreeSQL() const { return this->kind == SQL_QUERY; }
    tstring Method(const char* name) const {
        return tstring(FreeSQL() ? "DBView::sql_iterator::" : "DBView::select_iterator::") + name;
    }

    bool at_first;
    bool at_end;
    // Tells an empty result from one that was read to its end: set when the first fetch finds no
    // row, or when free SQL binds no columns.
    bool no_data;
    // Stays 1 until Open() succeeds. Together with at_end it marks a pure end iterator, for which
    // a comparison must not run the query.
    int unopened;
    ValidateWrap<DataObj> sel_validate;

private:
    void OpenForComparison() {
        if (this->row_count > 0 || (unopened && at_end))
            return;
        try {
            this->Open();
        } catch (RootException& ex) {
            if (!this->Suppressed(ex))
                throw;
        }
    }

    // While the statement is usable, only the fail bit is set and the caller may go on to the next
    // row. Otherwise the iterator is bad and at its end.
    [[noreturn]] void FailValidation(const tstring& method) {
        if (this->stmt.valid()) {
            this->AddState(dtl_ios_base::failbit);
        } else {
            at_end = true;
            this->AddState(dtl_ios_base::badbit);
        }
        Raise<DBException>(method, "SelValidate() failed on statement \"" + this->stmt.QueryText() + "\"!", nullptr,
                           nullptr);
    }

    // A batch of statements on SQL Server may return rows of another shape: bind afresh.
    void RebindForBatch() {
        // Starts again from the view's own binder and a new, empty row, because the bindings made
        // earlier describe the previous shape. The columns are bound to the new row before the
        // statement is tied to them.
        this->bca = this->view->GetBCA();
        this->row.reset(new DataObj());
        this->io.ClearColumns();
        this->io.SetBaseObject(*this->row);
        this->bca(this->io, *this->row);
        this->BindParameters();
    }

    // Executes the statement and reads its first row. A select is executed on every call that gets
    // this far, but free SQL only if it has not run yet, as running it again would repeat its
    // effects.
    void FetchFirstRow() {
        if (FreeSQL() && this->io.NumColumns() < 1)
            return;
        if (this->IsBad()) {
            at_end = true;
            Raise<DBException>(Method("FetchFirstRow()"), tstring("iterator tested bad!"), nullptr, nullptr);
        }
        if (FreeSQL() && at_end)
            return;
        if (!FreeSQL() || !this->stmt.IsExecuted()) {
            try {
                if (FreeSQL())
                    this->io.RunRowCallbacks();
                this->io.PropagateToSQL(this->kind, this->stmt);
            } catch (const RootException&) {
                // A failure while preparing the values may leave the statement usable, and then
                // only the fail bit is set. A failure during execution below makes the iterator
                // bad and ends it.
                this->MarkFailure();
                if (this->IsBad())
                    at_end = true;
                throw;
            }
            try {
                this->stmt.Execute();
                this->io.BindParamsToStmt(this->kind, this->stmt);
            } catch (const RootException&) {
                this->AddState(dtl_ios_base::badbit);
                at_end = true;
                throw;
            }
            // The test is for a semicolon anywhere in the text, so one inside a literal also
            // causes the rebinding. It happens after execution and before the first fetch, so that
            // the results land in the new row.
            if (FreeSQL() && this->view->GetConnection().GetDBMSEngine() == DBMS_SQL_SERVER &&
                this->stmt.QueryText().find(';') != tstring::npos)
                RebindForBatch();
        }
        at_first = true;
        no_data = false;
        this->last_row = 0;
        // An empty result is not an error: the state is good, at_first and at_end are both set,
        // and no_data records the reason.
        if (this->stmt.Fetch()) {
            at_end = true;
            no_data = true;
            this->SetState(dtl_ios_base::goodbit);
            return;
        }
        if (FreeSQL())
            at_end = false;
        this->io.PropagateFromResults(this->stmt);
        ++this->row_count;
        this->last_row = 1;
        this->SetState(dtl_ios_base::goodbit);
        if (!sel_validate(this->io, *this->row))
            FailValidation(Method("FetchFirstRow()"));
    }

    // Gives the handler a chance to skip bad rows while opening. If rows 1 and 2 fail validation
    // and are suppressed and row 3 passes, opening ends on row 3 with a row count of 3 and
    // at_first false.
    void FetchFirstRowUntilHandled() {
        if (FreeSQL() && this->io.NumColumns() < 1) {
            at_end = true;
            no_data = true;
            return;
        }
        try {
            if (this->IsBad())
                Raise<DBException>(Method("FetchFirstRowUntilHandled()"), tstring("iterator tested bad!"), nullptr,
                                   nullptr);
            FetchFirstRow();
        } catch (RootException& ex) {
            if (!this->Suppressed(ex))
                throw;
            // Suppressed: move on until a row is fetched and validated.
            while (!this->IsBad() && !AtEnd() && !this->IsGood()) {
                try {
                    FetchNextRow();
                } catch (RootException& next) {
                    if (!this->Suppressed(next))
                        throw;
                }
            }
        }
    }
};

template <class DataObj, class ParamObj = DefaultParamObj<DataObj>>
class DB_select_iterator : public DB_reading_iterator<DataObj, ParamObj> {
public:
    // Position 0 is before the first row, 1 the end.
    DB_select_iterator(DBView<DataObj, ParamObj>& view, int position)
        : DB_reading_iterator<DataObj, ParamObj>(view, SELECT_QUERY, false, position == 0, position != 0) {}

    // A failed fetch or validation after opening goes straight to the caller; the handler is
    // consulted only while the iterator is being opened.
    DB_select_iterator& operator++() {
        this->FetchNextRow();
        return *this;
    }
};

template <class DataObj, class ParamObj = DefaultParamObj<DataObj>>
class DB_sql_iterator : public DB_reading_iterator<DataObj, ParamObj> {
public:
    // Takes over the view and the position flags of the select iterator, but has its own
    // statement, row and parameters, so the two do not disturb each other. The base is built with
    // neutral flags, which are then overwritten.
    explicit DB_sql_iterator(DB_select_iterator<DataObj, ParamObj>& from)
        : DB_reading_iterator<DataObj, ParamObj>(*from.GetView(), SQL_QUERY, from.GetStmt().IsPrepared(), false,
                                                 false),
          ins_validate(from.GetView()->GetInsValidate()) {
        this->at_first = from.AtFirst();
        this->at_end = from.AtEndFlag();
        this->no_data = from.NoData();
        this->unopened = from.Unopened();
        // On SQL Server a concurrency other than read-only asks for a server cursor, which cannot
        // run batches that return several result sets.
        if (this->view->GetConnection().GetDBMSEngine() == DBMS_SQL_SERVER)
            this->stmt.ClearStmtAttr(SQL_ATTR_CONCURRENCY);
    }

    DB_sql_iterator& operator++() {
        this->FetchNextRow();
        return *this;
    }

private:
    ValidateWrap<DataObj> ins_validate;
};

// The row and binder of the query for the id of the last inserted row.
struct get_last_insert_rowid_row {
    std::int32_t id = 0;
};

// The function is bound by its name as if it were a column, so the view selects its result into
// id. The name is held by value, which keeps copies of the binder independent of the caller's
// string.
struct get_last_insert_rowid_bca {
    explicit get_last_insert_rowid_bca(const tstring& function_name) : name(function_name) {}
    void operator()(BoundIOs& io, get_last_insert_rowid_row& row) const { io.BindColumnByName(name).AsOutput(row.id); }
    tstring name;
};

}  // namespace dtl
