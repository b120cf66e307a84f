/*
 * Checks a table that is read from delimited text, queried by column values and stored in
 * archives. The tests write text to a scratch file, load it through one helper and then ask for
 * cells, columns or lookups. Most lookups run against one small magnet table, while the archive
 * tests compare a table with its reloaded copies and read one XML form written by hand.
 */
#include "../archive_helpers.h"

#include <tdr/pumpcatalog/coupling/table_reader.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <iostream>

using namespace pumpcatalog_test;

namespace {

// A magnet table as catalogs ship it: CR LF lines, tab-separated.
const char* const magnets = "TYPE\tSPEED\tSIZE\tTEMPERATURE\tPOWER\tMagnet\tAddedHP\r\n"
                            "MD\t1750\t*\t150\t5\tM-5\t0.25\r\n"
                            "MD\t1750\t*\t150\t10\tM-10\t0.5\r\n"
                            "MD\t1750\t*\t250\t10\tM-10H\t\r\n"
                            "MD\t3500\t*\t150\t10\tM-10\t0.75\r\n"
                            "\"XP\"\t1750\t1x2\r\n";

// Goes through a real file because Load takes a path. The scratch folder ends with this function,
// so the returned reader has to hold its cells itself.
CTableReader load(const std::string& text)
{
    tdr::testing::scratch_folder folder;
    folder.write("table.txt", text);
    CTableReader t;
    t.Load(folder.file("table.txt"), '\t');
    return t;
}

} // namespace

TEST(TableReader, ReadsHeaderAndRows)
{
    // The two blank lines in front are passed over, so A, B, C is the header and the lines after
    // it are rows 0 to 2.
    const CTableReader t = load("\r\n\r\nA\tB\tC\r\nx\ty\r\n1\t2\t3\t4\r\n\"q\"\t'\t\"\"\r\n");
    ASSERT_EQ(t.GetColumnCount(), 3);
    ASSERT_EQ(t.GetRowCount(), 3);
    EXPECT_EQ(*t.GetCell(0, 1), "y");
    EXPECT_FALSE(t.GetCell(0, 2));  // the line did not reach it
    EXPECT_EQ(*t.GetCell(1, 2), "3"); // cells beyond the header are dropped
    EXPECT_FALSE(t.GetCell(1, 3));
    EXPECT_EQ(*t.GetCell(2, 0), "q"); // quotes stripped
    EXPECT_EQ(*t.GetCell(2, 1), "'"); // a single character stays
    EXPECT_EQ(*t.GetCell(2, 2), "");
    EXPECT_EQ(t.FindColumn("c"), 2);
    // An unknown name gives 0, which is also the index of the first column, so 0 alone does not
    // prove that a column exists.
    EXPECT_EQ(t.FindColumn("none"), 0);

    EXPECT_EQ(load("").GetColumnCount(), 0);
    CTableReader missing;
    // A file that cannot be opened leaves an empty table and throws nothing.
    missing.Load("Z:/no/such/table.txt", '\t');
    EXPECT_EQ(missing.GetRowCount(), 0);
}

TEST(TableReader, Lookups)
{
    const CTableReader t = load(magnets);
    struct Case {
        const char* what;
        // 0 sets no limit. With 1 the bare value comes back; otherwise a tab follows each item,
        // the last one included.
        int max;
        std::uint32_t flags;
        const char* column;
        CTableReader::criteria where;
        int count;
        const char* out;
    };
    const std::uint32_t distinct = CTableReader::distinct_values;
    // The first case matches the three MD rows at 1750; distinct values cut 150, 150, 250 to two
    // items, and the count follows. Column names ignore case without a flag, cell values only with
    // ignore_case. Quotes and CR are stripped from a criterion too, so it still finds XP.
    const Case cases[] = {
        {"list", 0, 0, "TEMPERATURE", {{"TYPE", "MD"}, {"SPEED", "1750"}}, 3, "150\t150\t250\t"},
        {"distinct list", 0, distinct, "temperature", {{"type", "MD"}, {"speed", "1750"}}, 2, "150\t250\t"},
        {"single", 1, distinct, "Magnet", {{"TYPE", "MD"}, {"POWER", "10"}}, 1, "M-10"},
        {"empty cells skipped", 0, 0, "AddedHP", {{"TEMPERATURE", "250"}}, 0, ""},
        {"single skips an empty cell", 1, 0, "AddedHP", {{"POWER", "10"}}, 1, "0.5"},
        {"limit of two", 2, 0, "Magnet", {{"TYPE", "MD"}}, 2, "M-5\tM-10\t"},
        {"quoted value with CR", 0, 0, "SIZE", {{"TYPE", "\"XP\"\r"}}, 1, "1x2\t"},
        {"case counts", 0, 0, "Magnet", {{"TYPE", "md"}}, 0, ""},
        {"case folded", 0, CTableReader::ignore_case, "Magnet", {{"TYPE", "md"}, {"SPEED", "3500"}}, 1, "M-10\t"},
        {"missing cell never matches", 0, 0, "TYPE", {{"POWER", "10"}, {"TYPE", "XP"}}, 0, ""},
        {"unknown column is the first", 0, 0, "Magnet", {{"NOPE", "MD"}, {"SPEED", "3500"}}, 1, "M-10\t"},
        {"accented end cut off", 0, 0, "SPEED", {{"Magnet", "M-5\xe9"}}, 1, "1750\t"},
    };
    for (const Case& c : cases) {
        // Starts with old text so that a lookup without a match must clear the output, not just
        // leave it alone.
        std::string out = "stale";
        EXPECT_EQ(t.Lookup(out, c.max, c.flags, c.column, c.where), c.count) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }
}

TEST(TableReader, DistinctMatchesWholeItemsOnly)
{
    // The last value, y, is also the tail of the item xy. A plain text search in the output
    // collected so far would take it for a duplicate and return 2 items.
    const CTableReader t = load("K\tV\r\na\tx\r\na\tx\r\na\txy\r\na\ty\r\n");
    std::string out;
    EXPECT_EQ(t.Lookup(out, 0, CTableReader::distinct_values, "V", {{"K", "a"}}), 3);
    EXPECT_EQ(out, "x\txy\ty\t");
}

TEST(TableReader, StoredFormKeepsTheRowsAndRebuildsTheCells)
{
    const CTableReader t = load("TYPE\tSPEED\tAddedHP\r\nMD\t1750\t0.5\r\nMD\t3500\t0.75\r\n\"XP\"\t1750\r\n");
    std::cout << to_xml(t, "t");
    for (const CTableReader& loaded : {text_round_trip(t), xml_round_trip(t)}) {
        EXPECT_EQ(loaded, t);
        std::string out;
        // A query on the reloaded table shows that its cells work, beyond comparing equal.
        EXPECT_EQ(loaded.Lookup(out, 1, CTableReader::distinct_values, "AddedHP", {{"SPEED", "3500"}}), 1);
        EXPECT_EQ(out, "0.75");
    }
    EXPECT_NE(load("A\tB\r\n1\t2\r\n"), load("A\tB\r\n1\t3\r\n"));
}

TEST(TableReader, StoredRowsArePackedToTheLeft)
{
    // Empty texts of a stored row are skipped: (a, "", c) gives the cells a, c and none.
    const std::string xml = xml_archive(
        "<t class_id=\"0\" tracking_level=\"0\" version=\"0\">"
        "<header_ class_id=\"1\" tracking_level=\"1\" version=\"0\" object_id=\"_0\">"
        "<count>3</count><item_version>0</item_version><item>A</item><item>B</item><item>C</item></header_>"
        "<table_ class_id=\"2\" tracking_level=\"0\" version=\"0\"><count>1</count><item_version>1</item_version>"
        "<item class_id=\"3\" tracking_level=\"0\" version=\"1\"><px class_id_reference=\"1\" object_id=\"_1\">"
        "<count>3</count><item_version>0</item_version><item>a</item><item></item><item>c</item></px></item>"
        "</table_></t>");
    // The row's px refers back to the class id declared by the header, so the ids in this text
    // have to stay consistent when it is edited.
    const CTableReader t = from_xml<CTableReader>(xml, "t");
    ASSERT_EQ(t.GetRowCount(), 1);
    EXPECT_EQ(*t.GetCell(0, 0), "a");
    EXPECT_EQ(*t.GetCell(0, 1), "c");
    EXPECT_FALSE(t.GetCell(0, 2));
}
