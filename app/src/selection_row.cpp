// The text of one row of the selection list and the types of its cells.
#include "program.h"
#include "selection_list.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/grid.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/utility/numbers.h>

#include <bitset>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace grid = tdr::gui::grid;
using tdr::pump_catalog::CPump;
using tdr::pump_catalog::configured_pump;
using tdr::pump_catalog::calcs::curve_point;
using tdr::pump_catalog::calcs::performance_curve;

namespace {

// Reference units of the pump model's duty point.
constexpr int GPM = 0;
constexpr int FT = 8;
constexpr int HP = 1;
constexpr int KW = 0;
constexpr int M3_PER_S = 10;
constexpr int INCH = 4;
constexpr int MM = 3;
constexpr double NUMBER_LIMIT = 10000000.0;
const char* const NOT_APPLICABLE = " ---";

double rounded(double value)
{
    std::string text;
    return FormatNumber(value, text);
}

double ft_of(const tdr::pump_catalog::length_quantity& head) { return head.value() / 0.3048; }
double gpm_of(const tdr::pump_catalog::flow_quantity& flow)
{
    return Units::Default().Convert(FLOW, flow.value(), M3_PER_S, GPM);
}
double hp_of(const tdr::pump_catalog::power_quantity& power)
{
    return Units::Default().Convert(POWER, power.value() / 1000.0, KW, HP);
}

// Builds the fields of one row and types its cells as it goes.
class row_writer {
public:
    row_writer(HWND grid, int row) : grid_(grid), row_(row), text_("\t") {}

    // A number cell whose decimals are those of "%g" of the value; the text is localized.
    void number(double value, const std::string& shown)
    {
        ++column_;
        text_ += '\t';
        text_ += GetLanguage().LocalizeDecimal(shown);
        const std::string g = FormatGeneral(value);
        const std::size_t point = g.find('.');
        const int decimals = point == std::string::npos ? 0 : static_cast<int>(g.size() - point - 1);
        if (grid_ != nullptr)
            grid::set_type(grid_, grid::cell_block(column_, row_),
                           grid::cell_type::number_cell(decimals, -NUMBER_LIMIT, NUMBER_LIMIT,
                                                        GetLanguage().DecimalSeparator()));
    }
    void number(double value) { number(value, FormatGeneral(value)); }
    // A number shown as static text, such as an efficiency with its mark.
    void number_text(const std::string& shown) { text(GetLanguage().LocalizeDecimal(shown)); }
    void text(const std::string& shown)
    {
        ++column_;
        text_ += '\t';
        text_ += shown;
        if (grid_ != nullptr) grid::set_type(grid_, grid::cell_block(column_, row_), grid::cell_type::text_cell());
    }
    void none() { text(NOT_APPLICABLE); }
    std::string result() const { return text_; }

private:
    HWND grid_;
    int row_;
    int column_ = 1;  // the preview column has no field of its own beyond its tab
    std::string text_;
};

// The energy cost fields: a copy of the program's cost model takes the result, so that the
// user's model, its attached pump and the drive efficiencies typed there stay as they are.
void energy_fields(row_writer& row, const std::shared_ptr<CPump>& pump, const configured_pump& configured)
{
    const ProgramState& state = program();
    const CLifeCycleCost* model = state.life_cycle_cost.get();
    if (model == nullptr || model->get_load_count() == 0 || !state.criteria) {
        row.none();
        row.none();
        return;
    }
    CLifeCycleCost cost(*model);
    cost.set_selection(pump, state.criteria, configured.hydraulics.options.get());
    auto field = [&](bool variable_speed) {
        const bool was = cost.is_variable_speed();
        cost.set_variable_speed(variable_speed);
        const double annual = std::floor(cost.get_annual_energy_cost());
        cost.set_variable_speed(was);
        if (annual == 0) {
            row.none();
            return;
        }
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.0f", annual);
        char currency[128] = "";
        GetLanguage().FormatCurrency(digits, currency, sizeof currency, false);
        row.text(currency);
    };
    if (cost.get_load(0) != nullptr)
        field(false);
    else
        row.none();
    if (cost.get_load(0) != nullptr && !state.criteria->get_resistance_curves().empty())
        field(true);
    else
        row.none();
}

// The duty at the design point, in US gpm, ft and hp: an NPSH pump is read at the design head,
// every other pump at the design flow.
struct duty_values {
    std::pair<double, double> design{0.0, 0.0};
    double flow = 0.0, head = 0.0, npshr = 0.0, efficiency = 0.0, power = 0.0;
    bool npsh_pump = false;
};

duty_values duty_at_design(const std::shared_ptr<CPump>& pump, const CPumpSelection& criteria,
                           const configured_pump& configured)
{
    const auto& hydraulics = configured.hydraulics;
    duty_values duty;
    duty.npsh_pump = pump->get_curve_type() == 'N';
    const bool npsh_pump = duty.npsh_pump;
    if (!criteria.get_design_points().GetPointInDisplayUnits(0, duty.design)) duty.design = {0.0, 0.0};
    duty.flow = npsh_pump ? 0.0 : duty.design.first;
    if (npsh_pump && duty.design.second != 0) {
        const auto found = hydraulics.curve.flow_at_head(
            tdr::pump_catalog::length_quantity::from_value(duty.design.second * 0.3048), false, false);
        if (found) duty.flow = gpm_of(*found);
    }
    const boost::optional<curve_point> point =
        duty.flow != 0
            ? hydraulics.get_point_at_flow(nullptr, UnitValue<FLOW>(GPM, duty.flow), pump->get_pump_flags(), nullptr)
            : boost::optional<curve_point>();
    if (point) {
        const curve_point& p = *point;
        duty.head = ft_of(p.head());
        if (const auto v = p.npshr()) duty.npshr = ft_of(*v);
        if (const auto v = p.efficiency()) duty.efficiency = *v;
        if (const auto v = p.power()) duty.power = hp_of(*v);
    }
    return duty;
}

// The row's fields in column order; each step writes a run of neighbouring columns.
class row_fields {
public:
    row_fields(row_writer& w, const std::shared_ptr<CPump>& pump, const configured_pump& configured,
               const Units& units, const CFluid* fluid, const duty_values& duty)
        : w_(w), pump_(pump), configured_(configured), hydraulics_(configured.hydraulics),
          curve_(configured.hydraulics.curve), units_(units), fluid_(fluid), duty_(duty)
    {
    }

    void warnings_and_identity(const CPumpSelection& criteria)
    {
        const std::uint32_t warnings = pump_->compute_results(configured_, criteria);
        if (warnings != 0)
            w_.number(static_cast<double>(std::bitset<32>(warnings).count()));
        else
            w_.none();
        w_.text(pump_->props.mfg_type);
        w_.text(pump_->props.size);
        optional_text(pump_->props.vendor_id);
        optional_text(pump_->props.impeller_id);
    }

    void stages_speed_and_trim()
    {
        const bool bowl = pump_->props.bowl_size && pump_->props.bowl_size->value() != 0;
        if (pump_->get_max_stages() > 1 || bowl)
            w_.number(hydraulics_.options ? hydraulics_.options->stage_count() : 1);
        else
            w_.none();
        w_.number(curve_.get_basis() ? curve_.Speed() : 0u);
        const auto& curves = hydraulics_.hydraulics.Curves;
        if (!curves.empty() && curves.front().curve_type() == 'L')
            w_.text(curve_.get_label(&GetLanguage()));
        else
            w_.number(curve_.get_basis() ? curve_.Trim() : 0.0);
    }

    // Head and flow at the duty, then the shut-off head.
    void duty_and_shutoff()
    {
        if (duty_.head != 0) {
            double shown = units_.ConvertToUser(HEAD, duty_.head, FT, fluid_);
            if (!duty_.npsh_pump) shown = rounded(shown);
            w_.number(shown);
        } else {
            w_.none();
        }
        if (duty_.flow != 0) {
            double shown = units_.ConvertToUser(FLOW, duty_.flow, GPM, fluid_);
            if (duty_.npsh_pump) shown = rounded(shown);
            w_.number(shown);
        } else {
            w_.none();
        }
        const double shutoff = curve_.size() != 0 ? ft_of(curve_.first().head()) : 0.0;
        if (shutoff != 0)
            rounded_number(units_.ConvertToUser(HEAD, shutoff, FT, fluid_));
        else
            w_.none();
    }

    // The efficiency (an air pump's air consumption) at the duty, then the best efficiency.
    void efficiencies()
    {
        if (duty_.efficiency != 0) {
            if (pump_->is_pump_type('A')) {
                std::string shown;
                const double value = pump_->air_consumption_in_display_unit(duty_.efficiency, shown, units_.IsUS());
                w_.number(value, shown);
            } else {
                const std::string shown = pump_->get_eff_rounder().round(duty_.efficiency);
                w_.number(std::atof(shown.c_str()), shown);
            }
        } else {
            w_.none();
        }
        if (curve_.size() == 0) {
            w_.none();
            return;
        }
        const curve_point& bep = curve_.get_pt(curve_.get_bep_index());
        if (bep.efficiency()) {
            std::string shown = pump_->get_eff_rounder().round(*bep.efficiency());
            // Marks a duty at or right of the best-efficiency point.
            if (gpm_of(bep.flow()) <= duty_.design.first) shown += " \xAC";
            w_.number_text(shown);
        } else {
            w_.none();
        }
    }

    // NPSHr and power at the duty, the most power on the curve, then the motor.
    void npshr_power_and_motor()
    {
        if (duty_.npshr != 0)
            rounded_number(units_.ConvertToUser(NPSH, duty_.npshr, FT, fluid_));
        else
            w_.none();
        power(duty_.power);
        const auto nol = curve_.size() >= 2 ? hydraulics_.get_max_power_point() : boost::none;
        power(nol && nol->power() ? hp_of(*nol->power()) : 0.0);
        const auto& motor = configured_.motor;
        if (motor && motor->get_speed() != 0) {
            w_.number(units_.GetUserUnit(POWER) == HP ? motor->get_hp() : motor->get_kW());
            w_.text(motor->get_frame());
        } else {
            w_.none();
            w_.none();
        }
    }

    // The largest curve of a set of several and its most power, the power limit, the minimum flow.
    void largest_curve_and_limits()
    {
        const auto& curves = hydraulics_.hydraulics.Curves;
        if (curves.size() == 1 || curves.empty()) {
            w_.none();
            w_.none();
        } else {
            if (pump_->get_curve_type() == 'L')
                w_.text(curves.front().get_label(&GetLanguage()));
            else
                w_.number(curves.front().getCurveValue());
            const auto top = curves.front().size() >= 2 ? hydraulics_.get_max_power_point(curves.front()) : boost::none;
            power(top && top->power() ? hp_of(*top->power()) : 0.0);
        }
        if (pump_->props.power_limit) {
            const double kw = pump_->props.power_limit->value() / 1000.0;
            w_.number(units_.IsUS() ? Units::Default().Convert(POWER, kw, KW, HP) : kw);
        } else {
            w_.none();
        }
        const auto& rule = hydraulics_.hydraulics.MinFlow;
        const double min_flow =
            !rule.is_unset() && curve_.size() >= 2 ? hydraulics_.get_min_flow().value_in(GPM) : 0.0;
        if (min_flow != 0)
            rounded_number(units_.ConvertToUser(FLOW, min_flow, GPM, fluid_));
        else
            w_.none();
    }

    void sizes_and_specific_speeds()
    {
        length(pump_->props.sphere_size);
        length(pump_->props.bowl_size);
        specific_speed(pump_->pump_specific_speed);
        specific_speed(pump_->suction_specific_speed);
    }

private:
    void optional_text(const std::string& value)
    {
        if (value.empty())
            w_.none();
        else
            w_.text(value);
    }
    // A number rounded as the list shows it, its text with the digits it has.
    void rounded_number(double shown) { w_.number(rounded(shown), FormatNumberText(shown)); }
    void power(double hp)
    {
        if (hp == 0)
            w_.none();
        else
            rounded_number(units_.ConvertToUser(POWER, hp, HP));
    }
    // In mm rounded as the data sheet rounds them (a size published as 11/16 in is 17.4625 mm);
    // in inches as published.
    void length(const boost::optional<tdr::pump_catalog::length_quantity>& value)
    {
        if (!value)
            w_.none();
        else if (units_.IsUS())
            w_.number(Units::Default().Convert(LENGTH, value->value(), 0, INCH));
        else
            rounded_number(Units::Default().Convert(LENGTH, value->value(), 0, MM));
    }
    void specific_speed(const boost::optional<tdr::pump_catalog::pumps::specific_speed>& ns)
    {
        if (!ns)
            w_.none();
        else
            w_.number(std::ceil(ns->value_in(units_.GetUnitSystem())));
    }

    row_writer& w_;
    const std::shared_ptr<CPump>& pump_;
    const configured_pump& configured_;
    const tdr::pump_catalog::calcs::configured_hydraulics& hydraulics_;
    const performance_curve& curve_;
    const Units& units_;
    const CFluid* fluid_;
    const duty_values& duty_;
};

} // namespace

std::string CSelectionListWindow::FormatRow(const std::shared_ptr<CPump>& pump, int row,
                                            const configured_pump& configured)
{
    const ProgramState& state = program();
    const CPumpSelection& criteria = *state.criteria;
    const Units& units = state.units ? *state.units : Units::Default();
    const duty_values duty = duty_at_design(pump, criteria, configured);

    row_writer w(Grid(), row);
    row_fields fields(w, pump, configured, units, criteria.get_fluid().get(), duty);
    fields.warnings_and_identity(criteria);
    fields.stages_speed_and_trim();
    fields.duty_and_shutoff();
    fields.efficiencies();
    fields.npshr_power_and_motor();
    energy_fields(w, pump, configured);
    fields.largest_curve_and_limits();
    fields.sizes_and_specific_speeds();
    return w.result();
}
