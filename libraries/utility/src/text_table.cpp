/*
 * Reads separated text into a table and answers questions about its cells. Load takes the text
 * from a file, a resource or memory and passes it line by line to add_line, which takes the first
 * line of at least three characters as the header and later ones as rows. Every row is kept twice
 * at the same index: rows_ has the texts as split and trimmed, cells_ has one optional value per
 * column. Cell access and Lookup read cells_, so the two lists must stay in step.
 */
#include <tdr/utility/text_table.h>

#include <tdr/utility/line_reader.h>

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

bool is_value_char(char c)
{
    // The blank, letters, digits and ASCII punctuation except the two quotes.
    return c >= ' ' && c <= '~' && c != '"' && c != '\'';
}

// Cuts quotes, control characters and non-ASCII bytes from both ends but leaves the inside alone:
// a quoted "Oak" loses its quotes. A single character is returned as it is, even a quote.
std::string trim_value(const std::string& value)
{
    if (value.size() == 1) return value;
    const auto first = std::find_if(value.begin(), value.end(), is_value_char);
    if (first == value.end()) return std::string();
    const auto last = std::find_if(value.rbegin(), value.rend(), is_value_char).base();
    return std::string(first, last);
}

// Folds ASCII letters alone, independent of the locale; other bytes must match exactly.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// Always gives one part more than there are separators: "a;;b" yields "a", "" and "b", and an
// empty line yields one empty part.
std::vector<std::string> split(const std::string& line, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        if (end == std::string::npos) {
            parts.push_back(line.substr(start));
            return parts;
        }
        parts.push_back(line.substr(start, end - start));
        start = end + 1;
    }
}

// Only a whole item counts: "x" is in "yx\tx\t" but not in "yx\t".
bool has_item(const std::string& items, const std::string& text)
{
    const std::string item = text + '\t';
    for (std::size_t at = items.find(item); at != std::string::npos; at = items.find(item, at + 1))
        if (at == 0 || items[at - 1] == '\t') return true;
    return false;
}

} // namespace

// Leaves separator_ alone. The loaders set it before the first add_line, since both splitting and
// trimming depend on it.
void CTextTable::clear()
{
    names_.clear();
    rows_.clear();
    cells_.clear();
}

// Trims in place and returns the same string. Blanks stay, and a text of one character is
// untouched. The front loop leaves at least one character, but the back loop may remove it, so two
// quotes become an empty text.
std::string& CTextTable::TrimCell(std::string& text) const
{
    const auto strip = [this](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || c == '"' || c == '\'' || byte == 0xB4 || c == separator_;
    };
    if (text.size() < 2) return text;
    std::size_t first = 0;
    while (text.size() - first > 1 && strip(text[first])) ++first;
    text.erase(0, first);
    while (!text.empty() && strip(text.back())) text.pop_back();
    return text;
}

void CTextTable::add_line(std::string line)
{
    if (names_.empty()) {
        // Short lines before the header are padding, not rows.
        if (line.size() < 3) return;
        for (std::string& name : split(line, separator_)) names_.push_back(std::move(TrimCell(name)));
        return;
    }
    std::vector<std::string> parts = split(line, separator_);
    // Surplus parts are dropped. Missing ones leave their cells unset: with three columns "a;b"
    // gives a, b and none, while "a;;c" gives an empty text in the middle.
    if (parts.size() > names_.size()) parts.resize(names_.size());
    cell_row cells(names_.size());
    // Trimming changes the part itself, so the row stored below is trimmed too. The cells must be
    // filled before parts is moved away.
    for (std::size_t i = 0; i < parts.size(); ++i) cells[i] = TrimCell(parts[i]);
    rows_.push_back(std::make_shared<std::vector<std::string>>(std::move(parts)));
    cells_.push_back(std::move(cells));
}

CTextTable& CTextTable::LoadText(const std::string& text, char separator)
{
    clear();
    separator_ = separator;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // A last line without its LF is not part of the table.
        if (end == std::string::npos) break;
        std::string line = text.substr(start, end - start);
        // Lines ending in CR LF and in LF alone thus give the same cells.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        add_line(std::move(line));
        start = end + 1;
    }
    return *this;
}

// The arguments choose the source. Without a type, source is a file path; with a type but no
// module, it is the table text itself; with both, it names a resource. A source that can't be
// found or opened leaves an empty table.
CTextTable& CTextTable::Load(const char* source, char separator, void* module, const char* type)
{
    if (type != nullptr) {
        if (module == nullptr) return LoadText(source ? source : "", separator);
        // Done before the search so that a missing resource doesn't leave the old rows in place.
        clear();
        separator_ = separator;
        const auto instance = static_cast<HMODULE>(module);
        HRSRC found = FindResourceA(instance, source, type);
        HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
        const void* bytes = loaded ? LockResource(loaded) : nullptr;
        // Resources need not end in a terminator: the size bounds the text.
        if (bytes != nullptr)
            LoadText(std::string(static_cast<const char*>(bytes), SizeofResource(instance, found)), separator);
        return *this;
    }
    clear();
    separator_ = separator;
    CLineReader reader;
    reader.Open(source);
    if (!reader.IsOpen()) return *this;
    while (reader.HasMore()) {
        std::string line = reader.ReadLine();
        // The reader gives one empty line after a final line break; it is no line of the file.
        if (line.empty() && !reader.HasMore()) break;
        add_line(std::move(line));
    }
    return *this;
}

// Derives cells_ anew from rows_. Empty texts take no cell here, so "a", "", "c" becomes a, c and
// none, whereas add_line keeps positions. A null row still gets a row of unset cells, which keeps
// the indexes in step.
void CTextTable::rebuild_cells()
{
    cells_.clear();
    for (const auto& texts : rows_) {
        cell_row cells(names_.size());
        std::size_t next = 0;
        if (texts) {
            for (const std::string& text : *texts) {
                if (next == cells.size()) break;
                if (!text.empty()) cells[next++] = text;
            }
        }
        cells_.push_back(std::move(cells));
    }
}

int CTextTable::GetColumnNames(std::vector<std::string>& names) const
{
    names = names_;
    return GetColumnCount();
}

// A tab follows every name, the last one included, whatever separator the table was loaded with.
int CTextTable::GetHeaderLine(std::string& out) const
{
    out.clear();
    for (const std::string& name : names_) {
        out += name;
        out += '\t';
    }
    return GetColumnCount();
}

// The first of several equal names wins. With no match the answer is 0, which is also the index of
// the first column.
int CTextTable::FindColumn(const std::string& name) const
{
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (same_ignoring_case(names_[i], name)) return static_cast<int>(i);
    return 0;
}

// Gives null outside the table. The pointer leads into cells_, so it lasts only until the table
// changes.
const boost::optional<std::string>* CTextTable::cell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= GetRowCount() || column >= GetColumnCount()) return nullptr;
    return &cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// An unset cell and a position outside the table both give none.
boost::optional<std::string> CTextTable::GetCell(int row, int column) const
{
    const auto* found = cell(row, column);
    return found ? *found : boost::none;
}

bool CTextTable::TryGetCell(char* out, std::size_t size, int row, int column) const
{
    const auto* found = cell(row, column);
    // The size must leave room for the terminator: a text of four characters needs five. On
    // failure the buffer isn't touched.
    if (out == nullptr || found == nullptr || !*found || (*found)->size() >= size) return false;
    std::memcpy(out, (*found)->c_str(), (*found)->size() + 1);
    return true;
}

// Unlike TryGetCell, a failure fills the whole buffer with zeros.
bool CTextTable::GetCell(char* out, std::size_t size, int row, int column) const
{
    if (TryGetCell(out, size, row, column)) return true;
    if (out != nullptr) std::memset(out, 0, size);
    return false;
}

// Collects the result column of the rows that meet all criteria, each text followed by a tab, and
// returns their number. A max_count of 0 or less sets no limit, and empty criteria match every
// row.
int CTextTable::Lookup(std::string& out, int max_count, std::uint32_t flags, const std::string& result_column,
                       const criteria& where) const
{
    out.clear();
    // With at least one column, whatever index FindColumn returns is valid in every row, so the
    // loop needs no range checks.
    if (names_.empty()) return 0;
    std::vector<std::pair<std::size_t, std::string>> tests;
    tests.reserve(where.size());
    for (const auto& c : where) tests.emplace_back(static_cast<std::size_t>(FindColumn(c.first)), trim_value(c.second));
    const auto result = static_cast<std::size_t>(FindColumn(result_column));
    const bool fold = (flags & ignore_case) != 0;
    int count = 0;
    for (const cell_row& r : cells_) {
        if (max_count > 0 && count >= max_count) break;
        const bool match = std::all_of(tests.begin(), tests.end(), [&](const std::pair<std::size_t, std::string>& t) {
            const auto& c = r[t.first];
            // An unset cell matches nothing, not even an empty value; a cell that holds an empty
            // text does match one.
            return c && (fold ? same_ignoring_case(*c, t.second) : *c == t.second);
        });
        // Rows without a result text are passed over and don't count towards max_count.
        if (!match || !r[result] || r[result]->empty()) continue;
        const std::string& text = *r[result];
        if (flags & distinct_values) {
            // This comparison is exact even with ignore_case, so "Oak" and "oak" are both listed.
            if (has_item(out, text)) continue;
        }
        out += text;
        out += '\t';
        ++count;
    }
    // A caller who asked for one value gets it bare, "Oak" without the tab. With a higher limit
    // the tab stays even for a single hit.
    if (max_count == 1 && count == 1) out.pop_back();
    return count;
}

// Compares contents, not shared pointers, and leaves the separator out.
bool CTextTable::Equals(const CTextTable& other) const
{
    if (names_ != other.names_ || rows_.size() != other.rows_.size() || cells_ != other.cells_) return false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const auto& a = rows_[i];
        const auto& b = other.rows_[i];
        // Two null rows are equal; a null row and a real one are not, even if the real one is
        // empty.
        if (!a || !b ? (a || b) : *a != *b) return false;
    }
    return true;
}
