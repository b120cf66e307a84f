#pragma once
// What the multiple-pump and speed graphs read of the analysis view that shows them. The views
// of the graph window answer it; the graph build asks through this interface, so that it needs
// nothing of the windows.

#include <tdr/pumpcatalog/calcs/performance_curve.h>

#include <algorithm>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace rendering {

class analysis_view {
public:
    virtual ~analysis_view() = default;

    // The speed view's curves at the typed speeds; null for other views.
    virtual const std::vector<calcs::performance_curve>* get_speed_curves() const { return nullptr; }
    // Whether the speed graph adds the operating points' speed curves without a speed-adjusted search.
    virtual bool get_force_operating_point_curves() const { return false; }

    // The multiple-pump view's curves of 1, 2, ... pumps; null for other views.
    virtual const std::vector<calcs::performance_curve>* get_combined_curves() const { return nullptr; }
    virtual bool is_parallel() const { return false; }
    virtual int get_pump_count() const { return 0; }
    // The combination drawn bold, counting from 1.
    virtual int get_selected_combination() const { return 0; }

    virtual bool get_speed_as_hz() const { return false; }
};

// The highest and lowest speed among the curves; (0, the largest unsigned) when there are none.
inline void get_speed_range(const std::vector<calcs::performance_curve>& curves, unsigned& high, unsigned& low)
{
    high = 0;
    low = ~0u;
    for (const auto& c : curves) {
        high = std::max(high, c.Speed());
        low = std::min(low, c.Speed());
    }
}

} // namespace rendering
} // namespace pump_catalog
} // namespace tdr
