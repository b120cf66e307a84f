/*
 * Checks how a CMotorTable is read from tab-separated text, how its lists are found by standard
 * and enclosure, how it survives archiving, and what the built-in table contains. The text tests
 * join header and sections, or replacements for them, and mostly pass them through parsed(), which
 * also checks the code that parse returns. In each list index 0 is a placeholder, so motors count
 * from 1 and a size is one more than the number of rows. The built-in tests pick lists by
 * position, so they depend on the order NEMA TEFC, NEMA ODP, IEC TEFC.
 */
#include <tdr/pumpcatalog/motors/motor_table.h>

#include "../archive_helpers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace motor_table_test {

namespace {

// The doubled and trailing tabs are deliberate: empty fields do not count as names, so
// "NEMA\t\tIEC" still declares two standards and the US line still names NEMA and TEFC.
const std::string header = "STANDARD\tNEMA\t\tIEC\n"
                           "ENCLOSURE\tTEFC\tODP\t\t\n"
                           "US\t\tNEMA\tTEFC\n"
                           "Metric\tIEC\tTEFC\t\n";

// Each section is a DATA line, one line of headings whose wording does not matter, and then the
// rows. The last section starts with a tab and repeats the key NEMA TEFC, so the text gives four
// lists but three distinct keys.
const std::string sections = "DATA\tNEMA\tTEFC\n"
                             "HP\tkW\tFL Speed\tSize\tEff - FL\tEff - 3/4L\tEff - 1/2L\tEff - 1/4L\n"
                             "1\t0.75\t1800\t143T\t82.5\t80.9\t77.5\t67.1\n"
                             "\n"
                             "2\t1.5\t1800\t145T\t84\t84\t83\t76\n"
                             "DATA\tNEMA\tODP\n"
                             "headings\n"
                             "1\t0.75\t1800\t143T\t82\t81\t78\t68\n"
                             "\n"
                             "DATA\tIEC\tTEFC\n"
                             "headings\n"
                             "0.5\t0.37\t1500\t71\t70\t69\t66\t55\n"
                             "\tDATA\tNEMA\tTEFC\n"
                             "headings\n"
                             "3\t2.2\t1800\t182T\t86\t86\t85\t79\n";

// Returns the table whatever the result was, so a caller can also look at what a failed parse left
// behind. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
// value.
CMotorTable parsed(const std::string& text, int expected_result = 0)
{
    std::istringstream in(text);
    CMotorTable table;
    EXPECT_EQ(table.parse(in), expected_result) << text;
    return table;
}

} // namespace

TEST(MotorTable, ParsesNamesListsAndDefaults)
{
    const CMotorTable table = parsed(header + sections);
    EXPECT_EQ(table.standards(), (std::vector<std::string>{"NEMA", "IEC"}));
    EXPECT_EQ(table.enclosures(), (std::vector<std::string>{"TEFC", "ODP"}));
    EXPECT_EQ(table.standard_name(1), "IEC");
    // An index past the end gives an empty name rather than an error; with two standards, 2 is the
    // first such index.
    EXPECT_EQ(table.standard_name(2), "");
    EXPECT_EQ(table.enclosure_name(5), "");
    using key = std::pair<std::string, std::string>;
    // Keys follow the order of the sections and keep the duplicate, so they line up with lists()
    // index by index.
    EXPECT_EQ(table.keys(), (std::vector<key>{{"NEMA", "TEFC"}, {"NEMA", "ODP"}, {"IEC", "TEFC"}, {"NEMA", "TEFC"}}));
    ASSERT_EQ(table.lists().size(), 4u);
    EXPECT_EQ(table.lists()[0]->size(), 3u); // placeholder and two motors; the blank line is skipped

    // Two sections of one key: the first counts.
    EXPECT_EQ(table.find_list("NEMA", "TEFC"), table.lists()[0]);
    EXPECT_EQ(table.find_list(key{"IEC", "TEFC"}), table.lists()[2]);
    // Both names are declared in the header, but no section joins them, so the lookup finds
    // nothing.
    EXPECT_FALSE(table.find_list("IEC", "ODP"));
    EXPECT_EQ(table.default_list(true), table.lists()[0]);
    EXPECT_EQ(table.default_list(false), table.lists()[2]);
    // The flag matters when the key has no list. NEMA ODP is found directly, while IEC ODP falls
    // back to the US default, list 0, for true and to the metric default, list 2, for false.
    EXPECT_EQ(table.list_or_default("NEMA", "ODP", true), table.lists()[1]);
    EXPECT_EQ(table.list_or_default("IEC", "ODP", true), table.lists()[0]);
    EXPECT_EQ(table.list_or_default("IEC", "ODP", false), table.lists()[2]);
    EXPECT_EQ(table.get_motor_margin_hp(), 0.0);
}

TEST(MotorTable, ARowStartingWithATabIsReadFromItsSecondField)
{
    // The section word is found by skipping white space, and so is the first field of a row.
    const CMotorTable table = parsed(header + sections + "\t5\t3.7\t1800\t184T\t87\t87\t86\t78\t140\n");
    // The sections text ends inside the repeated NEMA TEFC section, so the added row joins that
    // list: the placeholder, the 3 hp motor and the new 5 hp motor make a size of 3.
    const auto& last = table.lists().back();
    ASSERT_EQ(last->size(), 3u);
    EXPECT_EQ(last->motor_at(2).get_hp(), 5.0);
    // The ninth field of a row is the temperature limit. Reading 140 here shows that the leading
    // tab did not shift the fields by one.
    EXPECT_EQ(last->motor_at(2).get_max_temperature().value(), 140.0);
}

TEST(MotorTable, KeysAndEnclosuresOfAStandard)
{
    const CMotorTable table = parsed(header + sections);
    // Stands for a name that was not given. A key with neither name is valid, a key with just one
    // of them is not.
    const boost::optional<std::string> none;
    EXPECT_TRUE(table.is_valid_key(none, none));
    EXPECT_TRUE(table.is_valid_key(std::string("NEMA"), std::string("ODP")));
    EXPECT_FALSE(table.is_valid_key(std::string("IEC"), std::string("ODP")));
    EXPECT_FALSE(table.is_valid_key(std::string("NEMA"), none));
    EXPECT_FALSE(table.is_valid_key(none, std::string("ODP")));
    // TEFC appears once although two sections carry it. For IEC the declared ODP is left out,
    // because the answer comes from the sections and not from the ENCLOSURE line.
    EXPECT_EQ(table.enclosures_for("NEMA"), (std::vector<std::string>{"TEFC", "ODP"}));
    EXPECT_EQ(table.enclosures_for("IEC"), (std::vector<std::string>{"TEFC"}));
    // A table that has read nothing refuses even the key without names, which the filled table
    // accepts.
    EXPECT_FALSE(CMotorTable().is_valid_key(none, none));
}

TEST(MotorTable, HeaderFaultsAndShortTexts)
{
    // The result is what parse must return, 0 for success and 1 for a fault. The us_default flag
    // tells whether a US default list must exist afterwards.
    struct Case {
        std::string text;
        int result;
        std::size_t standards, lists;
        bool us_default;
    };
    // A header fault returns 1 and leaves no lists although good sections follow, but the
    // standards already read stay in the table. The faults include a word in the wrong case, a
    // single standard, a missing name and a leading tab before STANDARD. Add new cases after the
    // fourth one, since the check below the loop takes it as cases[3].
    const Case cases[] = {
        {"", 0, 0, 0, false},
        {header, 0, 2, 0, false},
        {header + "\n\n", 0, 2, 0, false},
        // Declared names without a section: no default list.
        {"STANDARD\tNEMA\tIEC\nENCLOSURE\tTEFC\tODP\nUS\tIEC\tODP\nMetric\tIEC\tTEFC\n" + sections, 0, 2, 4, false},
        {"Standard\tNEMA\tIEC\nENCLOSURE\tTEFC\nUS\tNEMA\tTEFC\nMetric\tIEC\tTEFC\n" + sections, 1, 2, 0, false},
        {"STANDARD\tNEMA\nENCLOSURE\tTEFC\nUS\tNEMA\tTEFC\nMetric\tIEC\tTEFC\n" + sections, 1, 1, 0, false},
        {"STANDARD\tNEMA\tIEC\nENCLOSURE\tTEFC\nUS\tNEMA\nMetric\tIEC\tTEFC\n" + sections, 1, 2, 0, false},
        {"STANDARD\tNEMA\tIEC\nENCLOSURE\tTEFC\nUS\tNEMA\tTEFC\n\n" + sections, 1, 2, 0, false},
        {"STANDARD\tNEMA\tIEC\nENCLOSURE\tTEFC\nUS\tNEMA\tTEFC\nMetrics\tIEC\tTEFC\n" + sections, 1, 2, 0, false},
        {"\tSTANDARD\tNEMA\nENCLOSURE\tTEFC\nUS\tNEMA\tTEFC\nMetric\tNEMA\tTEFC\n" + sections, 1, 2, 0, false},
        {header + "SECTION\tNEMA\tTEFC\n", 1, 2, 0, false},
        {header + sections, 0, 2, 4, true},
    };
    for (const auto& c : cases) {
        const CMotorTable table = parsed(c.text, c.result);
        EXPECT_EQ(table.standards().size(), c.standards) << c.text;
        EXPECT_EQ(table.lists().size(), c.lists) << c.text;
        EXPECT_EQ(static_cast<bool>(table.default_list(true)), c.us_default) << c.text;
    }
    // US names without a section: the fallback is no list at all.
    EXPECT_FALSE(parsed(cases[3].text).list_or_default("IEC", "ODP", true));
}

TEST(MotorTable, ABadRowLeavesTheListsBeforeIt)
{
    // The row fails at "8o", which is not a number. It belongs to a fifth section, and the list
    // begun for that section must not show up among the four finished ones.
    std::istringstream in(header + sections + "DATA\tIEC\tODP\nheadings\n1\t0.75\t1500\tX\t8o\t80\t80\t80\n");
    CMotorTable table;
    EXPECT_THROW(table.parse(in), std::runtime_error);
    EXPECT_EQ(table.lists().size(), 4u);
    // A new parse starts afresh.
    std::istringstream again(header);
    // The same object is used again on purpose: a header without sections must leave no trace of
    // the four lists from the failed run.
    EXPECT_EQ(table.parse(again), 0);
    EXPECT_TRUE(table.lists().empty());
}

TEST(MotorTable, EqualityAndStoredFormKeepTheDefaultsShared)
{
    const CMotorTable table = parsed(header + sections);
    for (const CMotorTable& loaded : {pumpcatalog_test::text_round_trip(table), pumpcatalog_test::xml_round_trip(table)}) {
        EXPECT_EQ(loaded, table);
        ASSERT_EQ(loaded.lists().size(), 4u);
        // Compares addresses, not contents. After loading, a default must be the very object held
        // in lists(); a separate equal copy would still pass the comparison of the tables above.
        EXPECT_EQ(loaded.default_list(true).get(), loaded.lists()[0].get());
        EXPECT_EQ(loaded.default_list(false).get(), loaded.lists()[2].get());
    }
    // Catalogs hold their table as a shared constant one.
    const auto shared = std::make_shared<const CMotorTable>(table);
    // Here the pointer itself is archived, which takes another path than archiving the table by
    // value, so both archive kinds are tried again.
    const auto loaded = pumpcatalog_test::xml_round_trip(shared);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, table);
    EXPECT_EQ(*pumpcatalog_test::text_round_trip(shared), table);

    EXPECT_NE(parsed(header + sections), parsed(header));
    // An empty default and a present one differ even when the lists agree.
    const std::string no_us = "STANDARD\tNEMA\tIEC\nENCLOSURE\tTEFC\tODP\nUS\tIEC\tODP\nMetric\tIEC\tTEFC\n";
    const CMotorTable other = parsed(no_us + sections);
    EXPECT_EQ(other.lists().size(), table.lists().size());
    EXPECT_NE(other, table);
    EXPECT_EQ(CMotorTable(), CMotorTable());
}

TEST(BuiltInMotorTable, ThreeSectionsOfTheListedSizes)
{
    const auto table = CMotorTable::make_default();
    EXPECT_EQ(table, CMotorTable::make_default());
    EXPECT_EQ(table->standards(), (std::vector<std::string>{"NEMA", "IEC"}));
    EXPECT_EQ(table->enclosures(), (std::vector<std::string>{"TEFC", "ODP"}));
    ASSERT_EQ(table->lists().size(), 3u);
    struct Case {
        const char* standard;
        const char* enclosure;
        std::size_t rows;
    };
    // The rows are counted without the placeholder, hence the + 1 in the size check: 212 rows give
    // a size of 213.
    const Case cases[] = {{"NEMA", "TEFC", 212}, {"NEMA", "ODP", 184}, {"IEC", "TEFC", 160}};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& list = *table->lists()[i];
        EXPECT_EQ(list.standard(), cases[i].standard);
        EXPECT_EQ(list.enclosure(), cases[i].enclosure);
        EXPECT_EQ(list.size(), cases[i].rows + 1);
        // Ascending by power, then by speed; 50 Hz and 60 Hz rows alike apart from the speed.
        for (std::size_t r = 2; r < list.size(); ++r) {
            const Motor a = list.motor_at(static_cast<unsigned>(r - 1));
            const Motor b = list.motor_at(static_cast<unsigned>(r));
            EXPECT_TRUE(a.get_hp() < b.get_hp() || (a.get_hp() == b.get_hp() && a.get_speed() != b.get_speed()))
                << cases[i].enclosure << " row " << r;
            // Speeds must rise only where both ratings agree. Rows with equal hp but different kW
            // may come in either speed order, as long as their speeds differ.
            if (a.get_hp() == b.get_hp() && a.get_kW() == b.get_kW()) {
                EXPECT_LT(a.get_speed(), b.get_speed());
            }
        }
        // Walks the rows in pairs, 1 and 2, then 3 and 4, with the 50 Hz motor first. This works
        // because each list has an even number of rows and a pair shares its ratings.
        for (std::size_t r = 1; r + 1 < list.size(); r += 2) {
            const Motor a = list.motor_at(static_cast<unsigned>(r));
            const Motor b = list.motor_at(static_cast<unsigned>(r + 1));
            // Multiplying both sides keeps the 5 to 6 ratio in whole numbers: 1500 * 6 and 1800 *
            // 5 are both 9000.
            EXPECT_EQ(a.get_speed() * 6, b.get_speed() * 5) << r;
            EXPECT_EQ(a.get_frame(), b.get_frame()) << r;
            EXPECT_EQ(a.get_eff100(), b.get_eff100()) << r;
            EXPECT_EQ(a.get_eff25(), b.get_eff25()) << r;
            EXPECT_GT(a.get_eff25(), 0.0) << r;
        }
    }
    EXPECT_EQ(table->default_list(true), table->lists()[0]);
    EXPECT_EQ(table->default_list(false), table->lists()[2]);
}

TEST(BuiltInMotorTable, PublishedRows)
{
    const auto table = CMotorTable::make_default();
    struct Case {
        std::size_t list;
        const char* row;
        int position; // 1 first, -1 last, 0 anywhere
    };
    const Case cases[] = {
        {0, "0.08\t0.06\t1500\t42\t44\t44\t40\t29", 1},
        {0, "1\t0.75\t1800\t143T\t82.5\t80.9\t77.5\t67.1", 0},
        {0, "10\t7.5\t3600\t215T\t89.3\t89.7\t88.6\t79.3", 0},
        {0, "100\t75\t3600\t405TS\t94\t93.8\t93\t85.1", 0},
        {0, "400\t298\t3600\t449TS\t95.6\t95.8\t95.4\t90", -1},
        {1, "1\t0.75\t750\t182T\t71.5\t70.3\t67.4\t52.3", 1},
        {1, "100\t75\t1800\t404T\t94.4\t94.8\t94.6\t93", 0},
        {1, "450\t336\t3600\t449TS\t95.5\t95.5\t95.3\t93.6", -1},
        {2, "0.33\t0.25\t1000\t80A\t60\t59\t57\t45", 1},
        {2, "10\t7.5\t1500\t132M\t87\t87\t86\t77", 0},
        {2, "100\t75\t1000\t280M\t93\t92.5\t91\t88", 0},
        {2, "500\t375\t3600\t355L\t94.3\t93.8\t91.5\t90.3", -1},
    };
    for (const auto& c : cases) {
        const auto& list = *table->lists()[c.list];
        const Motor expected = parse_motor_line(c.row, list.standard(), list.enclosure());
        // An index of 0 means the motor was not found, since that slot holds the placeholder.
        const unsigned index = list.index_of(expected);
        EXPECT_NE(index, 0u) << c.row;
        if (c.position == 1) {
            EXPECT_EQ(index, 1u) << c.row;
        }
        if (c.position == -1) {
            EXPECT_EQ(index, list.size() - 1) << c.row;
        }
        // The stored efficiencies take no part in comparing motors, so the three-quarter load
        // figure is checked on its own.
        EXPECT_EQ(list.motor_at(index).get_eff75(), expected.get_eff75()) << c.row;
    }
}

// Frames as NEMA assigns them to T-frame motors: four-pole enclosed motors share the two-pole
// frames (short shafts aside), open two-pole motors sit one frame lower.
TEST(BuiltInMotorTable, NemaFramesOfEverySpeed)
{
    const auto table = CMotorTable::make_default();
    // The list number is a position in lists(): 0 for the enclosed NEMA motors, 1 for the open
    // ones. At 40 hp and 3600 rpm they differ, 324TS against 286TS.
    struct Case {
        std::size_t list;
        double hp;
        unsigned speed;
        const char* frame;
    } cases[] = {
        {0, 2, 1800, "145T"},    {0, 5, 1800, "184T"},   {0, 10, 1800, "215T"},  {0, 40, 1800, "324T"},
        {0, 75, 1800, "365T"},   {0, 100, 1800, "405T"}, {0, 200, 1800, "447T"}, {0, 1.5, 1500, "145T"},
        {0, 40, 3600, "324TS"},  {0, 125, 3600, "444TS"}, {0, 250, 3600, "449TS"}, {0, 40, 1200, "364T"},
        {0, 40, 900, "365T"},    {0, 20, 3000, "256T"},  {1, 3, 3600, "145T"},   {1, 40, 3600, "286TS"},
        {1, 2, 1800, "145T"},    {1, 40, 1800, "324T"},  {1, 100, 1800, "404T"}, {1, 40, 1200, "364T"},
    };
    for (const auto& c : cases) {
        const auto& list = *table->lists()[c.list];
        bool found = false;
        // The loop does not stop at the first match, so each row with this rating and speed must
        // have the frame. The found flag keeps a case from passing when no row matches at all.
        for (unsigned i = 1; i < list.size(); ++i) {
            const Motor m = list.motor_at(i);
            if (m.get_hp() != c.hp || m.get_speed() != c.speed) continue;
            found = true;
            EXPECT_EQ(m.get_frame(), c.frame) << list.enclosure() << ' ' << c.hp << " hp " << c.speed << " rpm";
        }
        EXPECT_TRUE(found) << list.enclosure() << ' ' << c.hp << " hp " << c.speed << " rpm";
    }
}

// IEC frames of enclosed motors as EN 50347 assigns them, at 50 and 60 Hz, where no published
// row gives its own; before they were listed, 55 kW two-pole came out in a 225M and 30 kW
// six-pole in a 225S.
TEST(BuiltInMotorTable, IecFramesOfEverySpeed)
{
    const auto table = CMotorTable::make_default();
    const auto& list = *table->lists()[2];
    // The list is taken by position, so this stops the test before the frames are compared with
    // those of another standard.
    ASSERT_EQ(list.standard(), "IEC");
    struct Case {
        double kW;
        unsigned speed;
        const char* frame;
    } cases[] = {
        {0.37, 1500, "71"},  {0.75, 3000, "80A"}, {1.5, 1500, "90L"},   {2.2, 1500, "100L"}, {3, 3000, "100L"},
        {7.5, 1500, "132M"}, {11, 3000, "160M"},  {11, 1200, "160L"},   {18.5, 1800, "180M"}, {30, 1000, "225M"},
        {30, 3600, "200L"},  {37, 1500, "225S"},  {45, 3000, "225M"},   {55, 3000, "250M"},  {55, 1500, "250M"},
        {75, 1800, "280S"},  {75, 3000, "280S"},  {90, 1500, "280M"},   {111, 3000, "315S"},
    };
    for (const auto& c : cases) {
        bool found = false;
        for (unsigned i = 1; i < list.size(); ++i) {
            const Motor m = list.motor_at(i);
            // Rows are matched by kW here, not by hp, and the comparison is exact: the rating in a
            // case must be the value in the table to the last digit.
            if (m.get_kW() != c.kW || m.get_speed() != c.speed) continue;
            found = true;
            EXPECT_EQ(m.get_frame(), c.frame) << c.kW << " kW " << c.speed << " rpm";
        }
        EXPECT_TRUE(found) << c.kW << " kW " << c.speed << " rpm";
    }
}

} // namespace motor_table_test
