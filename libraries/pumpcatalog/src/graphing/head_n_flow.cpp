#include <tdr/pumpcatalog/graphing/head_n_flow.h>

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>

namespace tdr {
namespace pump_catalog {
namespace graphing {

int AxesLabel::GetCaptionStyle(int axis) const
{
    // The flow axis shows only its unit.
    return axis == 1 ? 4 : 0;
}

void AxesLabel::SetCaption(int axis, const std::string& text)
{
    (axis == 1 ? x_caption_ : y_caption_) = text;
}

HeadNFlow::~HeadNFlow() = default;

void HeadNFlow::ApplySpec(const CGraphSpec& options)
{
    caption_.SetHeadAsDischargePressure(options.show_head_as_discharge_pressure);
    if (!options.flow_axis_custom_name.empty()) caption_.SetCaption(1, options.flow_axis_custom_name);
    if (!options.head_axis_custom_name.empty()) caption_.SetCaption(0, options.head_axis_custom_name);
}

void HeadNFlow::SetUnits(const Units* units, const CFluid* fluid, CLanguage* language)
{
    units_ = units;
    fluid_ = fluid;
    language_ = language;
    Refresh();
}

std::string AxesLabel::GetAxisName(int axis) const { return axis == 1 ? "Flow" : "Head"; }

std::string AxesLabel::GetAxisUnitLabel(int axis, const Units* units) const
{
    if (units == nullptr) return axis == 1 ? "X" : "Y";
    const char* label = units->GetUserUnitLabel(axis == 1 ? FLOW : HEAD);
    return label != nullptr ? label : "";
}

double AxesLabel::ConvertValue(int axis, const Units* units, const CFluid* fluid, double value,
                               const std::string& unit_label) const
{
    if (units == nullptr) return value;
    return units->ConvertByLabels(axis == 1 ? FLOW : HEAD, value, GetAxisUnitLabel(axis, units), unit_label, fluid);
}

std::vector<ValueLabel> AxesLabel::GetValueLabels(int axis, const Units* units) const
{
    if (units == nullptr) return {};
    const bool us = units->IsUS();
    ValueLabel label;
    if (axis == 1) {
        label.tag = 2;
        label.text = Units::GetUnitLabel(FLOW, us ? 9 : 0);
    } else {
        label.tag = 1;
        label.text = Units::GetUnitLabel(HEAD, us ? 9 : 8);
    }
    return {label};
}

std::string HeadNFlow::GetAxisName(int axis) const { return caption_.GetAxisName(axis); }

std::string HeadNFlow::GetAxisUnitLabel(int axis) const { return caption_.GetAxisUnitLabel(axis, units_); }

double HeadNFlow::ConvertValue(int axis, double value, const std::string& unit_label) const
{
    return caption_.ConvertValue(axis, units_, fluid_, value, unit_label);
}

std::vector<ValueLabel> HeadNFlow::GetValueLabels(int axis) const { return caption_.GetValueLabels(axis, units_); }

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
