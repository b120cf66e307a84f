/*
 * Writes a pipe table as TAB-separated text and reads such text back. PipeTableText puts out the
 * header lines and then one Z record for each list line, with the inside diameter and wall in both
 * inches and millimetres. ParsePipeTable keeps the pair that matches the header's unit and returns
 * lines in the schedule layout; bad records are left out and reported in messages. The header
 * lines are read by position, so writer and reader must keep the same order.
 */
#include <gridsmith/pipe_table.h>

#include <gridsmith/text.h>

#include <cstdio>
#include <cstdlib>

namespace gridsmith {

namespace {

constexpr double mm_per_inch = 25.4;

// The list value of a field: its leading number in general form, a zero before a leading point.
std::string list_value(const std::string& field, bool leading_zero)
{
    std::string text = NumberText(LeadingNumber(CommaToPoint(field)));
    // Turns "0.154" into ".154"; ParsePipeTable puts the zero back.
    if (!leading_zero && text.compare(0, 2, "0.") == 0) text.erase(0, 1);
    return text;
}

// A complete decimal number: sign, digits with one optional point, optional exponent.
bool is_number(const std::string& text, double& value)
{
    if (text.empty()) return false;
    std::size_t i = 0, digits = 0;
    if (text[i] == '+' || text[i] == '-') ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    // Rejects a lone sign or point, such as "-" or ".".
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponent;
        if (exponent == 0) return false;
    }
    // Anything left over, as in "4.5in", makes the text no number, and value is left as it was.
    if (i != text.size()) return false;
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

}  // namespace

std::string RoughnessText(double value)
{
    // The point stays when all decimals go: 0.0018 becomes "0.0018", but 1 becomes "1.".
    std::string text = FixedText(value, 8);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    return text;
}

std::string FixedText(double value, int decimals)
{
    // The largest double has 309 digits before the point, which leaves ample room for the few
    // decimals asked for here.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return CommaToPoint(std::string(buffer));
}

std::string FormatNumberText(const std::string& text)
{
    if (text.find_first_of("DEde") == std::string::npos) return text;
    std::string number = text;
    // is_number knows no D exponent, so "1.5D-4" is read as "1.5E-4" and comes out as "0.00015".
    // Text that is still no number goes back unchanged.
    for (char& c : number)
        if (c == 'D' || c == 'd') c = 'E';
    double value = 0;
    if (!is_number(Trim(number), value)) return text;
    // General form without an exponent where one is not needed.
    char buffer[64];
    // This format turns to an exponent for values below 0.0001 or from 1e15 on; those go through
    // NumberText instead.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string plain = buffer;
    if (plain.find('e') != std::string::npos) return NumberText(value);
    return CommaToPoint(plain);
}

std::string PipeTableText(const pipe_table_header& h, const std::vector<std::string>& lines, pipe_layout layout)
{
    std::string out;
    out += "S\t" + h.standard + "\r\n";
    out += "V\t" + h.version + "\tProgCtrl\t7\t1\r\n";
    out += h.us ? "U\r\n" : "M\r\n";
    out += "*\r\n*\tUS\tMetric\tC\r\n";
    const double roughness = LeadingNumber(h.roughness);
    // The header's roughness is in the table's own unit: 0.0018 in a US table is written as 0.0018
    // and 0.04572.
    const double inches = h.us ? roughness : roughness / mm_per_inch;
    const double millimetres = h.us ? roughness * mm_per_inch : roughness;
    out += "R\t" + RoughnessText(inches) + "\t" + RoughnessText(millimetres) + "\t" + h.hw_c + "\r\n";
    out += "*\r\n*\tSchedule\tSize\tSize\tInside Dia\tThickness\tInside Dia\tThickness\r\n";
    out += "*\t\t(in)\t(mm)\t(in)\t(in)\t(mm)\t(mm)\r\n*\r\n";
    for (const auto& line : lines) {
        const pipe_line_fields f = ReadPipeLine(line, layout);
        out += "Z\t" + Trim(f.schedule) + "\t" + list_value(f.us_size, true) + "\t" + list_value(f.metric_size, true) + "\t";
        // The list's inside diameter and wall are in the table's unit, and the other pair is
        // worked out from them. A US line with 4.026 and 0.237 gets 102.260 and 6.020 in
        // millimetres. The inch pair comes first in either case.
        const double inside = LeadingNumber(CommaToPoint(f.inside_dia)), wall = LeadingNumber(CommaToPoint(f.wall));
        if (h.us) {
            out += list_value(f.inside_dia, true) + "\t" + list_value(f.wall, true) + "\t" +
                   FixedText(inside * mm_per_inch, 3) + "\t" + FixedText(wall * mm_per_inch, 3);
        } else {
            out += FixedText(inside / mm_per_inch, 4) + "\t" + FixedText(wall / mm_per_inch, 5) + "\t" +
                   list_value(f.inside_dia, false) + "\t" + list_value(f.wall, false);
        }
        out += "\r\n";
    }
    return out;
}

pipe_file_contents ParsePipeTable(const std::string& bytes)
{
    pipe_file_contents read;
    const std::vector<std::string> lines = SplitLines(bytes);
    std::size_t position = 1, start = 0;
    // Fields start at the first character that is neither blank nor TAB and run to the next TAB.
    auto fields = [&](const std::string& line) {
        std::vector<std::string> out;
        position = 1;
        while (position <= line.size()) {
            std::string word = NextWord(line, position, start);
            if (word.empty()) break;
            out.push_back(word);
        }
        return out;
    };
    // Short lines are allowed: a missing field reads as empty text.
    auto field = [](const std::vector<std::string>& f, std::size_t i) { return i < f.size() ? f[i] : std::string(); };

    std::size_t at = 0;
    if (at < lines.size()) read.header.standard = field(fields(lines[at++]), 1).substr(0, 100);
    if (at < lines.size()) read.header.version = field(fields(lines[at++]), 1);
    // Any mark other than U makes the table metric.
    if (at < lines.size()) read.header.us = field(fields(lines[at++]), 0) == "U";
    while (at < lines.size() && field(fields(lines[at]), 0) == "*") ++at;
    if (at < lines.size()) {
        const auto f = fields(lines[at++]);
        // Field 1 is the roughness in inches and field 2 in millimetres, as PipeTableText writes
        // them.
        read.header.roughness = CommaToPoint(FormatNumberText(field(f, 1)));
        if (!read.header.us) read.header.roughness = CommaToPoint(FormatNumberText(field(f, 2)));
        read.header.hw_c = field(f, 3);
    }

    struct number_field {
        const char* discard;
        const char* truncate;
    };
    // The order is that of the columns after the schedule. Inside diameter and wall come twice, in
    // inches and then in millimetres.
    static const number_field numbers[6] = {
        {"Bad SizeUS value. Discarding this record.", "Your US Size has too many digits. Truncating."},
        {"Bad SizeMetric value. Discarding this record.", "Your Metric Size has too many digits. Truncating."},
        {"Bad InsideDia value. Discarding this record.", "Your InsideDia has too many digits. Truncating."},
        {"Bad WallThk value. Discarding this record.", "Your WallThk has too many digits. Truncating."},
        {"Bad InsideDia value. Discarding this record.", "Your InsideDia has too many digits. Truncating."},
        {"Bad WallThk value. Discarding this record.", "Your WallThk has too many digits. Truncating."},
    };
    int errors = 0;
    for (; at < lines.size(); ++at) {
        const auto f = fields(lines[at]);
        if (field(f, 0) != "Z") continue;
        std::string schedule = field(f, 1);
        if (schedule.size() > 30) {
            schedule.resize(30);
            read.messages.push_back("One of your Schedules is too long. Truncating.");
        }
        std::string values[6];
        bool dropped = false;
        for (int i = 0; i < 6 && !dropped; ++i) {
            std::string text = field(f, static_cast<std::size_t>(i) + 2);
            double value = 0;
            // Missing and zero values fail here as well. All six numbers must pass, including the
            // pair in the other unit, which is not kept.
            bool ok = is_number(text, value) && value != 0;
            if (ok && text.size() > 10) {
                // Only decimals may go: a cut that would change the value's magnitude or
                // drop an exponent discards the record instead.
                const std::string cut = text.substr(0, 10);
                // "4.0260000001" is cut to "4.02600000"; "1234567890.5" is discarded because its
                // point is the eleventh character, and "0.00000000001" because the cut leaves
                // zero.
                const auto point = text.find('.');
                double cut_value = 0;
                ok = point != std::string::npos && point < 10 && text.find_first_of("eE") == std::string::npos &&
                     is_number(cut, cut_value) && cut_value != 0;
                if (ok) {
                    read.messages.push_back(numbers[i].truncate);
                    text = cut;
                }
            }
            if (!ok) {
                read.messages.push_back(numbers[i].discard);
                dropped = true;
                ++errors;
                break;
            }
            if (text[0] == '.') text.insert(0, "0");
            values[i] = text;
        }
        if (!dropped) {
            const bool us = read.header.us;
            // Values 2 and 3 are in inches, 4 and 5 in millimetres.
            read.lines.push_back(FormatPipeLine(
                {schedule, values[0], values[1], us ? values[2] : values[4], us ? values[3] : values[5]},
                pipe_layout::schedule));
        }
        // The eleventh dropped record ends the reading; the lines accepted before it are still
        // returned.
        if (errors > 10) {
            read.messages.push_back("Too many errors. Giving up.");
            break;
        }
    }
    return read;
}

}  // namespace gridsmith
