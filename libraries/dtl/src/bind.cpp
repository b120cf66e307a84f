/*
 * Ties members of C++ objects and rows to the columns and parameters of an ODBC statement. A
 * BoundIO pairs a name with a member address, a type translation, a null/length indicator and,
 * where the driver cannot write into the member itself, a staging buffer; BoundIOs keeps such
 * bindings by name for one base object. On the way to the database, PropagateToSQL readies
 * indicators and buffers, then BindParamsToStmt streams the long values the driver asks for. On
 * the way back, PropagateFromResults pulls values in column order and then runs the row callbacks.
 * Bindings point back to their set, so copying or swapping a set must repoint them.
 */
#include <tdr/dtl/bind.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <set>

namespace dtl {

// ---- one binding ----

BoundIO::BoundIO()
    : member(nullptr), offset(0), direction(SQL_PARAM_INPUT), member_size(0), field_index(-1),
      parent(nullptr), mode(UNBOUND), nullable(false), column_number(0) {}

BoundIO::BoundIO(const tstring& name_, int mode_, BoundIOs* parent_) : BoundIO() {
    name = name_;
    mode = mode_;
    parent = parent_;
}

BoundIO::BoundIO(BoundIOs& parent_, const tstring& name_, const TypeTranslation& type, void* member_,
                 const void* base, std::size_t base_size)
    : BoundIO(name_, COLUMN, &parent_) {
    InitFromField(type, member_, base, base_size);
}

BoundIO::BoundIO(const BoundIO& o) = default;

// Copies first and swaps after, so an exception while copying leaves this binding as it was. The
// parent pointer comes along with the rest; a caller that stores the result in another set has to
// call SetParent, as BoundIOs::Add does.
BoundIO& BoundIO::operator=(const BoundIO& o) {
    BoundIO tmp(o);
    swap(tmp);
    return *this;
}

BoundIO::~BoundIO() = default;

void BoundIO::swap(BoundIO& o) {
    std::swap(member, o.member);
    std::swap(offset, o.offset);
    std::swap(direction, o.direction);
    name.swap(o.name);
    std::swap(translation, o.translation);
    std::swap(member_size, o.member_size);
    indicator.swap(o.indicator);
    std::swap(field_index, o.field_index);
    std::swap(parent, o.parent);
    std::swap(mode, o.mode);
    std::swap(nullable, o.nullable);
    std::swap(column_number, o.column_number);
    staging.swap(o.staging);
}

// With a parent, the address is checked against the parent's base object and stored as an offset
// from it. Without one, a null base skips that check and the offset keeps its earlier value.
void BoundIO::InitFromMember(const TypeTranslation& type, void* address) {
    if (parent)
        InitFromField(type, address, parent->BaseAddress(), parent->BaseSize());
    else
        InitFromField(type, address, nullptr, 0);
}

void BoundIO::InitFromField(const TypeTranslation& type, void* address, const void* base,
                            std::size_t base_size) {
    // All changes are made on a copy that is swapped in at the end, so an exception from any check
    // below leaves this binding unchanged.
    BoundIO work(*this);
    // Column numbers count from 0. BindColumnByName raises the count before the field is
    // initialised, so the third column added sees a count of 3 and gets number 2; the max keeps an
    // empty set from giving -1.
    work.column_number = parent ? std::max(parent->NumColumns() - 1, 0) : 0;
    if (type.complexity == 2)
        Raise<ETIException>(tstring("BoundIO::InitFromField()"),
                            "Type " + type.type_name + " not found in ETI Map!");
    work.translation = type;
    work.member_size = std::size_t(type.size);
    work.member = address;
    // Streamed values pass through a buffer of at least 1024 bytes: a member size of 32 still
    // gives 1024. A buffer that is already there, such as one set by UseStagingBuffer, is kept.
    if (IsStreamed(type.type_id) && !work.staging) {
        StagingBuffer* buf = new StagingBuffer;
        buf->owned.resize(std::max<std::size_t>(work.member_size, 1024));
        buf->data = buf->owned.data();
        buf->size = buf->owned.size();
        work.staging.reset(buf);
    } else if (type.type_id == TYPEID_JTIME) {
        // The driver writes a TIMESTAMP_STRUCT, not a jtime_c, so the value needs a buffer of that
        // size and is converted in PrepareWrite and MoveRead.
        StagingBuffer* buf = new StagingBuffer;
        buf->owned.resize(sizeof(TIMESTAMP_STRUCT));
        buf->data = buf->owned.data();
        buf->size = buf->owned.size();
        work.staging.reset(buf);
    }
    work.indicator.reset(new SQLLEN(0));
    work.ResetIndicator();
    if (base) {
        if (!parent)
            Raise<DBException>(tstring("BoundIO::InitFromField()"),
                               tstring("This BoundIO is not bound to its parent!"), nullptr, nullptr);
        // The difference is taken as unsigned, so one comparison catches both ends. With a base at
        // 1000 and a size of 40, address 1040 gives 40 and is refused, and address 996 wraps to a
        // huge value and is refused too.
        const std::size_t off =
            std::size_t(static_cast<const BYTE*>(address) - static_cast<const BYTE*>(base));
        if (off >= base_size)
            Raise<DBException>(tstring("BoundIO::InitFromField()"),
                               tstring("Trying to bind index field outside of base object bounds!"), nullptr,
                               nullptr);
        work.offset = off;
    }
    swap(work);
}

// Binds a field that also has a position in a row. The null base makes the first call skip its
// parent check, so no parent is needed and the offset is worked out here instead. Compare uses the
// stored index to ask a row whether the field is NULL.
void BoundIO::InitFromField(const TypeTranslation& type, void* address, const void* base,
                            std::size_t base_size, int index) {
    InitFromField(type, address, nullptr, 0);
    const std::size_t off = std::size_t(static_cast<const BYTE*>(address) - static_cast<const BYTE*>(base));
    if (off >= base_size)
        Raise<DBException>(tstring("BoundIO::InitFromField()"),
                           tstring("Trying to bind index field outside of base object bounds!"), nullptr, nullptr);
    offset = off;
    field_index = index;
}

// The name becomes the number in decimal, the same form BindParamByNumber uses as its key. A set
// that already holds this binding keeps it under the old key.
void BoundIO::SetParamNumber(int n) {
    name = std::to_string(n);
    mode = PARAM;
}

// Looks the type id up again and returns the map's entry, so changes made to this binding's own
// translation do not show in the result.
TypeTranslation BoundIO::GetTypeTranslation() const {
    const ETI_Map::iterator it = LookupByTypeId(translation.type_id);
    if (it == GetETIMap().end())
        Raise<ETIException>(tstring("BoundIO::GetTypeTranslation()"), tstring("Invalid typeId in BoundIO!"));
    return it->second;
}

// Plain types (complexity 0) are read and written in place. Others go through the staging buffer,
// and the result is null while there is none. BufferLength makes the same choice, so the two must
// change together.
SQLPOINTER BoundIO::DataAddress() const {
    if (translation.complexity == 0)
        return member;
    return staging ? staging->data : nullptr;
}

SQLLEN BoundIO::BufferLength() const {
    if (translation.complexity == 0)
        return SQLLEN(member_size);
    return staging ? SQLLEN(staging->size) : 0;
}

// Gives the size in ODBC's sense: characters for text, decimal digits for floating types, and 19
// for the text form yyyy-mm-dd hh:mm:ss. Types without a case of their own report 0.
SQLULEN BoundIO::ColumnSize(const DBConnection& connection) const {
    switch (translation.type_id) {
    case TYPEID_CSTRING:
    case 4:
    case TYPEID_TCSTRING:
        return member_size;
    case 'S':
    case 's':
    case 'w':
        return std::max<SQLULEN>(member_size, connection.GetDBMSEngine() == DBMS_ACCESS ? 254 : 2000);
    case TYPEID_BOOL:
        return 1;
    case TYPEID_JTIME:
    case TYPEID_TIMESTAMP:
        return 19;
    default:
        switch (translation.sql_type) {
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return 15;
        case SQL_REAL:
            return 7;
        default:
            return 0;
        }
    }
}

SQLLEN& BoundIO::EnsureIndicator() {
    if (!indicator)
        indicator.reset(new SQLLEN(0));
    return *indicator;
}

// Character buffers start as SQL_NTS, which tells the driver to find the length by the terminating
// zero. Other types start at 0. Whatever the last fetch left in the indicator is overwritten.
void BoundIO::ResetIndicator() {
    const char id = translation.type_id;
    EnsureIndicator() = (id == TYPEID_CSTRING || id == 4 || id == TYPEID_TCSTRING) ? SQL_NTS : 0;
}

// The starting value is written through the borrowed pointer at once, so the storage must already
// exist and must last as long as the binding uses it.
void BoundIO::UseIndicator(SQLLEN* borrowed) {
    indicator = CountedRef<SQLLEN>(borrowed, true);
    ResetIndicator();
}

// The buffer's own storage stays empty and data points at the caller's memory, which has to
// outlive its use here.
void BoundIO::UseStagingBuffer(BYTE* borrowed, std::size_t size) {
    StagingBuffer* buf = new StagingBuffer;
    buf->data = borrowed;
    buf->size = size;
    staging.reset(buf);
}

// Zeroes the member of a NULL column so that it does not keep the previous row's value. This is
// limited to plain types and jtime_c, since memset over a string or blob would destroy the
// object's internals.
void BoundIO::ClearIfNull() {
    if (mode == COLUMN && IsNull() && member &&
        (translation.complexity == 0 || translation.type_id == TYPEID_JTIME))
        std::memset(member, 0, member_size);
}

// Readies one binding for execution and returns false if its value cannot be converted. Columns of
// a SELECT are results, not input, so they are skipped and count as success.
bool BoundIO::PrepareWrite(bool include_columns) {
    if (!include_columns && mode == COLUMN)
        return true;
    switch (translation.type_id) {
    case TYPEID_JTIME:
        // Converting the time may throw. The failure is returned rather than passed on, so that
        // PropagateToSQL can finish the other bindings and raise once.
        try {
            const TIMESTAMP_STRUCT ts = *static_cast<const jtime_c*>(member);
            std::memcpy(staging->data, &ts, sizeof ts);
        } catch (const RootException&) {
            return false;
        }
        return true;
    case 's':
        // The macro encodes the length as a negative number, so a text of 5 bytes gives -105. The
        // driver then asks for the data while executing, which BindParamsToStmt answers. A NULL
        // keeps its indicator.
        if (!IsNull())
            EnsureIndicator() = SQL_LEN_DATA_AT_EXEC(SQLLEN(static_cast<const tstring*>(member)->size()));
        return true;
    case 'S':
        if (!IsNull())
            EnsureIndicator() = SQL_LEN_DATA_AT_EXEC(SQLLEN(static_cast<const blob*>(member)->size()));
        return true;
    default:
        return true;
    }
}

// Reads a long value piece by piece until the driver reports that no data is left, whatever
// the pieces report on the way. Each piece is what the call wrote: the indicator when it fits
// the buffer, else a full buffer (less the terminating zero of text).
template <class Container>
void BoundIO::ReadPieces(DBStmt& statement, Container& out, std::size_t capacity) {
    // The driver writes straight into the binding's indicator, so a NULL found here is still
    // visible to IsNull afterwards.
    SQLLEN* ind = &EnsureIndicator();
    const SQLUSMALLINT column = SQLUSMALLINT(column_number);
    for (bool first = true;; first = false) {
        if (statement.GetData(column, translation.c_type, staging->data, SQLLEN(staging->size), ind))
            break;
        if (*ind <= 0)
            break;  // NULL or empty
        const std::size_t reported = std::size_t(*ind);
        // The first piece may report the whole length, which allows a single allocation. A
        // 5000-byte text with a 1024-byte buffer reserves 5000, then appends 1023 bytes four times
        // and 908 at the end. A report equal to the buffer size is not taken as a total.
        if (first && reported > capacity && *ind != SQLLEN(staging->size))
            out.reserve(reported);
        out.append(staging->data, std::min(reported, capacity));
    }
}

namespace {

// Adapters giving a text and a blob the same append interface.
struct TextSink {
    tstring& s;
    void reserve(std::size_t n) { s.reserve(n); }
    void append(const BYTE* p, std::size_t n) { s.append(reinterpret_cast<const char*>(p), n); }
};
struct BlobSink {
    blob& b;
    void reserve(std::size_t n) { b.reserve(n); }
    void append(const BYTE* p, std::size_t n) { b.append(p, n); }
};

}  // namespace

// Moves a fetched value from the staging buffer into the member. Long values are gathered in a
// local first, so an exception from GetData leaves the member unchanged; a NULL long value leaves
// it empty.
void BoundIO::MoveRead(DBStmt& statement) {
    if (mode == PARAM)
        return;
    switch (translation.type_id) {
    case 's': {
        tstring text;
        TextSink sink{text};
        // One byte of the buffer goes to the terminating zero the driver adds to text. Blobs have
        // none, so they use the full size.
        ReadPieces(statement, sink, staging->size - 1);
        // By now the indicator describes the last piece, not the value, so it is set to the full
        // length. For an empty result it stays as the driver left it, which keeps NULL distinct
        // from empty.
        if (!text.empty())
            *indicator = SQLLEN(text.size());
        static_cast<tstring*>(member)->swap(text);
        break;
    }
    case 'S': {
        blob bytes;
        BlobSink sink{bytes};
        ReadPieces(statement, sink, staging->size);
        if (!bytes.empty())
            *indicator = SQLLEN(bytes.size());
        *static_cast<blob*>(member) = bytes;
        break;
    }
    case TYPEID_JTIME:
        // A NULL leaves the member untouched here; ClearIfNull is what zeroes it.
        if (!IsNull()) {
            TIMESTAMP_STRUCT ts;
            std::memcpy(&ts, staging->data, sizeof ts);
            *static_cast<jtime_c*>(member) = jtime_c(ts);
        }
        break;
    default:
        break;
    }
}

// Answers the driver's request for one long value, sending it in pieces directly from the member.
// Result columns, pure output parameters and values that are not streamed send nothing.
void BoundIO::SendDataAtExec(int kind, DBStmt& statement) {
    if (mode == COLUMN && (kind == SELECT_QUERY || kind == SQL_QUERY))
        return;
    if (mode == PARAM && kind == SQL_QUERY && direction == SQL_PARAM_OUTPUT)
        return;
    if (!IsString())
        return;
    if (IsNull()) {
        statement.PutData(DataAddress(), SQL_NULL_DATA);
        return;
    }
    const BYTE* data;
    std::size_t size;
    if (translation.type_id == 'S') {
        const blob& b = *static_cast<const blob*>(member);
        data = b.data();
        size = b.size();
    } else {
        const tstring& s = *static_cast<const tstring*>(member);
        data = reinterpret_cast<const BYTE*>(s.data());
        size = s.size();
    }
    if (size == 0) {
        // An empty value is stored as empty, not as NULL.
        statement.PutData(DataAddress(), 0);
        return;
    }
    // The staging buffer only sets the piece size here: with 1024 bytes, a value of 2500 goes out
    // as 1024, 1024 and 452. The minimum of 1 keeps the loop moving forward.
    const std::size_t piece = std::max<std::size_t>(staging->size, 1);
    for (std::size_t at = 0; at < size; at += piece) {
        const std::size_t n = std::min(piece, size - at);
        statement.PutData(const_cast<BYTE*>(data + at), SQLLEN(n));
    }
}

// Orders two rows by this field, with NULL before any value and two NULLs equal. The NULL test
// goes by field_index and the data by offset, so both must be set and both rows must share the
// layout this binding was made for.
int BoundIO::Compare(const variant_row& a, const variant_row& b) const {
    const bool na = a.IsNull(std::size_t(field_index)), nb = b.IsNull(std::size_t(field_index));
    if (na || nb)
        return na && nb ? 0 : (na ? -1 : 1);
    return GenericCmp(a.GetDataPtr() + offset, b.GetDataPtr() + offset, translation.type_id);
}

// NULL hashes to 0, whether the row's field or this binding's own indicator says so. Two NULLs
// that compare equal therefore also hash alike.
std::uint32_t BoundIO::Hash(const variant_row& row) const {
    if (row.IsNull(name) || IsNull())
        return 0;
    return GenericHash(row.GetDataPtr() + offset, translation.type_id);
}

void BoundIO::Assign(variant_row& row, const dtl_variant_t& value) const {
    variant_field field = row[name];
    field = variant_field(value, nullptr, field.Index(), false);
}

// Compares what is bound, not the values: the same member address, name, mode, nullability and
// types. Indicator, buffer, offset and column number play no part.
bool BoundIO::operator==(const BoundIO& o) const {
    return member == o.member && mode == o.mode && nullable == o.nullable && translation.c_type == o.translation.c_type &&
           translation.sql_type == o.translation.sql_type && name == o.name &&
           translation.type_id == o.translation.type_id;
}

// ---- the bindings of one iterator ----

BoundIOs_base::~BoundIOs_base() = default;

BoundIOs::BoundIOs() : base(nullptr), base_size(0), column_count(0) {}

// The copy stays bound to the same base object. Its bindings arrive with the source as their
// parent, hence the Repoint.
BoundIOs::BoundIOs(const BoundIOs& o)
    : BoundIOs_base(), bindings(o.bindings), base(o.base), base_type(o.base_type), base_size(o.base_size),
      callbacks(o.callbacks), column_count(o.column_count) {
    Repoint();
}

BoundIOs& BoundIOs::operator=(const BoundIOs& o) {
    BoundIOs tmp(o);
    swap(tmp);
    return *this;
}

BoundIOs::~BoundIOs() = default;

// The bindings change owner but still name their former set as parent, so both sides are
// repointed.
void BoundIOs::swap(BoundIOs& o) {
    bindings.swap(o.bindings);
    std::swap(base, o.base);
    base_type.swap(o.base_type);
    std::swap(base_size, o.base_size);
    callbacks.swap(o.callbacks);
    std::swap(column_count, o.column_count);
    Repoint();
    o.Repoint();
}

void BoundIOs::Repoint() {
    for (auto& b : bindings)
        b.second.SetParent(this);
}

// Records the object without touching existing bindings; Rebase is what moves those. Call it
// before InitFromMember, which checks addresses against this base and size.
void BoundIOs::SetBaseObject(void* address, std::size_t size, const tstring& type_name) {
    base = address;
    base_size = size;
    base_type = type_name;
}

// Returns the binding of that name, or adds one that has no member yet; the caller then
// initialises it. The count goes up here, before that initialisation, because InitFromField
// derives the column number from it.
BoundIO& BoundIOs::BindColumnByName(const tstring& name) {
    auto it = bindings.find(name);
    if (it == bindings.end()) {
        it = bindings.emplace(name, BoundIO(name, BoundIO::COLUMN, this)).first;
        ++column_count;
    }
    return it->second;
}

BoundIO& BoundIOs::BindParamByNumber(int number) {
    const tstring name = std::to_string(number);
    auto it = bindings.find(name);
    if (it == bindings.end())
        it = bindings.emplace(name, BoundIO(name, BoundIO::PARAM, this)).first;
    return it->second;
}

void BoundIOs::ClearColumns() {
    for (auto it = bindings.begin(); it != bindings.end();)
        it = it->second.IsColumn() ? bindings.erase(it) : std::next(it);
    column_count = 0;
}

void BoundIOs::Erase(const tstring& name) {
    if (bindings.erase(name) != 0)
        --column_count;
}

// The pointers lead into the set's own entries, so they must not be used after those entries are
// erased.
std::vector<BoundIO*> BoundIOs::ColumnsByNumber() {
    std::vector<BoundIO*> columns;
    for (auto& b : bindings)
        if (b.second.IsColumn())
            columns.push_back(&b.second);
    std::stable_sort(columns.begin(), columns.end(),
                     [](const BoundIO* a, const BoundIO* b) { return a->GetColumnNumber() < b->GetColumnNumber(); });
    return columns;
}

// Closes gaps in the numbering while keeping the order: columns numbered 0, 2 and 3 become 0, 1
// and 2. The count is taken afresh from the columns found.
void BoundIOs::RenumberColumns() {
    const std::vector<BoundIO*> columns = ColumnsByNumber();
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i]->SetColumnNumber(int(i));
    column_count = int(columns.size());
}

// Numbers the columns anew and returns their names in that order, so a name's index is its column
// number. If a is streamed and b and c are not, b gets 0, c gets 1 and a gets 2.
std::vector<tstring> BoundIOs::OrderedColumnNames() {
    // Streamed columns come last: SQLGetData reads them after the bound ones.
    std::vector<tstring> names;
    int number = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (auto& b : bindings)
            if (b.second.IsColumn() && b.second.IsString() == (pass == 1)) {
                b.second.SetColumnNumber(number++);
                names.push_back(b.first);
            }
    return names;
}

int BoundIOs::CountParams() const {
    return CountIf([](const BoundIO& b) { return b.IsParam(); });
}

// A name that is not bound counts as NULL.
bool BoundIOs::IsNull(const tstring& name) const {
    const auto it = bindings.find(name);
    return it == bindings.end() || it->second.IsNull();
}

BoundIO& BoundIOs::At(std::size_t ordinal) {
    auto it = bindings.begin();
    // The position is capped at the size, so the iterator stops at the end instead of running past
    // it; the test below then throws.
    std::advance(it, std::min(ordinal, bindings.size()));
    if (it == bindings.end())
        throw std::out_of_range("BoundIOs::At: no binding at that position");
    return it->second;
}

void BoundIOs::ResetIndicators() {
    for (auto& b : bindings)
        b.second.ResetIndicator();
}

void BoundIOs::ClearNullMembers() {
    for (auto& b : bindings)
        b.second.ClearIfNull();
}

// The row needs its buffer before offsets into it mean anything. Bindings that already have an
// address keep it.
void BoundIOs::BindToRow(variant_row& row) {
    row.EnsureBuffer();
    for (auto& b : bindings)
        if (!b.second.GetMemberAddress())
            b.second.SetMemberAddress(row.GetDataPtr() + b.second.GetOffset());
}

// Moves the columns to another object of the same layout by adding each stored offset to the new
// base. Time columns take consecutive TIMESTAMP_STRUCT slots from scratch, so the caller must
// supply one for each, as counted by NumJtimeColumns, and keep them alive.
void BoundIOs::Rebase(void* new_base, BYTE* scratch, bool class_values_only) {
    base = new_base;
    for (auto& b : bindings) {
        BoundIO& io = b.second;
        if (!io.IsColumn() || (class_values_only && io.Translation().complexity == 0))
            continue;
        io.SetMemberAddress(static_cast<BYTE*>(new_base) + io.GetOffset());
        if (io.GetTypeId() == TYPEID_JTIME && scratch) {
            io.UseStagingBuffer(scratch, sizeof(TIMESTAMP_STRUCT));
            scratch += sizeof(TIMESTAMP_STRUCT);
        }
    }
}

void BoundIOs::RunRowCallbacks() {
    for (const RowCallback& cb : callbacks)
        cb(*this);
}

// Prepares all bindings even after one fails, then raises a single exception. For a SELECT just
// the parameters are prepared.
void BoundIOs::PropagateToSQL(int kind, DBStmt&) {
    bool failed = false;
    for (auto& b : bindings)
        if (!b.second.PrepareWrite(kind != SELECT_QUERY))
            failed = true;
    if (failed)
        Raise<DBException>(tstring("BoundIOs::PropagateToSQL()"), tstring("Error copying object data in BoundIO column"),
                           nullptr, nullptr);
}

// Columns are read in ascending number, the order SQLGetData is sure to support. Database errors
// are collected so that one bad column does not stop the others, but if there were any, the row
// callbacks do not run.
void BoundIOs::PropagateFromResults(DBStmt& statement) {
    tstring errors;
    for (BoundIO* io : ColumnsByNumber()) {
        try {
            io->MoveRead(statement);
        } catch (const DBException& ex) {
            errors += ex.FullText();
        }
    }
    if (!errors.empty())
        Raise<DBException>(
            tstring("BoundIOs::PropagateFromResults()"),
            "Call to BoundIO::MoveRead() / SQLGetData() failed.  Make sure that all string columns come last in "
            "your SQL statement or that your ODBC driver supports SQLGetData extensions. If you need support for "
            "reading columns in DTL in any order than you may want to define DTL_VARIANT_USE_FIXED_LEN_STRING\n\n"
            "Base error message:\n" + errors,
            nullptr, nullptr);
    RunRowCallbacks();
}

void BoundIOs::BindParamsToStmt(int kind, DBStmt& statement) {
    if (statement.QueryText().find('?') == tstring::npos)
        return;
    // Decides whose long values can be asked for: those of parameters alone for a SELECT or for
    // plain SQL without bound columns, otherwise those of columns as well.
    const bool params_only = kind == SELECT_QUERY || (kind == SQL_QUERY && column_count == 0);
    const bool any = std::any_of(bindings.begin(), bindings.end(), [&](const Map::value_type& b) {
        return b.second.IsString() && (!params_only || b.second.IsParam());
    });
    if (!any)
        return;
    SQLPOINTER token = nullptr;
    // Runs until the driver has no more requests. The token is a zero-based position, so no
    // binding may be added or removed between binding the parameters and this loop.
    while (statement.ParamData(&token) == SQL_NEED_DATA) {
        // The token is the binding's position among the bindings.
        At(reinterpret_cast<std::size_t>(token)).SendDataAtExec(kind, statement);
    }
}

void BoundIOs::Print(std::ostream& os) const {
    for (const auto& b : bindings) {
        os << "Name: " << b.first << ", ";
        if (b.second.IsColumn())
            os << "ColNo: " << b.second.GetColumnNumber() << ", ";
        os << "Ptr: " << b.second.DataAddress() << ", " << (b.second.IsNull() ? "<NULL>" : "<NOT NULL>") << "\n";
    }
}

template <class Pred>
int BoundIOs::CountIf(Pred pred) const {
    return int(std::count_if(bindings.begin(), bindings.end(), [&](const Map::value_type& b) { return pred(b.second); }));
}

bool BoundIOs::HasTCStringColumns() const {
    return CountIf([](const BoundIO& b) { return b.IsColumn() && b.GetTypeId() == TYPEID_TCSTRING; }) > 0;
}

bool BoundIOs::HasOutputParams() const {
    return CountIf([](const BoundIO& b) {
               return b.IsParam() && (b.GetParamDirection() == SQL_PARAM_OUTPUT ||
                                      b.GetParamDirection() == SQL_PARAM_INPUT_OUTPUT);
           }) > 0;
}

bool BoundIOs::HasStreamedColumns() const {
    return CountIf([](const BoundIO& b) { return b.IsColumn() && b.IsString(); }) > 0;
}

int BoundIOs::NumJtimeColumns() const {
    return CountIf([](const BoundIO& b) { return b.IsColumn() && b.GetTypeId() == TYPEID_JTIME; });
}

// Replaces a binding of the same name. The assignment also copies the source's parent, so it is
// set anew, and a column takes the next number here in place of the one it carried.
void BoundIOs::Add(const BoundIO& b) {
    BoundIO& added = bindings[b.GetName()] = b;
    added.SetParent(this);
    if (added.IsColumn())
        added.SetColumnNumber(column_count++);
}

BoundIOs BoundIOs::Combine(const BoundIO& a, const BoundIO& b) {
    BoundIOs set;
    set.Add(a);
    set.Add(b);
    return set;
}

// The result keeps the base object and callbacks of the set it was copied from, while the overload
// for two single bindings starts without either.
BoundIOs BoundIOs::Combine(const BoundIOs& set, const BoundIO& b) {
    BoundIOs combined(set);
    combined.Add(b);
    return combined;
}

}  // namespace dtl
