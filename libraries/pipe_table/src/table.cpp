/*
 * Converts a pipe table as read from a file into a table whose lengths share one base unit, and
 * keeps a list of such tables to search by material. The table constructor chooses the inch or
 * millimetre columns from the source's unit flags and builds a schedule for each name, which
 * converts its sizes by the same choice. Loading finishes before anything is appended, so a file
 * that fails leaves the list as it was. Copies of pipe_tables share one list, so a table added
 * through one is seen through the others.
 */
#include "tdr/pipe_table/table.h"

#include <algorithm>
#include <exception>
#include <locale>
#include <stdexcept>

#include <boost/filesystem/operations.hpp>
#include <boost/make_shared.hpp>

#include "tdr/utility/file_names.h"
#include "tdr/utility/logging.h"

namespace tdr {
namespace pipe_table {

namespace {

const si_length zero_length = si_length::from_value(0.0);

}  // namespace

size::size() : inside_diameter(zero_length), thickness(zero_length) {}

size::size(std::wstring label_in, std::wstring label_mm, si_length inside_diameter, si_length thickness)
    : label_in(std::move(label_in)),
      label_mm(std::move(label_mm)),
      inside_diameter(inside_diameter),
      thickness(thickness)
{
}

// One flag picks the columns for both lengths, so inch and millimetre figures never mix within a
// size. Both labels are filled either way, and an empty nominal size still gets its suffix: ""
// becomes " in".
size::size(const dimensioned_size& source, bool us)
    : label_in(source.size_in + L" in"),
      label_mm(source.size_mm + L" mm"),
      inside_diameter(us ? source.inside_diameter_in.base_value() : source.inside_diameter_mm.base_value()),
      thickness(us ? source.thickness_in.base_value() : source.thickness_mm.base_value())
{
}

schedule::schedule(std::wstring name, std::vector<size> size_table)
    : name(std::move(name)), size_table(std::move(size_table))
{
}

schedule::schedule(const pipe_table& source, const std::wstring& name) : name(name)
{
    // found points into this local map, so the map must live until the loop below is done.
    const pipe_table::schedule_map schedules = source.schedules();
    const auto found = schedules.find(name);
    if (found == schedules.end())
        utility::throw_logged<std::runtime_error>("Cannot find schedule name in table: " + narrow(name), __FILE__,
                                                  __LINE__);
    for (const auto& s : found->second) size_table.emplace_back(s, source.is_us());
}

table::table() : metric(false), hazen_williams_c(0.0), roughness(zero_length) {}

table::table(std::wstring material, std::wstring standard, std::wstring version, bool metric,
             double hazen_williams_c, si_length roughness, std::vector<schedule> schedules)
    : material(std::move(material)),
      standard(std::move(standard)),
      version(std::move(version)),
      metric(metric),
      hazen_williams_c(hazen_williams_c),
      roughness(roughness),
      schedules(std::move(schedules))
{
}

table::table(const pipe_table& source)
    : material(source.material()),
      standard(source.standard()),
      version(source.version_info().version),
      metric(source.is_metric()),
      hazen_williams_c(source.hazen_williams_c()),
      roughness(zero_length)
{
    // US is tested first, so a source with both flags uses the inch columns while metric stays
    // true. The size conversion also goes by is_us(), which keeps roughness and sizes on the same
    // columns. With neither flag there is no way to choose, and the constructor throws before it
    // builds a schedule.
    if (source.is_us())
        roughness = source.roughness_in().base_value();
    else if (source.is_metric())
        roughness = source.roughness_mm().base_value();
    else
        utility::throw_logged<std::runtime_error>(
            "Table does not indicate whether it was created using US or metric units.", __FILE__, __LINE__);
    // Each name comes from the source itself, so the lookup in the schedule constructor finds it.
    for (const auto& entry : source.schedules()) schedules.emplace_back(source, entry.first);
}

// Lengths are compared without a tolerance, so a difference in the last bit makes two sizes
// unequal. Labels count as well.
bool operator==(const size& a, const size& b)
{
    return a.label_in == b.label_in && a.label_mm == b.label_mm && a.inside_diameter == b.inside_diameter &&
           a.thickness == b.thickness;
}
bool operator!=(const size& a, const size& b) { return !(a == b); }

bool operator==(const schedule& a, const schedule& b)
{
    return a.name == b.name && a.size_table == b.size_table;
}
bool operator!=(const schedule& a, const schedule& b) { return !(a == b); }

bool operator==(const table& a, const table& b)
{
    return a.material == b.material && a.standard == b.standard && a.version == b.version && a.metric == b.metric &&
           a.hazen_williams_c == b.hazen_williams_c && a.roughness == b.roughness && a.schedules == b.schedules;
}
bool operator!=(const table& a, const table& b) { return !(a == b); }

table load_table(const boost::filesystem::path& path)
{
    // Checked before reading, so a missing file is reported with this message and not with one
    // from the reader.
    if (!boost::filesystem::exists(path))
        utility::throw_logged<std::runtime_error>("Trying to load a pipe table file that doesn't exist.", __FILE__,
                                                  __LINE__);
    return table(read_pipe_table(path));
}

boost::filesystem::path table_file_path(const boost::filesystem::path& folder, const std::wstring& name)
{
    // The name has to be checked before it is joined, as ".." or a name with a folder part would
    // lead out of the folder. Whether the file exists is not checked here.
    if (!utility::is_plain_file_name(name))
        utility::throw_logged<std::runtime_error>("Pipe table name is not a plain file name: " + narrow(name),
                                                  __FILE__, __LINE__);
    return folder / name;
}

struct pipe_tables::impl {
    boost::shared_ptr<std::vector<table>> tables = boost::make_shared<std::vector<table>>();

    // Searches from the front and compares exactly, so the first table added wins among equal
    // materials and "steel" does not find "Steel". Returns end() when nothing matches.
    std::vector<table>::const_iterator find(const std::wstring& material) const
    {
        return std::find_if(tables->begin(), tables->end(),
                            [&](const table& t) { return t.material == material; });
    }
};

pipe_tables::pipe_tables() : pimpl(boost::make_shared<impl>()) {}

void pipe_tables::add_file(const boost::filesystem::path& path)
{
    add_table(load_table(path));
}

std::vector<pipe_tables::failure> pipe_tables::add_folder(const boost::filesystem::path& folder)
{
    std::vector<failure> failures;
    // A folder that cannot be opened throws from here, outside the try block, and so is not listed
    // as a failure. Subfolders are not entered, and the order of the entries, and with it that of
    // the tables, is up to the file system.
    for (boost::filesystem::directory_iterator it(folder), end; it != end; ++it) {
        const std::wstring file_name = it->path().filename().wstring();
        // The last dot counts, so "Two.Dots.ptbl" has the extension ".ptbl". Names without a dot
        // are skipped.
        const std::size_t dot = file_name.rfind(L'.');
        if (dot == std::wstring::npos) continue;
        std::wstring extension = file_name.substr(dot);
        // The classic locale makes ".PTBL" match whatever locale the program runs in.
        for (wchar_t& c : extension) c = std::tolower(c, std::locale::classic());
        if (extension != L".ptbl") continue;
        // One broken file must not stop the others. Catching std::exception covers both format
        // errors and numbers that fail to convert.
        try {
            add_file(it->path());
        } catch (const std::exception& e) {
            failures.emplace_back(it->path().wstring(), widen(e.what()));
        }
    }
    return failures;
}

void pipe_tables::add_table(const table& t)
{
    // Equal materials are not rejected. Appending may move the elements, which invalidates
    // iterators from begin() and end(), including those taken through a copy that shares this
    // list.
    pimpl->tables->push_back(t);
}

std::vector<std::wstring> pipe_tables::materials() const
{
    std::vector<std::wstring> result;
    for (const auto& t : *pimpl->tables) result.push_back(t.material);
    return result;
}

table pipe_tables::get(const std::wstring& material) const
{
    const auto found = pimpl->find(material);
    if (found == pimpl->tables->end())
        utility::throw_logged<std::runtime_error>(
            "Attempted to get a table with a material that is not in the list of available tables.", __FILE__,
            __LINE__);
    return *found;
}

bool pipe_tables::contains(const std::wstring& material) const
{
    return pimpl->find(material) != pimpl->tables->end();
}

pipe_tables::const_iterator pipe_tables::begin() const { return pimpl->tables->begin(); }
pipe_tables::const_iterator pipe_tables::end() const { return pimpl->tables->end(); }

}  // namespace pipe_table
}  // namespace tdr
