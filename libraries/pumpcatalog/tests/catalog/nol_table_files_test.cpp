/*
 * Checks how a NOL power table file is named from a pump's id or its properties, how the name
 * becomes a path in the tables folder, and which of several candidate files is loaded. The folder
 * tests write their files first and then load, and the pressures that come back tell which file
 * was read. They share a fixture that recreates an empty folder before each test. The pump tests
 * build on one split-case pump whose id and properties lead to two different file names.
 */
#include <tdr/pumpcatalog/catalog/nol_table_files.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/pumpcatalog/pumps/nol_power_table.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <windows.h>

namespace nol_table_files_test {

using namespace tdr::pump_catalog::catalog;

namespace {

// A header and two rows, all separated by tabs. The pressures 100 and 150 mark this table in the
// tests that must tell it from the one with 300.
const char good_table[] = "PSI\tHP\n100\t12.5\n150\t15\n";

// A catalog folder of its own per test, with its NOL_Power_Tables folder.
class NolFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name is part of the path, so tests don't see each other's files.
        // Removing the folder first matters for the tests that expect a file to be missing.
        folder = std::string(VORTANO_TEST_OUTPUT) + "/nol_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "/NOL_Power_Tables");
    }
    void write(const std::string& name, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the file is complete and no
        // longer open when a test loads it. Binary mode keeps the line ends as written.
        std::ofstream(folder + "/NOL_Power_Tables/" + name, std::ios::binary) << text;
    }

    std::string folder;
};

} // namespace

TEST(NolTableFileNames, PropertyNamesAreJoinedAndSanitised)
{
    struct Case {
        const char *type, *size;
        unsigned rpm;
        double gpm;
        const char* impeller;
        const char* expected;
    };
    // The flow is cut to whole gpm, 250.7 to 250 and 99.99 to 99. Each character that can't stay
    // becomes one dash, so the seven characters of the last size give "-s-----", while underscores
    // are kept. An empty type still leaves its separator in front, but a speed of 0, a flow of 0
    // or below and an empty impeller drop out together with theirs.
    const Case cases[] = {
        {"Split Case", "4x3-10.5", 1780, 250.7, "", "Split-Case__4x3-10-5__1780__250.noltbl"},
        {"Split Case", "4x3-10.5", 9999, 250.7, "", "Split-Case__4x3-10-5__9999__250.noltbl"},
        {"A/B?C", "s_1", 3550, 99.99, "Imp,1", "A-B-C__s_1__3550__99__Imp-1.noltbl"},
        {"", "x:y", 0, 0.0, "", "__x-y.noltbl"},
        {"T", "<s>|\"^\\", 1750, -3, "", "T__-s-----__1750.noltbl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nol_table_file_name_from_properties(c.type, c.size, c.rpm, c.gpm, c.impeller), c.expected);
}

TEST(NolTableFileNames, IdNameIsTheLowerCaseDigitsWithoutDashes)
{
    // The id is parsed from upper case with braces, so the expected name shows that neither the
    // case nor the punctuation of the source text carries over.
    const auto id = boost::uuids::string_generator()("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    EXPECT_EQ(nol_table_file_name_from_id(id), "0a1b2c3d4e5f60718293a4b5c6d7e8f9.noltbl");
}

TEST(NolTableFileNames, PathsStayInsideTheTablesFolder)
{
    EXPECT_EQ(nol_table_path("C:\\cat", "a.noltbl"), "C:\\cat\\NOL_Power_Tables\\a.noltbl");
    // An empty result means that no path was made. It is returned for an empty catalog folder and
    // for names that would lead out of the tables folder, through a parent step or a drive prefix.
    EXPECT_EQ(nol_table_path("", "a.noltbl"), "");
    EXPECT_EQ(nol_table_path("C:\\cat", "..\\a.noltbl"), "");
    EXPECT_EQ(nol_table_path("C:\\cat", "C:a.noltbl"), "");
}

TEST_F(NolFolder, TheFirstNameThatExistsIsLoadedAndTheRestNotOpened)
{
    write("id.noltbl", good_table);
    write("props.noltbl", "not a table\n");  // would throw if it were read
    // The table starts with an entry for stage 2. That this entry is gone after the load shows
    // that loading replaces the contents and doesn't merge into them.
    NOLPowerTable t(2, {{1.0, UnitValue<POWER>(1, 1.0)}});
    EXPECT_TRUE(load_nol_power_table(t, folder, {"id.noltbl", "props.noltbl"}));
    EXPECT_FALSE(t.has_stages(2));
    EXPECT_EQ(t.pressures(1), (std::vector<double>{100, 150}));

    // Only the second name exists.
    EXPECT_TRUE(load_nol_power_table(t, folder, {"missing.noltbl", "id.noltbl"}));
    EXPECT_EQ(t.largest_power(1, 1)->value(), 15.0);
}

TEST_F(NolFolder, NoFileLeavesTheTableEmpty)
{
    // Filled beforehand, so the empty table below proves that a load which finds nothing still
    // clears the old values.
    NOLPowerTable t(1, {{1.0, UnitValue<POWER>(1, 1.0)}});
    EXPECT_FALSE(load_nol_power_table(t, folder, {"a.noltbl", "b.noltbl"}));
    EXPECT_TRUE(t.table.empty());
    EXPECT_FALSE(load_nol_power_table(t, "", {"a.noltbl"}));
    // A directory with a fitting name exists on disk but doesn't count as a table file.
    std::filesystem::create_directories(folder + "/NOL_Power_Tables/dir.noltbl");
    EXPECT_FALSE(load_nol_power_table(t, folder, {"dir.noltbl"}));
}

TEST_F(NolFolder, ARefusedTableFailsTheLoadWithItsPath)
{
    // The lower-case "hp" in the header is what gets this table refused; the accepted tables here
    // have "HP".
    write("bad.noltbl", "PSI\thp\n100\t5\n");
    NOLPowerTable t;
    try {
        // A refused table ends the load with an exception instead of moving on to the next name,
        // unlike a file that is missing or can't be opened.
        load_nol_power_table(t, folder, {"bad.noltbl", "other.noltbl"});
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // The loader joins the path with backslashes, so the expected text has them after the
        // folder although the file was written with forward slashes.
        EXPECT_EQ(std::string(e.what()), "Error loading NOL power table table (" + folder +
                                             "\\NOL_Power_Tables\\bad.noltbl)");
    }
    EXPECT_TRUE(t.table.empty());
}

TEST_F(NolFolder, AFileThatCannotBeOpenedIsNotLoaded)
{
    write("locked.noltbl", good_table);
    write("second.noltbl", "PSI\tHP\n300\t40\n");
    const std::string path = folder + "/NOL_Power_Tables/locked.noltbl";
    // A share mode of 0 denies other opens while the handle is held, so the file exists but can't
    // be read.
    HANDLE lock = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    NOLPowerTable t;
    // Both loads have to run while the lock is held. Their results are kept and checked only after
    // the handle is closed.
    const bool first = load_nol_power_table(t, folder, {"locked.noltbl"});
    const bool second = load_nol_power_table(t, folder, {"locked.noltbl", "second.noltbl"});
    CloseHandle(lock);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    // The locked file was passed over and the second name was used, as its pressure of 300 shows.
    EXPECT_EQ(t.pressures(1), std::vector<double>{300});
}

namespace {

using namespace tdr::pump_catalog;

// Builds a pump that has both an id and the properties for a name. Without a rated flow the
// property stays unset, which is a different case from a flow of zero.
CPump split_case(boost::optional<double> rated_gpm)
{
    CPump pump;
    pumps::catalog_speeds speeds;
    speeds.synch = rpm_to_speed(1780);
    pump.set_curves(std::make_shared<pumps::diameter_curve_container>(speeds));
    pump.props.mfg_type = "Split Case";
    pump.props.size = "4x3-10.5";
    // The flow is stored in base units, and the file name turns it back into gpm.
    if (rated_gpm) pump.props.rated_flow = flow_quantity::from_value(tdr::units::gpm.to_base(*rated_gpm));
    pump.set_id(boost::uuids::string_generator()("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"));
    return pump;
}

} // namespace

TEST(NolTableFileNames, APumpIsNamedByItsIdOrItsProperties)
{
    const CPump pump = split_case(250.7);
    EXPECT_EQ(nol_table_file_name(pump, true), "0a1b2c3d4e5f60718293a4b5c6d7e8f9.noltbl");
    EXPECT_EQ(nol_table_file_name(pump, false), "Split-Case__4x3-10-5__1780__250.noltbl");
    EXPECT_EQ(nol_table_path(pump, "C:\\cat", false), "C:\\cat\\NOL_Power_Tables\\Split-Case__4x3-10-5__1780__250.noltbl");
    EXPECT_EQ(nol_table_path(pump, "", true), "");

    // A pump without a synchronous speed, and one with neither flow nor impeller id.
    CPump speed_pump = split_case(boost::none);
    // Replacing the container takes away the synchronous speed of 1780, and the name then has 9999
    // in its place. The missing flow leaves no gap before the impeller id.
    speed_pump.set_curves(std::make_shared<pumps::speed_curve_container>());
    speed_pump.props.impeller_id = "B";
    EXPECT_EQ(nol_table_file_name(speed_pump, false), "Split-Case__4x3-10-5__9999__B.noltbl");
}

TEST_F(NolFolder, APumpLoadsByIdFirstAndOnlyWithARatedFlow)
{
    CPump pump = split_case(250.7);
    write("0a1b2c3d4e5f60718293a4b5c6d7e8f9.noltbl", good_table);
    // Both candidate files exist with different pressures, so the values read show that the id
    // name is tried first.
    write("Split-Case__4x3-10-5__1780__250.noltbl", "PSI\tHP\n300\t40\n");
    EXPECT_TRUE(load_nol_power_table(pump, folder));
    EXPECT_EQ(pump.nol_power_table.pressures(1), (std::vector<double>{100, 150}));

    std::filesystem::remove(folder + "/NOL_Power_Tables/0a1b2c3d4e5f60718293a4b5c6d7e8f9.noltbl");
    EXPECT_TRUE(load_nol_power_table(pump, folder));
    EXPECT_EQ(pump.nol_power_table.pressures(1), std::vector<double>{300});

    CPump no_flow = split_case(boost::none);
    // The copied table makes sure that the failed load below also has something to clear.
    no_flow.nol_power_table = pump.nol_power_table;
    // Files are put under the flowless names for both 9999 and 1780, so the load fails for want of
    // a rated flow and not for want of a file.
    write("Split-Case__4x3-10-5__9999.noltbl", good_table);
    write("Split-Case__4x3-10-5__1780.noltbl", good_table);
    EXPECT_FALSE(load_nol_power_table(no_flow, folder));
    EXPECT_TRUE(no_flow.nol_power_table.table.empty());
}

} // namespace nol_table_files_test
