// Bindings of row members and variant-row fields to result columns and statement parameters.
#pragma once

#include <tdr/dtl/jtime.h>
#include <tdr/dtl/sql_text.h>
#include <tdr/dtl/statement.h>
#include <tdr/dtl/text_util.h>
#include <tdr/dtl/variant_row.h>

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <map>
#include <vector>

namespace dtl {

// Declared early because the two classes refer to each other: a binding points to its set, and the
// set stores bindings by value.
class BoundIOs;

// A byte buffer through which class values (text, blob, jtime_c) travel to and from ODBC.
struct StagingBuffer {
    // The address and size in use are kept apart from this vector, so they can also describe
    // memory that belongs to someone else.
    std::vector<BYTE> owned;
    BYTE* data = nullptr;
    std::size_t size = 0;
};

class BoundIO {
public:
    // The values look like flags but are compared whole: a mode of 3 would be neither a column nor
    // a parameter.
    enum Mode { UNBOUND = 0, COLUMN = 1, PARAM = 2 };

    BoundIO();
    BoundIO(const tstring& name, int mode, BoundIOs* parent = nullptr);
    // A result column of a parent, bound at once to the member.
    BoundIO(BoundIOs& parent, const tstring& name, const TypeTranslation& type, void* member,
            const void* base, std::size_t base_size);
    BoundIO(const BoundIO& o);
    BoundIO& operator=(const BoundIO& o);
    virtual ~BoundIO();
    void swap(BoundIO& o);

    // Binds a member of the parent's base object (plain value, text, blob or jtime_c).
    template <class T>
    BoundIO& Bind(T& member) {
        // The static type of the member picks the translation, so no type code has to be passed.
        TypeTranslation type = LookupType<T>();
        if (type.type_name.empty())
            type.type_name = TypeName<T>();  // named in the error of a type the map lacks
        InitFromMember(type, &member);
        return *this;
    }
    // A fixed-size character buffer, bound in place as text of its own size.
    template <std::size_t N>
    BoundIO& Bind(char (&member)[N]) {
        // Takes the text translation and replaces its size with that of the array: a char[32] is
        // bound with size 32, terminator included.
        TypeTranslation t = LookupType<fake_tcstring>();
        t.size = std::int32_t(N);
        InitFromMember(t, member);
        return *this;
    }
    // The direction is set first and Bind does the rest, so a character array passed here still
    // reaches the fixed-size overload.
    template <class T>
    BoundIO& AsInput(T& member) { direction = SQL_PARAM_INPUT; return Bind(member); }
    template <class T>
    BoundIO& AsOutput(T& member) { direction = SQL_PARAM_OUTPUT; return Bind(member); }
    template <class T>
    BoundIO& AsInputOutput(T& member) { direction = SQL_PARAM_INPUT_OUTPUT; return Bind(member); }

    void InitFromField(const TypeTranslation& type, void* member, const void* base, std::size_t base_size);
    // A field of a variant_row buffer: the offset is checked against the buffer's size.
    void InitFromField(const TypeTranslation& type, void* member, const void* base, std::size_t base_size,
                       int field_index);

    const tstring& GetName() const { return name; }
    // Changes the binding's own name. In a set, the map key it is stored under stays as it was.
    void SetName(const tstring& n) { name = n; }
    bool IsColumn() const { return mode == COLUMN; }
    bool IsParam() const { return mode == PARAM; }
    int GetMode() const { return mode; }
    void SetMode(int m) { mode = m; }
    int GetColumnNumber() const { return column_number; }
    void SetColumnNumber(int n) { column_number = n; }
    void SetParamNumber(int n);
    SQLSMALLINT GetParamDirection() const { return direction; }
    void SetParamDirection(SQLSMALLINT d) { direction = d; }
    SQLSMALLINT GetCType() const { return translation.c_type; }
    SQLSMALLINT GetSQLType() const { return translation.sql_type; }
    // Changes this binding's own copy of the translation, so other bindings of the same C++ type
    // are unaffected.
    void SetCType(SQLSMALLINT c) { translation.c_type = c; }
    void SetSQLType(SQLSMALLINT s) { translation.sql_type = s; }
    // Zero whatever the bound type, so no scale is carried from the translation.
    SQLSMALLINT GetDecimalDigits() const { return 0; }
    char GetTypeId() const { return translation.type_id; }
    const TypeTranslation& Translation() const { return translation; }
    TypeTranslation GetTypeTranslation() const;
    void* GetMemberAddress() const { return member; }
    // Leaves the offset as it was, just as SetOffset leaves the address; a caller that moves a
    // binding has to consider both.
    void SetMemberAddress(void* p) { member = p; }
    std::size_t GetOffset() const { return offset; }
    void SetOffset(std::size_t o) { offset = o; }
    std::size_t GetMemberSize() const { return member_size; }
    BoundIOs* GetParent() const { return parent; }
    void SetParent(BoundIOs* p) { parent = p; }
    int GetFieldIndex() const { return field_index; }
    void SetFieldIndex(int i) { field_index = i; }
    bool IsNullable() const { return nullable; }
    void SetNullable(bool n) { nullable = n; }

    SQLPOINTER DataAddress() const;
    SQLLEN BufferLength() const;
    SQLLEN BufferLengthOf() const { return BufferLength(); }
    SQLULEN ColumnSize(const DBConnection& connection) const;
    SQLLEN* GetIndicator() const { return indicator.get(); }
    // A binding without an indicator counts as not null, so this can be asked before one has been
    // set up.
    bool IsNull() const { return indicator && *indicator == SQL_NULL_DATA; }
    void SetNull() { EnsureIndicator() = SQL_NULL_DATA; }
    // Uses the same slot as SetNull, so the later call wins: a value cannot be null and sent
    // during execution at once.
    void SetDataAtExec() { EnsureIndicator() = SQL_DATA_AT_EXEC; }
    void ResetIndicator();
    // Text and blob values travel in pieces.
    bool IsString() const { return IsStreamed(translation.type_id); }
    // Static, so a type id can be tested without a binding. The ids are case-sensitive. IsString
    // relies on this and is therefore true for blobs as well as text.
    static bool IsStreamed(char type_id) { return type_id == 'S' || type_id == 's' || type_id == 'w'; }

    void UseIndicator(SQLLEN* borrowed);
    void UseStagingBuffer(BYTE* borrowed, std::size_t size);
    void ClearIfNull();

    // Before execution: class values into their ODBC form (false when a jtime_c did not convert).
    bool PrepareWrite(bool include_columns = true);
    // After a fetch: class values read from their column.
    void MoveRead(DBStmt& statement);
    void SendDataAtExec(int statement_kind, DBStmt& statement);

    int Compare(const variant_row& a, const variant_row& b) const;
    std::uint32_t Hash(const variant_row& row) const;
    void Assign(variant_row& row, const dtl_variant_t& value) const;

    bool operator==(const BoundIO& o) const;

private:
    void InitFromMember(const TypeTranslation& type, void* member);
    SQLLEN& EnsureIndicator();
    // Has no body here, so it can be used just where its definition is visible, as with CountIf in
    // the set.
    template <class Container>
    void ReadPieces(DBStmt& statement, Container& out, std::size_t capacity);

    // A plain address that keeps nothing alive: the bound object must exist whenever the binding
    // reads or writes it.
    void* member;
    std::size_t offset;
    SQLSMALLINT direction;
    tstring name;
    TypeTranslation translation;
    std::size_t member_size;
    // The handle's no_delete form can hold a caller's SQLLEN without freeing it; that variable
    // must then outlive its use here.
    CountedRef<SQLLEN> indicator;
    int field_index;
    // Points back without owning. Swapping two maps moves their elements between sets but does not
    // change this pointer, so it has to be set again.
    BoundIOs* parent;
    int mode;
    bool nullable;
    int column_number;
    CountedRef<StagingBuffer> staging;
};

// What a binding can ask about the object its members lie in, without knowing the row type. The
// virtual destructor allows deletion through this base.
class BoundIOs_base {
public:
    virtual ~BoundIOs_base();
    virtual void* BaseAddress() const = 0;
    virtual std::size_t BaseSize() const = 0;
    virtual tstring BaseTypeName() const = 0;
};

class BoundIOs : public BoundIOs_base {
public:
    // Iteration follows the order of names, not of columns; a column's position is in its own
    // column_number.
    typedef std::map<tstring, BoundIO, NoCaseLess> Map;
    typedef std::function<void(BoundIOs&)> RowCallback;

    BoundIOs();
    BoundIOs(const BoundIOs& o);
    BoundIOs& operator=(const BoundIOs& o);
    ~BoundIOs() override;
    void swap(BoundIOs& o);

    void* BaseAddress() const override { return base; }
    std::size_t BaseSize() const override { return base_size; }
    tstring BaseTypeName() const override { return base_type; }
    void SetBaseObject(void* address, std::size_t size, const tstring& type_name);
    template <class T>
    void SetBaseObject(T& object) {
        // Takes the size of the static type. A derived object passed through a base reference is
        // recorded with the base's size, so members added by the derived class lie outside it.
        SetBaseObject(&object, sizeof(T), TypeName<T>());
    }

    BoundIO& BindColumnByName(const tstring& name);
    // The index type picks the kind: io["flow"] is a column by name, io[1] a parameter by number.
    BoundIO& operator[](const tstring& name) { return BindColumnByName(name); }
    BoundIO& BindParamByNumber(int number);
    BoundIO& operator[](int number) { return BindParamByNumber(number); }
    void ClearColumns();
    void Erase(const tstring& name);
    void RenumberColumns();
    std::vector<tstring> OrderedColumnNames();
    int NumColumns() const { return column_count; }
    int CountParams() const;
    bool IsNull(const tstring& name) const;
    BoundIO& At(std::size_t ordinal);
    // Counts columns and parameters together, since both are kept in the one map; NumColumns gives
    // the columns alone.
    std::size_t Size() const { return bindings.size(); }
    Map::iterator begin() { return bindings.begin(); }
    Map::iterator end() { return bindings.end(); }
    Map::const_iterator begin() const { return bindings.begin(); }
    Map::const_iterator end() const { return bindings.end(); }
    // Looks the name up without adding an entry.
    bool Has(const tstring& name) const { return bindings.count(name) != 0; }

    void ResetIndicators();
    void ClearNullMembers();
    void BindToRow(variant_row& row);
    void Rebase(void* new_base, BYTE* scratch, bool class_values_only);

    // Stores a copy of the callback at the end of the list. Adding the same one twice keeps two
    // entries, so whatever it captures by reference must outlive the set.
    void AddRowCallback(const RowCallback& cb) { callbacks.push_back(cb); }
    void RunRowCallbacks();

    void PropagateToSQL(int statement_kind, DBStmt& statement);
    void PropagateFromResults(DBStmt& statement);
    void BindParamsToStmt(int statement_kind, DBStmt& statement);

    void Print(std::ostream& os) const;

    bool HasTCStringColumns() const;
    bool HasOutputParams() const;
    bool HasStreamedColumns() const;
    int NumJtimeColumns() const;

    // A set of two bindings (two columns are numbered 0 and 1), or a copy with one more
    // (a column takes the last number).
    static BoundIOs Combine(const BoundIO& a, const BoundIO& b);
    static BoundIOs Combine(const BoundIOs& set, const BoundIO& b);

private:
    void Add(const BoundIO& b);
    template <class Pred>
    int CountIf(Pred pred) const;
    void Repoint();
    std::vector<BoundIO*> ColumnsByNumber();

    // A std::map leaves its elements in place when others are added, so a reference to a binding
    // stays good until that binding is erased or the map is replaced.
    Map bindings;
    // Address, size and type name describe one object and belong together; a new address with an
    // old size would make range checks meaningless.
    void* base;
    tstring base_type;
    std::size_t base_size;
    std::vector<RowCallback> callbacks;
    // Kept apart from the map's size, which includes parameters, so it must change whenever a
    // column is added or removed.
    int column_count;
};

}  // namespace dtl
