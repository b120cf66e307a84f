#include "selection_file_blocks.h"

#include "program.h"
#include "selection_list.h"
#include "tool_window.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>

#include <cmath>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <vector>

namespace ids = tdr::datatables::unit_ids;
namespace sft = selection_file_text;
using tdr::pump_catalog::CPump;
using tdr::pump_catalog::calcs::curve_point;
using tdr::pump_catalog::calcs::performance_curve;

namespace {

// Stands in for the speed of a pump without a synchronous speed. It is written to files and
// compared on reading, so another value here would leave such pumps in saved files unfound.
constexpr unsigned NO_SYNCHRONOUS_SPEED = 9999;
constexpr double METRES_PER_INCH = 0.0254;
constexpr double METRES_PER_FOOT = 0.3048;
constexpr double PASCALS_PER_PSI = 6894.757293168361;
constexpr double NEWTONS_PER_LBF = 4.4482216152605;
constexpr double NEWTONS_PER_KGF = 9.80665;
const int TEXT_DATA_FOR = 311;
const int TEXT_READING_LIST = 558;
const int TEXT_MOTOR_REPLACED = 779;
const int TEXT_MOTORS_REPLACED = 786;
// A message names this many pumps at most, and the count of them all.
constexpr std::size_t NAMED_PUMPS = 5;

// Used both for writing the key and for matching it, so a pump without a synchronous speed gives
// 9999 on both sides and still matches.
unsigned synchronous_rpm(const CPump& pump)
{
    const auto rpm = tdr::pump_catalog::optional_speed_to_rpm(pump.get_curves().synch_speed());
    return rpm ? *rpm : NO_SYNCHRONOUS_SPEED;
}

std::string speed_text(const tdr::pump_catalog::speed_quantity& speed) { return FormatGeneral(speed.value()) + " Hz"; }

// Drops the fraction toward zero instead of rounding: 76.85 gives "76" and -0.5 gives "0". The
// value must be finite and fit a long long.
std::string whole_text(double value) { return std::to_string(static_cast<long long>(std::trunc(value))); }

// The user's units, with the current fluid for the heads that are pressures.
struct user_units {
    // Both members are borrowed, not owned: the program state must keep its units and fluid while
    // this object is in use, which is the length of one ResultBlock call.
    const Units& units;
    const CFluid* fluid;

    double flow(const tdr::pump_catalog::flow_quantity& q) const
    {
        return units.ConvertToUser(FLOW, q.value(), ids::cubic_metres_per_second, fluid);
    }
    // The conversion is fed with feet, so metres are divided by 0.3048 first: 10 m goes in as
    // about 32.81 ft.
    double head(double metres) const { return units.ConvertToUser(HEAD, metres / METRES_PER_FOOT, ids::feet, fluid); }
    double npsh(double metres) const { return units.ConvertToUser(NPSH, metres / METRES_PER_FOOT, ids::feet, fluid); }
    // Takes a head, not a pressure: the column in feet goes in as a PRESSURE quantity, and the
    // fluid is what relates the two.
    double pressure_of_head(double metres) const
    {
        return units.ConvertToUser(PRESSURE, metres / METRES_PER_FOOT, ids::feet, fluid);
    }
    double power(double watts) const { return units.ConvertToUser(POWER, watts / 1000.0, ids::kilowatts); }
};

// Goes through the default units, not the user's, so the result is in horsepower whatever power
// unit the user has chosen.
double horsepower(double watts) { return Units::Default().Convert(POWER, watts / 1000.0, ids::kilowatts, ids::horsepower); }

// Unwraps the optional quantity, hands its bare number to convert and formats the result. A
// missing value becomes "0", so in the file it looks the same as a real zero.
template <class Optional, class Convert>
std::string optional_text(const Optional& value, Convert convert)
{
    return value ? FormatGeneral(convert(value->value())) : std::string("0");
}

// Line 1: the keys that find the pump again.
std::string keys_line(const CPump& pump, int stages, bool us)
{
    const auto& p = pump.props;
    // Inches or millimetres, following the same flag that picks the US or metric property below:
    // 0.1 m gives 100 in a metric file. A missing diameter is ".", which keeps it apart from zero.
    const auto length = [us](const boost::optional<tdr::pump_catalog::length_quantity>& v) {
        return v ? FormatGeneral(us ? v->value() / METRES_PER_INCH : v->value() * 1000.0) : std::string(".");
    };
    std::string line;
    // The first four fields (type, synchronous speed, size, stages) are what ReadResultBlocks
    // takes by position, so they must keep their places. The later ones are not used to find the
    // pump.
    for (const std::string& f :
         {sft::field(p.mfg_type), std::to_string(synchronous_rpm(pump)), sft::field(p.size), std::to_string(stages),
          sft::field(p.vendor_id), speed_text(pump.get_test_speed()), std::string(us ? "U" : "M"), std::string("0"),
          length(us ? p.suction_diameter_us : p.suction_diameter_metric),
          length(us ? p.discharge_diameter_us : p.discharge_diameter_metric), sft::field(p.impeller_id)})
        line += f + '\t';
    return line + "\r\n";
}

boost::optional<curve_point> min_flow_point(const tdr::pump_catalog::configured_pump& configured,
                                            const performance_curve& catalog_curve, const CPump& pump)
{
    // A curve on which the minimum flow or its point cannot be computed must not stop the save:
    // the exception ends here, and the callers write "0" for the power.
    try {
        const UnitValue<FLOW> q = configured.hydraulics.get_min_flow(catalog_curve);
        return configured.hydraulics.get_point_at_flow(&catalog_curve, q, pump.get_pump_flags(), nullptr);
    } catch (const std::exception&) {
        return boost::none;
    }
}

// Line 2: the pump's properties, a record for the reader of the file.
std::string properties_line(const CPump& pump, const tdr::pump_catalog::configured_pump& configured,
                            const performance_curve& catalog_curve, const user_units& user, bool us)
{
    const auto& p = pump.props;
    std::string line;
    const auto add = [&line](const std::string& f) { line += f + '\t'; };
    // A curve of type 'L' is known by its label, so the label text stands where other pumps have
    // the number of the curve value.
    add(catalog_curve.curve_type() == 'L' ? sft::field(catalog_curve.get_label(&GetLanguage()))
                                          : FormatGeneral(catalog_curve.getCurveValue()));
    const auto low = min_flow_point(configured, catalog_curve, pump);
    add(low && low->power() ? FormatNumberText(horsepower(low->power()->value())) : std::string("0"));
    // Kelvin to whole degrees Fahrenheit or Celsius, cut and not rounded: 350 K is 76.85 °C,
    // written "76", or 170.33 °F, written "170".
    add(p.max_temperature ? whole_text(us ? (p.max_temperature->value() - 273.15) * 1.8 + 32.0
                                          : p.max_temperature->value() - 273.15)
                          : std::string("0"));
    // Pascals to whole psi or bar: 1,000,000 Pa gives "145" or "10".
    add(p.max_pressure ? whole_text(us ? p.max_pressure->value() / PASCALS_PER_PSI : p.max_pressure->value() / 1e5)
                       : std::string("0"));
    // A minimum flow of zero counts as not given and is written ".", while most other missing
    // properties on this line are written "0".
    const double min_flow = configured.hydraulics.get_min_flow().value();
    add(min_flow != 0.0 ? FormatNumberText(user.units.ConvertToUser(FLOW, min_flow, ids::us_gpm, user.fluid))
                        : std::string("."));
    const auto length = [us](double metres) { return us ? metres / METRES_PER_INCH : metres * 1000.0; };
    add(optional_text(p.sphere_size, length));
    const auto specific = [us](const boost::optional<tdr::pump_catalog::pumps::specific_speed>& s) {
        return s ? FormatGeneral(s->value_in(us ? 0 : 1)) : std::string("0");
    };
    add(specific(pump.pump_specific_speed));
    add(specific(pump.suction_specific_speed));
    add(speed_text(pump.get_min_speed()));
    add(speed_text(pump.get_max_speed()));
    add(std::to_string(pump.get_min_stages()));
    add(std::to_string(pump.get_max_stages()));
    add(optional_text(p.power_limit, [us](double w) { return us ? horsepower(w) : w / 1000.0; }));
    // Square metres to square inches or square millimetres, so the length factor is applied twice:
    // 0.01 m² gives about 15.5 or 10000.
    add(optional_text(p.eye_area, [us](double m2) { return us ? m2 / (METRES_PER_INCH * METRES_PER_INCH) : m2 * 1e6; }));
    // Lateral, bowl size and thrust factor are written for a pump with a bowl size other than
    // zero; for others dots hold their place.
    if (p.bowl_size && p.bowl_size->value() != 0.0) {
        add(optional_text(p.max_lateral, length));
        add(FormatGeneral(length(p.bowl_size->value())));
        // Newtons per metre to pounds-force per foot or kilograms-force per metre: 100 N/m gives
        // about 6.85 or 10.2.
        add(optional_text(p.thrust_factor, [us](double n_per_m) {
            return us ? n_per_m * METRES_PER_FOOT / NEWTONS_PER_LBF : n_per_m / NEWTONS_PER_KGF;
        }));
    } else {
        line += ".\t.\t.\t.\t";
    }
    return line + "\r\n";
}

std::string motor_fields(const CPump& pump, const tdr::pump_catalog::configured_pump& configured,
                         const tdr::pump_catalog::configuration::options& options, bool kilowatts)
{
    // Whether the user fixed the motor is not stored as a flag in the options; the type of the
    // selector factory tells it. A null selector makes the cast null and counts as not fixed.
    const bool fixed =
        dynamic_cast<const tdr::pump_catalog::motors::fixed_motor_selector_factory*>(options.motor_selector.get()) !=
        nullptr;
    const Motor motor = configured.motor ? *configured.motor : Motor();
    int index = 0;
    if (configured.motor) {
        // Counted in the list the motor came from: the pump's own when it has one.
        auto list = pump.get_mfg_motor_list();
        // rebuild_options picks its list by the same rule, the pump's own first and the criteria's
        // list otherwise. If the two differed, a saved index would point at another motor.
        if (!list && program().criteria) list = program().criteria->get_catalog_list();
        if (list) index = static_cast<int>(list->index_of(motor));
        // The sign marks a fixed motor: index 7 is written as -7. Zero has no sign, which is why
        // the flag at the end of these fields exists.
        if (fixed) index = -index;
    }
    char text[96];
    // Power is in kilowatts or horsepower by the user's power unit, and the reader makes the same
    // choice. The frame is added outside the buffer because its length has no bound here.
    std::snprintf(text, sizeof text, "%i\t%s\t%u", index, FormatGeneral(kilowatts ? motor.get_kW() : motor.get_hp()).c_str(),
                  motor.get_speed());
    // The fixed-motor flag of its own: a fixed motor at index 0 cannot say so by its sign.
    return std::string(text) + '\t' + sft::field(configured.motor ? motor.get_frame() : std::string()) + '\t' +
           (configured.motor && fixed ? "1" : "0");
}

// Line 4: the configuration and its duty at the design flow.
std::string duty_line(const CPump& pump, const tdr::pump_catalog::configured_pump& configured,
                      const tdr::pump_catalog::configuration::options& options,
                      const performance_curve& catalog_curve, const user_units& user)
{
    const performance_curve& curve = configured.hydraulics.curve;
    // Null when the curve's basis has no speed; the field is then 0, and the reader checks the
    // speed just for pumps whose basis has one.
    const auto* speed = dynamic_cast<const tdr::pump_catalog::calcs::speed_basis*>(curve.get_basis().get());
    // The speed and trim a search found, whole: a reopened list is computed from them.
    std::string line = sft::exact(speed ? tdr::pump_catalog::speed_in_rpm(speed->get_speed()) : 0.0) + '\t';
    // Two layouts: speed, label, trim for type 'L', and speed, trim, 0 for the rest. Both take
    // three fields, and rebuild_options skips the one it does not need, so a change here needs the
    // same change there.
    if (catalog_curve.curve_type() == 'L')
        line += sft::field(curve.get_label(&GetLanguage())) + '\t' + whole_text(curve.Trim()) + '\t';
    else
        line += sft::exact(curve.Trim()) + "\t0\t";

    tdr::pump_catalog::search::design_point_list::point design{0.0, 0.0};
    if (program().criteria) program().criteria->get_design_points().GetPointInDisplayUnits(0, design);
    boost::optional<curve_point> duty;
    // Without a design flow no point is computed and the duty fields become "0". The same happens
    // when the curve throws for a flow it cannot serve.
    if (design.first != 0.0) {
        try {
            duty = configured.hydraulics.get_point(UnitValue<FLOW>(ids::us_gpm, design.first), pump.get_pump_flags(),
                                                   nullptr);
        } catch (const std::exception&) {
        }
    }
    const auto low = min_flow_point(configured, catalog_curve, pump);
    // From here to the shutoff pressure are exactly eight fields, the eight that rebuild_options
    // skips to reach the motor. Adding or removing one would shift the motor fields.
    line += FormatNumberText(user.units.ConvertToUser(FLOW, design.first, ids::us_gpm, user.fluid)) + '\t';
    line += (duty ? FormatNumberText(user.head(duty->head().value())) : "0") + '\t';
    line += (duty && duty->efficiency() ? pump.get_eff_rounder().round(*duty->efficiency()) : "0") + '\t';
    line += (duty && duty->power() ? FormatNumberText(user.power(duty->power()->value())) : "0") + '\t';
    line += (duty && duty->npshr() ? FormatNumberText(user.npsh(duty->npshr()->value())) : "0") + '\t';
    line += (low && low->power() ? FormatNumberText(user.power(low->power()->value())) : "0") + '\t';
    // The head of the curve's first point is taken as the shutoff head; a curve without points
    // gives 0.
    const double shutoff = curve.size() != 0 ? curve.first().head().value() : 0.0;
    line += FormatNumberText(user.head(shutoff)) + '\t' + FormatNumberText(user.pressure_of_head(shutoff)) + '\t';
    line += motor_fields(pump, configured, options, user.units.GetUserUnit(POWER) == ids::kilowatts);
    return line + "\t.\r\n";
}

// One value per curve point, in curve order, closed by a ".". The nth values of the five lines
// belong to the same point, so a missing value has to be written as "0" and not left out.
template <class Value>
std::string point_line(const performance_curve& curve, Value value)
{
    std::string line;
    for (const curve_point& p : curve.points()) line += value(p) + '\t';
    return line + ".\r\n";
}

} // namespace

// Returns the nine lines for a list row, or an empty text when the row has no pump, no
// configuration or no curves. Such a row must not be counted as a block, since reading takes nine
// lines for each one it counts.
std::string ResultBlock(int row)
{
    CSelectionListWindow& list = SelectionList();
    const SelectionResult result = list.GetResult(list.GetRowIndex(row));
    if (!result.pump || !result.configuration || !result.pump->has_curve_container()) return std::string();
    const ProgramState& state = program();
    CPump& pump = *result.pump;
    const bool us = state.units->IsUS();
    const user_units user{*state.units, state.fluid.get()};
    const auto configured = pump.make_configured_pump(*result.configuration);
    const auto catalog_curves = pump.get_hydraulics().Curves;
    // The catalog's first curve serves for type, label, curve value and minimum flow; the points
    // written below come from the configured curve. A pump without catalog curves uses the
    // configured one for both.
    const performance_curve catalog_curve = catalog_curves.empty() ? configured.hydraulics.curve : catalog_curves.front();

    std::string note;
    if (!pump.props.note_language_map.get(GetLanguage().GetCurrentLanguageCode()).empty())
        note = pump.props.note_language_map.get(GetLanguage().GetCurrentLanguageCode());

    std::string block = keys_line(pump, result.configuration->stage_count(), us);
    block += properties_line(pump, configured, catalog_curve, user, us);
    block += "0\t" + sft::field(note) + "\t.\r\n";
    block += duty_line(pump, configured, *result.configuration, catalog_curve, user);
    const performance_curve& curve = configured.hydraulics.curve;
    block += point_line(curve, [&](const curve_point& p) { return FormatNumberText(user.flow(p.flow())); });
    block += point_line(curve, [&](const curve_point& p) { return FormatNumberText(user.head(p.head().value())); });
    block += point_line(curve, [&](const curve_point& p) {
        return p.efficiency() ? pump.get_eff_rounder().round(*p.efficiency()) : std::string("0");
    });
    block += point_line(curve, [&](const curve_point& p) {
        return p.npshr() ? FormatNumberText(user.npsh(p.npshr()->value())) : std::string("0");
    });
    block += point_line(curve, [&](const curve_point& p) {
        return p.power() ? FormatNumberText(user.power(p.power()->value())) : std::string("0");
    });
    return block;
}

namespace {

struct pump_keys {
    std::string type;
    unsigned speed = 0;
    std::string size;
    int stages = 0;
};

// Returns the first pump in catalog order that matches type, size and synchronous speed exactly
// and whose stage range holds the count. With 5 stages asked for, an entry for 1 to 4 is passed
// over and one for 5 to 8 is taken. Null when none fits.
std::shared_ptr<CPump> find_pump(const tdr::pump_catalog::CPumpCatalog& catalog, const pump_keys& keys)
{
    for (const auto& pump : catalog.pumps) {
        // Must come before the speed comparison, which reads the pump's curves.
        if (!pump || !pump->has_curve_container()) continue;
        if (pump->props.size != keys.size || pump->props.mfg_type != keys.type || synchronous_rpm(*pump) != keys.speed)
            continue;
        // A pump without a stage table counts as one stage, at least and at most.
        if (keys.stages != 0 && (static_cast<int>(pump->get_min_stages()) > keys.stages ||
                                 static_cast<int>(pump->get_max_stages()) < keys.stages))
            continue;
        return pump;
    }
    return nullptr;
}

// The motor a fixed selector held, from the list its index was counted in; a motor at index 0
// is found by its power, speed and frame, and one the list does not hold is made from them. An
// index beyond the list (a list shortened since the file was saved) gives a default motor, and
// `replaced` is set.
Motor fixed_motor(const CMotorList& list, int index, double power, unsigned speed, const std::string& frame,
                  bool kilowatts, bool& replaced)
{
    if (index != 0) {
        // The magnitude without negating: -INT_MIN is no int.
        const unsigned at = index < 0 ? 0u - static_cast<unsigned>(index) : static_cast<unsigned>(index);
        // The magnitude is the position, so -3 takes entry 3. The check against the size matters
        // because the index comes from the file and the list may have changed.
        if (at < list.size()) return list.motor_at(at);
        replaced = true;
        return Motor();
    }
    for (const Motor& m : list.motor_vector()) {
        const double p = kilowatts ? m.get_kW() : m.get_hp();
        // Speed and frame must be equal, but the power has passed through text and gets a relative
        // margin of one millionth: 75 matches within 0.000075. A power of 0 matches only 0.
        if (m.get_speed() == speed && m.get_frame() == frame && std::fabs(p - power) <= 1e-6 * std::fabs(power))
            return m;
    }
    // The file holds the power in one unit and Motor takes both, horsepower first: 75 kW is
    // completed with about 100.6 hp.
    const double other = kilowatts ? Units::Default().Convert(POWER, power, ids::kilowatts, ids::horsepower)
                                   : Units::Default().Convert(POWER, power, ids::horsepower, ids::kilowatts);
    return Motor(speed, kilowatts ? other : power, kilowatts ? power : other, frame, 0.0, list.standard(),
                 list.enclosure(), 0.0);
}

// Far above any pump's speed, and far below the whole-rpm numbers the curves are computed in.
constexpr double max_file_rpm = 1e6;

// `motor_replaced` is set when the fixed motor the file names is no longer in its list.
std::shared_ptr<tdr::pump_catalog::configuration::options> rebuild_options(const CPump& pump, const pump_keys& keys,
                                                                        const std::string& duty_line,
                                                                        bool& motor_replaced)
{
    using namespace tdr::pump_catalog;
    const ProgramState& state = program();
    const CPumpSelection& criteria = *state.criteria;
    const bool us = state.units->IsUS();
    const bool label = pump.get_curve_type() == 'L';

    // The reader moves forward one field at a time, so the order of these calls is the format. For
    // type 'L', "1450, A, 210" gives speed 1450 and value 210; otherwise "1450, 210, 0" gives the
    // same.
    sft::field_reader fields(duty_line);
    const double rpm = fields.number();
    if (label) fields.skip(1);
    const double curve_value = fields.number();
    if (!label) fields.skip(1);
    // Duty, minimum-flow power and shutoff values are results; they are computed again and not
    // taken from the file.
    fields.skip(8);
    const int motor_index = fields.whole();
    const double motor_power = fields.number();
    // A negative number is raised to 0 first, as the cast would turn it into a huge speed.
    const unsigned motor_speed = static_cast<unsigned>(std::max(0, fields.whole()));
    const std::string frame = sft::text_of(fields.next());
    // With a negative index the flag field is not even read, because the || stops early. That does
    // no harm as long as this stays the last read from the line.
    const bool fixed = motor_index < 0 || fields.next() == "1";

    auto o = std::make_shared<configuration::simple_multi_stage_options>();
    o->set_stages(keys.stages != 0 ? keys.stages : static_cast<int>(pump.get_min_stages()));
    o->fluid = state.fluid;
    o->corrections = criteria.get_corrections();
    o->casing_material = pump.materials.get_casing(criteria.casing_material, true);
    o->impeller_material = pump.materials.get_impeller(criteria.impeller_material, true);
    // The casts below are separate ifs and not a chain, because one basis can be several of these
    // types at once: it may take the speed from one and the trim from another.
    o->curve = pump.get_curves().make_basis();
    if (auto* diameter = dynamic_cast<calcs::diameter_basis*>(o->curve.get())) {
        const auto increment = [](const boost::optional<length_quantity>& v, int unit, double per_metre) {
            return UnitValue<LENGTH>(unit, v ? v->value() * per_metre : 0.0);
        };
        // Settles the diameter's unit before the file's bare number is set on the curve. The trim
        // unit is then read back from the diameter instead of being assumed from the unit set. A
        // missing cut increment counts as 0.
        diameter->adapt_diameter_units(us, increment(pump.props.cut_increment_us, ids::inch, 1.0 / METRES_PER_INCH),
                                       increment(pump.props.cut_increment_metric, ids::millimetre, 1000.0));
        o->trim_in_inches = diameter->get_diameter().unit() == ids::inch;
    }
    if (auto* speed = dynamic_cast<calcs::speed_basis*>(o->curve.get())) {
        // The speed is text from a file, so zero, NaN and absurd numbers are turned down before a
        // curve is scaled with them. This includes the 0 that is saved for a curve without a
        // speed.
        sft::refuse_unless(std::isfinite(rpm) && rpm >= 1.0 && rpm <= max_file_rpm, "a speed no pump runs at");
        // Multiplying the value of 1 rpm keeps fractions, so a speed found by a search, such as
        // 1787.5 rpm, comes back unrounded.
        speed->set_speed(speed_quantity::from_value(rpm_to_speed(1).value() * rpm));
    }
    // The one saved number has a meaning that depends on the curve type: impeller diameter,
    // available NPSH or air pressure. The type of the basis decides which setter gets it.
    if (auto* d = dynamic_cast<calcs::DiameterCurveType*>(o->curve.get())) d->set_diameter_value(curve_value);
    if (auto* s = dynamic_cast<calcs::SpeedCurveType*>(o->curve.get())) {
        // The published impeller in the file's unit; the curves scale with the ratio of the two.
        const double published = s->get_diameter().value();
        // The margin of one millionth lets a full-size impeller through after rounding: for a
        // published 200, up to 200.0002 is accepted. Without a published diameter there is no
        // upper limit.
        sft::refuse_unless(std::isfinite(curve_value) && curve_value > 0.0 &&
                          (published <= 0.0 || curve_value <= published * (1.0 + 1e-6)),
                      "an impeller diameter the pump cannot have");
        s->set_diameter_value(curve_value);
    }
    if (auto* n = dynamic_cast<calcs::NPSHCurveType*>(o->curve.get())) n->set_NPSHa_value(curve_value);
    if (auto* a = dynamic_cast<calcs::AirPressureCurveType*>(o->curve.get())) a->set_air_pressure_value(curve_value);
    // The list computes a pump only inside its own ranges (a speed above its highest runs at the
    // highest): the row holds what it is computed at, which is what a save writes.
    pump.set_option_ranges(*o->curve, o->trim_in_inches);

    // Without a motor list in the criteria no selector is set, and the saved motor is not used.
    const auto criteria_list = criteria.get_catalog_list();
    if (criteria_list) {
        if (fixed) {
            const auto counted_in = pump.get_mfg_motor_list() ? pump.get_mfg_motor_list() : criteria_list;
            // Must give the same answer as when the file was written, so the file's units have to
            // be current before blocks are read.
            const bool kilowatts = state.units->GetUserUnit(POWER) == ids::kilowatts;
            o->motor_selector = state.catalog->make_fixed_motor_selector_factory(
                fixed_motor(*counted_in, motor_index, motor_power, motor_speed, frame, kilowatts, motor_replaced),
                criteria_list);
        } else {
            // A motor that was not fixed is sized again from the criteria, so the saved motor
            // fields have no effect here and the motor may differ from the saved one. A missing
            // service factor counts as 1.
            o->motor_selector = state.catalog->motor_selector_for(
                criteria_list, state.units, criteria.get_motor_sizing_method(), criteria.get_design_point(),
                criteria.get_static_head(), criteria.get_motor_selection_flag(),
                state.catalog->flags.calc_duty_point_at_design_flow(),
                criteria.get_motor_service_factor().value_or(1.0));
        }
    }
    return o;
}

// One message for the pumps whose fixed motor is gone: a long list names the first few and the
// count, so that the box stays readable and its end is never lost.
void tell_replaced_motors(HWND owner, const std::vector<std::string>& pumps)
{
    const ProgramState& state = program();
    std::string names;
    for (std::size_t i = 0; i < pumps.size() && i < NAMED_PUMPS; ++i) names += (i == 0 ? "" : ", ") + pumps[i];
    // Up to five pumps are all named. With 7, the other text gets the count 7 and the first five
    // names.
    if (pumps.size() <= NAMED_PUMPS) {
        ShowMessageBoxText(state.title, owner, TEXT_MOTOR_REPLACED, MB_OK | MB_ICONINFORMATION, names.c_str());
        return;
    }
    const std::string text = tdr::utility::substitute_arguments(GetLanguage().GetStdString(TEXT_MOTORS_REPLACED),
                                                                {std::to_string(pumps.size()), names});
    ShowMessageBoxText(state.title, owner, 0, MB_OK | MB_ICONINFORMATION, text.c_str());
}

} // namespace

// Returns true when the lines end too early and false on success. count goes in as the number of
// blocks and comes out as the number of rows added, less the pumps not found. Exceptions from
// rebuild_options are not caught here and reach the caller.
bool ReadResultBlocks(HWND owner, sft::line_cursor& lines, int& count)
{
    CSelectionListWindow& list = SelectionList();
    const ProgramState& state = program();
    std::string line;
    // The pumps whose fixed motor is gone from its list: said once, after the last block.
    std::vector<std::string> replaced_motors;
    // r moves on only when a row is added; a missing pump lowers count instead. With 3 blocks and
    // the second not found, r is 1 and count drops to 2, the third block is still read, and the
    // loop ends at 2.
    for (int r = 0; r < count;) {
        if (!lines.required(line)) return true;
        const sft::field_reader keys_fields(line);
        pump_keys keys;
        keys.type = sft::text_of(keys_fields.at(0));
        keys.speed = static_cast<unsigned>(sft::field_reader::to_int(keys_fields.at(1)));
        keys.size = sft::text_of(keys_fields.at(2));
        keys.stages = sft::field_reader::to_int(keys_fields.at(3));

        std::shared_ptr<CPump> pump;
        // A lookup that throws is logged and then treated like a pump that is not in the catalog,
        // so one bad entry does not end the reading.
        try {
            if (state.catalog) pump = find_pump(*state.catalog, keys);
        } catch (const std::exception& e) {
            tdr::utility::log_error(e.what(), __FILE__, __LINE__);
        }
        if (!pump) {
            ShowMessageBoxText(state.title, owner, TEXT_DATA_FOR, MB_OK, ("DATA for " + keys.size).c_str());
            --count;
            for (int k = 2; k <= 9; ++k)
                if (!lines.required(line)) return true;
            continue;
        }

        std::string duty;
        if (!lines.required(line) || !lines.required(line) || !lines.required(duty)) return true;
        // Starts false for each block, since fixed_motor sets the flag but never clears it.
        bool motor_replaced = false;
        SelectionResult entry{pump, rebuild_options(*pump, keys, duty, motor_replaced)};
        if (motor_replaced) replaced_motors.push_back(keys.type + " " + keys.size);
        const int index = list.AddResult(entry);
        // The grid is made once the first result is in the list, so a file whose pumps are all
        // missing makes none here. Redraw is off while rows are filled, and turning it on again is
        // left to the caller.
        if (r == 0) {
            list.CreateGrid();
            list.SetRedraw(false);
            SetProgressText(static_cast<unsigned>(count), GetLanguage().GetStdString(TEXT_READING_LIST).c_str());
        } else {
            SetProgressPos(static_cast<unsigned>(r));
        }
        list.SetRow(index, pump);
        // The five lines of curve points are stepped over, since the curves come from the rebuilt
        // options; a block cut short here still counts as a failure.
        for (int k = 5; k <= 9; ++k)
            if (!lines.required(line)) return true;
        ++r;
    }
    if (!replaced_motors.empty()) tell_replaced_motors(owner, replaced_motors);
    return false;
}
