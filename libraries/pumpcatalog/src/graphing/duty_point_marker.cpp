#include <tdr/pumpcatalog/graphing/duty_point_marker.h>

#include <tdr/pumpcatalog/graphing/graphspec.h>

#include <algorithm>
#include <cmath>

namespace tdr {
namespace pump_catalog {
namespace graphing {

unsigned CDutyPointMarker::SizeFor(unsigned dpi)
{
    return static_cast<unsigned>(std::max(5L, std::lround(8.0 * dpi / 96.0)));
}

void CDutyPointMarker::ApplySpec(const CGraphSpec& spec)
{
    SetColor(spec.GetColor(21));
    SetStyle(static_cast<int>(std::lround(spec.catalog_curve_weight)));
    const unsigned size = SizeFor(spec.GetDpi());
    SetWidth(size);
    SetHeight(size);
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
