// The small graph of a list row, painted into the row's owner-drawn cell.
#include "program.h"
#include "selection_list.h"

#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/rendering/pump_graph.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/utility/logging.h>

#include <exception>

void CSelectionListWindow::DrawPreview(int row, HDC dc, const RECT& cell)
{
    const SelectionResult result = GetResult(GetRowIndex(row));
    if (!result.pump || !result.configuration || !program().criteria) return;
    try {
        CGraphSpec spec;
        spec.ResetOptions();
        const auto hydraulics = result.pump->configure(*result.configuration);
        // The graph is only painted here; nothing keeps it.
        tdr::pump_catalog::rendering::build_pump_graph(*result.pump, *program().criteria, hydraulics, dc, spec,
                                                       PixelRect{cell.left, cell.top, cell.right, cell.bottom},
                                                       ModifierKeys(), nullptr, false);
    } catch (const std::exception& e) {
        // A pump the graph cannot show leaves its cell empty; the list goes on painting.
        tdr::utility::log_error(std::string("Row preview: ") + e.what(), __FILE__, __LINE__);
    }
}
