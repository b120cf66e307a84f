/*
 * Checks the table that links program types to SQL types, C types, one-character ids and sizes,
 * and the comparison and hash functions that work from those ids. GenericCmp and GenericHash see
 * only untyped pointers, so the id alone tells them how to read the memory. The map is shared by
 * the tests and grows when an unknown type is looked up. Many expected values are chosen so that a
 * wrong signedness or width would give another result.
 */
#include <tdr/dtl/blob.h>
#include <tdr/dtl/jtime.h>
#include <tdr/dtl/type_translation.h>

#include <gtest/gtest.h>

#include "dtl_test_support.h"

#include <cstring>

namespace type_translation_test {

using namespace dtl;
using dtl_test::Ts;

namespace {

// Must not be looked up by other tests: the count below relies on this type being new to the map.
struct UnmappedInTranslationTest {};

// Takes copies so that the literals have addresses. T has to match the id, and literals are int by
// default, so the narrower types are named explicitly in the calls.
template <class T>
int Cmp(T a, T b, char id) {
    return GenericCmp(&a, &b, id);
}

}  // namespace

TEST(TypeTranslation, MapHoldsEveryProgramType) {
    struct Case {
        tstring name;
        char id;
        SQLSMALLINT sql, c;
        int complexity, size;
    };
    // int and long share SQL type, C type and size, so only name and id separate them. Complexity
    // is 1 for the class types tstring, blob and jtime_c. The id of char* is the number 3, not the
    // digit. jtime_c travels as a timestamp but occupies 4 bytes, so its size is not that of its C
    // type.
    const Case cases[] = {
        {TypeName<short>(), 'n', SQL_INTEGER, SQL_C_SSHORT, 0, 2},
        {TypeName<unsigned short>(), 'N', SQL_INTEGER, SQL_C_USHORT, 0, 2},
        {TypeName<bool>(), 'b', SQL_INTEGER, SQL_C_BIT, 0, 1},
        {TypeName<int>(), 'i', SQL_INTEGER, SQL_C_SLONG, 0, 4},
        {TypeName<unsigned int>(), 'I', SQL_INTEGER, SQL_C_ULONG, 0, 4},
        {TypeName<long>(), 'l', SQL_INTEGER, SQL_C_SLONG, 0, 4},
        {TypeName<unsigned long>(), 'L', SQL_INTEGER, SQL_C_ULONG, 0, 4},
        {TypeName<long long>(), '6', SQL_BIGINT, SQL_C_SBIGINT, 0, 8},
        {TypeName<double>(), 'd', SQL_DOUBLE, SQL_C_DOUBLE, 0, 8},
        {TypeName<float>(), 'f', SQL_REAL, SQL_C_FLOAT, 0, 4},
        {TypeName<TIMESTAMP_STRUCT>(), 't', SQL_TIMESTAMP, SQL_C_TIMESTAMP, 0, 16},
        {TypeName<DATE_STRUCT>(), 'D', SQL_DATE, SQL_C_DATE, 0, 6},
        {TypeName<TIME_STRUCT>(), 'm', SQL_TIME, SQL_C_TIME, 0, 6},
        {TypeName<char*>(), 3, SQL_VARCHAR, SQL_C_CHAR, 0, 1024},
        {TypeName<tstring>(), 's', SQL_VARCHAR, SQL_C_CHAR, 1, int(sizeof(tstring))},
        {TypeName<blob>(), 'S', SQL_VARBINARY, SQL_C_BINARY, 1, int(sizeof(blob))},
        {TypeName<jtime_c>(), 'j', SQL_TIMESTAMP, SQL_C_TIMESTAMP, 1, 4},
        {TypeName<fake_tcstring>(), 'T', SQL_VARCHAR, SQL_C_CHAR, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TypeTranslation& t = LookupByName(c.name);
        EXPECT_EQ(t.type_name, c.name);
        EXPECT_EQ(t.type_id, c.id);
        EXPECT_EQ(t.sql_type, c.sql);
        EXPECT_EQ(t.c_type, c.c);
        EXPECT_EQ(t.complexity, c.complexity);
        EXPECT_EQ(t.size, c.size);
        EXPECT_FALSE(t.is_param);
        // Finding the same record by id also shows that no two of these types share an id.
        EXPECT_EQ(LookupByTypeId(c.id)->second, t);
    }
    EXPECT_EQ(TypeName<TIMESTAMP_STRUCT>(), "tagTIMESTAMP_STRUCT");
    EXPECT_EQ(LookupByTypeId('j')->second.type_name, TypeName<jtime_c>());
    // An unknown id gives the end iterator, which must be tested before it is dereferenced.
    EXPECT_EQ(LookupByTypeId('?'), GetETIMap().end());
}

TEST(TypeTranslation, UnknownNameLeavesDefaultRecord) {
    // Taken before the lookup, because looking up an unknown type adds a record. The second lookup
    // finds that record and adds nothing.
    const std::size_t before = GetETIMap().size();
    const TypeTranslation& t = LookupType<UnmappedInTranslationTest>();
    EXPECT_EQ(t.complexity, 2);
    EXPECT_EQ(t.type_id, 0);
    EXPECT_EQ(GetETIMap().size(), before + 1);
    LookupType<UnmappedInTranslationTest>();
    EXPECT_EQ(GetETIMap().size(), before + 1);
}

TEST(TypeTranslation, EqualityIgnoresParamFlag) {
    TypeTranslation a = LookupType<int>(), b = a;
    // Only is_param differs now, and it must not matter; the size set below must.
    b.is_param = true;
    EXPECT_EQ(a, b);
    b.size = 8;
    EXPECT_NE(a, b);
    EXPECT_EQ(std::vector<TypeTranslation>({a, a}), std::vector<TypeTranslation>({a, a}));
    EXPECT_NE(std::vector<TypeTranslation>({a}), std::vector<TypeTranslation>({a, a}));
}

TEST(TypeTranslation, SqlTypesChooseProgramTypes) {
    struct Case {
        SQLSMALLINT sql;
        char id;
    };
    // Small integers are read into a wider type: BIT and TINYINT as short, SMALLINT as int,
    // INTEGER as long. Exact decimals become double, and dates and times both become a full
    // timestamp.
    const Case cases[] = {
        {SQL_CHAR, 's'},       {SQL_VARCHAR, 's'},     {SQL_LONGVARCHAR, 's'},  {SQL_WCHAR, 's'},
        {SQL_WVARCHAR, 's'},   {SQL_WLONGVARCHAR, 's'}, {SQL_GUID, 's'},        {SQL_NUMERIC, 'd'},
        {SQL_DECIMAL, 'd'},    {SQL_FLOAT, 'd'},       {SQL_DOUBLE, 'd'},       {SQL_REAL, 'f'},
        {SQL_BIT, 'n'},        {SQL_TINYINT, 'n'},     {SQL_SMALLINT, 'i'},     {SQL_INTEGER, 'l'},
        {SQL_BIGINT, '6'},     {SQL_BINARY, 'S'},      {SQL_VARBINARY, 'S'},    {SQL_LONGVARBINARY, 'S'},
        {SQL_DATE, 't'},       {SQL_TIME, 't'},        {SQL_TIMESTAMP, 't'},    {SQL_TYPE_DATE, 't'},
        {SQL_TYPE_TIMESTAMP, 't'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Map_SQL_types_to_C(c.sql).type_id, c.id) << c.sql;

    try {
        // SQL_TIME has a mapping but SQL_TYPE_TIME, code 92, has none.
        Map_SQL_types_to_C(SQL_TYPE_TIME);
        FAIL();
    } catch (const ETIException& ex) {
        EXPECT_EQ(ex.Method(), "Map_SQL_types_to_C()");
        EXPECT_EQ(ex.Message(), "Unknown SQL column type 92 encountered in Map_SQL_types_to_C()!");
    }
}

TEST(TypeTranslation, GenericCmpByKind) {
    // Floating values are equal within a tolerance: a difference of 0.0000001 is ignored, 0.001 is
    // not.
    EXPECT_EQ(Cmp(1.0, 1.0000001, 'd'), 0);
    EXPECT_EQ(Cmp(1.0, 1.001, 'd'), -1);
    EXPECT_EQ(Cmp(1.001, 1.0, 'd'), 1);
    EXPECT_EQ(Cmp(0.0, 0.0, 'd'), 0);
    EXPECT_EQ(Cmp(1.0f, 1.0000001f, 'f'), 0);
    EXPECT_EQ(Cmp(-2.0f, 1.0f, 'f'), -1);
    EXPECT_EQ(Cmp<short>(-1, 1, 'n'), -1);
    // Read as signed, 65535 would be -1 and sort first. The unsigned int case below guards against
    // the same mistake.
    EXPECT_EQ(Cmp<unsigned short>(65535, 1, 'N'), 1);
    EXPECT_EQ(Cmp<int>(-5, -5, 'i'), 0);
    EXPECT_EQ(Cmp<long>(-5, 3, 'l'), -1);
    EXPECT_EQ(Cmp<unsigned int>(0xFFFFFFFFu, 1u, 'I'), 1);
    EXPECT_EQ(Cmp<long long>(-9000000000LL, 1, '6'), -1);
    EXPECT_EQ(Cmp<bool>(true, false, 'b'), 1);

    // Ids 3 and 'T' take the characters themselves, whereas 's' takes the address of a tstring.
    EXPECT_EQ(GenericCmp("abc", "abd", 3), -1);
    // 0xE9 is 233 unsigned and sorts after z (122); as a signed char it would be -23 and sort
    // before it.
    EXPECT_EQ(GenericCmp("\xE9", "z", 3), 1) << "bytes compare unsigned";
    EXPECT_EQ(GenericCmp("same", "same", 'T'), 0);
    EXPECT_LT(GenericCmp("a", "b", 'T'), 0);
    const tstring s1 = "abc", s2 = "abcd";
    EXPECT_LT(GenericCmp(&s1, &s2, 's'), 0);

    // The shorter x is a prefix of y and sorts first. Against z the second byte decides, 200 over
    // 100.
    const unsigned char b1[] = {1, 200}, b2[] = {1, 200, 0}, b3[] = {1, 100};
    const blob x(b1, 2), y(b2, 3), z(b3, 2);
    EXPECT_EQ(GenericCmp(&x, &y, 'S'), -1);
    EXPECT_EQ(GenericCmp(&x, &z, 'S'), 1);
    EXPECT_EQ(GenericCmp(&x, &x, 'S'), 0);

    const jtime_c j1(tstring("1/1/2000")), j2(tstring("1/2/2000"));
    EXPECT_EQ(GenericCmp(&j1, &j2, 'j'), -1);

    // Timestamps that differ only in the fraction give the difference of the fractions.
    EXPECT_EQ(Cmp(Ts(2024, 1, 5, 1, 2, 3, 700), Ts(2024, 1, 5, 1, 2, 3, 200), 't'), 500);
    EXPECT_EQ(Cmp(Ts(2024, 1, 5, 1, 2, 3, 0), Ts(2024, 1, 6, 0, 0, 0, 0), 't'), -1);
    TIME_STRUCT t1 = {10, 20, 50}, t2 = {10, 20, 5};
    // The result is the difference in seconds, 50 - 5 = 45, so callers may rely on the sign but
    // not on -1 or 1.
    EXPECT_EQ(GenericCmp(&t1, &t2, 'm'), 45);
    DATE_STRUCT d1 = {2024, 1, 2}, d2 = {2023, 12, 31};
    // The year decides before the month: January 2024 is later than December 2023.
    EXPECT_EQ(GenericCmp(&d1, &d2, 'D'), 1);

    try {
        GenericCmp(&t1, &t2, 'x');
        FAIL();
    } catch (const ETIException& ex) {
        EXPECT_EQ(ex.Method(), "GenericCmp()");
        EXPECT_EQ(ex.Message(), "Unable to compare objects of this type!");
    }
}

TEST(TypeTranslation, GenericHashByKind) {
    // The hash is the product of the bytes: 97 * 98 * 99 = 941094.
    EXPECT_EQ(GenericHash("abc", 3), 941094u);
    EXPECT_EQ(GenericHash("abc", 'T'), 941094u);
    // The explicit length keeps the zero byte inside the string. That byte turns the whole product
    // into 0, while an empty value keeps the starting 1.
    const tstring abc = "abc", empty, with_zero("a\0b", 3);
    EXPECT_EQ(GenericHash(&abc, 's'), 941094u);
    EXPECT_EQ(GenericHash(&empty, 's'), 1u);
    EXPECT_EQ(GenericHash(&with_zero, 's'), 0u);
    // A signed 0xFF is -1, which wraps to the largest 32-bit value. The same byte in a blob counts
    // as 255, so 255 * 2 = 510.
    EXPECT_EQ(GenericHash("\xFF", 3), 0xFFFFFFFFu) << "text bytes are signed";
    const unsigned char bytes[] = {0xFF, 2};
    const blob b(bytes, 2), none;
    EXPECT_EQ(GenericHash(&b, 'S'), 510u) << "blob bytes are unsigned";
    EXPECT_EQ(GenericHash(&none, 'S'), 1u);

    const short s = -1;
    const unsigned short us = 65535;
    const long long big = 0x100000005LL;
    const double d = 7.9;
    const float f = 3.5f;
    EXPECT_EQ(GenericHash(&s, 'n'), 0xFFFFFFFFu);
    EXPECT_EQ(GenericHash(&us, 'N'), 65535u);
    // Only the low 32 bits of the 64-bit value remain, here 5.
    EXPECT_EQ(GenericHash(&big, '6'), 5u);
    // The fraction is cut off, not rounded, so 7.9 gives 7.
    EXPECT_EQ(GenericHash(&d, 'd'), 7u);
    EXPECT_EQ(GenericHash(&f, 'f'), 3u);
    const DATE_STRUCT date = {2024, 3, 9};
    // The year fills the low bits and the month starts at bit 16; the day, 9, adds nothing.
    EXPECT_EQ(GenericHash(&date, 'D'), 2024u | (3u << 16));

    const timestamp_t ts = Ts(1970, 1, 2, 0, 0, 1, 0);
    EXPECT_EQ(GenericHash(&ts, 't'), 86401u);
    const jtime_c j(ts);
    // One day and one second, the same hash as the timestamp it was built from.
    EXPECT_EQ(GenericHash(&j, 'j'), 86401u);
    EXPECT_THROW(GenericHash(&ts, 'q'), ETIException);
}

} // namespace type_translation_test
