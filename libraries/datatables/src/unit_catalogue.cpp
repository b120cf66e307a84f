/*
 * Defines the unit constants, grouped by dimension, mostly as a factor to the base unit with a
 * symbol and a name. Simple units carry a literal factor, while composed ones are calculated at
 * start-up from constants above them through factor_of, so moving an entry up can make it read a
 * factor that is not set yet. Temperature has two sets, absolute scales with offsets and plain
 * differences, and to_delta_unit leads from the first to the second. C++ does not fix the start-up
 * order between source files, so static initialisers elsewhere should not count on these values.
 */
#include <tdr/datatables/unit_catalogue.h>

#include <cmath>

// Entries are defined in dependency order: a composed factor reads the factors of entries
// defined above it in this file, which C++ initialises first.

namespace tdr {
namespace units {

namespace {

// Converts one unit to base units, which is the scale factor only for a unit without an offset.
// That is why composed thermal units below use the degree constants and not fahrenheit or celsius.
template <class K>
double factor_of(const dynamic_unit<K>& u) {
    return u.to_base(1.0);
}

// The opposite direction: how many of the unit make one base unit. For ft that is 1 / 0.3048 =
// 3.28084.
template <class K>
double reciprocal_of(const dynamic_unit<K>& u) {
    return u.from_base(1.0);
}

// Size of one degree in kelvins, without any zero-point shift.
const double celsius_degree = 1.0;
// Written with decimals because 5 / 9 in integers would be 0.
const double fahrenheit_degree = 5.0 / 9.0;
// π / 180, the radians in one degree of angle.
const double pi_over_180 = 0.017453292519943295;

}  // namespace

// ---- standard_flow (rounded literals; no reference conditions)
const dynamic_unit<standard_flow> standard_meters_cubed_per_second(1.0, "sm\xB3/s", "standard_meters_cubed_per_second");
// \xB3 is the single Latin-1 byte for a superscript three, so these symbols are not UTF-8. A hex
// escape runs on over following hex digits; here the slash ends it.
const dynamic_unit<standard_flow> standard_meters_cubed_per_minute(0.016666667, "sm\xB3/min", "standard_meters_cubed_per_minute");
// 1 / 3600, rounded.
const dynamic_unit<standard_flow> standard_meters_cubed_per_hour(0.000277777777778, "sm\xB3/h", "standard_meters_cubed_per_hour");
const dynamic_unit<standard_flow> standard_meters_cubed_per_day(1.1574074074e-5, "sm\xB3/d", "standard_meters_cubed_per_day");
// Sixty of these make 0.028316844, while the entry for a second has 0.02831685, so the two differ
// in the seventh digit.
const dynamic_unit<standard_flow> standard_feet_cubed_per_minute(0.0004719474, "scfm", "standard_feet_cubed_per_minute");
const dynamic_unit<standard_flow> standard_feet_cubed_per_second(0.02831685, "scfs", "standard_feet_cubed_per_second");
const dynamic_unit<standard_flow> standard_feet_cubed_per_hour(7.865791667e-6, "scfh", "standard_feet_cubed_per_hour");
// 0.02831685 / 86400, kept to six digits.
const dynamic_unit<standard_flow> standard_feet_cubed_per_day(3.27741e-7, "scfd", "standard_feet_cubed_per_day");

// ---- time (name singular, symbol plural)
const dynamic_unit<time> second(1.0, "seconds", "second");
const dynamic_unit<time> minute(60.0, "minutes", "minute");
// 60 × 60 = 3600 seconds; day, week and year build on this value, so an error here would spread to
// them and to the flow and power units.
const dynamic_unit<time> hour(factor_of(minute) * 60, "hours", "hour");
const dynamic_unit<time> day(factor_of(hour) * 24, "days", "day");
const dynamic_unit<time> week(factor_of(day) * 7, "weeks", "week");
// A year of 365 days, 31,536,000 seconds, with no allowance for leap years.
const dynamic_unit<time> year(factor_of(day) * 365, "years", "year");

// ---- dynamic_viscosity
const dynamic_unit<dynamic_viscosity> pascal_seconds(1.0, "Pa*s", "pascal_seconds");
const dynamic_unit<dynamic_viscosity> poise(factor_of(pascal_seconds) * 0.1, "P", "poise");
// 0.1 / 100 = 0.001 Pa*s, the same as one millipascal second.
const dynamic_unit<dynamic_viscosity> centipoise(factor_of(poise) / 100, "cP", "centipoise");

// ---- force
const dynamic_unit<force> newtons(1.0, "N", "newtons");
const dynamic_unit<force> dynes(1e-5, "dyn", "dynes");
// Numerically the standard acceleration of gravity, since this is the weight of one kilogram.
const dynamic_unit<force> kilograms_force(9.80665, "kgf", "kilograms_force");
const dynamic_unit<force> poundals(0.138255, "poundal", "poundals");
// Rounded to seven digits; kips, ft_lbf and pounds_force_per_foot inherit the rounding.
const dynamic_unit<force> pounds_force(4.448222, "lbf", "pounds_force");
const dynamic_unit<force> kips(factor_of(pounds_force) * 1000, "kip", "kips");

// ---- length
const dynamic_unit<length> meters(1.0, "m", "meters");
const dynamic_unit<length> mm(0.001, "mm", "mm");
const dynamic_unit<length> cm(0.01, "cm", "cm");
const dynamic_unit<length> km(1000.0, "km", "km");
const dynamic_unit<length> ft(0.3048, "ft", "ft");
// 0.3048 / 12 = 0.0254 m. Inch, yard and mile all derive from the foot, which keeps them
// consistent with one another.
const dynamic_unit<length> in(factor_of(ft) / 12, "in", "in");
const dynamic_unit<length> yd(factor_of(ft) * 3, "yd", "yd");
const dynamic_unit<length> mi(factor_of(ft) * 5280, "mi", "mi");

// ---- head_gradient
const dynamic_unit<head_gradient> meters_per_m(1.0, "m per m", "meters per m");
const dynamic_unit<head_gradient> meters_per_100_m(0.01, "m per 100 m", "meters per 100 m");
// Has the same factor as metres per 100 m because a length over a length has no unit: 1 in 100 is
// 0.01 either way.
const dynamic_unit<head_gradient> ft_per_100_ft(0.01, "ft per 100 ft", "ft per 100 ft");

// ---- velocity
const dynamic_unit<velocity> meters_per_second(1.0, "m/s", "meters_per_second");
// The second is the base unit of time, so the foot's factor alone is enough.
const dynamic_unit<velocity> feet_per_second(factor_of(ft), "ft/s", "feet_per_second");

// ---- energy
const dynamic_unit<energy> joule(1.0, "J", "joule");
const dynamic_unit<energy> kJ(1000.0, "kJ", "kJ");
// The International Table BTU, which takes the plain symbol "BTU"; the thermochemical one below is
// about 0.07 % smaller and is marked "th".
const dynamic_unit<energy> btu_it(1055.056, "BTU", "btu_it");
const dynamic_unit<energy> btu_th(1054.35, "BTUth", "btu_th");
// The thermochemical calorie; calpm, calps, kcalpm and kcalps all build on it.
const dynamic_unit<energy> calories(4.184, "cal", "calories");
const dynamic_unit<energy> ergs(1e-7, "erg", "ergs");
// 0.3048 × 4.448222 = 1.355818 J.
const dynamic_unit<energy> ft_lbf(factor_of(ft) * factor_of(pounds_force), "ft*lbf", "ft_lbf");
// One watt hour is 3600 J, so a kilowatt hour is 3,600,000 J.
const dynamic_unit<energy> kWh(factor_of(hour) * 1000, "kWh", "kWh");

// ---- volume
const dynamic_unit<volume> cubic_meters(1.0, "m\xB3", "cubic_meters");
// The brackets fix the order of the multiplications. Regrouping floating-point products can change
// the last digit, so keep them when editing.
const dynamic_unit<volume> cubic_cm(factor_of(cm) * (factor_of(cm) * factor_of(cm)), "cm\xB3 (mL)", "cubic_cm");
const dynamic_unit<volume> cubic_feet(factor_of(ft) * (factor_of(ft) * factor_of(ft)), "ft\xB3", "cubic_feet");
// 0.0254³ = 1.6387064e-5 m³.
const dynamic_unit<volume> cubic_inches(factor_of(in) * (factor_of(in) * factor_of(in)), "in\xB3", "cubic_inches");
const dynamic_unit<volume> cubic_yards(factor_of(yd) * (factor_of(yd) * factor_of(yd)), "yd\xB3", "cubic_yards");
const dynamic_unit<volume> liters(0.001, "L", "liters");
const dynamic_unit<volume> gallons(0.003785412, "gal", "gallons");
// Equals 42 of the gallons above: 42 × 0.003785412 = 0.158987304. Changing one literal alone would
// break that ratio.
const dynamic_unit<volume> barrels(factor_of(cubic_meters) * 0.158987304, "bbl", "barrels");
const dynamic_unit<volume> imperial_gallons(0.00454609, "igal", "imperial_gallons");

// ---- volumetric_flow
const dynamic_unit<volumetric_flow> m3ps(1.0, "m\xB3/s", "m3ps");
// A flow factor is the volume's factor over the time's, here 1 / 60.
const dynamic_unit<volumetric_flow> m3min(factor_of(m3ps) / factor_of(minute), "m\xB3/min", "m3min");
const dynamic_unit<volumetric_flow> m3hr(factor_of(m3ps) / factor_of(hour), "m\xB3/h", "m3hr");
const dynamic_unit<volumetric_flow> m3d(factor_of(m3ps) / factor_of(day), "m\xB3/d", "m3d");
const dynamic_unit<volumetric_flow> gps(factor_of(gallons), "gal/s", "gps");
// 0.003785412 / 60 = 6.30902e-5 m³/s; Cv below reuses this value.
const dynamic_unit<volumetric_flow> gpm(factor_of(gallons) / factor_of(minute), "gpm", "gpm");
const dynamic_unit<volumetric_flow> gph(factor_of(gallons) / factor_of(hour), "gal/h", "gph");
const dynamic_unit<volumetric_flow> gpd(factor_of(gallons) / factor_of(day), "gal/d", "gpd");
// M is a million: 3785.412 m³ spread over 86,400 s is about 0.0438126 m³/s.
const dynamic_unit<volumetric_flow> mgd(factor_of(gallons) * 1000000 / factor_of(day), "Mgd", "mgd");
const dynamic_unit<volumetric_flow> igpm(factor_of(imperial_gallons) / factor_of(minute), "igpm", "igpm");
const dynamic_unit<volumetric_flow> ft3ps(factor_of(cubic_feet), "ft\xB3/s", "ft3ps");
const dynamic_unit<volumetric_flow> ft3pm(factor_of(cubic_feet) / factor_of(minute), "ft\xB3/min", "ft3pm");
const dynamic_unit<volumetric_flow> ft3phr(factor_of(cubic_feet) / factor_of(hour), "ft\xB3/h", "ft3phr");
const dynamic_unit<volumetric_flow> ft3pd(factor_of(cubic_feet) / factor_of(day), "ft\xB3/d", "ft3pd");
const dynamic_unit<volumetric_flow> in3pm(factor_of(cubic_inches) / factor_of(minute), "in\xB3/min", "in3pm");
const dynamic_unit<volumetric_flow> y3pm(factor_of(yd) * (factor_of(yd) * factor_of(yd)) / factor_of(minute), "yd\xB3/min", "y3pm");
// 0.158987304 / 3600 = 4.41631e-5 m³/s.
const dynamic_unit<volumetric_flow> bph(factor_of(barrels) / factor_of(hour), "bbl/h", "bph");
const dynamic_unit<volumetric_flow> bpd(factor_of(barrels) / factor_of(day), "bbl/d", "bpd");
const dynamic_unit<volumetric_flow> lps(factor_of(liters), "L/s", "lps");
const dynamic_unit<volumetric_flow> lpm(factor_of(liters) / factor_of(minute), "L/min", "lpm");
const dynamic_unit<volumetric_flow> lph(factor_of(liters) / factor_of(hour), "L/h", "lph");

// ---- mass
const dynamic_unit<mass> kilograms(1.0, "kg", "kilograms");
const dynamic_unit<mass> grams(0.001, "g", "grams");
// The symbol "m-ton" keeps the metric ton apart from the 2000 lb ton below.
const dynamic_unit<mass> metric_tons(1000.0, "m-ton", "metric_tons");
const dynamic_unit<mass> pounds(0.45359237, "lb", "pounds");
// 2000 × 0.45359237 = 907.18474 kg, the short ton.
const dynamic_unit<mass> tons(factor_of(pounds) * 2000, "ton", "tons");

// ---- pressure
const dynamic_unit<pressure> Pa(1.0, "Pa", "Pa");
const dynamic_unit<pressure> kPa(1000.0, "kPa", "kPa");
const dynamic_unit<pressure> MPa(1000000.0, "MPa", "MPa");
const dynamic_unit<pressure> atm(101325.0, "atm", "atm");
const dynamic_unit<pressure> at(98066.5, "at", "at");
const dynamic_unit<pressure> bar(100000.0, "bar", "bar");
// 100000 / 1000 = 100 Pa.
const dynamic_unit<pressure> mbar(factor_of(bar) / 1000, "mbar", "mbar");
const dynamic_unit<pressure> cmHg(1333.224, "cmHg", "cmHg");
// The centimetre column scaled by mm / cm: 1333.224 × 0.1 = 133.3224 Pa. The inch and foot columns
// follow the same pattern.
const dynamic_unit<pressure> mmHg(factor_of(cmHg) * factor_of(mm) / factor_of(cm), "mmHg", "mmHg");
// 1333.224 × 2.54 = 3386.389 Pa.
const dynamic_unit<pressure> inHg(factor_of(cmHg) * factor_of(in) / factor_of(cm), "inHg", "inHg");
const dynamic_unit<pressure> ftHg(factor_of(cmHg) * factor_of(ft) / factor_of(cm), "ftHg", "ftHg");
// Head of water in this group rests on this one literal; the millimetre, metre, inch and foot
// entries scale it by length.
const dynamic_unit<pressure> cmH2O(98.0665, "cmH2O", "cmH2O");
const dynamic_unit<pressure> mmH2O(factor_of(cmH2O) * factor_of(mm) / factor_of(cm), "mmH2O", "mmH2O");
const dynamic_unit<pressure> mH2O(factor_of(cmH2O) * factor_of(meters) / factor_of(cm), "mH2O", "mH2O");
// 98.0665 × 2.54 = 249.0889 Pa.
const dynamic_unit<pressure> inH2O(factor_of(cmH2O) * factor_of(in) / factor_of(cm), "inH2O", "inH2O");
const dynamic_unit<pressure> ftH2O(factor_of(cmH2O) * factor_of(ft) / factor_of(cm), "ftH2O", "ftH2O");
const dynamic_unit<pressure> dynpcm2(0.1, "dyn/cm\xB2", "dynpcm2");
const dynamic_unit<pressure> kgfpm2(factor_of(kilograms_force), "kgf/m\xB2", "kgfpm2");
// Dividing by cm twice turns a force per square metre into one per square centimetre: 100 ×
// (9.80665 × 100) = 98066.5 Pa, the same as at.
const dynamic_unit<pressure> kgfpcm2(1 / factor_of(cm) * (factor_of(kgfpm2) * (1 / factor_of(cm))), "kgf/cm\xB2", "kgfpcm2");
const dynamic_unit<pressure> kgfpmm2(1 / factor_of(mm) * (factor_of(kgfpm2) * (1 / factor_of(mm))), "kgf/mm\xB2", "kgfpmm2");
// The grams factor serves here as a plain 0.001, giving 98.0665 Pa, the same as cmH2O.
const dynamic_unit<pressure> gfpcm2(factor_of(kgfpcm2) * factor_of(grams), "gf/cm\xB2", "gfpcm2");
const dynamic_unit<pressure> psi(6894.757, "psi", "psi");
// A thousand pounds-force per square inch, hence 1000 × psi = 6,894,757 Pa.
const dynamic_unit<pressure> kippin2(factor_of(psi) * 1000, "kip/in\xB2", "kippin2");

// ---- pressure_gradient, per hundred metres
const dynamic_unit<pressure_gradient> Pa_per_m(1.0, "Pa/m", "Pa per m");
// 6894.757 / 100. The psi figure is repeated as a literal, so a change to psi has to be made here
// as well.
const dynamic_unit<pressure_gradient> psi_per_100_m(68.94757, "psi per 100 m", "psi per 100 m");
// Inch over centimetre scales the water column and 0.01 spreads it over 100 m: 249.0889 / 100 =
// 2.490889 Pa/m.
const dynamic_unit<pressure_gradient> inH2O_per_100_m(factor_of(in) * (factor_of(cmH2O) * 0.01) / factor_of(cm), "inH2O per 100 m", "inH2O per 100 m");
const dynamic_unit<pressure_gradient> inHg_per_100_m(factor_of(in) * (factor_of(cmHg) * 0.01) / factor_of(cm), "inHg per 100 m", "inHg per 100 m");
const dynamic_unit<pressure_gradient> kPa_per_100_m(10.0, "kPa per 100 m", "kPa per 100 m");
const dynamic_unit<pressure_gradient> bar_per_100_m(1000.0, "bar per 100 m", "bar per 100 m");
const dynamic_unit<pressure_gradient> mmH2O_per_100_m(factor_of(mm) * (factor_of(cmH2O) * 0.01) / factor_of(cm), "mmH2O per 100 m", "mmH2O per 100 m");
const dynamic_unit<pressure_gradient> mH2O_per_100_m(factor_of(meters) * (factor_of(cmH2O) * 0.01) / factor_of(cm), "mH2O per 100 m", "mH2O per 100 m");
const dynamic_unit<pressure_gradient> mmHg_per_100_m(factor_of(mm) * (factor_of(cmHg) * 0.01) / factor_of(cm), "mmHg per 100 m", "mmHg per 100 m");
const dynamic_unit<pressure_gradient> Pa_per_100_m(0.01, "Pa per 100 m", "Pa per 100 m");
const dynamic_unit<pressure_gradient> MPa_per_100_m(10000.0, "MPa per 100 m", "MPa per 100 m");
// 100000 × 0.01 / 1000 = 1 Pa/m, so a millibar per 100 m equals the base unit.
const dynamic_unit<pressure_gradient> mbar_per_100_m(factor_of(bar) * 0.01 / 1000, "mbar per 100 m", "mbar per 100 m");
const dynamic_unit<pressure_gradient> atm_per_100_m(1013.25, "atm per 100 m", "atm per 100 m");

namespace {
// One per hundred feet, expressed per metre.
const double per_hundred_feet = reciprocal_of(ft) * 0.01;
}  // namespace

// ---- pressure_gradient, per hundred feet
const dynamic_unit<pressure_gradient> psi_per_100_ft(per_hundred_feet * 6894.757, "psi per 100 ft", "psi per 100 ft");
// Same build as the metric group with 1 / 30.48 in place of 0.01: 249.0889 / 30.48 = 8.1722 Pa/m.
const dynamic_unit<pressure_gradient> inH2O_per_100_ft(factor_of(in) * (factor_of(cmH2O) * per_hundred_feet) / factor_of(cm), "inH2O per 100 ft", "inH2O per 100 ft");
const dynamic_unit<pressure_gradient> inHg_per_100_ft(factor_of(in) * (factor_of(cmHg) * per_hundred_feet) / factor_of(cm), "inHg per 100 ft", "inHg per 100 ft");
// The literals 1000, 100000, 1000000 and 101325 in this group repeat the factors of kPa, bar, MPa
// and atm; keep the two places in step.
const dynamic_unit<pressure_gradient> kPa_per_100_ft(per_hundred_feet * 1000, "kPa per 100 ft", "kPa per 100 ft");
const dynamic_unit<pressure_gradient> bar_per_100_ft(per_hundred_feet * 100000, "bar per 100 ft", "bar per 100 ft");
const dynamic_unit<pressure_gradient> mmH2O_per_100_ft(factor_of(mm) * (factor_of(cmH2O) * per_hundred_feet) / factor_of(cm), "mmH2O per 100 ft", "mmH2O per 100 ft");
const dynamic_unit<pressure_gradient> mH2O_per_100_ft(factor_of(meters) * (factor_of(cmH2O) * per_hundred_feet) / factor_of(cm), "mH2O per 100 ft", "mH2O per 100 ft");
const dynamic_unit<pressure_gradient> mmHg_per_100_ft(factor_of(mm) * (factor_of(cmHg) * per_hundred_feet) / factor_of(cm), "mmHg per 100 ft", "mmHg per 100 ft");
// One pascal over 30.48 m, about 0.0328084 Pa/m.
const dynamic_unit<pressure_gradient> Pa_per_100_ft(per_hundred_feet, "Pa per 100 ft", "Pa per 100 ft");
const dynamic_unit<pressure_gradient> MPa_per_100_ft(per_hundred_feet * 1000000, "MPa per 100 ft", "MPa per 100 ft");
const dynamic_unit<pressure_gradient> mbar_per_100_ft(factor_of(bar) * per_hundred_feet / 1000, "mbar per 100 ft", "mbar per 100 ft");
const dynamic_unit<pressure_gradient> atm_per_100_ft(per_hundred_feet * 101325, "atm per 100 ft", "atm per 100 ft");

// ---- flow_coefficient (no entry is the base unit)
const dynamic_unit<flow_coefficient> Kv(factor_of(m3hr) / std::sqrt(factor_of(bar)), "Kv", "Kv");
// Flow through a valve grows with the square root of the pressure drop, hence a flow factor over a
// root. The quotient of the two literals, about 1.0000856, raises the psi factor slightly. The
// result is near 7.598e-7, so one Cv is about 0.865 Kv.
const dynamic_unit<flow_coefficient> Cv(factor_of(gpm) / std::sqrt(factor_of(psi) * 999.1011137 / 999.0155721), "Cv", "Cv");

// ---- frequency
const dynamic_unit<frequency> hertz(1.0, "Hz", "hertz");
const dynamic_unit<frequency> khertz(1000.0, "kHz", "khertz");
// One turn per minute is 1 / 60 turn per second, so this counts revolutions and not radians.
const dynamic_unit<frequency> rpm(1 / factor_of(minute), "rpm", "rpm");

// ---- kinematic_viscosity
const dynamic_unit<kinematic_viscosity> meters2_seconds(1.0, "m2ps", "meters2_seconds");
const dynamic_unit<kinematic_viscosity> stokes(factor_of(meters2_seconds) * 0.0001, "St", "stokes");
// 1e-6 m²/s, a hundredth of a stokes.
const dynamic_unit<kinematic_viscosity> centistokes(factor_of(meters2_seconds) * 0.000001, "cSt", "centistokes");

// ---- density
const dynamic_unit<density> kilograms_per_cubic_meter(1.0, "kg/m\xB3", "kilograms_per_cubic_meter");
// 0.001 / 0.000001 = 1000 kg/m³.
const dynamic_unit<density> grams_per_cubic_centimeter(factor_of(grams) / (factor_of(cm) * (factor_of(cm) * factor_of(cm))), "g/cm\xB3", "grams_per_cubic_centimeter");
// 0.45359237 / 0.0283168 = 16.0185 kg/m³.
const dynamic_unit<density> pounds_per_cubic_foot(factor_of(pounds) / (factor_of(ft) * (factor_of(ft) * factor_of(ft))), "lb/ft\xB3", "pounds_per_cubic_foot");

// ---- mass_flow
const dynamic_unit<mass_flow> kgps(1.0, "kg/s", "kgps");
const dynamic_unit<mass_flow> kgpmin(1 / factor_of(minute), "kg/min", "kgpmin");
const dynamic_unit<mass_flow> kgph(1 / factor_of(hour), "kg/h", "kgph");
const dynamic_unit<mass_flow> kgpd(1 / factor_of(day), "kg/d", "kgpd");
// A gigagram is 1e9 g, or 1,000,000 kg, which gives 277.78 kg/s.
const dynamic_unit<mass_flow> Ggph(factor_of(grams) * 1000000000 / factor_of(hour), "Gg/h", "Ggph");
// Dividing by second changes nothing, as its factor is 1; it keeps the form of the lines below.
const dynamic_unit<mass_flow> lbps(factor_of(pounds) / factor_of(second), "lb/s", "lbps");
const dynamic_unit<mass_flow> lbpmin(factor_of(pounds) / factor_of(minute), "lb/min", "lbpmin");
const dynamic_unit<mass_flow> lbph(factor_of(pounds) / factor_of(hour), "lb/h", "lbph");
const dynamic_unit<mass_flow> lbpd(factor_of(pounds) / factor_of(day), "lb/d", "lbpd");
// M is a million here as well: 453,592.37 kg in 3600 s is about 126 kg/s.
const dynamic_unit<mass_flow> Mlbph(factor_of(pounds) * 1000000 / factor_of(hour), "Mlb/h", "Mlbph");
// Uses the 2000 lb ton, about 0.252 kg/s; the m-ton entries below use 1000 kg and give 0.2778.
const dynamic_unit<mass_flow> tonph(factor_of(tons) / factor_of(hour), "ton/h", "tonph");
const dynamic_unit<mass_flow> tonpd(factor_of(tons) / factor_of(day), "ton/d", "tonpd");
const dynamic_unit<mass_flow> mtonph(factor_of(metric_tons) / factor_of(hour), "m-ton/h", "mtonph");
const dynamic_unit<mass_flow> mtonpd(factor_of(metric_tons) / factor_of(day), "m-ton/d", "mtonpd");

// ---- molar_mass
const dynamic_unit<molar_mass> kg_per_mole(1.0, "kg/mol", "kg_per_mole");
// The base is kg/mol, so a molar mass of 18 g/mol is 0.018 in base units.
const dynamic_unit<molar_mass> g_per_mole(factor_of(grams), "g/mol", "g_per_mole");

// ---- power
const dynamic_unit<power> watts(1.0, "W", "watts");
const dynamic_unit<power> kw(1000.0, "kW", "kw");
// 1055.056 / 3600 = 0.293071 W; the heat transfer units below build on it.
const dynamic_unit<power> btuitph(factor_of(btu_it) / factor_of(hour), "BTU/h", "btuitph");
const dynamic_unit<power> btuthph(factor_of(btu_th) / factor_of(hour), "BTUth/h", "btuthph");
const dynamic_unit<power> btuthpm(factor_of(btu_th) / factor_of(minute), "BTUth/min", "btuthpm");
const dynamic_unit<power> btuitps(factor_of(btu_it), "BTU/s", "btuitps");
const dynamic_unit<power> btuthps(factor_of(btu_th), "BTUth/s", "btuthps");
const dynamic_unit<power> kbtuitph(factor_of(btu_it) * 1000 / factor_of(hour), "kBTU/h", "kbtuitph");
// MBTU is a million BTU here and kBTU a thousand, so this is about 293,071 W.
const dynamic_unit<power> mbtuitph(factor_of(btu_it) * 1000000 / factor_of(hour), "MBTU/h", "mbtuitph");
const dynamic_unit<power> calpm(factor_of(calories) / factor_of(minute), "cal/min", "calpm");
const dynamic_unit<power> calps(factor_of(calories), "cal/s", "calps");
const dynamic_unit<power> ergps(factor_of(ergs), "erg/s", "ergps");
const dynamic_unit<power> ftlbfph(factor_of(ft_lbf) / factor_of(hour), "ft*lbf/h", "ftlbfph");
const dynamic_unit<power> ftlbfpm(factor_of(ft_lbf) / factor_of(minute), "ft*lbf/min", "ftlbfpm");
const dynamic_unit<power> ftlbfps(factor_of(ft_lbf), "ft*lbf/s", "ftlbfps");
const dynamic_unit<power> hp_elec(watts_per_horsepower, "hp", "hp_elec");
// A copy of hp_elec that also takes over its symbol and its name "hp_elec"; it has to stay below
// that line.
const dynamic_unit<power> horsepower(hp_elec);
const dynamic_unit<power> kcalpm(factor_of(calories) * 1000 / factor_of(minute), "kcal/min", "kcalpm");
const dynamic_unit<power> kcalps(factor_of(calories) * 1000, "kcal/s", "kcalps");
// Shares the symbol "ton" with the mass unit tons, so the symbol alone does not identify a unit;
// the dimension type tells them apart.
const dynamic_unit<power> tons_of_refrigeration(3516.853, "ton", "tons_of_refrigeration");

// ---- pressure_per_mass_flow
const dynamic_unit<pressure_per_mass_flow> ddP(1.0, "1/m*s", "ddP");

// ---- specific_volume
const dynamic_unit<specific_volume> cubic_meters_per_kilogram(1.0, "m\xB3/kg", "cubic_meters_per_kilogram");
// 0.000001 / 0.001 = 0.001 m³/kg, the inverse of the 1000 kg/m³ of g/cm³.
const dynamic_unit<specific_volume> cubic_centimeters_per_gram(factor_of(cm) * (factor_of(cm) * (factor_of(cubic_meters_per_kilogram) * factor_of(cm))) / factor_of(grams), "cm\xB3/g", "cubic_centimeters_per_gram");
// 0.0283168 / 0.45359237 = 0.062428 m³/kg.
const dynamic_unit<specific_volume> cubic_feet_per_pound(factor_of(ft) * (factor_of(ft) * (factor_of(cubic_meters_per_kilogram) * factor_of(ft))) / factor_of(pounds), "ft\xB3/lb", "cubic_feet_per_pound");

// ---- area
const dynamic_unit<area> square_meters(1.0, "m\xB2", "square_meters");
const dynamic_unit<area> square_mm(factor_of(mm) * factor_of(mm), "mm\xB2", "square_mm");
const dynamic_unit<area> square_cm(factor_of(cm) * factor_of(cm), "cm\xB2", "square_cm");
const dynamic_unit<area> square_inches(factor_of(in) * factor_of(in), "in\xB2", "square_inches");
// 0.3048² = 0.09290304 m², used by the heat transfer and insulance units below.
const dynamic_unit<area> square_feet(factor_of(ft) * factor_of(ft), "ft\xB2", "square_feet");

// ---- force_per_length (no entry is the base unit)
const dynamic_unit<force_per_length> kilograms_force_per_meter(factor_of(kilograms_force), "kgf/m", "kilograms_force_per_meter");
// 4.448222 / 0.3048 = 14.5939 N/m.
const dynamic_unit<force_per_length> pounds_force_per_foot(factor_of(pounds_force) / factor_of(ft), "lbf/ft", "pounds_force_per_foot");

namespace {
// A Rankine degree is as large as a Fahrenheit degree; a second name lets the entries for both
// scales read alike.
const double rankine_degree = fahrenheit_degree;
}  // namespace

// ---- temperature: absolute scales, then the difference units of the same size
const dynamic_unit<temperature> kelvin(1.0, "K", "kelvin");
// The symbol is split because a hex escape swallows all hex digits that follow: "\xB0C" would be
// read as one oversized character. The same goes for F; R is no hex digit and is split only to
// match.
const dynamic_unit<temperature> celsius(make_offset_unit(celsius_degree, 273.15, "\xB0" "C", "celsius"));
// The offset counts in the unit's own degrees and is added before scaling: (32 + 459.67) × 5 / 9 =
// 273.15 K.
const dynamic_unit<temperature> fahrenheit(make_offset_unit(fahrenheit_degree, 459.67, "\xB0" "F", "fahrenheit"));
// With an offset of 0, factor_of still returns the pure 5 / 9, which the API gas coefficient below
// depends on.
const dynamic_unit<temperature> rankine(make_offset_unit(rankine_degree, 0.0, "\xB0" "R", "rankine"));
const dynamic_unit<temperature> kelvin_delta(1.0, "K", "kelvin_delta");
// For differences only: a rise of 10 °C is 10 K, whereas the absolute unit would turn 10 °C into
// 283.15 K. Both show the same symbol and differ in name.
const dynamic_unit<temperature> celsius_delta(celsius_degree, "\xB0" "C", "celsius_delta");
// A difference of 18 °F is 18 × 5 / 9 = 10 K.
const dynamic_unit<temperature> fahrenheit_delta(fahrenheit_degree, "\xB0" "F", "fahrenheit_delta");
const dynamic_unit<temperature> rankine_delta(rankine_degree, "\xB0" "R", "rankine_delta");

// ---- heat_transfer_coefficient
const dynamic_unit<heat_transfer_coefficient> watts_per_meter2_k(1.0, "W/m\xB2K", "watts_per_meter2_k");
const dynamic_unit<heat_transfer_coefficient> watts_per_meter2_degree_c(celsius_degree, "W/m\xB2\xB0" "C", "watts_per_meter2_degree_c");
// 0.293071 / (0.09290304 × 5 / 9) = 5.67826 W/(m² K). The degree size is used because only
// differences matter here; the Fahrenheit offset would spoil the factor.
const dynamic_unit<heat_transfer_coefficient> btu_it_per_hour_ft2_degree_f(factor_of(btuitph) / (factor_of(square_feet) * fahrenheit_degree), "BTU/h*ft\xB2\xB0" "F", "btu_it_per_hour_ft2_degree_f");
// Equal in value to the Fahrenheit entry above; only the symbol and name differ.
const dynamic_unit<heat_transfer_coefficient> btu_it_per_hour_ft2_degree_r(factor_of(btuitph) / (factor_of(square_feet) * rankine_degree), "BTU/h*ft\xB2\xB0" "R", "btu_it_per_hour_ft2_degree_r");
const dynamic_unit<heat_transfer_coefficient> btu_th_per_hour_ft2_degree_f(factor_of(btuthph) / (factor_of(square_feet) * fahrenheit_degree), "BTUth/h*ft\xB2\xB0" "F", "btu_th_per_hour_ft2_degree_f");
const dynamic_unit<heat_transfer_coefficient> btu_th_per_hour_ft2_degree_r(factor_of(btuthph) / (factor_of(square_feet) * rankine_degree), "BTUth/h*ft\xB2\xB0" "R", "btu_th_per_hour_ft2_degree_r");

// ---- pressure, continued: energy per volume. A kilowatt hour per volume V is 3.6e6 J / V,
// the figure the energy-per-volume reports print.
const dynamic_unit<pressure> joules_per_cubic_meter(1.0, "J/m\xB3", "joules_per_cubic_meter");
// Energy per volume has the dimension of pressure, as 1 J/m³ is 1 Pa, so these entries convert
// directly to and from Pa or psi.
const dynamic_unit<pressure> kilowatt_hours_per_cubic_meter(factor_of(kWh) / factor_of(cubic_meters), "kWh/m\xB3", "kilowatt_hours_per_cubic_meter");
const dynamic_unit<pressure> kilowatt_hours_per_liter(factor_of(kWh) / factor_of(liters), "kWh/l", "kilowatt_hours_per_liter");
const dynamic_unit<pressure> kilowatt_hours_per_cubic_foot(factor_of(kWh) / factor_of(cubic_feet), "kWh/ft\xB3", "kilowatt_hours_per_cubic_foot");
// 3,600,000 / 0.003785412 is about 9.5102e8 Pa.
const dynamic_unit<pressure> kilowatt_hours_per_US_gal(factor_of(kWh) / factor_of(gallons), "kWh/US gal", "kilowatt_hours_per_US_gal");
// Per million gallons, so a millionth of the entry above: about 951.02 Pa.
const dynamic_unit<pressure> kilowatt_hours_per_US_Mgal(factor_of(kWh) / (factor_of(gallons) * 1000000), "kWh/US Mgal", "kilowatt_hours_per_US_Mgal");
const dynamic_unit<pressure> kilowatt_hours_per_imp_gal(factor_of(kWh) / factor_of(imperial_gallons), "kWh/imp gal", "kilowatt_hours_per_imp_gal");
// 3,600,000 / 4546.09 is about 791.89 Pa.
const dynamic_unit<pressure> kilowatt_hours_per_imp_Mgal(factor_of(kWh) / (factor_of(imperial_gallons) * 1000000), "kWh/imp Mgal", "kilowatt_hours_per_imp_Mgal");

// ---- thermal_conductance
const dynamic_unit<thermal_conductance> watts_per_kelvin(1.0, "W/K", "watts_per_kelvin");
const dynamic_unit<thermal_conductance> watts_per_degree_c(1.0, "W/\xB0" "C", "watts_per_degree_c");
const dynamic_unit<thermal_conductance> kilowatts_per_kelvin(1000.0, "kW/K", "kilowatts_per_kelvin");
const dynamic_unit<thermal_conductance> kilowatts_per_degree_c(1000.0, "kW/\xB0" "C", "kilowatts_per_degree_c");
// 1055.056 / (3600 × 5 / 9) = 1055.056 / 2000 = 0.527528 W/K.
const dynamic_unit<thermal_conductance> btu_it_per_hour_degree_f(factor_of(btu_it) / (factor_of(hour) * fahrenheit_degree), "BTU/h\xB0" "F", "btu_it_per_hour_degree_f");
const dynamic_unit<thermal_conductance> btu_it_per_hour_degree_r(factor_of(btu_it) / (factor_of(hour) * rankine_degree), "BTU/h\xB0" "R", "btu_it_per_hour_degree_r");

// ---- thermal_resistance
const dynamic_unit<thermal_resistance> kelvins_per_watt(1.0, "K/W", "kelvins_per_watt");
const dynamic_unit<thermal_resistance> kelvins_per_kilowatt(0.001, "K/kW", "kelvins_per_kilowatt");
const dynamic_unit<thermal_resistance> degrees_c_per_watt(celsius_degree, "\xB0" "C/W", "degrees_c_per_watt");
const dynamic_unit<thermal_resistance> degrees_c_per_kilowatt(celsius_degree / 1000, "\xB0" "C/kW", "degrees_c_per_kilowatt");
// The inverse of the BTU conductance above: 1 / 0.527528 = 1.89563 K/W. Changing one without the
// other would break that.
const dynamic_unit<thermal_resistance> hours_degrees_f_per_btu_it(fahrenheit_degree / factor_of(btuitph), "h\xB0" "F/BTU", "hours_degrees_f_per_btu_it");
const dynamic_unit<thermal_resistance> hours_degrees_r_per_btu_it(rankine_degree / factor_of(btuitph), "h\xB0" "R/BTU", "hours_degrees_r_per_btu_it");

// ---- thermal_insulance
const dynamic_unit<thermal_insulance> square_meters_kelvins_per_watt(1.0, "m\xB2K/W", "square_meters_kelvins_per_watt");
const dynamic_unit<thermal_insulance> square_meters_kelvins_per_kilowatt(0.001, "m\xB2K/kW", "square_meters_kelvins_per_kilowatt");
const dynamic_unit<thermal_insulance> square_meters_degrees_c_per_watt(celsius_degree, "m\xB2\xB0" "C/W", "square_meters_degrees_c_per_watt");
const dynamic_unit<thermal_insulance> square_meters_degrees_c_per_kilowatt(celsius_degree / 1000, "m\xB2\xB0" "C/kW", "square_meters_degrees_c_per_kilowatt");
// The inverse of the matching heat transfer coefficient: 1 / 5.67826 = 0.17611 m² K/W.
const dynamic_unit<thermal_insulance> hours_square_feet_degrees_f_per_btu_it(factor_of(square_feet) * fahrenheit_degree / factor_of(btuitph), "h*ft\xB2\xB0" "F/BTU", "hours_square_feet_degrees_f_per_btu_it");
const dynamic_unit<thermal_insulance> hours_square_feet_degrees_r_per_btu_it(factor_of(square_feet) * rankine_degree / factor_of(btuitph), "h*ft\xB2\xB0" "R/BTU", "hours_square_feet_degrees_r_per_btu_it");

// ---- specific_heat_capacity
const dynamic_unit<specific_heat_capacity> joules_per_kg_kelvin(1.0, "J/kgK", "joules_per_kg_kelvin");
// Per degree, so the degree size goes into the denominator; for Celsius the result is still 1.
const dynamic_unit<specific_heat_capacity> joules_per_kg_degrees_c(1 / celsius_degree, "J/kg\xB0" "C", "joules_per_kg_degrees_c");
const dynamic_unit<specific_heat_capacity> kilojoules_per_kg_kelvin(1000.0, "kJ/kgK", "kilojoules_per_kg_kelvin");
const dynamic_unit<specific_heat_capacity> kilojoules_per_kg_degree_c(factor_of(joules_per_kg_degrees_c) * 1000, "kJ/kg\xB0" "C", "kilojoules_per_kg_degree_c");
// 1055.056 / (0.45359237 × 5 / 9) = 4186.8 J/(kg K).
const dynamic_unit<specific_heat_capacity> btu_it_per_pound_degree_f(factor_of(btu_it) / (factor_of(pounds) * fahrenheit_degree), "BTU/lb\xB0" "F", "btu_it_per_pound_degree_f");
const dynamic_unit<specific_heat_capacity> btu_it_per_pound_degree_r(factor_of(btu_it) / (factor_of(pounds) * rankine_degree), "BTU/lb\xB0" "R", "btu_it_per_pound_degree_r");

namespace {
// The number of moles in a pound mole, 453.59237: the pound expressed in grams.
const double pound_mole = factor_of(pounds) * 1000;
// √1000 / (0.000001 × 3600 × 1000) = 31.6228 / 3.6 = 8.7841. The factor of 1000 under the root is
// the moles in a kilomole, the counterpart of pound_mole below.
const double c_iso_factor = std::sqrt(factor_of(kelvin) * (factor_of(kilograms) * 1000)) /
                            (factor_of(square_mm) * (factor_of(hour) * factor_of(kPa)));
const double c_api_factor = std::sqrt(factor_of(rankine) * (factor_of(pounds) * pound_mole)) /
                            (factor_of(hour) * factor_of(pounds_force));
}  // namespace

// ---- gas_coefficient
const dynamic_unit<gas_coefficient> C_SI(1.0, "(SI)", "C_SI");
const dynamic_unit<gas_coefficient> C_ISO(c_iso_factor, "", "C_ISO");
const dynamic_unit<gas_coefficient> C_API(c_api_factor, "(API)", "C_API");

// ---- plane_angle
const dynamic_unit<plane_angle> radians(1.0, "rad", "radians");
// 180 of these make π radians.
const dynamic_unit<plane_angle> degrees(pi_over_180, "\xB0", "degrees");

// Maps an absolute temperature unit to the difference unit with the same degree, for values that
// are a rise or a drop: a change given in fahrenheit must lose the 459.67 offset before it is
// converted. A unit equal to none of the four comes back unchanged.
dynamic_unit<temperature> to_delta_unit(dynamic_unit<temperature> unit) {
    if (unit == kelvin) return kelvin_delta;
    if (unit == celsius) return celsius_delta;
    if (unit == fahrenheit) return fahrenheit_delta;
    if (unit == rankine) return rankine_delta;
    return unit;
}

}  // namespace units
}  // namespace tdr
