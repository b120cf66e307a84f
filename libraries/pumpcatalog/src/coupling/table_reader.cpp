/*
 * Reads separated text into a table in memory and answers queries on it. Load and LoadText cut
 * their input into lines and hand each to add_line, which makes the first usable line the header
 * and the later ones rows. A row is kept twice: table_ holds its texts, cells_ holds one optional
 * cell per header column. Lookup and GetCell read cells_, so both forms must keep the same rows in
 * the same order.
 */
#include <tdr/pumpcatalog/coupling/table_reader.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace {

bool is_lookup_char(char c)
{
    // The blank, letters, digits and ASCII punctuation except the two quotes.
    return c >= 32 && c <= 126 && c != '"' && c != '\'';
}

// Prepares a search value for comparison with trimmed cells. Quotes and control characters go from
// both ends, but blanks stay; a single character is kept whatever it is.
std::string trimmed_value(const std::string& value)
{
    if (value.size() == 1) return value;
    const auto first = std::find_if(value.begin(), value.end(), is_lookup_char);
    if (first == value.end()) return std::string();
    const auto last = std::find_if(value.rbegin(), value.rend(), is_lookup_char).base();
    return std::string(first, last);
}

bool equal_ignoring_case(const std::string& a, const std::string& b)
{
    // tolower is undefined for negative values, which a plain char above 127 can have, hence the
    // casts.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Gives one cell more than there are separators, so an empty line yields one empty cell and a
// trailing separator adds an empty cell at the end.
std::vector<std::string> split(const std::string& line, char separator)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        cells.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return cells;
        start = end + 1;
    }
}

} // namespace

void CTableReader::clear()
{
    header_.clear();
    table_.clear();
    cells_.clear();
}

// Trims in place and returns the same string. The front loop leaves at least one character, but
// the back loop may remove that too: a cell of two double quotes loses the first, then the second,
// and ends up empty. Blanks are kept.
std::string& CTableReader::TrimCell(std::string& text) const
{
    auto strip = [this](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 32 || c == '"' || c == '\'' || u == 0xB4 || c == separator_;
    };
    if (text.size() < 2) return text;
    std::size_t first = 0;
    while (text.size() - first > 1 && strip(text[first])) ++first;
    text.erase(0, first);
    while (!text.empty() && strip(text.back())) text.pop_back();
    return text;
}

void CTableReader::add_line(const std::string& line, bool& have_header)
{
    if (!have_header) {
        // Lines of fewer than three characters ahead of the header are passed over; after the
        // header, even an empty line becomes a row.
        if (line.size() < 3) return;
        for (std::string cell : split(line, separator_)) header_.push_back(TrimCell(cell));
        have_header = true;
        return;
    }
    std::vector<std::string> parts = split(line, separator_);
    // Surplus cells are cut off. In a short row the remaining cells stay unset, which differs from
    // empty: with five columns and three parts, cells_ gets two unset cells while table_ keeps
    // three texts.
    if (parts.size() > header_.size()) parts.resize(header_.size());
    row cells(header_.size());
    for (std::size_t i = 0; i < parts.size(); ++i) cells[i] = TrimCell(parts[i]);
    // Both forms hold the same trimmed texts.
    table_.push_back(std::make_shared<std::vector<std::string>>(std::move(parts)));
    cells_.push_back(std::move(cells));
}

// A line ends at a carriage return, and a line feed right after it is skipped; binary mode keeps
// these bytes as they are in the file. A last line without an ending still counts. If the file
// cannot be opened, the table stays empty.
CTableReader& CTableReader::Load(const std::string& file_name, char separator)
{
    clear();
    separator_ = separator;
    std::ifstream in(file_name, std::ios::binary);
    if (!in) return *this;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bool have_header = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\r', start);
        const std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        add_line(line, have_header);
        if (end == std::string::npos) break;
        start = end + 1;
        if (start < bytes.size() && bytes[start] == '\n') ++start;
    }
    return *this;
}

// Here the line feed ends a line, and a carriage return before it is dropped. Text counts as a
// line once a line feed closes it.
CTableReader& CTableReader::LoadText(const std::string& text, char separator)
{
    clear();
    separator_ = separator;
    bool have_header = false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) break;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        add_line(line, have_header);
        start = end + 1;
    }
    return *this;
}

void CTableReader::rebuild_cells()
{
    cells_.clear();
    for (const auto& texts : table_) {
        row cells(header_.size());
        std::size_t next = 0;
        // A null entry still yields a row of unset cells, so the row numbers keep matching table_.
        if (texts) {
            for (const std::string& t : *texts) {
                if (next == cells.size()) break;
                if (!t.empty()) cells[next++] = t;
            }
        }
        cells_.push_back(std::move(cells));
    }
}

// Case is ignored and the first match wins. An unknown name gives 0, the index of the first
// column.
int CTableReader::FindColumn(const std::string& name) const
{
    for (std::size_t i = 0; i < header_.size(); ++i)
        if (equal_ignoring_case(header_[i], name)) return static_cast<int>(i);
    return 0;
}

// Empty for an index out of range, and also for a cell that its row did not have.
boost::optional<std::string> CTableReader::GetCell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= GetRowCount() || column >= GetColumnCount()) return boost::none;
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

// Collects the result column of the rows that meet all criteria, each text followed by a tab, and
// returns their number. Texts 50 and 100 give "50", tab, "100", tab and a count of 2. A max_count
// of 0 or less sets no limit; with 1, the closing tab is removed so that the bare value is left.
int CTableReader::Lookup(std::string& out, int max_count, std::uint32_t flags, const std::string& result_column,
                         const criteria& where) const
{
    out.clear();
    if (header_.empty()) return 0;
    std::vector<std::pair<std::size_t, std::string>> tests;
    for (const auto& c : where) tests.emplace_back(static_cast<std::size_t>(FindColumn(c.first)), trimmed_value(c.second));
    const auto result = static_cast<std::size_t>(FindColumn(result_column));
    const bool fold = (flags & ignore_case) != 0;
    int count = 0;
    for (const row& r : cells_) {
        if (max_count > 0 && count >= max_count) break;
        const bool match = std::all_of(tests.begin(), tests.end(), [&](const auto& t) {
            const auto& cell = r[t.first];
            return cell && (fold ? equal_ignoring_case(*cell, t.second) : *cell == t.second);
        });
        // Rows whose result is unset or empty are neither returned nor counted towards max_count.
        if (!match || !r[result] || r[result]->empty()) continue;
        const std::string& text = *r[result];
        if (flags & distinct_values) {
            const std::size_t at = out.find(text + '\t');
            if (at != std::string::npos && (at == 0 || out[at - 1] == '\t')) continue;
        }
        out += text;
        out += '\t';
        ++count;
    }
    if (max_count == 1 && count == 1) out.pop_back();
    return count;
}

bool CTableReader::operator==(const CTableReader& other) const
{
    if (header_ != other.header_ || table_.size() != other.table_.size() || cells_ != other.cells_) return false;
    for (std::size_t i = 0; i < table_.size(); ++i) {
        const auto& a = table_[i];
        const auto& b = other.table_[i];
        // Two null rows are equal, a null row differs from a filled one, and filled rows are
        // compared by content.
        if (!a || !b ? (a || b) : *a != *b) return false;
    }
    return true;
}
