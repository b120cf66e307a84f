/*
 * Tests the graph options through a round trip with an ini file in a scratch folder. The fixture
 * redirects the user ini file, so each newly built CGraphSpec reads what the test wrote or what an
 * earlier spec saved. On that base the tests fix the defaults, the words used for switches, the
 * colour keys, the scaling with the resolution and the copy rules. Tests that load language tables
 * must put the process-wide language object back, because later tests share it.
 */
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/ini_file.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace graphspec_test {

namespace ini = tdr::utility::ini;

namespace {

// Points the user ini file at a scratch folder for the life of a test.
class GraphSpecIni : public ::testing::Test {
protected:
    // The folder member exists before this body runs, so the path is already valid, and the
    // override is in place before a test body builds its first spec.
    GraphSpecIni() { OverrideIniFilePath(path().c_str()); }
    // The override ends before the folder is destroyed, as members go after the destructor body.
    ~GraphSpecIni() override { OverrideIniFilePath(nullptr); }

    std::string path() const { return folder_.file("Orva.ini"); }
    // The section every CGraphSpec of this program reads.
    std::string section() const { return CGraphSpec(96).GetSectionName(); }
    void write(const char* key, const char* value) const
    {
        // A fatal failure here leaves only this helper. The calling test runs on and would then
        // read the value that was there before.
        ASSERT_TRUE(ini::write(section().c_str(), key, value, path().c_str()));
    }
    std::string stored(const char* key) const { return ini::read(section().c_str(), key, path().c_str()); }

private:
    // Each test gets its own folder, so no ini file passes from one test to the next.
    tdr::testing::scratch_folder folder_;
};

// The defaults in item order. A COLORREF holds blue, green and red from the high byte down, so
// 0x0000FF is red and 0xFF0000 is blue.
const COLORREF table_colors[kGraphColorItems] = {
    0x0000FF, 0xD0FFFF, 0x408000, 0xFF0000, 0x800000, 0x004080, 0xC0C0C0, 0xC0C0C0, 0x408000,
    0x80FF00, 0xFFFF00, 0x800000, 0x000000, 0xC0C0C0, 0x000000, 0x000000, 0x000000, 0x000000,
    0x000000, 0x000000, 0x0000FF, 0xFF0000, 0xE07B3C, 0x50FFFF, 0x0000FF};

// The process-wide language object reads a small table of the colour names in English and
// German while it lives.
struct colour_name_table {
    colour_name_table()
    {
        // EXPECT is used because a fatal assertion returns from its function, which a constructor
        // does not allow.
        EXPECT_TRUE(GetLanguage().LoadTableFrom(std::string(VORTANO_TEST_DATA) + "/graphing/colour_names.dat"));
    }
    ~colour_name_table()
    {
        // The language goes back to English before the reload, so that the usual table is read for
        // it and the following tests do not see German names.
        GetLanguage().SetLanguage(1033);
        GetLanguage().ReloadTable();
    }
};

// Gathers the line weights in a fixed order, so that a whole set can be compared at once. In the
// expected lists the fifth is the iso efficiency weight and the last the design point weight.
std::vector<double> weights(const CGraphSpec& s)
{
    return {s.catalog_curve_weight,         s.power_line_curve_weight, s.power_iso_curve_weight,
            s.efficiency_line_curve_weight, s.efficiency_iso_curve_weight, s.npsh_line_curve_weight,
            s.resistance_curve_weight,      s.design_guide_weight,         s.design_point_weight};
}

} // namespace

// Builds a spec while the scratch folder has no ini file, so the values seen are those the
// constructor sets itself.
TEST_F(GraphSpecIni, WithoutIniFileHasTheConstructorDefaults)
{
    const CGraphSpec s;
    EXPECT_EQ(std::string(s.GetSectionName()), "pumpcatalog_tests");
    EXPECT_EQ(s.GetDpi(), 96u);
    EXPECT_EQ(s.iGraph, SinglePump);
    const auto& g = s.graphspec_graph;
    // The order matches the expected list below. The 2 for BHP and Eff is the choice stored as the
    // word ISO.
    const int switches[] = {g.Env, g.Design, g.SWin, g.DP, g.DG, g.Grid, g.NPSH, g.BHP, g.Eff, g.SRC, g.curve_BEP,
                            g.curve_label};
    const int expected[] = {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 4, 2};
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(switches[i], expected[i]) << "switch " << i;
    EXPECT_TRUE(g.auto_src);
    EXPECT_TRUE(g.preferred_operating_region);
    const auto& m = s.graphspec_mgraph;
    EXPECT_EQ(m.NPSH + m.BHP + m.Eff + m.DP, 0);
    EXPECT_EQ(m.SRC, 2);
    EXPECT_FALSE(s.layout);
    EXPECT_EQ(s.iFormat, DisplayCurve);
    EXPECT_EQ(s.bColor, 1);
    EXPECT_EQ(s.design_curve_multiplier, 2.0);
    EXPECT_EQ(s.design_point_knee_size, 28);
    // 0.8 rounds up to the minimum of 1.
    EXPECT_EQ(weights(s), (std::vector<double>{1, 1, 1, 1, 2, 1, 1, 1, 4}));
    EXPECT_EQ(s.grid_density, 1.0);
    EXPECT_EQ(s.alternate_units_flow, -1);
    EXPECT_EQ(s.alternate_units_head, -1);
    EXPECT_TRUE(s.head_axis_custom_name.empty());
    // Goes through GetColor rather than the display settings, which hold a few of the colours a
    // second time.
    for (int i = 0; i < kGraphColorItems; ++i) EXPECT_EQ(s.GetColor(i), table_colors[i]) << "item " << i;
    // The display settings follow the grid, frame and text items.
    EXPECT_EQ(s.major_grid_color, 0xC0C0C0u);
    EXPECT_EQ(s.border_color, 0xC0C0C0u);
    EXPECT_EQ(s.caption_color, 0u);
    EXPECT_EQ(s.GetColorNameNumber(0), 289);
    EXPECT_EQ(s.GetColorNameNumber(9), 300);
    EXPECT_EQ(s.GetColorNameNumber(24), 731);

    const pane_layout panes = default_pane_layout();
    const pane_layout_entry* entries[] = {&panes.head_graph, &panes.npshr_graph, &panes.power_graph,
                                          &panes.separate_efficiency_graph, &panes.speed_graph};
    // Pairs of sort order and height, in the order of the entries above. Sorted, the separate
    // efficiency pane comes second, before NPSHr and power. The four lower panes have 20 percent
    // each and the head graph is stored with 0.
    const std::pair<int, double> layout[] = {{1, 0.0}, {3, 20.0}, {4, 20.0}, {2, 20.0}, {5, 20.0}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(entries[i]->sort_order, layout[i].first) << "pane " << i;
        EXPECT_EQ(entries[i]->height_percentage, layout[i].second) << "pane " << i;
        EXPECT_TRUE(entries[i]->enabled);
    }
}

TEST_F(GraphSpecIni, SavedSwitchesReadBackThroughTheirWords)
{
    struct Case {
        const char* key;
        int single_pump_layers::*member;
        int value;
        const char* word;
        int read_back;
    };
    using L = single_pump_layers;
    // Values without a word of their own are saved as one of the known words and so change on
    // reading: ENV 7 is stored as ON and comes back as 1, EFF 7 as ISO and comes back as 2. The
    // last column records what is read, which need not be what was set.
    const Case cases[] = {
        {"ENV", &L::Env, 0, "OFF", 0},          {"ENV", &L::Env, 2, "CAT", 2},
        {"ENV", &L::Env, 7, "ON", 1},           {"DESIGN", &L::Design, 0, "OFF", 0},
        {"DESIGN", &L::Design, 5, "OFF", 0},    {"SWIN", &L::SWin, 0, "OFF", 0},
        {"DP", &L::DP, 0, "OFF", 0},            {"NPSH", &L::NPSH, 0, "OFF", 0},
        {"GUIDES", &L::DG, 0, "OFF", 0},        {"BHP", &L::BHP, 0, "OFF", 0},
        {"BHP", &L::BHP, 1, "ON", 1},           {"BHP", &L::BHP, 3, "ON", 1},
        {"GRID", &L::Grid, 0, "OFF", 0},        {"GRID", &L::Grid, 2, "FINE", 2},
        {"GRID", &L::Grid, 5, "ON", 1},         {"EFF", &L::Eff, 0, "OFF", 0},
        {"EFF", &L::Eff, 1, "ON", 1},           {"EFF", &L::Eff, 7, "ISO", 2},
        {"CurveBEP", &L::curve_BEP, 0, "NONE", 0}, {"CurveBEP", &L::curve_BEP, 1, "NONE", 0},
        {"CurveBEP", &L::curve_BEP, 2, "ALL", 2},  {"CurveBEP", &L::curve_BEP, 3, "CATALOG", 3},
        {"CurveLabel", &L::curve_label, 4, "DESIGN", 4}, {"CurveLabel", &L::curve_label, 3, "CATALOG", 3},
        {"SRC", &L::SRC, 0, "OFF", 0},          {"SRC", &L::SRC, 3, "POINTS", 3},
        {"SRC", &L::SRC, 2, "ALL", 2},          {"SRC", &L::SRC, 9, "ON", 1},
    };
    for (const auto& c : cases) {
        CGraphSpec s;
        // The member pointer picks the switch of the case, so one loop serves all the keys.
        s.graphspec_graph.*c.member = c.value;
        ASSERT_TRUE(s.SaveToIni());
        EXPECT_EQ(stored(c.key), c.word) << c.key << " " << c.value;
        // A fresh spec reads the file just saved, which tests the reading side and not the value
        // still in memory.
        EXPECT_EQ(CGraphSpec().graphspec_graph.*c.member, c.read_back) << c.key << " " << c.value;
    }
}

TEST_F(GraphSpecIni, ReadsWordsWithoutRegardToCaseAndIgnoresUnknownOnes)
{
    struct Case {
        const char* key;
        const char* value;
        int single_pump_layers::*member;
        int expected;
    };
    using L = single_pump_layers;
    // An unknown or empty word leaves the default: ENV stays 1 and EFF stays 2. For CurveBEP the
    // word NOTSET reads as 0 like NONE, and the figure 1 reads as 4, the default.
    const Case cases[] = {
        {"CurveBEP", "NOTSET", &L::curve_BEP, 0}, {"CurveBEP", "nOnE", &L::curve_BEP, 0},
        {"CurveBEP", "1", &L::curve_BEP, 4},      {"CurveLabel", "catalog", &L::curve_label, 3},
        {"ENV", "cat", &L::Env, 2},               {"ENV", "SOMETIMES", &L::Env, 1},
        {"SRC", "Points", &L::SRC, 3},            {"GUIDES", "off", &L::DG, 0},
        {"EFF", "", &L::Eff, 2},                  {"BHP", "iso", &L::BHP, 2},
    };
    for (const auto& c : cases) {
        write(c.key, c.value);
        EXPECT_EQ(CGraphSpec().graphspec_graph.*c.member, c.expected) << c.key << "=" << c.value;
        // The key is removed again so that the next case with the same key starts from the default
        // and not from this value.
        ASSERT_TRUE(ini::erase(section().c_str(), c.key, path().c_str()));
    }
}

TEST_F(GraphSpecIni, PixelsPerGridAreReadOnlyWithTheGridSwitch)
{
    write("PIXPERGRID", "90");
    // No GRID key has been written yet, so the 90 is ignored and the density stays 1.
    EXPECT_EQ(CGraphSpec().grid_density, 1.0);
    write("GRID", "FINE");
    CGraphSpec s;
    EXPECT_EQ(s.graphspec_graph.Grid, 2);
    // The figures here follow 45 divided by the spacing: 90 pixels give 0.5, and the default
    // density of 1 stands for 45.
    EXPECT_EQ(s.grid_density, 0.5);
    ASSERT_TRUE(ini::erase(section().c_str(), "PIXPERGRID", path().c_str()));
    EXPECT_EQ(CGraphSpec().grid_density, 1.0);

    // No positive spacing gives the smallest grid, and is saved back as 0.
    for (const char* pixels : {"0", "-5"}) {
        // The GRID key written above is still in the file, and without it these spacings would not
        // be read at all.
        write("PIXPERGRID", pixels);
        CGraphSpec zero;
        EXPECT_EQ(zero.grid_density, 0.0) << pixels;
        ASSERT_TRUE(zero.SaveToIni());
        EXPECT_EQ(stored("PIXPERGRID"), "0");
    }
    // This spec was loaded before the key was erased and rewritten. Saving it replaces the 0 in
    // the file, and the 30 must survive the way through the density and back.
    s.SetPixelsPerGrid(30);
    ASSERT_TRUE(s.SaveToIni());
    EXPECT_EQ(stored("PIXPERGRID"), "30");
}

TEST_F(GraphSpecIni, ReportFormatsWithoutColourUseTheGreyScheme)
{
    CGraphSpec s;
    s.bColor = 0;
    for (int format : {ReportCurve, LandscapeCurve, PortraitCurve}) {
        s.iFormat = format;
        for (int i = 0; i < kGraphColorItems; ++i) {
            // Items 1, 6 and 7 keep three different greys so that they stay apart from the lines.
            // Everything else turns black.
            const COLORREF grey = i == 1 ? 0xD4D4D4 : i == 6 ? 0x5C5C5C : i == 7 ? 0xA4A4A4 : 0;
            EXPECT_EQ(s.GetColor(i), grey) << "format " << format << " item " << i;
        }
    }
    // On the screen and in a preview the colour switch has no effect, so item 0 stays red although
    // bColor is still 0.
    for (int format : {DisplayCurve, PreviewCurve}) {
        s.iFormat = format;
        EXPECT_EQ(s.GetColor(0), 0x0000FFu) << format;
    }
    s.iFormat = ReportCurve;
    s.bColor = 1;
    EXPECT_EQ(s.GetColor(0), 0x0000FFu);
}

// Some colours are held twice, as an item and as a display setting. SetColor must change both, or
// the two would disagree about the same colour.
TEST_F(GraphSpecIni, SetColorReturnsThePreviousOneAndUpdatesTheDisplaySettings)
{
    CGraphSpec s;
    struct Case {
        int item;
        COLORREF GraphDisplaySettings::*setting;
    };
    // These seven items have a counterpart in the display settings, which the member pointer
    // reaches through the base class.
    const Case cases[] = {{6, &GraphDisplaySettings::major_grid_color},  {7, &GraphDisplaySettings::minor_grid_color},
                          {13, &GraphDisplaySettings::border_color},     {14, &GraphDisplaySettings::caption_color},
                          {15, &GraphDisplaySettings::unit_label_color}, {18, &GraphDisplaySettings::tick_label_color},
                          {19, &GraphDisplaySettings::reserved_color}};
    for (const auto& c : cases) {
        EXPECT_EQ(s.SetColor(c.item, 0x123456), table_colors[c.item]) << c.item;
        EXPECT_EQ(s.*c.setting, 0x123456u) << c.item;
        EXPECT_EQ(s.GetColor(c.item), 0x123456u) << c.item;
    }
    // Copies only the display settings part of the spec, as a record of the state before the
    // change.
    const GraphDisplaySettings before = s;
    // Item 2 has no counterpart in the list above, so the display settings checked here must stay
    // as they were.
    s.SetColor(2, 0x654321);
    EXPECT_EQ(s.GetColor(2), 0x654321u);
    EXPECT_EQ(s.background_color, before.background_color);
    EXPECT_EQ(s.major_grid_color, before.major_grid_color);
}

TEST_F(GraphSpecIni, ColourItemsOutOfRangeAreRefusedAndLogged)
{
    tdr::testing::log_capture log;
    CGraphSpec s;
    // The two numbers just outside the valid range of 0 to 24.
    for (int item : {-1, 25}) {
        const std::string text = "Color out of range: " + std::to_string(item);
        try {
            s.SetColor(item, 0);
            // Reached only if SetColor did not throw. The failure is recorded and the loop goes on
            // to the next item.
            ADD_FAILURE() << item;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), text);
        }
        EXPECT_THROW(s.GetColor(item), std::invalid_argument);
        EXPECT_TRUE(log.contains(text)) << text;
    }
    // The refused calls must not have written anything, so the whole table is compared again.
    for (int i = 0; i < kGraphColorItems; ++i) EXPECT_EQ(s.GetColor(i), table_colors[i]);
}

TEST_F(GraphSpecIni, SetDpiRescalesKneeAndWeightsOnlyWhenAsked)
{
    CGraphSpec s;
    // 192 dpi is twice the default 96, so the knee goes from 28 to 56 and the weights double. The
    // multiplier is a ratio and stays, which makes the design curve 2 * 2 = 4 pixels wide.
    s.SetDpi(192, true);
    EXPECT_EQ(s.GetDpi(), 192u);
    EXPECT_EQ(s.design_point_knee_size, 56);
    EXPECT_EQ(weights(s), (std::vector<double>{2, 2, 2, 2, 4, 2, 2, 2, 8}));
    EXPECT_EQ(s.design_curve_multiplier, 2.0);
    EXPECT_EQ(s.GetDesignCurveWidth(), 4u);

    CGraphSpec small;
    // At half the resolution a weight of 1 would become 0.5 and is held at 1, while the design
    // point weight goes from 4 to 2.
    small.SetDpi(48, true);
    EXPECT_EQ(small.design_point_knee_size, 14);
    EXPECT_EQ(weights(small), (std::vector<double>{1, 1, 1, 1, 1, 1, 1, 1, 2}));
    // Halving 10 would give 5, but the knee is held at its minimum of 7.
    small.design_point_knee_size = 10;
    small.SetDpi(24, true);
    EXPECT_EQ(small.design_point_knee_size, 7);

    CGraphSpec unscaled;
    // Without the request only the resolution changes, and the sizes stay as they were for 96 dpi.
    unscaled.SetDpi(300, false);
    EXPECT_EQ(unscaled.GetDpi(), 300u);
    EXPECT_EQ(unscaled.design_point_knee_size, 28);
    EXPECT_EQ(weights(unscaled), weights(CGraphSpec()));

    // A new CGraphSpec for a resolution starts scaled to it.
    const CGraphSpec printer(300);
    // 28 * 300 / 96 is 87.5 and rounds up to 88. In the same way the symbol pen of 4 becomes 12.5
    // and then 13, and the marker radius of 8 becomes 25 exactly.
    EXPECT_EQ(printer.design_point_knee_size, 88);
    EXPECT_EQ(printer.efficiency_iso_curve_weight, 6.0);
    EXPECT_EQ(printer.GetMarkerRadius(), 25);
    EXPECT_EQ(printer.GetSymbolPenWidth(), 13);
}

// Sets unusual values, writes contradicting ones to the ini file and then copies. A copy that read
// the file again would show up in the checks.
TEST_F(GraphSpecIni, CopyKeepsTheSourceValuesWhateverTheIniFileSays)
{
    CGraphSpec s(120);
    s.graphspec_graph.Env = 2;
    s.graphspec_mgraph.BHP = 1;
    s.head_axis_custom_name = "Total Dynamic Head";
    s.power_axis_custom_name = "Shaft Power";
    s.SetColor(14, 0x010203);
    s.SetPixelsPerGrid(60);
    s.design_point_knee_size = 12;
    s.acceptance_grade = ACC_GRD_2B;
    s.layout = default_pane_layout();
    s.layout->speed_graph.enabled = false;
    s.show_leader_lines = true;
    s.secondary_fluids.push_back(secondary_fluid{nullptr, 0});
    // Written after the source spec was built, so these values can reach a copy only by a new
    // reading of the file.
    write("ENV", "OFF");
    write("GRID", "ON");
    write("PIXPERGRID", "15");

    // Shared by the copy constructor and the assignment, since both must follow the same rules.
    const auto check = [&](const CGraphSpec& copy) {
        EXPECT_EQ(copy.GetDpi(), 120u);
        EXPECT_EQ(copy.graphspec_graph.Env, 2);
        EXPECT_EQ(copy.graphspec_mgraph.BHP, 1);
        EXPECT_EQ(copy.head_axis_custom_name, "Total Dynamic Head");
        EXPECT_EQ(copy.power_axis_custom_name, "Shaft Power");
        EXPECT_EQ(copy.GetColor(14), 0x010203u);
        EXPECT_EQ(copy.caption_color, 0x010203u);
        // 45 / 60 is 0.75. Had the 15 from the file been read, the density would be 3.
        EXPECT_EQ(copy.grid_density, 0.75);
        EXPECT_EQ(copy.design_point_knee_size, 12);
        EXPECT_EQ(copy.acceptance_grade, ACC_GRD_2B);
        // Leaves the lambda before an unset layout is dereferenced.
        ASSERT_TRUE(copy.layout);
        EXPECT_FALSE(copy.layout->speed_graph.enabled);
        EXPECT_TRUE(copy.show_leader_lines);
        EXPECT_EQ(std::string(copy.GetSectionName()), s.GetSectionName());
        // The secondary fluids are the exception: they do not go along with a copy, although the
        // source holds one.
        EXPECT_TRUE(copy.secondary_fluids.empty());
    };
    const CGraphSpec constructed(s);
    check(constructed);
    CGraphSpec assigned;
    // The target has an entry of its own, so assignment must empty the list and not merely leave
    // out the source's entries.
    assigned.secondary_fluids.push_back(secondary_fluid{nullptr, 0});
    assigned = s;
    check(assigned);
    // A new one does read the file.
    EXPECT_EQ(CGraphSpec().graphspec_graph.Env, 0);
}

TEST_F(GraphSpecIni, PreviewPresetAndLayerQueries)
{
    CGraphSpec s;
    // Weight and resolution are changed first, to show that the preset puts in fixed sizes of its
    // own whatever was there: a knee of 10 and a weight of 1.
    s.design_point_weight = 3.0;
    s.SetDpi(192, true);
    s.ResetOptions();
    EXPECT_EQ(s.iFormat, PreviewCurve);
    EXPECT_EQ(s.design_point_knee_size, 10);
    EXPECT_EQ(s.design_point_weight, 1.0);
    EXPECT_FALSE(s.graphspec_graph.auto_src);
    EXPECT_FALSE(s.graphspec_graph.preferred_operating_region);
    EXPECT_FALSE(s.ShowsSystemCurves());
    EXPECT_FALSE(s.ShowsNpshCurves());
    EXPECT_FALSE(s.ShowsPowerCurves());
    EXPECT_TRUE(s.ShowsIsoEfficiencyLines());
    EXPECT_TRUE(s.ShowsDesignCurveBep());
    EXPECT_FALSE(s.ShowsCatalogCurveBep());
    EXPECT_TRUE(s.ShowsCatalogCurveLabels());

    // An iso choice shows iso lines only over catalog curves, and plain curves without them.
    struct Case {
        int graph, env, design, bhp, eff;
        bool curves, iso_power, power, iso_eff, eff_curves;
    };
    // The first two rows differ only in Env: with catalog curves the choice 2 gives iso lines,
    // without them it falls back to plain power and efficiency curves. The multiple-pump row does
    // the same although it reports curves. The speed row shows iso efficiency lines already for a
    // choice of 1.
    const Case cases[] = {
        {SinglePump, 1, 1, 2, 2, true, true, false, true, false},
        {SinglePump, 0, 1, 2, 2, true, false, true, false, true},
        {SinglePump, 0, 0, 1, 1, false, false, true, false, true},
        {SinglePump, 2, 0, 0, 0, true, false, false, false, false},
        {MultPumps, 0, 0, 2, 2, true, false, true, false, true},
        {MultSpeeds, 0, 0, 0, 1, true, false, false, true, false},
    };
    for (const auto& c : cases) {
        CGraphSpec q;
        q.iGraph = c.graph;
        q.graphspec_graph.Env = c.env;
        q.graphspec_graph.Design = c.design;
        q.graphspec_graph.BHP = c.bhp;
        q.graphspec_graph.Eff = c.eff;
        // Hands the same efficiency and power choices to the speed view, which the last row needs.
        q.SetSpeedViewLayers(0, c.eff, c.bhp, 0, 0);
        // The loop variable is a reference into the array, so its distance from the start is the
        // row number for the failure text.
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(q.ShowsCurves(), c.curves) << row;
        EXPECT_EQ(q.ShowsIsoPowerLines(), c.iso_power) << row;
        EXPECT_EQ(q.ShowsPowerCurves(), c.power) << row;
        EXPECT_EQ(q.ShowsIsoEfficiencyLines(), c.iso_eff) << row;
        EXPECT_EQ(q.ShowsEfficiencyCurves(), c.eff_curves) << row;
        EXPECT_EQ(q.ShowsSystemCurves(), c.graph == SinglePump) << row;
    }
}

TEST_F(GraphSpecIni, WidthsMultiplyOnlyWhereAsked)
{
    CGraphSpec s;
    // 1.4 gives a width of 1 by itself, but 1.4 * 2.5 = 3.5 with the multiplier. The multiplier
    // works on the unrounded weight: 1 * 2.5 would have rounded to 3 at most.
    s.catalog_curve_weight = 1.4;
    s.design_curve_multiplier = 2.5;
    s.resistance_curve_weight = 2.0;
    EXPECT_EQ(s.GetCatalogCurveWidth(false), 1u);
    EXPECT_EQ(s.GetCatalogCurveWidth(true), 4u); // 3.5 rounds up
    EXPECT_EQ(s.GetDesignCurveWidth(), 4u);
    EXPECT_EQ(s.GetResistanceCurveWidth(true), 2u);
    // The multiplier needs both the argument and this switch: 2 * 2.5 = 5 comes only with true,
    // and the other call keeps 2.
    s.primary_src_is_bold = true;
    EXPECT_EQ(s.GetResistanceCurveWidth(true), 5u);
    EXPECT_EQ(s.GetResistanceCurveWidth(false), 2u);
    EXPECT_EQ(s.GetDesignPointWidth(), 4u);
    EXPECT_EQ(s.GetKneeSize(), 28u);
    EXPECT_EQ(s.GetDoubleKneeSize(), 56u);
    EXPECT_EQ(s.GetMarkerRadius(), 8);
    EXPECT_EQ(s.GetSymbolPenWidth(), 4);
}

TEST_F(GraphSpecIni, ColoursAreStoredUnderTheirEnglishNames)
{
    // Declared first and so destroyed last, which keeps the texts loaded for the whole test and
    // restores the language at its end.
    colour_name_table table;
    // Switches to German. The names shown must follow the language while the ini keys stay
    // English, or colours saved in one language would be lost in another.
    GetLanguage().SetLanguage(0x0407);
    CGraphSpec s;
    EXPECT_EQ(s.GetColorName(0), "Auslegungspunkt");
    EXPECT_EQ(s.GetColorName(9), "Wirkungsgrad");
    ASSERT_TRUE(s.SaveToIni());
    // The value is written as red, green and blue in decimal, so the 0x0000FF of item 0 becomes
    // 255 0 0.
    EXPECT_EQ(stored("Color9_Design Point"), "255 0 0");
    EXPECT_EQ(stored("Color9_Major Grid"), "192 192 192");
    // Of the items that share a name the first keeps the plain key, as earlier versions read it.
    EXPECT_EQ(stored("Color9_Efficiency"), "0 128 64");
    EXPECT_EQ(stored("Color9_Power"), "128 64 0");
}

// Every item's colour comes back as it was saved, also where items share a colour name (2, 8
// and 9; 5, 10 and 11), where two texts read alike, and without any texts.
TEST_F(GraphSpecIni, EveryColourComesBackAsSaved)
{
    tdr::testing::scratch_folder texts;
    const std::string alike = texts.file("alike.dat");
    {
        // Binary mode keeps the written line ends as they are. In text mode Windows would turn
        // each \n into \r\n and double the \r.
        std::ofstream out(alike, std::ios::binary);
        for (const char* row : {"IDS\t09-01", "L\tEnglish", "L_CODE\ten", "300\tNPSHr", "502\tNPSHr", "527\tPower"})
            out << row << "\r\n";
    }
    // Three states of the texts: names shared by several items, different numbers with the same
    // text, and no table loaded. Each of them could make two items fall on one key.
    const std::string tables[] = {std::string(VORTANO_TEST_DATA) + "/graphing/colour_names.dat", alike, ""};
    for (const auto& table : tables) {
        if (!table.empty()) {
            ASSERT_TRUE(GetLanguage().LoadTableFrom(table)) << table;
        }
        // Red 10 + item, green 100 + item, blue 200 + item.
        const auto colour = [](int item) {
            // Each item gets a colour of its own, from 10, 100, 200 for item 0 to 34, 124, 224 for
            // item 24. If two items shared a key, one would come back with the other's colour.
            return static_cast<COLORREF>((10 + item) | (100 + item) << 8 | (200 + item) << 16);
        };
        CGraphSpec s;
        for (int item = 0; item < kGraphColorItems; ++item) s.SetColor(item, colour(item));
        ASSERT_TRUE(s.SaveToIni());
        const CGraphSpec loaded;
        for (int item = 0; item < kGraphColorItems; ++item)
            EXPECT_EQ(loaded.GetColor(item), colour(item))
                << "item " << item << " with " << (table.empty() ? "no texts" : table);
        // Undone inside the loop, so that the next table, or the case without one, starts from the
        // usual state.
        GetLanguage().SetLanguage(1033);
        GetLanguage().ReloadTable();
    }
}

TEST_F(GraphSpecIni, ColourValuesNeedThreeComponentsOfAtMost255)
{
    // The key below contains the English name of the item, so the texts must be loaded for it to
    // be found.
    colour_name_table table;
    // The system curve item starts blue (0xFF0000); a refused value leaves it so.
    const std::pair<const char*, COLORREF> cases[] = {
        {"255 0 0", 0x0000FF},  {"0 255 0", 0x00FF00},  {" 1 2 3 ", 0x030201}, {"256 0 0", 0xFF0000},
        {"0 0 300", 0xFF0000},  {"10 20", 0xFF0000},     {"red", 0xFF0000},
    };
    for (const auto& c : cases) {
        write("Color9_System Curve", c.first);
        EXPECT_EQ(CGraphSpec().GetColor(3), c.second) << c.first;
    }
    // Loading stores the item colour only; the display settings keep their own.
    write("Color9_Major Grid", "1 2 3");
    // Unlike SetColor, loading does not touch the display settings: item 6 reads 1 2 3 while the
    // major grid setting stays at its default grey.
    const CGraphSpec s;
    EXPECT_EQ(s.GetColor(6), 0x030201u);
    EXPECT_EQ(s.major_grid_color, 0xC0C0C0u);
}

// Without texts the name number takes the place of the name in the key: item 0 has name number 289
// and is stored as Color9_289. The items still need separate keys for their colours to come back.
TEST_F(GraphSpecIni, ColoursKeepKeysOfTheirOwnWithoutLanguageTexts)
{
    CGraphSpec s;
    ASSERT_TRUE(s.SaveToIni());
    EXPECT_EQ(stored("Color9_289"), "255 0 0");
    const CGraphSpec loaded;
    for (int i = 0; i < kGraphColorItems; ++i) EXPECT_EQ(loaded.GetColor(i), table_colors[i]) << "item " << i;
}

TEST_F(GraphSpecIni, SaveReportsAnIniFileThatCannotBeWritten)
{
    tdr::testing::log_capture log;
    // Built while the fixture's ini path still applies. Only the saving is meant to fail.
    const CGraphSpec s;
    tdr::testing::scratch_folder folder;
    // The folder in this path is never created, so the file cannot be opened for writing.
    const std::string unwritable = folder.file("no such folder\\Orva.ini");
    // Replaces the fixture's override. The fixture's destructor clears whichever one is set, so
    // nothing has to be restored here.
    OverrideIniFilePath(unwritable.c_str());
    EXPECT_FALSE(s.SaveToIni());
    // The failure is reported twice, by the return value and by a log line that names the path.
    EXPECT_TRUE(log.contains("The graph options could not be saved to " + unwritable));
}

} // namespace graphspec_test
