#pragma once
// The text layer of selection files: fields, their escapes and placeholders, numbers that read
// back to the same double, and a cursor over the lines of a file read into memory.

#include <cstddef>
#include <string>
#include <vector>

namespace selection_file_text {

// A text field: TAB, CR, LF and '%' become "%09", "%0d", "%0a" and "%25", so that a field never
// splits its line; an empty text is the placeholder ".", a text that is just "." is "%2E".
std::string field(const std::string& text);
// The reverse: "." is empty, "%" and two hexadecimal digits give that byte, anything else stays.
std::string text_of(const std::string& field);

// The shortest "%.*g" text (15 to 17 digits) that reads back as the very same double.
std::string exact(double value);

// A value no list can have makes a list that means nothing: the file is refused as unreadable
// (an exception that the reader answers as a file it could not read).
void refuse_unless(bool readable, const char* what);

// Splits a line at every TAB; empty fields keep their place.
std::vector<std::string> split(const std::string& line);

// Fields of one line taken in order; past the end every field is empty.
class field_reader {
public:
    explicit field_reader(const std::string& line) : fields_(split(line)) {}
    const std::string& next();
    const std::string& at(std::size_t index) const;
    std::size_t position() const { return position_; }
    void skip(std::size_t count) { position_ += count; }
    double number() { return to_double(next()); }
    int whole() { return to_int(next()); }

    static double to_double(const std::string& text);
    static int to_int(const std::string& text);

private:
    std::vector<std::string> fields_;
    std::size_t position_ = 0;
    std::string empty_;
};

// Lines of a file in memory as the program's line reader gives them: a line ends at CR, the LF
// right after a CR belongs to no line.
class line_cursor {
public:
    explicit line_cursor(const std::string& data) : data_(data) {}
    // The next line. True when the line was ended by its CR and more of the file follows it:
    // a line that the file's end cuts short, or the last one without a line break, is false.
    bool required(std::string& line);
    bool at_end() const;

private:
    const std::string& data_;
    std::size_t position_ = 0;
};

} // namespace selection_file_text
