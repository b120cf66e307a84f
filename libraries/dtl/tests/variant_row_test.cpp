/*
 * Exercises variant_row, a row whose columns are chosen at run time and stored in one byte buffer
 * described by a list of fields. Reads and writes go through variant_field objects, which refer
 * back to the row, convert to the column's type and maintain its NULL flag. The tests follow a row
 * through building, conversion, copying, comparison and printing. They also fix when rows share a
 * field list, when the buffer address must stay the same and which exception text a misuse
 * produces.
 */
#include <tdr/dtl/jtime.h>
#include <tdr/dtl/variant_row.h>

#include <gtest/gtest.h>

#include "dtl_test_support.h"

#include <cstring>
#include <functional>
#include <sstream>

namespace variant_row_test {

using namespace dtl;
using dtl_test::VariantError;

namespace {

typedef std::vector<tstring> Names;
typedef std::vector<TypeTranslation> Types;

// Describes a text column of a fixed byte size. The record is copied before the size changes,
// because the one returned by the lookup belongs to the shared type map.
TypeTranslation CText(int size) {
    TypeTranslation t = LookupType<char*>();
    t.size = size;
    return t;
}

// id (int), name (text), value (double)
variant_row PumpRow() {
    // Types and names are matched by position.
    return variant_row(Types{LookupType<int>(), LookupType<tstring>(), LookupType<double>()},
                       Names{"id", "name", "value"});
}

}  // namespace

TEST(VariantRow, ShapeAndNewRowState) {
    variant_row row = PumpRow();
    // Fields are packed without padding: with a 32-byte tstring the offsets are 0, 4 and 36 and
    // the row takes 44 bytes. A field may therefore lie at an address its type would not normally
    // have.
    EXPECT_EQ(row.GetOffsets(), (std::vector<std::uint32_t>{0, 4, 4 + sizeof(tstring)}));
    EXPECT_EQ(row.RowSize(), 4 + sizeof(tstring) + 8);
    EXPECT_EQ(row.FieldCount(), 3u);
    // In a new row of this shape only the int column starts as NULL. Several later tests build on
    // that state.
    EXPECT_TRUE(row.IsNull(0));
    EXPECT_FALSE(row.IsNull(1));
    EXPECT_FALSE(row.IsNull(2));
    EXPECT_EQ(int(row[0]), 0);
    EXPECT_EQ(tstring(row["name"]), "");
    // A bad index raises the standard library's exception, not VariantException.
    EXPECT_THROW(row.IsNull(512), std::out_of_range);

    VariantRowFields built;
    built.AddField(LookupType<int>(), "id");
    built.AddField(LookupType<tstring>(), "name");
    built.AddField(LookupType<double>(), "value");
    EXPECT_EQ(built, row.GetFieldsCopy());
    EXPECT_EQ(row.GetNames(), Names({"id", "name", "value"}));

    variant_row empty;
    EXPECT_FALSE(empty.HasData());
    // A row without fields still answers IsNull, reporting NULL rather than throwing, but a lookup
    // by name fails.
    EXPECT_TRUE(empty.IsNull(0));
    EXPECT_EQ(VariantError([&] { empty["id"]; }, "variant_row::operator[]()"),
              "Invalid field name requested from NULL variant_field class.");
}

TEST(VariantRow, FieldsByNameIgnoreCase) {
    variant_row row(Types{LookupType<tstring>()}, Names{"header"});
    row["HEADER"] = tstring("Pump data");
    EXPECT_EQ(tstring(row["header"]), "Pump data");
    EXPECT_EQ(row["Header"].Index(), 0u);
    EXPECT_FALSE(row.IsNull("header"));
    EXPECT_EQ(VariantError([&] { row["footer"]; }, "variant_row::operator[]()"),
              "Invalid field name requested from row class.");
    EXPECT_THROW(row.SetNull("footer"), VariantException);
}

TEST(VariantRow, WritesConvertToColumnType) {
    variant_row row(Types{LookupType<int>(), CText(4), LookupType<blob>(), LookupType<TIMESTAMP_STRUCT>(),
                          LookupType<long long>(), LookupType<DATE_STRUCT>()},
                    Names{"n", "code", "data", "at", "big", "day"});
    row["n"] = tstring("42");
    EXPECT_EQ(int(row["n"]), 42);
    EXPECT_FALSE(row.IsNull("n")) << "assigning a value clears the NULL flag";
    // Text that is no number becomes 0 without an exception.
    row["n"] = tstring("abc");
    EXPECT_EQ(int(row["n"]), 0);

    row["code"] = tstring("ab");
    // The rest of the column is filled with zeros; all four bytes are compared, so leftovers would
    // show.
    EXPECT_EQ(std::memcmp(row.GetDataPtr() + row.GetOffsets()[1], "ab\0\0", 4), 0);
    // Four bytes hold three characters and the terminating zero, so the text is cut to "012".
    row["code"] = tstring("0123456789");
    EXPECT_EQ(tstring(row["code"]), "012") << "the column keeps a terminating zero";

    row["at"] = tstring("JAN-05-2024 13:04:05");
    EXPECT_EQ(tstring(row["at"]), "JAN-05-2024 13:04:05");
    row["big"] = tstring("-9000000000");
    EXPECT_EQ((long long)row["big"], -9000000000LL);

    blob bytes;
    bytes.push_back(7);
    row["data"] = bytes;
    EXPECT_EQ(row["data"].get_blob().size(), 1u);
    row["data"] = tstring("xyz");
    EXPECT_EQ(tstring(row["data"]), "xyz");

    // A failed conversion leaves the column as it was.
    variant_row source(Types{LookupType<TIMESTAMP_STRUCT>()}, Names{"t"});
    source[0] = tstring("2/6/2025");
    // A timestamp has no numeric form. The column still holds the 0 left by "abc" above.
    EXPECT_EQ(VariantError([&] { row["n"] = source[0]; }, "dtl_variant_t::numeric_cast()"),
              TypeName<int>() + " cannot be cast to a numeric type");
    EXPECT_EQ(int(row["n"]), 0);
    // Unlike the timestamp column, the DATE_STRUCT column accepts no text at all.
    EXPECT_EQ(VariantError([&] { row["day"] = tstring("x"); }, "variant_row::replace()"),
              "Invalid variant data assigned to row.");
}

TEST(VariantRow, FieldAssignmentCopiesNullFlag) {
    variant_row a = PumpRow(), b = PumpRow();
    b["name"] = tstring("pump");
    // Must follow the assignment, which would clear the flag again. The value stays in place under
    // the flag, which is why "pump" can be read from a field that is NULL.
    b.SetNull("name");
    a["name"] = b["name"];
    EXPECT_TRUE(a.IsNull(1));
    EXPECT_EQ(tstring(a["name"]), "pump");
    EXPECT_TRUE(a["name"] == NullMarker());
    EXPECT_TRUE(NullMarker() == a["name"]);
    EXPECT_FALSE(a["value"] == NullMarker());
    EXPECT_TRUE(a["value"] != NullMarker());
    EXPECT_TRUE(NullMarker() == NullMarker());

    // A field is a handle on the row, not a copy of the value, so setting its flag changes a
    // itself.
    variant_field f = a["value"];
    f.SetNull();
    EXPECT_TRUE(a.IsNull(2));
    f.SetNotNull();
    EXPECT_FALSE(a.IsNull(2));
}

TEST(VariantRow, CopiesAreIndependent) {
    variant_row a = PumpRow();
    a["name"] = tstring("original");
    variant_row b(a);
    // Only the description of the columns is shared; each row has its own buffer.
    EXPECT_EQ(b.GetFields().get(), a.GetFields().get()) << "rows of one shape share one list";
    EXPECT_NE(b.GetDataPtr(), a.GetDataPtr());
    b["name"] = tstring("changed");
    EXPECT_EQ(tstring(a["name"]), "original");
    EXPECT_EQ(tstring(b["name"]), "changed");
}

TEST(VariantRow, SameShapeAssignmentKeepsTheBuffer) {
    variant_row bound = PumpRow();
    // Kept to show that assignment copies values into the existing buffer. Code that holds this
    // address, such as a column binding, would otherwise point to memory the row no longer uses.
    BYTE* const address = bound.GetDataPtr();
    variant_row source = PumpRow();
    source["id"] = tstring("7");
    // A long text lives outside the string object. Copying the row's raw bytes would leave both
    // rows with one text, which the later change to source would reveal.
    source["name"] = tstring("a name longer than any short-string buffer");
    source["value"] = tstring("2.5");
    bound = source;
    EXPECT_EQ(bound.GetDataPtr(), address);
    EXPECT_TRUE(bound == source);
    EXPECT_EQ(tstring(bound["name"]), "a name longer than any short-string buffer");
    source["name"] = tstring("x");
    EXPECT_EQ(tstring(bound["name"]), "a name longer than any short-string buffer");

    variant_row other(Types{LookupType<int>()}, Names{"n"});
    bound = other;
    EXPECT_NE(bound.GetDataPtr(), address) << "another shape replaces the buffer";
    EXPECT_EQ(bound.FieldCount(), 1u);

    variant_row unshaped;
    unshaped = source;
    EXPECT_TRUE(unshaped == source);
}

TEST(VariantRow, RowOnGivenBuffer) {
    variant_row prototype = PumpRow();
    // Eight spare bytes filled with 0xAB follow the row, and a changed value there means that a
    // write ran too far.
    std::vector<BYTE> storage(prototype.RowSize() + 8, 0xAB);
    {
        // The inner scope ends the row while storage still exists, so the check below also covers
        // what its destructor does.
        variant_row row(prototype, storage.data());
        EXPECT_EQ(row.GetDataPtr(), storage.data());
        row["name"] = tstring("on loan");
        row["id"] = tstring("3");
        EXPECT_EQ(tstring(row["name"]), "on loan");
    }
    EXPECT_EQ(storage[prototype.RowSize()], 0xAB) << "nothing written past the row";
}

TEST(VariantRow, AssignByNameConvertsPerColumn) {
    variant_row target = PumpRow();
    // Columns differ from the target in order, type and letter case, so a match by position would
    // fail.
    variant_row source(Types{LookupType<tstring>(), LookupType<tstring>(), LookupType<int>()},
                       Names{"VALUE", "id", "name"});
    source["value"] = tstring("3.25");
    source["id"] = tstring("12");
    // The column is an int, so this text is stored as 0 and reaches the target's text column as
    // "0", together with the NULL flag.
    source["name"] = tstring("ignored");
    source.ClearAllNulls();
    source.SetNull("name");
    target.AssignByName(source);
    EXPECT_EQ(int(target["id"]), 12);
    EXPECT_DOUBLE_EQ(double(target["value"]), 3.25);
    EXPECT_EQ(tstring(target["name"]), "0");
    EXPECT_FALSE(target.IsNull("id"));
    EXPECT_TRUE(target.IsNull("name"));

    // Each target column is looked up in the source, so leaving out name and value is an error,
    // not a partial copy.
    variant_row partial(Types{LookupType<int>()}, Names{"id"});
    EXPECT_EQ(VariantError([&] { target.AssignByName(partial); }, "variant_row::operator[]()"),
              "Invalid field name requested from row class.");
}

TEST(VariantRow, ComparisonsVisitEveryField) {
    variant_row a = PumpRow(), b = PumpRow();
    a["name"] = tstring("x");
    b["name"] = tstring("y");
    // Field 0 is NULL in both: the later fields still decide.
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(b >= a);

    b["name"] = tstring("x");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_TRUE(a >= b);
    EXPECT_FALSE(a > b);

    // NULL sorts before any value.
    b.ClearNull(0);
    // Field 0 is now NULL in a and 0 in b, and that decides although the names are equal.
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(a == b);

    // Doubles compare with the layer's tolerance.
    a.ClearNull(0);
    a["value"] = tstring("1.0");
    b["value"] = tstring("1.0000001");
    EXPECT_TRUE(a == b);

    variant_row other(Types{LookupType<int>()}, Names{"n"});
    EXPECT_EQ(VariantError([&] { (void)(a == other); }, "variant_row::operator==()"),
              "Types do not match for two variant_row's being compared!");
    // A row without fields is reported separately from a mismatch of types.
    EXPECT_EQ(VariantError([&] { (void)(a < variant_row()); }, "variant_row::operator<()"),
              "NULL variant row fields ptr.!");
}

TEST(VariantRow, TextForm) {
    variant_row row = PumpRow();
    row["name"] = tstring("pump");
    row["value"] = tstring("2.5");
    // Each value is followed by a blank and the text ends with a zero byte, 17 characters in all.
    // The explicit length is needed to keep that zero in the expected string.
    EXPECT_EQ(row.ToText(), tstring("<NULL> pump 2.5 \0", 17));
    std::ostringstream os;
    os << row;
    EXPECT_EQ(os.str(), row.ToText());

    variant_row with_rowid(Types{LookupType<int>(), LookupType<int>(), LookupType<int>()},
                           Names{"a", "ROWID", "c"});
    with_rowid.ClearAllNulls();
    with_rowid["a"] = tstring("5");
    // Printing stops at the ROWID column: a marker takes its place and column c does not appear.
    EXPECT_EQ(with_rowid.ToText(), tstring("5 #### ROWID #### \0", 19));
}

TEST(VariantRow, TypedAppendShapesThenWalks) {
    variant_row row;
    // Without a buffer each call adds a column behind the last one, so the tstring starts at
    // offset 4, after the int.
    const variant_field_slot first = row.AppendField<int>();
    const variant_field_slot second = row.AppendField<tstring>();
    EXPECT_EQ(first.position, 0);
    EXPECT_EQ(second.position, 1);
    EXPECT_EQ(second.offset, 4u);
    EXPECT_EQ(second.translation.type_id, 's');
    EXPECT_EQ(row.FieldCount(), 2u);
    EXPECT_FALSE(row.HasData());

    // From here on the shape is fixed. The same calls now step through the existing columns,
    // beginning again at position 0.
    row.EnsureBuffer();
    EXPECT_TRUE(row.HasData());
    EXPECT_EQ(row.AppendField<int>().position, 0);
    EXPECT_EQ(row.AppendField<int>().position, 1);
    EXPECT_EQ(row.FieldCount(), 2u) << "a row with a buffer gains no fields";
}

TEST(VariantRow, SwapExchangesEverything) {
    variant_row a = PumpRow(), b;
    a["name"] = tstring("kept");
    a.swap(b);
    EXPECT_FALSE(a.HasData());
    EXPECT_EQ(tstring(b["name"]), "kept");
    // The NULL flags have to move along with the buffer and the field list.
    EXPECT_TRUE(b.IsNull(0));
}

} // namespace variant_row_test
