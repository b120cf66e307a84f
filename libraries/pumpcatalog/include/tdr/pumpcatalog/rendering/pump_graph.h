#pragma once
// The one routine that turns a pump selection into a finished, painted graph: the fixed panes and
// named axes of a pump graph, the operating points of the user's system curves, the layers and
// the painting, straight into a device context or through an off-screen bitmap. The analysis
// views, the selection list's row preview, the printouts and the image export all call it.

#include <tdr/tdrgraph/axis.h>
#include <tdr/tdrgraph/types.h>

#include <memory>
#include <string>

struct HDC__;
typedef HDC__* HDC;

class CFluid;
class CGraphSpec;
class CPumpSelection;
class TDRGraph;
class Units;

// Panes, axes and drawables of a pump graph find each other by these names.
namespace pump_graph_axis {
constexpr const char* flow = "Flow";
constexpr const char* head = "Head";
constexpr const char* npshr = "NPSHr";
constexpr const char* power = "Power";
constexpr const char* separate_efficiency = "SeparateEfficiency";
constexpr const char* speed = "Speed";
constexpr const char* overlay_efficiency = "OverlayEfficiency";
} // namespace pump_graph_axis

// An axis that knows the unit set, fluid and unit type of its values, so that a drawable's range
// given in one unit reaches an axis in another.
class DefinedAxis : public CAxis {
public:
    // The unit set and fluid are not owned and may be null.
    DefinedAxis(const std::string& name, const std::string& caption, const std::string& unit_label, bool near_side,
                int caption_style, const Units* units, const CFluid* fluid, int unit_type);
    ~DefinedAxis() override;

    // From the unit of the label into the axis's own unit; unchanged without a unit set.
    double ConvertValue(double value, const std::string& unit) const override;

    const Units* GetUnits() const { return units_; }
    const CFluid* GetFluid() const { return fluid_; }
    int GetUnitType() const { return unit_type_; }

private:
    const Units* units_;
    const CFluid* fluid_;
    int unit_type_;
};

namespace tdr {
namespace pump_catalog {

class CPump;
namespace calcs {
class configured_hydraulics;
}

namespace rendering {

class analysis_view;

// Builds and paints the graph of a configured pump in the rectangle. The graph settings change:
// its option word follows its grid option, an air-operated pump sets the discharge-pressure
// caption, a preview sets its pixels per grid to 4. Graph kinds 2 and 3 draw the curves of the
// analysis view of their kind; without it they log and show the single-pump layers. A
// speed-adjusted search (no preview) draws the speed layers of its operating points.
std::shared_ptr<TDRGraph> build_pump_graph(const CPump& pump, const CPumpSelection& selection,
                                           const calcs::configured_hydraulics& hydraulics, HDC dc, CGraphSpec& spec,
                                           const PixelRect& rect, ModifierKeys keys, const analysis_view* view,
                                           bool off_screen);

// The enabled panes of the graph settings' layout (or the default one), in pane-number order.
void make_pump_graph_panes(TDRGraph& graph, const CPumpSelection& selection, const CGraphSpec& spec);
// Flow, head, the two efficiency (or air-consumption) axes, NPSHr, power and speed, each with its
// second-unit twin when the graph settings show alternate units.
void make_pump_graph_axes(TDRGraph& graph, const CPump& pump, const CPumpSelection& selection,
                          const calcs::configured_hydraulics& hydraulics, const CGraphSpec& spec);

// The display option word of the graph settings' grid option: off, on or fine.
unsigned pump_graph_display_flags(const CGraphSpec& spec);
// Whether the layers are those of a speed-adjusted search; never for the list's preview.
bool pump_graph_speed_adjusted(const CPumpSelection& selection, const CGraphSpec& spec);

// The unit of the second flow or head axis for the user's unit; -1 when the graph settings ask
// for an automatic choice.
int choose_secondary_flow_unit(const CGraphSpec& spec, int user_unit, bool us_units);
int choose_secondary_head_unit(const CGraphSpec& spec, int user_unit, bool us_units);

} // namespace rendering
} // namespace pump_catalog
} // namespace tdr
