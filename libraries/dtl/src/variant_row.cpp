/*
 * Stores a database row as one block of bytes laid out by a VariantRowFields list, which rows of
 * the same shape may share. Plain columns are raw bytes, while tstring and blob columns are live
 * objects that must be built before use and destroyed before the block goes. Indexing a row gives
 * a variant_field, a copy of the value that remembers its row; assigning to that field goes
 * through Store and replace() back into the block. NULL state lives in a separate bit set, and
 * buffer_not_owned records whether the row may free its block.
 */
#include <tdr/dtl/variant_row.h>

#include <tdr/dtl/text_util.h>

#include <cstring>
#include <new>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace dtl {

// ---- field list ----

VariantRowFields::VariantRowFields(const std::vector<TypeTranslation>& types_,
                                   const std::vector<tstring>& names_) {
    // Types decide the number of fields: missing names become empty and surplus names are ignored.
    for (std::size_t i = 0; i < types_.size(); ++i)
        AddField(types_[i], i < names_.size() ? names_[i] : tstring());
}

// Each field starts where the previous one ended, with no padding. From an empty list, sizes 4, 8
// and 2 give offsets 0, 4 and 12 and a row_size of 14. The three vectors grow together and must
// keep equal lengths.
void VariantRowFields::AddField(const TypeTranslation& type, const tstring& name) {
    offsets.push_back(row_size);
    row_size += std::uint32_t(type.size);
    names.push_back(name);
    types.push_back(type);
}

void VariantRowFields::swap(VariantRowFields& o) {
    types.swap(o.types);
    names.swap(o.names);
    offsets.swap(o.offsets);
    std::swap(row_size, o.row_size);
}

bool VariantRowFields::operator==(const VariantRowFields& o) const {
    return types == o.types && names == o.names && offsets == o.offsets && row_size == o.row_size;
}

// ---- row buffers ----
// A buffer holds plain values as bytes and live tstring and blob objects at their offsets.
// Those objects are never copied as bytes: they are constructed, assigned or swapped.

namespace {

tstring* StringAt(BYTE* buf, const VariantRowFields& f, std::size_t i) {
    return reinterpret_cast<tstring*>(buf + f.offsets[i]);
}
blob* BlobAt(BYTE* buf, const VariantRowFields& f, std::size_t i) {
    return reinterpret_cast<blob*>(buf + f.offsets[i]);
}

// The bound upto lets a half-built buffer be unwound: only fields before it are taken to hold live
// objects.
void DestroyObjects(BYTE* buf, const VariantRowFields& f, std::size_t upto) {
    for (std::size_t i = 0; i < upto; ++i) {
        if (f.types[i].type_id == TYPEID_STRING)
            StringAt(buf, f, i)->~tstring();
        else if (f.types[i].type_id == TYPEID_BLOB)
            BlobAt(buf, f, i)->~blob();
    }
}

// Fills buf with zero bytes and builds empty strings and blobs in it; from (when given)
// supplies the values instead.
void Prepare(BYTE* buf, const VariantRowFields& f, const BYTE* from) {
    // This also copies the raw bytes of string and blob objects, which must not be used as
    // objects. The loop below builds real copies over them by placement new, without destroying
    // what the bytes seemed to be.
    if (from)
        std::memcpy(buf, from, f.row_size);
    else
        std::memset(buf, 0, f.row_size);
    // Declared outside the try block so that the handler knows how many fields were finished.
    std::size_t i = 0;
    try {
        for (; i < f.types.size(); ++i) {
            const std::size_t off = f.offsets[i];
            if (f.types[i].type_id == TYPEID_STRING) {
                if (from)
                    new (buf + off) tstring(*reinterpret_cast<const tstring*>(from + off));
                else
                    new (buf + off) tstring();
            } else if (f.types[i].type_id == TYPEID_BLOB) {
                if (from)
                    new (buf + off) blob(*reinterpret_cast<const blob*>(from + off));
                else
                    new (buf + off) blob();
            }
        }
    } catch (...) {
        // Field i is the one whose constructor threw, so it holds no object and is left out.
        DestroyObjects(buf, f, i);
        throw;
    }
}

// Allocates at least one byte, so even a row without fields gets a non-null buffer. The result
// must go back through DeleteBuffer with a field list of the same shape, since the block does not
// record which columns hold objects.
BYTE* NewBuffer(const VariantRowFields& f, const BYTE* from) {
    BYTE* buf = new BYTE[f.row_size ? f.row_size : 1];
    try {
        Prepare(buf, f, from);
    } catch (...) {
        delete[] buf;
        throw;
    }
    return buf;
}

void DeleteBuffer(BYTE* buf, const VariantRowFields& f) {
    DestroyObjects(buf, f, f.types.size());
    delete[] buf;
}

[[noreturn]] void RaiseRow(const char* method, const char* message) {
    Raise<VariantException>(tstring(method), tstring(message));
}

}  // namespace

// ---- rows ----

variant_row::variant_row() : buffer(nullptr), cursor(0), buffer_not_owned(false) { nulls.set(0); }

variant_row::variant_row(const std::vector<TypeTranslation>& types,
                         const std::vector<tstring>& names)
    : fields(new VariantRowFields(types, names)), buffer(nullptr), cursor(0),
      buffer_not_owned(false) {
    buffer = NewBuffer(*fields, nullptr);
    nulls.set(0);
}

// Builds a row inside a block supplied by the caller, which needs at least row_size bytes. The
// prototype gives its shape, null bits and cursor but not its values: the block is zeroed and gets
// empty strings and blobs. The destructor later destroys those objects and leaves the memory to
// the caller.
variant_row::variant_row(const variant_row& prototype, BYTE* given)
    : nulls(prototype.nulls), fields(prototype.fields), buffer(given), cursor(prototype.cursor),
      buffer_not_owned(true) {
    if (fields && buffer)
        Prepare(buffer, *fields, nullptr);
}

// The copy shares the field list but gets its own block, even when the source row lives in a block
// it does not own.
variant_row::variant_row(const variant_row& o)
    : nulls(o.nulls), buffer(nullptr), cursor(0), buffer_not_owned(false) {
    if (o.fields) {
        fields = o.fields;
        cursor = o.cursor;
        if (o.buffer)
            buffer = NewBuffer(*fields, o.buffer);
    }
}

variant_row::~variant_row() { ReleaseBuffer(); }

// Must run while fields still describes the buffer, because the list tells which columns hold
// objects to destroy.
void variant_row::ReleaseBuffer() {
    if (buffer && fields) {
        if (buffer_not_owned)
            DestroyObjects(buffer, *fields, fields->types.size());
        else
            DeleteBuffer(buffer, *fields);
    }
    buffer = nullptr;
    buffer_not_owned = false;
}

variant_row& variant_row::operator=(const variant_row& src) {
    if (&src == this)
        return *this;
    // The source is copied in full before this row changes, so a failed allocation leaves the row
    // as it was.
    BYTE* fresh = nullptr;
    if (src.buffer && src.fields) {
        try {
            fresh = NewBuffer(*src.fields, src.buffer);
        } catch (const std::bad_alloc&) {
            RaiseRow("variant_row::operator =", "Out of memory for assigning row.");
        }
    }
    const bool same_shape = fields && src.fields &&
                            (fields.get() == src.fields.get() || *fields == *src.fields);
    if (!same_shape) {
        // The old block goes while the old field list is still in place; the call also clears
        // buffer_not_owned, which fits the freshly allocated block.
        ReleaseBuffer();
        buffer = fresh;
    } else if (buffer && fresh) {
        // Same shape: the values move into this row's own block, so that addresses bound
        // to a statement stay valid.
        const VariantRowFields& f = *fields;
        for (std::size_t i = 0; i < f.types.size(); ++i) {
            const std::size_t off = f.offsets[i];
            const char id = f.types[i].type_id;
            if (id == TYPEID_STRING)
                StringAt(buffer, f, i)->swap(*StringAt(fresh, f, i));
            else if (id == TYPEID_BLOB)
                std::swap(*BlobAt(buffer, f, i), *BlobAt(fresh, f, i));
            else
                std::memcpy(buffer + off, fresh + off, std::size_t(f.types[i].size));
        }
        // After the swaps fresh holds this row's former strings and blobs, which are destroyed
        // here together with the temporary block.
        DeleteBuffer(fresh, f);
    } else if (!buffer) {
        buffer = fresh;
        buffer_not_owned = false;
    }
    // Set only now, since the release and the swaps above still needed the old list.
    fields = src.fields;
    nulls = src.nulls;
    cursor = src.cursor;
    return *this;
}

// Fills this row's columns from the source columns of the same name, keeping this row's own shape
// and types. With columns id and note here and note, id and flow in the source, flow is ignored
// and the order does not matter. A name the source lacks raises, and columns assigned before that
// keep their new values. With equal shapes, or no buffer here, a plain assignment does the work.
void variant_row::AssignByName(const variant_row& src) {
    if (&src == this)
        return;
    const bool same_shape = fields && src.fields &&
                            (fields.get() == src.fields.get() || *fields == *src.fields);
    if (same_shape || !buffer) {
        *this = src;
        return;
    }
    for (std::size_t i = 0; i < FieldCount(); ++i) {
        variant_field target = (*this)[i];
        // Assigning to the field writes through to this row, converting to the target column's
        // type and carrying the NULL state along.
        target = src[fields->names[i]];
    }
}

// Letter case is ignored and the first match wins, so a later column with the same name can be
// reached only by index.
std::size_t variant_row::IndexOf(const tstring& name) const {
    if (fields) {
        const std::vector<tstring>& names = fields->names;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (EqualNoCase(names[i], name))
                return i;
    }
    RaiseRow("variant_row::operator[]()", "Invalid field name requested from row class.");
}

// The field gets a copy of the column, so later changes to the row do not show in it, while
// assigning to the field writes to the row. The row must therefore outlive the field. The
// const_cast lets const and non-const rows return the same field type.
variant_field variant_row::FieldAt(std::size_t index) const {
    if (!buffer || !fields)
        RaiseRow("variant_row::operator[]()",
                 "Invalid field name requested from NULL variant_field class.");
    if (index >= fields->names.size())
        throw std::out_of_range("variant_row::operator[]: field index out of range");
    return variant_field(dtl_variant_t(buffer + fields->offsets[index], fields->types[index]),
                         const_cast<variant_row*>(this), std::uint32_t(index), nulls.test(index));
}

variant_field variant_row::operator[](const tstring& name) {
    if (!buffer)
        RaiseRow("variant_row::operator[]()",
                 "Invalid field name requested from NULL variant_field class.");
    return FieldAt(IndexOf(name));
}

variant_field variant_row::operator[](const tstring& name) const {
    return const_cast<variant_row&>(*this)[name];
}

variant_field variant_row::operator[](std::size_t index) { return FieldAt(index); }
variant_field variant_row::operator[](std::size_t index) const { return FieldAt(index); }

// Writes the field's value into the column at the field's index, converted to the type of the
// column and not that of the value. The null bits are left alone; the field's assignment operators
// set them after Store.
void variant_row::replace(const variant_field& field) {
    const std::size_t i = field.Index();
    if (!buffer || !fields || i >= fields->types.size())
        RaiseRow("variant_row::replace()", "Invalid variant data assigned to row.");
    const TypeTranslation& type = fields->types[i];
    BYTE* p = buffer + fields->offsets[i];
    const dtl_variant_t& v = field.get();

    // Each value is converted before the column is touched, so a failed conversion leaves it.
    switch (type.type_id) {
    case TYPEID_CSTRING: {
        // The last byte stays a terminating zero, so the column is always a valid C text.
        const tstring text = v;
        const std::size_t size = std::size_t(type.size);
        // A 5-byte column given "pumps1" keeps the 4 characters "pump" and one zero; a shorter
        // text is padded with zeros, which also wipes the old content. A column of size 0 receives
        // nothing.
        const std::size_t n = size ? std::min(text.size(), size - 1) : 0;
        std::memcpy(p, text.data(), n);
        std::memset(p + n, 0, size - n);
        break;
    }
#define DTL_STORE(ID, TYPE)                        \
    case ID: {                                     \
        const TYPE value = v.numeric_cast<TYPE>(); \
        std::memcpy(p, &value, sizeof value);      \
        break;                                     \
    }
    DTL_STORE(TYPEID_INT64, long long)
    DTL_STORE(TYPEID_SHORT, short)
    DTL_STORE(TYPEID_USHORT, unsigned short)
    DTL_STORE(TYPEID_INT, int)
    DTL_STORE(TYPEID_UINT, unsigned int)
    DTL_STORE(TYPEID_LONG, long)
    DTL_STORE(TYPEID_ULONG, unsigned long)
    DTL_STORE(TYPEID_FLOAT, float)
    DTL_STORE(TYPEID_DOUBLE, double)
    DTL_STORE(TYPEID_BOOL, bool)
#undef DTL_STORE
    case TYPEID_STRING:
        *reinterpret_cast<tstring*>(p) = static_cast<tstring>(v);
        break;
    case TYPEID_BLOB:
        *reinterpret_cast<blob*>(p) = v.get_blob();
        break;
    case TYPEID_TIMESTAMP: {
        const TIMESTAMP_STRUCT ts = v;
        std::memcpy(p, &ts, sizeof ts);
        break;
    }
    default:
        RaiseRow("variant_row::replace()", "Invalid variant data assigned to row.");
    }
}

void variant_row::EnsureBuffer() {
    if (!buffer && fields) {
        buffer = NewBuffer(*fields, nullptr);
        buffer_not_owned = false;
    }
    // Reset even when the buffer already existed, so that the next Append calls count positions
    // from the first column again.
    cursor = 0;
}

std::vector<tstring> variant_row::GetNames() const {
    return fields ? fields->names : std::vector<tstring>();
}

std::vector<std::uint32_t> variant_row::GetOffsets() const {
    return fields ? fields->offsets : std::vector<std::uint32_t>();
}

VariantRowFields variant_row::GetFieldsCopy() const {
    return fields ? *fields : VariantRowFields();
}

namespace {

void CheckComparable(const variant_row& a, const variant_row& b, const char* method) {
    if (!a.GetFields() || !b.GetFields())
        RaiseRow(method, "NULL variant row fields ptr.!");
    // Comparing the pointers first spares the field-by-field check for rows that share one list.
    if (a.GetFields().get() != b.GetFields().get() && *a.GetFields() != *b.GetFields())
        RaiseRow(method, "Types do not match for two variant_row's being compared!");
}

// Compares field i of two rows of one shape; a NULL field sorts before any value and
// two NULL fields are equal.
int CompareField(const variant_row& a, const variant_row& b, std::size_t i) {
    const bool na = a.IsNull(i), nb = b.IsNull(i);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (!a.HasData() || !b.HasData())
        return a.HasData() == b.HasData() ? 0 : (a.HasData() ? 1 : -1);
    const VariantRowFields& f = *a.GetFields();
    return GenericCmp(a.GetDataPtr() + f.offsets[i], b.GetDataPtr() + f.offsets[i],
                      f.types[i].type_id);
}

}  // namespace

bool variant_row::operator==(const variant_row& o) const {
    CheckComparable(*this, o, "variant_row::operator==()");
    for (std::size_t i = 0; i < FieldCount(); ++i)
        if (CompareField(*this, o, i) != 0)
            return false;
    return true;
}

// The first differing field decides: (1, "b") sorts before (2, "a") because 1 is less than 2.
// Equal rows give false, as an ordered container requires.
bool variant_row::operator<(const variant_row& o) const {
    CheckComparable(*this, o, "variant_row::operator<()");
    for (std::size_t i = 0; i < FieldCount(); ++i)
        if (const int c = CompareField(*this, o, i))
            return c < 0;
    return false;
}

tstring variant_row::ToText() const {
    std::ostringstream os;
    for (std::size_t i = 0; i < FieldCount(); ++i) {
        // Printing stops at a column named exactly ROWID; neither its value nor later columns
        // appear.
        if (fields->names[i] == "ROWID") {
            os << "#### ROWID #### ";
            break;
        }
        os << (*this)[i] << " ";
    }
    // The zero character becomes part of the returned string and counts in its size.
    os << '\0';
    return os.str();
}

std::ostream& operator<<(std::ostream& os, const variant_row& row) { return os << row.ToText(); }

// Block, field list and ownership flag must move together, since releasing a block needs all three
// to match.
void variant_row::swap(variant_row& o) {
    std::swap(nulls, o.nulls);
    fields.swap(o.fields);
    std::swap(buffer, o.buffer);
    std::swap(cursor, o.cursor);
    std::swap(buffer_not_owned, o.buffer_not_owned);
}

// Without a buffer this adds an unnamed field to the layout and returns its index as the position.
// Once a buffer exists its size is fixed, so no field is added and the position comes from the
// cursor, which then advances.
variant_field_slot variant_row::Append(const TypeTranslation& type) {
    if (!buffer) {
        if (!fields)
            fields.reset(new VariantRowFields());
        fields->AddField(type, tstring());
    }
    const VariantRowFields& f = *fields;
    variant_field_slot slot;
    const std::size_t last = f.types.size() - 1;
    slot.translation = f.types[last];
    slot.offset = f.offsets[last];
    slot.name = f.names[last];
    slot.position = buffer ? cursor++ : std::int32_t(last);
    return slot;
}

// ---- fields ----

variant_field::variant_field(const dtl_variant_t& value_, variant_row* row_, std::uint32_t index_,
                             bool is_null_)
    : value(value_), row(row_), index(index_), is_null(is_null_) {}

variant_field::~variant_field() = default;

// The new value is set before replace() because replace() reads it from this field. If the
// conversion fails, the old value is swapped back and the exception continues, so field and column
// still agree.
void variant_field::Store(const dtl_variant_t& v) {
    dtl_variant_t previous = value;
    value = v;
    try {
        if (row)
            row->replace(*this);
    } catch (...) {
        value.swap(previous);
        throw;
    }
}

// Takes over value and NULL state but keeps this field's own row and index. The value is written
// even when the source is NULL, and a failing Store leaves the null flag untouched.
variant_field& variant_field::operator=(const variant_field& src) {
    if (&src == this)
        return *this;
    Store(src.value);
    if (src.is_null)
        SetNull();
    else
        SetNotNull();
    return *this;
}

variant_field& variant_field::operator=(const tstring& v) {
    Store(dtl_variant_t(v));
    SetNotNull();
    return *this;
}

variant_field& variant_field::operator=(const blob& v) {
    Store(dtl_variant_t(v));
    SetNotNull();
    return *this;
}

// Only the flags in the field and its row change; the value in the buffer stays.
void variant_field::SetNull() {
    is_null = true;
    if (row)
        row->SetNull(index);
}

void variant_field::SetNotNull() {
    is_null = false;
    if (row)
        row->ClearNull(index);
}

// Unlike assignment, this exchanges the row bindings too and writes nothing to either row's
// buffer.
void variant_field::swap(variant_field& o) {
    value.swap(o.value);
    std::swap(row, o.row);
    std::swap(index, o.index);
    std::swap(is_null, o.is_null);
}

std::ostream& operator<<(std::ostream& os, const variant_field& f) {
    if (f.IsNull())
        return os << "<NULL>";
    return os << f.get();
}

// The NULL state is not carried over: a NULL field yields whatever value it still holds.
dtl_variant_t::dtl_variant_t(const variant_field& field) : dtl_variant_t(field.get()) {}

}  // namespace dtl
