#include <tdr/pumpcatalog/rendering/curve_type_rendering.h>

#include <tdr/pumpcatalog/calcs/curve_visitors.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/utility/language_source.h>
#include <tdr/utility/logging.h>

#include <algorithm>
#include <stdexcept>

namespace tdr {
namespace pump_catalog {
namespace rendering {

namespace {

// The language's text, or the English one when there is no language or the table lacks it.
std::string text_or(const CLanguage* language, int number, const char* english)
{
    if (language != nullptr) {
        const std::string text = utility::language_text(*language, number);
        if (!text.empty() && text != "###") return text;
    }
    return english;
}

std::string custom_or(const std::string& custom, const CLanguage* language, int number, const char* english)
{
    return !custom.empty() ? custom : text_or(language, number, english);
}

// Whether the second point of the first curve carries an efficiency or a power.
bool has_efficiency_data(const calcs::configured_hydraulics& hydraulics)
{
    const auto& curves = hydraulics.hydraulics.Curves;
    if (curves.empty() || curves.front().size() < 2) return false;
    const calcs::curve_point& p = curves.front().get_pt(1);
    return p.efficiency().value_or(0.0) > 0.0 || (p.power() && p.power()->value() > 0.0);
}

} // namespace

std::string flow_axis_caption(const CGraphSpec& spec, const CLanguage* language)
{
    return custom_or(spec.flow_axis_custom_name, language, 339, "Flow");
}

std::string head_axis_caption(const CGraphSpec& spec, const CLanguage* language)
{
    return custom_or(spec.head_axis_custom_name, language, spec.show_head_as_discharge_pressure ? 739 : 365, "Head");
}

std::string npshr_axis_caption(const CGraphSpec& spec, const CLanguage* language)
{
    return custom_or(spec.npshr_axis_custom_name, language, 502, "NPSHr");
}

std::string efficiency_axis_caption(const CPump& pump, const calcs::configured_hydraulics& hydraulics,
                                    const CGraphSpec& spec, const CLanguage* language)
{
    if (!spec.efficiency_axis_custom_name.empty()) return spec.efficiency_axis_custom_name;
    if (pump.is_pump_type('A')) return text_or(language, 204, "Air Consumption");
    return has_efficiency_data(hydraulics) ? text_or(language, 300, "Efficiency")
                                           : text_or(language, 717, "Wire Water Eff");
}

std::string power_axis_caption(const CPump& pump, const calcs::configured_hydraulics& hydraulics,
                               const CGraphSpec& spec, const CLanguage* language)
{
    if (pump.circulator_mode != 0 || !has_efficiency_data(hydraulics))
        return custom_or(spec.input_power_axis_custom_name, language, 716, "In. Pwr");
    return custom_or(spec.power_axis_custom_name, language, 527, "Power");
}

std::string speed_axis_caption(const CGraphSpec&, const CLanguage*) { return "Speed"; }

std::string air_consumption_axis_caption(const CGraphSpec&, const CLanguage* language)
{
    return text_or(language, 204, "Air Consumption");
}

std::string speed_text(const calcs::curve_basis& basis)
{
    calcs::get_speed_visitor visitor;
    basis.accept(visitor);
    return visitor.speed ? std::to_string(speed_to_rpm(*visitor.speed)) : std::string();
}

std::string speed_label(const calcs::curve_basis& basis, const CLanguage* language)
{
    const std::string text = speed_text(basis);
    if (text.empty()) return text;
    return text + " " + (language != nullptr ? utility::language_text(*language, 582) : std::string("rpm"));
}

std::string diameter_or_main_label_unit(const calcs::curve_basis& basis, const CLanguage* language)
{
    const char code = basis.type_code();
    switch (code) {
    case 'A': return dynamic_cast<const calcs::AirPressureCurveType&>(basis).get_air_pressure().label();
    case 'D':
    case 'S': {
        const auto diameter = calcs::impeller_diameter(basis);
        if (diameter) return diameter->label();
        utility::log_error("Expected to get a diameter but didn't.", __FILE__, __LINE__);
        return "None";
    }
    case 'L': return std::string();
    case 'N': return dynamic_cast<const calcs::NPSHCurveType&>(basis).units_label(language);
    default: {
        const std::string text = std::string("diameter_or_main_label_unit(): Unknown curve type: ") + code;
        utility::log_error(text, __FILE__, __LINE__);
        throw std::domain_error(text);
    }
    }
}

length_quantity curve_head_tolerance() { return length_quantity::from_value(0.0002); }

bool run_out_flows_ascending(const std::vector<calcs::performance_curve>& curves)
{
    std::vector<double> run_out;
    for (const auto& c : curves) run_out.push_back(c.size() > 0 ? c.last().flow().value() : 0.0);
    return std::is_sorted(run_out.begin(), run_out.end());
}

} // namespace rendering
} // namespace pump_catalog
} // namespace tdr
