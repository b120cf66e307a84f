#pragma once

// A pipe-table file's content exactly as written: texts and plain numbers, sizes by schedule.

#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "tdr/pipe_table/ptbl_file_reader.h"

namespace tdr {
namespace pipe_table {

// One "Z" line; the numbers are in the unit of their column.
struct raw_size {
    raw_size() = default;
    raw_size(std::wstring schedule, std::wstring size_in, std::wstring size_mm, double inside_diameter_in,
             double thickness_in, double inside_diameter_mm, double thickness_mm);

    std::wstring schedule;
    std::wstring size_in;
    std::wstring size_mm;
    double inside_diameter_in = 0.0;
    double thickness_in = 0.0;
    double inside_diameter_mm = 0.0;
    double thickness_mm = 0.0;
};

// The "V" line.
struct version_record {
    std::wstring version;
    std::wstring tag;
    double number_1 = 0.0;
    double number_2 = 0.0;
};

// Built by passing every line through one handler per line kind. A line that breaks the
// format is logged and thrown as std::runtime_error; a bad number throws
// boost::bad_lexical_cast. Copies share one record, never changed after construction.
class raw_ptbl {
public:
    // Sizes by schedule name, ordered by name as plain text, equal names in file order.
    using size_map = std::multimap<std::wstring, raw_size>;

    raw_ptbl(const std::vector<field_list>& lines, const std::wstring& name);

    std::wstring name() const;
    std::wstring standard() const;
    version_record version_info() const;
    double roughness_in() const;
    double roughness_mm() const;
    double hazen_williams_c() const;
    bool is_us() const;
    bool is_metric() const;
    size_map sizes() const;

    struct impl;

private:
    boost::shared_ptr<const impl> pimpl;
};

}  // namespace pipe_table
}  // namespace tdr
