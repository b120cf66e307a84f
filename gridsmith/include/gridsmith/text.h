#pragma once
// Text helpers shared by every Gridsmith editor, table reader, writer and printout.

#include <cstddef>
#include <string>
#include <vector>

namespace gridsmith {

// Positions are 1-based character indexes into the line. Both tokenizers leave position and
// start alone when position already stands beyond the end of the line.

// One TAB-delimited field: skips blanks and TABs, then takes everything up to the next TAB
// (inner and trailing blanks included). Leaves position on that TAB or one past the end.
std::string NextWord(const std::string& line, std::size_t& position, std::size_t& start);

// One word ending at a blank or TAB. From a position above 1 the rest of the current word is
// skipped first. Leaves position on the separator after the word or one past the end.
std::string NextField(const std::string& line, std::size_t& position, std::size_t& start);

// Every comma becomes a point; numbers are first written in their general text form.
std::string CommaToPoint(const std::string& value);
std::string CommaToPoint(double value);

// Entry filters run on the whole text of a field after each change: a leading "." gets a "0"
// in front, and a character the field does not accept empties the text.
std::string FilterNumericEntry(std::string& text);
std::string FilterCoefficientEntry(std::string& text);
// Digits and one point only, nothing repaired: ".5" and "5." stay as typed.
std::string FilterPlainNumber(std::string& text);

// The value of the leading number of a text ("1-1/2" gives 1, "abc" gives 0), point decimal.
double LeadingNumber(const std::string& text);

// The general text form of a number: at most 15 significant digits, no trailing zeros, a point,
// exponent form (1E-05, 1E+15) below 0.0001 and from 10^15 on.
std::string NumberText(double value);

// The lines of a text file: ended by CR LF, CR or LF; a last line without its end counts too.
std::vector<std::string> SplitLines(const std::string& bytes);

// Blanks before and after removed.
std::string Trim(const std::string& text);

// Case-insensitive comparison in the user's collation: <0, 0, >0.
int CompareNoCase(const std::string& a, const std::string& b);

}  // namespace gridsmith
