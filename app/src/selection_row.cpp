// The text of one row of the selection list and the types of its cells.
#include "program.h"
#include "selection_list.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/grid.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration/options.h>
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

} // namespace

std::string CSelectionListWindow::FormatRow(const std::shared_ptr<CPump>& pump, int row,
                                            const configured_pump& configured)
{
    const ProgramState& state = program();
    const CPumpSelection& criteria = *state.criteria;
    const Units& units = state.units ? *state.units : Units::Default();
    const CFluid* fluid = criteria.get_fluid().get();
    const auto& hydraulics = configured.hydraulics;
    const performance_curve& curve = hydraulics.curve;
    const auto& curves = hydraulics.hydraulics.Curves;
    const char type = pump->get_curve_type();
    const bool npsh_pump = type == 'N';

    // The duty point, in US gpm, ft and hp.
    std::pair<double, double> design(0.0, 0.0);
    if (!criteria.get_design_points().GetPointInDisplayUnits(0, design)) design = {0.0, 0.0};
    double flow = npsh_pump ? 0.0 : design.first;
    if (npsh_pump && design.second != 0) {
        const auto found =
            curve.flow_at_head(tdr::pump_catalog::length_quantity::from_value(design.second * 0.3048), false, false);
        if (found) flow = gpm_of(*found);
    }
    const boost::optional<curve_point> point =
        flow != 0 ? hydraulics.get_point_at_flow(nullptr, UnitValue<FLOW>(GPM, flow), pump->get_pump_flags(), nullptr)
                  : boost::optional<curve_point>();
    double head = 0.0, npshr = 0.0, efficiency = 0.0, power = 0.0;
    if (point) {
        const curve_point& p = *point;
        head = ft_of(p.head());
        if (const auto v = p.npshr()) npshr = ft_of(*v);
        if (const auto v = p.efficiency()) efficiency = *v;
        if (const auto v = p.power()) power = hp_of(*v);
    }

    row_writer w(Grid(), row);

    const std::uint32_t warnings = pump->compute_results(configured, criteria);
    if (warnings != 0)
        w.number(static_cast<double>(std::bitset<32>(warnings).count()));
    else
        w.none();

    w.text(pump->props.mfg_type);
    w.text(pump->props.size);
    if (pump->props.vendor_id.empty()) w.none(); else w.text(pump->props.vendor_id);
    if (pump->props.impeller_id.empty()) w.none(); else w.text(pump->props.impeller_id);

    const bool bowl = pump->props.bowl_size && pump->props.bowl_size->value() != 0;
    if (pump->get_max_stages() > 1 || bowl)
        w.number(hydraulics.options ? hydraulics.options->stage_count() : 1);
    else
        w.none();

    w.number(curve.get_basis() ? curve.Speed() : 0u);

    if (!curves.empty() && curves.front().curve_type() == 'L')
        w.text(curve.get_label(&GetLanguage()));
    else
        w.number(curve.get_basis() ? curve.Trim() : 0.0);

    if (head != 0) {
        double shown = units.ConvertToUser(HEAD, head, FT, fluid);
        if (!npsh_pump) shown = rounded(shown);
        w.number(shown);
    } else {
        w.none();
    }

    if (flow != 0) {
        double shown = units.ConvertToUser(FLOW, flow, GPM, fluid);
        if (npsh_pump) shown = rounded(shown);
        w.number(shown);
    } else {
        w.none();
    }

    const double shutoff = curve.size() != 0 ? ft_of(curve.first().head()) : 0.0;
    if (shutoff != 0) {
        const double shown = units.ConvertToUser(HEAD, shutoff, FT, fluid);
        w.number(rounded(shown), FormatNumberText(shown));
    } else {
        w.none();
    }

    if (efficiency != 0) {
        if (pump->is_pump_type('A')) {
            std::string shown;
            const double value = pump->air_consumption_in_display_unit(efficiency, shown, units.IsUS());
            w.number(value, shown);
        } else {
            const std::string shown = pump->get_eff_rounder().round(efficiency);
            w.number(std::atof(shown.c_str()), shown);
        }
    } else {
        w.none();
    }

    if (curve.size() != 0) {
        const curve_point& bep = curve.get_pt(curve.get_bep_index());
        if (bep.efficiency()) {
            std::string shown = pump->get_eff_rounder().round(*bep.efficiency());
            // Marks a duty at or right of the best-efficiency point.
            if (gpm_of(bep.flow()) <= design.first) shown += " \xAC";
            w.number_text(shown);
        } else {
            w.none();
        }
    } else {
        w.none();
    }

    auto power_field = [&](double hp) {
        if (hp == 0) {
            w.none();
            return;
        }
        const double shown = units.ConvertToUser(POWER, hp, HP);
        w.number(rounded(shown), FormatNumberText(shown));
    };
    if (npshr != 0) {
        const double shown = units.ConvertToUser(NPSH, npshr, FT, fluid);
        w.number(rounded(shown), FormatNumberText(shown));
    } else {
        w.none();
    }
    power_field(power);

    const bool whole_curve = curve.size() >= 2;
    const auto nol = whole_curve ? hydraulics.get_max_power_point() : boost::none;
    power_field(nol && nol->power() ? hp_of(*nol->power()) : 0.0);

    if (configured.motor && configured.motor->get_speed() != 0) {
        w.number(units.GetUserUnit(POWER) == HP ? configured.motor->get_hp() : configured.motor->get_kW());
        w.text(configured.motor->get_frame());
    } else {
        w.none();
        w.none();
    }

    energy_fields(w, pump, configured);

    if (curves.size() == 1 || curves.empty()) {
        w.none();
        w.none();
    } else {
        if (type == 'L')
            w.text(curves.front().get_label(&GetLanguage()));
        else
            w.number(curves.front().getCurveValue());
        const auto top = curves.front().size() >= 2 ? hydraulics.get_max_power_point(curves.front()) : boost::none;
        power_field(top && top->power() ? hp_of(*top->power()) : 0.0);
    }

    if (pump->props.power_limit) {
        const double kw = pump->props.power_limit->value() / 1000.0;
        w.number(units.IsUS() ? Units::Default().Convert(POWER, kw, KW, HP) : kw);
    } else {
        w.none();
    }

    const auto& rule = hydraulics.hydraulics.MinFlow;
    const double min_flow = !rule.is_unset() && whole_curve ? hydraulics.get_min_flow().value_in(GPM) : 0.0;
    if (min_flow != 0) {
        const double shown = units.ConvertToUser(FLOW, min_flow, GPM, fluid);
        w.number(rounded(shown), FormatNumberText(shown));
    } else {
        w.none();
    }

    auto length_field = [&](const boost::optional<tdr::pump_catalog::length_quantity>& length) {
        if (!length) {
            w.none();
            return;
        }
        w.number(Units::Default().Convert(LENGTH, length->value(), 0, units.IsUS() ? INCH : MM));
    };
    length_field(pump->props.sphere_size);
    length_field(pump->props.bowl_size);

    auto specific_speed_field = [&](const boost::optional<tdr::pump_catalog::pumps::specific_speed>& ns) {
        if (!ns) {
            w.none();
            return;
        }
        w.number(std::ceil(ns->value_in(units.GetUnitSystem())));
    };
    specific_speed_field(pump->pump_specific_speed);
    specific_speed_field(pump->suction_specific_speed);

    return w.result();
}
