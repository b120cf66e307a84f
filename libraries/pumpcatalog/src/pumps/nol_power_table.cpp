#include <tdr/pumpcatalog/pumps/nol_power_table.h>
#include <tdr/datatables/unit_ids.h>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/lexical_cast.hpp>

#include <cmath>
#include <string>
#include <typeinfo>

namespace {

using tdr::datatables::unit_ids::psi;
using tdr::datatables::unit_ids::horsepower;

std::vector<std::string> tab_fields(std::string line)
{
    // A file written on Windows and read in binary mode keeps its CRs.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    boost::split(fields, line, boost::is_any_of("\t"));
    return fields;
}

// A NaN key would break the ordering of the rows; infinities are no ratings either.
double number(std::string field)
{
    boost::algorithm::trim(field);
    const double value = boost::lexical_cast<double>(field);
    if (!std::isfinite(value)) throw boost::bad_lexical_cast(typeid(std::string), typeid(double));
    return value;
}

} // namespace

NOLPowerTable::NOLPowerTable(int stages, rows_type rows) { table.emplace(stages, std::move(rows)); }

int NOLPowerTable::load(std::istream& in, int stages)
{
    clear();
    if (!in || in.peek() == std::char_traits<char>::eof()) return 0;
    std::string line;
    std::getline(in, line);
    const auto heading = tab_fields(line);
    if (heading.size() < 2 || heading[0] != "PSI" || heading[1] != "HP") return 1;
    rows_type rows;
    while (std::getline(in, line)) {
        const auto fields = tab_fields(line);
        if (fields.size() != 2) continue;
        const double key = number(fields[0]);
        rows[key] = UnitValue<POWER>(horsepower, number(fields[1]));
    }
    if (!rows.empty()) table[stages] = std::move(rows);
    return 0;
}

const NOLPowerTable::rows_type* NOLPowerTable::rows_of(int stages) const
{
    const auto it = table.find(stages);
    return it == table.end() || it->second.empty() ? nullptr : &it->second;
}

bool NOLPowerTable::empty(int stages) const { return rows_of(stages) == nullptr; }

boost::optional<NOLPowerTable::rows_type> NOLPowerTable::find_stages(int stages) const
{
    const auto it = table.find(stages);
    if (it == table.end()) return boost::none;
    return it->second;
}

bool NOLPowerTable::contains(double key, int stages) const
{
    const rows_type* rows = rows_of(stages);
    return rows != nullptr && rows->count(key) != 0;
}

namespace {

UnitValue<POWER> scaled(const UnitValue<POWER>& power, double factor)
{
    return UnitValue<POWER>(power.unit(), power.value() * factor);
}

} // namespace

boost::optional<UnitValue<POWER>> NOLPowerTable::power_at(double key, double factor, int stages) const
{
    const rows_type* rows = rows_of(stages);
    if (rows == nullptr) return boost::none;
    const auto it = rows->lower_bound(key);
    if (it == rows->end()) return boost::none;
    return scaled(it->second, factor);
}

boost::optional<UnitValue<POWER>> NOLPowerTable::largest_power(double factor, int stages) const
{
    const rows_type* rows = rows_of(stages);
    if (rows == nullptr) return boost::none;
    return scaled(rows->rbegin()->second, factor);
}

UnitValue<PRESSURE> NOLPowerTable::min_pressure(int stages) const
{
    const rows_type* rows = rows_of(stages);
    return UnitValue<PRESSURE>(psi, rows != nullptr ? rows->begin()->first : 0.0);
}

UnitValue<PRESSURE> NOLPowerTable::max_pressure(int stages) const
{
    const rows_type* rows = rows_of(stages);
    return UnitValue<PRESSURE>(psi, rows != nullptr ? rows->rbegin()->first : 0.0);
}

std::vector<double> NOLPowerTable::pressures(int stages) const
{
    std::vector<double> keys;
    if (const rows_type* rows = rows_of(stages))
        for (const auto& row : *rows) keys.push_back(row.first);
    return keys;
}

std::vector<UnitValue<POWER>> NOLPowerTable::powers(int stages) const
{
    std::vector<UnitValue<POWER>> values;
    if (const rows_type* rows = rows_of(stages))
        for (const auto& row : *rows) values.push_back(row.second);
    return values;
}

bool NOLPowerTable::operator==(const NOLPowerTable& o) const
{
    if (table.size() != o.table.size()) return false;
    for (auto a = table.begin(), b = o.table.begin(); a != table.end(); ++a, ++b) {
        if (a->first != b->first || a->second.size() != b->second.size()) return false;
        for (auto r = a->second.begin(), s = b->second.begin(); r != a->second.end(); ++r, ++s)
            if (r->first != s->first || r->second != s->second) return false;
    }
    return true;
}
