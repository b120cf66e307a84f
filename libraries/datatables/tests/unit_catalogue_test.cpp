/*
 * Checks the unit constants of the catalogue against a table of expected names, symbols, factors
 * and offsets, and then looks closer at composed factors, temperatures, comparison and the step
 * from a scale to its difference unit. The table test first turns each unit into plain numbers
 * through observe, so the loop needs no knowledge of the unit's kind. From there a row is judged
 * either bit for bit or to ten digits, depending on its precision mark. The model throughout is
 * that to_base adds the offset and multiplies by the factor, while from_base divides by the factor
 * and subtracts the offset.
 */
#include <tdr/datatables/unit_catalogue.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace unit_catalogue_test {

using namespace tdr::units;

namespace {

// A number whose products and quotients round in the last bit for most factors.
const double awkward = 1234.5678;

// What a catalogue entry does to the numbers 0, 1 and an awkward one, read once so entries of
// every kind fit one table.
struct Observed {
    std::string name, symbol;
    // Each input shows something different. At 0 only the offset is left, so celsius gives 273.15
    // and a unit without an offset gives 0. At 1 a unit without an offset gives its bare factor.
    // The awkward number shows whether the conversion multiplies and divides in the expected way,
    // since another order of operations may round differently.
    double to_base_0, to_base_1, from_base_0, from_base_1, to_base_x, from_base_x;
};

// Every kind K makes dynamic_unit a different type, so the units cannot share a vector themselves.
// The template takes any of them and returns the same plain struct.
template <class K>
Observed observe(const dynamic_unit<K>& u) {
    // The values are matched to the fields of Observed by position. The last six are all doubles,
    // so two swapped calls would still compile and only show up as failing comparisons; keep this
    // order in step with the struct.
    return {u.name(),         u.symbol(),         u.to_base(0.0),    u.to_base(1.0),
            u.from_base(0.0), u.from_base(1.0), u.to_base(awkward), u.from_base(awkward)};
}

// Literal factors must come out bit for bit; composed ones are listed to 10 significant
// digits.
enum Precision { exact, ten_digits };

// One row of the table: what the unit did, followed by what it should have done. Rows are filled
// by position. The expected name is written out separately because it need not match the C++
// identifier: meters_per_m is named "meters per m", and horsepower carries the name "hp_elec".
struct Entry {
    Observed unit;
    const char* name;
    const char* symbol;
    // Number of base units in one of this unit, such as 60 for minute or 0.3048 for ft. For the
    // temperature scales it is the size of one degree in kelvins, 5/9 for fahrenheit.
    double factor;
    // Selects the branch of the table test. Marking a composed factor as exact can fail on its
    // last bit even when the factor is right.
    Precision precision;
    // Added before the factor is applied, so it is counted in the unit's own degrees: 459.67 for
    // fahrenheit, not 255.37. Rows marked ten_digits all have 0 here, and their branch of the test
    // relies on that.
    double offset;
};

// Short marks keep a row on one line. An exact row pins the very literal, including its rounding:
// standard_meters_cubed_per_minute must be 0.016666667, so replacing it with 1.0 / 60 would fail,
// although the two agree to eight digits.
const Precision L = exact;
// For factors worked out from other units, such as kips at 1000 times 4.448222, or gpm at
// 0.003785412 / 60, which is 6.30902e-5. The row for in shows why the mark is needed: it lists
// 0.0254, but the unit's double is 0.025400000000000002.
const Precision C = ten_digits;

// The rows are built anew on each call, so the units are read while a test runs and not during the
// start-up of this file's own constants. That keeps the table independent of the order in which
// namespace-scope objects are initialised.
std::vector<Entry> catalogue() {
    // Symbols hold single Latin-1 bytes: \xB2 and \xB3 are the raised 2 and 3, \xB0 is the degree
    // sign. A hex escape takes in every hex digit that follows, so "\xB0" "C" must stay split in
    // two; written as one literal, the C would become part of the escape. The same holds for F,
    // while a following slash or K ends the escape by itself.
    return {
        {observe(standard_meters_cubed_per_second), "standard_meters_cubed_per_second", "sm\xB3/s", 1, L, 0},
        {observe(standard_meters_cubed_per_minute), "standard_meters_cubed_per_minute", "sm\xB3/min", 0.016666667, L, 0},
        {observe(standard_meters_cubed_per_hour), "standard_meters_cubed_per_hour", "sm\xB3/h", 0.000277777777778, L, 0},
        {observe(standard_meters_cubed_per_day), "standard_meters_cubed_per_day", "sm\xB3/d", 1.1574074074e-5, L, 0},
        {observe(standard_feet_cubed_per_minute), "standard_feet_cubed_per_minute", "scfm", 0.0004719474, L, 0},
        {observe(standard_feet_cubed_per_second), "standard_feet_cubed_per_second", "scfs", 0.02831685, L, 0},
        {observe(standard_feet_cubed_per_hour), "standard_feet_cubed_per_hour", "scfh", 7.865791667e-6, L, 0},
        {observe(standard_feet_cubed_per_day), "standard_feet_cubed_per_day", "scfd", 3.27741e-7, L, 0},

        {observe(second), "second", "seconds", 1, L, 0},
        {observe(minute), "minute", "minutes", 60, L, 0},
        {observe(hour), "hour", "hours", 3600, C, 0},
        {observe(day), "day", "days", 86400, C, 0},
        {observe(week), "week", "weeks", 604800, C, 0},
        {observe(year), "year", "years", 31536000, C, 0},

        {observe(pascal_seconds), "pascal_seconds", "Pa*s", 1, L, 0},
        {observe(poise), "poise", "P", 0.1, C, 0},
        {observe(centipoise), "centipoise", "cP", 0.001, C, 0},

        {observe(newtons), "newtons", "N", 1, L, 0},
        {observe(dynes), "dynes", "dyn", 1e-5, L, 0},
        {observe(kilograms_force), "kilograms_force", "kgf", 9.80665, L, 0},
        {observe(poundals), "poundals", "poundal", 0.138255, L, 0},
        {observe(pounds_force), "pounds_force", "lbf", 4.448222, L, 0},
        {observe(kips), "kips", "kip", 4448.222, C, 0},

        {observe(meters), "meters", "m", 1, L, 0},
        {observe(mm), "mm", "mm", 0.001, L, 0},
        {observe(cm), "cm", "cm", 0.01, L, 0},
        {observe(km), "km", "km", 1000, L, 0},
        {observe(ft), "ft", "ft", 0.3048, L, 0},
        {observe(in), "in", "in", 0.0254, C, 0},
        {observe(yd), "yd", "yd", 0.9144, C, 0},
        {observe(mi), "mi", "mi", 1609.344, C, 0},

        {observe(meters_per_m), "meters per m", "m per m", 1, L, 0},
        {observe(meters_per_100_m), "meters per 100 m", "m per 100 m", 0.01, L, 0},
        {observe(ft_per_100_ft), "ft per 100 ft", "ft per 100 ft", 0.01, L, 0},

        {observe(meters_per_second), "meters_per_second", "m/s", 1, L, 0},
        {observe(feet_per_second), "feet_per_second", "ft/s", 0.3048, C, 0},

        {observe(joule), "joule", "J", 1, L, 0},
        {observe(kJ), "kJ", "kJ", 1000, L, 0},
        {observe(btu_it), "btu_it", "BTU", 1055.056, L, 0},
        {observe(btu_th), "btu_th", "BTUth", 1054.35, L, 0},
        {observe(calories), "calories", "cal", 4.184, L, 0},
        {observe(ergs), "ergs", "erg", 1e-7, L, 0},
        {observe(ft_lbf), "ft_lbf", "ft*lbf", 1.355818066, C, 0},
        {observe(kWh), "kWh", "kWh", 3600000, C, 0},

        {observe(cubic_meters), "cubic_meters", "m\xB3", 1, L, 0},
        {observe(cubic_cm), "cubic_cm", "cm\xB3 (mL)", 1e-6, C, 0},
        {observe(cubic_feet), "cubic_feet", "ft\xB3", 0.02831684659, C, 0},
        {observe(cubic_inches), "cubic_inches", "in\xB3", 1.6387064e-5, C, 0},
        {observe(cubic_yards), "cubic_yards", "yd\xB3", 0.764554858, C, 0},
        {observe(liters), "liters", "L", 0.001, L, 0},
        {observe(gallons), "gallons", "gal", 0.003785412, L, 0},
        {observe(barrels), "barrels", "bbl", 0.158987304, C, 0},
        {observe(imperial_gallons), "imperial_gallons", "igal", 0.00454609, L, 0},

        {observe(m3ps), "m3ps", "m\xB3/s", 1, L, 0},
        {observe(m3min), "m3min", "m\xB3/min", 0.01666666667, C, 0},
        {observe(m3hr), "m3hr", "m\xB3/h", 0.0002777777778, C, 0},
        {observe(m3d), "m3d", "m\xB3/d", 1.157407407e-5, C, 0},
        {observe(gps), "gps", "gal/s", 0.003785412, C, 0},
        {observe(gpm), "gpm", "gpm", 6.30902e-5, C, 0},
        {observe(gph), "gph", "gal/h", 1.051503333e-6, C, 0},
        {observe(gpd), "gpd", "gal/d", 4.381263889e-8, C, 0},
        {observe(mgd), "mgd", "Mgd", 0.04381263889, C, 0},
        {observe(igpm), "igpm", "igpm", 7.576816667e-5, C, 0},
        {observe(ft3ps), "ft3ps", "ft\xB3/s", 0.02831684659, C, 0},
        {observe(ft3pm), "ft3pm", "ft\xB3/min", 0.0004719474432, C, 0},
        {observe(ft3phr), "ft3phr", "ft\xB3/h", 7.86579072e-6, C, 0},
        {observe(ft3pd), "ft3pd", "ft\xB3/d", 3.2774128e-7, C, 0},
        {observe(in3pm), "in3pm", "in\xB3/min", 2.731177333e-7, C, 0},
        {observe(y3pm), "y3pm", "yd\xB3/min", 0.01274258097, C, 0},
        {observe(bph), "bph", "bbl/h", 4.416314e-5, C, 0},
        {observe(bpd), "bpd", "bbl/d", 1.840130833e-6, C, 0},
        {observe(lps), "lps", "L/s", 0.001, C, 0},
        {observe(lpm), "lpm", "L/min", 1.666666667e-5, C, 0},
        {observe(lph), "lph", "L/h", 2.777777778e-7, C, 0},

        {observe(kilograms), "kilograms", "kg", 1, L, 0},
        {observe(grams), "grams", "g", 0.001, L, 0},
        {observe(metric_tons), "metric_tons", "m-ton", 1000, L, 0},
        {observe(pounds), "pounds", "lb", 0.45359237, L, 0},
        {observe(tons), "tons", "ton", 907.18474, C, 0},

        {observe(Pa), "Pa", "Pa", 1, L, 0},
        {observe(kPa), "kPa", "kPa", 1000, L, 0},
        {observe(MPa), "MPa", "MPa", 1000000, L, 0},
        {observe(atm), "atm", "atm", 101325, L, 0},
        {observe(at), "at", "at", 98066.5, L, 0},
        {observe(bar), "bar", "bar", 100000, L, 0},
        {observe(mbar), "mbar", "mbar", 100, C, 0},
        {observe(cmHg), "cmHg", "cmHg", 1333.224, L, 0},
        {observe(mmHg), "mmHg", "mmHg", 133.3224, C, 0},
        {observe(inHg), "inHg", "inHg", 3386.38896, C, 0},
        {observe(ftHg), "ftHg", "ftHg", 40636.66752, C, 0},
        {observe(cmH2O), "cmH2O", "cmH2O", 98.0665, L, 0},
        {observe(mmH2O), "mmH2O", "mmH2O", 9.80665, C, 0},
        {observe(mH2O), "mH2O", "mH2O", 9806.65, C, 0},
        {observe(inH2O), "inH2O", "inH2O", 249.08891, C, 0},
        {observe(ftH2O), "ftH2O", "ftH2O", 2989.06692, C, 0},
        {observe(dynpcm2), "dynpcm2", "dyn/cm\xB2", 0.1, L, 0},
        {observe(kgfpm2), "kgfpm2", "kgf/m\xB2", 9.80665, C, 0},
        {observe(kgfpcm2), "kgfpcm2", "kgf/cm\xB2", 98066.5, C, 0},
        {observe(kgfpmm2), "kgfpmm2", "kgf/mm\xB2", 9806650, C, 0},
        {observe(gfpcm2), "gfpcm2", "gf/cm\xB2", 98.0665, C, 0},
        {observe(psi), "psi", "psi", 6894.757, L, 0},
        {observe(kippin2), "kippin2", "kip/in\xB2", 6894757, C, 0},

        {observe(Pa_per_m), "Pa per m", "Pa/m", 1, L, 0},
        {observe(psi_per_100_m), "psi per 100 m", "psi per 100 m", 68.94757, L, 0},
        {observe(inH2O_per_100_m), "inH2O per 100 m", "inH2O per 100 m", 2.4908891, C, 0},
        {observe(inHg_per_100_m), "inHg per 100 m", "inHg per 100 m", 33.8638896, C, 0},
        {observe(kPa_per_100_m), "kPa per 100 m", "kPa per 100 m", 10, L, 0},
        {observe(bar_per_100_m), "bar per 100 m", "bar per 100 m", 1000, L, 0},
        {observe(mmH2O_per_100_m), "mmH2O per 100 m", "mmH2O per 100 m", 0.0980665, C, 0},
        {observe(mH2O_per_100_m), "mH2O per 100 m", "mH2O per 100 m", 98.0665, C, 0},
        {observe(mmHg_per_100_m), "mmHg per 100 m", "mmHg per 100 m", 1.333224, C, 0},
        {observe(Pa_per_100_m), "Pa per 100 m", "Pa per 100 m", 0.01, L, 0},
        {observe(MPa_per_100_m), "MPa per 100 m", "MPa per 100 m", 10000, L, 0},
        {observe(mbar_per_100_m), "mbar per 100 m", "mbar per 100 m", 1, C, 0},
        {observe(atm_per_100_m), "atm per 100 m", "atm per 100 m", 1013.25, L, 0},
        {observe(psi_per_100_ft), "psi per 100 ft", "psi per 100 ft", 226.2059383, C, 0},
        {observe(inH2O_per_100_ft), "inH2O per 100 ft", "inH2O per 100 ft", 8.172208333, C, 0},
        {observe(inHg_per_100_ft), "inHg per 100 ft", "inHg per 100 ft", 111.102, C, 0},
        {observe(kPa_per_100_ft), "kPa per 100 ft", "kPa per 100 ft", 32.80839895, C, 0},
        {observe(bar_per_100_ft), "bar per 100 ft", "bar per 100 ft", 3280.839895, C, 0},
        {observe(mmH2O_per_100_ft), "mmH2O per 100 ft", "mmH2O per 100 ft", 0.3217404856, C, 0},
        {observe(mH2O_per_100_ft), "mH2O per 100 ft", "mH2O per 100 ft", 321.7404856, C, 0},
        {observe(mmHg_per_100_ft), "mmHg per 100 ft", "mmHg per 100 ft", 4.374094488, C, 0},
        {observe(Pa_per_100_ft), "Pa per 100 ft", "Pa per 100 ft", 0.03280839895, C, 0},
        {observe(MPa_per_100_ft), "MPa per 100 ft", "MPa per 100 ft", 32808.39895, C, 0},
        {observe(mbar_per_100_ft), "mbar per 100 ft", "mbar per 100 ft", 3.280839895, C, 0},
        {observe(atm_per_100_ft), "atm per 100 ft", "atm per 100 ft", 3324.311024, C, 0},

        {observe(Kv), "Kv", "Kv", 8.784104612e-7, C, 0},
        {observe(Cv), "Cv", "Cv", 7.597729533e-7, C, 0},

        {observe(hertz), "hertz", "Hz", 1, L, 0},
        {observe(khertz), "khertz", "kHz", 1000, L, 0},
        {observe(rpm), "rpm", "rpm", 0.01666666667, C, 0},

        {observe(meters2_seconds), "meters2_seconds", "m2ps", 1, L, 0},
        {observe(stokes), "stokes", "St", 0.0001, C, 0},
        {observe(centistokes), "centistokes", "cSt", 1e-6, C, 0},

        {observe(kilograms_per_cubic_meter), "kilograms_per_cubic_meter", "kg/m\xB3", 1, L, 0},
        {observe(grams_per_cubic_centimeter), "grams_per_cubic_centimeter", "g/cm\xB3", 1000, C, 0},
        {observe(pounds_per_cubic_foot), "pounds_per_cubic_foot", "lb/ft\xB3", 16.01846337, C, 0},

        {observe(kgps), "kgps", "kg/s", 1, L, 0},
        {observe(kgpmin), "kgpmin", "kg/min", 0.01666666667, C, 0},
        {observe(kgph), "kgph", "kg/h", 0.0002777777778, C, 0},
        {observe(kgpd), "kgpd", "kg/d", 1.157407407e-5, C, 0},
        {observe(Ggph), "Ggph", "Gg/h", 277.7777778, C, 0},
        {observe(lbps), "lbps", "lb/s", 0.45359237, C, 0},
        {observe(lbpmin), "lbpmin", "lb/min", 0.007559872833, C, 0},
        {observe(lbph), "lbph", "lb/h", 0.0001259978806, C, 0},
        {observe(lbpd), "lbpd", "lb/d", 5.24991169e-6, C, 0},
        {observe(Mlbph), "Mlbph", "Mlb/h", 125.9978806, C, 0},
        {observe(tonph), "tonph", "ton/h", 0.2519957611, C, 0},
        {observe(tonpd), "tonpd", "ton/d", 0.01049982338, C, 0},
        {observe(mtonph), "mtonph", "m-ton/h", 0.2777777778, C, 0},
        {observe(mtonpd), "mtonpd", "m-ton/d", 0.01157407407, C, 0},

        {observe(kg_per_mole), "kg_per_mole", "kg/mol", 1, L, 0},
        {observe(g_per_mole), "g_per_mole", "g/mol", 0.001, C, 0},

        {observe(watts), "watts", "W", 1, L, 0},
        {observe(kw), "kw", "kW", 1000, L, 0},
        {observe(btuitph), "btuitph", "BTU/h", 0.2930711111, C, 0},
        {observe(btuthph), "btuthph", "BTUth/h", 0.292875, C, 0},
        {observe(btuthpm), "btuthpm", "BTUth/min", 17.5725, C, 0},
        {observe(btuitps), "btuitps", "BTU/s", 1055.056, C, 0},
        {observe(btuthps), "btuthps", "BTUth/s", 1054.35, C, 0},
        {observe(kbtuitph), "kbtuitph", "kBTU/h", 293.0711111, C, 0},
        {observe(mbtuitph), "mbtuitph", "MBTU/h", 293071.1111, C, 0},
        {observe(calpm), "calpm", "cal/min", 0.06973333333, C, 0},
        {observe(calps), "calps", "cal/s", 4.184, C, 0},
        {observe(ergps), "ergps", "erg/s", 1e-7, C, 0},
        {observe(ftlbfph), "ftlbfph", "ft*lbf/h", 0.0003766161293, C, 0},
        {observe(ftlbfpm), "ftlbfpm", "ft*lbf/min", 0.02259696776, C, 0},
        {observe(ftlbfps), "ftlbfps", "ft*lbf/s", 1.355818066, C, 0},
        {observe(hp_elec), "hp_elec", "hp", 746, L, 0},
        {observe(horsepower), "hp_elec", "hp", 746, L, 0},
        {observe(kcalpm), "kcalpm", "kcal/min", 69.73333333, C, 0},
        {observe(kcalps), "kcalps", "kcal/s", 4184, C, 0},
        {observe(tons_of_refrigeration), "tons_of_refrigeration", "ton", 3516.853, L, 0},

        {observe(ddP), "ddP", "1/m*s", 1, L, 0},

        {observe(cubic_meters_per_kilogram), "cubic_meters_per_kilogram", "m\xB3/kg", 1, L, 0},
        {observe(cubic_centimeters_per_gram), "cubic_centimeters_per_gram", "cm\xB3/g", 0.001, C, 0},
        {observe(cubic_feet_per_pound), "cubic_feet_per_pound", "ft\xB3/lb", 0.06242796058, C, 0},

        {observe(square_meters), "square_meters", "m\xB2", 1, L, 0},
        {observe(square_mm), "square_mm", "mm\xB2", 1e-6, C, 0},
        {observe(square_cm), "square_cm", "cm\xB2", 0.0001, C, 0},
        {observe(square_inches), "square_inches", "in\xB2", 0.00064516, C, 0},
        {observe(square_feet), "square_feet", "ft\xB2", 0.09290304, C, 0},

        {observe(kilograms_force_per_meter), "kilograms_force_per_meter", "kgf/m", 9.80665, C, 0},
        {observe(pounds_force_per_foot), "pounds_force_per_foot", "lbf/ft", 14.5939042, C, 0},

        {observe(kelvin), "kelvin", "K", 1, L, 0},
        {observe(celsius), "celsius", "\xB0" "C", 1, L, 273.15},
        {observe(fahrenheit), "fahrenheit", "\xB0" "F", 5.0 / 9.0, L, 459.67},
        {observe(rankine), "rankine", "\xB0" "R", 5.0 / 9.0, L, 0},
        {observe(kelvin_delta), "kelvin_delta", "K", 1, L, 0},
        {observe(celsius_delta), "celsius_delta", "\xB0" "C", 1, L, 0},
        {observe(fahrenheit_delta), "fahrenheit_delta", "\xB0" "F", 5.0 / 9.0, L, 0},
        {observe(rankine_delta), "rankine_delta", "\xB0" "R", 5.0 / 9.0, L, 0},

        {observe(watts_per_meter2_k), "watts_per_meter2_k", "W/m\xB2K", 1, L, 0},
        {observe(watts_per_meter2_degree_c), "watts_per_meter2_degree_c", "W/m\xB2\xB0" "C", 1, L, 0},
        {observe(btu_it_per_hour_ft2_degree_f), "btu_it_per_hour_ft2_degree_f", "BTU/h*ft\xB2\xB0" "F", 5.678264134, C, 0},
        {observe(btu_it_per_hour_ft2_degree_r), "btu_it_per_hour_ft2_degree_r", "BTU/h*ft\xB2\xB0" "R", 5.678264134, C, 0},
        {observe(btu_th_per_hour_ft2_degree_f), "btu_th_per_hour_ft2_degree_f", "BTUth/h*ft\xB2\xB0" "F", 5.674464474, C, 0},
        {observe(btu_th_per_hour_ft2_degree_r), "btu_th_per_hour_ft2_degree_r", "BTUth/h*ft\xB2\xB0" "R", 5.674464474, C, 0},

        // The kilowatt-hour entries are energy per volume: 3.6e6 J over the volume named.
        {observe(joules_per_cubic_meter), "joules_per_cubic_meter", "J/m\xB3", 1, L, 0},
        {observe(kilowatt_hours_per_cubic_meter), "kilowatt_hours_per_cubic_meter", "kWh/m\xB3", 3600000, C, 0},
        {observe(kilowatt_hours_per_liter), "kilowatt_hours_per_liter", "kWh/l", 3.6e9, C, 0},
        {observe(kilowatt_hours_per_cubic_foot), "kilowatt_hours_per_cubic_foot", "kWh/ft\xB3", 127132800.2, C, 0},
        {observe(kilowatt_hours_per_US_gal), "kilowatt_hours_per_US_gal", "kWh/US gal", 951019334.2, C, 0},
        {observe(kilowatt_hours_per_US_Mgal), "kilowatt_hours_per_US_Mgal", "kWh/US Mgal", 951.0193342, C, 0},
        {observe(kilowatt_hours_per_imp_gal), "kilowatt_hours_per_imp_gal", "kWh/imp gal", 791889293.9, C, 0},
        {observe(kilowatt_hours_per_imp_Mgal), "kilowatt_hours_per_imp_Mgal", "kWh/imp Mgal", 791.8892939, C, 0},

        {observe(watts_per_kelvin), "watts_per_kelvin", "W/K", 1, L, 0},
        {observe(watts_per_degree_c), "watts_per_degree_c", "W/\xB0" "C", 1, L, 0},
        {observe(kilowatts_per_kelvin), "kilowatts_per_kelvin", "kW/K", 1000, L, 0},
        {observe(kilowatts_per_degree_c), "kilowatts_per_degree_c", "kW/\xB0" "C", 1000, L, 0},
        {observe(btu_it_per_hour_degree_f), "btu_it_per_hour_degree_f", "BTU/h\xB0" "F", 0.527528, C, 0},
        {observe(btu_it_per_hour_degree_r), "btu_it_per_hour_degree_r", "BTU/h\xB0" "R", 0.527528, C, 0},

        {observe(kelvins_per_watt), "kelvins_per_watt", "K/W", 1, L, 0},
        {observe(kelvins_per_kilowatt), "kelvins_per_kilowatt", "K/kW", 0.001, L, 0},
        {observe(degrees_c_per_watt), "degrees_c_per_watt", "\xB0" "C/W", 1, L, 0},
        {observe(degrees_c_per_kilowatt), "degrees_c_per_kilowatt", "\xB0" "C/kW", 0.001, C, 0},
        {observe(hours_degrees_f_per_btu_it), "hours_degrees_f_per_btu_it", "h\xB0" "F/BTU", 1.895633976, C, 0},
        {observe(hours_degrees_r_per_btu_it), "hours_degrees_r_per_btu_it", "h\xB0" "R/BTU", 1.895633976, C, 0},

        {observe(square_meters_kelvins_per_watt), "square_meters_kelvins_per_watt", "m\xB2K/W", 1, L, 0},
        {observe(square_meters_kelvins_per_kilowatt), "square_meters_kelvins_per_kilowatt", "m\xB2K/kW", 0.001, L, 0},
        {observe(square_meters_degrees_c_per_watt), "square_meters_degrees_c_per_watt", "m\xB2\xB0" "C/W", 1, L, 0},
        {observe(square_meters_degrees_c_per_kilowatt), "square_meters_degrees_c_per_kilowatt", "m\xB2\xB0" "C/kW", 0.001, C, 0},
        {observe(hours_square_feet_degrees_f_per_btu_it), "hours_square_feet_degrees_f_per_btu_it", "h*ft\xB2\xB0" "F/BTU", 0.1761101591, C, 0},
        {observe(hours_square_feet_degrees_r_per_btu_it), "hours_square_feet_degrees_r_per_btu_it", "h*ft\xB2\xB0" "R/BTU", 0.1761101591, C, 0},

        {observe(joules_per_kg_kelvin), "joules_per_kg_kelvin", "J/kgK", 1, L, 0},
        {observe(joules_per_kg_degrees_c), "joules_per_kg_degrees_c", "J/kg\xB0" "C", 1, L, 0},
        {observe(kilojoules_per_kg_kelvin), "kilojoules_per_kg_kelvin", "kJ/kgK", 1000, L, 0},
        {observe(kilojoules_per_kg_degree_c), "kilojoules_per_kg_degree_c", "kJ/kg\xB0" "C", 1000, C, 0},
        {observe(btu_it_per_pound_degree_f), "btu_it_per_pound_degree_f", "BTU/lb\xB0" "F", 4186.800585, C, 0},
        {observe(btu_it_per_pound_degree_r), "btu_it_per_pound_degree_r", "BTU/lb\xB0" "R", 4186.800585, C, 0},

        {observe(C_SI), "C_SI", "(SI)", 1, L, 0},
        {observe(C_ISO), "C_ISO", "", 8.784104611578831, L, 0},
        {observe(C_API), "C_API", "(API)", 0.0006676372099231706, L, 0},

        {observe(radians), "radians", "rad", 1, L, 0},
        {observe(degrees), "degrees", "\xB0", 0.017453292519943295, L, 0},
    };
}

}  // namespace

// Runs every row through the name and symbol checks and then through the branch for its precision.
// The checks are EXPECT, not ASSERT, so one wrong unit does not hide the ones after it.
TEST(UnitCatalogue, EveryEntryHasItsNameSymbolAndFactor) {
    // The count below is that of the rows in this file. It notices a row that was dropped by
    // mistake, and it has to be raised when a row is added; it cannot notice a catalogue unit that
    // was never listed.
    const auto entries = catalogue();
    // The standard-flow set is listed once: the catalogue's second copy is the same constants.
    EXPECT_EQ(entries.size(), 236u);
    for (const auto& e : entries) {
        // All rows fail on the same source lines, so the trace adds the unit's name to each
        // failure message.
        SCOPED_TRACE(e.name);
        // Observed holds std::string, so this and the next check compare characters. Between two
        // plain char pointers EXPECT_EQ would compare addresses.
        EXPECT_EQ(e.unit.name, e.name);
        EXPECT_EQ(e.unit.symbol, e.symbol);
        if (e.precision == exact) {
            // The expected value repeats the unit's own steps in the same order, offset first and
            // factor second, because the comparison allows no rounding difference. For celsius
            // this is (1 + 273.15) * 1 = 274.15.
            EXPECT_EQ(e.unit.to_base_1, (1.0 + e.offset) * e.factor);
            EXPECT_EQ(e.unit.to_base_0, e.offset * e.factor);
            // The way back divides first and then takes off the offset. For fahrenheit 1 / (5/9)
            // is 1.8, and 1.8 - 459.67 gives -457.87.
            EXPECT_EQ(e.unit.from_base_1, 1.0 / e.factor - e.offset);
            // Without an offset the right side is -0.0, which compares equal to 0.0, so the check
            // holds for those rows as well.
            EXPECT_EQ(e.unit.from_base_0, -e.offset);
            EXPECT_EQ(e.unit.to_base_x, (awkward + e.offset) * e.factor);
            // Dividing by the factor and multiplying by its reciprocal can differ in the last bit.
            // This check and the one above it would expose such a change, where the inputs 0 and 1
            // might not.
            EXPECT_EQ(e.unit.from_base_x, awkward / e.factor - e.offset);
        } else {
            // Scaled by the factor so that tiny and huge units are held to the same relative
            // accuracy. Half a step in the tenth digit of 1.355818066 is 5e-10, and the tolerance
            // there is about 6.8e-10, so rounding the listed number to ten digits never fails by
            // itself.
            const double tolerance = 5e-10 * e.factor;
            EXPECT_NEAR(e.unit.to_base_1, e.factor, tolerance);
            // The product is near 1 whatever the unit's size, so the tolerance is not scaled here.
            // For hour it is 1/3600 times 3600.
            EXPECT_NEAR(e.unit.from_base_1 * e.factor, 1.0, 5e-10);
            // Shows that a composed unit has no offset, which the two checks after it take for
            // granted.
            EXPECT_EQ(e.unit.to_base_0, 0.0);
            // A composed factor is known here to ten digits only; whatever its last bits, a
            // number converts by one multiplication or one division by it.
            EXPECT_EQ(e.unit.to_base_x, awkward * e.unit.to_base_1);
            // to_base_1 serves as the factor at full precision, since 1.0 times a double is that
            // double unchanged.
            EXPECT_EQ(e.unit.from_base_x, awkward / e.unit.to_base_1);
        }
    }
}

// The table accepts any last bits in a composed factor; here some of them are pinned. Reordering
// the multiplications and divisions behind a unit may keep it right to ten digits and still fail
// these lines.
TEST(UnitCatalogue, ComposedFactorsKeepTheirDoubleArithmetic) {
    // The double just above 0.0254, so a comparison with the plain literal would fail.
    EXPECT_EQ(in.to_base(1.0), 0.025400000000000002);
    // On paper 0.001 kg over 1e-6 cubic metres is 1000, but the rounded steps end just below it.
    EXPECT_EQ(grams_per_cubic_centimeter.to_base(1.0), 999.9999999999999);
    // 1800 turns per minute are 30 per second. The factor 1/60 has no exact double, yet this
    // product must round to exactly 30.
    EXPECT_EQ(rpm.to_base(1800.0), 30.0);
    // Fixes the order of the steps: first the reciprocal of a foot, about 3.28084, then the 0.01
    // for the hundred, giving 0.0328084. Dividing by 30.48 is the same on paper but may round
    // differently.
    EXPECT_EQ(Pa_per_100_ft.to_base(1.0), ft.from_base(1.0) * 0.01);
    // One mbar is 100 Pa, and spread over 100 m that is 1 Pa per metre, so the two factors cancel
    // and 7.5 stays 7.5.
    EXPECT_EQ(mbar_per_100_m.to_base(7.5), Pa_per_m.to_base(7.5));
    // Goes from one unit to the other through the base unit: 8.784104612e-7 / 7.597729533e-7 is
    // about 1.15615. EXPECT_DOUBLE_EQ allows four units in the last place, so this line is looser
    // than its neighbours.
    EXPECT_DOUBLE_EQ(Cv.from_base(Kv.to_base(1.0)), 1.1561486327571167);
    // 2000 pounds of 0.45359237 kg. The table only asks for ten digits here, while this line asks
    // for the exact double.
    EXPECT_EQ(tons.to_base(1.0), 907.18474);
    EXPECT_EQ(metric_tons.to_base(1.0), 1000.0);
    // A year is 365 days of 86400 seconds, 31536000 in all, with no share for leap days.
    EXPECT_EQ(year.to_base(1.0), 365 * day.to_base(1.0));
}

// Works through known temperatures in both directions with exact comparisons, so the expected
// values include the rounding of the double arithmetic.
TEST(UnitCatalogue, TemperatureScalesAndDifferences) {
    struct Case {
        // The absolute scales and the difference units fit the same pointer type. The compiler
        // therefore does not stop one being used for the other; only the choice of constant
        // decides whether an offset is applied.
        const dynamic_unit<temperature>* unit;
        bool to_base;
        // With to_base set, in is a reading on the unit's scale and out is in kelvins; otherwise
        // it is the other way round.
        double in, out;
    };
    // Freezing point shows the rounding: (32 + 459.67) * 5/9 ends as 273.15000000000003, and
    // 273.15 goes back to 31.999999999999943, because subtracting 459.67 from about 491.67 leaves
    // the rounding error of the larger number. A difference of 9 fahrenheit degrees is plainly 5
    // kelvins, with no offset.
    const Case cases[] = {
        {&celsius, true, 0.0, 273.15},
        {&celsius, true, 100.0, 373.15},
        {&celsius, false, 273.15, 0.0},
        {&celsius, false, 0.0, -273.15},
        {&fahrenheit, true, 32.0, 273.15000000000003},
        {&fahrenheit, false, 273.15, 31.999999999999943},
        {&fahrenheit, false, 0.0, -459.67},
        {&rankine, true, 491.67, 273.15000000000003},
        {&fahrenheit_delta, true, 9.0, 5.0},
        {&celsius_delta, true, 10.0, 10.0},
        {&kelvin, true, 300.0, 300.0},
    };
    for (const auto& c : cases) {
        const double got = c.to_base ? c.unit->to_base(c.in) : c.unit->from_base(c.in);
        EXPECT_EQ(got, c.out) << c.unit->name() << (c.to_base ? " to base " : " from base ")
                              << c.in;
    }
}

TEST(UnitCatalogue, EqualityIsByNameAndSymbol) {
    // Two identifiers for one unit: the table lists both with the name "hp_elec" and the symbol
    // "hp".
    EXPECT_TRUE(horsepower == hp_elec);
    // These share the symbol "K" and the factor 1, so the name alone keeps them apart.
    EXPECT_FALSE(kelvin == kelvin_delta);
    // Neither unit comes before the other, although they are not equal. A std::set or std::map
    // ordered by this operator would treat them as the same key and keep just one.
    EXPECT_FALSE(kelvin < kelvin_delta);
    EXPECT_FALSE(kelvin_delta < kelvin);
    // Both symbols are "ton", yet one factor is 907.18474 and the other 3516.853, so a symbol
    // alone does not identify a unit.
    EXPECT_FALSE(tons.symbol() != tons_of_refrigeration.symbol());
}

TEST(UnitCatalogue, ToDeltaUnitPairsAbsoluteScalesWithTheirDifferences) {
    struct Case {
        const dynamic_unit<temperature>* in;
        const dynamic_unit<temperature>* out;
    };
    // The last two rows pass in difference units and expect them back unchanged, so applying the
    // function twice does no harm there.
    const Case cases[] = {
        {&kelvin, &kelvin_delta},         {&celsius, &celsius_delta},
        {&fahrenheit, &fahrenheit_delta}, {&rankine, &rankine_delta},
        {&celsius_delta, &celsius_delta}, {&kelvin_delta, &kelvin_delta},
    };
    for (const auto& c : cases) {
        const auto got = to_delta_unit(*c.in);
        // The name check is needed for kelvin: kelvin and kelvin_delta both turn 10 into 10, so
        // the conversion below could not tell them apart.
        EXPECT_EQ(got.name(), c.out->name()) << c.in->name();
        // Shows that the offset is gone: 10 degrees celsius as a reading would be 283.15, as a
        // difference it is 10.
        EXPECT_EQ(got.to_base(10.0), c.out->to_base(10.0)) << c.in->name();
    }
    // A unit outside the four known scales, with factor 2, symbol "X" and name "other". It comes
    // back under its own name instead of being turned into one of the known differences.
    const dynamic_unit<temperature> other(2.0, "X", "other");
    EXPECT_EQ(to_delta_unit(other).name(), "other");
}

} // namespace unit_catalogue_test
