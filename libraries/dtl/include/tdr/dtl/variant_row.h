// Rows whose columns are described at run time, and references to their fields.
#pragma once

#include <tdr/dtl/variant.h>

#include <bitset>
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace dtl {

// The shape of a row, shared by all rows of that shape. Fields are packed: each starts
// where the previous one ends.
struct VariantRowFields {
    std::vector<TypeTranslation> types;
    std::vector<tstring> names;
    std::vector<std::uint32_t> offsets;
    std::uint32_t row_size = 0;

    VariantRowFields() = default;
    VariantRowFields(const std::vector<TypeTranslation>& types,
                     const std::vector<tstring>& names);

    void AddField(const TypeTranslation& type, const tstring& name);
    void swap(VariantRowFields& o);
    bool operator==(const VariantRowFields& o) const;
    bool operator!=(const VariantRowFields& o) const { return !(*this == o); }
};

class variant_row;

// A reference to one field of a row, carrying a copy of its value.
class variant_field {
public:
    variant_field() : row(nullptr), index(0), is_null(false) {}
    variant_field(const dtl_variant_t& value, variant_row* row, std::uint32_t index, bool is_null);
    variant_field(const variant_field& o) = default;
    virtual ~variant_field();

    // Writes the source's value and NULL flag into this field's row.
    variant_field& operator=(const variant_field& src);
    variant_field& operator=(const tstring& v);
    variant_field& operator=(const char* v) { return *this = tstring(v ? v : ""); }
    variant_field& operator=(const blob& v);

    bool IsNull() const { return is_null; }
    void SetNull();
    void SetNotNull();

    operator short() const { return value; }
    operator unsigned short() const { return value; }
    operator int() const { return value; }
    operator unsigned int() const { return value; }
    operator long() const { return value; }
    operator unsigned long() const { return value; }
    operator long long() const { return value; }
    operator float() const { return value; }
    operator double() const { return value; }
    operator bool() const { return value; }
    operator tstring() const { return value; }
    operator char() const { return value; }
    operator tagTIMESTAMP_STRUCT() const { return value; }
    std::unique_ptr<char[]> to_cstring() const { return value.to_cstring(); }
    blob get_blob() const { return value.get_blob(); }
    TIMESTAMP_STRUCT GetTimestamp() const { return value; }
    char GetTypeCode() const { return value.GetTypeCode(); }
    const dtl_variant_t& get() const { return value; }
    std::uint32_t Index() const { return index; }

    void swap(variant_field& o);

private:
    // Takes the value and writes it into the row; on failure both stay as they were.
    void Store(const dtl_variant_t& v);

    dtl_variant_t value;
    variant_row* row;
    std::uint32_t index;
    bool is_null;
};

std::ostream& operator<<(std::ostream& os, const variant_field& f);

// Stands for SQL NULL in comparisons with fields.
struct NullMarker {};
inline bool operator==(const variant_field& f, NullMarker) { return f.IsNull(); }
inline bool operator==(NullMarker, const variant_field& f) { return f.IsNull(); }
inline bool operator!=(const variant_field& f, NullMarker) { return !f.IsNull(); }
inline bool operator!=(NullMarker, const variant_field& f) { return !f.IsNull(); }
inline bool operator==(NullMarker, NullMarker) { return true; }
inline bool operator!=(NullMarker, NullMarker) { return false; }

// One field as the typed append hands it out: how to bind it into the row's buffer.
struct variant_field_slot {
    TypeTranslation translation;
    std::uint32_t offset = 0;
    tstring name;
    std::int32_t position = 0;
};

class variant_row {
public:
    static const std::size_t kMaxFields = 512;

    variant_row();
    variant_row(const std::vector<TypeTranslation>& types, const std::vector<tstring>& names);
    // Shares the prototype's shape on a buffer the caller owns (at least RowSize() bytes).
    variant_row(const variant_row& prototype, BYTE* buffer);
    variant_row(const variant_row& o);
    virtual ~variant_row();

    variant_row& operator=(const variant_row& src);
    void AssignByName(const variant_row& src);

    variant_field operator[](const tstring& name);
    variant_field operator[](const tstring& name) const;
    variant_field operator[](const char* name) { return (*this)[tstring(name)]; }
    variant_field operator[](const char* name) const { return (*this)[tstring(name)]; }
    variant_field operator[](std::size_t index);
    variant_field operator[](std::size_t index) const;
    variant_field operator[](int index) { return (*this)[std::size_t(index)]; }
    variant_field operator[](int index) const { return (*this)[std::size_t(index)]; }

    // Writes the field's value into this row's buffer, converted to the column's type.
    void replace(const variant_field& field);

    bool IsNull(std::size_t index) const { return nulls.test(index); }
    bool IsNull(const tstring& name) const { return nulls.test(IndexOf(name)); }
    void SetNull(std::size_t index) { nulls.set(index); }
    void SetNull(const tstring& name) { nulls.set(IndexOf(name)); }
    void ClearNull(std::size_t index) { nulls.reset(index); }
    void ClearNull(const tstring& name) { nulls.reset(IndexOf(name)); }
    void ClearAllNulls() { nulls.reset(); }

    void EnsureBuffer();

    const CountedRef<VariantRowFields>& GetFields() const { return fields; }
    bool HasData() const { return buffer != nullptr; }
    BYTE* GetDataPtr() const { return buffer; }
    std::size_t FieldCount() const { return fields ? fields->names.size() : 0; }
    std::uint32_t RowSize() const { return fields ? fields->row_size : 0; }
    std::vector<tstring> GetNames() const;
    std::vector<std::uint32_t> GetOffsets() const;
    VariantRowFields GetFieldsCopy() const;

    bool operator==(const variant_row& o) const;
    bool operator!=(const variant_row& o) const { return !(*this == o); }
    bool operator<(const variant_row& o) const;
    bool operator>=(const variant_row& o) const { return !(*this < o); }
    bool operator<=(const variant_row& o) const { return *this < o || *this == o; }
    bool operator>(const variant_row& o) const { return !(*this < o) && !(*this == o); }

    // Every field's text and a blank, "<NULL>" for NULL fields, then a zero character.
    tstring ToText() const;

    void swap(variant_row& o);

    // Without a buffer: appends a field of type T to the shape. With one: hands out the
    // last field at the cursor's position and advances the cursor.
    template <class T>
    variant_field_slot AppendField() {
        return Append(LookupType<T>());
    }

private:
    std::size_t IndexOf(const tstring& name) const;
    variant_field FieldAt(std::size_t index) const;
    variant_field_slot Append(const TypeTranslation& type);
    void ReleaseBuffer();

    std::bitset<kMaxFields> nulls;
    CountedRef<VariantRowFields> fields;
    BYTE* buffer;
    std::int32_t cursor;
    bool buffer_not_owned;
};

std::ostream& operator<<(std::ostream& os, const variant_row& row);

}  // namespace dtl
