/*
 * Converts between the text and the values of table data: it cuts lines into fields, checks and
 * mends typed numbers, and turns numbers into text and back. NextWord and NextField walk along a
 * line through a one-based position, which the caller starts at 0 and hands back on the next call;
 * a position past the end means the line is used up. The entry filters share FirstRefusedInNumber
 * for the check and mend_number for a missing leading zero. Numbers are written with a point even
 * where the locale uses a comma.
 */
#include <gridsmith/text.h>

#include <tdr/utility/entry_filter.h>
#include <tdr/utility/number_fits.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace gridsmith {

namespace {

bool is_gap(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Leading spaces and tabs are skipped, but only a tab ends the word, so it may contain spaces. "A
// B\tC" gives "A B" with start 1 and position 4, then "C" with start 5 and position 6. When
// nothing is left, start keeps its old value.
std::string NextWord(const std::string& line, std::size_t& position, std::size_t& start)
{
    const std::size_t length = line.size();
    if (position > length) return {};
    std::size_t i = position == 0 ? 1 : position;
    while (i <= length && is_gap(line[i - 1])) ++i;
    if (i > length) {
        position = length + 1;
        return {};
    }
    start = i;
    std::size_t end = i;
    while (end <= length && line[end - 1] != '\t') ++end;
    position = end;
    return line.substr(i - 1, end - i);
}

// Here a space ends a field as well as a tab. A position above 1 first skips the rest of the field
// it stands in, so a call from the middle of a field moves on to the next one. "10 20" gives "10"
// with position 3, then "20" with position 6.
std::string NextField(const std::string& line, std::size_t& position, std::size_t& start)
{
    const std::size_t length = line.size();
    if (position > length) return {};
    std::size_t i = position == 0 ? 1 : position;
    if (i > 1) {
        while (i <= length && !is_gap(line[i - 1])) ++i;
        if (i > length) {
            position = length + 1;
            return {};
        }
    }
    while (i <= length && is_gap(line[i - 1])) ++i;
    if (i > length) {
        position = length + 1;
        return {};
    }
    start = i;
    std::size_t end = i;
    while (end <= length && !is_gap(line[end - 1])) ++end;
    position = end;
    return line.substr(i - 1, end - i);
}

std::string CommaToPoint(const std::string& value)
{
    std::string out = value;
    for (char& c : out)
        if (c == ',') c = '.';
    return out;
}

std::string CommaToPoint(double value) { return CommaToPoint(NumberText(value)); }

// Returns the index of the first character that does not fit, or npos if all do: "1.2.3" gives 3,
// its second point. Only characters and their counts are checked, so an empty text passes.
std::size_t FirstRefusedInNumber(const std::string& text, number_entry kind)
{
    int points = 0, minuses = 0, exponents = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        bool ok = true;
        if (c >= '0' && c <= '9') {
        } else if (c == '.') {
            ok = ++points <= 1;
        } else if (kind == number_entry::coefficient && c == '-') {
            // Two minuses are allowed: one for the number and one for its exponent, as in
            // "-1.5e-3".
            ok = ++minuses <= 2;
        } else if (kind == number_entry::coefficient && (c == 'e' || c == 'E')) {
            ok = ++exponents <= 1;
        } else {
            ok = false;
        }
        if (!ok) return i;
    }
    return std::string::npos;
}

namespace {

// What each kind of box shows for what it takes: a "0" before a leading point, and in a
// coefficient box before the point of a leading "-.".
void mend_number(std::string& text, number_entry kind, std::size_t& caret)
{
    if (kind == number_entry::plain) return;
    if (!text.empty() && text[0] == '.') {
        text.insert(0, "0");
        // The caret moves with the inserted zero, so typing goes on behind the same character as
        // before.
        ++caret;
    } else if (kind == number_entry::coefficient && text.compare(0, 2, "-.") == 0) {
        text.replace(0, 1, "-0");
        ++caret;
    }
}

std::string filter_whole_text(std::string& text, number_entry kind)
{
    // No box is involved here, so the caret is only a placeholder for mend_number.
    std::size_t caret = 0;
    mend_number(text, kind, caret);
    // One refused character empties the whole text; the caller's string is changed as well as
    // returned.
    if (FirstRefusedInNumber(text, kind) != std::string::npos) text.clear();
    return text;
}

}  // namespace

std::string FilterNumericEntry(std::string& text) { return filter_whole_text(text, number_entry::numeric); }

std::string FilterPlainNumber(std::string& text) { return filter_whole_text(text, number_entry::plain); }

std::string FilterCoefficientEntry(std::string& text) { return filter_whole_text(text, number_entry::coefficient); }

namespace {

// A minus typed before the number of a box that takes no sign stays, to be refused by name when
// the record is saved: taking it away would leave the number of the opposite sign.
std::size_t first_refused_in_box(const std::string& text, number_entry kind)
{
    if (kind == number_entry::coefficient || text.empty() || text[0] != '-') return FirstRefusedInNumber(text, kind);
    const std::size_t refused = FirstRefusedInNumber(text.substr(1), kind);
    // The index counts from after the minus, so it moves up by one: "-1x" gives 1 for "1x" and
    // thus 2. Adding one to npos would wrap to 0 and refuse the minus itself.
    return refused == std::string::npos ? refused : refused + 1;
}

}  // namespace

std::string FilterNumberBox(HWND box, number_entry kind)
{
    // Vortano's key filter: the tables read a comma as the point, so a comma typed is the point.
    tdr::utility::number_rule rule;
    rule.sign = rule.exponent = kind == number_entry::coefficient;
    return tdr::utility::filter_number_entry(
        box, rule, [kind](const std::string& text) { return first_refused_in_box(text, kind); },
        [kind](std::string& text, std::size_t& caret) { mend_number(text, kind, caret); });
}

// An empty result means the number is accepted; otherwise it is the message to show. The text is
// quoted as typed, while the size check sees it with points for commas.
std::string RefusedNumber(const std::string& name, const std::string& text, bool takes_sign)
{
    if (!takes_sign && Trim(text).compare(0, 1, "-") == 0) return name + " cannot be negative: " + text;
    if (!tdr::utility::number_text_fits(CommaToPoint(text))) return name + " is too large or too small: " + text;
    return {};
}

// Reads the number at the start of the text and ignores what follows: "12.5 mm" gives 12.5, "0x10"
// gives 0 and "1,5" gives 1. Text without a digit gives 0, the same as a real zero.
double LeadingNumber(const std::string& text)
{
    // Only the plain decimal form counts: no hexadecimal, "inf" or "nan" as strtod would take.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t begin = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    // The exponent counts only if a digit follows it, so "3e+" is read as 3 and "3e2" as 300.
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            end = j;
        }
    }
    const std::string number = text.substr(begin, end - begin);
    return std::strtod(number.c_str(), nullptr);
}

std::string NumberText(double value)
{
    char buffer[64];
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 is written as 0.3. The C
    // library may write a comma for the point in some locales, which the next step turns back.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text = CommaToPoint(std::string(buffer));
    // The exponent is written with a capital letter, as the lists and files have always shown it.
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

// A CR, an LF or a CR LF pair ends a line, and blank lines are kept. "a\r\n\r\nb" gives "a", ""
// and "b"; a line end at the very end adds no empty line.
std::vector<std::string> SplitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Only spaces are cut; tabs stay.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

int CompareNoCase(const std::string& a, const std::string& b)
{
    const int r = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                                 b.data(), static_cast<int>(b.size()));
    // The system call answers 1, 2 or 3, which becomes -1, 0 or 1. Its failure value 0 counts as
    // equal.
    return r == 0 ? 0 : r - CSTR_EQUAL;
}

}  // namespace gridsmith
