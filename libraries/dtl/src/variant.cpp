/*
 * Holds one value of a type chosen at run time: type_code names the type and impl owns the
 * matching Impl_t, so the conversions switch on the code before they call CastFromBase with that
 * type. Values enter from C text or from a raw column buffer described by a TypeTranslation, and
 * leave as numbers, text, a character, a timestamp or a blob. Numeric targets share the Convert
 * and FromText helpers, so text and numbers follow one set of rules. A conversion that the held
 * type does not offer raises a VariantException.
 */
#include <tdr/dtl/variant.h>

#include <tdr/dtl/jtime.h>
#include <tdr/dtl/text_util.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <sstream>

namespace dtl {

ImplBase_t::~ImplBase_t() = default;

namespace {

// Integer targets take the value truncated toward zero; values outside the target's
// range are clamped to it (NaN gives 0).
template <class T>
T FromDouble(double x, std::true_type /*integral*/) {
    // NaN has to be caught first: it fails both range comparisons below and would reach the final
    // cast, which is undefined for it.
    if (std::isnan(x))
        return T(0);
    x = std::trunc(x);
    if (x <= double(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    // The test is >= because double(max) can round up. For a 64-bit target it becomes 2^63, one
    // more than the type holds, so equality must clamp too. With short, 40000.7 truncates to 40000
    // and gives 32767.
    if (x >= double(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return T(x);
}

template <class T>
T FromDouble(double x, std::false_type) {
    return T(x);
}

// The source type decides how an oversized value ends up: with a 16-bit short, the integer 65537
// wraps to 1 while the double 65537.0 clamps to 32767. A bool target compares with zero before any
// truncation, so 0.5 becomes true.
template <class T, class S>
T Convert(S v) {
    if constexpr (std::is_same<T, bool>::value)
        return v != S(0);
    else if constexpr (std::is_floating_point<S>::value && std::is_integral<T>::value)
        return FromDouble<T>(double(v), std::true_type());
    else
        return T(v);  // integers to narrower integers keep their low bits
}

// The words true and false count in any letter case; other text goes through atof, which reads a
// leading number and ignores the rest. So "12abc" gives 12 and "abc" gives 0 without an error.
// Because the number passes through a double, integers beyond 2^53 can lose their low digits.
template <class T>
T FromText(const tstring& text) {
    const tstring lower = ToLowerText(text);
    if (lower == "true")
        return T(1);
    if (lower == "false")
        return T(0);
    return Convert<T>(std::atof(text.c_str()));
}

// The classic locale keeps the decimal point a point whatever the global locale is. The stream's
// default precision of six digits applies, so 1234567.0 prints as 1.23457e+06.
template <class T>
tstring NumberText(const T& v) {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << v;
    return os.str();
}

// Being noreturn, this can end the default branch of a value-returning switch without a return
// statement.
[[noreturn]] void RaiseCast(const char* method, const char* message) {
    Raise<VariantException>(tstring(method), tstring(message));
}

// Masking works on the two's complement bits: 300 gives 44 and -1 gives 255.
std::uint8_t LowByte(long long v) { return std::uint8_t(v & 0xFF); }

}  // namespace

// A null pointer is stored as an empty text. The characters are copied into a tstring, so the
// caller's array need not outlive the variant.
dtl_variant_t::dtl_variant_t(const char* v) : impl(nullptr), type_code(0) {
    type_code = find_typeid<char*>();
    Adopt(new Impl_t<char*>(v ? tstring(v) : tstring()));
}

// Copies one column out of a row buffer; p must point at the column's first byte and f must
// describe what is stored there. An unlisted type_id raises, and type_code is set only once the
// value has been adopted.
dtl_variant_t::dtl_variant_t(const BYTE* p, const TypeTranslation& f) : impl(nullptr), type_code(0) {
    const char code = f.type_id;
    switch (code) {
    case TYPEID_CSTRING: {
        // The column holds at most its size in bytes; a full column has no terminating zero.
        const char* s = reinterpret_cast<const char*>(p);
        Adopt(new Impl_t<char*>(tstring(s, strnlen(s, std::size_t(f.size)))));
        break;
    }
// Plain values are copied with memcpy because a column's address need not be aligned for its type.
#define DTL_FROM_BUFFER(ID, TYPE)                       \
    case ID: {                                          \
        TYPE v;                                         \
        std::memcpy(&v, p, sizeof v);                   \
        Adopt(new Impl_t<TYPE>(v));                     \
        break;                                          \
    }
    DTL_FROM_BUFFER(TYPEID_SHORT, short)
    DTL_FROM_BUFFER(TYPEID_USHORT, unsigned short)
    DTL_FROM_BUFFER(TYPEID_INT, int)
    DTL_FROM_BUFFER(TYPEID_UINT, unsigned int)
    DTL_FROM_BUFFER(TYPEID_LONG, long)
    DTL_FROM_BUFFER(TYPEID_ULONG, unsigned long)
    DTL_FROM_BUFFER(TYPEID_INT64, long long)
    DTL_FROM_BUFFER(TYPEID_FLOAT, float)
    DTL_FROM_BUFFER(TYPEID_DOUBLE, double)
    DTL_FROM_BUFFER(TYPEID_BOOL, bool)
    DTL_FROM_BUFFER(TYPEID_TIMESTAMP, TIMESTAMP_STRUCT)
    DTL_FROM_BUFFER(TYPEID_DATE, DATE_STRUCT)
    DTL_FROM_BUFFER(TYPEID_TIME, TIME_STRUCT)
#undef DTL_FROM_BUFFER
    case TYPEID_STRING:
        // For this type and for blobs, p must point at a live object inside the buffer, not at
        // characters; the object is copy-constructed.
        Adopt(new Impl_t<tstring>(*reinterpret_cast<const tstring*>(p)));
        break;
    case TYPEID_BLOB:
        Adopt(new Impl_t<blob>(*reinterpret_cast<const blob*>(p)));
        break;
    default:
        Raise<VariantException>(
            tstring("dtl_variant_t::dtl_variant_t()"),
            tstring("Invalid field type passed to dtl_variant_t(BYTE* p, TypeTranslation &f)"));
    }
    type_code = code;
}

// Reads the held value in its own type first and converts once, so the rules of Convert and
// FromText decide rounding, clamping and wrapping. Timestamps, dates, times and blobs have no
// numeric form and raise.
template <class T>
T dtl_variant_t::numeric_cast() const {
    switch (type_code) {
    case TYPEID_SHORT:
        return Convert<T>(CastFromBase<short>().value);
    case TYPEID_USHORT:
        return Convert<T>(CastFromBase<unsigned short>().value);
    case TYPEID_INT:
        return Convert<T>(CastFromBase<int>().value);
    case TYPEID_UINT:
        return Convert<T>(CastFromBase<unsigned int>().value);
    case TYPEID_LONG:
        return Convert<T>(CastFromBase<long>().value);
    case TYPEID_ULONG:
        return Convert<T>(CastFromBase<unsigned long>().value);
    case TYPEID_INT64:
        return Convert<T>(CastFromBase<long long>().value);
    case TYPEID_FLOAT:
        return Convert<T>(CastFromBase<float>().value);
    case TYPEID_DOUBLE:
        return Convert<T>(CastFromBase<double>().value);
    case TYPEID_BOOL:
        return Convert<T>(CastFromBase<bool>().value ? 1 : 0);
    case TYPEID_CSTRING:
        return FromText<T>(CastFromBase<char*>().value);
    case TYPEID_STRING:
        return FromText<T>(CastFromBase<tstring>().value);
    default:
        Raise<VariantException>(tstring("dtl_variant_t::numeric_cast()"),
                                TypeName<T>() + " cannot be cast to a numeric type");
    }
}

// The template body is visible only in this source file, so callers elsewhere can link only
// against the targets instantiated here. A new target type needs its own line.
template short dtl_variant_t::numeric_cast<short>() const;
template unsigned short dtl_variant_t::numeric_cast<unsigned short>() const;
template int dtl_variant_t::numeric_cast<int>() const;
template unsigned int dtl_variant_t::numeric_cast<unsigned int>() const;
template long dtl_variant_t::numeric_cast<long>() const;
template unsigned long dtl_variant_t::numeric_cast<unsigned long>() const;
template long long dtl_variant_t::numeric_cast<long long>() const;
template float dtl_variant_t::numeric_cast<float>() const;
template double dtl_variant_t::numeric_cast<double>() const;
template bool dtl_variant_t::numeric_cast<bool>() const;

// Blob bytes are taken over unchanged, zero bytes included, so the result may hold more than a C
// text would show. Date and time values have no case here and raise.
dtl_variant_t::operator tstring() const {
    switch (type_code) {
    case TYPEID_CSTRING:
        return CastFromBase<char*>().value;
    case TYPEID_STRING:
        return CastFromBase<tstring>().value;
    case TYPEID_SHORT:
        return std::to_string(CastFromBase<short>().value);
    case TYPEID_USHORT:
        return std::to_string(CastFromBase<unsigned short>().value);
    case TYPEID_INT:
        return std::to_string(CastFromBase<int>().value);
    case TYPEID_UINT:
        return std::to_string(CastFromBase<unsigned int>().value);
    case TYPEID_LONG:
        return std::to_string(CastFromBase<long>().value);
    case TYPEID_ULONG:
        return std::to_string(CastFromBase<unsigned long>().value);
    case TYPEID_INT64:
        return std::to_string(CastFromBase<long long>().value);
    case TYPEID_FLOAT:
        return NumberText(CastFromBase<float>().value);
    case TYPEID_DOUBLE:
        return NumberText(CastFromBase<double>().value);
    case TYPEID_BOOL:
        return CastFromBase<bool>().value ? "true" : "false";
    case TYPEID_TIMESTAMP:
        return TimestampText(CastFromBase<TIMESTAMP_STRUCT>().value);
    case TYPEID_BLOB: {
        const blob& b = CastFromBase<blob>().value;
        return tstring(reinterpret_cast<const char*>(b.data()), b.size());
    }
    default:
        RaiseCast("dtl_variant_t::operator tstring()",
                  "this variant type cannot be cast to a tstring type");
    }
}

// Text and blobs yield their first character, or zero when empty. Integers yield their low byte:
// the int 321 is 0x141, whose low byte 0x41 is 'A'.
dtl_variant_t::operator char() const {
    switch (type_code) {
    case TYPEID_CSTRING: {
        const tstring& s = CastFromBase<char*>().value;
        return s.empty() ? '\0' : s[0];
    }
    case TYPEID_STRING: {
        const tstring& s = CastFromBase<tstring>().value;
        return s.empty() ? '\0' : s[0];
    }
    case TYPEID_BLOB: {
        const blob& b = CastFromBase<blob>().value;
        return b.empty() ? '\0' : char(b[0]);
    }
    case TYPEID_SHORT:
        return char(LowByte(CastFromBase<short>().value));
    case TYPEID_USHORT:
        return char(LowByte(CastFromBase<unsigned short>().value));
    case TYPEID_INT:
        return char(LowByte(CastFromBase<int>().value));
    case TYPEID_UINT:
        return char(LowByte(CastFromBase<unsigned int>().value));
    case TYPEID_LONG:
        return char(LowByte(CastFromBase<long>().value));
    case TYPEID_ULONG:
        return char(LowByte(CastFromBase<unsigned long>().value));
    case TYPEID_BOOL:
        return char(CastFromBase<bool>().value ? 1 : 0);
    case TYPEID_FLOAT:
        // The value is truncated and clamped to 32 bits before the low byte is taken, so 65.9
        // gives 65 and a huge or NaN value never reaches an undefined cast.
        return char(LowByte(FromDouble<std::int32_t>(CastFromBase<float>().value, std::true_type())));
    case TYPEID_DOUBLE:
        return char(LowByte(FromDouble<std::int32_t>(CastFromBase<double>().value, std::true_type())));
    default:
        RaiseCast("dtl_variant_t::operator char()", "this variant type cannot be cast to a char type");
    }
}

// Text is parsed by building a jtime_c, which then converts to the struct; numbers and blobs
// raise.
dtl_variant_t::operator tagTIMESTAMP_STRUCT() const {
    switch (type_code) {
    case TYPEID_TIMESTAMP:
        return CastFromBase<TIMESTAMP_STRUCT>().value;
    case TYPEID_CSTRING:
        return jtime_c(CastFromBase<char*>().value);
    case TYPEID_STRING:
        return jtime_c(CastFromBase<tstring>().value);
    default:
        RaiseCast("dtl_variant_t::operator tagTIMESTAMP_STRUCT()",
                  "this variant type cannot be cast to a timestamp struct type");
    }
}

// The extra byte carries the terminating zero. The caller owns the array, and a type without a
// text form raises before anything is allocated.
std::unique_ptr<char[]> dtl_variant_t::to_cstring() const {
    const tstring text = *this;
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

// Only blobs and tstring values convert; C text raises here although it does convert to a tstring.
blob dtl_variant_t::get_blob() const {
    switch (type_code) {
    case TYPEID_BLOB:
        return CastFromBase<blob>().value;
    case TYPEID_STRING: {
        const tstring& s = CastFromBase<tstring>().value;
        blob b;
        b.reserve(s.size());
        for (char c : s)
            b.push_back(static_cast<unsigned char>(c));
        return b;
    }
    default:
        RaiseCast("dtl_variant_t::get_blob()", "this variant type cannot be cast to a blob type");
    }
}

TypeTranslation dtl_variant_t::type() const {
    // Code 0 is refused on its own, since find_typeid_named returns it for the variant type, which
    // is not the type of a held value.
    const ETI_Map::iterator it = LookupByTypeId(type_code);
    if (type_code == 0 || it == GetETIMap().end())
        RaiseCast("dtl_variant_t::type()",
                  "Internal error.  Invalid type encountered in typeId member.");
    return it->second;
}

// Maps a type name to its one-character id, after removing each "const " so that "const int" and
// "int" find the same record. The variant's own name gives 0 before any lookup. A record with
// complexity 2 counts as no valid type and raises, with both the given and the stripped name in
// the message.
char dtl_variant_t::find_typeid_named(const tstring& full_name) {
    static const tstring variant_name = TypeName<dtl_variant_t>();
    tstring name = full_name;
    static const tstring kConst = "const ";
    for (std::size_t at = name.find(kConst); at != tstring::npos; at = name.find(kConst))
        name.erase(at, kConst.size());
    if (name == variant_name)
        return 0;
    const TypeTranslation& rec = LookupByName(name);
    if (rec.complexity == 2) {
        Raise<VariantException>(tstring("dtl_variant_t::find_typeid()"),
                                full_name + " looked up as " + name + " in list of " +
                                    std::to_string(GetETIMap().size()) + "types." +
                                    "This is not a valid type");
    }
    return rec.type_id;
}

std::ostream& operator<<(std::ostream& os, const dtl_variant_t& v) {
    return os << static_cast<tstring>(v);
}

}  // namespace dtl
