/*
 * Exercises reading, writing, displaying and sorting valve tables through plain strings and record
 * lists. Writing turns a table into tab-separated text and adds two reserved rows that are not in
 * its record list; parsing goes the other way and leaves them out, so a file can make the round
 * trip unchanged. Sorting works in place on a record list, which the tests then check by position.
 * Expected file texts are mostly assembled from the shared header, the reserved rows and two small
 * builders whose defaults agree with each other.
 */
#include <gridsmith/valve_table.h>

#include "gui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace valve_table_test {

using namespace gridsmith;

namespace {

// Holds the standard "Std" and version "2", so an expected text built on it matches only a table
// with exactly these two values.
const std::string header = "S\tStd\r\nV\t2\tProgCtrl\t7\t1\r\n*\r\n*\tDevice\tDescription\tFormula\tData 1\tData 2\tData 3\tIcon File\r\n*\r\n";
const std::string fixed_rows = "Z\tOther\tFixed K\t20\t0\t0\t0\t13\r\nZ\tOther\tFixed Cv\t21\t0\t0\t0\t14\r\n";

// The record keeps the icon, here "3", in fourth place before the data values, whereas a file row
// has it last. Defaults must stay equal to those of line(), or the expected texts no longer match.
valve_record rec(const std::string& device, const std::string& description, const std::string& formula = "10",
                 const std::string& data1 = "8")
{
    return {device, description, formula, "3", data1, "0", "0"};
}

std::string line(const std::string& device, const std::string& description, const std::string& formula = "10",
                 const std::string& data1 = "8")
{
    return "Z\t" + device + "\t" + description + "\t" + formula + "\t" + data1 + "\t0\t0\t3\r\n";
}

}  // namespace

TEST(ValveTableFile, AnEmptyTableIsTheHeaderAndTheReservedRows)
{
    const std::string golden = gridsmith_test::read_file(std::string(VORTANO_TEST_DATA) + "\\empty.vtbl");
    // Ends the test on an empty reference file, so that case is not reported as a text mismatch.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ValveTableText({"Empty standard", "1", {}}), golden);
}

TEST(ValveTableFile, ReservedRowsStandBeforeTheFirstRowBeyondOther)
{
    struct placement_case {
        std::vector<valve_record> records;
        std::string body;
    };
    // The three cases put the reserved rows first (only Valve rows), last (nothing sorts after
    // Other) and in the middle (after Other/Tank, before Valve/Gate).
    const placement_case cases[] = {
        {{rec("Valve", "Gate"), rec("Valve", "Globe")}, fixed_rows + line("Valve", "Gate") + line("Valve", "Globe")},
        {{rec("Bend", "Elbow"), rec("Check Valve", "Swing"), rec("Fitting", "Tee"), rec("Other", "Strainer")},
         line("Bend", "Elbow") + line("Check Valve", "Swing") + line("Fitting", "Tee") + line("Other", "Strainer") +
             fixed_rows},
        {{rec("Fitting", "Tee"), rec("Other", "Strainer"), rec("Other", "Tank"), rec("Valve", "Gate")},
         line("Fitting", "Tee") + line("Other", "Strainer") + line("Other", "Tank") + fixed_rows +
             line("Valve", "Gate")},
    };
    for (const auto& c : cases) EXPECT_EQ(ValveTableText({"Std", "2", c.records}), header + c.body);
    // Device type and description are written without surrounding blanks, a missing value as 0.
    valve_record padded{"  Bend ", " Elbow  ", " 8 ", "1", "30", "", " 1.5"};
    // The icon "1" moves from fourth place in the record to the end of the row, and the numbers
    // lose their blanks too: " 8 " becomes 8 and " 1.5" becomes 1.5.
    EXPECT_EQ(ValveTableText({"Std", "2", {padded}}), header + "Z\tBend\tElbow\t8\t30\t0\t1.5\t1\r\n" + fixed_rows);
}

// A reserved row is recognised by device type and description in exact letter case. The Fixed K
// row with 5 in Data 1 is still dropped, while "other" and "FIXED CV" are kept as ordinary
// records. Lines starting with something other than Z add no record, and the last row counts even
// without a line end.
TEST(ValveTableFile, ReaderDropsOnlyTheExactReservedRows)
{
    const std::string file = "X\tA standard \r\n"
                             "V\t1.0\tProgCtrl\t7\t1\r\n"
                             "*\r\n"
                             "note\tnot a record\r\n"
                             "Z\tOther\tFixed K\t20\t5\t0\t0\t13\r\n"
                             "Z\tother\tFixed K\t20\t0\t0\t0\t13\r\n"
                             "Z\tOther\tFIXED CV\t21\t0\t0\t0\t14\r\n"
                             "Z\tOther\tFixed Cv\t21\t0\t0\t0\t14\r\n"
                             "*\tcomment\r\n"
                             "Q\tignored\r\n"
                             "Z\tValve\tGate valve\t10\t8\t0\t0\t7";
    const valve_table t = ParseValveTable(file);
    EXPECT_EQ(t.standard, "A standard ");
    EXPECT_EQ(t.version, "1.0");
    const std::vector<valve_record> expected = {
        {"other", "Fixed K", "20", "13", "0", "0", "0"},
        {"Other", "FIXED CV", "21", "14", "0", "0", "0"},
        {"Valve", "Gate valve", "10", "7", "8", "0", "0"},
    };
    EXPECT_EQ(t.records, expected);
    // Without a V line the version stays empty, and the blank line does not stop the reader.
    EXPECT_EQ(ParseValveTable("S\tx\r\n\r\nZ\tBend\tElbow\t8\t30\t0\t1\t1\r\n").version, "");
}

TEST(ValveTableFile, LongTextsSurviveReadingAndWriting)
{
    // A 40-character description and a 20-character formula field come back whole.
    const std::string description(40, 'd');
    const std::string formula = "12345678901234567890";
    const std::string file = header + line("Other", description, formula) + fixed_rows + line("Valve", "After it");
    const valve_table t = ParseValveTable(file);
    // Two records, not four: the reserved rows are gone after reading. The writer must put them
    // back between Other and Valve for the text to equal the file again.
    ASSERT_EQ(t.records.size(), 2u);
    EXPECT_EQ(t.records[0].description, description);
    EXPECT_EQ(t.records[0].formula, formula);
    EXPECT_EQ(ValveTableText(t), file);
    // Only the list's display cuts the description, to 33 characters.
    EXPECT_EQ(ValveRowText(t.records[0], valve_row_layout::loaded).substr(0, 47),
              "Other       \t" + std::string(33, 'd') + " ");
}

TEST(ValveTableFile, RowsOfBothLayouts)
{
    const valve_record r{"Bend", "Elbow", "8", "1", "30", "0", "2.5"};
    EXPECT_EQ(ValveRowText(r, valve_row_layout::loaded),
              "Bend        \tElbow                             \t8              \t1     \t30     \t0     \t2.5");
    // The sorted layout makes the formula column one character narrower and drops the blanks after
    // the icon and data values.
    EXPECT_EQ(ValveRowText(r, valve_row_layout::sorted),
              "Bend        \tElbow                             \t8             \t1\t30\t0\t2.5");
}

TEST(ValveTableFile, SortOrdersDeviceTypesThenDescriptionsAndRewritesNumbers)
{
    std::vector<valve_record> records = {
        {"Valve", "gate", "10", "7", "8", "", "0"},   {"Other", "Strainer", "12", "12", "2.50", "0", "0"},
        {"Bend", "Long", "8", "1", "20", "0", "1.50"}, {"Fitting", "Tee", "10", "3", "60", "0", "0"},
        {"Check Valve", "Swing", "10", "5", "100", "0", "0"}, {"Bend", "elbow", "8", "1", "30", "0", "2"},
        {"Valve", "Ball", "x1", "8", "3", "0", "0"},
    };
    // Letter case must not decide the order: by plain character codes "Long" would come before
    // "elbow" and "Ball" before "gate" only by chance of its capital.
    SortValveList(records);
    std::vector<std::string> order;
    for (const auto& r : records) order.push_back(r.device + "/" + r.description);
    EXPECT_EQ(order, (std::vector<std::string>{"Bend/elbow", "Bend/Long", "Check Valve/Swing", "Fitting/Tee",
                                               "Other/Strainer", "Valve/Ball", "Valve/gate"}));
    EXPECT_EQ(records[1].data3, "1.5");
    EXPECT_EQ(records[4].data1, "2.5");
    EXPECT_EQ(records[6].data2, "0");
    EXPECT_EQ(records[5].formula, "x1");  // not a whole number: kept as it is
}

TEST(ValveTableFile, LongListsOfManyDeviceTypesSortCompletely)
{
    // 600 rows of 120 device types, some differing only in letter case.
    std::vector<valve_record> records;
    for (int i = 0; i < 600; ++i) {
        // 7 and 120 share no factor, so every 120 consecutive rows meet each type once and each
        // type gets 5 scattered rows. Types 5 and 65 become "Type5" and "TYPE5".
        const int type = (i * 7) % 120;
        std::string device = "Type" + std::to_string(type % 60);
        if (type >= 60) device = "TYPE" + std::to_string(type % 60);
        records.push_back({device, "D" + std::to_string(1000 - i), "10", "1", "1", "0", "0"});
    }
    auto expected = records;
    SortValveList(records);
    ASSERT_EQ(records.size(), 600u);
    std::vector<std::string> seen_types;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (seen_types.empty() || seen_types.back() != records[i].device) {
            // Each device type forms one run.
            EXPECT_EQ(std::count(seen_types.begin(), seen_types.end(), records[i].device), 0) << records[i].device;
            seen_types.push_back(records[i].device);
        } else {
            // Descriptions compare as text, so D1000 comes before D520. They are unique, which
            // allows the strict comparison.
            EXPECT_LT(records[i - 1].description, records[i].description);
        }
        if (i > 0) {
            // Equality is allowed because "Type5" and "TYPE5" compare equal here, though each must
            // still form its own run.
            EXPECT_LE(_stricmp(records[i - 1].device.c_str(), records[i].device.c_str()), 0);
        }
    }
    EXPECT_EQ(seen_types.size(), 120u);
    auto key = [](const valve_record& r) { return r.device + "|" + r.description; };
    std::vector<std::string> a, b;
    for (const auto& r : records) a.push_back(key(r));
    for (const auto& r : expected) b.push_back(key(r));
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    // Equal sorted keys show that no row was lost, doubled or given another row's description.
    EXPECT_EQ(a, b);
}

} // namespace valve_table_test
