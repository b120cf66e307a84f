// Start-up settings read from the ini file, the menu set-up and the accelerators.
#include "program.h"
#include "program_fixture.h"
#include "resource.h"
#include "startup.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/motors/motor_table.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/ini_file.h>
#include <tdr/utility/testing/failing_disk.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace startup_test {

namespace {

struct UnitKeys {
    const char* key;
    const char* value;
    int type;
    int expected;
};

} // namespace

TEST(StartupSettings, UnitKeysSelectTheUnits)
{
    const UnitKeys cases[] = {
        {"Flow", "0 1 US gpm", FLOW, 0},
        {"Flow", "9 1 m\xB3/hr", FLOW, 9},
        // A custom factor no field holds, as an earlier version could store it, is no unit.
        {"Flow", "41 inf barrels", FLOW, 0},
        {"Flow", "41 1e39 barrels", FLOW, 0},
        {"Head", "m", HEAD, Units::FindUnitByLabel("m", HEAD)},
        {"Head", "furlong", HEAD, Units().GetUserUnit(HEAD)},
        {"TUnits", "2", TEMPERATURE, 2},
        {"TUnits", "7", TEMPERATURE, 0},
        {"TUnits", "-1", TEMPERATURE, 0},
        {"PUnits", "3", PRESSURE, 3},
        {"Density", "SG", DENSITY, 2},
        {"Density", "sg", DENSITY, 0},
    };
    for (const auto& c : cases) {
        tdr::testing::scratch_folder folder;
        const std::string ini = folder.file("Orva.ini");
        WritePrivateProfileStringA("Vortano", c.key, c.value, ini.c_str());
        Units units;
        ConfigureUnits(units, "Vortano", ini);
        EXPECT_EQ(units.GetUserUnit(c.type), c.expected) << c.key << "=" << c.value;
    }
}

TEST(StartupSettings, MetricSystemAndCustomFlowUnit)
{
    tdr::testing::scratch_folder folder;
    const std::string ini = folder.file("Orva.ini");
    WritePrivateProfileStringA("Vortano", "Units", "Metric", ini.c_str());
    WritePrivateProfileStringA("Vortano", "Flow", "41 2.5 barrels", ini.c_str());
    Units units;
    ConfigureUnits(units, "Vortano", ini);
    EXPECT_EQ(units.GetUnitSystem(), METRIC_UNITS);
    EXPECT_EQ(units.GetUserUnit(PRESSURE), 1);
    EXPECT_EQ(units.GetUserUnit(TEMPERATURE), 2);
    EXPECT_EQ(units.GetUserUnit(FLOW), 41);
    EXPECT_STREQ(units.GetUserUnitLabel(FLOW), "barrels");
    // The custom unit is 2.5 of the base flow unit: 10 of it is 4 base units.
    const UnitElement custom = Units::GetUnitElement(FLOW, 41);
    EXPECT_DOUBLE_EQ(custom.factor, 2.5);
}

TEST(StartupSettings, SelectionFileOnTheCommandLineOpensAtStart)
{
    const struct {
        const char* line;
        bool open;
    } cases[] = {{"a.ufs", true}, {"C:\\Lists\\PUMPS.UFS", true}, {".ufs", false}, {"list.ufs2", false},
                 {"catalog.pmp", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsOpenAtStart(c.line), c.open) << c.line;
}

TEST(StartupSettings, StandardTemperatureIsTwentyDegreesCelsiusInEveryUnit)
{
    const double expected_kelvin = 293.15;
    EXPECT_NEAR((StandardTemperature(0) - 32) / 1.8 + 273.15, expected_kelvin, 1e-9);
    EXPECT_NEAR(StandardTemperature(1) / 1.8, expected_kelvin, 1e-9);
    EXPECT_NEAR(StandardTemperature(2) + 273.15, expected_kelvin, 1e-9);
    EXPECT_NEAR(StandardTemperature(3), expected_kelvin, 1e-9);
}

TEST(MainMenu, SetupRemovesSwitchedOffItems)
{
    struct Case {
        bool head_calculator_off;
        bool tutorial;
        std::vector<std::string> help;
        bool total_head;
    };
    const Case cases[] = {
        {false, false, {"&Contents...", "&Index...", "-", "&Internet Tech Support...", "-", "About VORTANO..."}, true},
        {true, true,
         {"&Contents...", "&Index...", "-", "&Internet Tech Support...", "-", "&Tutorial...", "-", "About VORTANO..."},
         false},
    };
    for (const auto& c : cases) {
        const HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), "VORTANO");
        ASSERT_NE(menu, nullptr);
        SetupMainMenu(menu, c.head_calculator_off, c.tutorial, "About VORTANO...");
        EXPECT_EQ(app_test::menu_texts(GetSubMenu(menu, 4)), c.help);
        EXPECT_EQ(GetMenuState(menu, IDM_TOTAL_HEAD, MF_BYCOMMAND) != UINT(-1), c.total_head);
        EXPECT_EQ(GetMenuState(menu, IDM_CATALOGS_PAGE, MF_BYCOMMAND), UINT(-1));
        EXPECT_EQ(GetMenuState(menu, IDM_UPDATES, MF_BYCOMMAND), UINT(-1));
        DestroyMenu(menu);
    }
}

namespace {
void collect_commands(HMENU menu, std::vector<UINT>& commands)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i))
            collect_commands(sub, commands);
        else if (GetMenuItemID(menu, i) != 0)
            commands.push_back(GetMenuItemID(menu, i));
    }
}
} // namespace

TEST(MainMenu, EveryCommandHasItsStatusText)
{
    CLanguage language;
    ASSERT_TRUE(language.LoadTableFrom(std::string(VORTANO_PROGRAM_DIR) + "\\LANGUAGE_c.DAT"));
    const HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), "VORTANO");
    std::vector<UINT> commands;
    collect_commands(menu, commands);
    EXPECT_EQ(commands.size(), 25u);
    for (UINT command : commands) {
        const std::string text = language.GetStdString(2000 + static_cast<int>(command));
        EXPECT_EQ(text.find("###"), std::string::npos) << command;
        EXPECT_FALSE(text.empty()) << command;
    }
    // And the texts start-up and the status band take by number.
    for (int number : {16, 26, 30, 200, 201, 248, 271, 288, 298, 314, 338, 439, 475, 499, 501, 556, 683, 703})
        EXPECT_EQ(language.GetStdString(number).find("###"), std::string::npos) << number;
    // The selection files' messages, box captions and descriptions.
    for (int number : {268, 277, 361, 486, 505, 506, 550, 551, 555, 583, 2021, 2022})
        EXPECT_EQ(language.GetStdString(number).find("###"), std::string::npos) << number;
    DestroyMenu(menu);
}

// Branches that add texts are merged line by line, so a number given two texts would slip in
// unnoticed: the table holds each number once.
TEST(LanguageTable, EachNumberOnce)
{
    std::ifstream in(std::string(VORTANO_PROGRAM_DIR) + "\\LANGUAGE_c.DAT");
    ASSERT_TRUE(in.good());
    std::vector<std::string> numbers;
    std::string line;
    while (std::getline(in, line)) {
        const std::string field = line.substr(0, line.find('\t'));
        if (!field.empty() && field.find_first_not_of("0123456789") == std::string::npos) numbers.push_back(field);
    }
    EXPECT_GT(numbers.size(), 100u);
    std::vector<std::string> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    const auto twice = std::adjacent_find(sorted.begin(), sorted.end());
    EXPECT_EQ(twice, sorted.end()) << "text " << *twice << " is given twice";
}

TEST(MainMenu, SiblingPrefixesAreSplitAtBars)
{
    EXPECT_EQ(SplitSiblingPrefixes("Pump  |VORTANO  |ORVA-SERIES  "),
              (std::vector<std::string>{"Pump  ", "VORTANO  ", "ORVA-SERIES  "}));
    EXPECT_TRUE(SplitSiblingPrefixes("").empty());
}

namespace {
std::vector<WORD> commands_seen;
LRESULT CALLBACK record_commands(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COMMAND) commands_seen.push_back(LOWORD(wparam));
    return DefWindowProcA(window, message, wparam, lparam);
}
} // namespace

TEST(MainMenu, AcceleratorsSendTheirCommands)
{
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = record_commands;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = "AcceleratorProbe";
    RegisterClassA(&window_class);
    const HWND window = CreateWindowA("AcceleratorProbe", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
    const HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), "ATABLE");
    ASSERT_NE(table, nullptr);

    // What the keyboard delivers for Ctrl+S, G, O, P and F1.
    const MSG keys[] = {{window, WM_CHAR, 19, 0}, {window, WM_CHAR, 7, 0}, {window, WM_CHAR, 15, 0},
                        {window, WM_CHAR, 16, 0}, {window, WM_KEYDOWN, VK_F1, 0}, {window, WM_CHAR, 'S', 0}};
    commands_seen.clear();
    for (MSG key : keys) TranslateAcceleratorA(window, table, &key);
    EXPECT_EQ(commands_seen, (std::vector<WORD>{40, 44, 21, 25, 80}));
    DestroyWindow(window);
}

TEST(SampleData, StandardMotorTableReadsAsTheBuiltInTable)
{
    std::ifstream file(std::string(VORTANO_PROGRAM_DIR) + "\\Samples\\standard.mtbl", std::ios::binary);
    if (!file.good()) {
        // What the shipped file should hold, for a person to put in place.
        std::ofstream(std::string(VORTANO_TEST_OUTPUT) + "\\standard.mtbl", std::ios::binary) << built_in_motor_table_text();
    }
    ASSERT_TRUE(file.good());
    CMotorTable shipped;
    ASSERT_EQ(shipped.parse(file), 0);
    EXPECT_TRUE(shipped == *CMotorTable::make_default());
    EXPECT_FALSE(shipped.lists().empty());
}

TEST(SampleData, StandardFluidIsWaterAtTwentyDegrees)
{
    // Handbook values of water at 20 °C: 998.2 kg/m³ and 1.002 cP. The table's viscosity
    // correlation is a fit that gives 1.025 cP there, so viscosity is held to 3 %.
    CFluid water;
    ASSERT_EQ(water.LoadTable(std::string(VORTANO_PROGRAM_DIR) + "\\Samples", "Water", UnitValue<TEMPERATURE>(2, 20.0)), 0);
    EXPECT_NEAR(water.GetDensity().value_in(1), 998.2, 998.2 * 0.01);
    EXPECT_NEAR(water.GetViscosity().value_in(0), 1.002, 1.002 * 0.03);
}

namespace {

// Answers the install script's questions on this thread with Yes, recording their texts.
std::vector<std::string> installation_texts;

LRESULT CALLBACK answer_installation(int code, WPARAM wparam, LPARAM lparam)
{
    const HWND box = reinterpret_cast<HWND>(wparam);
    char name[16] = "";
    GetClassNameA(box, name, sizeof name);
    // Message boxes only: the shell's copy shows a progress window of its own.
    if (code == HCBT_ACTIVATE && lstrcmpA(name, "#32770") == 0 && GetDlgItem(box, 0xFFFF) != nullptr) {
        char caption[64] = "";
        GetWindowTextA(box, caption, sizeof caption);
        char text[2048] = "";
        GetWindowTextA(GetDlgItem(box, 0xFFFF), text, sizeof text);
        installation_texts.push_back(std::string(caption) + ": " + text);
        PostMessageA(box, WM_COMMAND, GetDlgItem(box, IDYES) != nullptr ? IDYES : IDOK, 0);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// A first start in a fresh profile, in this process: the start-up step that runs the package.
class FirstStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        OverrideShellFolder(0, (profile_.ini_path().substr(0, profile_.ini_path().rfind("\\TDR"))).c_str());
        OverrideShellFolder(2, profile_.documents().c_str());
        OverrideIniFilePath(profile_.ini_path().c_str());
        OverrideProgramFolder((profile_.program_folder() + "\\").c_str());
        installation_texts.clear();
        hook_ = SetWindowsHookExA(WH_CBT, answer_installation, nullptr, GetCurrentThreadId());
    }
    void TearDown() override
    {
        UnhookWindowsHookEx(hook_);
        for (int kind : {0, 2}) OverrideShellFolder(kind, nullptr);
        OverrideProgramFolder(nullptr);
        OverrideIniFilePath(nullptr);
    }
    void start() { SetupDataFolders(nullptr, "TDR", "ORVA.INI"); }
    std::string sample(const std::string& name) const { return app_test::file_text(profile_.program_file("Samples\\" + name)); }

    struct installed {
        const char* name;
        std::string folder;
    };
    std::vector<installed> samples() const
    {
        return {{"DEMO.PMP", profile_.catalogs()},
                {"Water.ftbl", profile_.tables()},
                {"standard.mtbl", profile_.tables()},
                {"Steel A53-B36.10.PTBL", profile_.tables()}};
    }

    app_test::fresh_profile profile_;
    HHOOK hook_ = nullptr;
};

} // namespace

// The documents folder fills up during the first start: the copies that did not fit are said
// and leave nothing in their place; the start that follows the question for the missing
// tables (or Reset Packages) installs what is missing, whole, and leaves what came through.
TEST_F(FirstStart, FullDocumentsFolderLeavesNoCutSampleAndAStartWithRoomInstallsThemWhole)
{
    namespace fs = std::filesystem;
    const std::string demo = sample("DEMO.PMP"), water = sample("Water.ftbl");
    ASSERT_GT(sample("standard.mtbl").size(), 10000u);
    fs::create_directories(profile_.documents() + "\\My Tandrel Files");
    {
        // Room for the catalog, the fluid table and part of the motor table.
        tdr::testing::filling_folder small(profile_.documents() + "\\My Tandrel Files",
                                           demo.size() + water.size() + 10000);
        start();
    }
    ASSERT_EQ(installation_texts.size(), 1u);
    EXPECT_EQ(installation_texts[0],
              "Installation: Error copying " + profile_.program_file("Samples\\standard.mtbl") + "\n\nContinue?");
    EXPECT_EQ(app_test::file_text(profile_.catalogs() + "\\DEMO.PMP"), demo);
    EXPECT_EQ(app_test::file_text(profile_.tables() + "\\Water.ftbl"), water);
    EXPECT_FALSE(fs::exists(profile_.tables() + "\\standard.mtbl"));
    // The room the cut motor table took is free again: the small pipe table fitted.
    EXPECT_EQ(app_test::file_text(profile_.tables() + "\\Steel A53-B36.10.PTBL"), sample("Steel A53-B36.10.PTBL"));
    // The package was recorded before it ran.
    EXPECT_EQ(tdr::utility::ini::read("PACKAGES", "VORTANO.PKG", profile_.ini_path().c_str()), "EXECUTED");

    // Room again. What the start-up's question for the missing standard tables answers with Yes,
    // and what Reset Packages does; then the next start.
    ClearInstalledPackages(profile_.ini_path().c_str());
    installation_texts.clear();
    start();
    EXPECT_TRUE(installation_texts.empty());
    for (const auto& s : samples()) EXPECT_EQ(app_test::file_text(s.folder + "\\" + s.name), sample(s.name)) << s.name;
}

// The record of packages run is lost (a settings file cut short, deleted, or reset): the next
// start installs the samples that are missing and leaves the user's own tables as they are.
TEST_F(FirstStart, LostPackageRecordNeverReplacesTheUsersTables)
{
    start();
    for (const auto& s : samples()) ASSERT_EQ(app_test::file_text(s.folder + "\\" + s.name), sample(s.name)) << s.name;
    app_test::write_file(profile_.tables() + "\\Water.ftbl", "the user's water");
    app_test::write_file(profile_.catalogs() + "\\DEMO.PMP", "the user's catalog");
    DeleteFileA((profile_.tables() + "\\standard.mtbl").c_str());
    WritePrivateProfileStringA("PACKAGES", nullptr, nullptr, profile_.ini_path().c_str());
    ASSERT_EQ(tdr::utility::ini::read("PACKAGES", "VORTANO.PKG", profile_.ini_path().c_str()), "");

    start();
    EXPECT_TRUE(installation_texts.empty());
    EXPECT_EQ(app_test::file_text(profile_.tables() + "\\Water.ftbl"), "the user's water");
    EXPECT_EQ(app_test::file_text(profile_.catalogs() + "\\DEMO.PMP"), "the user's catalog");
    EXPECT_EQ(app_test::file_text(profile_.tables() + "\\standard.mtbl"), sample("standard.mtbl"));
    EXPECT_EQ(tdr::utility::ini::read("PACKAGES", "VORTANO.PKG", profile_.ini_path().c_str()), "EXECUTED");
}

} // namespace startup_test
