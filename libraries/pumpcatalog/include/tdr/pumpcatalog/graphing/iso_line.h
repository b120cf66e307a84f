#pragma once
// The iso-efficiency line of the pump graph: a smooth curve through the points where the head
// curves reach one efficiency (or, for an air-operated pump, one air consumption), labelled with
// its value; and the functions that make a pump's lines to draw.

#include <tdr/pumpcatalog/calcs/curve_blending.h>
#include <tdr/pumpcatalog/calcs/pump_hydraulics.h>
#include <tdr/pumpcatalog/graphing/graph_objects.h>
#include <tdr/pumpcatalog/iso/iso_line_data.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/tdrgraph/cubic_curve.h>

#include <memory>
#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {

class CPump;

namespace graphing {

// Control points in US gpm and feet; drawn in the user's units. Kind 1 is a closed loop.
class IsoLine : public with_head_n_flow<CCubicCurve>, public calcs::iso_line_curve {
public:
    // With `convert` the points' flows and heads are SI and are taken into US gpm and feet.
    IsoLine(double value, const std::vector<IsoPoint>& points, std::int32_t kind, bool convert);
    explicit IsoLine(const iso_line_data& line);
    ~IsoLine() override;

    // Iso lines never widen an axis.
    Range GetRange(const std::string& axis_name) const override;
    void Draw(CAxes& pane) override;
    void SetLineWidth(int width) override;
    void ComputeCoefficients() override;

    double GetValue() const override { return value_; }
    const CCurve& GetCurve() const override { return *this; }
    std::int32_t GetKind() const { return kind_; }
    // A label unit other than 0 shows the value, an air consumption in scfm, in that flow unit.
    void SetLabelContext(const Units* units, const CFluid* fluid, CLanguage* language, int label_unit,
                         pumps::CEffRounder rounder);
    void SetThinning(bool on);
    // The text drawn beside the line.
    std::string GetLabelText() const;

private:
    void DrawEndLabel(CAxes& pane, const Point& end, const Point& neighbour, int pen_width,
                      const std::string& text) const;
    Point ToUser(const Point& stored) const;

    std::int32_t kind_ = 0;
    double value_ = 0.0;
    int pen_width_ = 1;
    pumps::CEffRounder rounder_;
    int label_unit_ = 0;
    bool thinning_ = false;
};

using iso_line_vector = std::vector<std::shared_ptr<IsoLine>>;

// A line of the speed graph's assembly (SI points) as a drawable line.
std::shared_ptr<IsoLine> make_iso_line(const iso::iso_efficiency_line& line);
// The lines of a set of curves from their own efficiencies, at the levels their range gives.
iso_line_vector make_curve_set_iso_efficiency_lines(const std::vector<calcs::performance_curve>& curves);

// From the iso work when asked, else from the stored iso curves when there are any, else from
// the head curves. The lines are appended to `result`, which is returned.
iso_line_vector& make_iso_lines(iso_line_vector& result, const calcs::pump_hydraulics& hydraulics,
                                bool use_iso_work);
iso_line_vector& make_iso_lines_from_curves(iso_line_vector& result, const calcs::pump_hydraulics& hydraulics);

// The same lines as the blend of configured curves reads them.
calcs::iso_line_list as_iso_line_list(const iso_line_vector& lines);

bool iso_lines_wanted(const CPump& pump, bool allow_iso_efficiency, bool disallow_auto_iso_efficiency,
                      bool use_iso_work);

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
