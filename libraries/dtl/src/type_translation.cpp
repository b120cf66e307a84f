/*
 * Links C++ types to ODBC types and handles their values through untyped pointers. A map, built on
 * first use and shared by all callers, holds for each type name a one-character id, SQL type, C
 * type, complexity and size. Map_SQL_types_to_C picks a record for a result column, and the id in
 * such a record then tells GenericCmp and GenericHash how to read a value. Nothing checks that a
 * pointer matches its id; that is up to the caller.
 */
#include <tdr/dtl/type_translation.h>

#include <tdr/dtl/blob.h>
#include <tdr/dtl/jtime.h>
#include <tdr/dtl/text_util.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace dtl {

// GenericCmp and GenericHash read long and int through the same 32-bit cases, which would drop
// half of a wider long.
static_assert(sizeof(long) == 4, "the map presents long as a 32-bit integer");

bool TypeTranslation::operator==(const TypeTranslation& o) const {
    return type_name == o.type_name && type_id == o.type_id && sql_type == o.sql_type &&
           c_type == o.c_type && complexity == o.complexity && size == o.size;
}

namespace {

// The type name is both the key and part of the record, so adding a type twice replaces the first
// entry.
template <class T>
void Add(ETI_Map& map, char id, SQLSMALLINT sql, SQLSMALLINT c, std::int32_t complexity,
         std::int32_t size) {
    const tstring name = TypeName<T>();
    map[name] = TypeTranslation(name, id, sql, c, complexity, size);
}

ETI_Map BuildMap() {
    ETI_Map m;
    // The C type and size describe the buffer, not the SQL column: a short travels as SQL_INTEGER
    // but occupies 2 bytes in memory.
    Add<short>(m, TYPEID_SHORT, SQL_INTEGER, SQL_C_SSHORT, 0, 2);
    Add<unsigned short>(m, TYPEID_USHORT, SQL_INTEGER, SQL_C_USHORT, 0, 2);
    Add<bool>(m, TYPEID_BOOL, SQL_INTEGER, SQL_C_BIT, 0, 1);
    Add<int>(m, TYPEID_INT, SQL_INTEGER, SQL_C_SLONG, 0, 4);
    Add<unsigned int>(m, TYPEID_UINT, SQL_INTEGER, SQL_C_ULONG, 0, 4);
    Add<long>(m, TYPEID_LONG, SQL_INTEGER, SQL_C_SLONG, 0, 4);
    Add<unsigned long>(m, TYPEID_ULONG, SQL_INTEGER, SQL_C_ULONG, 0, 4);
    Add<long long>(m, TYPEID_INT64, SQL_BIGINT, SQL_C_SBIGINT, 0, 8);
    Add<double>(m, TYPEID_DOUBLE, SQL_DOUBLE, SQL_C_DOUBLE, 0, 8);
    Add<float>(m, TYPEID_FLOAT, SQL_REAL, SQL_C_FLOAT, 0, 4);
    // The sizes are those of the ODBC structs: six 16-bit fields and a 32-bit fraction make 16
    // bytes, and three 16-bit fields make 6.
    Add<TIMESTAMP_STRUCT>(m, TYPEID_TIMESTAMP, SQL_TIMESTAMP, SQL_C_TIMESTAMP, 0, 16);
    Add<DATE_STRUCT>(m, TYPEID_DATE, SQL_DATE, SQL_C_DATE, 0, 6);
    Add<TIME_STRUCT>(m, TYPEID_TIME, SQL_TIME, SQL_C_TIME, 0, 6);
    Add<char*>(m, TYPEID_CSTRING, SQL_VARCHAR, SQL_C_CHAR, 0, 1024);
    // Complexity 1 marks the class types, whose values are objects rather than flat bytes.
    Add<tstring>(m, TYPEID_STRING, SQL_VARCHAR, SQL_C_CHAR, 1, std::int32_t(sizeof(tstring)));
    Add<blob>(m, TYPEID_BLOB, SQL_VARBINARY, SQL_C_BINARY, 1, std::int32_t(sizeof(blob)));
    Add<jtime_c>(m, TYPEID_JTIME, SQL_TIMESTAMP, SQL_C_TIMESTAMP, 1, 4);
    Add<fake_tcstring>(m, TYPEID_TCSTRING, SQL_VARCHAR, SQL_C_CHAR, 0, 0);
    return m;
}

template <class T>
int Sign3(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Copying the bytes lets the value sit at any alignment, as in a packed row buffer.
template <class T>
T Load(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Values no further apart than the tolerance count as equal.
int CmpWithTolerance(double a, double b, double tolerance) {
    if (a < b - tolerance)
        return -1;
    if (a - tolerance > b)
        return 1;
    return 0;
}

// Product of the values starting from 1, wrapping in 32 bits.
template <class It>
std::uint32_t ByteProduct(It first, It last) {
    // An empty range hashes to 1, and a single zero byte makes the whole product 0. Order has no
    // effect: "ab" and "ba" both give 97 * 98 = 9506.
    std::uint32_t h = 1;
    for (; first != last; ++first)
        h *= static_cast<std::uint32_t>(*first);
    return h;
}

// The value with its fraction cut off, as 32 bits; values no integer can hold hash to 0.
std::uint32_t TruncatedHash(double x) {
    // The test is negated so that NaN, which fails every comparison, also lands here. The bound
    // lies below 2^63, keeping the conversion defined; -2.7 becomes -2 and then 4294967294.
    if (!(std::fabs(x) < 9.0e18))
        return 0;
    return std::uint32_t(std::int64_t(x));
}

}  // namespace

ETI_Map& GetETIMap() {
    static ETI_Map map = BuildMap();
    return map;
}

// An unknown name adds a default record to the shared map, and the returned reference lets the
// caller fill it in. Looking up is therefore also a write.
TypeTranslation& LookupByName(const tstring& name) {
    ETI_Map& map = GetETIMap();
    TypeTranslation& rec = map[name];
    return rec;
}

// Scans the whole map, since it is keyed by name, and passes over records of complexity 2. The
// result is end() when no id matches.
ETI_Map::iterator LookupByTypeId(char type_id) {
    ETI_Map& map = GetETIMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->second.type_id == type_id && it->second.complexity != 2)
            return it;
    return map.end();
}

TypeTranslation Map_SQL_types_to_C(SQLSMALLINT sql_type) {
    switch (sql_type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_GUID:
        return LookupType<tstring>();
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return LookupType<double>();
    case SQL_REAL:
        return LookupType<float>();
    // Small integers get the next wider type, so an unsigned TINYINT of 255 fits in a short and an
    // unsigned SMALLINT of 65535 in an int.
    case SQL_BIT:
    case SQL_TINYINT:
        return LookupType<short>();
    case SQL_SMALLINT:
        return LookupType<int>();
    case SQL_INTEGER:
        return LookupType<long>();
    case SQL_BIGINT:
        return LookupType<long long>();
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return LookupType<blob>();
    // Date-only and time-only columns listed here also use the full timestamp struct, so callers
    // handle one layout.
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
        return LookupType<TIMESTAMP_STRUCT>();
    default: {
        std::ostringstream msg;
        msg << "Unknown SQL column type " << sql_type << " encountered in Map_SQL_types_to_C()!";
        Raise<ETIException>(tstring("Map_SQL_types_to_C()"), msg.str());
    }
    }
}

// Only the sign of the result has meaning: some cases give -1, 0 or 1, others a plain difference.
// For the two C string ids the pointers address the characters themselves, not a char* variable.
int GenericCmp(const void* a, const void* b, char type_id) {
    switch (type_id) {
    case TYPEID_SHORT:
        return Sign3(Load<short>(a), Load<short>(b));
    case TYPEID_USHORT:
        return Sign3(Load<unsigned short>(a), Load<unsigned short>(b));
    case TYPEID_INT:
    case TYPEID_LONG:
        return Sign3(Load<std::int32_t>(a), Load<std::int32_t>(b));
    case TYPEID_UINT:
    case TYPEID_ULONG:
        return Sign3(Load<std::uint32_t>(a), Load<std::uint32_t>(b));
    case TYPEID_INT64:
        return Sign3(Load<std::int64_t>(a), Load<std::int64_t>(b));
    // Read as a raw byte, because loading a bool from a byte other than 0 or 1 is undefined.
    case TYPEID_BOOL:
        return Sign3(Load<unsigned char>(a), Load<unsigned char>(b));
    case TYPEID_DOUBLE: {
        const double x = Load<double>(a), y = Load<double>(b);
        // The tolerance is about a millionth of the summed magnitudes. For 1000 and 1000.001 it is
        // roughly 0.0019, so they are equal; 1000 and 1000.01 are not.
        return CmpWithTolerance(x, y, (std::fabs(x) + std::fabs(y)) * std::ldexp(1.0, -20));
    }
    case TYPEID_FLOAT: {
        const float x = Load<float>(a), y = Load<float>(b);
        const float magnitudes = std::fabs(x) + std::fabs(y);
        return CmpWithTolerance(x, y, double(magnitudes) * std::ldexp(1.0, -20));
    }
    case TYPEID_CSTRING: {
        const int c = std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case TYPEID_TCSTRING:
        return MultibyteCompare(static_cast<const char*>(a), static_cast<const char*>(b));
    case TYPEID_STRING:
        return static_cast<const tstring*>(a)->compare(*static_cast<const tstring*>(b));
    case TYPEID_BLOB: {
        const blob& x = *static_cast<const blob*>(a);
        const blob& y = *static_cast<const blob*>(b);
        // The common prefix decides first and length breaks the tie, so {1,2} sorts before
        // {1,2,3}. With n at 0, memcmp is skipped and no data pointer is used.
        const std::size_t n = std::min(x.size(), y.size());
        const int c = n ? std::memcmp(x.data(), y.data(), n) : 0;
        if (c != 0)
            return c < 0 ? -1 : 1;
        return Sign3(x.size(), y.size());
    }
    case TYPEID_JTIME:
        return Sign3(static_cast<const jtime_c*>(a)->Seconds(),
                     static_cast<const jtime_c*>(b)->Seconds());
    case TYPEID_DATE: {
        const DATE_STRUCT x = Load<DATE_STRUCT>(a), y = Load<DATE_STRUCT>(b);
        if (int c = Sign3(x.year, y.year))
            return c;
        if (int c = Sign3(x.month, y.month))
            return c;
        return Sign3(x.day, y.day);
    }
    case TYPEID_TIME: {
        const TIME_STRUCT x = Load<TIME_STRUCT>(a), y = Load<TIME_STRUCT>(b);
        if (int c = Sign3(x.hour, y.hour))
            return c;
        if (int c = Sign3(x.minute, y.minute))
            return c;
        return int(x.second) - int(y.second);
    }
    case TYPEID_TIMESTAMP: {
        const TIMESTAMP_STRUCT x = Load<TIMESTAMP_STRUCT>(a), y = Load<TIMESTAMP_STRUCT>(b);
        if (int c = Sign3(x.year, y.year))
            return c;
        if (int c = Sign3(x.month, y.month))
            return c;
        if (int c = Sign3(x.day, y.day))
            return c;
        if (int c = Sign3(x.hour, y.hour))
            return c;
        if (int c = Sign3(x.minute, y.minute))
            return c;
        if (int c = Sign3(x.second, y.second))
            return c;
        // The fraction is unsigned, so it is widened before subtracting; 0 against 500000000 then
        // gives -500000000 instead of wrapping. Fractions count nanoseconds below one billion, so
        // the difference fits an int.
        return int(std::int64_t(x.fraction) - std::int64_t(y.fraction));
    }
    default:
        Raise<ETIException>(tstring("GenericCmp()"),
                            tstring("Unable to compare objects of this type!"));
    }
}

std::uint32_t GenericHash(const void* v, char type_id) {
    switch (type_id) {
    case TYPEID_SHORT:
        // Sign extension gives a short of -1 the same hash as an int of -1.
        return std::uint32_t(std::int32_t(Load<short>(v)));
    case TYPEID_USHORT:
        return Load<unsigned short>(v);
    case TYPEID_INT:
    case TYPEID_LONG:
    case TYPEID_UINT:
    case TYPEID_ULONG:
        return Load<std::uint32_t>(v);
    case TYPEID_INT64:
        // Only the low 32 bits count, so 5 and 2^32 + 5 share a hash.
        return std::uint32_t(Load<std::uint64_t>(v));
    case TYPEID_DATE:
    case TYPEID_TIME:
        // Takes just the first two 16-bit fields, year and month or hour and minute. All days of a
        // month share one hash, which still leaves equal values with equal hashes.
        return Load<std::uint32_t>(v);
    case TYPEID_BOOL:
        return Load<unsigned char>(v);
    case TYPEID_DOUBLE:
        return TruncatedHash(Load<double>(v));
    case TYPEID_FLOAT:
        return TruncatedHash(Load<float>(v));
    case TYPEID_CSTRING:
    case TYPEID_TCSTRING: {
        const signed char* s = static_cast<const signed char*>(v);
        return ByteProduct(s, s + std::strlen(static_cast<const char*>(v)));
    }
    case TYPEID_STRING: {
        const tstring& s = *static_cast<const tstring*>(v);
        // The same signed product as for C strings, so equal text without embedded zeros hashes
        // alike in either form.
        std::uint32_t h = 1;
        for (char c : s)
            h *= static_cast<std::uint32_t>(static_cast<signed char>(c));
        return h;
    }
    case TYPEID_BLOB: {
        const blob& b = *static_cast<const blob*>(v);
        return ByteProduct(b.data(), b.data() + b.size());
    }
    case TYPEID_TIMESTAMP:
        // Going through jtime_c gives a timestamp the same hash as the jtime_c made from it.
        return jtime_c(Load<TIMESTAMP_STRUCT>(v)).Seconds();
    case TYPEID_JTIME:
        return static_cast<const jtime_c*>(v)->Seconds();
    default:
        Raise<ETIException>(tstring("GenericHash()"),
                            tstring("Unable to hash objects of this type!"));
    }
}

}  // namespace dtl
