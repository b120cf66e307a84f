// The warning word of a catalog pump for one configuration. It lives beside the critics
// because it reads the criteria and the selection-window test, which sit above the pump.

#include <tdr/pumpcatalog/pump.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/curve_functions.h>
#include <tdr/pumpcatalog/calcs/motor_sizing.h>
#include <tdr/pumpcatalog/calcs/selection_window_points.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/critics/selection_window.h>
#include <tdr/pumpcatalog/motors/motor_selector.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/search/criteria_calcs.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/numbers.h>

#include <array>

namespace tdr {
namespace pump_catalog {

namespace {

using datatables::unit_ids::celsius;
using datatables::unit_ids::cubic_metres_per_second;
using datatables::unit_ids::feet;
using datatables::unit_ids::kilowatts;
using datatables::unit_ids::length_metres;
using datatables::unit_ids::us_gpm;

constexpr int scfm = 19;
constexpr int pascals = 7;
// Lets ConvertToUser turn a head in feet into a pressure for the fluid, as check_pressure does
// with the shut-off head.
constexpr int feet_of_fluid = 8;

// Mask for one warning in the result word: bit(12) is 4096. The unsigned type keeps bit(31) well
// defined.
constexpr std::uint32_t bit(int n) { return std::uint32_t(1) << n; }

// The pump's non-overloading power table decides its motor, not the motor checks.
bool nol_applies(const CPump& pump) { return !pump.nol_power_table.empty(1) && pump.props.rated_flow.has_value(); }

// Falls back to the default units when the criteria carry none.
const Units& units_of(const CPumpSelection& s) { return s.get_units() ? *s.get_units() : Units::Default(); }

// The duty flow and head in US gpm and ft; (0, 0) when there is none.
std::pair<double, double> duty_values(const CPumpSelection& s, const calcs::performance_curve& c)
{
    // Valid design points win over the operating point found on the curve. The zeros returned when
    // neither exists make the flow-dependent checks skip themselves.
    const auto& design_points = s.get_design_points();
    if (design_points.HasValidPoints()) {
        search::design_point_list::point p(0.0, 0.0);
        design_points.GetPointInDisplayUnits(0, p);
        return p;
    }
    if (const auto operating = s.find_operating_point(c)) {
        const CFluid* fluid = s.get_fluid().get();
        return {operating->flow.value_in_fluid(us_gpm, fluid), operating->head.value_in_fluid(feet, fluid)};
    }
    return {0.0, 0.0};
}

} // namespace

bool is_manufacturer_spec(const std::string& text)
{
    // The comparison is exact, including case. Accented letters are single bytes, so the same
    // words in UTF-8 do not match. The French text is split after \xE9 because the following "c"
    // would otherwise be read as another hex digit.
    static const std::array<const char*, 6> texts = {
        "Manufacturer Spec.",         "Hersteller Spez.",           "Marca Specifiche",
        "Fabricante Especificaci\xF3n", "Sp\xE9" "cification de l'usine", "##########",
    };
    for (const char* t : texts)
        if (text == t) return true;
    return false;
}

void CPump::check_secondary_point(std::uint32_t& flags, const CPumpSelection& s,
                                  const calcs::configured_hydraulics& h) const
{
    // Bit 2 is not judged for speed-adjusted searches, nor where the non-overloading power table
    // decides the motor.
    if (s.is_speed_adjusted_search() || nol_applies(*this)) return;
    const auto& systems = s.get_resistance_set();
    if (systems.effective_method(*this) == calcs::resistance_curve_set::through_design_point) return;
    const auto points = systems.calculate_curves(*this, s.get_static_head(), s.get_design_point(), h, s.get_fluid(),
                                                 false);
    // One point outside the window is enough to set bit 2.
    if (!calcs::all_points_in_selection_window(critics::selection_window_test_for(h.hydraulics), points, s))
        flags |= bit(2);
}

void CPump::check_mfg_motor_list(const configuration::options& o, std::uint32_t& flags) const
{
    if (!o.motor_selector || !mfg_motor_list) return;
    const std::string standard = o.motor_selector->standard();
    const std::string enclosure = o.motor_selector->enclosure();
    // A selector left to the manufacturer fits whatever the pump's own list holds, so there is
    // nothing to compare.
    if (is_manufacturer_spec(standard) || is_manufacturer_spec(enclosure)) return;
    const std::string list_standard = mfg_motor_list->standard();
    const std::string list_enclosure = mfg_motor_list->enclosure();
    // An empty name on either side means unknown and is not counted as a mismatch.
    if (standard.empty() || enclosure.empty() || list_standard.empty() || list_enclosure.empty()) return;
    // Both names must agree: the same standard with a different enclosure still sets bit 24.
    if (standard != list_standard || enclosure != list_enclosure) flags |= bit(24);
}

namespace {

// What the checks read: the criteria, the configured pump and its duty.
struct result_inputs {
    // The members are references and a raw fluid pointer, so this struct must not outlive the
    // pump, configured pump and criteria. compute_results keeps it within one call.
    const CPump& pump;
    const configured_pump& cp;
    const CPumpSelection& s;
    const calcs::configured_hydraulics& h;
    const calcs::performance_curve& c;
    const Units& units;
    const CFluid* f;
    bool nol;
    bool us_units;
    double q, hd;             // the duty flow and head in US gpm and ft
    double hp_ft, npshr_ft;   // the head and NPSHr on the curve at that flow, in ft
    UnitValue<FLOW> m;        // the minimum flow, read only when there is a duty
    double h0_ft;             // the shut-off head in ft
};

// Works out once what several checks need, so that they judge the same duty and the same point on
// the curve.
result_inputs inputs_of(const CPump& pump, const configured_pump& cp, const CPumpSelection& s)
{
    const calcs::configured_hydraulics& h = cp.hydraulics;
    const calcs::performance_curve& c = h.curve;
    const Units& units = units_of(s);
    const auto [q, hd] = duty_values(s, c);
    // Zero remains as "not known" when there is no duty, too short a curve or no point at that
    // flow; check_npsh and check_head_rise test for it.
    double hp_ft = 0.0, npshr_ft = 0.0;
    // A curve of fewer than two points has no lower flow limit to place a point against.
    if (q != 0.0 && c.size() >= 2) {
        if (const auto p = h.get_point_at_flow(nullptr, UnitValue<FLOW>(us_gpm, q), pump.get_pump_flags(), nullptr)) {
            hp_ft = units::ft.from_base(p->head().value());
            npshr_ft = p->npshr() ? units::ft.from_base(p->npshr()->value()) : 0.0;
        }
    }
    // Filled by position: this list must follow the member order of result_inputs. Swapping two
    // neighbouring doubles would still compile.
    return {pump,
            cp,
            s,
            h,
            c,
            units,
            s.get_fluid().get(),
            nol_applies(pump),
            units.GetUnitSystem() == US_UNITS,
            q,
            hd,
            hp_ft,
            npshr_ft,
            q != 0.0 ? h.get_min_flow() : UnitValue<FLOW>(us_gpm, 0.0),
            c.size() > 0 ? units::ft.from_base(c.first().head().value()) : 0.0};
}

void check_sphere_size(const result_inputs& in, std::uint32_t& flags)
{
    // A requested size of zero means no requirement. Otherwise bit 6 marks a sphere too large for
    // the pump, such as 0.05 m against 0.04 m, and bit 28 a pump that states no size.
    if (in.s.get_max_sphere_size().value() == 0.0) return;
    if (in.pump.props.sphere_size)
        flags |= in.s.get_max_sphere_size().value_in(length_metres) > in.pump.props.sphere_size->value() ? bit(6) : 0;
    else
        flags |= bit(28);
}

void check_selection_window(const result_inputs& in, std::uint32_t& flags)
{
    if (in.q == 0.0) return;
    const auto near_miss = in.s.get_near_miss_percent();
    // Bit 0 can appear only if the criteria allow a near miss; the duty is converted back from gpm
    // and feet to the SI values the curves use.
    if (!in.nol && near_miss && *near_miss > 0.0 &&
        !critics::design_point_in_selection_window(in.h.hydraulics.SelCurve, in.h.hydraulics.Curves,
                                                   units::gpm.to_base(in.q), units::ft.to_base(in.hd), 0.0))
        flags |= bit(0);
}

void check_min_flow_above_design(const result_inputs& in, std::uint32_t& flags)
{
    if (in.q == 0.0) return;
    const auto design = in.s.get_design_point();
    if (in.s.get_design_points().HasValidPoints() && in.m.value() != 0.0 && design) {
        const double design_gpm = design->flow.value_in_fluid(us_gpm, in.f);
        // A minimum flow of 60 gpm against a design flow of 50 sets bit 12; equal flows do not.
        // check_npsh reads this bit, so this check has to run before it.
        if (design_gpm > 0.0 && in.m.value_in(us_gpm) > design_gpm) flags |= bit(12);
    }
}

void check_min_flow_beyond_curve(const result_inputs& in, std::uint32_t& flags)
{
    // Without a duty the minimum flow was set to zero in inputs_of, which ends the test here. The
    // size test guards last().
    if (in.m.value() != 0.0 && in.c.size() > 0 &&
        in.m.value_in(cubic_metres_per_second) > in.c.last().flow().value())
        flags |= bit(15);
}

void check_npsh(const result_inputs& in, std::uint32_t& flags)
{
    const auto& npsh = in.s.get_npsh_available();
    const UnitValue<HEAD>& npsha = npsh.get_npsha();
    // An available NPSH of zero means none was given, and then neither bit 26 nor bit 11 is
    // judged.
    if (npsha.value() == 0.0) return;
    // A minimum flow above the design already explains a missing NPSHr.
    if (in.npshr_ft == 0.0 && in.hp_ft != 0.0 && !(flags & bit(12))) flags |= bit(26);
    const int user_unit = in.units.GetUserUnit(NPSH);
    // The curve's NPSHr goes through the user's unit and number formatting before it is compared,
    // so the verdict follows the formatted figure and not the raw one.
    const double shown = FormatAxisNumber(in.units.ConvertToUser(NPSH, in.npshr_ft, feet, in.f));
    const double required = in.units.Convert(NPSH, shown, user_unit, npsha.unit(), in.f);
    // With 10 required and a margin ratio of 1.2 the pump needs 12: an available 11 sets bit 11,
    // while 12 does not.
    if (npsha.value() < required * npsh.get_margin_ratio()) flags |= bit(11);
}

// The preferred operating region runs from the "From" percentage of the best-efficiency
// flow to the "To" percentage.
void check_operating_region(const result_inputs& in, std::uint32_t& flags)
{
    const double region_start = in.s.get_poa_from_percent();
    // A start of zero switches the check off, and an empty curve has no point to fetch below.
    if (region_start == 0.0 || in.q == 0.0 || in.c.size() == 0) return;
    const auto& b = in.c.get_pt(in.c.get_bep_index());
    // Without an efficiency the point cannot serve as the best-efficiency point.
    if (!b.efficiency()) return;
    const double flow = units::gpm.to_base(in.q);
    const double bep = b.flow().value();
    // With a region of 70 to 120 percent and a best-efficiency flow of 100 gpm, duties of 65 and
    // 125 gpm set bit 1, while 90 does not.
    if (flow < bep * region_start / 100.0 || flow > bep * in.s.get_poa_to_percent() / 100.0) flags |= bit(1);
}

void check_min_trim(const result_inputs& in, std::uint32_t& flags)
{
    const auto& catalog_curves = in.h.hydraulics.Curves;
    const double min_trim = in.s.get_min_trim_percent();
    // Applies only when there are several catalog curves and the first has type 'D'; the trim of
    // that first curve is the reference.
    if (min_trim != 0.0 && catalog_curves.size() > 1 && catalog_curves.front().curve_type() == 'D') {
        const double largest = catalog_curves.front().Trim();
        // The zero test protects the division.
        if (largest != 0.0 && in.c.Trim() / largest > min_trim / 100.0) flags |= bit(3);
    }
}

void check_head_rise(const result_inputs& in, std::uint32_t& flags)
{
    const double head_rise = in.s.get_min_head_rise_percent();
    // The rise is measured against the head at duty: 120 ft at shut-off and 100 ft at duty make 20
    // percent, which sets bit 4 if 25 is required but not if 15 is. An unknown duty head of zero
    // is excluded before the division.
    if (head_rise != 0.0 && in.hp_ft != 0.0 && (in.h0_ft - in.hp_ft) / in.hp_ft < head_rise / 100.0)
        flags |= bit(4);
}

void check_power_limit(const result_inputs& in, std::uint32_t& flags)
{
    const auto& limit = in.pump.props.power_limit;
    if (!limit) {
        // Without a limit on the pump, bit 27 says that a power was asked for but could not be
        // judged.
        if (in.s.get_max_power().value() != 0.0) flags |= bit(27);
        return;
    }
    // The pump's limit is divided by 1000 to compare in kilowatts: a limit of 5000 is exceeded by
    // a request of 6 kW.
    if (in.s.get_max_power().value_in(kilowatts) > limit->value() / 1000.0) flags |= bit(5);
    if (in.pump.circulator_mode == CPump::no_circulator) {
        const auto at_min_flow = in.h.get_max_power_point();
        // This compares the curve's highest power point with the limit directly, independently of
        // the power in the criteria, so bits 5 and 10 can both be set.
        if (at_min_flow && at_min_flow->power() && at_min_flow->power()->value() > limit->value()) flags |= bit(10);
    }
}

void check_pressure(const result_inputs& in, std::uint32_t& flags)
{
    const auto& suction = in.s.get_max_suction_pressure();
    if (!in.pump.props.max_pressure) {
        // Bit 29 reports a pump without a pressure rating, but only if the criteria gave a suction
        // or working pressure.
        if (suction.value() != 0.0 || in.s.get_max_working_pressure().value() != 0.0) flags |= bit(29);
        return;
    }
    const double p_max = in.units.ConvertToUser(PRESSURE, in.pump.props.max_pressure->value(), pascals, in.f);
    // The shut-off head becomes a pressure for this fluid, in the same user unit as the rating, so
    // the two can be added and compared.
    const double s0 = in.units.ConvertToUser(PRESSURE, in.h0_ft, feet_of_fluid, in.f);
    // A rating of zero is treated as no limit.
    if (p_max == 0.0) return;
    if (suction.value() == 0.0) {
        if (s0 > p_max) flags |= bit(14);
    } else {
        const double suction_user = in.units.ConvertToUser(PRESSURE, suction.value(), suction.unit(), in.f);
        // Suction pressure adds to the shut-off pressure. With a rating of 150, a shut-off
        // pressure of 140 passes alone, but a suction pressure of 20 makes 160 and sets bit 7. Bit
        // 14 is the counterpart without suction pressure, so the two never appear together.
        if (suction_user + s0 > p_max) flags |= bit(7);
    }
}

void check_temperature(const result_inputs& in, std::uint32_t& flags)
{
    if (!in.pump.props.max_temperature) {
        // Bit 30 means that a temperature was asked for and the pump states no limit.
        if (in.s.get_max_temperature().value() != 0.0) flags |= bit(30);
        return;
    }
    const double t = units::celsius.from_base(in.pump.props.max_temperature->value());
    // The fluid's temperature and the criteria's maximum are judged separately, so one pump can
    // get both bits 13 and 8.
    if (in.f && in.f->GetTemperature().value_in(celsius) > t) flags |= bit(13);
    if (in.s.get_max_temperature().value_in(celsius) > t) flags |= bit(8);
}

void check_suction_specific_speed(const result_inputs& in, std::uint32_t& flags)
{
    const double nss_limit = in.s.get_max_suction_specific_speed();
    if (in.pump.suction_specific_speed) {
        // The limit is a bare number in the user's unit system, so the pump's value is read in
        // unit 0 for US units and unit 1 otherwise.
        if (nss_limit != 0.0 && in.pump.suction_specific_speed->value_in(in.us_units ? 0 : 1) > nss_limit)
            flags |= bit(9);
    } else if (nss_limit != 0.0) {
        // A limit was given but the pump has no value to hold against it.
        flags |= bit(31);
    }
}

void check_viscosity_range(const result_inputs& in, std::uint32_t& flags)
{
    // Type 'A' pumps are excluded here because the check table runs this entry for every kind of
    // pump.
    if (!in.pump.is_pump_type('A') && in.h.viscosity_corrections.outside_limits) flags |= bit(21);
}

// The power the motor must deliver, in the user's power unit: the options' motor selector
// sizes it when it can, else the criteria's sizing method.
double required_motor_power(const result_inputs& in, const configuration::options* o)
{
    // The factory is non-null only when the options are, so *o below needs no test of its own.
    const auto* factory = o ? o->motor_selector.get() : nullptr;
    double required = 0.0;
    if (factory) {
        if (const auto selector = factory->make_selector()) {
            // The selector must see the pump and then the hydraulics before it is asked for its
            // sizing power.
            in.pump.accept(*selector);
            selector->record_hydraulics(in.pump, *o, in.h);
            if (const auto sizing = selector->sizing_power()) {
                const power_quantity w = calcs::sizing_power_for_method(in.h, in.s.get_motor_sizing_method(), sizing);
                // The sizing result is divided by 1000 to get kilowatts, so 7500 becomes 7.5
                // before conversion to the user's unit.
                required = in.units.ConvertToUser(POWER, w.value() / 1000.0, kilowatts);
            }
        }
    }
    // A selector that gives no sizing power leaves zero here, and the criteria's method takes over
    // just as it does without a factory.
    if (!factory || required == 0.0) {
        const UnitValue<POWER> sized = calcs::motor_sizing_power(in.h, in.s);
        required = in.units.ConvertToUser(POWER, sized.value(), sized.unit());
    }
    return required;
}

void check_motor(const result_inputs& in, std::uint32_t& flags)
{
    // The non-overloading power table settles the motor for these pumps.
    if (in.nol) return;
    const configuration::options* o = in.h.options.get();
    const auto* factory = o ? o->motor_selector.get() : nullptr;
    const double required = required_motor_power(in, o);
    const UnitValue<POWER> required_power(in.units.GetUserUnit(POWER), required);

    const auto rpm = optional_speed_to_rpm(in.pump.get_curves().synch_speed());
    // 9999 is passed on when the pump gives no synchronous speed.
    const unsigned speed = rpm ? *rpm : 9999u;
    const bool speed_curves = calcs::is_speed_curve_container(in.pump.get_curves());
    const UnitValue<TEMPERATURE> temperature = in.f ? in.f->GetTemperature() : UnitValue<TEMPERATURE>();
    const int unit_system = in.us_units ? 1 : 2;

    // A motor already configured is judged itself. Otherwise the selector's list is searched,
    // provided the pump allows motor sizing and a positive power is required. Bits 22 and 23
    // therefore never occur together with bit 25.
    if (in.cp.motor) {
        const int suitable = in.cp.motor->is_suitable(speed, required_power, temperature, speed_curves, boost::none,
                                                      boost::none, boost::none, boost::none, unit_system, 1.0);
        if (suitable == 1) flags |= bit(23);
        if (suitable == 2) flags |= bit(22);
    } else if (!in.pump.get_pump_flags().no_motor_sizing && required > 0.0 && factory) {
        // A fresh selector that no pump has visited.
        if (const auto selector = factory->make_selector()) {
            if (const auto list = selector->motor_list()) {
                const auto& p = in.pump.props;
                const int status =
                    list->check_motors(speed, required_power, temperature, speed_curves, p.min_motor_power_hp,
                                       p.max_motor_power_hp, p.min_motor_power_kw, p.max_motor_power_kw, unit_system);
                // Only status 4 sets a bit; a missing selector or list leaves the word unchanged.
                if (status == 4) flags |= bit(25);
            }
        }
    }
}

struct result_check {
    // A plain function pointer: the lambdas in the table convert to it because they capture
    // nothing.
    void (*check)(const result_inputs&, std::uint32_t& flags);
    // Limits the check to pumps for which is_pump_type(0) holds.
    bool ordinary_pumps_only;
};

// In this order: a check may read the bits of those before it.
const result_check result_checks[] = {
    {check_sphere_size, false},
    {check_selection_window, false},
    {check_min_flow_above_design, false},
    {check_min_flow_beyond_curve, true},
    {check_npsh, true},
    {check_operating_region, true},
    {[](const result_inputs& in, std::uint32_t& flags) { in.pump.check_secondary_point(flags, in.s, in.h); }, true},
    {check_min_trim, true},
    {check_head_rise, true},
    {check_power_limit, true},
    {check_pressure, true},
    {check_temperature, true},
    {check_suction_specific_speed, true},
    {check_viscosity_range, false},
    {check_motor, false},
    {[](const result_inputs& in, std::uint32_t& flags) {
         // Without options there is no motor selector to compare with the pump's list.
         if (const configuration::options* o = in.h.options.get()) in.pump.check_mfg_motor_list(*o, flags);
     },
     false},
};

} // namespace

// Collects the inputs once and runs the table over them. The checks only add bits to the word and
// clear none, so a later one can rely on what is already set. Pumps that are not of type 0 get
// just the six entries marked false.
std::uint32_t CPump::compute_results(const configured_pump& cp, const CPumpSelection& s) const
{
    const result_inputs in = inputs_of(*this, cp, s);
    const bool ordinary = is_pump_type(0);
    std::uint32_t flags = 0;
    for (const result_check& c : result_checks)
        if (ordinary || !c.ordinary_pumps_only) c.check(in, flags);
    return flags;
}

// The air supply the user has must drive the pump at the first design flow.
std::uint32_t AODD_Pump::compute_results(const configured_pump& cp, const CPumpSelection& s) const
{
    // The general checks come first; bits 16 and 17 are then added to their result.
    std::uint32_t flags = CPump::compute_results(cp, s);
    const calcs::configured_hydraulics& h = cp.hydraulics;

    search::design_point_list::point design(0.0, 0.0);
    s.get_design_points().GetPointInDisplayUnits(0, design);
    const double q = design.first;
    // Air-operated curves carry the air consumption, in scfm, where others carry the efficiency.
    double consumption = 0.0;
    // Without a design flow or at least two curve points the consumption stays zero, so a positive
    // air supply cannot set bit 16.
    if (q != 0.0 && h.curve.size() >= 2) {
        const auto p = h.get_point_at_flow(nullptr, UnitValue<FLOW>(us_gpm, q), get_pump_flags(), nullptr);
        if (p && p->efficiency()) consumption = *p->efficiency();
    }
    const UnitValue<FLOW> air_flow = s.get_max_air_consumption();
    // Zero means no supply was stated. A supply of 40 scfm against a consumption of 55 sets bit
    // 16.
    if (air_flow.value() != 0.0 && air_flow.value_in(scfm) < consumption) flags |= bit(16);

    const UnitValue<PRESSURE> supply = s.get_max_air_pressure();
    // The cast is null when the curve is not based on an air pressure, and the pressure check is
    // then skipped.
    const auto* basis = dynamic_cast<const calcs::AirPressureCurveType*>(h.curve.get_basis().get());
    // The curve's pressure is converted to the unit of the supply: a curve for 100 psi with a
    // supply of 80 psi sets bit 17, while equal pressures pass.
    if (basis && supply.value() != 0.0 && basis->get_air_pressure().value_in(supply.unit()) > supply.value())
        flags |= bit(17);
    return flags;
}

} // namespace pump_catalog
} // namespace tdr
