// Iso-efficiency lines of pumps whose curves peak at one level, as the trims of one impeller do:
// the line of the top level goes up the rising side and comes back along the noses.

#include "../graphing/pump_graph_fixture.h"
#include "../test_curves.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/graphing/curve_drawables.h>
#include <tdr/pumpcatalog/graphing/iso_line.h>
#include <tdr/pumpcatalog/iso/curveutilities.h>
#include <tdr/pumpcatalog/iso/iso_efficiency.h>

#include <gtest/gtest.h>

namespace shared_peak_test {

using namespace pumpcatalog_test;
namespace units = tdr::units;

namespace {

const double trims[] = {1.0, 0.9, 0.8, 0.7};

// The largest trim first, each scaled from the first by the affinity laws; the efficiency peaks
// at 80 % at 200 gpm, and with `flat_top` stays there to 250 gpm.
std::vector<performance_curve> trimmed_pump(std::size_t count, bool flat_top)
{
    const double flows[] = {0, 50, 100, 150, 200, 250, 300, 350, 400};
    const double heads[] = {100, 99.25, 97, 93.25, 88, 81.25, 73, 63.25, 52};
    const double efficiencies[] = {0, 35, 60, 75, 80, flat_top ? 80.0 : 75.0, 60, 35, 0};
    std::vector<performance_curve> curves;
    for (std::size_t c = 0; c < count; ++c) {
        const double d = trims[c];
        performance_curve curve;
        for (std::size_t i = 0; i < 9; ++i)
            curve.push_back(point(units::gpm.to_base(flows[i] * d), units::ft.to_base(heads[i] * d * d),
                                  efficiencies[i]));
        curves.push_back(curve);
    }
    return curves;
}

struct xy {
    double x, y;
};

double turn(xy o, xy a, xy b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool segments_cross(xy a, xy b, xy c, xy d)
{
    const double d1 = turn(c, d, a), d2 = turn(c, d, b), d3 = turn(a, b, c), d4 = turn(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Pairs of segments of the polyline (closed: with the segment back to the start) that cross.
int crossings(std::vector<xy> p, bool closed)
{
    if (closed && p.size() > 2) p.push_back(p.front());
    int n = 0;
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        for (std::size_t j = i + 2; j + 1 < p.size(); ++j)
            if (!(i == 0 && j + 2 == p.size() && closed) && segments_cross(p[i], p[i + 1], p[j], p[j + 1])) ++n;
    return n;
}

std::vector<xy> points_of(const iso::iso_efficiency_line& line)
{
    std::vector<xy> p;
    for (const auto& q : line.points) p.push_back({q.flow, q.head});
    return p;
}

// The line's own points: a closed line repeats some of them around its ends.
std::vector<xy> points_of(const graphing::IsoLine& line)
{
    const auto& d = line.GetDataPoints();
    const std::size_t from = line.GetKind() == 1 ? 1 : 0;
    const std::size_t to = line.GetKind() == 1 ? d.size() - 2 : d.size();
    std::vector<xy> p;
    for (std::size_t i = from; i < to; ++i) p.push_back({d[i].x, d[i].y});
    return p;
}

} // namespace

TEST(SharedPeak, CrossingLinesCloseUpTheRisingSideAndBackAlongTheNoses)
{
    for (const std::size_t n : {2u, 3u, 4u}) {
        const auto lines = calcs::iso_efficiency_lines_for_curves(trimmed_pump(n, false));
        ASSERT_FALSE(lines.empty()) << n;
        for (const auto& line : lines) EXPECT_EQ(crossings(points_of(line), line.closed), 0) << n << " " << line.value;

        // Levels from 35 to 80 % end at 79 %, which every curve reaches just below its peak.
        const auto& top = lines.back();
        ASSERT_EQ(top.value, 79.0) << n;
        EXPECT_TRUE(top.closed) << n;
        std::vector<std::pair<std::int32_t, std::int32_t>> order, expected;
        for (const auto& p : top.points) order.emplace_back(p.kind, p.curve_index);
        for (std::size_t c = 0; c < n; ++c) expected.emplace_back(iso::rising, static_cast<std::int32_t>(c));
        for (std::size_t c = n; c-- > 0;) expected.emplace_back(iso::peak, static_cast<std::int32_t>(c));
        EXPECT_EQ(order, expected) << n;
    }
}

TEST(SharedPeak, CurvePointLinesRunUpTheRisingPointsAndBackAlongTheNoses)
{
    for (const std::size_t n : {2u, 3u, 4u}) {
        calcs::pump_hydraulics h;
        h.Curves = trimmed_pump(n, true);
        graphing::iso_line_vector lines;
        graphing::make_iso_lines_from_curves(lines, h);
        ASSERT_FALSE(lines.empty()) << n;
        for (const auto& line : lines)
            EXPECT_EQ(crossings(points_of(*line), line->GetKind() == 1), 0) << n << " " << line->GetValue();

        // At 80 % each trim reaches 200 d gpm rising and leaves its flat top at 250 d gpm.
        const auto& top = *lines.back();
        ASSERT_EQ(top.GetValue(), 80.0) << n;
        std::vector<double> flows, expected;
        for (const auto& p : points_of(top)) flows.push_back(std::round(p.x * 1e6) / 1e6);
        for (std::size_t c = 0; c < n; ++c) expected.push_back(200 * trims[c]);
        for (std::size_t c = n; c-- > 0;) expected.push_back(250 * trims[c]);
        EXPECT_EQ(flows, expected) << n;
    }
}

TEST(SharedPeak, PaintedLinesOfFourTrims)
{
    const Units us(US_UNITS);
    const CGraphSpec spec = scratch_graph_spec();
    constexpr COLORREF kIso = RGB(0, 0, 255);
    for (const bool flat_top : {false, true}) {
        PumpGraph g(us);
        g.graph.GetDisplaySettings().old_settings |= kGraphNoGrid;
        const auto curves = trimmed_pump(4, flat_top);
        for (const auto& c : curves) g.graph.AddDrawable(graphing::make_curve_drawable(c, &us, nullptr, spec, false, false));
        graphing::iso_line_vector lines;
        if (flat_top) {
            calcs::pump_hydraulics h;
            h.Curves = curves;
            graphing::make_iso_lines_from_curves(lines, h);
        } else {
            lines = graphing::make_curve_set_iso_efficiency_lines(curves);
        }
        for (const auto& line : lines) {
            line->SetUnits(&us, nullptr, nullptr);
            line->SetLabelContext(&us, nullptr, nullptr, 0, pumps::CEffRounder());
            line->SetColor(kIso);
            line->SetLineWidth(2);
            line->SetXUnit(us.GetUserUnitLabel(FLOW));
            line->SetYUnit(us.GetUserUnitLabel(HEAD));
            g.graph.AddDrawable(line);
        }
        g.Paint(flat_top ? "shared_peak_curve_points" : "shared_peak_crossings");
        // The top line passes the largest trim's nose, right of its best point (250 gpm at 81.25 ft
        // on the flat top; a little right of 200 gpm at 88 ft for the 79 % crossing).
        if (flat_top)
            EXPECT_TRUE(g.ColourNear(kIso, 250, 81.25, 3));
        else
            EXPECT_TRUE(g.ColourNear(kIso, 225, 85, 6));
    }
}

} // namespace shared_peak_test
