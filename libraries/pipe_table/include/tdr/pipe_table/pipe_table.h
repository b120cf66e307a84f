#pragma once

// A read pipe-table file with its lengths as unit-bearing quantities and its sizes grouped by schedule.

#include <map>
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <tdr/datatables/dynamic_quantity.h>

#include "tdr/pipe_table/ptbl_file_reader.h"
#include "tdr/pipe_table/raw_pipe_table.h"

namespace tdr {
namespace pipe_table {

using length_quantity = units::dynamic_quantity<units::length>;

// One size: the inch columns in inches, the millimetre columns in millimetres.
struct dimensioned_size {
    explicit dimensioned_size(const raw_size& raw);
    dimensioned_size(std::wstring schedule, std::wstring size_in, std::wstring size_mm,
                     length_quantity inside_diameter_in, length_quantity thickness_in,
                     length_quantity inside_diameter_mm, length_quantity thickness_mm);

    std::wstring schedule;
    std::wstring size_in;
    std::wstring size_mm;
    length_quantity inside_diameter_in;
    length_quantity thickness_in;
    length_quantity inside_diameter_mm;
    length_quantity thickness_mm;
};

class pipe_table {
public:
    // Schedules ordered by name as plain text, each with its sizes in file order.
    using schedule_map = std::map<std::wstring, std::vector<dimensioned_size>>;

    explicit pipe_table(const raw_ptbl& raw);

    std::wstring material() const;
    std::wstring standard() const;
    version_record version_info() const;
    length_quantity roughness_in() const;
    length_quantity roughness_mm() const;
    double hazen_williams_c() const;
    bool is_us() const;
    bool is_metric() const;
    schedule_map schedules() const;

    struct impl;

private:
    boost::shared_ptr<const impl> pimpl;
};

// Reads a ".ptbl" file; the table is named after the file name without folder and last extension.
pipe_table read_pipe_table(const boost::filesystem::path& path);
// The same for lines already split into fields.
pipe_table make_pipe_table(const std::vector<field_list>& lines, const std::wstring& name);

}  // namespace pipe_table
}  // namespace tdr
