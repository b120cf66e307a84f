#pragma once
// Joining the points of equal efficiency of a pump's curves into iso-efficiency lines.

#include <tdr/pumpcatalog/calcs/performance_curve.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace iso {

// Codes 0 to 2 lie on a curve; the others lie between curves i and i + 1.
enum iso_point_kind : std::int32_t {
    rising = 0,
    peak = 1,
    falling = 2,
    bep_falling = 3,
    bep_rising = 5,
    low_flow_end = 6,
    high_flow_end = 7,
};

bool is_between_curve_kind(std::int32_t kind);

struct iso_point {
    double flow = 0.0; // SI
    double head = 0.0; // SI
    double efficiency = 0.0;
    std::int32_t kind = rising;
    std::string label;
    // The curve's index; for a point between curves, the first curve of the pair.
    std::int32_t curve_index = 0;
};

struct iso_efficiency_line {
    double value = 0.0;
    bool closed = false;
    std::vector<iso_point> points;
};

// The points of one efficiency value, chained into polylines as they arrive.
class iso_efficiency_assembler {
public:
    using chain = std::deque<iso_point>;

    iso_efficiency_assembler() = default;
    iso_efficiency_assembler(const iso_efficiency_assembler&) = default;
    iso_efficiency_assembler& operator=(const iso_efficiency_assembler&) = default;
    virtual ~iso_efficiency_assembler() = default;

    void add_point(const iso_point& point);
    // Merges chains whose ends meet (they stay merged) and reports every chain of two or more points.
    std::vector<iso_efficiency_line> get_lines();

    // Whether `point` may follow the chain end `end`.
    static bool can_join(const iso_point& end, const iso_point& point);

    const std::vector<chain>& chains() const { return chains_; }
    double value() const { return value_; }

private:
    std::vector<chain> chains_;
    double value_ = 0.0;
};

// Keyed by the exact efficiency value.
using iso_efficiency_map = std::map<double, iso_efficiency_assembler>;

// Classifies the curves' points against their efficiency peak and groups them, with the
// between-curve points, by efficiency. Empty when the first curve's second point carries no
// efficiency.
iso_efficiency_map assemble_iso_efficiency_points(const std::vector<calcs::performance_curve>& curves,
                                                  const std::vector<iso_point>& bep_points,
                                                  const std::vector<iso_point>& low_end_points,
                                                  const std::vector<iso_point>& high_end_points);

double round_to_digits(double x, int n);
bool matches_level(double level, double value);
bool flow_less(const iso_point& p, const iso_point& q);

// Level samples are records whose first member is `flow`; equal flows keep their order.
template <class Sample>
void sort_samples_by_flow(std::vector<Sample>& samples)
{
    std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.flow < b.flow; });
}

} // namespace iso
} // namespace pump_catalog
} // namespace tdr
