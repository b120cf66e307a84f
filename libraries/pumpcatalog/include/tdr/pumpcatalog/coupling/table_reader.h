#pragma once
// A delimited text table held in memory: the first line names the columns, every further
// line is a row. Catalogs keep their tab-separated side tables (the magnet table) in one and
// ask it for the cells of one column in the rows that hold given values.

#include <boost/optional.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CTableReader {
public:
    // Lookup flags.
    static constexpr std::uint32_t distinct_values = 0x80000000u;
    static constexpr std::uint32_t ignore_case = 0x40000000u;

    using criteria = std::vector<std::pair<std::string, std::string>>;

    // Reads a file whose lines end in CR (an LF after it is skipped). A file that cannot be
    // opened, or one without a header line, leaves the table empty.
    CTableReader& Load(const std::string& file_name, char separator);
    // The same from text in memory, whose lines end in LF.
    CTableReader& LoadText(const std::string& text, char separator);

    // The result column's cells of the rows whose cells equal every (column, value) pair, each
    // followed by a tab, in row order; empty cells are left out. At most max_count results (0:
    // no limit); a single result asked for with max_count 1 has no tab. Column names ignore
    // case; an unknown one means the first column. Returns the number of results.
    int Lookup(std::string& out, int max_count, std::uint32_t flags, const std::string& result_column,
               const criteria& where) const;

    int FindColumn(const std::string& name) const;
    int GetRowCount() const { return static_cast<int>(cells_.size()); }
    int GetColumnCount() const { return static_cast<int>(header_.size()); }
    // The cell, empty when the row or the column does not exist or the line did not reach it.
    boost::optional<std::string> GetCell(int row, int column) const;
    std::vector<std::string> CopyColumnNames() const { return header_; }
    std::vector<std::shared_ptr<std::vector<std::string>>> CopyRows() const { return table_; }

    bool operator==(const CTableReader& other) const;
    bool operator!=(const CTableReader& other) const { return !(*this == other); }

    // Strips control characters, quotes, the acute accent and the separator from both ends
    // of a text of two characters or more.
    std::string& TrimCell(std::string& text) const;

    template <class Archive>
    void save(Archive& ar, const unsigned int) const
    {
        ar << boost::serialization::make_nvp("header_", header_);
        ar << boost::serialization::make_nvp("table_", table_);
    }
    template <class Archive>
    void load(Archive& ar, const unsigned int)
    {
        header_.clear();
        table_.clear();
        ar >> boost::serialization::make_nvp("header_", header_);
        ar >> boost::serialization::make_nvp("table_", table_);
        rebuild_cells();
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    using row = std::vector<boost::optional<std::string>>;

    void clear();
    void add_line(const std::string& line, bool& have_header);
    // A stored table holds only its rows' texts: the non-empty ones are packed to the left.
    void rebuild_cells();

    char separator_ = '\t';
    std::vector<std::string> header_;
    // The cells each line actually had.
    std::vector<std::shared_ptr<std::vector<std::string>>> table_;
    // One entry per column and row; empty where the line did not reach.
    std::vector<row> cells_;
};

BOOST_CLASS_VERSION(CTableReader, 0)
