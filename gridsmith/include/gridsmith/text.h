#pragma once
// Text helpers shared by every Gridsmith editor, table reader, writer and printout.

#include <windows.h>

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

// The three kinds of number box: digits and one point (a leading "." gets a "0" in front), the
// same with nothing repaired (".5" and "5." stay as written), and the formula coefficients,
// which also take two minus signs and one exponent letter ("-." becomes "-0.").
enum class number_entry { numeric, plain, coefficient };

// Index of the first character of the text that a box of the kind does not take, or npos.
std::size_t FirstRefusedInNumber(const std::string& text, number_entry kind);

// The filters of texts read from tables: repaired as above, and emptied by any character the
// kind of box does not take.
std::string FilterNumericEntry(std::string& text);
std::string FilterCoefficientEntry(std::string& text);
std::string FilterPlainNumber(std::string& text);

// The key filter of a number box, Vortano's own (tdr/utility/entry_filter.h), run on each change:
// a key the box does not take goes again with a beep and the text stays as it was; a comma typed
// for the point becomes the point. A minus before the number of a box without a sign stays, for
// RefusedNumber to name. Returns the box's text.
std::string FilterNumberBox(HWND box, number_entry kind);

// The check of a number box's text when its record or table is saved: the message naming the
// box ("NAME cannot be negative: TEXT" for a minus where it takes no sign, "NAME is too large or
// too small: TEXT" for a number Vortano's readers would take as infinity or 0), or "".
std::string RefusedNumber(const std::string& name, const std::string& text, bool takes_sign);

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
