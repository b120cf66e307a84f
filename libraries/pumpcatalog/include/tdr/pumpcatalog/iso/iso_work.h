#pragma once
// The points from which a pump's iso-efficiency lines are drawn: each curve's points grouped by
// efficiency, classified against the curve's efficiency peak, with the catalog's control points
// (turning, closing and end points), and ordered into lines or segments per efficiency.

#include <tdr/pumpcatalog/calcs/iso_point.h>
#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/calcs/pump_hydraulics.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace graphing {

// Point kinds: on a curve left of its efficiency peak, at the peak, right of it; then the
// control points of type 0 (turning), 2 (end) and 1 (closing) as the assembler inserts them.
enum iso_point_kind : std::int32_t {
    iso_rising = 0,
    iso_nose = 1,
    iso_falling = 2,
    iso_turning = 3,
    iso_end = 4,
    iso_closing = 5,
};

// Control point types as the catalogs store them.
enum iso_control_type : std::int32_t {
    iso_control_turning = 0,
    iso_control_closing = 1,
    iso_control_end = 2,
};

struct IsoPoint {
    double x = 0.0; // flow
    double y = 0.0; // head
    double value = 0.0;
    std::int32_t kind = iso_rising;
    std::string label;
    std::int32_t curve_index = -1;
};

// One drawable piece of a line. Kind: 0 open, 1 closed, 2 built in reverse, 3 turning at its
// turning point.
struct IsoSegment {
    double value = 0.0;
    std::int32_t kind = 0;
    std::vector<IsoPoint> points;
};

class iso_efficiency_assembler {
public:
    iso_efficiency_assembler() = default;
    iso_efficiency_assembler(const iso_efficiency_assembler&) = default;
    iso_efficiency_assembler& operator=(const iso_efficiency_assembler&) = default;
    virtual ~iso_efficiency_assembler() = default;

    void add_point(double value, double x, double y, std::int32_t kind, const std::string& label,
                   std::int32_t curve_index);
    // Types 0 to 3; the first point of a type stays.
    void add_control_point(double value, double x, double y, std::int32_t type);

    // The lines of this value, each as its points and its mode (1 a closed loop).
    std::vector<IsoSegment> assemble_lines();
    // The pieces of this value; without no_split a piece ends where the line would jump over a curve.
    std::vector<IsoSegment> split_into_segments(bool no_split);

    const std::vector<IsoPoint>& points() const { return points_; }
    double value() const { return value_; }
    std::int32_t mode() const { return mode_; }

private:
    // The stored point of a control type; a point of flow 0 when there is none.
    IsoPoint control(std::int32_t type) const;
    // Noses of several curves, each of which also rises to this value.
    bool shared_top() const;
    std::vector<IsoSegment> build_lines(bool forward, const IsoPoint& P, const IsoPoint& C, const IsoPoint& E,
                                        bool has_p, bool has_c, bool has_e, std::vector<IsoPoint>& L);

    std::vector<IsoPoint> points_;
    std::map<std::int32_t, IsoPoint> control_points_;
    std::int32_t mode_ = 0;
    double value_ = 0.0;
};

// Keyed by the efficiency rounded to ten decimals.
using iso_assembler_map = std::map<double, iso_efficiency_assembler>;

// With `convert`, flows and heads go from SI into US gpm and feet; with `labels` each point carries
// its curve's label. Nothing when the first curve's first point has no efficiency.
void collect_iso_points(iso_assembler_map& result, const std::vector<calcs::performance_curve>& curves,
                        const std::vector<pump_catalog::IsoPoint>& control_points, bool convert, bool labels);

// (lowest, highest) of the efficiencies met at two or more points; (0, 0) when there are none.
std::pair<double, double> get_iso_efficiency_range(const calcs::pump_hydraulics& hydraulics);

bool is_curve_index_jump(std::int32_t previous, std::int32_t index);

// The iso work of a pump's curves: per whole efficiency level that the curves reach, the pieces
// through the curves' crossings with that level and the control points; flows and heads in SI.
std::vector<IsoSegment> make_iso_work(const calcs::pump_hydraulics& hydraulics);
std::vector<IsoSegment> make_iso_work_for(const std::vector<calcs::performance_curve>& curves,
                                          const std::vector<pump_catalog::IsoPoint>& control_points);

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
