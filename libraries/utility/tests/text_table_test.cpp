/*
 * Feeds small tables to CTextTable as files, plain text and resources, and checks what comes back
 * through cells, lookups, buffers and archives. Throughout, a cell that is empty differs from one
 * its line never reached, which is null. Lookups replace the output text, return the number of
 * matches and separate them with tabs. Most tests go through load_file, which writes the given
 * bytes to a scratch file and loads that.
 */
#include <tdr/utility/text_table.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace text_table_test {

namespace {

// A magnet table as catalogs ship it: CR LF lines, tab-separated.
const char* const magnets = "TYPE\tSPEED\tSIZE\tTEMPERATURE\tPOWER\tMagnet\tAddedHP\r\n"
                            "MD\t1750\t*\t150\t5\tM-5\t0.25\r\n"
                            "MD\t1750\t*\t150\t10\tM-10\t0.5\r\n"
                            "MD\t1750\t*\t250\t10\tM-10H\t\r\n"
                            "MD\t3500\t*\t150\t10\tM-10\t0.75\r\n"
                            "\"XP\"\t1750\t1x2\r\n";

// The scratch folder goes out of scope on return, so the table must hold all its data itself.
CTextTable load_file(const std::string& bytes)
{
    tdr::testing::scratch_folder folder;
    folder.write("table.txt", bytes);
    CTextTable table;
    table.Load(folder.file("table.txt").c_str(), '\t');
    return table;
}

} // namespace

TEST(TextTable, ReadsHeaderRowsAndCellsOfAFile)
{
    // Two blank lines come first, then the header and five rows: a short one, one with a cell too
    // many, one with quotes, a blank one and one with acute accents (\xb4) used as quotes.
    const CTextTable t = load_file("\r\n\r\nA\tB\tC\r\nx\ty\r\n1\t2\t3\t4\r\n\"q\"\t'\t\"\"\r\n\r\n\xb4z\xb4\t a \r\n");
    ASSERT_EQ(t.GetColumnCount(), 3);
    ASSERT_EQ(t.GetRowCount(), 5); // short lines before the header are not rows; a blank one after it is
    EXPECT_EQ(*t.GetCell(0, 1), "y");
    EXPECT_FALSE(t.GetCell(0, 2)); // the line did not reach it
    EXPECT_EQ(*t.GetCell(1, 2), "3");
    EXPECT_FALSE(t.GetCell(1, 3)); // cells beyond the header are dropped
    EXPECT_EQ(*t.GetCell(2, 0), "q");
    EXPECT_EQ(*t.GetCell(2, 1), "'"); // a single character stays
    EXPECT_EQ(*t.GetCell(2, 2), "");
    // A blank line is a row with one empty cell, so its second cell is null.
    EXPECT_EQ(*t.GetCell(3, 0), "");
    EXPECT_FALSE(t.GetCell(3, 1));
    EXPECT_EQ(*t.GetCell(4, 0), "z");
    EXPECT_EQ(*t.GetCell(4, 1), " a "); // blanks are kept
    // Copied rows are only as long as their line, cut at the header's width: four cells became
    // three, and the line with two stayed at two.
    EXPECT_EQ(t.CopyRows()[1]->size(), 3u);
    EXPECT_EQ(t.CopyRows()[0]->size(), 2u);

    std::string header;
    EXPECT_EQ(t.GetHeaderLine(header), 3);
    // The last name is followed by a tab as well.
    EXPECT_EQ(header, "A\tB\tC\t");
    std::vector<std::string> names{"old"};
    EXPECT_EQ(t.GetColumnNames(names), 3);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
    // Case is ignored, and an unknown name gives 0, which is also the index of the first column.
    // The result alone cannot tell the two apart.
    EXPECT_EQ(t.FindColumn("c"), 2);
    EXPECT_EQ(t.FindColumn("none"), 0);
}

// Were a long line cut at the edge of a block, its remainder would count as a further row and the
// count would not be 2.
TEST(TextTable, LinesLongerThanTheReaderBlockStayWhole)
{
    const std::string long_cell(9000, 'w');
    const CTextTable t = load_file("K\tV\r\nk\t" + long_cell + "\r\nnext\tx\r\n");
    ASSERT_EQ(t.GetRowCount(), 2);
    EXPECT_EQ(*t.GetCell(0, 1), long_cell);
    EXPECT_EQ(*t.GetCell(1, 0), "next");
}

TEST(TextTable, MissingOrHeaderlessInputGivesAnEmptyTable)
{
    CTextTable missing;
    missing.Load("Z:/no/such/table.txt", '\t');
    EXPECT_FALSE(missing.HasHeader());
    // The old text shows that a lookup clears its output even when there is no table to search.
    std::string out = "stale";
    EXPECT_EQ(missing.Lookup(out, 0, 0, "A", {{"A", "x"}}), 0);
    EXPECT_EQ(out, "");
    // Two characters are too short for a header line, while the three of "abc" are enough.
    EXPECT_FALSE(load_file("\r\nab\r\n").HasHeader());
    EXPECT_TRUE(load_file("abc").HasHeader()); // a header alone, without a line break
}

TEST(TextTable, Lookups)
{
    const CTextTable t = load_file(magnets);
    const std::uint32_t distinct = CTextTable::distinct_values;
    struct Case {
        const char* what;
        int max;
        std::uint32_t flags;
        const char* column;
        CTextTable::criteria where;
        int count;
        const char* out;
    };
    // All criteria of a case must hold for the same row. A maximum of 0 sets no limit, and only a
    // maximum of 1 gives the bare value; otherwise each result gets a tab, even a single one. With
    // POWER 10 the rows give M-10, M-10H and M-10, of which distinct keeps two. An unknown column
    // stands for the first in the criteria too, so "Nothing" = "XP" tests TYPE.
    const Case cases[] = {
        {"all matches, tab after each", 0, 0, "Magnet", {{"TYPE", "MD"}, {"SPEED", "1750"}}, 3, "M-5\tM-10\tM-10H\t"},
        {"the first one bare", 1, distinct, "Magnet", {{"TYPE", "MD"}}, 1, "M-5"},
        {"a limit of two", 2, 0, "Magnet", {{"TYPE", "MD"}}, 2, "M-5\tM-10\t"},
        {"empty cells neither added nor counted", 0, 0, "AddedHP", {{"SPEED", "1750"}}, 2, "0.25\t0.5\t"},
        {"a single result without max 1 keeps its tab", 0, 0, "Magnet", {{"SPEED", "3500"}}, 1, "M-10\t"},
        {"distinct", 0, distinct, "Magnet", {{"POWER", "10"}}, 2, "M-10\tM-10H\t"},
        {"exact case by default", 0, 0, "Magnet", {{"TYPE", "md"}}, 0, ""},
        {"case folded", 0, CTextTable::ignore_case, "magnet", {{"type", "md"}, {"SPEED", "3500"}}, 1, "M-10\t"},
        {"quoted value with a CR", 1, distinct, "SIZE", {{"TYPE", "\"XP\"\r"}}, 1, "1x2"},
        {"a line that ends early never matches there", 0, 0, "TYPE", {{"POWER", "5"}}, 1, "MD\t"},
        {"unknown column means the first", 0, distinct, "Nothing", {{"Nothing", "XP"}}, 1, "XP\t"},
        {"accented end cut off", 0, 0, "Magnet", {{"SPEED", "3500\xe9"}}, 1, "M-10\t"},
        {"no criteria match every row", 0, distinct, "TYPE", {}, 2, "MD\tXP\t"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(t.Lookup(out, c.max, c.flags, c.column, c.where), c.count) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
}

TEST(TextTable, DistinctResultsCompareWholeItems)
{
    // "x" after "yx" is new; each further "x" is a repeat wherever the first one stands.
    const CTextTable t = load_file("K\tV\r\na\tyx\r\na\tx\r\na\txy\r\na\tx\r\na\t\r\na\tyx\r\n");
    // The six values are yx, x, xy, x, an empty one and yx. Searching the output for the bare text
    // would find "x" inside "yx" and lose it.
    std::string out;
    EXPECT_EQ(t.Lookup(out, 0, CTextTable::distinct_values, "V", {{"K", "a"}}), 3);
    EXPECT_EQ(out, "yx\tx\txy\t");
    // The search stops once the maximum is reached, and an empty first match is passed over.
    const CTextTable u = load_file("K\tV\r\na\t\r\na\tfirst\r\na\tsecond\r\n");
    // The output still holds the earlier results, which the lookup replaces.
    EXPECT_EQ(u.Lookup(out, 1, 0, "V", {{"K", "a"}}), 1);
    EXPECT_EQ(out, "first");
    EXPECT_EQ(u.Lookup(out, 2, 0, "V", {{"K", "a"}}), 2);
    EXPECT_EQ(out, "first\tsecond\t");
}

TEST(TextTable, CellsIntoBuffers)
{
    const CTextTable t = load_file("A\tB\r\nlong text\r\n");
    // "long text" has nine characters and needs ten bytes with its NUL, so it just fits here and
    // is one too long for the nine-byte buffer below.
    char out[10] = "unchanged";
    EXPECT_TRUE(t.TryGetCell(out, sizeof out, 0, 0));
    EXPECT_STREQ(out, "long text");
    char small[9] = "unchange";
    EXPECT_FALSE(t.TryGetCell(small, sizeof small, 0, 0)); // one too long: left alone
    EXPECT_STREQ(small, "unchange");
    EXPECT_FALSE(t.TryGetCell(small, sizeof small, 0, 1)); // a null cell
    EXPECT_STREQ(small, "unchange");
    // Where TryGetCell leaves the buffer as it was, this overload overwrites it when it fails, so
    // the old content is gone.
    EXPECT_FALSE(t.GetCell(small, sizeof small, 0, 0)); // zeroed
    // Compares all nine bytes; a comparison as C strings would stop at the first NUL.
    EXPECT_EQ(std::string(small, sizeof small), std::string(sizeof small, '\0'));
    EXPECT_FALSE(t.GetCell(out, sizeof out, 1, 0));
    EXPECT_FALSE(t.GetCell(out, sizeof out, -1, 0));
}

TEST(TextTable, TextsAndResourcesAreSplitAtLineFeeds)
{
    CTextTable text;
    // With the type "TEXT" the first argument is the table itself, not a name, and no module is
    // needed. Lines may end in CR LF or a bare LF.
    text.Load("K\tV\r\na\t1\nb\t2\nc\t3", '\t', nullptr, "TEXT"); // the last line lacks its LF
    ASSERT_EQ(text.GetRowCount(), 2);
    EXPECT_EQ(*text.GetCell(1, 1), "2");

    CTextTable resource;
    // The resource is looked up in the test program's own module, so it has to be linked into it.
    resource.Load("TESTTABLE", '\t', GetModuleHandleA(nullptr), "TABLE");
    ASSERT_EQ(resource.GetColumnCount(), 2);
    std::string out;
    EXPECT_EQ(resource.Lookup(out, 1, 0, "V", {{"K", "B"}}), 1);
    EXPECT_EQ(out, "2");
    // The table still holds the rows loaded before. A failed load must empty it rather than leave
    // them.
    resource.Load("NOSUCHTABLE", '\t', GetModuleHandleA(nullptr), "TABLE");
    EXPECT_FALSE(resource.HasHeader());
}

TEST(TextTable, EqualityAndStoredForm)
{
    const CTextTable t = load_file(magnets);
    EXPECT_TRUE(t.Equals(load_file(magnets)));
    // One more row is enough to differ, even one with a single cell.
    EXPECT_TRUE(t.Differs(load_file(std::string(magnets) + "MD\r\n")));
    EXPECT_TRUE(t.Differs(load_file("TYPE\tSPEED\r\n")));

    // Without empty cells the stored form gives the same table back.
    const CTextTable full = load_file("TYPE\tSPEED\tAddedHP\r\nMD\t1750\t0.5\r\nMD\t3500\t0.75\r\n\"XP\"\t1750\r\n");
    std::stringstream text;
    {
        // The archive completes its output when it is destroyed, so its scope must end before the
        // stream is read.
        boost::archive::text_oarchive out(text);
        out << full;
    }
    CTextTable from_text;
    {
        boost::archive::text_iarchive in(text);
        in >> from_text;
    }
    EXPECT_TRUE(from_text == full);
    std::string out;
    // A lookup by name shows that the header came back along with the rows.
    EXPECT_EQ(from_text.Lookup(out, 1, CTextTable::distinct_values, "AddedHP", {{"SPEED", "3500"}}), 1);
    EXPECT_EQ(out, "0.75");
}

TEST(TextTable, StoredRowsPackTheirTextsToTheLeft)
{
    // The stored form keeps each line's texts; read back, the non-empty ones move up.
    const CTextTable t = load_file("A\tB\tC\r\nfirst\t\tthird\r\n");
    std::stringstream xml;
    {
        boost::archive::xml_oarchive out(xml);
        // XML archives need a name for each object, and reading uses the same one.
        out << boost::serialization::make_nvp("t", t);
    }
    CTextTable read;
    {
        boost::archive::xml_iarchive in(xml);
        in >> boost::serialization::make_nvp("t", read);
    }
    ASSERT_EQ(read.GetRowCount(), 1);
    // The line held "first", an empty text and "third". Reading cells skips the empty one, so
    // "third" moves from column 2 to column 1 and column 2 becomes null, while the copied row
    // still has all three texts.
    EXPECT_EQ(*read.GetCell(0, 0), "first");
    EXPECT_EQ(*read.GetCell(0, 1), "third");
    EXPECT_FALSE(read.GetCell(0, 2));
    EXPECT_EQ(*read.CopyRows()[0], (std::vector<std::string>{"first", "", "third"}));
}

} // namespace text_table_test
