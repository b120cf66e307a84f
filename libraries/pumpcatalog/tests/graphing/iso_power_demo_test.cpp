// The iso-power lines of the sample catalog's 3x4-10 at a duty of 300 US gpm and 90 ft, checked
// against the catalog's published points by hand: every drawn point must need the line's power.

#include "../selection_list/result_fixtures.h"
#include "pump_graph_fixture.h"

#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/graphing/pump_graph_layers.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/utility/numbers.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace iso_power_demo_test {

namespace graphing = tdr::pump_catalog::graphing;
namespace calcs = tdr::pump_catalog::calcs;

namespace {

// Fills a large stretch of the stack below the caller, so that anything left pointing into a
// frame that has returned reads this pattern instead of what happened to stay there.
__attribute__((noinline)) void overwrite_stack()
{
    volatile unsigned char junk[1 << 16];
    for (auto& c : junk) c = 0xA5;
}

// One published curve in US units: flow gpm, head ft, power hp of 746 W.
struct published_curve {
    std::vector<double> gpm, ft, hp;
};

published_curve published_points(const calcs::performance_curve& curve)
{
    published_curve c;
    for (const auto& p : curve.points()) {
        c.gpm.push_back(tdr::units::gpm.from_base(p.flow().value()));
        c.ft.push_back(tdr::units::ft.from_base(p.head().value()));
        c.hp.push_back(p.power() ? tdr::units::hp_elec.from_base(p.power()->value()) : 0.0);
    }
    return c;
}

// Straight between the published points; false beyond the curve's flows.
bool interpolate(const std::vector<double>& x, const std::vector<double>& y, double at, double& value)
{
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
        if (x[i] <= at && at <= x[i + 1]) {
            value = y[i] + (at - x[i]) * (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
            return true;
        }
    return false;
}

// The power the pump needs to run at (gpm, ft), by the affinity laws of a trimmed impeller from
// its largest published curve (flow ~ D, head ~ D², power ~ D³): the trim whose curve passes
// through the point is found by bisection. The catalog's trims are such trims of its largest
// impeller. Negative when no trim passes through the point.
double power_needed(const published_curve& largest, double gpm, double ft)
{
    const double runout = largest.gpm.back();
    const auto head_of_trim = [&](double d) {
        double h = 0.0;
        return interpolate(largest.gpm, largest.ft, gpm / d, h) ? d * d * h : -1.0;
    };
    double lo = std::max(0.3, gpm / runout), hi = 3.0;
    if (head_of_trim(lo) > ft * 1.0001 || head_of_trim(hi) < ft) return -1.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (head_of_trim(mid) < ft ? lo : hi) = mid;
    }
    const double d = 0.5 * (lo + hi);
    double hp = 0.0;
    interpolate(largest.gpm, largest.hp, std::min(gpm / d, runout), hp);
    return d * d * d * hp;
}

// Where the polyline a first meets the polyline b, both given as (x, y) points sorted by x.
bool crossing(const std::vector<Point>& a, const std::vector<Point>& b, Point& at)
{
    for (std::size_t i = 0; i + 1 < a.size(); ++i)
        for (std::size_t j = 0; j + 1 < b.size(); ++j) {
            const Point p = a[i], r{a[i + 1].x - p.x, a[i + 1].y - p.y};
            const Point q = b[j], s{b[j + 1].x - q.x, b[j + 1].y - q.y};
            const double den = r.x * s.y - r.y * s.x;
            if (den == 0.0) continue;
            const double t = ((q.x - p.x) * s.y - (q.y - p.y) * s.x) / den;
            const double u = ((q.x - p.x) * r.y - (q.y - p.y) * r.x) / den;
            if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0) {
                at = Point{p.x + t * r.x, p.y + t * r.y};
                return true;
            }
        }
    return false;
}

struct demo_duty {
    explicit demo_duty(bool us)
    {
        catalog = tdr::pump_catalog::catalog::load_catalog(
            std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
        criteria = result_fixtures::criteria(300, 90, us);
        for (const auto& t : catalog->get_pump_types()) criteria->select_pump_type(t, true);
        for (auto speed : catalog->get_speeds()) criteria->select_speed(speed, true);
        for (const auto& r : tdr::pump_catalog::search::pump_search().search(*catalog, *criteria))
            if (r.pump->props.size == "3x4-10") {
                pump = r.pump;
                hydraulics = r.pump->make_configured_pump(*r.configuration).hydraulics;
            }
    }
    // Built as the graph builds them, then the builder's stack is overwritten before they are read.
    graphing::iso_hp_line_list lines() const
    {
        const CGraphSpec spec = scratch_graph_spec();
        auto made = graphing::make_iso_power_lines(*pump, *criteria, hydraulics, spec);
        overwrite_stack();
        return made;
    }

    std::shared_ptr<tdr::pump_catalog::CPumpCatalog> catalog;
    std::shared_ptr<CPumpSelection> criteria;
    std::shared_ptr<tdr::pump_catalog::CPump> pump;
    calcs::configured_hydraulics hydraulics;
};

// A line's drawn points, in the user's units.
std::vector<Point> drawn(const graphing::IsoHPLine& line)
{
    std::vector<Point> points;
    for (const Point& p : line.GetPoints()) points.push_back(line.TransformPoint(p));
    return points;
}

} // namespace

TEST(IsoPowerDemo, EveryDrawnPointNeedsTheLinesPowerInTheUsersUnits)
{
    // 1 US gpm = 0.2271247 m³/h, 1 ft = 0.3048 m, 1 kW = 1.3404826 hp of 746 W.
    struct Case {
        bool us;
        const char* unit;
        double m3h_per_gpm, m_per_ft, hp_per_unit;
    };
    for (const Case& c : {Case{true, "hp", 1.0, 1.0, 1.0}, Case{false, "kW", 0.2271247, 0.3048, 1.3404826}}) {
        const demo_duty duty(c.us);
        ASSERT_TRUE(duty.pump) << c.unit;
        const published_curve largest = published_points(duty.pump->get_curves().get_hydraulics().Curves.front());
        // The published 10.5 in curve: 118 ft at shut-off, 650 gpm at run-out.
        ASSERT_NEAR(largest.ft.front(), 118.0, 0.01);
        ASSERT_NEAR(largest.gpm.back(), 650.0, 0.01);

        const auto lines = duty.lines();
        ASSERT_GE(lines.size(), 3u) << c.unit;
        for (const auto& line : lines) {
            const double hp = line->GetLabelValue() * c.hp_per_unit;
            std::string number;
            FormatNumber(line->GetLabelValue(), number);
            EXPECT_EQ(line->GetLabelText(), number + " " + c.unit);
            const auto points = drawn(*line);
            ASSERT_GE(points.size(), 5u) << line->GetLabelText();
            for (const Point& p : points) {
                const double gpm = p.x / c.m3h_per_gpm, ft = p.y / c.m_per_ft;
                const double needed = power_needed(largest, gpm, ft);
                EXPECT_NEAR(needed, hp, 0.03 * hp) << line->GetLabelText() << " at " << gpm << " gpm, " << ft << " ft";
            }
            // Between drawn points too: no straight cut across the curves.
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                const double gpm = (points[i].x + points[i + 1].x) / 2 / c.m3h_per_gpm;
                const double ft = (points[i].y + points[i + 1].y) / 2 / c.m_per_ft;
                EXPECT_NEAR(power_needed(largest, gpm, ft), hp, 0.03 * hp)
                    << line->GetLabelText() << " halfway at " << gpm << " gpm, " << ft << " ft";
            }
        }
    }
}

TEST(IsoPowerDemo, TheTenHorsepowerLineCrossesTheSelectedCurveWhereItNeedsTenHorsepower)
{
    const demo_duty duty(true);
    ASSERT_TRUE(duty.pump);
    // By hand from the published points: the duty is met by the 10.125 in trim, which lies 3/7 of
    // the way from the 10.5 in to the 9.625 in curve. Blending their points so and taking the
    // power of each as Q·H/(3960·η) gives 9.70 hp at 313.9 gpm, 90.4 ft, 73.9 % and 10.22 hp
    // at 376.6 gpm, 81.7 ft, 76.0 %; with flow, head and efficiency straight between the two,
    // Q·H/(3960·η) reaches 10 hp at 344 gpm and 86.1 ft.
    const auto lines = duty.lines();
    const graphing::IsoHPLine* ten = nullptr;
    for (const auto& line : lines)
        if (line->GetLabelValue() == 10.0) ten = line.get();
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->GetLabelText(), "10 hp");
    std::vector<Point> selected;
    for (const auto& p : duty.hydraulics.curve.points())
        selected.push_back(Point{tdr::units::gpm.from_base(p.flow().value()), tdr::units::ft.from_base(p.head().value())});
    Point at{};
    ASSERT_TRUE(crossing(drawn(*ten), selected, at));
    // The published points lie 63 gpm apart; straight or curved between them gives 344 to 350 gpm.
    EXPECT_NEAR(at.x, 347.0, 8.0);
    EXPECT_NEAR(at.y, 85.9, 1.5);
}

} // namespace iso_power_demo_test
