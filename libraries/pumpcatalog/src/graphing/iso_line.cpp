#include <tdr/pumpcatalog/graphing/iso_line.h>

#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/tdrgraph/axes.h>
#include <tdr/utility/language_source.h>
#include <tdr/utility/numbers.h>

#include <algorithm>

namespace tdr {
namespace pump_catalog {
namespace graphing {

namespace {

constexpr int scfm = 19; // flow unit of an air-operated pump's stored air consumption
constexpr unsigned top_right = kAlignTop | kAlignRight;
constexpr unsigned left_on_font_height = kAlignLeft | kAlignFontHeight;

} // namespace

IsoLine::IsoLine(double value, const std::vector<IsoPoint>& points, std::int32_t kind, bool convert)
    : IsoLine(make_iso_line_data(value, points, kind, convert))
{
}

IsoLine::IsoLine(const iso_line_data& line) : with_head_n_flow<CCubicCurve>(10), kind_(line.kind), value_(line.value)
{
    SetPoints(line.control.data(), static_cast<unsigned>(line.control.size()));
}

IsoLine::~IsoLine() = default;

Range IsoLine::GetRange(const std::string&) const { return Range(); }

void IsoLine::SetLineWidth(int width)
{
    pen_width_ = width;
    CCubicCurve::SetLineWidth(width);
}

void IsoLine::ComputeCoefficients()
{
    CCubicCurve::ComputeCoefficients();
    const std::vector<Point>& control = GetDataPoints();
    std::vector<Point>& generated = GeneratedPoints();
    if (!thinning_ || control.empty() || generated.size() < 2) return;
    CurveBox box;
    GetBoundingBox(control.data(), static_cast<int>(control.size()), box);
    const double dx = 0.01 * (box.right - box.left);
    const double dy = 0.01 * (box.top - box.bottom);
    std::vector<Point> kept{generated.front()};
    for (std::size_t i = 1; i + 1 < generated.size(); ++i) {
        const Point p{std::min(std::max(generated[i].x, box.left), box.right),
                      std::min(std::max(generated[i].y, box.bottom), box.top)};
        if (p.x > kept.back().x + dx && p.y > kept.back().y + dy) kept.push_back(p);
    }
    kept.push_back(generated.back());
    generated = std::move(kept);
}

void IsoLine::SetThinning(bool on)
{
    if (on == thinning_) return;
    thinning_ = on;
    ComputeCoefficients();
}

void IsoLine::SetLabelContext(const Units* units, const CFluid* fluid, CLanguage* language, int label_unit,
                              pumps::CEffRounder rounder)
{
    SetUnits(units, fluid, language);
    label_unit_ = label_unit;
    rounder_ = rounder;
}

std::string IsoLine::GetLabelText() const
{
    std::string text;
    if (label_unit_ != 0) {
        const Units& units = GetUnits() != nullptr ? *GetUnits() : Units::Default();
        FormatNumber(units.Convert(FLOW, value_, scfm, label_unit_, GetFluid()), text);
        const char* label = Units::GetUnitLabel(FLOW, label_unit_);
        text += " ";
        if (label != nullptr) text += label;
    } else {
        text = rounder_.round(value_);
    }
    if (GetLanguage() != nullptr) text = utility::localize_decimal(*GetLanguage(), text);
    return text;
}

Point IsoLine::ToUser(const Point& stored) const
{
    const Units* units = GetUnits();
    if (units == nullptr) return stored;
    return Point{units->ConvertToUser(FLOW, stored.x, datatables::unit_ids::us_gpm, GetFluid()),
                 units->ConvertToUser(HEAD, stored.y, datatables::unit_ids::feet, GetFluid())};
}

void IsoLine::DrawEndLabel(CAxes& pane, const Point& end, const Point& neighbour, int pen_width,
                           const std::string& text) const
{
    if (end.y == neighbour.y) return;
    const Point at = ToUser(end);
    DevicePoint p = pane.DataToDevice(at.x, at.y);
    const int shift = static_cast<int>(2.286 * pen_width);
    if (end.y > neighbour.y) {
        p.y -= shift;
        pane.DrawText(p, text, -1, left_on_font_height);
    } else {
        p.y += shift;
        pane.DrawText(p, text, -1, kAlignCentredBelow);
    }
}

void IsoLine::Draw(CAxes& pane)
{
    const std::vector<Point>& control = GetDataPoints();
    const std::vector<Point>& generated = GetPoints();
    if (control.size() < 2 || generated.empty()) return;

    const bool small_plot = pane.GetPlotRect().height() < 101;
    const int pen_width = small_plot ? 1 : pen_width_;
    if (!small_plot) {
        const std::string text = GetLabelText();
        if (kind_ == 1) {
            const Point at = ToUser(control.front());
            DevicePoint p = pane.DataToDevice(at.x, at.y);
            p.x -= pen_width;
            p.y += pen_width;
            pane.DrawText(p, text, -1, top_right);
        } else {
            DrawEndLabel(pane, control[0], control[1], pen_width, text);
            if (label_unit_ == 0)
                DrawEndLabel(pane, control.back(), control[control.size() - 2], pen_width, text);
        }
    }

    // A loop's first and last generated segments only close it.
    std::size_t first = 0, last = generated.size() - 1;
    if (kind_ == 1) {
        if (generated.size() < 21) return;
        first = 10;
        last = generated.size() - 11;
    }
    pane.BeginPolyline(ToUser(generated[first]), GetColor(), pen_width, 0);
    for (std::size_t i = first + 1; i <= last; ++i) pane.AddPolylinePoint(ToUser(generated[i]));
    pane.FlushPolyline();
}

namespace {

iso_line_vector& append_drawn(iso_line_vector& result, const std::vector<iso_line_data>& lines)
{
    for (const iso_line_data& line : lines) result.push_back(std::make_shared<IsoLine>(line));
    return result;
}

} // namespace

std::shared_ptr<IsoLine> make_iso_line(const iso::iso_efficiency_line& line)
{
    return std::make_shared<IsoLine>(make_iso_line_data(line));
}

iso_line_vector make_curve_set_iso_efficiency_lines(const std::vector<calcs::performance_curve>& curves)
{
    iso_line_vector lines;
    return append_drawn(lines, curve_set_iso_efficiency_line_data(curves));
}

iso_line_vector& make_iso_lines(iso_line_vector& result, const calcs::pump_hydraulics& hydraulics, bool use_iso_work)
{
    std::vector<iso_line_data> lines;
    return append_drawn(result, collect_iso_lines(lines, hydraulics, use_iso_work));
}

iso_line_vector& make_iso_lines_from_curves(iso_line_vector& result, const calcs::pump_hydraulics& hydraulics)
{
    std::vector<iso_line_data> lines;
    return append_drawn(result, collect_iso_lines_from_curves(lines, hydraulics));
}

calcs::iso_line_list as_iso_line_list(const iso_line_vector& lines)
{
    return calcs::iso_line_list(lines.begin(), lines.end());
}

bool iso_lines_wanted(const CPump&, bool allow_iso_efficiency, bool disallow_auto_iso_efficiency, bool use_iso_work)
{
    return allow_iso_efficiency && !(disallow_auto_iso_efficiency && use_iso_work);
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
