/*
 * Converts between dynamic quantities, which carry their unit at run time, and UnitValue pairs of
 * a number and an integer unit id. Lookup maps, one per kind of quantity, link ids to units; each
 * is filled on first request under one shared mutex and then kept. The to_quantity functions turn
 * an id into a unit through such a map, and to_unit_value goes the other way, with the number
 * itself handed on as it stands. Only a flow that crosses between mass and volume is recalculated,
 * using a density from the caller. Flow ids are spread over three maps without overlap, so an id
 * alone settles the kind of flow.
 */
#include <tdr/datatables/unit_mapping.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/utility/error.h>

#include <boost/optional.hpp>

#include <cmath>
#include <initializer_list>
#include <mutex>

namespace tdr {
namespace units {

namespace detail {

// Raises std::invalid_argument through throw_logged. File and line are parameters so that the
// report names the place of the failed lookup, not this helper.
void report_unit_not_in_map(const char* file, int line) {
    utility::throw_logged<std::invalid_argument>("Requested unit not found in map.", file, line);
}

// Logs and returns, unlike the report above, so a caller carries on after it and has to deal with
// the empty map itself.
void report_empty_unit_map(const char* file, int line) {
    utility::log_error("Unit map is empty.", file, line);
}

}  // namespace detail

namespace {

// Shared by all maps. A std::mutex is constant-initialised, so a map may be asked for even
// from another source's static initialiser.
std::mutex unit_map_mutex;

// One row of a map's table. The unit is held by pointer and dereferenced only on the call that
// fills the map.
template <class K>
struct pair_of {
    const dynamic_unit<K>* unit;
    std::int32_t id;
};

// Distinguishes maps of the same kind (head and length).
enum class map_name { temperature, pressure, head, volumetric_flow, mass_flow, standard_flow,
                      density, viscosity, velocity, power, length, area, thrust, force };

// Each map is a function-local static, reached and filled under the shared lock. The entries
// are gathered in a local map and swapped in whole, so no caller ever sees a partial map: a
// failure part way leaves it empty, to be filled by the next call.
template <class K, map_name Name>
const unit_map<K>& the_map(std::initializer_list<pair_of<K>> pairs) {
    // Covers the emptiness test, the fill and the swap, so two first callers cannot both fill the
    // map. A std::mutex is not recursive: nothing run below may ask for a unit map, or the thread
    // could block on itself.
    std::lock_guard<std::mutex> lock(unit_map_mutex);
    // One static exists for each pair of K and Name. With K alone, head and length would share a
    // map, and whichever was asked for first would fix the ids of both.
    static unit_map<K> map;
    // The list matters only on the filling call; later calls build it again and ignore it. Each
    // Name must therefore belong to a single table.
    if (map.empty()) {
        unit_map<K> complete;
        for (const auto& p : pairs) complete.insert(unit_map_entry<K>(*p.unit, p.id));
        map.swap(complete);
    }
    // Callers read through this reference after the lock is released. That relies on a filled map
    // not being changed again and, as a static, staying in place.
    return map;
}

}  // namespace

const unit_map<temperature>& temperature_unit_map() {
    return the_map<temperature, map_name::temperature>({
        {&fahrenheit, 0}, {&rankine, 1}, {&celsius, 2}, {&kelvin, 3}});
}

// Ids 8 to 11 are left out here because the head map uses them; the two tables number their units
// without a clash.
const unit_map<pressure>& pressure_unit_map() {
    return the_map<pressure, map_name::pressure>({
        {&psi, 0}, {&kPa, 1}, {&bar, 2}, {&inH2O, 3}, {&inHg, 4}, {&mmH2O, 5}, {&mmHg, 6},
        {&Pa, 7}, {&ftH2O, 12}, {&mH2O, 13}, {&MPa, 14}, {&atm, 15}, {&mbar, 16}});
}

// Head is a length with its own ids: feet are 8 here but 5 in the length map, so an id must be
// looked up in the map it was made for.
const unit_map<length>& head_unit_map() {
    return the_map<length, map_name::head>({
        {&ft, 8}, {&meters, 9}, {&in, 10}, {&mm, 11}});
}

// The volumetric, mass and standard flow tables share the range 0 to 40, each id in exactly one of
// them. A new flow unit needs an id unused in all three, as the flow conversions pick the kind by
// finding which map holds the id.
const unit_map<volumetric_flow>& volumetric_flow_unit_map() {
    return the_map<volumetric_flow, map_name::volumetric_flow>({
        {&gpm, 0}, {&mgd, 1}, {&ft3pm, 2}, {&ft3ps, 3}, {&bph, 4}, {&m3hr, 9}, {&m3ps, 10},
        {&lpm, 11}, {&lps, 12}, {&bpd, 23}, {&m3d, 24}, {&igpm, 25}, {&m3min, 32}, {&gps, 33},
        {&gph, 34}, {&gpd, 35}, {&ft3phr, 36}, {&ft3pd, 37}, {&lph, 38}});
}

const unit_map<mass_flow>& mass_flow_unit_map() {
    return the_map<mass_flow, map_name::mass_flow>({
        {&lbph, 5}, {&lbps, 6}, {&lbpmin, 7}, {&Mlbph, 8}, {&kgph, 13}, {&kgps, 14},
        {&kgpmin, 15}, {&Ggph, 16}, {&kgpd, 26}, {&lbpd, 27}, {&tonph, 28}, {&tonpd, 29},
        {&mtonph, 30}, {&mtonpd, 31}});
}

const unit_map<standard_flow>& standard_flow_unit_map() {
    return the_map<standard_flow, map_name::standard_flow>({
        {&standard_feet_cubed_per_hour, 17}, {&standard_feet_cubed_per_second, 18},
        {&standard_feet_cubed_per_minute, 19}, {&standard_meters_cubed_per_hour, 20},
        {&standard_meters_cubed_per_second, 21}, {&standard_meters_cubed_per_minute, 22},
        {&standard_feet_cubed_per_day, 39}, {&standard_meters_cubed_per_day, 40}});
}

// Ids are written out and are not positions: 2 has no entry here, so rows may be reordered but not
// renumbered.
const unit_map<density>& density_unit_map() {
    return the_map<density, map_name::density>({
        {&pounds_per_cubic_foot, 0}, {&kilograms_per_cubic_meter, 1},
        {&grams_per_cubic_centimeter, 3}});
}

const unit_map<dynamic_viscosity>& viscosity_unit_map() {
    return the_map<dynamic_viscosity, map_name::viscosity>({
        {&centipoise, 0}, {&pascal_seconds, 2}, {&poise, 3}});
}

const unit_map<velocity>& velocity_unit_map() {
    return the_map<velocity, map_name::velocity>({
        {&meters_per_second, 0}, {&feet_per_second, 1}});
}

const unit_map<power>& power_unit_map() {
    return the_map<power, map_name::power>({
        {&kw, 0}, {&horsepower, 1}, {&watts, 2}});
}

const unit_map<length>& length_unit_map() {
    return the_map<length, map_name::length>({
        {&meters, 0}, {&km, 1}, {&cm, 2}, {&mm, 3}, {&in, 4}, {&ft, 5}, {&yd, 6}, {&mi, 7}});
}

const unit_map<area>& area_unit_map() {
    return the_map<area, map_name::area>({
        {&square_meters, 0}, {&square_feet, 1}, {&square_inches, 2}, {&square_mm, 3},
        {&square_cm, 4}});
}

const unit_map<force_per_length>& thrust_unit_map() {
    return the_map<force_per_length, map_name::thrust>({
        {&pounds_force_per_foot, 0}, {&kilograms_force_per_meter, 1}});
}

const unit_map<force>& force_unit_map() {
    // The unit set's force table has no id 4; kilograms-force keeps it here all the same.
    return the_map<force, map_name::force>({
        {&pounds_force, 0}, {&poundals, 1}, {&newtons, 2}, {&dynes, 3}, {&kilograms_force, 4},
        {&kips, 5}});
}

// Temperature has its own specialisation so that units of temperature difference are refused
// before the lookup. A difference has no zero offset, so passing it off as a reading would change
// its meaning: 10 celsius as a reading is 283.15 kelvin, as a difference 10 kelvin.
template <>
int map_unit_to_id<temperature>(const dynamic_unit<temperature>& unit) {
    const auto& map = temperature_unit_map();
    if (unit == kelvin_delta || unit == celsius_delta || unit == fahrenheit_delta ||
        unit == rankine_delta) {
        detail::report_unit_not_in_map(__FILE__, __LINE__);
    }
    return unit_to_id(unit, map);
}

dynamic_unit<length> map_head_id_to_unit(int id) {
    return id_to_unit(id, head_unit_map());
}

int map_unit_to_head_id(const dynamic_unit<length>& unit) {
    return unit_to_id(unit, head_unit_map());
}

// ---- conversions

namespace {

// What quantity_through does when the unit found has an empty name: throw, or log a head or flow
// message and go on.
enum class empty_name { fails, logs_head, logs_flow };

template <class K, int Type>
dynamic_quantity<K> quantity_through(const unit_map<K>& map, const UnitValue<Type>& value,
                                     empty_name on_empty_name = empty_name::fails) {
    dynamic_unit<K> unit = id_to_unit(value.unit(), map);
    if (unit.name().empty()) {
        switch (on_empty_name) {
        case empty_name::logs_head:
            utility::log_error("to_quantity failed to find the head unit due to a null id.",
                               __FILE__, __LINE__);
            break;
        case empty_name::logs_flow:
            utility::log_error("to_quantity failed to find the flow unit due to a null id.",
                               __FILE__, __LINE__);
            break;
        case empty_name::fails:
            utility::throw_logged<utility::general_error>("Failed map from enum to dynamic_unit,",
                                                          __FILE__, __LINE__);
        }
    }
    // After a logging case this still returns a quantity: the caller's number with the nameless
    // unit. Callers of the head and standard flow conversions must expect that.
    return dynamic_quantity<K>(value.value(), std::move(unit));
}

// The named unit of a flow id in one of the flow maps; a miss is no failure here.
template <class K>
boost::optional<dynamic_unit<K>> named_flow_unit(const unit_map<K>& map, int id) {
    // Searches the id index directly, since callers try one flow map after another and need to
    // tell a miss from a hit. An entry with an empty name counts as a miss.
    const auto& index = map.template get<by_id>();
    const auto found = index.find(id);
    if (found == index.end() || found->unit.name().empty()) return boost::none;
    return found->unit;
}

// Crossing between mass and volume flow divides or multiplies by the density; a density that
// is not a positive finite number would give inf, NaN or a flow of the wrong sign.
void check_crossing_density(const base_quantity<density>& rho) {
    const double d = rho.value();
    // Both tests are needed: infinity passes d > 0 but not isfinite, while zero and negatives do
    // the reverse. NaN fails both.
    if (!(std::isfinite(d) && d > 0)) {
        utility::throw_logged<std::invalid_argument>(
            "Flow conversion between mass and volume needs a positive, finite density.", __FILE__,
            __LINE__);
    }
}

// Pairs the quantity's number, unconverted, with the id of its own unit. Type appears only in the
// result, so callers have to spell it out.
template <class K, int Type>
UnitValue<Type> value_through(const unit_map<K>& map, const dynamic_quantity<K>& q) {
    return UnitValue<Type>(unit_to_id(q.unit(), map), q.value());
}

}  // namespace

dynamic_quantity<temperature> to_quantity(const UnitValue<TEMPERATURE>& value) {
    return quantity_through(temperature_unit_map(), value);
}
dynamic_quantity<pressure> to_quantity(const UnitValue<PRESSURE>& value) {
    return quantity_through(pressure_unit_map(), value);
}
// Looks in the standard flow map only. Ids of actual volume or mass flows, such as 0 for gpm, go
// through the two functions below that take a density.
dynamic_quantity<standard_flow> to_quantity(const UnitValue<FLOW>& value) {
    return quantity_through(standard_flow_unit_map(), value, empty_name::logs_flow);
}
dynamic_quantity<density> to_quantity(const UnitValue<DENSITY>& value) {
    return quantity_through(density_unit_map(), value);
}
dynamic_quantity<dynamic_viscosity> to_quantity(const UnitValue<VISCOSITY>& value) {
    return quantity_through(viscosity_unit_map(), value);
}
dynamic_quantity<velocity> to_quantity(const UnitValue<VELOCITY>& value) {
    return quantity_through(velocity_unit_map(), value);
}
dynamic_quantity<power> to_quantity(const UnitValue<POWER>& value) {
    return quantity_through(power_unit_map(), value);
}
dynamic_quantity<length> to_quantity(const UnitValue<LENGTH>& value) {
    return quantity_through(length_unit_map(), value);
}
dynamic_quantity<length> to_quantity(const UnitValue<HEAD>& value) {
    return quantity_through(head_unit_map(), value, empty_name::logs_head);
}
dynamic_quantity<area> to_quantity(const UnitValue<AREA>& value) {
    return quantity_through(area_unit_map(), value);
}
dynamic_quantity<force_per_length> to_quantity(const UnitValue<THRUST_FACTOR>& value) {
    return quantity_through(thrust_unit_map(), value);
}
dynamic_quantity<force> to_quantity(const UnitValue<FORCE>& value) {
    return quantity_through(force_unit_map(), value);
}

dynamic_quantity<volumetric_flow> to_quantity_flow_volume(const UnitValue<FLOW>& value,
                                                          base_quantity<density> rho) {
    // A volume id needs no density, so rho is not even checked: value 10 with id 0 gives 10 gpm
    // whatever rho is.
    if (auto unit = named_flow_unit(volumetric_flow_unit_map(), value.unit()))
        return dynamic_quantity<volumetric_flow>(value.value(), std::move(*unit));
    if (named_flow_unit(mass_flow_unit_map(), value.unit())) {
        check_crossing_density(rho);
        // The id is known to be in the mass map, so the call returns from its first branch and the
        // two functions cannot recurse into each other endlessly.
        const double kg_per_s = to_quantity_flow_mass(value, rho).base_value().value();
        // The result is in m3ps whatever mass unit came in. With 500 kg/s and a density of 1000,
        // 500 / 1000 gives 0.5 m3ps.
        return dynamic_quantity<volumetric_flow>(
            base_quantity<volumetric_flow>::from_value(kg_per_s / rho.value()), m3ps);
    }
    // Reached by standard flow ids, such as 17, and by unknown ones.
    utility::throw_logged<utility::general_error>("to_quantity_flow_volume() not implemented.",
                                                  __FILE__, __LINE__);
}

// Mirror of to_quantity_flow_volume: mass ids pass straight through, volume ids are multiplied by
// the density and come out in kgps, so 0.5 m3/s at 1000 gives 500.
dynamic_quantity<mass_flow> to_quantity_flow_mass(const UnitValue<FLOW>& value,
                                                  base_quantity<density> rho) {
    if (auto unit = named_flow_unit(mass_flow_unit_map(), value.unit()))
        return dynamic_quantity<mass_flow>(value.value(), std::move(*unit));
    if (named_flow_unit(volumetric_flow_unit_map(), value.unit())) {
        check_crossing_density(rho);
        const double m3_per_s = to_quantity_flow_volume(value, rho).base_value().value();
        return dynamic_quantity<mass_flow>(
            base_quantity<mass_flow>::from_value(m3_per_s * rho.value()), kgps);
    }
    utility::throw_logged<utility::general_error>("to_quantity_flow_mass() not implemented.",
                                                  __FILE__, __LINE__);
}

// Goes through map_unit_to_id rather than value_through, to keep the refusal of temperature
// differences.
UnitValue<TEMPERATURE> to_unit_value(const dynamic_quantity<temperature>& q) {
    return UnitValue<TEMPERATURE>(map_unit_to_id(q.unit()), q.value());
}
UnitValue<PRESSURE> to_unit_value(const dynamic_quantity<pressure>& q) {
    return value_through<pressure, PRESSURE>(pressure_unit_map(), q);
}
UnitValue<FLOW> to_unit_value(const dynamic_quantity<mass_flow>& q) {
    return value_through<mass_flow, FLOW>(mass_flow_unit_map(), q);
}
UnitValue<FLOW> to_unit_value(const dynamic_quantity<volumetric_flow>& q) {
    return value_through<volumetric_flow, FLOW>(volumetric_flow_unit_map(), q);
}
UnitValue<FLOW> to_unit_value(const dynamic_quantity<standard_flow>& q) {
    return value_through<standard_flow, FLOW>(standard_flow_unit_map(), q);
}
UnitValue<DENSITY> to_unit_value(const dynamic_quantity<density>& q) {
    return value_through<density, DENSITY>(density_unit_map(), q);
}
UnitValue<VISCOSITY> to_unit_value(const dynamic_quantity<dynamic_viscosity>& q) {
    return value_through<dynamic_viscosity, VISCOSITY>(viscosity_unit_map(), q);
}
UnitValue<VELOCITY> to_unit_value(const dynamic_quantity<velocity>& q) {
    return value_through<velocity, VELOCITY>(velocity_unit_map(), q);
}
UnitValue<POWER> to_unit_value(const dynamic_quantity<power>& q) {
    return value_through<power, POWER>(power_unit_map(), q);
}
// A head is also a dynamic_quantity of length, so it comes out here with a length id: 10 under
// head id 8 becomes 10 ft and returns as 10 under id 5. Use map_unit_to_head_id where a head id is
// wanted.
UnitValue<LENGTH> to_unit_value(const dynamic_quantity<length>& q) {
    return value_through<length, LENGTH>(length_unit_map(), q);
}
UnitValue<FORCE> to_unit_value(const dynamic_quantity<force>& q) {
    return value_through<force, FORCE>(force_unit_map(), q);
}
UnitValue<AREA> to_unit_value(const dynamic_quantity<area>& q) {
    return value_through<area, AREA>(area_unit_map(), q);
}
UnitValue<THRUST_FACTOR> to_unit_value(const dynamic_quantity<force_per_length>& q) {
    return value_through<force_per_length, THRUST_FACTOR>(thrust_unit_map(), q);
}

}  // namespace units
}  // namespace tdr
