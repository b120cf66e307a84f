// The three table printouts laid out for papers of several widths and fitted to them, measured in
// a font whose characters are all as wide as Arial's average: every text stays on the paper and
// clear of the next one on its line, however long the names in the table.

#include <gridsmith/table_printouts.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace table_printouts_test {

using namespace gridsmith;

namespace {

// Arial's average character is about 0.55 of its size; a twip is a twentieth of a point.
int fixed_width(const std::string& text, double points, bool bold)
{
    return static_cast<int>(text.size() * points * 20 * (bold ? 0.6 : 0.55));
}

page_metrics paper(int width_twips)
{
    page_metrics m;
    m.printable_height = 15000;
    m.printable_width = width_twips;
    m.line_height = [](double points, bool) { return static_cast<int>(points * 23); };
    m.text_width = fixed_width;
    return m;
}

// A line for each text past the paper's printable width, and for each two texts of a line that
// overlap.
std::string faults(const std::vector<printed_page>& pages, const page_metrics& m)
{
    std::string found;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto& texts = pages[p].texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const printed_text& a = texts[i];
            if (a.text.empty()) continue;
            const int a_end = a.x + fixed_width(a.text, a.points, a.bold);
            if (a_end > m.printable_width)
                found += "page " + std::to_string(p + 1) + ": \"" + a.text + "\" ends at " + std::to_string(a_end) +
                         ", past " + std::to_string(m.printable_width) + "\n";
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                const printed_text& b = texts[j];
                if (b.text.empty() || b.y != a.y) continue;
                const int b_end = b.x + fixed_width(b.text, b.points, b.bold);
                if (a.x < b_end && b.x < a_end)
                    found += "page " + std::to_string(p + 1) + ": \"" + a.text + "\" and \"" + b.text + "\" overlap\n";
            }
        }
    }
    return found;
}

printed_header long_header()
{
    printed_header h;
    h.table_name = "Carbon steel pipe to ASME B36.10M, schedules 5S to XXS, for the river intake station";
    h.file_name = "Carbon steel pipe to ASME B36.10M for the river intake station.PTBL";
    h.standard = "ASME B36.10M-2018 Welded and Seamless Wrought Steel Pipe, with the owner's additions";
    h.date = "12/18/2026";
    h.version = "3";
    return h;
}

} // namespace

TEST(TablePrintouts, FitThePaperWithLongNames)
{
    // Letter in portrait and landscape, and A5 in portrait: 8, 10.5 and 5.3 inches printable.
    const int widths[] = {11520, 15120, 7630};
    pipe_printout pipes;
    pipes.header = long_header();
    pipes.roughness = "0.0018";
    pipes.hw_c = "140";
    pipes.lines = {"40 extra heavy for the intake\t0.5\t15\t0.622\t0.109\t15.8\t2.77", "80\t0.5\t15\t0.546\t0.147"};
    valve_printout valves;
    valves.header = long_header();
    valves.records = {{"Gate valve", "Gate valve, full port, flanged to the station's own standard", "10",
                       "gate_valve_full_port.ico", "13", "", ""},
                      {"Elbow", "Long radius elbow", "8", "elbow_long_radius_flanged.ico", "14", "", "1.5"}};
    fluid_printout fluid;
    fluid.header = long_header();
    fluid.texts.mol_wt = "18.015";
    fluid.texts.Tc = "647.096";
    fluid.texts.Pc = "22064";
    fluid.texts.liquid_tmin = "273.16";
    fluid.texts.liquid_tmax = "647.096";
    fluid.texts.vapor_tmin = "273.16";
    fluid.texts.vapor_tmax = "1273.15";
    fluid.texts.max_pressure = "100000";
    for (auto& panel : fluid.texts.panels) {
        panel.formula = 1;
        for (auto& c : panel.coefficients) c = "-1.23456789012345E-05";
    }
    for (const int width : widths) {
        SCOPED_TRACE(std::to_string(width) + " twips");
        const page_metrics m = paper(width);
        struct printout {
            const char* name;
            std::vector<printed_page> pages;
        } printouts[] = {
            {"pipes", PipePrintout(pipes)}, {"valves", ValvePrintout(valves)}, {"fluid", FluidPrintout(fluid, m)}};
        for (auto& p : printouts) {
            FitToPage(p.pages, m);
            EXPECT_EQ(faults(p.pages, m), "") << p.name;
        }
    }
}

} // namespace table_printouts_test
