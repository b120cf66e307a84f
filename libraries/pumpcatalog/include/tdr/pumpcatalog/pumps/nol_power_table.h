#pragma once
// A pump's non-overloading power by stage count and rating key (the "PSI" column of the
// table file), looked up at the exact key or the next higher one.

#include <tdr/datatables/unitvalue.h>

#include <boost/optional.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/version.hpp>

#include <istream>
#include <map>
#include <vector>

class NOLPowerTable {
public:
    using rows_type = std::map<double, UnitValue<POWER>>;
    using table_type = std::map<int, rows_type>;

    NOLPowerTable() = default;
    NOLPowerTable(int stages, rows_type rows);
    explicit NOLPowerTable(table_type table) : table(std::move(table)) {}
    NOLPowerTable(const NOLPowerTable&) = default;
    NOLPowerTable& operator=(const NOLPowerTable&) = default;
    virtual ~NOLPowerTable() { NOLPowerTable::clear(); }

    virtual void clear() { table.clear(); }

    // Replaces the whole table by the rows of the stream for the stage count: 0 when read
    // (an empty or failed stream gives an empty table), 1 when the heading is not "PSI", "HP".
    // A field that is not a number throws boost::bad_lexical_cast.
    int load(std::istream& in, int stages);

    bool empty(int stages) const;
    bool has_stages(int stages) const { return table.count(stages) != 0; }
    boost::optional<rows_type> find_stages(int stages) const;
    bool contains(double key, int stages) const;

    // The power at the key or the next higher one, times the factor; none above the last key.
    boost::optional<UnitValue<POWER>> power_at(double key, double factor, int stages) const;
    boost::optional<UnitValue<POWER>> largest_power(double factor, int stages) const;
    // In psi; 0 psi without rows.
    UnitValue<PRESSURE> min_pressure(int stages) const;
    UnitValue<PRESSURE> max_pressure(int stages) const;
    std::vector<double> pressures(int stages) const;
    std::vector<UnitValue<POWER>> powers(int stages) const;

    // An existing entry for the stage count stays as it is.
    void insert(int stages, rows_type rows) { table.emplace(stages, std::move(rows)); }

    bool operator==(const NOLPowerTable& o) const;
    bool operator!=(const NOLPowerTable& o) const { return !(*this == o); }

    table_type table;

private:
    const rows_type* rows_of(int stages) const;
};

// Stored outside the class: its text loading already has the name load.
namespace boost {
namespace serialization {

template <class Archive>
void save(Archive& ar, const NOLPowerTable& t, const unsigned int)
{
    ar << make_nvp("stage_to_psi_to_power_map", t.table);
}

// Before version 2 a table held the rows of one stage.
template <class Archive>
void load(Archive& ar, NOLPowerTable& t, const unsigned int version)
{
    t.table.clear();
    if (version >= 2) {
        ar >> make_nvp("stage_to_psi_to_power_map", t.table);
        return;
    }
    NOLPowerTable::rows_type rows;
    ar >> make_nvp("psi_to_power_map", rows);
    if (!rows.empty()) t.table.emplace(1, std::move(rows));
}

template <class Archive>
void serialize(Archive& ar, NOLPowerTable& t, const unsigned int version)
{
    split_free(ar, t, version);
}

} // namespace serialization
} // namespace boost

BOOST_CLASS_VERSION(NOLPowerTable, 2)
