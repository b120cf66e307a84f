/*
 * Checks dtl_variant_t from the outside: values of many types go in and are read back through type
 * codes, numeric_cast, the conversion operators, get_blob and CastFromBase. Refused conversions
 * are compared by exact message text through VariantError, which takes the call to run and the
 * method name that belongs to the error. The last tests turn to storage, where variants,
 * CountedRef and blob share what they hold by reference count instead of duplicating it.
 * FindTypeid is the one test that leaves something behind, an extra entry in the map returned by
 * GetETIMap.
 */
#include <tdr/dtl/jtime.h>
#include <tdr/dtl/variant.h>

#include <gtest/gtest.h>

#include "dtl_test_support.h"

#include <cstring>
#include <functional>
#include <sstream>

namespace variant_test {

using namespace dtl;
using dtl_test::Ts;
using dtl_test::VariantError;

namespace {

// Must stay out of the type map, and nothing may look it up before FindTypeid runs: a lookup adds
// an entry, after which that test's expected growth by one no longer holds.
struct UnmappedInVariantTest {};

}  // namespace

TEST(Variant, TypeCodesFollowTheMap) {
    EXPECT_EQ(dtl_variant_t(short(1)).GetTypeCode(), 'n');
    EXPECT_EQ(dtl_variant_t(1u).GetTypeCode(), 'I');
    EXPECT_EQ(dtl_variant_t(1L).GetTypeCode(), 'l');
    EXPECT_EQ(dtl_variant_t(1LL).GetTypeCode(), '6');
    EXPECT_EQ(dtl_variant_t(true).GetTypeCode(), 'b');
    // A literal and a tstring keep different codes, 3 against 's', although both hold text, so
    // code that branches on text has to handle both.
    EXPECT_EQ(dtl_variant_t("text").GetTypeCode(), 3);
    EXPECT_EQ(dtl_variant_t(tstring("t")).GetTypeCode(), 's');
    EXPECT_EQ(dtl_variant_t(blob()).GetTypeCode(), 'S');
    EXPECT_EQ(dtl_variant_t(Ts(2024, 1, 5)).GetTypeCode(), 't');
    // The empty variant has a code, 0, that can be read without error, while asking it for type()
    // raises.
    EXPECT_EQ(dtl_variant_t().GetTypeCode(), 0);
    EXPECT_EQ(dtl_variant_t(2.5).type().type_name, TypeName<double>());
    EXPECT_EQ(VariantError([] { dtl_variant_t().type(); }, "dtl_variant_t::type()"),
              "Internal error.  Invalid type encountered in typeId member.");
}

TEST(Variant, NumericCastOfTexts) {
    struct Case {
        const char* text;
        int as_int;
    };
    // The words true and false count in any of these spellings, fractions are cut toward zero
    // (-3.9 gives -3), and text that is no number yields 0 instead of an error.
    const Case cases[] = {{"TRUE", 1}, {"False", 0}, {"12.7", 12}, {"-3.9", -3}, {"abc", 0}, {"", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(dtl_variant_t(tstring(c.text)).numeric_cast<int>(), c.as_int) << c.text;
        EXPECT_EQ(dtl_variant_t(c.text).numeric_cast<int>(), c.as_int) << c.text;
    }
    // The text is read as a number before it becomes a bool, so the non-empty "0.0" is false;
    // "yes" is neither a number nor a known word and is false too.
    EXPECT_FALSE(dtl_variant_t(tstring("0.0")).numeric_cast<bool>());
    EXPECT_TRUE(dtl_variant_t(tstring("2")).numeric_cast<bool>());
    EXPECT_FALSE(dtl_variant_t(tstring("yes")).numeric_cast<bool>());
    EXPECT_DOUBLE_EQ(dtl_variant_t(tstring("2.5e3")).numeric_cast<double>(), 2500.0);
}

TEST(Variant, NumericCastOfNumbers) {
    // An int that does not fit a short wraps: 70000 - 65536 = 4464. The double further down
    // behaves differently and stops at the largest int.
    EXPECT_EQ(dtl_variant_t(70000).numeric_cast<short>(), 4464);
    EXPECT_EQ(dtl_variant_t(-2.5).numeric_cast<short>(), -2);
    EXPECT_EQ(dtl_variant_t(true).numeric_cast<int>(), 1);
    // Any non-zero value is true; cutting 0.25 to an integer first would make it false.
    EXPECT_TRUE(dtl_variant_t(0.25).numeric_cast<bool>());
    EXPECT_EQ(dtl_variant_t(-9000000000LL).numeric_cast<double>(), -9e9);
    EXPECT_EQ(dtl_variant_t(1e12).numeric_cast<int>(), 2147483647) << "out of range clamps";
    const int as_int = dtl_variant_t(short(-7));
    const double as_double = dtl_variant_t(3);
    EXPECT_EQ(as_int, -7);
    EXPECT_EQ(as_double, 3.0);

    // The message names the type asked for, not the type held: a timestamp read as double reports
    // double.
    EXPECT_EQ(VariantError([] { dtl_variant_t(Ts(2024, 1, 5)).numeric_cast<double>(); },
                           "dtl_variant_t::numeric_cast()"),
              TypeName<double>() + " cannot be cast to a numeric type");
    EXPECT_EQ(VariantError([] { dtl_variant_t(blob()).numeric_cast<int>(); },
                           "dtl_variant_t::numeric_cast()"),
              TypeName<int>() + " cannot be cast to a numeric type");
    DATE_STRUCT date = {2024, 1, 5};
    EXPECT_EQ(VariantError([&] { dtl_variant_t(date).numeric_cast<long>(); },
                           "dtl_variant_t::numeric_cast()"),
              TypeName<long>() + " cannot be cast to a numeric type");
}

TEST(Variant, TextForms) {
    struct Case {
        dtl_variant_t v;
        const char* text;
    };
    // The zero in the middle would end a C string after one character, so the comparison below
    // passes a length of 3 to keep all the bytes.
    const unsigned char bytes[] = {'a', 0, 'b'};
    // Doubles are written with six significant digits, which is why 1234567.0 comes out rounded as
    // 1.23457e+06, while integers keep all their digits.
    const Case cases[] = {
        {dtl_variant_t(0.1), "0.1"},
        {dtl_variant_t(1234567.0), "1.23457e+06"},
        {dtl_variant_t(2.5f), "2.5"},
        {dtl_variant_t(true), "true"},
        {dtl_variant_t(false), "false"},
        {dtl_variant_t(-9000000000LL), "-9000000000"},
        {dtl_variant_t(short(-12)), "-12"},
        {dtl_variant_t(4000000000u), "4000000000"},
        {dtl_variant_t("plain"), "plain"},
        {dtl_variant_t(Ts(2024, 1, 5, 13, 4, 5)), "JAN-05-2024 13:04:05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<tstring>(c.v), c.text);
    EXPECT_EQ(static_cast<tstring>(dtl_variant_t(blob(bytes, 3))), tstring("a\0b", 3));

    std::ostringstream os;
    os << dtl_variant_t(42) << "|" << dtl_variant_t(tstring("x"));
    EXPECT_EQ(os.str(), "42|x");
    // The buffer belongs to the object to_cstring() returns, so it is read within the same
    // expression, before that temporary is destroyed.
    EXPECT_STREQ(dtl_variant_t(7.5).to_cstring().get(), "7.5");

    DATE_STRUCT date = {2024, 1, 5};
    TIME_STRUCT time = {1, 2, 3};
    // A date, a time and an empty variant have no text form, although a timestamp has one.
    const char* kNoText = "this variant type cannot be cast to a tstring type";
    const char* kMethod = "dtl_variant_t::operator tstring()";
    EXPECT_EQ(VariantError([&] { tstring s = dtl_variant_t(date); }, kMethod), kNoText);
    EXPECT_EQ(VariantError([&] { tstring s = dtl_variant_t(time); }, kMethod), kNoText);
    EXPECT_EQ(VariantError([&] { tstring s = dtl_variant_t(); }, kMethod), kNoText);
}

TEST(Variant, CharacterConversion) {
    EXPECT_EQ(char(dtl_variant_t(tstring("Hello"))), 'H');
    // Empty text gives the zero character instead of raising.
    EXPECT_EQ(char(dtl_variant_t(tstring())), 0);
    // Only the low byte of the int survives: 321 - 256 = 65, which is 'A'. The double below loses
    // its fraction, so 66.9 becomes 66, 'B'.
    EXPECT_EQ(char(dtl_variant_t(321)), 'A');
    EXPECT_EQ(char(dtl_variant_t(66.9)), 'B');
    EXPECT_EQ(char(dtl_variant_t(true)), 1);
    const unsigned char bytes[] = {'Z'};
    EXPECT_EQ(char(dtl_variant_t(blob(bytes, 1))), 'Z');
    const char* kMethod = "dtl_variant_t::operator char()";
    const char* kNoChar = "this variant type cannot be cast to a char type";
    // An int converts to char but a long long does not, so the held type decides and not the size
    // of the value: 5 would fit.
    EXPECT_EQ(VariantError([] { char c = dtl_variant_t(5LL); (void)c; }, kMethod), kNoChar);
    EXPECT_EQ(VariantError([] { char c = dtl_variant_t(Ts(2024, 1, 5)); (void)c; }, kMethod), kNoChar);
    EXPECT_EQ(VariantError([] { char c = dtl_variant_t(); (void)c; }, kMethod), kNoChar);
}

TEST(Variant, TimestampConversion) {
    const timestamp_t t = dtl_variant_t(tstring("JAN-05-2024 13:04:05"));
    EXPECT_TRUE(CompareTimestamp(t, Ts(2024, 1, 5, 13, 4, 5)));
    const timestamp_t same = dtl_variant_t(Ts(2000, 2, 29, 1, 2, 3));
    EXPECT_TRUE(CompareTimestamp(same, Ts(2000, 2, 29, 1, 2, 3)));

    // A text that is no valid date raises the date's own error.
    try {
        timestamp_t bad = dtl_variant_t(tstring("12/31/1969"));
        (void)bad;
        // FAIL returns from the test, so reaching this line or the VariantException handler ends
        // it at once. Handlers are tried in order, which puts the variant's own error ahead of the
        // general RootException.
        FAIL();
    } catch (const VariantException&) {
        FAIL() << "expected the date error";
    } catch (const RootException& ex) {
        // The method name shows that the error was raised while parsing the date and passed
        // through the conversion unchanged.
        EXPECT_EQ(ex.Method(), "jtime_c::jtime_c(const tstring &)");
    }
    EXPECT_EQ(VariantError([] { timestamp_t x = dtl_variant_t(3); (void)x; },
                           "dtl_variant_t::operator tagTIMESTAMP_STRUCT()"),
              "this variant type cannot be cast to a timestamp struct type");
}

TEST(Variant, BlobConversion) {
    // The explicit length of 4 carries the zero byte into the text, and the blob must keep it
    // along with the 'd' behind it.
    const blob four = dtl_variant_t(tstring("ab\0d", 4)).get_blob();
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four.Bytes(), std::vector<unsigned char>({'a', 'b', 0, 'd'}));

    blob held;
    dtl_variant_t v(held);
    blob out = v.get_blob();
    // Appending to the blob handed out also changes held, because the variant was built from held
    // and get_blob returns the same shared bytes. Code that needs its own bytes cannot rely on
    // copying a blob.
    out.push_back(9);
    EXPECT_EQ(held.size(), 1u) << "the blob shares the held bytes";

    const char* kMethod = "dtl_variant_t::get_blob()";
    const char* kNoBlob = "this variant type cannot be cast to a blob type";
    EXPECT_EQ(VariantError([] { dtl_variant_t("text").get_blob(); }, kMethod), kNoBlob);
    EXPECT_EQ(VariantError([] { dtl_variant_t(3).get_blob(); }, kMethod), kNoBlob);
    EXPECT_EQ(VariantError([] { dtl_variant_t().get_blob(); }, kMethod), kNoBlob);
}

TEST(Variant, EmptyVariantReadsRaise) {
    // Reading a number from an empty variant raises, unlike empty text, which counts as 0 in
    // NumericCastOfTexts.
    const dtl_variant_t empty;
    EXPECT_EQ(VariantError([&] { empty.numeric_cast<int>(); }, "dtl_variant_t::numeric_cast()"),
              TypeName<int>() + " cannot be cast to a numeric type");
}

TEST(Variant, CastFromBaseNamesTheRequestedType) {
    dtl_variant_t v(5);
    EXPECT_EQ(v.CastFromBase<int>().value, 5);
    // CastFromBase wants the exact held type and converts nothing, so an int of 5 is refused as
    // double even though numeric_cast would deliver 5.0.
    EXPECT_EQ(VariantError([&] { v.CastFromBase<double>(); }, "dtl_variant_t::CastFromBase()"),
              TypeName<double>() + " is not a valid type cast for this data");
}

TEST(Variant, FindTypeid) {
    // The const is ignored, so const int finds the code of int.
    EXPECT_EQ(dtl_variant_t::find_typeid<const int>(), 'i');
    EXPECT_EQ(dtl_variant_t::find_typeid<tstring>(), 's');
    EXPECT_EQ(dtl_variant_t::find_typeid<blob>(), 'S');

    // The size is taken before both lookups: the variant's own type has to leave it alone, and the
    // unmapped type has to raise it by exactly one.
    const std::size_t before = GetETIMap().size();
    EXPECT_EQ(dtl_variant_t::find_typeid<dtl_variant_t>(), 0);
    EXPECT_EQ(GetETIMap().size(), before) << "the variant's own type is not looked up";

    const tstring name = TypeName<UnmappedInVariantTest>();
    // The entry is added before the error is raised, so the count in the message already includes
    // the type that was not found.
    const tstring message = VariantError([] { dtl_variant_t::find_typeid<UnmappedInVariantTest>(); },
                                         "dtl_variant_t::find_typeid()");
    EXPECT_EQ(GetETIMap().size(), before + 1);
    EXPECT_EQ(message, name + " looked up as " + name + " in list of " +
                           std::to_string(before + 1) + "types.This is not a valid type");
}

TEST(Variant, FromRowBuffer) {
    BYTE buf[16] = {};
    const double d = 2.5;
    // memcpy puts the bytes in place as a fetched row would hold them; the TypeTranslation then
    // tells the variant how to read them.
    std::memcpy(buf, &d, sizeof d);
    EXPECT_EQ(double(dtl_variant_t(buf, LookupType<double>())), 2.5);

    // A full fixed-length text column is read within its size.
    TypeTranslation text = LookupType<char*>();
    // The buffer holds eight letters and no terminator within the first four. Reading up to a zero
    // byte would give "abcdefgh", so "abcd" proves that size is the limit.
    text.size = 4;
    std::memcpy(buf, "abcdefgh", 8);
    EXPECT_EQ(tstring(dtl_variant_t(buf, text)), "abcd");

    TypeTranslation bad = LookupType<int>();
    bad.type_id = 'x';
    EXPECT_EQ(VariantError([&] { dtl_variant_t(buf, bad); }, "dtl_variant_t::dtl_variant_t()"),
              "Invalid field type passed to dtl_variant_t(BYTE* p, TypeTranslation &f)");
}

TEST(Variant, TextValuesOwnTheirCharacters) {
    char source[] = "pump";
    dtl_variant_t v(source);
    // Overwriting the source array shows that the variant copied the characters and did not keep
    // the pointer. The new text has the same length, so it fits the array.
    std::strcpy(source, "xxxx");
    EXPECT_EQ(tstring(v), "pump");
}

TEST(Variant, CopiesShareOneHolder) {
    // Allocated on the heap so that it can be destroyed while the copy lives on. The count goes
    // from 2 to 1 and the text must stay readable.
    dtl_variant_t* first = new dtl_variant_t(tstring("shared"));
    dtl_variant_t copy(*first);
    EXPECT_EQ(copy.HolderRefCount(), 2);
    delete first;
    EXPECT_EQ(copy.HolderRefCount(), 1);
    EXPECT_EQ(tstring(copy), "shared");

    dtl_variant_t other(3);
    // Assignment drops the holder of 3 and joins the shared one, bringing the count to 2.
    other = copy;
    EXPECT_EQ(other.HolderRefCount(), 2);
    // Self-assignment must not release the holder before taking it again, nor count it twice.
    other = other;
    EXPECT_EQ(other.HolderRefCount(), 2);
    other.swap(copy);
    EXPECT_EQ(tstring(other), "shared");
}

TEST(CountedRefAndBlob, SharingAndRelease) {
    // Counts destructor calls through a pointer, since the object itself is gone by the time the
    // count is read.
    struct Tracked {
        int* deaths;
        ~Tracked() { ++*deaths; }
    };
    int deaths = 0;
    {
        CountedRef<Tracked> a(new Tracked{&deaths});
        CountedRef<Tracked> b(a);
        EXPECT_EQ(a.use_count(), 2);
        b = b;
        // Only b lets go of the first object here. a still owns it, so its count falls to 1 and
        // nothing is destroyed until the block ends, when both objects go and deaths reaches 2.
        b.reset(new Tracked{&deaths});
        EXPECT_EQ(a.use_count(), 1);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 2);

    // Lives on the stack, so a CountedRef that deleted it would be wrong; passing true as the
    // second argument turns deletion off. Its own destructor runs after the last check on deaths.
    Tracked kept{&deaths};
    { CountedRef<Tracked> not_owner(&kept, true); }
    EXPECT_EQ(deaths, 2) << "no_delete leaves the object alone";

    blob x;
    blob y = x;
    // Appending through y shows up in x, so the two stay joined after a change and there is no
    // copy on write.
    y.push_back(1);
    EXPECT_EQ(x.size(), 1u);
    EXPECT_TRUE(x.SharesWith(y));
    EXPECT_FALSE(x.SharesWith(blob()));
}

} // namespace variant_test
