#pragma once
// The GDI regions of a pump's selection window, shared by the graph that paints the window and
// by the test of whether a duty point lies inside it: the window polygon, the area outside the
// pump's envelope, the window widened by head allowances and the band between the first and the
// last curve. Points are (flow in US gpm, head in ft); a converter turns them into the integer
// device points a region is made of, so a caller chooses the pixel frame.

#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/calcs/pump_hydraulics.h>
#include <tdr/tdrgraph/curve.h>
#include <tdr/tdrgraph/types.h>

#include <boost/optional.hpp>

#include <functional>
#include <memory>
#include <vector>

struct HRGN__;
typedef HRGN__* HRGN;

namespace tdr {
namespace pump_catalog {
namespace calcs {

// Segments per interval of a pump curve's smooth drawable.
constexpr int pump_curve_segments = 10;

// The curve's flows in US gpm and heads in feet; without the shut-off point when it is not to be drawn.
void set_curve_points(const performance_curve& curve, CCurve& drawable, bool dont_draw_to_shutoff);
// The plain drawable of a curve as the graph regenerates it: straight segments for spline type 1,
// else a smooth curve.
std::unique_ptr<CCurve> make_plain_curve_drawable(const performance_curve& curve, bool keep_close_points,
                                                  bool dont_draw_to_shutoff);

// Owns one region; the last owner deletes it.
using shared_region = std::shared_ptr<HRGN__>;
using point_converter = std::function<DevicePoint(const Point&)>;

// Edge kinds, for an edge from a to b: 1 right and higher, 4 right and lower, 6 right and level,
// 2 left and higher, 3 left and lower, 5 left and level, 8 straight up, 7 straight down,
// 0 the same point (or not comparable).
struct edge_line {
    boost::optional<double> slope;     // none for a vertical edge
    boost::optional<double> intercept; // head at zero flow
    int kind = 0;
};

struct point_bounds {
    double min_flow = 0.0;
    double max_flow = 0.0;
    double min_head = 0.0;
    double max_head = 0.0;
};

// The window's corners in polygon order P0, P1, P4 (when its head is set), P3, P2, in US gpm and
// ft; points the list does not hold are left out.
std::vector<Point> selection_window_polygon(const std::vector<selection_window_point>& points);

// The part of `from` outside `cut`.
shared_region subtract_region(const shared_region& from, const shared_region& cut);

shared_region polygon_region(const std::vector<Point>& points, const point_converter& convert);
// The pixels of polygon_region, told without the region where plain geometry is sure of them:
// only a pixel close to an edge asks the region, built on that first need. The region is slow to
// build for a tall polygon, and a search tests a few pixels of each configuration's polygons.
class polygon_pixels {
public:
    // Near an edge the polygon's rasterisation decides.
    enum class answer { outside, inside, near_edge };
    polygon_pixels() = default;
    polygon_pixels(const std::vector<Point>& points, const point_converter& convert);
    answer decide(const DevicePoint& p) const;
    bool contains(const DevicePoint& p);

private:
    std::vector<DevicePoint> device_;
    DevicePoint low_, high_;
    shared_region region_;
};
// Everything outside the area bounded by the first curve, the run-out line and the curves' start points.
shared_region envelope_cutout_region(const std::vector<performance_curve>& curves, const point_converter& convert,
                                     const std::vector<Point>& window);
// The window with its upper edge raised by the upper percentage of the first curve's shut-off
// head and its lower edge lowered by the lower percentage of the last curve's, cut to the
// likewise widened band of curves and to the first quadrant.
shared_region widened_window_region(const std::vector<Point>& window, const std::vector<performance_curve>& curves,
                                    const point_converter& convert, bool lower_side, bool follow_spline,
                                    double upper_percent, double lower_percent);
// The corners of widened_window_region's window and the allowances that moved them, in ft.
struct widened_window_parts {
    widened_window_parts(const std::vector<Point>& window, const std::vector<performance_curve>& curves,
                         double upper_percent, double lower_percent);
    std::vector<Point> corners;
    double up = 0.0;
    double down = 0.0;
};
// Pixels tested against widened_window_region without building all of it for each test; the
// curves must outlive the test.
class widened_window_test {
public:
    widened_window_test(const std::vector<Point>& window, const std::vector<performance_curve>& curves,
                        point_converter convert, bool lower_side, bool follow_spline, double upper_percent,
                        double lower_percent);
    bool contains(const DevicePoint& p);

private:
    const std::vector<performance_curve>& curves_;
    point_converter convert_;
    bool lower_side_;
    bool follow_spline_;
    widened_window_parts parts_;
    polygon_pixels corners_;
    boost::optional<polygon_pixels> quadrant_;
    boost::optional<polygon_pixels> band_;
};
// The widened band between the first and the last curve.
shared_region curve_band_region(const std::vector<performance_curve>& curves, const point_converter& convert,
                                bool lower_side, bool follow_spline, double upper_percent, double lower_percent);
std::vector<Point> curve_band_outline(const std::vector<performance_curve>& curves, bool lower_side,
                                      bool follow_spline, double upper_percent, double lower_percent);
// Open: the band itself; closed: everything outside it within the outer frame. Allowances in ft.
std::vector<Point> band_complement_outline(const std::vector<performance_curve>& curves, const std::vector<Point>& window,
                                           bool lower_side, bool follow_spline, double upper_allowance,
                                           double lower_allowance, bool open);
shared_region band_complement_region(const std::vector<performance_curve>& curves, const point_converter& convert,
                                     const std::vector<Point>& window, bool lower_side, bool follow_spline,
                                     double upper_allowance, double lower_allowance, bool open);

void append_outer_frame(std::vector<Point>& outline, const std::vector<performance_curve>& curves,
                        const std::vector<Point>& window);
int edge_kind(const std::vector<Point>& points, std::size_t i, std::size_t j);
edge_line make_edge_line(const std::vector<Point>& points, std::size_t i, std::size_t j);
// Moves the corner to where the two lines cross; parallel or vertical pairs leave it.
void intersect_edges(std::vector<Point>& points, std::size_t corner, const edge_line& a, const edge_line& b);
point_bounds points_bounds(const std::vector<Point>& points);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
