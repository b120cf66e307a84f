#pragma once
// The captions of a pump graph's axes, from the user's custom captions or the language table, and
// the texts that label a curve by what it stands for.

#include <tdr/pumpcatalog/calcs/curve_basis_text.h>
#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/quantities.h>

#include <string>
#include <vector>

class CGraphSpec;
class CLanguage;

namespace tdr {
namespace pump_catalog {

class CPump;
namespace calcs {
class configured_hydraulics;
}

namespace rendering {

// Each takes the language object, which may be null: the English text is used then, and when the
// table lacks the text.
std::string flow_axis_caption(const CGraphSpec& spec, const CLanguage* language);
std::string head_axis_caption(const CGraphSpec& spec, const CLanguage* language);
std::string npshr_axis_caption(const CGraphSpec& spec, const CLanguage* language);
std::string efficiency_axis_caption(const CPump& pump, const calcs::configured_hydraulics& hydraulics,
                                    const CGraphSpec& spec, const CLanguage* language);
std::string power_axis_caption(const CPump& pump, const calcs::configured_hydraulics& hydraulics,
                               const CGraphSpec& spec, const CLanguage* language);
std::string speed_axis_caption(const CGraphSpec& spec, const CLanguage* language);
std::string air_consumption_axis_caption(const CGraphSpec& spec, const CLanguage* language);

// Kept with the pump model, which names configurations by them too.
using calcs::curve_type_label;
using calcs::diameter_text;
// The unit of the value a curve is labelled with; std::domain_error for an unknown curve type.
std::string diameter_or_main_label_unit(const calcs::curve_basis& basis, const CLanguage* language);
// Whole rpm and its unit; empty for a basis without a speed.
std::string speed_label(const calcs::curve_basis& basis, const CLanguage* language);
std::string speed_text(const calcs::curve_basis& basis);

length_quantity curve_head_tolerance();
// Whether the curves are ordered by the flow of their last point (equal flows count as ordered).
bool run_out_flows_ascending(const std::vector<calcs::performance_curve>& curves);

} // namespace rendering
} // namespace pump_catalog
} // namespace tdr
