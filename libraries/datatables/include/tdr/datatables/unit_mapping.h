#pragma once

// The bridge between the unit set (unit ids of Units' tables, UnitValue) and the run-time
// units and quantities of the pump model: fourteen unit maps, each pairing the ids of one
// unit table with run-time units of one kind, and the conversions built on them.

#include <tdr/datatables/dynamic_quantity.h>
#include <tdr/datatables/dynamic_unit.h>
#include <tdr/datatables/unitvalue.h>
#include <tdr/datatables/units.h>
#include <tdr/utility/logging.h>

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/tag.hpp>
#include <boost/multi_index_container.hpp>

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace tdr {
namespace units {

template <class K>
struct unit_map_entry {
    unit_map_entry(dynamic_unit<K> u, std::int32_t i) : unit(std::move(u)), id(i) {}

    dynamic_unit<K> unit;
    std::int32_t id;
};

struct by_id {};
struct by_unit {};

// Unique by id and unique by unit symbol (dynamic_unit's ordering); an insertion that clashes
// with either is ignored.
template <class K>
using unit_map = boost::multi_index_container<
    unit_map_entry<K>,
    boost::multi_index::indexed_by<
        boost::multi_index::ordered_unique<
            boost::multi_index::tag<by_id>,
            boost::multi_index::member<unit_map_entry<K>, std::int32_t, &unit_map_entry<K>::id>>,
        boost::multi_index::ordered_unique<
            boost::multi_index::tag<by_unit>,
            boost::multi_index::member<unit_map_entry<K>, dynamic_unit<K>,
                                       &unit_map_entry<K>::unit>>>>;

namespace detail {

[[noreturn]] void report_unit_not_in_map(const char* file, int line);
void report_empty_unit_map(const char* file, int line);

template <class Tag, class K, class Key>
const unit_map_entry<K>& find_in_map(const Key& key, const unit_map<K>& map) {
    if (map.empty()) report_empty_unit_map(__FILE__, __LINE__);
    const auto& index = map.template get<Tag>();
    const auto found = index.find(key);
    if (found == index.end()) report_unit_not_in_map(__FILE__, __LINE__);
    return *found;
}

}  // namespace detail

// The unit paired with a unit-set id; std::invalid_argument when the map has no such id.
template <class K>
dynamic_unit<K> id_to_unit(const std::int32_t& id, const unit_map<K>& map) {
    return detail::find_in_map<by_id>(id, map).unit;
}

// The id paired with the unit of the same symbol; std::invalid_argument when there is none.
template <class K>
std::int32_t unit_to_id(const dynamic_unit<K>& unit, const unit_map<K>& map) {
    return detail::find_in_map<by_unit>(unit, map).id;
}

// The maps, each built completely on its first use under one shared lock and unchanged
// afterwards, so lookups on the returned map need no lock.
const unit_map<temperature>& temperature_unit_map();
const unit_map<pressure>& pressure_unit_map();
const unit_map<length>& head_unit_map();  // the pressure table's fluid-column ids 8 to 11
const unit_map<volumetric_flow>& volumetric_flow_unit_map();
const unit_map<mass_flow>& mass_flow_unit_map();
const unit_map<standard_flow>& standard_flow_unit_map();
const unit_map<density>& density_unit_map();
const unit_map<dynamic_viscosity>& viscosity_unit_map();
const unit_map<velocity>& velocity_unit_map();
const unit_map<power>& power_unit_map();
const unit_map<length>& length_unit_map();
const unit_map<area>& area_unit_map();
const unit_map<force_per_length>& thrust_unit_map();
const unit_map<force>& force_unit_map();

namespace detail {
// The map a kind is looked up in; a kind without a map does not compile.
inline const unit_map<temperature>& map_of(const temperature*) { return temperature_unit_map(); }
inline const unit_map<pressure>& map_of(const pressure*) { return pressure_unit_map(); }
inline const unit_map<volumetric_flow>& map_of(const volumetric_flow*) { return volumetric_flow_unit_map(); }
inline const unit_map<mass_flow>& map_of(const mass_flow*) { return mass_flow_unit_map(); }
inline const unit_map<standard_flow>& map_of(const standard_flow*) { return standard_flow_unit_map(); }
inline const unit_map<density>& map_of(const density*) { return density_unit_map(); }
inline const unit_map<dynamic_viscosity>& map_of(const dynamic_viscosity*) { return viscosity_unit_map(); }
inline const unit_map<velocity>& map_of(const velocity*) { return velocity_unit_map(); }
inline const unit_map<power>& map_of(const power*) { return power_unit_map(); }
inline const unit_map<length>& map_of(const length*) { return length_unit_map(); }
inline const unit_map<area>& map_of(const area*) { return area_unit_map(); }
inline const unit_map<force_per_length>& map_of(const force_per_length*) { return thrust_unit_map(); }
inline const unit_map<force>& map_of(const force*) { return force_unit_map(); }
}  // namespace detail

template <class K>
dynamic_unit<K> map_id_to_unit(int id) {
    return id_to_unit(id, detail::map_of(static_cast<const K*>(nullptr)));
}

template <class K>
int map_unit_to_id(const dynamic_unit<K>& unit) {
    return unit_to_id(unit, detail::map_of(static_cast<const K*>(nullptr)));
}

// A temperature difference ("celsius_delta") shares its symbol with the absolute scale but is
// no temperature of the unit set: it is refused rather than read as an absolute temperature.
template <>
int map_unit_to_id<temperature>(const dynamic_unit<temperature>& unit);

dynamic_unit<length> map_head_id_to_unit(int id);
int map_unit_to_head_id(const dynamic_unit<length>& unit);

// ---- unit-set values to run-time quantities: the number passes unchanged
dynamic_quantity<temperature> to_quantity(const UnitValue<TEMPERATURE>& value);
dynamic_quantity<pressure> to_quantity(const UnitValue<PRESSURE>& value);
dynamic_quantity<standard_flow> to_quantity(const UnitValue<FLOW>& value);
dynamic_quantity<density> to_quantity(const UnitValue<DENSITY>& value);
dynamic_quantity<dynamic_viscosity> to_quantity(const UnitValue<VISCOSITY>& value);
dynamic_quantity<velocity> to_quantity(const UnitValue<VELOCITY>& value);
dynamic_quantity<power> to_quantity(const UnitValue<POWER>& value);
dynamic_quantity<length> to_quantity(const UnitValue<LENGTH>& value);
dynamic_quantity<length> to_quantity(const UnitValue<HEAD>& value);  // a fluid-column height
dynamic_quantity<area> to_quantity(const UnitValue<AREA>& value);
dynamic_quantity<force_per_length> to_quantity(const UnitValue<THRUST_FACTOR>& value);
dynamic_quantity<force> to_quantity(const UnitValue<FORCE>& value);

// A flow value as a volumetric or mass flow; a value of the other sort crosses over through the
// density (kg/m³), which must then be positive and finite. A standard or custom flow unit
// throws a tdr::utility::general_error.
dynamic_quantity<volumetric_flow> to_quantity_flow_volume(const UnitValue<FLOW>& value,
                                                          base_quantity<density> density);
dynamic_quantity<mass_flow> to_quantity_flow_mass(const UnitValue<FLOW>& value,
                                                  base_quantity<density> density);

// ---- run-time quantities to unit-set values: matched by unit symbol, number unchanged.
// A length always becomes a LENGTH value, never a HEAD value.
UnitValue<TEMPERATURE> to_unit_value(const dynamic_quantity<temperature>& q);
UnitValue<PRESSURE> to_unit_value(const dynamic_quantity<pressure>& q);
UnitValue<FLOW> to_unit_value(const dynamic_quantity<mass_flow>& q);
UnitValue<FLOW> to_unit_value(const dynamic_quantity<volumetric_flow>& q);
UnitValue<FLOW> to_unit_value(const dynamic_quantity<standard_flow>& q);
UnitValue<DENSITY> to_unit_value(const dynamic_quantity<density>& q);
UnitValue<VISCOSITY> to_unit_value(const dynamic_quantity<dynamic_viscosity>& q);
UnitValue<VELOCITY> to_unit_value(const dynamic_quantity<velocity>& q);
UnitValue<POWER> to_unit_value(const dynamic_quantity<power>& q);
UnitValue<LENGTH> to_unit_value(const dynamic_quantity<length>& q);
UnitValue<FORCE> to_unit_value(const dynamic_quantity<force>& q);
UnitValue<AREA> to_unit_value(const dynamic_quantity<area>& q);
UnitValue<THRUST_FACTOR> to_unit_value(const dynamic_quantity<force_per_length>& q);

}  // namespace units
}  // namespace tdr
