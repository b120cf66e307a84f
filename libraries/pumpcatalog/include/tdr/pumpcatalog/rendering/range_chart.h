#pragma once
// The range chart of a pump type: every pump of the type as a filled region of one flow/head
// pane, its selection window cut along its own top curve, so that the user sees which pump
// covers which part of the duty range.

#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/graphing/graph_objects.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/tdrgraph/polygon.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct HDC__;
typedef HDC__* HDC;

class CPumpSelection;

// One pump's region. Copies share the family data.
class CFamilyPolygon : public tdr::pump_catalog::graphing::with_head_n_flow<CPolygon> {
public:
    using window_point = std::pair<double, double>; // (US gpm, ft)

    CFamilyPolygon();
    ~CFamilyPolygon() override;

    void SetWindowPoints(const std::vector<window_point>& points);
    // The vertices from the configured window in the user's units, its top edge raised to the
    // largest stage count when the curves are of one stage; then the family data.
    void SetFamilyData(const std::vector<window_point>& points, bool staging_precalculated, int minimum_stages,
                       int maximum_stages, const std::vector<tdr::pump_catalog::calcs::performance_curve>& curves);

    // The region is painted beneath everything else; nothing is drawn in the foreground.
    void Draw(CAxes& pane) override;
    void DrawBackground(CAxes& pane) override;

    const std::vector<window_point>& GetWindowPoints() const;
    int GetMaximumStages() const;
    bool IsStagingPrecalculated() const;

private:
    struct family_poly_impl;
    std::shared_ptr<family_poly_impl> family_;
};

namespace tdr {
namespace pump_catalog {

class CPumpCatalog;

namespace rendering {

// The chart of one pump type as built, before painting: its regions in drawing order.
struct range_chart {
    std::vector<std::unique_ptr<CFamilyPolygon>> polygons;
    // Declared last: it goes before the polygons it points at.
    TDRGraph graph;
};

// No polygon when no pump of the type can be shown.
std::unique_ptr<range_chart> make_range_chart(const std::string& pump_type, int speed,
                                              const std::string& highlighted_pump, const CPumpSelection& selection,
                                              const CPumpCatalog& catalog, unsigned dpi);

// Paints the range chart of the pump type into the rectangle through an off-screen bitmap. A
// speed other than 0 keeps only pumps of that nominal speed; the highlighted pump, when named,
// is drawn last in its own colour. Without a pump to show, language text 492 is written at the
// rectangle's centre and nothing else is drawn.
void render_graph_bitmap(const std::string& pump_type, int speed, const std::string& highlighted_pump, HDC dc,
                         const PixelRect& rect, const CPumpSelection& selection, const CPumpCatalog& catalog,
                         unsigned dpi);

// One item of the Range Charts dialog: every speed, nothing highlighted.
void render_range_chart_item(const std::string& pump_type, HDC dc, const PixelRect& rect,
                             const CPumpSelection& selection, const CPumpCatalog& catalog, unsigned dpi);

} // namespace rendering
} // namespace pump_catalog
} // namespace tdr
