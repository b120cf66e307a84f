// The magnet table as catalogs store it.

#include "../archive_helpers.h"

#include <tdr/utility/text_table.h>

#include <gtest/gtest.h>

namespace magnet_table_test {

using namespace pumpcatalog_test;

namespace {

CTextTable load(const std::string& text)
{
    CTextTable t;
    t.LoadText(text, '\t');
    return t;
}

} // namespace

TEST(MagnetTable, StoredFormKeepsTheRowsAndRebuildsTheCells)
{
    // The rows end in CRLF, and the last one has a quoted cell and stops a column short, so the
    // comparison also covers uneven input.
    const CTextTable t = load("TYPE\tSPEED\tAddedHP\r\nMD\t1750\t0.5\r\nMD\t3500\t0.75\r\n\"XP\"\t1750\r\n");
    for (const CTextTable& loaded : {text_round_trip(t), xml_round_trip(t)}) {
        EXPECT_EQ(loaded, t);
        std::string out;
        // Equality alone might miss cells that were not rebuilt. Finding 0.75 in the row with
        // speed 3500 needs both the column names and the split cells, and the return value of 1 is
        // the single match.
        EXPECT_EQ(loaded.Lookup(out, 1, CTextTable::distinct_values, "AddedHP", {{"SPEED", "3500"}}), 1);
        EXPECT_EQ(out, "0.75");
    }
    EXPECT_NE(load("A\tB\r\n1\t2\r\n"), load("A\tB\r\n1\t3\r\n"));
}

TEST(MagnetTable, StoredRowsArePackedToTheLeft)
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
    const CTextTable t = from_xml<CTextTable>(xml, "t");
    ASSERT_EQ(t.GetRowCount(), 1);
    EXPECT_EQ(*t.GetCell(0, 0), "a");
    // The text stored under header C now sits in the column of header B. Lookups by column name in
    // such stored rows depend on this shift.
    EXPECT_EQ(*t.GetCell(0, 1), "c");
    EXPECT_FALSE(t.GetCell(0, 2));
}

} // namespace magnet_table_test
