#include <gridsmith/fluid_table.h>

#include <gridsmith/ids.h>
#include <gridsmith/text.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace gridsmith {

namespace {

const char* const header_comments[] = {
    "* starred lines are ignored by programs",
    "*",
    "*   Mol Wt  Crit Temp   Crit Press  Liquid Range        Vapor Range",
    "*       (K) (kPa)   MinT    MaxT    MinT    MaxT    MaxP",
};

const char* const pressure_formulas[] = {
    "*   1   polynomial fit      Pv = A + BT + CT^2 + DT^3 + ET^4                    KPa as a function of temp K",
    "*   2   DIPPR formula       Pv = exp(A + B/T + ClnT + DT^E)                 Pa as a function of temp K",
    "*   3   Yaws formula        logPv = A + B/T + ClogT + D(10^3)T + E(10^6)T^2                 mm Hg as a "
    "function of temp K",
};

const char* const viscosity_polynomial =
    "*   1   polynomial fit      Vsc = A + BT + CT^2 + DT^3 + ET^4                   cP as a function of temp K";

// The comment lines in front of each property record, P1 to P7.
std::vector<std::vector<std::string>> record_comments()
{
    const std::string liquid_only = "*   0   no formula, liquid only fluid";
    const std::string vapor_only = "*   0   no formula, vapor only fluid";
    return {
        {"*", "*   Formula A   B   C   D   E", "*", "*Vapor Pressure (Bubble Point)", pressure_formulas[0],
         pressure_formulas[1], pressure_formulas[2], "*"},
        {"*", "*Vapor Pressure (Dew Point)", "*   0   no formula, pure substance", pressure_formulas[0],
         pressure_formulas[1], pressure_formulas[2], "*"},
        {"*", "*Liquid Density", vapor_only,
         "*   1   polynomial fit      Den = A + BT + CT^2 + DT^3 + ET^4                   kg/m^3 as a function of "
         "temp K",
         "*   2   DIPPR formula       Den = A/B^[1.0 + (1.0 - T/C)^D]                 kmol/m^3 as a function of "
         "temp K",
         "*   3   Yaws formula        Den = AB^[-(1.0 - T/Tc)^(2/7)]                  g/cm^3 as a function of temp K",
         "*"},
        {"*", "*Liquid Viscosity", vapor_only, viscosity_polynomial,
         "*   2   DIPPR formula       Vsc = exp(A + B/T + ClnT + DT^E                 Pa-s as a function of temp K",
         "*   3   Yaws formula        log(Vsc) = A + B/T + C(10^2)T + D(10^6)T^2                  cP as a function "
         "of temp K",
         "*"},
        {"*", "*Vapor Density", liquid_only, "*   1   Ideal gas formula, PV = nRT",
         "*   2   Cubic eq of state - Peng-Robinson                       A = acentric factor",
         "*   3   Cubic eq of state - Redlich-Kwong                       B = Kij factor (mixtures only)",
         "*   4   Cubic eq of state - Soave                       C = Kji factor (mixtures only)", "*"},
        {"*", "*Vapor Viscosity", liquid_only, viscosity_polynomial,
         "*   2   DIPPR formula       Vsc = (AT^B)/(1 + C/T + D/T^2)                  Pa-s as a function of temp K",
         "*   3   Yaws formula        Vsc = A + B(10^2)T + C(10^6)T^2                 microP as a function of temp "
         "K",
         "*"},
        {"*", "*Vapor Heat Capacity", liquid_only,
         "*   1   polynomial fit      Cp = A + BT + CT^2 + DT^3 + ET^4                    KJ/kmol-K as a function of "
         "temp K",
         "*   2   DIPPR formula       Cp = A + B[(C/T)/sinh((C/T)]^2 + D[(E/T)/cosh(E/T)]^2                   "
         "J/kmol-K as a function of temp K",
         "*   3   Yaws formula        Cp = A + B(10^3)T + C(10^6)T^2 + D(10^9)T^3                 cal/gmol-K as a "
         "function of temp K",
         "*"},
    };
}

// Records P1 to P7 and the panel of each; P5 has none.
const int record_panels[7] = {VPBP, VPDP, LD, LV, -1, VV, VCP};

using labels = std::array<const char*, 5>;
const labels plain = {"A:", "B:", "C:", "D:", "E:"};

// A text the file and Vortano's reader take as a number: the whole text, decimal form.
bool reads_as_number(const std::string& text)
{
    if (text.empty()) return true;  // written as "0"
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    if (end != begin + text.size() || errno == ERANGE || !std::isfinite(value)) return false;
    return text.find_first_of("xXnNiIpP") == std::string::npos;
}

double number(const std::string& text) { return text.empty() ? 0.0 : std::strtod(text.c_str(), nullptr); }

int panel_box(int panel, int coefficient) { return ids::fluid_panel_control(panel, ids::panel_box_A + coefficient); }

// The field filters of the editor's boxes: numbers of the header keep digits and one point.
std::string plain_number(std::string text) { return FilterPlainNumber(text); }
std::string acentric(std::string text) { return FilterNumericEntry(text); }
std::string coefficient(std::string text) { return FilterCoefficientEntry(text); }

}  // namespace

const std::array<fluid_panel_kind, fluid_panel_count>& FluidPanels()
{
    static const std::array<fluid_panel_kind, fluid_panel_count> panels = {{
        {"VPBP", "Vapor Pressure (Bubble Point)", "Vapor Pressure (Bubble Point) Record",
         {{"polynomial fit", "Pv = A + BT + CT^2 + DT^3 + ET^4", "KPa as a function of temp K", plain, false},
          {"DIPPR formula", "Pv = exp(A + B/T + ClnT + DT^E)", "Pa as a function of temp K", plain, false},
          {"Yaws formula", "logPv = A + B/T + ClogT + DT + ET^2", "mm Hg as a function of temp K",
           {"A:", "B:", "C:", "D x 10^3:", "E x 10^6:"}, false}},
         1},
        {"VPDP", "Vapor Pressure (Dew Point)", "",
         {{"no formula, pure substance", "pure substance", "", plain, true},
          {"polynomial fit", "Pv = A + BT + CT^2 + DT^3 + ET^4", "KPa as a function of temp K", plain, false},
          {"DIPPR formula", "Pv = exp(A + B/T + ClnT + DT^E)", "Pa as a function of temp K", plain, false},
          {"Yaws formula", "logPv = A + B/T + ClogT + DT + ET^2", "mm Hg as a function of temp K",
           {"A:", "B:", "C:", "Dx10^3:", "Ex10^6:"}, false}},
         0},
        {"LD", "Liquid Density", "Liquid Density Record",
         {{"no formula, vapor only fluid", "vapor only fluid", "", plain, true},
          {"polynomial fit", "Den = A + BT + CT^2 + DT^3 + ET^4", "kg/m^3 as a function of temp K", plain, false},
          {"DIPPR formula", "Den = A/B^[1.0 + (1.0 - T/C)^D]", "kmol/m^3 as a function of temp K", plain, false},
          {"Yaws formula", "Den = AB^[-(1.0 - T/Tc)^(2/7)]", "g/cm^3 as a function of temp K", plain, false}},
         0},
        {"LV", "Liquid Viscosity", "Liquid Viscosity Record",
         {{"no formula, vapor only fluid", "vapor only fluid", "", plain, true},
          {"polynomial fit", "Vsc = A + BT + CT^2 + DT^3 + ET^4", "cP as a function of temp K", plain, false},
          {"DIPPR formula", "Vsc = exp(A + B/T + ClnT + DT^E", "Pa-s as a function of temp K", plain, false},
          {"Yaws formula", "log(Vsc) = A + B/T + CT + DT^2", "cP as a function of temp K",
           {"A:", "B:", "Cx10^2:", "Dx10^6:", "E:"}, false}},
         0},
        {"VV", "Vapor Viscosity", "Vapor Viscosity Record",
         {{"no formula, liquid only fluid", "liquid only fluid", "", plain, true},
          {"polynomial fit", "Vsc = A + BT + CT^2 + DT^3 + ET^4", "cP as a function of temp K", plain, false},
          {"DIPPR formula", "Vsc = (AT^B)/(1 + C/T + D/T^2)", "Pa-s as a function of temp K", plain, false},
          {"Yaws formula", "Vsc = A + BT + CT^2", "microP as a function of temp K",
           {"A:", "Bx10^2:", "Cx10^6:", "D:", "E:"}, false}},
         0},
        {"VCP", "Vapor Heat Capacity", "Vapor Heat Capacity Record",
         {{"no formula, liquid only fluid", "liquid only fluid", "", plain, true},
          {"polynomial fit", "Cp = A + BT + CT^2 + DT^3 + ET^4", "KJ/kmol-K as a function of temp K", plain, false},
          {"DIPPR formula", "Cp = A + B[(C/T)/sinh(C/T)]^2 + D[(E/T)/cosh(E/T)]^2", "J/kmol-K as a function of temp K",
           plain, false},
          {"Yaws formula", "Cp = A + BT + CT^2 + DT^3", "cal/gmol-K as a function of temp K",
           {"A:", "Bx10^3:", "Cx10^6:", "Dx10^9:", "E:"}, false}},
         0},
    }};
    return panels;
}

const std::vector<std::string>& EquationsOfState()
{
    static const std::vector<std::string> entries = {"no formula, liquid only fluid", "Ideal gas formula, PV = nRT",
                                                     "Peng-Robinson", "Redlich-Kwong", "Soave"};
    return entries;
}

std::string OneLineNotes(const std::string& notes)
{
    std::string line;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const char c = notes[i];
        if (c == '\r' && i + 1 < notes.size() && notes[i + 1] == '\n') continue;  // one blank for CR LF
        line += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    }
    if (line.size() > notes_limit) line.resize(notes_limit);
    return line;
}

fluid_check CheckFluidTable(fluid_texts& t)
{
    using namespace ids;
    const double liquid_min = LeadingNumber(t.liquid_tmin), liquid_max = LeadingNumber(t.liquid_tmax);
    const double vapor_min = LeadingNumber(t.vapor_tmin), vapor_max = LeadingNumber(t.vapor_tmax);

    if (t.version.empty()) return {"Version number not entered.", fluid_version};
    if (t.mol_wt.empty()) return {"Molecular weight not entered.", mol_wt};
    if (t.Tc.empty()) return {"Critical temperature not entered.", Tc};
    if (t.Pc.empty()) return {"Critical pressure not entered.", Pc};
    // The equation list keeps no typed text, so a shown equation is always a chosen one.

    const fluid_check no_equation{"Equation of state not selected.", st_equation};
    const fluid_check liquid_tmin_missing{"Liquid minimum temperature not entered.", ids::liquid_tmin};
    const fluid_check liquid_tmax_missing{"Liquid maximum temperature not entered.", ids::liquid_tmax};
    const fluid_check vapor_tmin_missing{"Vapor minimum temperature not entered.", ids::vapor_tmin};
    const fluid_check vapor_tmax_missing{"Vapor maximum temperature not entered.", ids::vapor_tmax};
    const fluid_check pressure_missing{"Maximum pressure not entered.", ids::max_pressure};
    const fluid_check liquid_order{"Liquid minimum temperature must be less than liquid maximum temperature.",
                                   ids::liquid_tmin};
    const fluid_check vapor_order{"Vapor minimum temperature must be less than vapor maximum temperature.",
                                  ids::vapor_tmin};

    // Filling an empty acentric factor never skips the checks of the ranges: a table without
    // them is one Vortano cannot use.
    bool liquid_range = false, vapor_range = false;
    switch (t.state) {
    case fluid_state::both:
        if (t.equation < 0) return no_equation;
        if (t.acentric_factor.empty() && (t.equation == 2 || t.equation == 4)) t.acentric_factor = "0";
        if (t.liquid_tmin.empty()) return liquid_tmin_missing;
        if (t.liquid_tmax.empty()) return liquid_tmax_missing;
        if (t.vapor_tmin.empty()) return vapor_tmin_missing;
        if (t.vapor_tmax.empty()) return vapor_tmax_missing;
        if (t.max_pressure.empty()) return pressure_missing;
        liquid_range = vapor_range = true;
        break;
    case fluid_state::liquid_only:
        t.equation = 0;
        t.acentric_factor = "0";
        if (t.liquid_tmin.empty()) return liquid_tmin_missing;
        if (t.liquid_tmax.empty()) return liquid_tmax_missing;
        liquid_range = true;
        break;
    case fluid_state::vapor_only:
        if (t.equation < 0) return no_equation;
        if (t.acentric_factor.empty() && t.equation != 0) t.acentric_factor = "0";
        if (t.vapor_tmin.empty()) return vapor_tmin_missing;
        if (t.vapor_tmax.empty()) return vapor_tmax_missing;
        if (t.max_pressure.empty()) return pressure_missing;
        vapor_range = true;
        break;
    }

    // Every number is read before anything is written, and none that the tables' readers would
    // take as infinity or as 0 is written.
    const std::pair<const std::string*, std::pair<const char*, int>> header[] = {
        {&t.mol_wt, {"Molecular weight", mol_wt}},
        {&t.Tc, {"Critical temperature", Tc}},
        {&t.Pc, {"Critical pressure", Pc}},
        {&t.liquid_tmin, {"Liquid minimum temperature", ids::liquid_tmin}},
        {&t.liquid_tmax, {"Liquid maximum temperature", ids::liquid_tmax}},
        {&t.vapor_tmin, {"Vapor minimum temperature", ids::vapor_tmin}},
        {&t.vapor_tmax, {"Vapor maximum temperature", ids::vapor_tmax}},
        {&t.max_pressure, {"Maximum pressure", ids::max_pressure}},
        {&t.acentric_factor, {"Acentric factor", acentric_factor}},
    };
    for (const auto& field : header) {
        const std::string refused = RefusedNumber(field.second.first, *field.first, false);
        if (!refused.empty()) return {refused, field.second.second};
    }
    const char* const letters = "ABCDE";
    for (int p = 0; p < fluid_panel_count; ++p)
        for (int k = 0; k < 5; ++k) {
            const std::string& text = t.panels[p].coefficients[k];
            const std::string name = std::string("Coefficient ") + letters[k] + " of the " + FluidPanels()[p].caption;
            if (!reads_as_number(text)) return {name + " formula is not a number.", panel_box(p, k)};
            const std::string refused = RefusedNumber(name + " formula", text, true);
            if (!refused.empty()) return {refused, panel_box(p, k)};
        }
    // The order of a range only once its numbers are ones the box takes: a maximum typed as -3
    // is named, not taken for one below the minimum.
    if (liquid_range && !(liquid_min < liquid_max)) return liquid_order;
    if (vapor_range && !(vapor_min < vapor_max)) return vapor_order;
    return {};
}

std::vector<std::string> IncompleteFluidRecords(const fluid_texts& t)
{
    std::vector<std::string> captions;
    auto all_zero = [](const fluid_panel& panel) {
        for (const auto& c : panel.coefficients)
            if (number(c) != 0) return false;
        return true;
    };
    auto incomplete = [&](int p) { return t.panels[p].formula < 0 || all_zero(t.panels[p]); };
    const bool liquid = t.state != fluid_state::vapor_only, vapor = t.state != fluid_state::liquid_only;
    if (incomplete(VPBP)) captions.push_back(FluidPanels()[VPBP].record_caption);
    if (liquid && incomplete(LD)) captions.push_back(FluidPanels()[LD].record_caption);
    if (liquid && incomplete(LV)) captions.push_back(FluidPanels()[LV].record_caption);
    if (vapor && t.equation <= 0) captions.push_back("Equation of State");
    if (vapor && incomplete(VV)) captions.push_back(FluidPanels()[VV].record_caption);
    if (vapor && incomplete(VCP)) captions.push_back(FluidPanels()[VCP].record_caption);
    return captions;
}

std::string FluidTableText(fluid_texts& t)
{
    std::string out;
    auto line = [&](const std::string& text) { out += text + "\r\n"; };
    auto or_zero = [](const std::string& text) { return text.empty() ? std::string("0") : text; };

    line("S\t" + t.notes);
    line("V\t" + t.version + " \tProgCtrl\t7\t1");
    for (const char* comment : header_comments) line(comment);
    // A fluid of one state writes "1" where the other state's range would be: Vortano refuses a
    // data record that holds a zero.
    const bool liquid_only = t.state == fluid_state::liquid_only, vapor_only = t.state == fluid_state::vapor_only;
    line("Data\t" + t.mol_wt + "\t" + t.Tc + "\t" + t.Pc + "\t" + (vapor_only ? "1" : or_zero(t.liquid_tmin)) + "\t" +
         (vapor_only ? "1" : or_zero(t.liquid_tmax)) + "\t" + (liquid_only ? "1" : or_zero(t.vapor_tmin)) + "\t" +
         (liquid_only ? "1" : or_zero(t.vapor_tmax)) + "\t" + (liquid_only ? "1" : or_zero(t.max_pressure)));

    const auto comments = record_comments();
    for (int r = 0; r < 7; ++r) {
        for (const auto& comment : comments[r]) line(comment);
        std::string record = "P" + std::to_string(r + 1) + "\t";
        const int p = record_panels[r];
        if (p < 0) {
            record += std::to_string(t.equation < 0 ? 0 : t.equation) + "\t" + t.acentric_factor + "\t0\t0\t0\t0";
        } else {
            fluid_panel& panel = t.panels[p];
            // The other state's records of a fluid of one state keep what was typed, in the file
            // and the form: the ranges mark the state, and going back to both states finds them.
            for (auto& c : panel.coefficients) c = or_zero(c);
            record += std::to_string(panel.formula < 0 ? 0 : panel.formula + FluidPanels()[p].stored_offset);
            for (const auto& c : panel.coefficients) record += "\t" + c;
        }
        line(record);
    }
    line("*");
    return out;
}

bool ReadFluidText(const std::string& bytes, fluid_texts& t, std::string& problem)
{
    const std::vector<std::string> lines = SplitLines(bytes);
    std::size_t at = 0;
    auto fields = [](const std::string& text) {
        std::vector<std::string> words;
        std::size_t position = 1, start = 0;
        for (;;) {
            const std::string word = NextField(text, position, start);
            if (word.empty()) break;
            words.push_back(word);
        }
        return words;
    };
    if (at < lines.size()) {
        std::size_t position = 1, start = 0;
        NextField(lines[at], position, start);
        t.notes = OneLineNotes(NextWord(lines[at], position, start));
        ++at;
    }
    if (at < lines.size()) {
        const auto words = fields(lines[at]);
        t.version = words.size() > 1 ? words[1] : std::string();
        ++at;
    }
    // Each record is searched onwards from the last one found.
    std::vector<std::string> found;
    auto find = [&](const std::string& kind) -> const std::vector<std::string>* {
        for (; at < lines.size(); ++at) {
            found = fields(lines[at]);
            if (!found.empty() && found[0] == kind) {
                ++at;
                return &found;
            }
        }
        problem = "The table ends before its " + kind + " record.";
        return nullptr;
    };
    auto field = [](const std::vector<std::string>& words, std::size_t i) {
        return i < words.size() ? words[i] : std::string();
    };

    const auto* data = find("Data");
    if (!data) return false;
    std::string* const numbers[] = {&t.mol_wt,      &t.Tc,         &t.Pc,         &t.liquid_tmin,
                                    &t.liquid_tmax, &t.vapor_tmin, &t.vapor_tmax, &t.max_pressure};
    for (std::size_t i = 0; i < 8; ++i) *numbers[i] = plain_number(field(*data, i + 1));
    if (t.liquid_tmax != t.liquid_tmin && t.vapor_tmax != t.vapor_tmin) {
        t.state = fluid_state::both;
    } else if (t.liquid_tmax != t.liquid_tmin) {
        t.state = fluid_state::liquid_only;
        t.vapor_tmin.clear();
        t.vapor_tmax.clear();
        t.max_pressure.clear();
        t.acentric_factor.clear();
    } else {
        t.state = fluid_state::vapor_only;
        t.liquid_tmin.clear();
        t.liquid_tmax.clear();
    }

    for (int r = 0; r < 7; ++r) {
        const std::string kind = "P" + std::to_string(r + 1);
        const auto* record = find(kind);
        if (!record) return false;
        const std::string number_text = field(*record, 1);
        char* end = nullptr;
        const double value = std::strtod(number_text.c_str(), &end);
        if (number_text.empty() || end != number_text.c_str() + number_text.size() || !(value > -32768.5) ||
            !(value < 32767.5)) {
            problem = "The " + kind + " record has no formula number.";
            return false;
        }
        const int n = static_cast<int>(std::nearbyint(value));  // a half goes to the even neighbour
        const int p = record_panels[r];
        if (p < 0) {
            t.equation = n <= 0 ? 0 : (n <= 4 ? n : -1);
            const std::string a = field(*record, 2);
            if (a.empty() || !reads_as_number(a)) {
                problem = "The P5 record has no acentric factor.";
                return false;
            }
            if (number(a) != 0) t.acentric_factor = acentric(a);
            continue;
        }
        fluid_panel& panel = t.panels[p];
        const int entries = static_cast<int>(FluidPanels()[p].entries.size());
        if (p == VPBP) {
            panel.formula = n >= 1 && n <= 3 ? n - 1 : -1;
        } else if (p == VPDP) {
            panel.formula = n >= 0 && n < entries ? n : -1;
        } else {
            panel.formula = n <= 0 ? 0 : (n < entries ? n : -1);
            if (n <= 0 && (p == LD || p == LV)) t.state = fluid_state::vapor_only;
            if (n <= 0 && p == VV) t.state = fluid_state::liquid_only;
        }
        for (int k = 0; k < 5; ++k) panel.coefficients[k] = coefficient(field(*record, 2 + k));
    }
    return true;
}

}  // namespace gridsmith
