#include <gridsmith/table_printouts.h>

#include <gridsmith/text.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace gridsmith {

namespace {

constexpr int margin = 1000;
constexpr int line_step = 225;
constexpr int right_column = 8120;
constexpr int footer_x = 5200;
constexpr int page_limit = 62;

// Pages on a fixed grid of lines 225 twips apart; "Page n of m" is filled in once the number
// of pages is known.
class grid_pages {
public:
    explicit grid_pages(double points) : points_(points), pages_(1) {}

    int y = line_step;

    void put(int x, const std::string& text, bool bold = false)
    {
        pages_.back().texts.push_back({x, y, text, points_, bold});
    }
    void step(int lines = 1) { y += lines * line_step; }
    void footer()
    {
        footers_.push_back(pages_.back().texts.size());
        put(footer_x, "");
    }
    void new_page()
    {
        pages_.emplace_back();
        y = line_step;
    }
    std::vector<printed_page> finish()
    {
        const std::string count = std::to_string(pages_.size());
        for (std::size_t i = 0; i < pages_.size() && i < footers_.size(); ++i)
            pages_[i].texts[footers_[i]].text = "Page " + std::to_string(i + 1) + " of " + count;
        return std::move(pages_);
    }

private:
    double points_;
    std::vector<printed_page> pages_;
    std::vector<std::size_t> footers_;  // per page, the index of its footer text
};

void header_block(grid_pages& g, const printed_header& h)
{
    g.put(margin, "Table: " + h.table_name);
    g.put(right_column, "File: " + h.file_name);
    g.step();
    g.put(margin, "Standard: " + h.standard);
    g.put(right_column, "Date: " + h.date);
    g.step();
    g.put(margin, "Version: " + h.version);
    g.step();
}

std::string cut_schedule(const std::string& schedule)
{
    return schedule.size() > 15 ? schedule.substr(0, 15) + "..." : schedule;
}

void pipe_headings(grid_pages& g, bool schedule_order, bool us)
{
    const std::string unit = us ? "(in)" : "(mm)";
    if (schedule_order) {
        g.put(1000, "Schedule");
        g.put(2980, "US Nominal");
        g.put(4600, "Metric Nominal");
    } else {
        g.put(1000, "US Nominal");
        g.put(2620, "Metric Nominal");
        g.put(4240, "Schedule");
    }
    g.put(6220, "Inside Dia");
    g.put(7840, "Wall Thickness");
    g.step();
    g.put(schedule_order ? 3220 : 1240, "Size");
    g.put(schedule_order ? 4840 : 2860, "Size");
    g.put(6460, unit);
    g.put(8080, unit);
    g.step();
}

}  // namespace

std::string PrintedFileName(const std::string& path)
{
    const auto slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PrintedDate()
{
    const int n = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, nullptr, 0);
    if (n <= 1) return {};
    std::string date(static_cast<std::size_t>(n), '\0');
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, &date[0], n);
    date.resize(static_cast<std::size_t>(n) - 1);
    return date;
}

std::string PrintedRoughness(const std::string& roughness)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.8f", LeadingNumber(CommaToPoint(roughness)));
    std::string text = CommaToPoint(std::string(buffer));
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    return text;
}

std::vector<printed_page> PipePrintout(const pipe_printout& t)
{
    const bool schedule_order = t.order == pipe_layout::schedule;
    grid_pages g(10);
    g.step(2);
    header_block(g, t.header);
    g.put(margin, "Roughness: " + PrintedRoughness(t.roughness) + (t.us ? " in,      C: " : " mm,      C: ") + t.hw_c);
    g.step(3);
    pipe_headings(g, schedule_order, t.us);
    g.step();

    int counter = 11;
    bool group_open = false;
    std::string previous;
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
        const std::string& line = t.lines[i];
        std::size_t position = 1, start = 0;
        std::string key;
        if (schedule_order) {
            // The schedule field with its TAB, leading blanks dropped.
            const auto tab = line.find('\t');
            key = line.substr(0, tab == std::string::npos ? std::string::npos : tab + 1);
            const auto first = key.find_first_not_of(' ');
            key.erase(0, first == std::string::npos ? key.size() : first);
        } else {
            key = Trim(line.substr(0, 10));
        }
        const bool starts_group = !group_open || key != previous;
        if (starts_group) {
            g.step();
            ++counter;
        }
        if (schedule_order) {
            const std::string schedule = NextWord(line, position, start);
            const std::string us_size = NextField(line, position, start);
            const std::string metric_size = NextField(line, position, start);
            const std::string inside = NextField(line, position, start);
            const std::string wall = NextField(line, position, start);
            if (starts_group) g.put(1000, cut_schedule(schedule));
            g.put(3220, us_size);
            g.put(4840, metric_size);
            g.put(6460, inside);
            g.put(8080, wall);
        } else {
            const std::string us_size = NextField(line, position, start);
            const std::string metric_size = NextField(line, position, start);
            const std::string schedule = NextWord(line, position, start);
            const std::string inside = NextField(line, position, start);
            const std::string wall = NextField(line, position, start);
            if (starts_group) {
                g.put(1240, us_size);
                g.put(2860, metric_size);
            }
            g.put(4480, cut_schedule(schedule));
            g.put(6460, inside);
            g.put(8080, wall);
        }
        g.step();
        ++counter;
        previous = key;
        group_open = true;
        if (counter > page_limit && i + 1 < t.lines.size()) {
            g.step();
            g.footer();
            g.new_page();
            g.step(2);
            pipe_headings(g, schedule_order, t.us);
            g.step();
            counter = 5;
            // A group that goes on over the page end shows its label again.
            group_open = false;
        }
    }
    for (; counter <= page_limit + 1; ++counter) g.step();
    g.footer();
    return g.finish();
}

namespace {

struct valve_column {
    int heading_x, value_x;
    const char* heading;
};
const valve_column valve_columns[] = {
    {1000, 1000, "Device"},   {2710, 2710, "Description"}, {6220, 6490, "Formula"},  {7255, 7525, "Data 1*"},
    {8290, 8560, "Data 2*"}, {9325, 9595, "Data 3*"},      {10360, 10630, "Icon File"},
};

struct key_row {
    const char *number, *description, *data1, *data2, *data3;
};
const key_row formula_key[] = {
    {"1", "Pipe Contraction", "--", "--", "--"},
    {"3", "Pipe Enlargement", "--", "--", "--"},
    {"5", "Reduced seat valve, gradual change in diameter", "L/D", "--", "--"},
    {"7", "Reduced seat valve, abrupt change in diameter", "L/D", "--", "--"},
    {"8", "Elbows and bends", "L/D", "--", "r/d"},
    {"9", "L/D varies with pipe diameter", "L/D", "US max", "Metric max"},
    {"10", "Full seat valves and fittings", "L/D", "--", "--"},
    {"11", "Fixed K", "K", "--", "--"},
    {"12", "Fixed Cv", "Cv", "--", "--"},
};
constexpr int key_data_x[] = {8110, 9145, 10180};

void valve_headings(grid_pages& g)
{
    for (const auto& c : valve_columns) g.put(c.heading_x, c.heading);
    g.step();
}

std::string or_zero(const std::string& value) { return value.empty() ? "0" : value; }

}  // namespace

std::vector<printed_page> ValvePrintout(const valve_printout& t)
{
    grid_pages g(10);
    g.step(2);
    header_block(g, t.header);
    g.step(2);
    valve_headings(g);
    g.step();

    int counter = 9;
    std::string previous;
    const auto& records = t.records;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const valve_record& r = records[i];
        // Device types group by the first ten characters, as the list shows them.
        const std::string key = Trim(r.device.substr(0, 10));
        if (i > 0 && key != previous) {
            g.step();
            ++counter;
        }
        const std::string values[] = {r.device, r.description.substr(0, 33), r.formula, or_zero(r.data1),
                                      or_zero(r.data2), or_zero(r.data3), r.icon};
        for (std::size_t c = 0; c < 7; ++c) g.put(valve_columns[c].value_x, values[c]);
        g.step();
        ++counter;
        if (counter > page_limit && i + 1 < records.size()) {
            g.step();
            g.footer();
            g.new_page();
            g.step(2);
            valve_headings(g);
            g.step();
            counter = 4;
        }
        previous = key;
    }
    // The key needs 14 lines: when they would not fit, it goes on a page of its own.
    if (counter > 45) {
        for (int k = counter; k <= page_limit; ++k) g.step();
        g.footer();
        g.new_page();
        counter = 3;
    }
    g.step(2);
    g.put(1000, "*Key to formulas:");
    g.step();
    g.put(2710, "Formula");
    for (int c = 0; c < 3; ++c) g.put(key_data_x[c], "Data " + std::to_string(c + 1));
    g.step(2);
    for (const auto& row : formula_key) {
        g.put(1000, row.number);
        g.put(2710, row.description);
        g.put(key_data_x[0], row.data1);
        g.put(key_data_x[1], row.data2);
        g.put(key_data_x[2], row.data3);
        g.step();
    }
    for (int k = counter + 15; k <= 64; ++k) g.step();
    g.footer();
    return g.finish();
}

namespace {

// Lines that follow one another at the font's line height, on a new page when the next line
// would not fit.
class flow_pages {
public:
    flow_pages(const page_metrics& page, double points)
        : points_(points), line_(page.line_height(points, false)), height_(page.printable_height),
          width_(page.text_width), pages_(1)
    {
        if (line_ <= 0) line_ = 1;
    }

    // A piece that would start inside the one before it starts a gap after its end instead, so
    // that a long formula never runs into its unit.
    void put(int x, const std::string& text, bool bold = false)
    {
        if (!open_.empty() && width_) {
            const printed_text& before = open_.back();
            x = std::max(x, before.x + width_(before.text, before.points, before.bold) + piece_gap);
        }
        open_.push_back({x, 0, text, points_, bold});
    }
    void end_line()
    {
        if (y_ > 0 && y_ + line_ > height_) {
            pages_.emplace_back();
            y_ = 0;
        }
        for (auto& t : open_) {
            t.y = y_;
            pages_.back().texts.push_back(std::move(t));
        }
        open_.clear();
        y_ += line_;
    }
    std::vector<printed_page> finish()
    {
        if (!open_.empty()) end_line();
        return std::move(pages_);
    }

private:
    static constexpr int piece_gap = 50;  // about a blank of the 8 point font

    double points_;
    int line_, height_;
    std::function<int(const std::string&, double, bool)> width_;
    int y_ = 0;
    std::vector<printed_page> pages_;
    std::vector<printed_text> open_;
};

struct legend_line {
    const char *name, *equation, *unit;
};

const legend_line vapor_pressure_legend[] = {
    {"Formula 1:  polynomial fit,", "Pv = A + BT + CT^2 + DT^3 + ET^4", "KPa as a function of temp K"},
    {"Formula 2:  DIPPR formula,", "Pv = exp(A + B/T + ClnT + DT^E)", "Pa as a function of temp K"},
    {"Formula 3:  Yaws formula,", "logPv = A + B/T + ClogT + D(/10^3)T + E(/10^6)T^2",
     "mm Hg as a function of temp K"},
};

struct property_block {
    const char* heading;
    int panel;  // the editor's panel; -1 for the equation of state
    std::vector<legend_line> legend;
};

const std::vector<property_block>& property_blocks()
{
    static const std::vector<property_block> blocks = {
        {"Vapor Pressure (Bubble Point)",
         VPBP,
         {std::begin(vapor_pressure_legend), std::end(vapor_pressure_legend)}},
        {"Vapor Pressure (Dew Point)",
         VPDP,
         {{"Formula 0:  no formula, pure substance", nullptr, nullptr}, vapor_pressure_legend[0],
          vapor_pressure_legend[1], vapor_pressure_legend[2]}},
        {"Liquid Density",
         LD,
         {{"Formula 0:  no formula, vapor only fluid", nullptr, nullptr},
          {"Formula 1:  polynomial fit,", "Den = A + BT + CT^2 + DT^3 + ET^4", "kg/m^3 as a function of temp K"},
          {"Formula 2:  DIPPR formula,", "Den = A/B^[1.0 + (1.0 - T/C)^D]", "kmol/m^3 as a function of temp K"},
          {"Formula 3:  Yaws formula,", "Den = AB^[-(1.0 - T/Tc)^(2/7)]", "g/cm^3 as a function of temp K"}}},
        {"Liquid Viscosity",
         LV,
         {{"Formula 0:  no formula, vapor only fluid", nullptr, nullptr},
          {"Formula 1:  polynomial fit,", "Vsc = A + BT + CT^2 + DT^3 + ET^4", "cP as a function of temp K"},
          {"Formula 2:  DIPPR formula,", "Vsc = exp(A + B/T + ClnT + DT^E", "Pa-s as a function of temp K"},
          {"Formula 3:  Yaws formula,", "log(Vsc) = A + B/T + C(/10^2)T + D(/10^6)T^2", "cP as a function of temp K"}}},
        {"Vapor Density",
         -1,
         {{"Formula 0:  no formula, liquid only fluid", nullptr, nullptr},
          {"Formula 1:  Ideal gas formula, PV = nRT", nullptr, nullptr},
          {"Formula 2:  Cubic eq of state - Peng-Robinson", nullptr, "A = acentric factor"},
          {"Formula 3:  Cubic eq of state - Redlich-Kwong", nullptr, "B = Kij factor (mixtures only)"},
          {"Formula 4:  Cubic eq of state - Soave", nullptr, "C = Kij factor (mixtures only)"}}},
        {"Vapor Viscosity",
         VV,
         {{"Formula 0:  no formula, liquid only fluid", nullptr, nullptr},
          {"Formula 1:  polynomial fit,", "Vsc = A + BT + CT^2 + DT^3 + ET^4", "cP as a function of temp K"},
          {"Formula 2:  DIPPR formula,", "Vsc = (AT^B)/(1 + C/T + D/T^2)", "Pa-s as a function of temp K"},
          {"Formula 3:  Yaws formula,", "Vsc = A + B(/10^2)T + C(/10^6)T^2", "microP as a function of temp K"}}},
        {"Vapor Heat Capacity",
         VCP,
         {{"Formula 0:  no formula, liquid only fluid", nullptr, nullptr},
          {"Formula 1:  polynomial fit,", "Cp = A + BT + CT^2 + DT^3 + ET^4", "KJ/kmol-K as a function of temp K"},
          {"Formula 2:  DIPPR formula,", "Cp = A + B[(C/T)/sinh(C/T)]^2 + D[(E/T)/cosh(E/T)]^2",
           "J/kmol-K as a function of temp K"},
          {"Formula 3:  Yaws formula,", "Cp = A + B(/10^3)T + C(/10^6)T^2 + D(/10^9)T^3",
           "cal/gmol-K as a function of temp K"}}},
    };
    return blocks;
}

constexpr int equation_peng_robinson = 2, equation_soave = 4;

}  // namespace

std::vector<printed_page> FluidPrintout(const fluid_printout& t, const page_metrics& page)
{
    const fluid_texts& f = t.texts;
    const printed_header& h = t.header;
    flow_pages out(page, 8);
    out.end_line();
    out.end_line();
    out.put(margin, "Table: " + h.table_name);
    out.put(right_column, "File: " + h.file_name);
    out.end_line();
    out.put(margin, "Standard: " + OneLineNotes(h.standard));
    out.put(right_column, "Date: " + h.date);
    out.end_line();
    out.put(margin, "Version: " + h.version + " \tProgCtrl\t7\t1");
    out.end_line();
    const bool liquid = t.state_chosen && f.state != fluid_state::vapor_only;
    const bool vapor = t.state_chosen && f.state != fluid_state::liquid_only;
    if (!t.state_chosen) {
        // Without a state the label stands alone; the empty line below ends it.
        out.put(margin, "Fluid State: ");
    } else {
        out.put(margin, std::string("Fluid State: ") + (liquid && vapor ? "Liquid and Vapor" : liquid ? "Liquid" : "Vapor"));
        out.end_line();
    }
    out.end_line();

    if (t.state_chosen) {
        const int middle = margin + 2538, right = margin + 5076;
        out.put(margin, "Constants", true);
        if (liquid) out.put(middle, "Liquid Temperature Range", true);
        if (vapor)
            out.put(right, liquid ? "Vapor Temperature Range and Maximum Pressure" : "Vapor Temperature Range", true);
        out.end_line();
        out.put(margin, "Molecular Wt:  " + f.mol_wt);
        if (liquid) out.put(middle, "Tmin:  " + f.liquid_tmin + " K");
        if (vapor) out.put(right, "Tmin:  " + f.vapor_tmin + " K");
        out.end_line();
        out.put(margin, "Critical Temperature:  " + f.Tc + " K");
        if (liquid) out.put(middle, "Tmax:  " + f.liquid_tmax + " K");
        if (vapor) out.put(right, "Tmax:  " + f.vapor_tmax + " K");
        out.end_line();
        out.put(margin, "Critical Pressure:  " + f.Pc + " kPa");
        if (vapor) out.put(right, "Pmax:  " + f.max_pressure + " kPa");
        out.end_line();
    }

    static const int coefficient_x[] = {margin + 1662, margin + 3324, margin + 4986, margin + 6648, margin + 8310};
    static const char* const letters[] = {"A = ", "B = ", "C = ", "D = ", "E = "};
    for (const auto& block : property_blocks()) {
        const bool equation = block.panel < 0;
        out.end_line();
        out.end_line();
        out.put(margin, block.heading, true);
        out.end_line();
        const int position = equation ? f.equation : f.panels[block.panel].formula;
        if (position >= 0) {
            const int number = equation ? position : position + FluidPanels()[block.panel].stored_offset;
            out.put(margin, "Formula: " + std::to_string(number));
        } else {
            out.put(margin, "Formula: ");
            // Only the first record keeps its coefficients on the formula's line.
            if (block.panel != VPBP) out.end_line();
        }
        if (equation) {
            const bool uses_factor = f.equation == equation_peng_robinson || f.equation == equation_soave;
            out.put(coefficient_x[0], letters[0] + (uses_factor ? f.acentric_factor : std::string()));
            out.put(coefficient_x[1], letters[1]);
            out.put(coefficient_x[2], letters[2]);
        } else {
            for (int k = 0; k < 5; ++k) out.put(coefficient_x[k], letters[k] + f.panels[block.panel].coefficients[k]);
        }
        out.end_line();
        out.end_line();
        for (const auto& line : block.legend) {
            out.put(margin + 130, line.name);
            if (line.equation) out.put(margin + 2243, line.equation);
            if (line.unit) out.put(margin + 6375, line.unit);
            out.end_line();
        }
    }
    return out.finish();
}

}  // namespace gridsmith
