/*
 * Checks the path of a fluid table from the texts of a form to the bytes of a file and back.
 * CheckFluidTable refuses a bad form and fills in what its state implies, FluidTableText writes
 * the CR LF lines, ReadFluidText parses them into a form again, and IncompleteFluidRecords names
 * records that still lack data. The check and the writer both change the form they are given, so
 * the order of calls matters and several tests look at the form afterwards. Most cases start from
 * a fresh both_states(), alter a few fields, and compare single lines cut out by lines_of.
 */
#include <gridsmith/fluid_table.h>
#include <gridsmith/ids.h>
#include <gridsmith/text.h>

#include <gtest/gtest.h>

namespace fluid_table_test {

using namespace gridsmith;
namespace ids = gridsmith::ids;

namespace {

// A complete table of both states, as the editor would hold it.
fluid_texts both_states()
{
    // Passes CheckFluidTable as it stands, so a test that spoils one field knows which refusal to
    // expect. It is built anew on each call, which lets tests change their copy freely.
    fluid_texts t;
    t.notes = "Test fluid";
    t.version = "2.1";
    t.mol_wt = "18.015";
    t.Tc = "647.13";
    t.Pc = "22055";
    t.liquid_tmin = "273.16";
    t.liquid_tmax = "633.15";
    t.vapor_tmin = "380";
    t.vapor_tmax = "900";
    t.max_pressure = "5000";
    t.acentric_factor = "0.344";
    t.equation = 2;
    // A panel is a formula choice followed by coefficients A to E. For VPBP the file holds the
    // choice plus one, so this 2 is written as 3 in P1; the other panels below are written with
    // the number shown here.
    t.panels[VPBP] = {2, {"16.373", "-2818.6", "-1.6908", "-5.7546", "4.0073"}};
    t.panels[VPDP] = {0, {"0", "0", "0", "0", "0"}};
    // The two empty coefficients are deliberate: they exercise the writer's filling of empty boxes
    // with "0".
    t.panels[LD] = {1, {"765.33", "1.8142", "-0.0035", "", ""}};
    t.panels[LV] = {3, {"-10.2158", "1792.5", "1.773", "-12.631", "0"}};
    t.panels[VV] = {3, {"-36.826", "0.429", "-1.62E-05", "0", "0"}};
    t.panels[VCP] = {3, {"7.701", "0.4595", "2.521", "-0.859", "0"}};
    return t;
}

// Splits on CR LF without adding an empty entry after the final one: "a\r\n\r\nb\r\n" gives "a",
// "" and "b". A blank line in the middle therefore still counts, and the indexes used by the tests
// are file line numbers less one.
std::vector<std::string> lines_of(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            // A tail without its CR LF is kept but marked, so that a comparison with the expected
            // text fails instead of hiding the lost line end. A lone LF is not taken as a line end
            // either and stays inside the line.
            lines.push_back(bytes.substr(at) + "<no CR LF>");
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

}  // namespace

TEST(FluidTableFile, LinesStandWhereTheFormatPutsThem)
{
    // Not const, because writing the form also puts "0" into its empty coefficient boxes, as
    // checked further down.
    fluid_texts t = both_states();
    const auto lines = lines_of(FluidTableText(t));
    // Must be an ASSERT: the checks below index up to the last line and would read past the vector
    // if the file came out shorter.
    ASSERT_EQ(lines.size(), 66u);
    // The comment lines with the lengths the format gives them.
    struct comment {
        // Counted from 1, unlike the indexes into lines.
        int line;
        std::size_t length;
    };
    // Covers the 56 comment lines. The numbers left out, 1, 2, 7, 16, 24, 32, 40, 49, 57 and 65,
    // are the S, V, Data and P1 to P7 lines, whose contents are compared in full below. A length
    // of 1 is a bare asterisk.
    const comment comments[] = {
        {3, 39},  {4, 1},   {5, 67},  {6, 56},  {8, 1},   {9, 29},  {10, 1},  {11, 30},  {12, 107}, {13, 102},
        {14, 121}, {15, 1}, {17, 1},  {18, 27}, {19, 34}, {20, 107}, {21, 102}, {22, 121}, {23, 1},   {25, 1},
        {26, 15}, {27, 36}, {28, 110}, {29, 108}, {30, 106}, {31, 1}, {33, 1},  {34, 17},  {35, 36},  {36, 106},
        {37, 104}, {38, 114}, {39, 1}, {41, 1},  {42, 14}, {43, 37}, {44, 35}, {45, 83},  {46, 94},  {47, 86},
        {48, 1},  {50, 1},  {51, 16}, {52, 37}, {53, 106}, {54, 104}, {55, 106}, {56, 1}, {58, 1},   {59, 20},
        {60, 37}, {61, 113}, {62, 132}, {63, 122}, {64, 1}, {66, 1},
    };
    for (const auto& c : comments) {
        const std::string& line = lines[static_cast<std::size_t>(c.line - 1)];
        EXPECT_EQ(line.size(), c.length) << "line " << c.line << ": " << line;
        EXPECT_EQ(line[0], '*') << "line " << c.line;
        // Tabs separate the fields of the data lines; the column headings in comments must be
        // lined up with blanks, or the lengths above would mean nothing on screen.
        EXPECT_EQ(line.find('\t'), std::string::npos) << "line " << c.line;
    }
    EXPECT_EQ(lines[4], "*   Mol Wt  Crit Temp   Crit Press  Liquid Range        Vapor Range");
    EXPECT_EQ(lines[10], "*Vapor Pressure (Bubble Point)");
    // The dew point block repeats two heading lines of the bubble point block, and the P6 block
    // repeats one of the P4 block. Changing such a text in one place only breaks these lines.
    EXPECT_EQ(lines[19], lines[11]);
    EXPECT_EQ(lines[21], lines[13]);
    EXPECT_EQ(lines[52], lines[35]);

    EXPECT_EQ(lines[0], "S\tTest fluid");
    // The blank after the version belongs to the format. The reader ends the version at a blank,
    // so it comes back as "2.1" without it.
    EXPECT_EQ(lines[1], "V\t2.1 \tProgCtrl\t7\t1");
    // The order is molecular weight, critical temperature and pressure, liquid minimum and
    // maximum, then vapor minimum, maximum and pressure. The acentric factor is not here but in
    // P5.
    EXPECT_EQ(lines[6], "Data\t18.015\t647.13\t22055\t273.16\t633.15\t380\t900\t5000");
    EXPECT_EQ(lines[15], "P1\t3\t16.373\t-2818.6\t-1.6908\t-5.7546\t4.0073");
    EXPECT_EQ(lines[23], "P2\t0\t0\t0\t0\t0\t0");
    EXPECT_EQ(lines[31], "P3\t1\t765.33\t1.8142\t-0.0035\t0\t0");
    EXPECT_EQ(lines[39], "P4\t3\t-10.2158\t1792.5\t1.773\t-12.631\t0");
    // P5 is not a panel: it holds the equation of state, the acentric factor and three zeros as
    // padding. Because it sits between the liquid and vapor panels, VV goes to P6 and VCP to P7.
    EXPECT_EQ(lines[48], "P5\t2\t0.344\t0\t0\t0\t0");
    EXPECT_EQ(lines[56], "P6\t3\t-36.826\t0.429\t-1.62E-05\t0\t0");
    EXPECT_EQ(lines[64], "P7\t3\t7.701\t0.4595\t2.521\t-0.859\t0");
    // Empty coefficient boxes are written, and left in the form, as "0".
    EXPECT_EQ(t.panels[LD].coefficients[3], "0");
    EXPECT_TRUE(IncompleteFluidRecords(t).empty());

    // The same form saved twice gives the same file.
    fluid_texts again = t;
    EXPECT_EQ(FluidTableText(again), FluidTableText(t));
}

TEST(FluidTableFile, OneStateFluidsWriteOnesForTheOtherRange)
{
    fluid_texts liquid = both_states();
    liquid.state = fluid_state::liquid_only;
    // An equation that a liquid has no use for. CheckFluidTable resets it to 0 together with the
    // acentric factor, which is why P5 below is all zeros.
    liquid.equation = 3;
    liquid.panels[VV] = {};
    liquid.panels[VCP] = {};
    // Formula choice 0 becomes 1 in P1, while the empty coefficients become zeros, so the record
    // has a formula and still counts as incomplete.
    liquid.panels[VPBP] = {0, {"", "", "", "", ""}};
    // A false result means no refusal. The call has to come before the writing, since it is what
    // clears the equation in the form.
    EXPECT_FALSE(CheckFluidTable(liquid));
    auto lines = lines_of(FluidTableText(liquid));
    EXPECT_EQ(lines[6], "Data\t18.015\t647.13\t22055\t273.16\t633.15\t1\t1\t1");
    EXPECT_EQ(lines[48], "P5\t0\t0\t0\t0\t0\t0");
    EXPECT_EQ(lines[15], "P1\t1\t0\t0\t0\t0\t0");
    EXPECT_EQ(lines[56], "P6\t0\t0\t0\t0\t0\t0");
    // Only the bubble point record is reported: a liquid is not asked for the zeroed equation of
    // state or the two vapor records.
    EXPECT_EQ(IncompleteFluidRecords(liquid), std::vector<std::string>{"Vapor Pressure (Bubble Point) Record"});

    fluid_texts vapor = both_states();
    vapor.state = fluid_state::vapor_only;
    // The unused range may be empty: the check skips it for this state and the writer puts 1 in
    // both places.
    vapor.liquid_tmin.clear();
    vapor.liquid_tmax.clear();
    vapor.panels[LD] = {};
    vapor.panels[LV] = {};
    EXPECT_FALSE(CheckFluidTable(vapor));
    lines = lines_of(FluidTableText(vapor));
    EXPECT_EQ(lines[6], "Data\t18.015\t647.13\t22055\t1\t1\t380\t900\t5000");
    EXPECT_TRUE(IncompleteFluidRecords(vapor).empty());

    // Coefficients typed into the other state's records before the state was chosen are written
    // as typed and stay in the form, with the formulas chosen: the ranges mark the state.
    struct one_state {
        fluid_state state;
        int first, second;  // the records the state has no use for
        // Indexes into lines, counted from 0: 31 is the P3 line, 39 is P4, 56 is P6 and 64 is P7.
        std::size_t line_first, line_second;
        const char* record_first;
        const char* record_second;
        // The coefficients expected after writing, when empty boxes have become "0". The second
        // record has no empty boxes, so it is compared with a fresh both_states() instead.
        std::array<std::string, 5> kept_first;
    };
    const one_state cases[] = {
        {fluid_state::vapor_only, LD, LV, 31, 39, "P3\t1\t765.33\t1.8142\t-0.0035\t0\t0",
         "P4\t3\t-10.2158\t1792.5\t1.773\t-12.631\t0", {"765.33", "1.8142", "-0.0035", "0", "0"}},
        {fluid_state::liquid_only, VV, VCP, 56, 64, "P6\t3\t-36.826\t0.429\t-1.62E-05\t0\t0",
         "P7\t3\t7.701\t0.4595\t2.521\t-0.859\t0", {"-36.826", "0.429", "-1.62E-05", "0", "0"}},
    };
    for (const auto& c : cases) {
        // The form still holds both temperature ranges here. The chosen state, not the presence of
        // texts, must decide which range is written as ones.
        fluid_texts typed = both_states();
        typed.state = c.state;
        lines = lines_of(FluidTableText(typed));
        EXPECT_EQ(lines[c.line_first], c.record_first);
        EXPECT_EQ(lines[c.line_second], c.record_second);
        EXPECT_EQ(lines[15], "P1\t3\t16.373\t-2818.6\t-1.6908\t-5.7546\t4.0073");
        EXPECT_EQ(typed.panels[c.first].coefficients, c.kept_first);
        EXPECT_EQ(typed.panels[c.second].coefficients, both_states().panels[c.second].coefficients);
        // Gridsmith reads the one state back from the ranges, with the records as typed.
        fluid_texts read;
        std::string problem;
        ASSERT_TRUE(ReadFluidText(FluidTableText(typed), read, problem)) << problem;
        // The unused records carry formulas other than 0, so they give no hint of a single state;
        // the range of ones is what the reader has to go by.
        EXPECT_EQ(read.state, c.state);
        EXPECT_EQ(read.panels[c.first].coefficients, c.kept_first);
        EXPECT_EQ(read.panels[c.first].formula, both_states().panels[c.first].formula);
    }

    // Both states: a record set to "no formula" is a choice; all zeros still leave it incomplete.
    fluid_texts both = both_states();
    both.panels[LD] = {0, {"0", "0", "0", "0", "0"}};
    // Formula 0 with one coefficient that is not zero counts as filled in, so VV is absent from
    // the expected list, while LD with five zeros is on it. VPDP is also 0 with zeros, yet a dew
    // point record in that condition is not reported.
    both.panels[VV] = {0, {"1", "0", "0", "0", "0"}};
    both.equation = 0;
    EXPECT_EQ(IncompleteFluidRecords(both), (std::vector<std::string>{"Liquid Density Record", "Equation of State"}));
}

TEST(FluidTableFile, ChecksSpeakInTheirOrderAndFillWhatTheStateImplies)
{
    struct check_case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(fluid_texts&);
        std::string message;
        // The id of the control that the refusal points to, so that the editor can lead the user
        // to the faulty box.
        int focus;
    };
    // Many rows break two things at once to pin the order of the checks: with version and weight
    // both cleared, only the version is named. Ranges are compared strictly and as numbers, so
    // 273.16 to 273.16 is refused, and so is 900.5 to 900. Adding a check or moving one can change
    // which message a row gets.
    const check_case cases[] = {
        {"version", [](fluid_texts& t) { t.version.clear(), t.mol_wt.clear(); }, "Version number not entered.",
         ids::fluid_version},
        {"weight", [](fluid_texts& t) { t.mol_wt.clear(), t.Tc.clear(); }, "Molecular weight not entered.",
         ids::mol_wt},
        {"Tc", [](fluid_texts& t) { t.Tc.clear(); }, "Critical temperature not entered.", ids::Tc},
        {"Pc", [](fluid_texts& t) { t.Pc.clear(), t.equation = -1; }, "Critical pressure not entered.", ids::Pc},
        {"equation", [](fluid_texts& t) { t.equation = -1, t.liquid_tmin.clear(); }, "Equation of state not selected.",
         ids::st_equation},
        {"filled acentric still checks the ranges",
         [](fluid_texts& t) { t.equation = 4, t.acentric_factor.clear(), t.liquid_tmin.clear(); },
         "Liquid minimum temperature not entered.", ids::liquid_tmin},
        {"liquid max", [](fluid_texts& t) { t.liquid_tmax.clear(), t.vapor_tmin.clear(); },
         "Liquid maximum temperature not entered.", ids::liquid_tmax},
        {"vapor min", [](fluid_texts& t) { t.vapor_tmin.clear(); }, "Vapor minimum temperature not entered.",
         ids::vapor_tmin},
        {"vapor max", [](fluid_texts& t) { t.vapor_tmax.clear(); }, "Vapor maximum temperature not entered.",
         ids::vapor_tmax},
        {"pressure", [](fluid_texts& t) { t.max_pressure.clear(); }, "Maximum pressure not entered.",
         ids::max_pressure},
        {"equal liquid range", [](fluid_texts& t) { t.liquid_tmax = t.liquid_tmin, t.vapor_tmax = "1"; },
         "Liquid minimum temperature must be less than liquid maximum temperature.", ids::liquid_tmin},
        {"vapor range", [](fluid_texts& t) { t.vapor_tmin = "900.5"; },
         "Vapor minimum temperature must be less than vapor maximum temperature.", ids::vapor_tmin},
        {"liquid only",
         [](fluid_texts& t) { t.state = fluid_state::liquid_only, t.vapor_tmin.clear(), t.liquid_tmin = "700"; },
         "Liquid minimum temperature must be less than liquid maximum temperature.", ids::liquid_tmin},
        {"vapor only without equation",
         [](fluid_texts& t) { t.state = fluid_state::vapor_only, t.equation = -1, t.liquid_tmin.clear(); },
         "Equation of state not selected.", ids::st_equation},
        {"vapor only checks its range after the filled acentric",
         [](fluid_texts& t) {
             // The empty acentric factor is filled rather than refused, so the check goes on and
             // stops at the maximum pressure. The liquid range plays no part in this state.
             t.state = fluid_state::vapor_only, t.equation = 1, t.acentric_factor.clear(), t.max_pressure.clear();
         },
         "Maximum pressure not entered.", ids::max_pressure},
        {"coefficient", [](fluid_texts& t) { t.panels[LV].coefficients[2] = "-1-2"; },
         "Coefficient C of the Liquid Viscosity formula is not a number.",
         ids::fluid_panel_control(LV, ids::panel_box_C)},
        {"exponent without digits", [](fluid_texts& t) { t.panels[VPDP].coefficients[4] = "1e"; },
         "Coefficient E of the Vapor Pressure (Dew Point) formula is not a number.",
         ids::fluid_panel_control(VPDP, ids::panel_box_E)},
        // Single precision ends near 3.4e38 and 1.2e-38: beyond, Vortano's reader would take
        // infinity or 0.
        {"coefficient too large", [](fluid_texts& t) { t.panels[LV].coefficients[0] = "1e39"; },
         "Coefficient A of the Liquid Viscosity formula is too large or too small: 1e39",
         ids::fluid_panel_control(LV, ids::panel_box_A)},
        {"coefficient too small", [](fluid_texts& t) { t.panels[VCP].coefficients[3] = "-1e-39"; },
         "Coefficient D of the Vapor Heat Capacity formula is too large or too small: -1e-39",
         ids::fluid_panel_control(VCP, ids::panel_box_D)},
        {"forty digits of molecular weight", [](fluid_texts& t) { t.mol_wt = "1" + std::string(39, '0'); },
         "Molecular weight is too large or too small: 1" + std::string(39, '0'), ids::mol_wt},
        {"a maximum pressure that reads as 0", [](fluid_texts& t) { t.max_pressure = "0." + std::string(45, '0') + "1"; },
         "Maximum pressure is too large or too small: 0." + std::string(45, '0') + "1", ids::max_pressure},
    };
    for (const auto& c : cases) {
        fluid_texts t = both_states();
        c.change(t);
        // The form is changed by the check, so each row works on its own copy and no filled value
        // leaks into the next.
        const fluid_check refused = CheckFluidTable(t);
        EXPECT_EQ(refused.message, c.message) << c.what;
        EXPECT_EQ(refused.focus, c.focus) << c.what;
    }

    // The largest and smallest numbers single precision holds are written as they are.
    fluid_texts limits = both_states();
    // Just inside the single precision limits of about 3.4028e38 and, for normal numbers,
    // 1.1755e-38. The sign does not matter to the lower limit: -1.2e-38 passes here, while -1e-39
    // is refused above.
    limits.panels[LV].coefficients[0] = "3.4e38";
    limits.panels[VCP].coefficients[3] = "-1.2e-38";
    // The same upper limit in plain digits, for a field that is typed without an exponent.
    limits.mol_wt = "340282300000000000000000000000000000000";
    EXPECT_FALSE(CheckFluidTable(limits)) << CheckFluidTable(limits).message;

    // What the state implies is filled in, even when a later check refuses the save.
    fluid_texts liquid = both_states();
    liquid.state = fluid_state::liquid_only;
    // Forces a refusal after the filling: the equation goes from 2 to 0 and the acentric factor
    // from 0.344 to 0, although the save itself is turned down.
    liquid.liquid_tmax.clear();
    EXPECT_TRUE(CheckFluidTable(liquid));
    EXPECT_EQ(liquid.equation, 0);
    EXPECT_EQ(liquid.acentric_factor, "0");
    fluid_texts soave = both_states();
    soave.equation = 4;
    soave.acentric_factor.clear();
    EXPECT_FALSE(CheckFluidTable(soave));
    EXPECT_EQ(soave.acentric_factor, "0");
    // Redlich-Kwong needs no acentric factor: its field stays empty in the file.
    fluid_texts rk = both_states();
    rk.equation = 3;
    rk.acentric_factor.clear();
    EXPECT_FALSE(CheckFluidTable(rk));
    // Two tabs in a row mark the empty field. It must keep its place, or the zeros after it would
    // shift into the acentric factor.
    EXPECT_EQ(lines_of(FluidTableText(rk))[48], "P5\t3\t\t0\t0\t0\t0");
}

TEST(FluidTableFile, ReadsBackWhatItWrote)
{
    fluid_texts written = both_states();
    // Runs of blanks inside the notes must survive the trip; only blanks in front are dropped by
    // the reader.
    written.notes = "Water with  two blanks";
    const std::string bytes = FluidTableText(written);
    fluid_texts read;
    std::string problem;
    ASSERT_TRUE(ReadFluidText(bytes, read, problem)) << problem;
    EXPECT_EQ(read.notes, written.notes);
    EXPECT_EQ(read.version, "2.1");
    // Pointers to members let one loop compare the plain text fields, and an added field needs an
    // entry here to be covered.
    for (auto field : {&fluid_texts::mol_wt, &fluid_texts::Tc, &fluid_texts::Pc, &fluid_texts::liquid_tmin,
                       &fluid_texts::liquid_tmax, &fluid_texts::vapor_tmin, &fluid_texts::vapor_tmax,
                       &fluid_texts::max_pressure, &fluid_texts::acentric_factor})
        EXPECT_EQ(read.*field, written.*field);
    EXPECT_EQ(read.state, fluid_state::both);
    EXPECT_EQ(read.equation, 2);
    for (int p = 0; p < fluid_panel_count; ++p) {
        EXPECT_EQ(read.panels[p].formula, written.panels[p].formula) << p;
        // This holds for LD only because FluidTableText has already turned the empty boxes of
        // written into "0"; a fresh both_states() would differ from what is read.
        EXPECT_EQ(read.panels[p].coefficients, written.panels[p].coefficients) << p;
    }
    // Written again, the same file.
    EXPECT_EQ(FluidTableText(read), bytes);
}

TEST(FluidTableFile, ReaderDerivesTheStateAndFiltersWhatItReads)
{
    // Notes with leading blanks and a tab, and a version with a second word, show where the reader
    // cuts: "Notes" and "1.0" are what remains.
    const std::string head = "S\t  Notes\twith a TAB\r\nV\t1.0 beta\tProgCtrl\t7\t1\r\n* comment\r\n";
    // Builds a file with the given Data line and numbers the records by position, so a shorter
    // list gives a file that ends early. The comment lines are far fewer than the writer's, which
    // shows that the reader goes by the record names and not by line numbers.
    auto file = [&](const std::string& data, const std::vector<std::string>& records) {
        std::string text = head + data + "\r\n";
        for (std::size_t i = 0; i < records.size(); ++i)
            text += "*\r\nP" + std::to_string(i + 1) + "\t" + records[i] + "\r\n";
        return text;
    };
    // Valid records P1 to P7 in order; the fifth sets equation 2 and an acentric factor of 0.25.
    // The cases below copy this and replace single entries.
    const std::vector<std::string> full = {"3\t1\t2\t3\t4\t5", "1\t1\t0\t0\t0\t0", "1\t1\t0\t0\t0\t0",
                                           "1\t1\t0\t0\t0\t0", "2\t0.25\t0\t0\t0\t0", "1\t1\t0\t0\t0\t0",
                                           "1\t1\t0\t0\t0\t0"};
    fluid_texts t;
    std::string problem;

    // A liquid range of 0 to 0: vapour only, its boxes emptied.
    ASSERT_TRUE(ReadFluidText(file("Data\t28\t126\t3400\t0\t0\t80\t1000\t10000", full), t, problem));
    EXPECT_EQ(t.notes, "Notes");
    EXPECT_EQ(t.version, "1.0");
    EXPECT_EQ(t.state, fluid_state::vapor_only);
    EXPECT_EQ(t.liquid_tmin, "");
    EXPECT_EQ(t.liquid_tmax, "");
    EXPECT_EQ(t.acentric_factor, "0.25");

    // A vapour range of 1 to 1: liquid only; the vapour boxes and the acentric factor emptied,
    // and an acentric factor of 0 leaves the box as it was.
    auto liquid = full;
    liquid[4] = "0\t0\t0\t0\t0\t0";
    // A new form for each read, because the reader can leave a box untouched and an older value
    // would then pass for one just read.
    t = fluid_texts{};
    ASSERT_TRUE(ReadFluidText(file("Data\t18\t647\t22055\t273\t633\t1\t1\t1", liquid), t, problem));
    EXPECT_EQ(t.state, fluid_state::liquid_only);
    // The joined text is empty only if all four boxes are.
    EXPECT_EQ(t.vapor_tmin + t.vapor_tmax + t.max_pressure + t.acentric_factor, "");
    EXPECT_EQ(t.equation, 0);

    // Formula numbers: P3 -1 selects "no formula" and vapour only; P2 -1 selects nothing; a
    // half rounds to the even neighbour; a P6 of 0 read later turns the state to liquid only.
    auto odd = full;
    odd[1] = "-1\t0\t0\t0\t0\t0";
    odd[2] = "-1\t1\t0\t0\t0\t0";
    // The formula 2.5 becomes 2. Of the coefficients, .5 and -.5 gain their leading zero, while
    // the double exponent, the plus sign and the comma each leave an empty box.
    odd[3] = "2.5\t.5\t-.5\t1e2e3\t+1\t1,5";
    t = fluid_texts{};
    ASSERT_TRUE(ReadFluidText(file("Data\t18\t647\t22055\t273\t633\t380\t900\t5000", odd), t, problem));
    EXPECT_EQ(t.panels[VPDP].formula, -1);
    EXPECT_EQ(t.panels[LD].formula, 0);
    EXPECT_EQ(t.state, fluid_state::vapor_only);
    EXPECT_EQ(t.panels[LV].formula, 2);
    EXPECT_EQ(t.panels[LV].coefficients, (std::array<std::string, 5>{"0.5", "-0.5", "", "", ""}));
    // P3 is still -1, which alone gave vapor only above. P6 comes later in the file, so its 0 has
    // the last word and the state ends as liquid only.
    odd[5] = "0\t0\t0\t0\t0\t0";
    t = fluid_texts{};
    ASSERT_TRUE(ReadFluidText(file("Data\t18\t647\t22055\t273\t633\t380\t900\t5000", odd), t, problem));
    EXPECT_EQ(t.state, fluid_state::liquid_only);

    // Data numbers with a sign, an exponent or a comma come back empty; a last line without
    // its CR LF is read.
    std::string text = file("Data\t-18\t6.4E2\t22,055\t273\t633\t380\t900\t5000", full);
    // Removes the two bytes of the final CR LF, leaving P7 as an open last line; its formula is
    // checked below to prove that it was read.
    text.resize(text.size() - 2);
    t = fluid_texts{};
    ASSERT_TRUE(ReadFluidText(text, t, problem));
    // Data fields are stricter than coefficients, where a minus sign is accepted. A rejected
    // number empties its own box and does not fail the read, so 273 after it still arrives.
    EXPECT_EQ(t.mol_wt + t.Tc + t.Pc, "");
    EXPECT_EQ(t.liquid_tmin, "273");
    EXPECT_EQ(t.panels[VCP].formula, 1);

    // A file that ends before its records keeps what was read and says so.
    t = fluid_texts{};
    // P1 to P4 only, so P5 is the first record the reader looks for in vain.
    const std::vector<std::string> four(full.begin(), full.begin() + 4);
    EXPECT_FALSE(ReadFluidText(file("Data\t18\t647\t22055\t273\t633\t380\t900\t5000", four), t, problem));
    EXPECT_EQ(problem, "The table ends before its P5 record.");
    // P4 was stored before the failure, while VV, which would come from P6, keeps the -1 of a new
    // form.
    EXPECT_EQ(t.panels[LV].formula, 1);
    EXPECT_EQ(t.panels[VV].formula, -1);
    t = fluid_texts{};
    auto bad = full;
    // A formula number that cannot be read fails the whole read, unlike a bad coefficient, which
    // only leaves its box empty.
    bad[0] = "x\t1\t2\t3\t4\t5";
    EXPECT_FALSE(ReadFluidText(file("Data\t18\t647\t22055\t273\t633\t380\t900\t5000", bad), t, problem));
    EXPECT_EQ(problem, "The P1 record has no formula number.");
}

TEST(FluidTableFile, NotesStayOneLineWithinTheReadersLine)
{
    // A CR LF pair becomes one blank, not two, and a tab or a lone LF becomes one as well. A tab
    // left in would end the notes early when the file is read back.
    EXPECT_EQ(OneLineNotes("first\r\nsecond\tthird\nfourth"), "first second third fourth");
    const std::string notes = OneLineNotes(std::string(300, 'n'));
    // Longer notes are cut to 257 characters. With the "S" and the tab in front, the first line
    // then has 259, as checked below.
    EXPECT_EQ(notes.size(), 257u);
    fluid_texts t = both_states();
    t.notes = notes;
    EXPECT_EQ(lines_of(FluidTableText(t))[0].size(), 259u);
}

} // namespace fluid_table_test
