/*
 * Checks the lookups between numeric unit ids and run-time units, and the conversions between
 * UnitValue and dynamic_quantity that rest on them. The expected pairs stand in one list per map,
 * used by both the map tests and the round-trip tests, so a unit added to a map must be added to
 * its list as well. Failing calls run under a log_capture, because an error has to be logged and
 * thrown with the same text. The thread test needs maps that no earlier test has touched and
 * therefore comes first.
 */
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_mapping.h>
#include <tdr/utility/error.h>

#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace unit_mapping_test {

using namespace tdr::units;

namespace {

// Compared whole with both the exception text and the log, so it must agree to the last character.
const char* const not_found = "Requested unit not found in map.";

// One pair of a map: the unit-set id and the run-time unit's name and symbol.
struct Pair {
    // The id as it stands in a UnitValue; it has a meaning only together with the unit type, since
    // 0 is fahrenheit in one list and psi in another.
    int id;
    const char* name;
    // The key by which a unit is turned back into its id, so no symbol may occur twice within one
    // list.
    const char* symbol;
};

// The degree sign is the single byte B0, not a UTF-8 sequence. The literals are split after it
// because a hex escape swallows every hex digit that follows: F and C would otherwise be read as
// part of the escape.
const std::initializer_list<Pair> temperature_pairs = {
    {0, "fahrenheit", "\xB0" "F"}, {1, "rankine", "\xB0" "R"}, {2, "celsius", "\xB0" "C"}, {3, "kelvin", "K"}};
// Ids 8 to 11 are absent here: they are columns of the pumped fluid and stand in head_pairs. A
// pressure lookup of 8 must fail, as a later test checks.
const std::initializer_list<Pair> pressure_pairs = {
    {0, "psi", "psi"},     {1, "kPa", "kPa"},     {2, "bar", "bar"},       {3, "inH2O", "inH2O"},
    {4, "inHg", "inHg"},   {5, "mmH2O", "mmH2O"}, {6, "mmHg", "mmHg"},     {7, "Pa", "Pa"},
    {12, "ftH2O", "ftH2O"}, {13, "mH2O", "mH2O"}, {14, "MPa", "MPa"},      {15, "atm", "atm"},
    {16, "mbar", "mbar"}};
// The units are lengths, so the same symbols occur in length_pairs under other ids: ft is 8 as a
// head and 5 as a length.
const std::initializer_list<Pair> head_pairs = {
    {8, "ft", "ft"}, {9, "meters", "m"}, {10, "in", "in"}, {11, "mm", "mm"}};
// The three flow lists share the id range of UnitValue<FLOW>. Together they cover 0 to 40 without
// an overlap, so an id alone tells whether a flow is by volume, by mass or at standard conditions.
const std::initializer_list<Pair> volumetric_flow_pairs = {
    {0, "gpm", "gpm"},         {1, "mgd", "Mgd"},          {2, "ft3pm", "ft\xB3/min"},
    {3, "ft3ps", "ft\xB3/s"},  {4, "bph", "bbl/h"},        {9, "m3hr", "m\xB3/h"},
    {10, "m3ps", "m\xB3/s"},   {11, "lpm", "L/min"},       {12, "lps", "L/s"},
    {23, "bpd", "bbl/d"},      {24, "m3d", "m\xB3/d"},     {25, "igpm", "igpm"},
    {32, "m3min", "m\xB3/min"}, {33, "gps", "gal/s"},      {34, "gph", "gal/h"},
    {35, "gpd", "gal/d"},      {36, "ft3phr", "ft\xB3/h"}, {37, "ft3pd", "ft\xB3/d"},
    {38, "lph", "L/h"}};
// These ids fill gaps in the volumetric list, for example 5 to 8 between bph and m3hr. Looking one
// of them up in the volumetric map has to fail, since crossing over takes a density.
const std::initializer_list<Pair> mass_flow_pairs = {
    {5, "lbph", "lb/h"},      {6, "lbps", "lb/s"},      {7, "lbpmin", "lb/min"},   {8, "Mlbph", "Mlb/h"},
    {13, "kgph", "kg/h"},     {14, "kgps", "kg/s"},     {15, "kgpmin", "kg/min"},  {16, "Ggph", "Gg/h"},
    {26, "kgpd", "kg/d"},     {27, "lbpd", "lb/d"},     {28, "tonph", "ton/h"},    {29, "tonpd", "ton/d"},
    {30, "mtonph", "m-ton/h"}, {31, "mtonpd", "m-ton/d"}};
const std::initializer_list<Pair> standard_flow_pairs = {
    {17, "standard_feet_cubed_per_hour", "scfh"},
    {18, "standard_feet_cubed_per_second", "scfs"},
    {19, "standard_feet_cubed_per_minute", "scfm"},
    {20, "standard_meters_cubed_per_hour", "sm\xB3/h"},
    {21, "standard_meters_cubed_per_second", "sm\xB3/s"},
    {22, "standard_meters_cubed_per_minute", "sm\xB3/min"},
    {39, "standard_feet_cubed_per_day", "scfd"},
    {40, "standard_meters_cubed_per_day", "sm\xB3/d"}};
// Id 2 is specific gravity, which has no run-time unit here; the missing-key test covers it.
const std::initializer_list<Pair> density_pairs = {
    {0, "pounds_per_cubic_foot", "lb/ft\xB3"},
    {1, "kilograms_per_cubic_meter", "kg/m\xB3"},
    {3, "grams_per_cubic_centimeter", "g/cm\xB3"}};
// Id 1 is cSt. It is a kinematic viscosity and can't become a dynamic one without a density, so it
// has no pair.
const std::initializer_list<Pair> viscosity_pairs = {
    {0, "centipoise", "cP"}, {2, "pascal_seconds", "Pa*s"}, {3, "poise", "P"}};
const std::initializer_list<Pair> velocity_pairs = {
    {0, "meters_per_second", "m/s"}, {1, "feet_per_second", "ft/s"}};
const std::initializer_list<Pair> power_pairs = {{0, "kw", "kW"}, {1, "hp_elec", "hp"}, {2, "watts", "W"}};
const std::initializer_list<Pair> length_pairs = {
    {0, "meters", "m"}, {1, "km", "km"}, {2, "cm", "cm"}, {3, "mm", "mm"},
    {4, "in", "in"},    {5, "ft", "ft"}, {6, "yd", "yd"}, {7, "mi", "mi"}};
const std::initializer_list<Pair> area_pairs = {
    {0, "square_meters", "m\xB2"}, {1, "square_feet", "ft\xB2"}, {2, "square_inches", "in\xB2"},
    {3, "square_mm", "mm\xB2"},    {4, "square_cm", "cm\xB2"}};
const std::initializer_list<Pair> thrust_pairs = {
    {0, "pounds_force_per_foot", "lbf/ft"}, {1, "kilograms_force_per_meter", "kgf/m"}};
const std::initializer_list<Pair> force_pairs = {
    {0, "pounds_force", "lbf"}, {1, "poundals", "poundal"}, {2, "newtons", "N"},
    {3, "dynes", "dyn"},        {4, "kilograms_force", "kgf"}, {5, "kips", "kip"}};

// The size is compared as well as the pairs, because the loop alone would not notice an extra
// entry in the map. The two lookups are passed in as function pointers: head and length both work
// on the length dimension, so K can't tell which map is meant.
template <class K>
void expect_map(const char* what, const unit_map<K>& map, dynamic_unit<K> (*to_unit)(int),
                int (*to_id)(const dynamic_unit<K>&), std::initializer_list<Pair> pairs) {
    EXPECT_EQ(map.size(), pairs.size()) << what;
    for (const auto& p : pairs) {
        const auto unit = to_unit(p.id);
        EXPECT_EQ(unit.name(), p.name) << what << " id " << p.id;
        EXPECT_EQ(unit.symbol(), p.symbol) << what << " id " << p.id;
        // The unit just found is fed back, so the pair has to hold in both directions: temperature
        // 2 gives celsius, and celsius gives 2.
        EXPECT_EQ(to_id(unit), p.id) << what << " " << p.name;
    }
}

// to_unit_value(to_quantity(v)) gives v's id and number back.
template <int Type, class ToQuantity>
void expect_round_trips(const char* what, std::initializer_list<Pair> pairs, ToQuantity to_q) {
    for (const auto& p : pairs) {
        // An odd number compared exactly below: it has to travel as it is. A detour through the
        // base unit could change its last bits and fail.
        const UnitValue<Type> v(p.id, 12.345);
        const auto back = to_unit_value(to_q(v));
        // back is a const variable, so decltype yields a const type and the expected type needs
        // the const too.
        static_assert(std::is_same<decltype(back), const UnitValue<Type>>::value, "same unit type");
        EXPECT_EQ(back.unit(), p.id) << what << " " << p.name;
        EXPECT_EQ(back.value(), 12.345) << what << " " << p.name;
    }
}

// For types that convert without further data. Volume and mass flows need a density and hand their
// own converter to the overload above.
template <int Type>
void expect_round_trips(const char* what, std::initializer_list<Pair> pairs) {
    expect_round_trips<Type>(what, pairs, [](const UnitValue<Type>& v) { return to_quantity(v); });
}

// rho goes in unchecked, so tests can pass zero, negative and non-finite densities and see how the
// conversions take them.
base_quantity<density> kg_per_m3(double rho) { return base_quantity<density>::from_value(rho); }

// Expects call to throw an Exception with exactly this message and to log the same message once.
// The handler for Exception stands before the one for std::exception, which would otherwise take
// every derived type and report the expected failure as a wrong one.
template <class Exception>
void expect_failure(const std::function<void()>& call, const std::string& message,
                    const std::string& what) {
    // Has to exist before the call, or the message would be logged without being captured.
    log_capture log;
    try {
        call();
        ADD_FAILURE() << what << ": no exception";
    } catch (const Exception& e) {
        // message is a std::string, so this compares the characters and not two pointers.
        EXPECT_EQ(e.what(), message) << what;
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": unexpected exception " << e.what();
    }
    // Exactly one: a conversion that caught the lookup's error and logged it again would count
    // two.
    EXPECT_EQ(count_logged(log, message), 1u) << what;
}

}  // namespace

// First in this file: the maps are still unbuilt, so the threads race to build them.
TEST(UnitMaps, ThreadsAskingAtOnceEachSeeCompleteMaps) {
    // Holds the threads back until all six exist. Without it the first could have built every map
    // before the last was started, and nothing would race.
    std::atomic<bool> go{false};
    std::atomic<int> incomplete{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        // t is captured by value because the loop goes on changing it. The other locals are
        // captured by reference and outlive the threads, which are joined before the test ends.
        threads.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int round = 0; round < 14; ++round) {
                std::size_t got = 0, want = 0;
                // Each thread visits all 14 maps but starts at its own number: thread 0 runs from
                // case 0 to 13, thread 5 from 5 round to 4. First requests for different maps
                // therefore overlap, and neighbouring threads reach the same map one round apart.
                switch ((round + t) % 14) {
                // The wanted sizes are the lengths of the pair lists above and change with them. A
                // map handed out half built would show a smaller size.
                case 0: got = temperature_unit_map().size(); want = 4; break;
                case 1: got = pressure_unit_map().size(); want = 13; break;
                case 2: got = head_unit_map().size(); want = 4; break;
                case 3: got = volumetric_flow_unit_map().size(); want = 19; break;
                case 4: got = mass_flow_unit_map().size(); want = 14; break;
                case 5: got = standard_flow_unit_map().size(); want = 8; break;
                case 6: got = density_unit_map().size(); want = 3; break;
                case 7: got = viscosity_unit_map().size(); want = 3; break;
                case 8: got = velocity_unit_map().size(); want = 2; break;
                case 9: got = power_unit_map().size(); want = 3; break;
                case 10: got = length_unit_map().size(); want = 8; break;
                case 11: got = area_unit_map().size(); want = 5; break;
                case 12: got = thrust_unit_map().size(); want = 2; break;
                case 13: got = force_unit_map().size(); want = 6; break;
                }
                // Counted in an atomic and checked once after the join, so that the threads make
                // no gtest assertions themselves.
                if (got != want) ++incomplete;
            }
        });
    }
    go = true;
    for (auto& th : threads) th.join();
    EXPECT_EQ(incomplete, 0);
}

TEST(UnitMaps, EveryPairIsFoundByIdAndByUnit) {
    expect_map("temperature", temperature_unit_map(), &map_id_to_unit<temperature>, &map_unit_to_id<temperature>, temperature_pairs);
    expect_map("pressure", pressure_unit_map(), &map_id_to_unit<pressure>, &map_unit_to_id<pressure>, pressure_pairs);
    // Head has lookups of its own. map_id_to_unit<length> serves the length map, where ft is 5 and
    // not 8.
    expect_map("head", head_unit_map(), &map_head_id_to_unit, &map_unit_to_head_id, head_pairs);
    expect_map("volumetric flow", volumetric_flow_unit_map(), &map_id_to_unit<volumetric_flow>, &map_unit_to_id<volumetric_flow>, volumetric_flow_pairs);
    expect_map("mass flow", mass_flow_unit_map(), &map_id_to_unit<mass_flow>, &map_unit_to_id<mass_flow>, mass_flow_pairs);
    expect_map("standard flow", standard_flow_unit_map(), &map_id_to_unit<standard_flow>, &map_unit_to_id<standard_flow>, standard_flow_pairs);
    expect_map("density", density_unit_map(), &map_id_to_unit<density>, &map_unit_to_id<density>, density_pairs);
    expect_map("viscosity", viscosity_unit_map(), &map_id_to_unit<dynamic_viscosity>, &map_unit_to_id<dynamic_viscosity>, viscosity_pairs);
    expect_map("velocity", velocity_unit_map(), &map_id_to_unit<velocity>, &map_unit_to_id<velocity>, velocity_pairs);
    expect_map("power", power_unit_map(), &map_id_to_unit<power>, &map_unit_to_id<power>, power_pairs);
    expect_map("length", length_unit_map(), &map_id_to_unit<length>, &map_unit_to_id<length>, length_pairs);
    expect_map("area", area_unit_map(), &map_id_to_unit<area>, &map_unit_to_id<area>, area_pairs);
    expect_map("thrust", thrust_unit_map(), &map_id_to_unit<force_per_length>, &map_unit_to_id<force_per_length>, thrust_pairs);
    expect_map("force", force_unit_map(), &map_id_to_unit<force>, &map_unit_to_id<force>, force_pairs);
}

// A unit that comes out of a map has to carry its conversion with it and be independent of the
// entry it came from.
TEST(UnitMaps, LookupsCopyUnitsWithTheirConversions) {
    auto unit = map_id_to_unit<temperature>(2);
    // Celsius needs an offset and not just a factor: 20 + 273.15 = 293.15 K.
    EXPECT_EQ(unit.to_base(20.0), 293.15);
    // Overwrites the caller's unit. The next lookup must still give celsius, which it would not if
    // unit shared the map's entry.
    unit = kelvin;
    EXPECT_EQ(map_id_to_unit<temperature>(2).name(), "celsius");
    EXPECT_EQ(map_id_to_unit<power>(1).to_base(1.0), 746.0);
    EXPECT_EQ(map_unit_to_id(hp_elec), 1);
    // Two constants for one unit: both must lead to id 1.
    EXPECT_EQ(map_unit_to_id(horsepower), 1);
}

TEST(UnitMaps, MatchUnitsBySymbolAlone) {
    // The arguments are factor, symbol and name. The factor 3.0 is far from 6894.757 and the name
    // is another one, yet the symbol psi alone gives id 0.
    EXPECT_EQ(map_unit_to_id(dynamic_unit<pressure>(3.0, "psi", "another psi")), 0);
    // One unit, two ids: the function called decides whether meters is the length 0 or the head 9,
    // and likewise ft below.
    EXPECT_EQ(map_unit_to_id(meters), 0);
    EXPECT_EQ(map_unit_to_head_id(meters), 9);
    EXPECT_EQ(map_unit_to_id(ft), 5);
    EXPECT_EQ(map_unit_to_head_id(ft), 8);
}

// The lookups and the conversions built on them must fail in the same way, with one log line and
// one std::invalid_argument carrying the same text.
TEST(UnitMaps, MissingKeysAreReportedAndThrown) {
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    // The first seven look up an id, the next ones a unit, and the last mostly go through a
    // conversion. Many keys are valid elsewhere: 5 is mmH2O as a pressure, 14 is kgps as a mass
    // flow. That shows a lookup does not fall back to a neighbouring map. Symbols are matched
    // exactly, so PSI and a trailing blank miss.
    const Case cases[] = {
        {"head id of a pressure", [] { map_head_id_to_unit(5); }},
        {"pressure id of a fluid column", [] { map_id_to_unit<pressure>(8); }},
        {"density sg", [] { map_id_to_unit<density>(2); }},
        {"viscosity cSt", [] { map_id_to_unit<dynamic_viscosity>(1); }},
        {"flow OTHER", [] { map_id_to_unit<volumetric_flow>(41); }},
        {"mass-flow id in the volume map", [] { map_id_to_unit<volumetric_flow>(14); }},
        {"no unit", [] { map_id_to_unit<length>(-1); }},
        {"unmapped pressure unit", [] { map_unit_to_id(at); }},
        {"symbol in other case", [] { map_unit_to_id(dynamic_unit<pressure>(6894.757, "PSI", "psi")); }},
        {"symbol with trailing blank", [] { map_unit_to_id(dynamic_unit<pressure>(6894.757, "psi ", "psi")); }},
        {"head as pressure", [] { map_unit_to_head_id(dynamic_unit<length>(1.0, "psi", "psi")); }},
        // A difference is no temperature: reading it as the absolute scale would shift it.
        {"celsius difference", [] { map_unit_to_id(celsius_delta); }},
        {"kelvin difference", [] { map_unit_to_id(kelvin_delta); }},
        {"fahrenheit difference value", [] { to_unit_value(dynamic_quantity<temperature>(9.0, fahrenheit_delta)); }},
        {"head value in psi", [] { to_quantity(UnitValue<HEAD>(0, 1.0)); }},
        {"pressure value in ft", [] { to_quantity(UnitValue<PRESSURE>(8, 1.0)); }},
        {"viscosity value in cSt", [] { to_quantity(UnitValue<VISCOSITY>(1, 1.0)); }},
        {"density value in sg", [] { to_quantity(UnitValue<DENSITY>(2, 1.0)); }},
        {"volume flow as standard flow", [] { to_quantity(UnitValue<FLOW>(0, 1.0)); }},
        {"pressure quantity in at", [] { to_unit_value(dynamic_quantity<pressure>(1.0, at)); }},
    };
    // what names the case in the output, since all of them share one message.
    for (const auto& c : cases) expect_failure<std::invalid_argument>(c.call, not_found, c.what);
}

// An empty map is a set-up error rather than a wrong key, so it gets a message of its own; the
// ordinary miss is then still reported and thrown.
TEST(UnitMaps, EmptyMapIsReportedBeforeTheMissingKey) {
    const unit_map<length> empty;
    log_capture log;
    EXPECT_THROW(id_to_unit(5, empty), std::invalid_argument);
    EXPECT_THROW(unit_to_id(ft, empty), std::invalid_argument);
    const std::string text = log.text();
    // Two calls, one by id and one by unit, each log both messages.
    EXPECT_EQ(count_logged(log, "Unit map is empty."), 2u);
    EXPECT_EQ(count_logged(log, not_found), 2u);
    // find gives the first occurrence, so this compares the order within the first call. If the
    // second text were missing, npos would let the comparison pass; the counts above rule that
    // out.
    EXPECT_LT(text.find("Unit map is empty."), text.find(not_found));
}

// Both sides of a pair are unique. An insertion that repeats an id or a symbol is dropped without
// an error, and the earlier pair stays.
TEST(UnitMaps, ClashingInsertionsAreIgnored) {
    unit_map<length> map;
    map.insert(unit_map_entry<length>(ft, 5));
    // Repeats the id 5 with another symbol.
    map.insert(unit_map_entry<length>(meters, 5));
    // Repeats the symbol ft with a free id. The different factor and name do not make it a new
    // unit.
    map.insert(unit_map_entry<length>(dynamic_unit<length>(2.0, "ft", "other"), 9));
    map.insert(unit_map_entry<length>(mm, 3));
    // Four insertions, of which the first and the last were kept.
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(id_to_unit(5, map).name(), "ft");
    // Gives 5, the id of the first ft, and not the 9 it was offered with.
    EXPECT_EQ(unit_to_id(dynamic_unit<length>(2.0, "ft", "other"), map), 5);
    EXPECT_EQ(unit_to_id(mm, map), 3);
}

// The map must hold the scales with their zero points and not the units for differences, which
// other tests expect to be refused.
TEST(UnitMaps, TemperatureIdsAreAbsoluteScales) {
    const auto k = map_id_to_unit<temperature>(3);
    EXPECT_EQ(k.name(), "kelvin");
    EXPECT_EQ(k.symbol(), "K");
    EXPECT_EQ(map_unit_to_id(celsius), 2);
    EXPECT_EQ(map_unit_to_id(kelvin), 3);
}

// HEAD is missing from the list because it does not come back as a head: its quantity is a length,
// and a length returns as UnitValue<LENGTH>.
TEST(UnitValueConversions, EveryPairRoundTrips) {
    expect_round_trips<TEMPERATURE>("temperature", temperature_pairs);
    expect_round_trips<PRESSURE>("pressure", pressure_pairs);
    expect_round_trips<FLOW>("standard flow", standard_flow_pairs);
    expect_round_trips<DENSITY>("density", density_pairs);
    expect_round_trips<VISCOSITY>("viscosity", viscosity_pairs);
    expect_round_trips<VELOCITY>("velocity", velocity_pairs);
    expect_round_trips<POWER>("power", power_pairs);
    expect_round_trips<LENGTH>("length", length_pairs);
    expect_round_trips<AREA>("area", area_pairs);
    expect_round_trips<THRUST_FACTOR>("thrust", thrust_pairs);
    expect_round_trips<FORCE>("force", force_pairs);
    // A flow already of the wanted kind needs no density, so even 0, which is refused when
    // crossing over, must not disturb it.
    for (double rho : {1000.0, 0.0}) {
        expect_round_trips<FLOW>("volumetric flow", volumetric_flow_pairs,
                                 [rho](const UnitValue<FLOW>& v) { return to_quantity_flow_volume(v, kg_per_m3(rho)); });
        expect_round_trips<FLOW>("mass flow", mass_flow_pairs,
                                 [rho](const UnitValue<FLOW>& v) { return to_quantity_flow_mass(v, kg_per_m3(rho)); });
    }
}

TEST(UnitValueConversions, NumbersPassUnchangedInTheMappedUnit) {
    const auto p = to_quantity(UnitValue<PRESSURE>(0, 14.7));
    EXPECT_EQ(p.value(), 14.7);
    EXPECT_EQ(p.unit().name(), "psi");
    // Uses the run-time psi of 6894.757 Pa, not the unit set's own, which is slightly larger.
    EXPECT_EQ(p.base_value().value(), 14.7 * 6894.757);

    const auto t = to_quantity(UnitValue<TEMPERATURE>(2, 20.0));
    EXPECT_EQ(t.unit().name(), "celsius");
    EXPECT_DOUBLE_EQ(t.base_value().value(), 293.15);

    const auto head = to_quantity(UnitValue<HEAD>(8, 100.0));
    EXPECT_EQ(head.unit().name(), "ft");
    EXPECT_EQ(head.value(), 100.0);
    const auto back = to_unit_value(head);  // a length, never a head
    static_assert(std::is_same<decltype(back), const UnitValue<LENGTH>>::value, "length value");
    // It went in as head id 8 and returns as length id 5: the quantity remembers ft but not that
    // it was a head.
    EXPECT_EQ(back.unit(), 5);
    EXPECT_EQ(back.value(), 100.0);

    const auto three_ft = to_unit_value(dynamic_quantity<length>(3.0, ft));
    EXPECT_EQ(three_ft.unit(), 5);
    EXPECT_EQ(three_ft.value(), 3.0);
}

TEST(UnitValueConversions, FlowsCrossBetweenMassAndVolumeThroughTheDensity) {
    // Id 0 is a volume flow already, so the density of -5 is not looked at and raises no error.
    const auto straight = to_quantity_flow_volume(UnitValue<FLOW>(0, 100.0), kg_per_m3(-5.0));
    EXPECT_EQ(straight.unit().name(), "gpm");
    EXPECT_EQ(straight.value(), 100.0);

    // 2 kg/s divided by 1000 kg/m3 is 0.002 m3/s. A crossed flow arrives in m3ps whatever unit it
    // started in.
    const auto volume = to_quantity_flow_volume(UnitValue<FLOW>(14, 2.0), kg_per_m3(1000.0));
    EXPECT_EQ(volume.unit().name(), "m3ps");
    EXPECT_EQ(volume.value(), 0.002);

    // The way back multiplies: 0.002 m3/s times 1000 kg/m3 is 2 kg/s, in kgps.
    const auto mass = to_quantity_flow_mass(UnitValue<FLOW>(10, 0.002), kg_per_m3(1000.0));
    EXPECT_EQ(mass.unit().name(), "kgps");
    EXPECT_DOUBLE_EQ(mass.value(), 2.0);

    // 3600 lb/h of a fluid at 62.4 lb/ft³, in base units.
    const auto lb = to_quantity_flow_volume(UnitValue<FLOW>(5, 3600.0), kg_per_m3(999.5527));
    // 3600 lb/h is 1 lb/s or 0.45359237 kg/s, which gives about 4.538e-4 m3/s. The tolerance is
    // some 2 parts in 10^15 of that, enough for rounding and nothing else.
    EXPECT_NEAR(lb.value(), 0.45359237 / 999.5527, 1e-18);
}

TEST(UnitValueConversions, CrossingRefusesADensityThatIsNotPositiveAndFinite) {
    const std::string message = "Flow conversion between mass and volume needs a positive, finite density.";
    // NaN is in the list because it compares false with every number and would slip past a plain
    // test for rho <= 0. An infinite density would turn each mass flow into a volume of zero.
    for (double rho : {0.0, -1000.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        // Both directions throw the same text, so the density is added to tell the cases apart.
        const std::string what = "density " + std::to_string(rho);
        expect_failure<std::invalid_argument>(
            [rho] { to_quantity_flow_volume(UnitValue<FLOW>(14, 2.0), kg_per_m3(rho)); }, message, what);
        expect_failure<std::invalid_argument>(
            [rho] { to_quantity_flow_mass(UnitValue<FLOW>(10, 0.002), kg_per_m3(rho)); }, message, what);
    }
}

// 17 is scfh and 41 the custom flow unit. Neither direction converts them, whatever the density.
TEST(UnitValueConversions, StandardAndCustomFlowsAreNotVolumeOrMassFlows) {
    struct Case {
        int id;
        bool volume;
        const char* message;
    };
    const Case cases[] = {
        {17, true, "to_quantity_flow_volume() not implemented."},
        {41, true, "to_quantity_flow_volume() not implemented."},
        {17, false, "to_quantity_flow_mass() not implemented."},
        {41, false, "to_quantity_flow_mass() not implemented."},
    };
    // Written out instead of using expect_failure, which can ask for a type but can't rule out the
    // types derived from it.
    for (const auto& c : cases) {
        const UnitValue<FLOW> v(c.id, 1.0);
        const auto call = [&] {
            if (c.volume)
                to_quantity_flow_volume(v, kg_per_m3(1000.0));
            else
                to_quantity_flow_mass(v, kg_per_m3(1000.0));
        };
        log_capture log;
        // The two derived handlers must precede std::exception. In any other order it would take
        // their exceptions and the check for a plain one would be lost.
        try {
            call();
            ADD_FAILURE() << c.message << " id " << c.id << ": no exception";
        } catch (const std::logic_error&) {
            ADD_FAILURE() << "a plain exception is expected";
        } catch (const std::runtime_error&) {
            ADD_FAILURE() << "a plain exception is expected";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(count_logged(log, c.message), 1u) << c.id;
    }
}

// The unit set and the run-time units carry slightly different constants for the same pressure
// and thrust-factor units; both are kept as they are, since stored files and printed figures
// depend on each side's own. Horsepower is one: 746 W by both, so that a power the pump model
// holds in horsepower shows the same in every unit on every page (it was 745.7 W in the unit
// set, and an energy load's 10 hp showed as 7.457 kW).
TEST(UnitValueConversions, TheTwoUnitSystemsKeepTheirOwnConstantsButOneHorsepower) {
    // The unit set converts by ids and needs no object of the test's own; the run-time side starts
    // from the same ids through to_quantity.
    const Units& units = Units::Default();
    struct Case {
        const char* what;
        double unit_set, run_time, unit_set_expected, run_time_expected;
    };
    // In the unit set 1 psi is about 6896.55 Pa, in the run-time units 6894.757. 1 lb/ft is about
    // 1.48787 kg/m against 1.48816, where the run-time figure comes from a force per length
    // expressed in kgf/m.
    const Case cases[] = {
        {"1 hp in W", units.Convert(POWER, 1.0, 1, 2),
         to_quantity(UnitValue<POWER>(1, 1.0)).base_value().value(), 746.0, 746.0},
        {"1 psi in Pa", units.Convert(PRESSURE, 1.0, 0, 7),
         to_quantity(UnitValue<PRESSURE>(0, 1.0)).base_value().value(), 1000 / 0.145, 6894.757},
        {"1 lb/ft in kg/m", units.Convert(THRUST_FACTOR, 1.0, 0, 1),
         dynamic_quantity<force_per_length>(to_quantity(UnitValue<THRUST_FACTOR>(0, 1.0)).base_value(),
                                            kilograms_force_per_meter).value(),
         1 / 0.6721, 4.448222 / 0.3048 / 9.80665},
    };
    for (const auto& c : cases) {
        // Relative to the expected value. The two systems differ by about 2 parts in 10^4, so a
        // constant taken over from the other side fails clearly.
        EXPECT_NEAR(c.unit_set, c.unit_set_expected, 1e-9 * c.unit_set_expected) << c.what;
        EXPECT_NEAR(c.run_time, c.run_time_expected, 1e-9 * c.run_time_expected) << c.what;
    }
}

} // namespace unit_mapping_test
