#pragma once
// The ring that marks the duty point on the pump graph, sized for the output resolution.

#include <tdr/pumpcatalog/graphing/graph_objects.h>
#include <tdr/tdrgraph/markers.h>

namespace tdr {
namespace pump_catalog {
namespace graphing {

class CDutyPointMarker : public with_head_n_flow<CEllipse> {
public:
    // Its own colour, pen and size; the captions stay as they are.
    void ApplySpec(const CGraphSpec& spec) override;
    // max(5, round(8 × dpi / 96)) pixels.
    static unsigned SizeFor(unsigned dpi);
};

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
