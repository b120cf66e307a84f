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
#include <tdr/pumpcatalog/configuration/options.h>
#include <tdr/pumpcatalog/critics/selection_window.h>
#include <tdr/pumpcatalog/graphing/graph_objects.h>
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
constexpr int pascal = 7;
constexpr int feet_of_fluid = 8;

constexpr std::uint32_t bit(int n) { return std::uint32_t(1) << n; }

// The pump's non-overloading power table decides its motor, not the motor checks.
bool nol_applies(const CPump& pump) { return !pump.nol_power_table.empty(1) && pump.props.rated_flow.has_value(); }

const Units& units_of(const CPumpSelection& s) { return s.get_units() ? *s.get_units() : Units::Default(); }

// The duty flow and head in US gpm and ft; (0, 0) when there is none.
std::pair<double, double> duty_values(const CPumpSelection& s, const calcs::performance_curve& c)
{
    const auto& design_points = s.get_design_points();
    if (design_points.HasValidPoints()) {
        graphing::CDesignPoint::point p(0.0, 0.0);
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
    if (s.is_speed_adjusted_search() || nol_applies(*this)) return;
    const auto& systems = s.get_resistance_set();
    if (systems.effective_method(*this) == calcs::resistance_curve_set::through_design_point) return;
    const auto points = systems.calculate_curves(*this, s.get_static_head(), s.get_design_point(), h, s.get_fluid(),
                                                 false);
    if (!calcs::all_points_in_selection_window(critics::selection_window_test_for(h.hydraulics), points, s))
        flags |= bit(2);
}

void CPump::check_mfg_motor_list(const configuration::options& o, std::uint32_t& flags) const
{
    if (!o.motor_selector || !mfg_motor_list) return;
    const std::string standard = o.motor_selector->standard();
    const std::string enclosure = o.motor_selector->enclosure();
    if (is_manufacturer_spec(standard) || is_manufacturer_spec(enclosure)) return;
    const std::string list_standard = mfg_motor_list->standard();
    const std::string list_enclosure = mfg_motor_list->enclosure();
    if (standard.empty() || enclosure.empty() || list_standard.empty() || list_enclosure.empty()) return;
    if (standard != list_standard || enclosure != list_enclosure) flags |= bit(24);
}

std::uint32_t CPump::compute_results(const configured_pump& cp, const CPumpSelection& s) const
{
    std::uint32_t flags = 0;
    const calcs::configured_hydraulics& h = cp.hydraulics;
    const calcs::performance_curve& c = h.curve;
    const Units& units = units_of(s);
    const auto fluid = s.get_fluid();
    const CFluid* f = fluid.get();
    const bool nol = nol_applies(*this);
    const bool us_units = units.GetUnitSystem() == US_UNITS;

    // 1. The duty point, in US gpm and ft.
    const auto [q, hd] = duty_values(s, c);

    // 2. The operating point at that flow.
    double hp_ft = 0.0, npshr_ft = 0.0;
    // A curve of fewer than two points has no lower flow limit to place a point against.
    if (q != 0.0 && c.size() >= 2) {
        if (const auto p = h.get_point_at_flow(nullptr, UnitValue<FLOW>(us_gpm, q), get_pump_flags(), nullptr)) {
            hp_ft = units::ft.from_base(p->head().value());
            npshr_ft = p->npshr() ? units::ft.from_base(p->npshr()->value()) : 0.0;
        }
    }

    // 3. Sphere size.
    if (s.get_max_sphere_size().value() != 0.0) {
        if (props.sphere_size)
            flags |= s.get_max_sphere_size().value_in(length_metres) > props.sphere_size->value() ? bit(6) : 0;
        else
            flags |= bit(28);
    }

    // 4. Minimum flow and the selection window.
    UnitValue<FLOW> m(us_gpm, 0.0);
    if (q != 0.0) {
        m = h.get_min_flow();
        const auto near_miss = s.get_near_miss_percent();
        if (!nol && near_miss && *near_miss > 0.0 &&
            !critics::design_point_in_selection_window(h.hydraulics.SelCurve, h.hydraulics.Curves,
                                                       units::gpm.to_base(q), units::ft.to_base(hd), 0.0))
            flags |= bit(0);
        const auto design = s.get_design_point();
        if (s.get_design_points().HasValidPoints() && m.value() != 0.0 && design) {
            const double design_gpm = design->flow.value_in_fluid(us_gpm, f);
            if (design_gpm > 0.0 && m.value_in(us_gpm) > design_gpm) flags |= bit(12);
        }
    }

    // 5. Ordinary pump kinds only.
    if (is_pump_type(0)) {
        if (m.value() != 0.0 && c.size() > 0 && m.value_in(cubic_metres_per_second) > c.last().flow().value())
            flags |= bit(15);

        const auto& npsh = s.get_npsh_available();
        const UnitValue<HEAD>& npsha = npsh.get_npsha();
        if (npsha.value() != 0.0 && npshr_ft == 0.0 && hp_ft != 0.0 && !(flags & bit(12))) flags |= bit(26);
        if (npsha.value() != 0.0) {
            const int user_unit = units.GetUserUnit(NPSH);
            const double shown = FormatAxisNumber(units.ConvertToUser(NPSH, npshr_ft, feet, f));
            const double required = units.Convert(NPSH, shown, user_unit, npsha.unit(), f);
            if (npsha.value() < required * npsh.get_margin_ratio()) flags |= bit(11);
        }

        // The preferred operating region runs from the "From" percentage of the best-efficiency
        // flow to the "To" percentage.
        const double region_start = s.get_poa_from_percent();
        if (region_start != 0.0 && q != 0.0 && c.size() > 0) {
            const auto& b = c.get_pt(c.get_bep_index());
            if (b.efficiency()) {
                const double flow = units::gpm.to_base(q);
                const double bep = b.flow().value();
                if (flow < bep * region_start / 100.0 || flow > bep * s.get_poa_to_percent() / 100.0) flags |= bit(1);
            }
        }

        check_secondary_point(flags, s, h);

        const auto& catalog_curves = h.hydraulics.Curves;
        const double min_trim = s.get_min_trim_percent();
        if (min_trim != 0.0 && catalog_curves.size() > 1 && catalog_curves.front().curve_type() == 'D') {
            const double largest = catalog_curves.front().Trim();
            if (largest != 0.0 && c.Trim() / largest > min_trim / 100.0) flags |= bit(3);
        }

        const double h0_ft = c.size() > 0 ? units::ft.from_base(c.first().head().value()) : 0.0;
        const double head_rise = s.get_min_head_rise_percent();
        if (head_rise != 0.0 && hp_ft != 0.0 && (h0_ft - hp_ft) / hp_ft < head_rise / 100.0) flags |= bit(4);

        if (props.power_limit) {
            const double limit_kw = props.power_limit->value() / 1000.0;
            if (s.get_max_power().value_in(kilowatts) > limit_kw) flags |= bit(5);
            if (circulator_mode == no_circulator) {
                const auto at_min_flow = h.get_max_power_point();
                if (at_min_flow && at_min_flow->power() && at_min_flow->power()->value() > props.power_limit->value())
                    flags |= bit(10);
            }
        } else if (s.get_max_power().value() != 0.0) {
            flags |= bit(27);
        }

        const auto& suction = s.get_max_suction_pressure();
        if (props.max_pressure) {
            const double p_max = units.ConvertToUser(PRESSURE, props.max_pressure->value(), pascal, f);
            const double s0 = units.ConvertToUser(PRESSURE, h0_ft, feet_of_fluid, f);
            if (p_max != 0.0) {
                if (suction.value() == 0.0) {
                    if (s0 > p_max) flags |= bit(14);
                } else {
                    const double suction_user = units.ConvertToUser(PRESSURE, suction.value(), suction.unit(), f);
                    if (suction_user + s0 > p_max) flags |= bit(7);
                }
            }
        } else if (suction.value() != 0.0 || s.get_max_working_pressure().value() != 0.0) {
            flags |= bit(29);
        }

        if (props.max_temperature) {
            const double t = units::celsius.from_base(props.max_temperature->value());
            if (fluid && fluid->GetTemperature().value_in(celsius) > t) flags |= bit(13);
            if (s.get_max_temperature().value_in(celsius) > t) flags |= bit(8);
        } else if (s.get_max_temperature().value() != 0.0) {
            flags |= bit(30);
        }

        const double nss_limit = s.get_max_suction_specific_speed();
        if (suction_specific_speed) {
            if (nss_limit != 0.0 && suction_specific_speed->value_in(us_units ? 0 : 1) > nss_limit) flags |= bit(9);
        } else if (nss_limit != 0.0) {
            flags |= bit(31);
        }
    }

    // 6. Beyond the range of the viscosity correction.
    if (!is_pump_type('A') && h.viscosity_corrections.outside_limits) flags |= bit(21);

    // 7. The motor.
    const configuration::options* o = h.options.get();
    const auto* factory = o ? o->motor_selector.get() : nullptr;
    if (!nol) {
        const int user_power = units.GetUserUnit(POWER);
        double required = 0.0;
        if (factory) {
            if (const auto selector = factory->make_selector()) {
                accept(*selector);
                selector->record_hydraulics(*this, *o, h);
                if (const auto sizing = selector->sizing_power()) {
                    const power_quantity w =
                        calcs::sizing_power_for_method(h, s.get_motor_sizing_method(), sizing);
                    required = units.ConvertToUser(POWER, w.value() / 1000.0, kilowatts);
                }
            }
        }
        if (!factory || required == 0.0) {
            const UnitValue<POWER> sized = calcs::motor_sizing_power(h, s);
            required = units.ConvertToUser(POWER, sized.value(), sized.unit());
        }
        const UnitValue<POWER> required_power(user_power, required);

        const auto rpm = optional_speed_to_rpm(get_curves().synch_speed());
        const unsigned speed = rpm ? *rpm : 9999u;
        const bool speed_curves = calcs::is_speed_curve_container(get_curves());
        const UnitValue<TEMPERATURE> temperature = fluid ? fluid->GetTemperature() : UnitValue<TEMPERATURE>();
        const int unit_system = us_units ? 1 : 2;

        if (cp.motor) {
            const int suitable = cp.motor->is_suitable(speed, required_power, temperature, speed_curves, boost::none,
                                                       boost::none, boost::none, boost::none, unit_system, 1.0);
            if (suitable == 1) flags |= bit(23);
            if (suitable == 2) flags |= bit(22);
        } else if (!get_pump_flags().no_motor_sizing && required > 0.0 && factory) {
            // A fresh selector that no pump has visited.
            if (const auto selector = factory->make_selector()) {
                if (const auto list = selector->motor_list()) {
                    const int status = list->check_motors(speed, required_power, temperature, speed_curves,
                                                          props.min_motor_power_hp, props.max_motor_power_hp,
                                                          props.min_motor_power_kw, props.max_motor_power_kw,
                                                          unit_system);
                    if (status == 4) flags |= bit(25);
                }
            }
        }
    }

    // 8. The manufacturer's motor list.
    if (o) check_mfg_motor_list(*o, flags);
    return flags;
}

// The air supply the user has must drive the pump at the first design flow.
std::uint32_t AODD_Pump::compute_results(const configured_pump& cp, const CPumpSelection& s) const
{
    std::uint32_t flags = CPump::compute_results(cp, s);
    const calcs::configured_hydraulics& h = cp.hydraulics;

    graphing::CDesignPoint::point design(0.0, 0.0);
    s.get_design_points().GetPointInDisplayUnits(0, design);
    const double q = design.first;
    // Air-operated curves carry the air consumption, in scfm, where others carry the efficiency.
    double consumption = 0.0;
    if (q != 0.0 && h.curve.size() >= 2) {
        const auto p = h.get_point_at_flow(nullptr, UnitValue<FLOW>(us_gpm, q), get_pump_flags(), nullptr);
        if (p && p->efficiency()) consumption = *p->efficiency();
    }
    const UnitValue<FLOW> air_flow = s.get_max_air_consumption();
    if (air_flow.value() != 0.0 && air_flow.value_in(scfm) < consumption) flags |= bit(16);

    const UnitValue<PRESSURE> supply = s.get_max_air_pressure();
    const auto* basis = dynamic_cast<const calcs::AirPressureCurveType*>(h.curve.get_basis().get());
    if (basis && supply.value() != 0.0 && basis->get_air_pressure().value_in(supply.unit()) > supply.value())
        flags |= bit(17);
    return flags;
}

} // namespace pump_catalog
} // namespace tdr
