/*
 * Turns a raw pipe-table record into one whose lengths carry units and whose sizes are grouped by
 * schedule. Reading runs from path to lines, to fields, to raw_ptbl, to pipe_table, and errors
 * from the earlier stages pass through unchanged. The finished data sits in a constant impl shared
 * by copies of a table, and the accessors hand out copies of its members. Inch and millimetre
 * columns are kept side by side, with no conversion between them.
 */
#include "tdr/pipe_table/pipe_table.h"

#include <boost/make_shared.hpp>

#include <tdr/datatables/unit_catalogue.h>

namespace tdr {
namespace pipe_table {

// Only attaches units: a raw 4.026 in an inch column becomes 4.026 in, and the millimetre figure
// is taken from its own column.
dimensioned_size::dimensioned_size(const raw_size& raw)
    : schedule(raw.schedule),
      size_in(raw.size_in),
      size_mm(raw.size_mm),
      inside_diameter_in(raw.inside_diameter_in, units::in),
      thickness_in(raw.thickness_in, units::in),
      inside_diameter_mm(raw.inside_diameter_mm, units::mm),
      thickness_mm(raw.thickness_mm, units::mm)
{
}

// The parameters hide the members of the same name, so each std::move takes from the parameter.
// Lengths are stored as given, without checking their unit.
dimensioned_size::dimensioned_size(std::wstring schedule, std::wstring size_in, std::wstring size_mm,
                                   length_quantity inside_diameter_in, length_quantity thickness_in,
                                   length_quantity inside_diameter_mm, length_quantity thickness_mm)
    : schedule(std::move(schedule)),
      size_in(std::move(size_in)),
      size_mm(std::move(size_mm)),
      inside_diameter_in(std::move(inside_diameter_in)),
      thickness_in(std::move(thickness_in)),
      inside_diameter_mm(std::move(inside_diameter_mm)),
      thickness_mm(std::move(thickness_mm))
{
}

struct pipe_table::impl {
    explicit impl(const raw_ptbl& raw)
        : material(raw.name()),
          standard(raw.standard()),
          roughness_in(raw.roughness_in(), units::in),
          roughness_mm(raw.roughness_mm(), units::mm),
          hazen_williams_c(raw.hazen_williams_c()),
          version(raw.version_info()),
          us(raw.is_us()),
          metric(raw.is_metric())
    {
        // Equal names arrive in file order, so appending preserves it: sizes A, B, C under "40",
        // "80", "40" become "40" with A, C and "80" with B. The first use of a name creates its
        // list.
        for (const auto& entry : raw.sizes()) schedules[entry.first].emplace_back(entry.second);
    }

    std::wstring material;
    std::wstring standard;
    length_quantity roughness_in;
    length_quantity roughness_mm;
    double hazen_williams_c;
    version_record version;
    bool us;
    bool metric;
    schedule_map schedules;
};

pipe_table::pipe_table(const raw_ptbl& raw) : pimpl(boost::make_shared<const impl>(raw)) {}

std::wstring pipe_table::material() const { return pimpl->material; }
std::wstring pipe_table::standard() const { return pimpl->standard; }
version_record pipe_table::version_info() const { return pimpl->version; }
length_quantity pipe_table::roughness_in() const { return pimpl->roughness_in; }
length_quantity pipe_table::roughness_mm() const { return pimpl->roughness_mm; }
double pipe_table::hazen_williams_c() const { return pimpl->hazen_williams_c; }
bool pipe_table::is_us() const { return pimpl->us; }
bool pipe_table::is_metric() const { return pimpl->metric; }
// Copies the whole map on each call, so keep the result in a variable: iterators from two calls
// belong to different maps.
pipe_table::schedule_map pipe_table::schedules() const { return pimpl->schedules; }

pipe_table read_pipe_table(const boost::filesystem::path& path)
{
    const std::vector<field_list> lines = split_fields(read_ptbl_file(path));
    // The name passes through the ANSI code page, byte by byte, as the file system gives it.
    const std::string file_name = path.filename().string();
    // Only the last extension goes: "steel.v2.ptbl" gives "steel.v2". Without a dot, rfind returns
    // npos and substr keeps the full name.
    const std::size_t dot = file_name.rfind('.');
    return make_pipe_table(lines, widen(file_name.substr(0, dot)));
}

pipe_table make_pipe_table(const std::vector<field_list>& lines, const std::wstring& name)
{
    // The temporary raw record may go after this line, since impl has copied what it needs.
    return pipe_table(raw_ptbl(lines, name));
}

}  // namespace pipe_table
}  // namespace tdr
