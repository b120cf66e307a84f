#pragma once

// Pipe specifications as the rest of the program holds them: tables of schedules of sizes,
// all lengths in metres, and the set of loaded tables.

#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/shared_ptr.hpp>

#include <tdr/datatables/quantity_kinds.h>

#include "tdr/pipe_table/pipe_table.h"
#include "tdr/pipe_table/ptbl_file_reader.h"

namespace tdr {
namespace pipe_table {

using si_length = units::base_quantity<units::length>;

// Persistent types store their fields under their names; lengths go through the
// archive's SI quantity record, which the catalog format provides. Texts are stored as
// 8-bit texts, one byte per character, as the table files hold them.

template <class Archive>
void serialize_text(Archive& ar, const char* key, std::wstring& text)
{
    std::string stored;
    if (Archive::is_saving::value) stored = narrow(text);
    ar& boost::serialization::make_nvp(key, stored);
    if (Archive::is_loading::value) text = widen(stored);
}

struct size {
    size();
    size(std::wstring label_in, std::wstring label_mm, si_length inside_diameter, si_length thickness);
    // The labels are the nominal sizes with " in" and " mm"; the lengths come from the inch
    // columns of a US table, else from the millimetre columns.
    size(const dimensioned_size& source, bool us);

    template <class Archive>
    void serialize(Archive& ar, unsigned int /*version*/)
    {
        serialize_text(ar, "label_in", label_in);
        serialize_text(ar, "label_mm", label_mm);
        ar& boost::serialization::make_nvp("inside_diameter", inside_diameter);
        ar& boost::serialization::make_nvp("thickness", thickness);
    }

    std::wstring label_in;
    std::wstring label_mm;
    si_length inside_diameter;
    si_length thickness;
};

struct schedule {
    schedule() = default;
    schedule(std::wstring name, std::vector<size> size_table);
    // One schedule of a read file; a name the file lacks is logged and thrown as
    // std::runtime_error "Cannot find schedule name in table: " followed by the name.
    schedule(const pipe_table& source, const std::wstring& name);

    template <class Archive>
    void serialize(Archive& ar, unsigned int /*version*/)
    {
        serialize_text(ar, "name", name);
        ar& boost::serialization::make_nvp("size_table", size_table);
    }

    std::wstring name;
    std::vector<size> size_table;
};

struct table {
    table();
    table(std::wstring material, std::wstring standard, std::wstring version, bool metric, double hazen_williams_c,
          si_length roughness, std::vector<schedule> schedules);
    // A table without a unit system ("U" or "M" line) is logged and thrown as std::runtime_error.
    explicit table(const pipe_table& source);

    template <class Archive>
    void serialize(Archive& ar, unsigned int /*version*/)
    {
        serialize_text(ar, "material", material);
        serialize_text(ar, "standard", standard);
        serialize_text(ar, "version", version);
        ar& boost::serialization::make_nvp("metric", metric);
        ar& boost::serialization::make_nvp("hazen_williams_c", hazen_williams_c);
        ar& boost::serialization::make_nvp("roughness", roughness);
        ar& boost::serialization::make_nvp("schedules", schedules);
    }

    std::wstring material;
    std::wstring standard;
    std::wstring version;
    bool metric;
    double hazen_williams_c;
    si_length roughness;
    std::vector<schedule> schedules;  // ordered by name as plain text
};

// Equal means equal texts and exactly equal numbers, element by element.
bool operator==(const size& a, const size& b);
bool operator!=(const size& a, const size& b);
bool operator==(const schedule& a, const schedule& b);
bool operator!=(const schedule& a, const schedule& b);
bool operator==(const table& a, const table& b);
bool operator!=(const table& a, const table& b);

// The table of one ".ptbl" file. A missing file is logged and thrown as std::runtime_error
// "Trying to load a pipe table file that doesn't exist."; reading errors pass through.
table load_table(const boost::filesystem::path& path);

// A table file named by a catalog or a settings file: only a plain file name is taken, and
// the path stays inside the folder. Anything else is logged and thrown as std::runtime_error
// "Pipe table name is not a plain file name: " followed by the name.
boost::filesystem::path table_file_path(const boost::filesystem::path& folder, const std::wstring& name);

// The loaded tables, in the order they were added. Copies share one list.
class pipe_tables {
public:
    using const_iterator = std::vector<table>::const_iterator;
    // (file path, message) of a file that could not be loaded.
    using failure = std::pair<std::wstring, std::wstring>;

    pipe_tables();

    // Appends the table of one file; on any error nothing is appended.
    void add_file(const boost::filesystem::path& path);
    // Loads every ".ptbl" file (any letter case) of the folder, not of its subfolders, and
    // returns the files that failed. A folder that cannot be listed throws the filesystem error.
    std::vector<failure> add_folder(const boost::filesystem::path& folder);
    void add_table(const table& t);

    std::vector<std::wstring> materials() const;
    // A copy of the first table of that material (case-sensitive); none is logged and thrown.
    table get(const std::wstring& material) const;
    bool contains(const std::wstring& material) const;

    const_iterator begin() const;
    const_iterator end() const;

    struct impl;

private:
    boost::shared_ptr<impl> pimpl;
};

}  // namespace pipe_table
}  // namespace tdr
