/*
 * Tests CPipeTable on tables from a fixture folder and a scratch folder, plus the free function
 * ReadNextNumber. Load picks a table by name and takes its roughness and C factor, ReadSchedules
 * then fills the size list for one schedule, and the lookups and the unit switch work from that
 * list. Each test therefore loads first, and after a failed Load the schedules cannot be read
 * either.
 */
#include "tdr/datatables/pipetable.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace pipetable_test {

namespace {

const std::string pipes = test_data("pipes");

std::vector<double> nominal_sizes(const CPipeTable& table)
{
    std::vector<double> sizes;
    for (const PipeSizeEntry& entry : table.GetSizes()) sizes.push_back(entry.nominalSize);
    return sizes;
}

} // namespace

TEST(PipeTable, ReadsRoughnessAndCFactorInTheUnitSystem)
{
    struct Case {
        int system;
        double roughness;
        int unit;
    };
    // Both rows describe one roughness, as 0.0018 times 25.4 is 0.04572. The table's R row carries
    // a number for each system, and the unit code changes with the system.
    const Case cases[] = {{0, 0.0018, 4}, {1, 0.04572, 3}};
    for (const Case& c : cases) {
        CPipeTable table(c.system);
        ASSERT_EQ(table.Load(pipes.c_str(), "Steel"), 1);
        EXPECT_EQ(table.GetRoughness().value(), c.roughness);
        EXPECT_EQ(table.GetRoughness().unit(), c.unit);
        EXPECT_EQ(table.GetRoughness().fluid(), nullptr);
        EXPECT_EQ(table.GetCFactor(), 150);
    }
}

TEST(PipeTable, ReadsTheSizesOfOneSchedule)
{
    CPipeTable table(0);
    ASSERT_EQ(table.Load(pipes.c_str(), "Steel"), 1);
    std::vector<std::string> texts;
    // The comment line ends schedule 40: its size 3 is not read.
    EXPECT_EQ(table.ReadSchedules("40", [&](const std::string& text) { texts.push_back(text); }), 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"0.5", "1", "2"}));
    EXPECT_EQ(nominal_sizes(table), (std::vector<double>{0.5, 1, 2}));
    EXPECT_EQ(table.GetSizes()[1].insideDiameter, 1.049);
    EXPECT_EQ(table.GetSizes()[1].wallThickness, 0.133);

    // Schedule 80 ends the file without a line end; its last size still counts.
    EXPECT_EQ(table.ReadSchedules("80", nullptr), 1);
    EXPECT_EQ(nominal_sizes(table), (std::vector<double>{1, 2}));

    EXPECT_EQ(table.ReadSchedules("160", nullptr), 0);
    EXPECT_TRUE(table.GetSizes().empty());
    // "4" is only the start of "40", so a schedule has to match in full.
    EXPECT_EQ(table.ReadSchedules("4", nullptr), 0);
}

TEST(PipeTable, SwitchingUnitsRereadsSizesAndRoughness)
{
    CPipeTable table(0);
    ASSERT_EQ(table.Load(pipes.c_str(), "Steel"), 1);
    ASSERT_EQ(table.ReadSchedules("40", nullptr), 1);
    std::vector<std::string> texts;
    // No schedule is passed here: the table remembers that 40 was read last and reads it again in
    // the new system.
    table.SetUnitSystem(1, [&](const std::string& text) { texts.push_back(text); });
    EXPECT_EQ(texts, (std::vector<std::string>{"15", "25", "50"}));
    EXPECT_EQ(nominal_sizes(table), (std::vector<double>{15, 25, 50}));
    EXPECT_EQ(table.GetRoughness().value(), 0.04572);
    EXPECT_EQ(table.GetRoughness().unit(), 3);
    EXPECT_EQ(table.GetSizes()[2].insideDiameter, 52.5);
}

TEST(PipeTable, FindsInsideDiametersBySize)
{
    CPipeTable table(0);
    ASSERT_EQ(table.Load(pipes.c_str(), "Steel"), 1);
    ASSERT_EQ(table.ReadSchedules("40", nullptr), 1);
    struct Case {
        UnitValue<LENGTH> size;
        double inside;
    };
    // 25.4 in unit 3 and 1.0 in unit 4 are the same size, so both find 1.049. A size off by
    // 0.0000001 still matches, while 1.1 matches nothing and gives 0.
    const Case cases[] = {
        {UnitValue<LENGTH>(4, 1.0), 1.049},       {UnitValue<LENGTH>(3, 25.4), 1.049},
        {UnitValue<LENGTH>(4, 1.0000001), 1.049}, {UnitValue<LENGTH>(5, 1.0 / 6), 2.067},
        {UnitValue<LENGTH>(4, 1.1), 0},           {UnitValue<LENGTH>(4, 0), 0},
    };
    for (const Case& c : cases) {
        const UnitValue<LENGTH> inside = table.FindBySize(c.size);
        EXPECT_EQ(inside.unit(), 4);
        EXPECT_EQ(inside.value(), c.inside) << c.size.value() << " in unit " << c.size.unit();
    }
    EXPECT_EQ(table.InsideDiameterForSizeText("2"), 2.067);
    // A leading space and a trailing inch mark do not disturb the number.
    EXPECT_EQ(table.InsideDiameterForSizeText(" 0.5\""), 0.622);
    EXPECT_EQ(table.InsideDiameterForSizeText("two"), 0);
}

TEST(PipeTable, RefusesMissingFilesAndNamesOutsideTheFolder)
{
    // On Windows the second name leads back to the real Steel table, so it must be refused for its
    // separators, not for a missing file.
    const char* names[] = {"Missing", "..\\pipes\\Steel", "pipes/Steel", "", "C:Steel"};
    for (const char* name : names) {
        CPipeTable table(0);
        EXPECT_EQ(table.Load(pipes.c_str(), name), 0) << name;
        EXPECT_EQ(table.ReadSchedules("40", nullptr), 0) << name;
    }
}

TEST(PipeTable, HandlesMalformedTables)
{
    scratch_folder folder;
    const std::string longLine(5000, 'x');
    folder.write("NoR.PTBL", "S\tnotes\r\nZ\t40\t1\t25\t1.049\t0.133\t26.6\t3.38\r\n");
    folder.write("LastR.PTBL", "S\tnotes\r\n" + longLine + "\r\nR\t0.0018\t0.04572\t150");
    folder.write("Blanks.PTBL", "R\t \t0.04572\t \r\n\r\nZ\r\n" + longLine + "\r\nZ\t40\t1\t25\t1.049\t0.133\t26.6\t3.38\r\n"
                                "Z\t40\t2\t50\t2.067\t0\t52.5\t3.91\r\nZ\t40\t3\t80\t3.068\t0.216\t77.9\t5.49\r\n");
    folder.write("NoFactor.PTBL", "R\t0.0018\t0.04572\r\n");

    // One table serves all loads below, because the blank-field checks depend on the numbers left
    // by the load before.
    CPipeTable table(0);
    EXPECT_EQ(table.Load(folder.str().c_str(), "NoR"), 0);
    EXPECT_EQ(table.Load(folder.str().c_str(), "LastR"), 1);
    EXPECT_EQ(table.GetCFactor(), 150);

    // Blank roughness and C factor fields leave the numbers as they were.
    EXPECT_EQ(table.Load(folder.str().c_str(), "Blanks"), 1);
    EXPECT_EQ(table.GetRoughness().value(), 0.0018);
    EXPECT_EQ(table.GetCFactor(), 150);
    // A wall thickness of 0 ends the schedule with 0; the sizes before it stay.
    EXPECT_EQ(table.ReadSchedules("40", nullptr), 0);
    EXPECT_EQ(nominal_sizes(table), (std::vector<double>{1}));

    // An R row that ends before the C factor sets it to 0, unlike a blank field, which keeps 150.
    EXPECT_EQ(table.Load(folder.str().c_str(), "NoFactor"), 1);
    EXPECT_EQ(table.GetCFactor(), 0);
}

TEST(PipeTable, ReadNextNumberGoesFieldByField)
{
    double value = -1;
    // Passing text starts a line and nullptr goes on in it, so the order of these calls matters.
    // The blank field returns true but leaves 0.5 in place, and 7x yields 7.
    EXPECT_FALSE(ReadNextNumber("R\t\t0.5\t \t7x\r", value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(ReadNextNumber(nullptr, value));
    EXPECT_EQ(value, 0.5);
    EXPECT_TRUE(ReadNextNumber(nullptr, value));
    EXPECT_EQ(value, 0.5);
    EXPECT_TRUE(ReadNextNumber(nullptr, value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(ReadNextNumber(nullptr, value));
    EXPECT_FALSE(ReadNextNumber("", value));
}

} // namespace pipetable_test
