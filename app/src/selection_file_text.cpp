/*
 * Converts the fields of a selection file to text and back, and walks a file held in memory line
 * by line. A line taken by line_cursor is cut by split inside field_reader, whose readers answer
 * empty text or 0 for a field that is absent or unusable. Callers that cannot accept such a value
 * reject the file through refuse_unless.
 */
#include "selection_file_text.h"

#include <tdr/utility/percent_encoding.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace selection_file_text {

void refuse_unless(bool readable, const char* what)
{
    if (!readable) throw std::invalid_argument(std::string("The selection file holds ") + what + ".");
}

std::string field(const std::string& text)
{
    if (text.empty()) return ".";
    // Left as it is, this text would come back empty, because text_of takes a bare point for the
    // placeholder.
    if (text == ".") return "%2E";
    return PercentEncodeChars(text, "%\t\r\n");
}

std::string text_of(const std::string& field) { return field == "." ? std::string() : PercentDecode(field); }

std::string exact(double value)
{
    char text[64];
    // 0.1 passes at 15 digits, while 0.1 + 0.2 needs all 17. NaN equals nothing, so it leaves the
    // loop with its 17-digit text.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        // "a", TAB, TAB, "b" gives three fields, the middle one empty; an empty line gives one
        // empty field.
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

const std::string& field_reader::next()
{
    if (position_ >= fields_.size()) {
        // Counting goes on past the end, so position() tells how many fields were asked for.
        ++position_;
        return empty_;
    }
    return fields_[position_++];
}

const std::string& field_reader::at(std::size_t index) const
{
    return index < fields_.size() ? fields_[index] : empty_;
}

double field_reader::to_double(const std::string& text)
{
    // A field that is not a number counts as 0, as the C scanners leave their target.
    const double value = std::strtod(text.c_str(), nullptr);
    // strtod also accepts "inf" and "nan" and overflows to infinity.
    return std::isfinite(value) ? value : 0.0;
}

int field_reader::to_int(const std::string& text)
{
    // strtol sets errno on overflow but does not clear it, so an older ERANGE would turn a good
    // number into 0.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN) return 0;
    return static_cast<int>(value);
}

bool line_cursor::required(std::string& line)
{
    const std::size_t size = data_.size();
    // The LF is skipped here, on the call after its CR. After "A", CR, LF the first call therefore
    // answers true and at_end() is still false; the next gives an empty line and false.
    if (position_ < size && position_ > 0 && data_[position_] == '\n' && data_[position_ - 1] == '\r') ++position_;
    const std::size_t cr = data_.find('\r', position_);
    if (cr == std::string::npos) {
        line = position_ < size ? data_.substr(position_) : std::string();
        position_ = size;
        return false;
    }
    line = data_.substr(position_, cr - position_);
    position_ = cr + 1;
    return position_ < size;
}

bool line_cursor::at_end() const { return position_ >= data_.size(); }

} // namespace selection_file_text
