/*
 * Declares the named units that code attaches to its numbers, grouped by quantity kind. The kind
 * is the template argument, so units of two kinds are unrelated C++ types and one cannot be passed
 * where the other is expected. Each kind's base unit comes from its tag type and is coherent SI,
 * which is what the factors worked out below refer to. The unit maps pair units of some of these
 * kinds with the ids of the unit table, matching by symbol, so a changed symbol also changes which
 * id is found. For temperatures, to_delta_unit leads from a scale to its difference unit.
 */
#pragma once

// The catalogue of run-time units: program-wide constants built before main() runs and
// never changed afterwards. Code names the entries it needs; nothing looks them up by text.
// Do not copy these from the static initialiser of another source file: their order of
// construction across files is not defined.

#include <tdr/datatables/dynamic_unit.h>

namespace tdr {
namespace units {

// standard_flow
extern const dynamic_unit<standard_flow> standard_meters_cubed_per_second;
// The base unit counts standard cubic metres, a dimension separate from volume, so these cannot
// stand in for m3ps and its group. A flow value in a standard unit is likewise refused by
// to_quantity_flow_volume and to_quantity_flow_mass.
extern const dynamic_unit<standard_flow> standard_meters_cubed_per_minute;
extern const dynamic_unit<standard_flow> standard_meters_cubed_per_hour;
extern const dynamic_unit<standard_flow> standard_meters_cubed_per_day;
extern const dynamic_unit<standard_flow> standard_feet_cubed_per_minute;
extern const dynamic_unit<standard_flow> standard_feet_cubed_per_second;
extern const dynamic_unit<standard_flow> standard_feet_cubed_per_hour;
extern const dynamic_unit<standard_flow> standard_feet_cubed_per_day;

// time
extern const dynamic_unit<time> second;
// Time has no unit map: map_of has no overload for it, so map_unit_to_id on one of these units
// does not compile.
extern const dynamic_unit<time> minute;
extern const dynamic_unit<time> hour;
extern const dynamic_unit<time> day;
extern const dynamic_unit<time> week;
extern const dynamic_unit<time> year;

// dynamic_viscosity
extern const dynamic_unit<dynamic_viscosity> pascal_seconds;
// One poise is 0.1 Pa·s and one centipoise 0.001 Pa·s. The VISCOSITY map holds units of this kind
// alone, so the table's centistokes id cannot be paired with a unit there.
extern const dynamic_unit<dynamic_viscosity> poise;
extern const dynamic_unit<dynamic_viscosity> centipoise;

// force
extern const dynamic_unit<force> newtons;
extern const dynamic_unit<force> dynes;
// A force, not a mass: one kilogram-force is 9.80665 N, and the type keeps it apart from
// kilograms.
extern const dynamic_unit<force> kilograms_force;
extern const dynamic_unit<force> poundals;
extern const dynamic_unit<force> pounds_force;
extern const dynamic_unit<force> kips;

// length
extern const dynamic_unit<length> meters;
// Length units serve two maps. map_unit_to_id looks in the length table, where metres are id 0 and
// feet id 5; a head must go through map_unit_to_head_id, where the same units are 9 and 8. Mixing
// the two gives an id that means something else.
extern const dynamic_unit<length> mm;
extern const dynamic_unit<length> cm;
extern const dynamic_unit<length> km;
extern const dynamic_unit<length> ft;
extern const dynamic_unit<length> in;
extern const dynamic_unit<length> yd;
extern const dynamic_unit<length> mi;

// head_gradient
extern const dynamic_unit<head_gradient> meters_per_m;
// The kind is dimensionless, height over length, so 2 m per 100 m is 0.02. The same slope in feet
// per 100 feet is also 0.02, because the length unit cancels.
extern const dynamic_unit<head_gradient> meters_per_100_m;
extern const dynamic_unit<head_gradient> ft_per_100_ft;

// velocity
extern const dynamic_unit<velocity> meters_per_second;
extern const dynamic_unit<velocity> feet_per_second;

// energy
extern const dynamic_unit<energy> joule;
extern const dynamic_unit<energy> kJ;
// The International Table Btu is about 1055.06 J and the thermochemical one about 1054.35 J. The
// gap is only some 0.07 %, so a mix-up is easy to miss in results.
extern const dynamic_unit<energy> btu_it;
extern const dynamic_unit<energy> btu_th;
extern const dynamic_unit<energy> calories;
extern const dynamic_unit<energy> ergs;
extern const dynamic_unit<energy> ft_lbf;
// One kilowatt-hour is 3.6e6 J.
extern const dynamic_unit<energy> kWh;

// volume
extern const dynamic_unit<volume> cubic_meters;
extern const dynamic_unit<volume> cubic_cm;
extern const dynamic_unit<volume> cubic_feet;
extern const dynamic_unit<volume> cubic_inches;
extern const dynamic_unit<volume> cubic_yards;
extern const dynamic_unit<volume> liters;
extern const dynamic_unit<volume> gallons;
extern const dynamic_unit<volume> barrels;
// The imperial gallon is 4.54609 litres, about 1.2 times the US gallon, so exchanging the two
// shifts a volume by a fifth.
extern const dynamic_unit<volume> imperial_gallons;

// volumetric_flow
extern const dynamic_unit<volumetric_flow> m3ps;
// Volumetric, mass and standard flows have a map each but all become UnitValue<FLOW>. Once there,
// only the unit id tells which sort a value is, and an id looked up in a map that lacks it throws.
extern const dynamic_unit<volumetric_flow> m3min;
extern const dynamic_unit<volumetric_flow> m3hr;
extern const dynamic_unit<volumetric_flow> m3d;
extern const dynamic_unit<volumetric_flow> gps;
extern const dynamic_unit<volumetric_flow> gpm;
extern const dynamic_unit<volumetric_flow> gph;
extern const dynamic_unit<volumetric_flow> gpd;
extern const dynamic_unit<volumetric_flow> mgd;
extern const dynamic_unit<volumetric_flow> igpm;
extern const dynamic_unit<volumetric_flow> ft3ps;
extern const dynamic_unit<volumetric_flow> ft3pm;
extern const dynamic_unit<volumetric_flow> ft3phr;
extern const dynamic_unit<volumetric_flow> ft3pd;
extern const dynamic_unit<volumetric_flow> in3pm;
extern const dynamic_unit<volumetric_flow> y3pm;
extern const dynamic_unit<volumetric_flow> bph;
extern const dynamic_unit<volumetric_flow> bpd;
extern const dynamic_unit<volumetric_flow> lps;
extern const dynamic_unit<volumetric_flow> lpm;
extern const dynamic_unit<volumetric_flow> lph;

// mass
extern const dynamic_unit<mass> kilograms;
extern const dynamic_unit<mass> grams;
extern const dynamic_unit<mass> metric_tons;
// A mass; the force of similar name is pounds_force. Going from one to the other needs an
// acceleration, not just a change of unit.
extern const dynamic_unit<mass> pounds;
extern const dynamic_unit<mass> tons;

// pressure
extern const dynamic_unit<pressure> Pa;
extern const dynamic_unit<pressure> kPa;
extern const dynamic_unit<pressure> MPa;
extern const dynamic_unit<pressure> atm;
extern const dynamic_unit<pressure> at;
extern const dynamic_unit<pressure> bar;
extern const dynamic_unit<pressure> mbar;
extern const dynamic_unit<pressure> cmHg;
extern const dynamic_unit<pressure> mmHg;
extern const dynamic_unit<pressure> inHg;
extern const dynamic_unit<pressure> ftHg;
// The liquid-column units from here to ftH2O are pressures, so their factors imply a fixed liquid
// density. A head is different: it is a length of the pumped fluid, and needs that fluid's density
// to become a pressure.
extern const dynamic_unit<pressure> cmH2O;
extern const dynamic_unit<pressure> mmH2O;
extern const dynamic_unit<pressure> mH2O;
extern const dynamic_unit<pressure> inH2O;
extern const dynamic_unit<pressure> ftH2O;
extern const dynamic_unit<pressure> dynpcm2;
extern const dynamic_unit<pressure> kgfpm2;
extern const dynamic_unit<pressure> kgfpcm2;
extern const dynamic_unit<pressure> kgfpmm2;
extern const dynamic_unit<pressure> gfpcm2;
extern const dynamic_unit<pressure> psi;
extern const dynamic_unit<pressure> kippin2;

// pressure_gradient, per hundred metres
extern const dynamic_unit<pressure_gradient> Pa_per_m;
extern const dynamic_unit<pressure_gradient> psi_per_100_m;
extern const dynamic_unit<pressure_gradient> inH2O_per_100_m;
extern const dynamic_unit<pressure_gradient> inHg_per_100_m;
// The base unit is pascals per metre, so the pressure factor is divided by 100: 1 kPa per 100 m is
// 10 Pa/m.
extern const dynamic_unit<pressure_gradient> kPa_per_100_m;
extern const dynamic_unit<pressure_gradient> bar_per_100_m;
extern const dynamic_unit<pressure_gradient> mmH2O_per_100_m;
extern const dynamic_unit<pressure_gradient> mH2O_per_100_m;
extern const dynamic_unit<pressure_gradient> mmHg_per_100_m;
extern const dynamic_unit<pressure_gradient> Pa_per_100_m;
extern const dynamic_unit<pressure_gradient> MPa_per_100_m;
extern const dynamic_unit<pressure_gradient> mbar_per_100_m;
extern const dynamic_unit<pressure_gradient> atm_per_100_m;

// pressure_gradient, per hundred feet
extern const dynamic_unit<pressure_gradient> psi_per_100_ft;
extern const dynamic_unit<pressure_gradient> inH2O_per_100_ft;
extern const dynamic_unit<pressure_gradient> inHg_per_100_ft;
// One hundred feet are 30.48 m, so 1 kPa per 100 ft is about 32.8 Pa/m, some 3.28 times the unit
// of like name per 100 m.
extern const dynamic_unit<pressure_gradient> kPa_per_100_ft;
extern const dynamic_unit<pressure_gradient> bar_per_100_ft;
extern const dynamic_unit<pressure_gradient> mmH2O_per_100_ft;
extern const dynamic_unit<pressure_gradient> mH2O_per_100_ft;
extern const dynamic_unit<pressure_gradient> mmHg_per_100_ft;
extern const dynamic_unit<pressure_gradient> Pa_per_100_ft;
extern const dynamic_unit<pressure_gradient> MPa_per_100_ft;
extern const dynamic_unit<pressure_gradient> mbar_per_100_ft;
extern const dynamic_unit<pressure_gradient> atm_per_100_ft;

// flow_coefficient
extern const dynamic_unit<flow_coefficient> Kv;
// The base unit is m³/s over the square root of a pascal, so a pressure factor enters by its root:
// a coefficient per root bar is divided by about 316.2, the root of 100000, to get it per root
// pascal.
extern const dynamic_unit<flow_coefficient> Cv;

// frequency
extern const dynamic_unit<frequency> hertz;
extern const dynamic_unit<frequency> khertz;
// The frequency kind carries no angle, so this counts turns per time and is not an angular
// velocity in radians per second.
extern const dynamic_unit<frequency> rpm;

// kinematic_viscosity
extern const dynamic_unit<kinematic_viscosity> meters2_seconds;
extern const dynamic_unit<kinematic_viscosity> stokes;
// One centistokes is 1e-6 m²/s. A dynamic viscosity follows only with a density: 1 centistokes at
// 1000 kg/m³ is 0.001 Pa·s, or 1 centipoise.
extern const dynamic_unit<kinematic_viscosity> centistokes;

// density
extern const dynamic_unit<density> kilograms_per_cubic_meter;
// One gram per cubic centimetre is 1000 kg/m³, the base unit in which the flow conversions take
// their density.
extern const dynamic_unit<density> grams_per_cubic_centimeter;
extern const dynamic_unit<density> pounds_per_cubic_foot;

// mass_flow
extern const dynamic_unit<mass_flow> kgps;
// to_quantity_flow_mass reaches this kind from a volumetric value through the density: 0.01 m³/s
// at 1000 kg/m³ is 10 kg/s.
extern const dynamic_unit<mass_flow> kgpmin;
extern const dynamic_unit<mass_flow> kgph;
extern const dynamic_unit<mass_flow> kgpd;
extern const dynamic_unit<mass_flow> Ggph;
extern const dynamic_unit<mass_flow> lbps;
extern const dynamic_unit<mass_flow> lbpmin;
extern const dynamic_unit<mass_flow> lbph;
extern const dynamic_unit<mass_flow> lbpd;
extern const dynamic_unit<mass_flow> Mlbph;
extern const dynamic_unit<mass_flow> tonph;
extern const dynamic_unit<mass_flow> tonpd;
extern const dynamic_unit<mass_flow> mtonph;
extern const dynamic_unit<mass_flow> mtonpd;

// molar_mass
extern const dynamic_unit<molar_mass> kg_per_mole;
// The base unit is the kilogram per mole, so water at about 18 g/mol is 0.018 in base units.
extern const dynamic_unit<molar_mass> g_per_mole;

// power
extern const dynamic_unit<power> watts;
extern const dynamic_unit<power> kw;
extern const dynamic_unit<power> btuitph;
extern const dynamic_unit<power> btuthph;
extern const dynamic_unit<power> btuthpm;
extern const dynamic_unit<power> btuitps;
extern const dynamic_unit<power> btuthps;
extern const dynamic_unit<power> kbtuitph;
extern const dynamic_unit<power> mbtuitph;
extern const dynamic_unit<power> calpm;
extern const dynamic_unit<power> calps;
extern const dynamic_unit<power> ergps;
extern const dynamic_unit<power> ftlbfph;
extern const dynamic_unit<power> ftlbfpm;
extern const dynamic_unit<power> ftlbfps;
// The one horsepower of the programs, the electrical one: the unit set's "hp" is this unit too,
// so that a power reads the same whichever road it takes to the page or the paper.
constexpr double watts_per_horsepower = 746.0;
extern const dynamic_unit<power> hp_elec;
extern const dynamic_unit<power> horsepower;
extern const dynamic_unit<power> kcalpm;
extern const dynamic_unit<power> kcalps;
// A cooling power, not a mass: one ton of refrigeration is 12000 Btu/h, about 3517 W.
extern const dynamic_unit<power> tons_of_refrigeration;

// pressure_per_mass_flow
extern const dynamic_unit<pressure_per_mass_flow> ddP;

// specific_volume
extern const dynamic_unit<specific_volume> cubic_meters_per_kilogram;
// Specific volume is the reciprocal of density but a kind of its own, so a value must be inverted,
// not relabelled. One cm³/g is 0.001 m³/kg.
extern const dynamic_unit<specific_volume> cubic_centimeters_per_gram;
extern const dynamic_unit<specific_volume> cubic_feet_per_pound;

// area
extern const dynamic_unit<area> square_meters;
extern const dynamic_unit<area> square_mm;
// Length factors enter squared: 1 cm² is 1e-4 m².
extern const dynamic_unit<area> square_cm;
extern const dynamic_unit<area> square_inches;
extern const dynamic_unit<area> square_feet;

// force_per_length
extern const dynamic_unit<force_per_length> kilograms_force_per_meter;
// This kind is the unit set's THRUST_FACTOR, and its ids come from thrust_unit_map.
extern const dynamic_unit<force_per_length> pounds_force_per_foot;

// temperature
extern const dynamic_unit<temperature> kelvin;
// On an absolute scale the zero point counts as well as the size of the degree: 20 °C is 293.15 K,
// while a difference of 20 °C is 20 K.
extern const dynamic_unit<temperature> celsius;
extern const dynamic_unit<temperature> fahrenheit;
extern const dynamic_unit<temperature> rankine;
// Difference units start here. Each shares its symbol with its absolute scale, so a lookup by
// symbol alone would take it for a temperature; the temperature version of map_unit_to_id refuses
// it for that reason.
extern const dynamic_unit<temperature> kelvin_delta;
extern const dynamic_unit<temperature> celsius_delta;
// Only the size of the degree matters: a difference of 18 °F is 10 K, whereas the temperature 18
// °F is about 265.4 K.
extern const dynamic_unit<temperature> fahrenheit_delta;
extern const dynamic_unit<temperature> rankine_delta;

// heat_transfer_coefficient
extern const dynamic_unit<heat_transfer_coefficient> watts_per_meter2_k;
// The degree in the denominator is a difference, so per kelvin and per °C are numerically equal,
// as are per °F and per °R in the units below.
extern const dynamic_unit<heat_transfer_coefficient> watts_per_meter2_degree_c;
extern const dynamic_unit<heat_transfer_coefficient> btu_it_per_hour_ft2_degree_f;
extern const dynamic_unit<heat_transfer_coefficient> btu_it_per_hour_ft2_degree_r;
extern const dynamic_unit<heat_transfer_coefficient> btu_th_per_hour_ft2_degree_f;
extern const dynamic_unit<heat_transfer_coefficient> btu_th_per_hour_ft2_degree_r;

// pressure, continued
extern const dynamic_unit<pressure> joules_per_cubic_meter;
// Energy per volume has the dimension of pressure, 1 J/m³ being 1 Pa, so the type does not keep
// these apart from ordinary pressures. One kWh/m³ is 3.6e6 Pa.
extern const dynamic_unit<pressure> kilowatt_hours_per_cubic_meter;
// A litre is a thousandth of a cubic metre, so 1 kWh per litre is 3.6e9 Pa.
extern const dynamic_unit<pressure> kilowatt_hours_per_liter;
extern const dynamic_unit<pressure> kilowatt_hours_per_cubic_foot;
extern const dynamic_unit<pressure> kilowatt_hours_per_US_gal;
extern const dynamic_unit<pressure> kilowatt_hours_per_US_Mgal;
extern const dynamic_unit<pressure> kilowatt_hours_per_imp_gal;
extern const dynamic_unit<pressure> kilowatt_hours_per_imp_Mgal;

// thermal_conductance
extern const dynamic_unit<thermal_conductance> watts_per_kelvin;
// Conductance is for a whole surface, in W/K; heat_transfer_coefficient is the same thing per unit
// of area.
extern const dynamic_unit<thermal_conductance> watts_per_degree_c;
extern const dynamic_unit<thermal_conductance> kilowatts_per_kelvin;
extern const dynamic_unit<thermal_conductance> kilowatts_per_degree_c;
extern const dynamic_unit<thermal_conductance> btu_it_per_hour_degree_f;
extern const dynamic_unit<thermal_conductance> btu_it_per_hour_degree_r;

// thermal_resistance
extern const dynamic_unit<thermal_resistance> kelvins_per_watt;
// The reciprocal of conductance, so the kilo below the line makes the unit smaller: 1 K/kW is
// 0.001 K/W.
extern const dynamic_unit<thermal_resistance> kelvins_per_kilowatt;
extern const dynamic_unit<thermal_resistance> degrees_c_per_watt;
extern const dynamic_unit<thermal_resistance> degrees_c_per_kilowatt;
extern const dynamic_unit<thermal_resistance> hours_degrees_f_per_btu_it;
extern const dynamic_unit<thermal_resistance> hours_degrees_r_per_btu_it;

// thermal_insulance
extern const dynamic_unit<thermal_insulance> square_meters_kelvins_per_watt;
extern const dynamic_unit<thermal_insulance> square_meters_kelvins_per_kilowatt;
extern const dynamic_unit<thermal_insulance> square_meters_degrees_c_per_watt;
extern const dynamic_unit<thermal_insulance> square_meters_degrees_c_per_kilowatt;
extern const dynamic_unit<thermal_insulance> hours_square_feet_degrees_f_per_btu_it;
extern const dynamic_unit<thermal_insulance> hours_square_feet_degrees_r_per_btu_it;

// specific_heat_capacity
extern const dynamic_unit<specific_heat_capacity> joules_per_kg_kelvin;
extern const dynamic_unit<specific_heat_capacity> joules_per_kg_degrees_c;
extern const dynamic_unit<specific_heat_capacity> kilojoules_per_kg_kelvin;
extern const dynamic_unit<specific_heat_capacity> kilojoules_per_kg_degree_c;
// One Btu (IT) per pound and °F is 4186.8 J/(kg·K).
extern const dynamic_unit<specific_heat_capacity> btu_it_per_pound_degree_f;
extern const dynamic_unit<specific_heat_capacity> btu_it_per_pound_degree_r;

// gas_coefficient
extern const dynamic_unit<gas_coefficient> C_SI;
// In this kind mass and temperature stand under a square root, over area, time and pressure. A
// change from pounds to kilograms therefore contributes the root of 0.45359, about 0.6735, and not
// the plain factor.
extern const dynamic_unit<gas_coefficient> C_ISO;
extern const dynamic_unit<gas_coefficient> C_API;

// plane_angle
extern const dynamic_unit<plane_angle> radians;
// Boost.Units gives plane angle a dimension of its own, so an angle is not a bare number here; 180
// degrees are pi radians.
extern const dynamic_unit<plane_angle> degrees;

// The difference unit of an absolute temperature scale ("celsius" gives "celsius_delta");
// any other unit, a difference unit included, comes back unchanged.
dynamic_unit<temperature> to_delta_unit(dynamic_unit<temperature> unit);

}  // namespace units
}  // namespace tdr
