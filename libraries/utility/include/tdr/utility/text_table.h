#pragma once
// A delimited text table held in memory: the first line names the columns, every further
// line is a row of cells. It answers one question: in the rows where these columns hold these
// values, what stands in that column? The language table and the catalogs' side tables (the
// magnet table) are kept in one. Texts are bytes as read, without code-page conversion.

#include <boost/optional.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CTextTable {
public:
    // Lookup flags.
    static constexpr std::uint32_t distinct_values = 0x80000000u;
    static constexpr std::uint32_t ignore_case = 0x40000000u;

    // (column name, value) pairs that a row must all satisfy.
    using criteria = std::vector<std::pair<std::string, std::string>>;
    using row_list = std::vector<std::shared_ptr<std::vector<std::string>>>;

    // Reads a table. With a module and a type, `source` names a resource of that type in the
    // module; with only a type, `source` is the text itself; with neither, a file path. Files
    // end their lines at CR (an LF after it is skipped); resources and texts at LF. A missing
    // file or resource, or an input without a header line, leaves the table empty. Lines are
    // kept whole, however long.
    CTextTable& Load(const char* source, char separator, void* module = nullptr, const char* type = nullptr);
    CTextTable& LoadText(const std::string& text, char separator);

    // The result column's cells of the matching rows, in row order, each followed by a tab;
    // empty cells are neither added nor counted. At most max_count results (0: no limit); a
    // single result asked for with max_count 1 comes without its tab. Column names ignore case
    // and an unknown one means the first column; values are compared after cutting every
    // character but the blank, letters, digits and ASCII punctuation (quotes excepted) from
    // their ends. With distinct_values a text already in the output is not added again; with
    // ignore_case the values are compared without regard to ASCII case. Returns the count.
    int Lookup(std::string& out, int max_count, std::uint32_t flags, const std::string& result_column,
               const criteria& where) const;

    // Empties names and appends the column names; returns the column count.
    int GetColumnNames(std::vector<std::string>& names) const;
    // The column names, each followed by a tab; returns the column count.
    int GetHeaderLine(std::string& out) const;
    // The cell, empty when the row or the column does not exist or the line did not reach it.
    boost::optional<std::string> GetCell(int row, int column) const;
    // Copies the cell when it exists and is shorter than size; otherwise the buffer is zeroed
    // (GetCell) or left as it was (TryGetCell) and the result is false.
    bool GetCell(char* out, std::size_t size, int row, int column) const;
    bool TryGetCell(char* out, std::size_t size, int row, int column) const;
    // The first column whose name equals `name` ignoring case; 0 when none does.
    int FindColumn(const std::string& name) const;
    int GetRowCount() const { return static_cast<int>(cells_.size()); }
    int GetColumnCount() const { return static_cast<int>(names_.size()); }
    // True once a header line has been read; an empty table answers every lookup with 0.
    bool HasHeader() const { return !names_.empty(); }
    std::vector<std::string> CopyColumnNames() const { return names_; }
    // The rows as their lines gave them (the vectors are shared, not copied).
    row_list CopyRows() const { return rows_; }

    bool Equals(const CTextTable& other) const;
    bool Differs(const CTextTable& other) const { return !Equals(other); }
    bool operator==(const CTextTable& other) const { return Equals(other); }
    bool operator!=(const CTextTable& other) const { return !Equals(other); }

    // Strips control characters, both quotes, the acute accent (0xB4) and the separator from
    // the start (while more than one character is left) and then from the end of a text of
    // two characters or more. Returns text.
    std::string& TrimCell(std::string& text) const;

    // The stored form holds the column names and the rows as their lines gave them.
    template <class Archive>
    void save(Archive& ar, const unsigned int) const
    {
        ar << boost::serialization::make_nvp("header_", names_);
        ar << boost::serialization::make_nvp("table_", rows_);
    }
    template <class Archive>
    void load(Archive& ar, const unsigned int)
    {
        clear();
        ar >> boost::serialization::make_nvp("header_", names_);
        ar >> boost::serialization::make_nvp("table_", rows_);
        rebuild_cells();
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    using cell_row = std::vector<boost::optional<std::string>>;

    void clear();
    // Header first (a line of three characters or more), then one row per line.
    void add_line(std::string line);
    // Cells of a stored table: each row's non-empty texts packed to the left.
    void rebuild_cells();
    const boost::optional<std::string>* cell(int row, int column) const;

    char separator_ = '\t';
    std::vector<std::string> names_;
    row_list rows_;
    // One entry per column and row; empty where the line did not reach.
    std::vector<cell_row> cells_;
};

BOOST_CLASS_VERSION(CTextTable, 0)
