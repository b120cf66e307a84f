// How ODBC sees each program type of a row: the type translation records and their map.
#pragma once

#include <tdr/dtl/errors.h>
#include <tdr/dtl/type_name.h>

#include <cstdint>
#include <map>
#include <vector>

namespace dtl {

// Marker type of fixed-size character buffers bound as text.
struct fake_tcstring {};

// Value kind codes; the pointer-to-characters code is the unprintable byte 3.
enum : char {
    TYPEID_SHORT = 'n',
    TYPEID_USHORT = 'N',
    TYPEID_BOOL = 'b',
    TYPEID_INT = 'i',
    TYPEID_UINT = 'I',
    TYPEID_LONG = 'l',
    TYPEID_ULONG = 'L',
    TYPEID_INT64 = '6',
    TYPEID_DOUBLE = 'd',
    TYPEID_FLOAT = 'f',
    TYPEID_TIMESTAMP = 't',
    TYPEID_DATE = 'D',
    TYPEID_TIME = 'm',
    TYPEID_CSTRING = 3,
    TYPEID_STRING = 's',
    TYPEID_BLOB = 'S',
    TYPEID_JTIME = 'j',
    TYPEID_TCSTRING = 'T',
};

struct TypeTranslation {
    tstring type_name;
    char type_id = 0;
    SQLSMALLINT sql_type = 0;
    SQLSMALLINT c_type = 0;
    std::int32_t complexity = 2;  // 0 plain bytes, 1 class value, 2 unset
    std::int32_t size = 0;
    bool is_param = false;

    TypeTranslation() = default;
    TypeTranslation(const tstring& name, char id, SQLSMALLINT sql, SQLSMALLINT c,
                    std::int32_t complexity_, std::int32_t size_)
        : type_name(name), type_id(id), sql_type(sql), c_type(c), complexity(complexity_),
          size(size_) {}

    bool IsPrimitive() const { return complexity == 0; }
    // The parameter flag is not part of the comparison.
    bool operator==(const TypeTranslation& o) const;
    bool operator!=(const TypeTranslation& o) const { return !(*this == o); }
};

typedef std::map<tstring, TypeTranslation> ETI_Map;

ETI_Map& GetETIMap();

// The record stored under a type name; a name the map lacks is left there with a
// default-built record (complexity 2), which callers treat as "not found".
TypeTranslation& LookupByName(const tstring& name);
// The first entry in key order carrying the type id, or the end of the map.
ETI_Map::iterator LookupByTypeId(char type_id);

template <class T>
TypeTranslation& LookupType() {
    return LookupByName(TypeName<T>());
}

// The map record of the program type chosen for an ODBC column type.
TypeTranslation Map_SQL_types_to_C(SQLSMALLINT sql_type);

// Compares two raw values of the kind named by the type id: negative, 0 or positive.
int GenericCmp(const void* a, const void* b, char type_id);
std::uint32_t GenericHash(const void* value, char type_id);

}  // namespace dtl
