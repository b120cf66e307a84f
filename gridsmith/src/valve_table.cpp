/*
 * Turns a valve table from tab-separated file text into records and back, and supplies the list's
 * row texts, its sort order and the formula catalogue. ReadValveFile passes the file's bytes to
 * ParseValveTable, and ValveTableText writes the records out again in the same column order. Two
 * fixed rows belong to the file only: reading drops them and writing puts them back.
 */
#include <gridsmith/valve_table.h>

#include <gridsmith/files.h>
#include <gridsmith/text.h>

#include "shell_sort.h"

#include <windows.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <utility>

namespace gridsmith {

// "Other" is spelled out again in the fixed rows, in is_reserved and in the position test of
// ValveTableText, so a change here has to be made there too.
const char* const valve_device_types[5] = {"Fitting", "Valve", "Check Valve", "Bend", "Other"};

namespace {

// is_reserved must keep matching the device, description, formula and icon of these rows.
// Otherwise a row read back stays as a record, and every further read and write adds another copy.
const char* const fixed_k_row = "Z\tOther\tFixed K\t20\t0\t0\t0\t13\r\n";
const char* const fixed_cv_row = "Z\tOther\tFixed Cv\t21\t0\t0\t0\t14\r\n";

std::string padded(const std::string& text, std::size_t width)
{
    // Longer text is returned whole, not cut, so a 14-letter device makes its column wider than
    // 12.
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

std::string valve_or_zero(const std::string& text)
{
    const std::string t = Trim(text);
    return t.empty() ? "0" : t;
}

bool is_reserved(const valve_record& r)
{
    // The data fields are not compared, so a row with these four texts is dropped whatever its
    // numbers are.
    return r.device == "Other" && ((r.description == "Fixed K" && r.formula == "20" && r.icon == "13") ||
                                   (r.description == "Fixed Cv" && r.formula == "21" && r.icon == "14"));
}

// A formula text of digits only is a whole number; anything else stays as it is.
std::string whole_number_text(const std::string& text)
{
    const std::string t = Trim(text);
    // Nine digits reach at most 999999999, which fits the 32-bit long of Windows; a longer number
    // could make stol throw, so it stays as text. "007" becomes "7".
    if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) return text;
    return std::to_string(std::stol(t));
}

std::string number_again(const std::string& text)
{
    const std::string t = Trim(text);
    return t.empty() ? "0" : NumberText(LeadingNumber(CommaToPoint(t)));
}

// The texts compare as the list shows them: filled with blanks to their column.
bool text_greater(const std::string& a, const std::string& b, std::size_t width)
{
    const int r = CompareNoCase(padded(a, width), padded(b, width));
    if (r != 0) return r > 0;
    return false;
}

}  // namespace

std::string ValveTableText(const valve_table& table)
{
    std::string out;
    out += "S\t" + table.standard + "\r\n";
    out += "V\t" + table.version + "\tProgCtrl\t7\t1\r\n";
    out += "*\r\n";
    out += "*\tDevice\tDescription\tFormula\tData 1\tData 2\tData 3\tIcon File\r\n";
    out += "*\r\n";
    // With Bend, Other and Valve records the fixed rows land between Other and Valve. If no device
    // sorts beyond "Other", or the table is empty, the flag is still false after the loop and they
    // go last.
    bool reserved_written = false;
    for (const auto& r : table.records) {
        // Before the first row whose list text begins beyond "Other" in character codes.
        if (!reserved_written && padded(r.device, 12).substr(0, 5) > "Other") {
            out += fixed_k_row;
            out += fixed_cv_row;
            reserved_written = true;
        }
        out += "Z\t" + Trim(r.device) + "\t" + Trim(r.description) + "\t" + Trim(r.formula) + "\t" + valve_or_zero(r.data1) +
               "\t" + valve_or_zero(r.data2) + "\t" + valve_or_zero(r.data3) + "\t" + Trim(r.icon) + "\r\n";
    }
    if (!reserved_written) {
        out += fixed_k_row;
        out += fixed_cv_row;
    }
    return out;
}

valve_table ParseValveTable(const std::string& bytes)
{
    valve_table table;
    const std::vector<std::string> lines = SplitLines(bytes);
    std::size_t position = 1, start = 0;
    // Skips the leading letter of a header line and returns the value behind it, or an empty text
    // when the file has no such line.
    auto second_word = [&](std::size_t index) {
        if (index >= lines.size()) return std::string();
        position = 1;
        NextWord(lines[index], position, start);
        return NextWord(lines[index], position, start);
    };
    table.standard = second_word(0);
    table.version = second_word(1);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        position = 1;
        if (NextWord(line, position, start) != "Z") continue;
        // The position carries over from call to call, so these reads must keep the column order
        // of ValveTableText. There the icon comes last, while ValveRowText shows it before the
        // data.
        valve_record r;
        r.device = NextWord(line, position, start);
        r.description = NextWord(line, position, start);
        r.formula = NextField(line, position, start);
        r.data1 = NextField(line, position, start);
        r.data2 = NextField(line, position, start);
        r.data3 = NextField(line, position, start);
        r.icon = NextField(line, position, start);
        if (!is_reserved(r)) table.records.push_back(r);
    }
    return table;
}

bool ReadValveFile(const std::string& path, valve_table& table)
{
    std::string bytes;
    // On failure the caller's table stays as it was; on success its old content is replaced as a
    // whole.
    if (!ReadFileBytes(path, bytes)) return false;
    table = ParseValveTable(bytes);
    return true;
}

std::string ValveRowText(const valve_record& r, valve_row_layout layout)
{
    // Cutting to 33 and filling to 34 leaves at least one blank behind the description.
    std::string row = padded(r.device, 12) + "\t" + padded(r.description.substr(0, 33), 34) + "\t";
    if (layout == valve_row_layout::loaded) {
        row += padded(r.formula, 15) + "\t" + r.icon + "     \t" + r.data1 + "     \t" + r.data2 + "     \t" + r.data3;
    } else {
        // A two-digit formula makes this column 15 wide in both layouts, but "5" gives 15 in the
        // loaded layout and 14 here.
        row += r.formula + std::string(13, ' ') + "\t" + r.icon + "\t" + r.data1 + "\t" + r.data2 + "\t" + r.data3;
    }
    return row;
}

void SortValveList(std::vector<valve_record>& records)
{
    for (auto& r : records) {
        // The caller's records themselves are rewritten, so a later ValveTableText writes these
        // number texts.
        r.formula = whole_number_text(r.formula);
        r.data1 = number_again(r.data1);
        r.data2 = number_again(r.data2);
        r.data3 = number_again(r.data3);
    }
    // Device types that differ only in letter case must not interleave: their exact texts
    // break the tie, so each run of one device type stays together.
    ShellSort(records, 0, records.size(), [](const valve_record& a, const valve_record& b) {
        // "Valve" and "valve" tie here, and so do "Valve" and "Valve " once padded; the exact
        // comparison puts "Valve" first in both cases.
        if (text_greater(a.device, b.device, 12)) return true;
        if (text_greater(b.device, a.device, 12)) return false;
        return a.device > b.device;
    });
    for (std::size_t first = 0; first < records.size();) {
        std::size_t end = first + 1;
        while (end < records.size() && records[end].device == records[first].device) ++end;
        // The third argument is a count, not an end: a run from 4 up to but not including 7 passes
        // 4 and 3.
        ShellSort(records, first, end - first, [](const valve_record& a, const valve_record& b) {
            return text_greater(a.description, b.description, 34);
        });
        first = end;
    }
}

const std::vector<valve_formula>& ValveFormulas()
{
    // The last two messages stand in the opposite order to the last two labels: for formula 8
    // "r/d:" is the second label, but its message comes last. The list is built on the first call
    // and not changed afterwards, so pointers to its entries stay valid.
    static const std::vector<valve_formula> formulas = {
        {1, "Formula 1 - Pipe contraction", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {3, "Formula 3 - Pipe enlargment", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {5, "Formula 5 - Reduced seat valve, gradual change in diameter", "L/D:", nullptr, nullptr,
         "Numeric data must be enter for the L/D coefficient.", nullptr, nullptr},
        {7, "Formula 7 - Reduced seat valve, abrupt change in diameter", "L/D:", nullptr, nullptr,
         "L/D coefficient not entered.", nullptr, nullptr},
        {8, "Formula 8 - Elbows and bends", "L/D:", "r/d:", nullptr, "L/D coefficient not entered.", nullptr,
         "r/d not entered."},
        {9, "Formula 9 - L/D varies with pipe diameter", "L/D:", "Metric Max:", "US Max:",
         "L/D coefficient not entered.", "Maximum US size not entered.", "Maximum metric size not entered."},
        {10, "Formula 10 - Full seat valves and fittings", "L/D:", nullptr, nullptr, "L/D coefficient not entered.",
         nullptr, nullptr},
        {11, "Formula 11 - Fixed K", "K:", nullptr, nullptr, "K value not entered.", nullptr, nullptr},
        {12, "Formula 12 - Fixed Cv", "Cv:", nullptr, nullptr, "Cv value not entered.", nullptr, nullptr},
        {13, "Formula 13 - Cv varies with pipe diameter", "Cv:", "Metric Max:", "US Max:",
         "Cv coefficient not entered.", "Maximum US size not entered.", "Maximum metric size not entered."},
    };
    return formulas;
}

const valve_formula* FindValveFormula(int number)
{
    for (const auto& f : ValveFormulas())
        if (f.number == number) return &f;
    // Numbers without an entry, such as 2 or the 20 and 21 of the fixed rows, end here, so callers
    // have to test for null.
    return nullptr;
}

}  // namespace gridsmith
