/*
 * Checks a table that maps pressure ratings in psi to powers, kept separately for each stage
 * count. Tables are filled from tab-separated text through load(), or directly through the
 * constructor and insert(), and then queried by pressure, factor and stage count. Loading discards
 * earlier contents before it stores rows, while insert() leaves existing rows alone. The archive
 * tests cover the current form with several stage counts and the older forms that held a single
 * one.
 */
#include <tdr/pumpcatalog/pumps/nol_power_table.h>

#include "archive_helpers.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <sstream>

namespace nol_power_table_test {

using namespace pumpcatalog_test;

namespace {

constexpr int hp_unit = 1;

// Returns the table and hands out the result of load() through the optional pointer, so that tests
// interested only in the rows can leave it out.
NOLPowerTable loaded(const std::string& text, int stages = 1, int* result = nullptr)
{
    NOLPowerTable t;
    std::istringstream in(text);
    const int r = t.load(in, stages);
    if (result != nullptr) *result = r;
    return t;
}

const char fire_pump[] = "PSI\tHP\n100\t12.5\n150\t15\n200\t20\n";

} // namespace

TEST(NOLPowerTable, LooksUpTheExactOrNextHigherRating)
{
    const NOLPowerTable t = loaded(fire_pump);
    struct Case {
        double key, factor;
        double expected_hp;  // < 0: none
    };
    // A pressure between two ratings takes the next higher one: 120 uses the row for 150 and gives
    // 15 hp. 99 is raised to 100, while 210 exceeds the last rating of 200 and has no answer.
    const Case cases[] = {{150, 1, 15}, {120, 1, 15}, {100, 1.2, 15}, {99, 1, 12.5}, {200, 1, 20}, {210, 1, -1}};
    for (const auto& c : cases) {
        const auto p = t.power_at(c.key, c.factor, 1);
        if (c.expected_hp < 0) {
            EXPECT_FALSE(p) << c.key;
            continue;
        }
        ASSERT_TRUE(p) << c.key;
        EXPECT_EQ(p->unit(), hp_unit);
        EXPECT_DOUBLE_EQ(p->value(), c.expected_hp) << c.key;
    }
    EXPECT_EQ(t.largest_power(1, 1)->value(), 20.0);
    EXPECT_EQ(t.min_pressure(1).value(), 100.0);
    EXPECT_EQ(t.max_pressure(1).value(), 200.0);
    EXPECT_EQ(t.min_pressure(1).label(), "psi");
    EXPECT_EQ(t.pressures(1), (std::vector<double>{100, 150, 200}));
    ASSERT_EQ(t.powers(1).size(), 3u);
    EXPECT_EQ(t.powers(1)[0].value(), 12.5);
    EXPECT_TRUE(t.contains(150, 1));
    // contains() wants the exact rating, unlike power_at(), which answers for 120 as well.
    EXPECT_FALSE(t.contains(120, 1));
    EXPECT_FALSE(t.empty(1));
}

TEST(NOLPowerTable, AStageCountWithoutRowsAnswersEmpty)
{
    const NOLPowerTable t = loaded(fire_pump);
    EXPECT_FALSE(t.power_at(150, 1, 2));
    EXPECT_FALSE(t.largest_power(1, 2));
    // The limits have no way to say "none" and return 0, so has_stages() or empty() must be asked
    // to tell a missing table from a real 0.
    EXPECT_EQ(t.min_pressure(2).value(), 0.0);
    EXPECT_EQ(t.max_pressure(2).value(), 0.0);
    EXPECT_TRUE(t.empty(2));
    EXPECT_FALSE(t.has_stages(2));
    EXPECT_FALSE(t.find_stages(2));
    EXPECT_TRUE(t.pressures(2).empty());
    EXPECT_TRUE(t.powers(2).empty());
    EXPECT_FALSE(t.contains(150, 2));

    // An entry without rows counts as empty, though the stage count is there.
    const NOLPowerTable hollow(3, {});
    EXPECT_TRUE(hollow.has_stages(3));
    EXPECT_TRUE(hollow.empty(3));
    EXPECT_FALSE(hollow.largest_power(1, 3));
}

TEST(NOLPowerTable, LoadingReadsHeadingAndTwoFieldRows)
{
    struct Case {
        const char* what;
        const char* text;
        int result;
        std::vector<double> keys;
    };
    // The heading must begin with exactly PSI and HP; otherwise the result is 1 and no rows are
    // read. An empty file or a heading alone is not an error. Rows with other than two fields are
    // skipped without notice, and blanks and carriage returns around a field are removed.
    const Case cases[] = {
        {"empty file", "", 0, {}},
        {"heading only", "PSI\tHP\n", 0, {}},
        {"heading without line end", "PSI\tHP", 0, {}},
        {"heading in other case", "PSI\thp\n100\t5\n", 1, {}},
        {"one heading field", "PSI\n100\t5\n", 1, {}},
        {"further heading fields", "PSI\tHP\tNOTE\n100\t5\n", 0, {100}},
        {"three fields and no tab skipped", "PSI\tHP\n100\t5\t7\nno tab\n\n120\t6\n", 0, {120}},
        {"CR LF lines and spaces", "PSI\tHP\r\n 100 \t 5 \r\n", 0, {100}},
        {"later row replaces", "PSI\tHP\n100\t5\n100\t6\n", 0, {100}},
    };
    for (const auto& c : cases) {
        // Starts at a value that load() is not expected to return, so a result that was not handed
        // back shows up.
        int result = -1;
        const NOLPowerTable t = loaded(c.text, 1, &result);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(t.pressures(1), c.keys) << c.what;
        EXPECT_EQ(t.empty(1), c.keys.empty()) << c.what;
    }
    EXPECT_EQ(loaded("PSI\tHP\n100\t5\n100\t6\n").power_at(100, 1, 1)->value(), 6.0);
}

TEST(NOLPowerTable, AFieldThatIsNotANumberThrowsAndStoresNothing)
{
    // An empty second field still makes two fields, so that row is not skipped but fails to
    // convert. boost::lexical_cast on its own accepts "nan" and "inf", so the loader has to refuse
    // these itself.
    for (const char* text : {"PSI\tHP\n100\t5\nabc\t6\n", "PSI\tHP\n100\t\n", "PSI\tHP\n100\t5x\n",
                             "PSI\tHP\nnan\t5\n", "PSI\tHP\n100\tinf\n"}) {
        // The table starts with a row to show that a failed load loses the old contents too. The
        // valid row read before "abc" is not kept either.
        NOLPowerTable t(1, {{50.0, UnitValue<POWER>(hp_unit, 1.0)}});
        std::istringstream in(text);
        EXPECT_THROW(t.load(in, 1), boost::bad_lexical_cast) << text;
        EXPECT_TRUE(t.empty(1)) << text;
    }
}

TEST(NOLPowerTable, LoadingReplacesEveryStageCount)
{
    NOLPowerTable t;
    t.insert(1, {{10.0, UnitValue<POWER>(hp_unit, 1.0)}});
    t.insert(2, {{20.0, UnitValue<POWER>(hp_unit, 2.0)}});
    std::istringstream in(fire_pump);
    ASSERT_EQ(t.load(in, 1), 0);
    // The text is loaded for one stage, yet the rows for two stages are gone as well: load()
    // replaces the whole table, not just the stage count it is given.
    EXPECT_FALSE(t.has_stages(2));
    EXPECT_EQ(t.pressures(1), (std::vector<double>{100, 150, 200}));

    std::istringstream failed;
    failed.setstate(std::ios::failbit);
    // A stream that cannot be read gives 0, the same as an empty file, and still clears the table.
    // A result of 0 therefore does not mean that rows were found.
    EXPECT_EQ(t.load(failed, 1), 0);
    EXPECT_TRUE(t.table.empty());
}

TEST(NOLPowerTable, InsertKeepsExistingRows)
{
    NOLPowerTable t(1, {{10.0, UnitValue<POWER>(hp_unit, 1.0)}});
    // Stage count 1 is already present, so the new rows are ignored as a whole and not merged: 99
    // does not appear beside 10.
    t.insert(1, {{99.0, UnitValue<POWER>(hp_unit, 9.0)}});
    EXPECT_EQ(t.pressures(1), std::vector<double>{10.0});
    t.insert(4, {{99.0, UnitValue<POWER>(hp_unit, 9.0)}});
    EXPECT_TRUE(t.contains(99.0, 4));
}

TEST(NOLPowerTable, EqualityComparesStageCountsKeysAndPowers)
{
    const NOLPowerTable base = loaded(fire_pump);
    NOLPowerTable other_power = base;
    other_power.table[1][150] = UnitValue<POWER>(hp_unit, 16);
    NOLPowerTable other_key = loaded("PSI\tHP\n100\t12.5\n151\t15\n200\t20\n");
    NOLPowerTable other_stage = loaded(fire_pump, 2);
    NOLPowerTable extra_stage = base;
    // An added stage count without rows makes the tables unequal, although empty(2) is true for
    // both.
    extra_stage.insert(2, {});
    EXPECT_EQ(NOLPowerTable(base), base);
    for (const NOLPowerTable* t : {&other_power, &other_key, &other_stage, &extra_stage}) EXPECT_NE(*t, base);
    EXPECT_EQ(NOLPowerTable(), NOLPowerTable());
}

TEST(NOLPowerTableArchive, RoundTripsEveryStageCount)
{
    NOLPowerTable t = loaded(fire_pump);
    // Unit 0 differs from the hp of the loaded rows, so the check below shows that each power
    // keeps its own unit instead of being converted.
    t.insert(3, {{80.0, UnitValue<POWER>(0, 30.0)}});
    for (const auto& back : {text_round_trip(t), xml_round_trip(t)}) {
        EXPECT_EQ(back, t);
        EXPECT_EQ(back.power_at(80, 1, 3)->unit(), 0);
    }
}

TEST(NOLPowerTableArchive, OlderVersionsStoreOneStage)
{
    // The unit is stored by name, and "hp" must load as unit 1.
    const std::string row =
        "<count>1</count><item_version>0</item_version>"
        "<item class_id=\"2\" tracking_level=\"0\" version=\"0\"><first>100</first>"
        "<second class_id=\"3\" tracking_level=\"0\" version=\"0\"><unit>hp</unit><value>12.5</value></second>"
        "</item>";
    for (const char* version : {"0", "1"}) {
        const std::string xml = xml_archive(std::string("<t class_id=\"0\" tracking_level=\"0\" version=\"") +
                                            version + "\"><psi_to_power_map class_id=\"1\" tracking_level=\"0\" "
                                                      "version=\"0\">" +
                                            row + "</psi_to_power_map></t>");
        const auto t = from_xml<NOLPowerTable>(xml, "t");
        // The old forms have no stage count, so their rows are placed under one stage.
        EXPECT_EQ(t, NOLPowerTable(1, {{100.0, UnitValue<POWER>(hp_unit, 12.5)}})) << version;
    }
    const std::string empty_rows = xml_archive(
        "<t class_id=\"0\" tracking_level=\"0\" version=\"1\"><psi_to_power_map class_id=\"1\" tracking_level=\"0\" "
        "version=\"0\"><count>0</count><item_version>0</item_version></psi_to_power_map></t>");
    // Old data without rows creates no entry at all, not an entry for one stage with nothing in
    // it.
    EXPECT_TRUE(from_xml<NOLPowerTable>(empty_rows, "t").table.empty());
}

} // namespace nol_power_table_test
