// The head a variable-speed energy load takes from its system curve, for every way the curve
// comes to be, in US and metric units: it is the head the graph draws at the same flow, and a
// list saved and opened again gives the same heads.
#include "program.h"
#include "selection_file.h"
#include "selection_file_fixture.h"

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/catalog/srcfactory.h>
#include <tdr/pumpcatalog/graphing/graph_objects.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace system_curve_heads_test {

using app_test::message_answers;
using tdr::pump_catalog::calcs::resistance_curve;

namespace {

// The head on the line the graph draws for the curve, read off its drawn pieces as a ruler reads
// it; the graph draws nothing outside the first and the last point, which the loads take as no
// head (0).
double drawn_head(const resistance_curve& curve, double flow)
{
    const tdr::pump_catalog::graphing::CResistanceCurve drawn(curve);
    const std::vector<Point>& line = drawn.GetPoints();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Point &a = line[i], &b = line[i + 1];
        if (flow < a.x || flow > b.x) continue;
        return b.x == a.x ? b.y : a.y + (flow - a.x) * (b.y - a.y) / (b.x - a.x);
    }
    return 0.0;
}

double load_head(const resistance_curve& curve, double flow)
{
    CEnergyLoad load;
    load.flow = flow;
    load.set_resistance_curve(&curve);
    return load.get_system_head(*program().units, program().fluid.get());
}

// The flows to read: every point's, half-way between points, and just past the last point.
std::vector<double> flows_of(const resistance_curve& curve)
{
    const auto points = curve.GetControlPoints();
    std::vector<double> flows;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].x > 0.0) flows.push_back(points[i].x);
        if (i + 1 < points.size()) flows.push_back((points[i].x + points[i + 1].x) / 2.0);
    }
    if (!points.empty()) flows.push_back(points.back().x * 1.01);
    return flows;
}

// The "2nd Order Curve" button's curve from a first and a second row, in the user's units.
resistance_curve second_order(double static_head, double flow, double head)
{
    const Units& units = *program().units;
    const int head_unit = units.GetUserUnit(HEAD);
    return tdr::pump_catalog::catalog::make_src_curve(UnitValue<HEAD>(head_unit, head),
                                                      UnitValue<FLOW>(units.GetUserUnit(FLOW), flow),
                                                      UnitValue<HEAD>(head_unit, 0.0),
                                                      UnitValue<HEAD>(head_unit, static_head), nullptr);
}

// Leaving the page stores the grid's rows into the curve.
resistance_curve stored(resistance_curve curve, const std::vector<Point>& rows)
{
    curve.SetPointVector(&rows);
    return curve;
}

class SystemCurveHeads : public app_test::selection_file_window {
protected:
    void TearDown() override
    {
        program().units->SetUnitSystem(US_UNITS, true);
        selection_file_window::TearDown();
    }

    // The curve read from a system curve file of piping software in the user's units.
    resistance_curve from_file(bool us, const std::vector<Point>& points)
    {
        std::string flows, heads;
        for (const Point& p : points) {
            flows += std::to_string(p.x) + "\t";
            heads += std::to_string(p.y) + "\t";
        }
        const std::string file = path("system.SRC");
        std::ofstream(file, std::ios::binary)
            << "8\tPiping\t1\t2\t" << (us ? "U" : "S") << "\t" << program().units->GetUserUnitLabel(FLOW)
            << "\t1\tV\t998.2\r\n\r\n"
            << flows << "\r\n"
            << heads << "\r\n";
        return tdr::pump_catalog::catalog::read_src_file(file, *program().units, program().fluid.get());
    }
};

} // namespace

TEST_F(SystemCurveHeads, LoadsTakeTheHeadTheGraphDrawsBeforeAndAfterTheListIsReopened)
{
    struct Case {
        const char* name;
        bool us;
        std::function<resistance_curve()> make;
        // Heads a user reads off the points: (flow, head) in the user's units; the last one is the
        // curve's own last flow.
        std::vector<Point> hand;
    };
    // "2nd Order Curve" from 0 US gpm at 30 ft and 300 US gpm at 90 ft: 30 + Q^2 / 1500 ft,
    // shown as 0/30, 100/36.7, 200/56.7, 300/90, 400/137 (136.667 to whole feet). From 0 m3/hr
    // at 13 m and 45 m3/hr at 24.5 m: 13 + 11.5 (Q / 45)^2 m, shown as 0/13, 15/14.3, 30/18.1,
    // 45/24.5, 60/33.4 (33.444 to one decimal).
    const Case cases[] = {
        {"US, made", true, [] { return second_order(30, 300, 90); }, {{300, 90}, {400, 137}}},
        {"US, typed", true,
         [] { return stored(resistance_curve(), {{0, 30}, {150, 45}, {300, 90}, {375, 123.75}}); },
         {{150, 45}, {375, 123.75}}},
        {"US, made, then a head changed", true,
         [] { return stored(second_order(30, 300, 90), {{0, 30}, {100, 36.7}, {200, 43.58}, {300, 90}, {400, 137}}); },
         {{200, 43.58}, {400, 137}}},
        {"US, made, then a row removed", true,
         [] { return stored(second_order(30, 300, 90), {{0, 30}, {100, 36.7}, {300, 90}, {400, 137}}); },
         {{100, 36.7}, {300, 90}, {400, 137}}},
        {"US, read from a file", true,
         [this] { return from_file(true, {{0, 20}, {100, 28}, {200, 52}, {250, 70}}); },
         {{100, 28}, {250, 70}}},
        {"metric, made", false, [] { return second_order(13, 45, 24.5); }, {{45, 24.5}, {60, 33.4}}},
        {"metric, typed", false,
         [] { return stored(resistance_curve(), {{0, 13}, {30, 18.11}, {45, 24.5}, {60, 33.44}}); },
         {{30, 18.11}, {60, 33.44}}},
        {"metric, made, then a head changed", false,
         [] { return stored(second_order(13, 45, 24.5), {{0, 13}, {15, 14.3}, {30, 16.1}, {45, 24.5}, {60, 33.4}}); },
         {{30, 16.1}, {60, 33.4}}},
        {"metric, made, then a row removed", false,
         [] { return stored(second_order(13, 45, 24.5), {{0, 13}, {30, 18.1}, {45, 24.5}, {60, 33.4}}); },
         {{30, 18.1}, {60, 33.4}}},
        {"metric, read from a file", false,
         [this] { return from_file(false, {{0, 6}, {20, 8.4}, {40, 15.6}, {50, 20.5}}); },
         {{20, 8.4}, {50, 20.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program().units->SetUnitSystem(c.us ? US_UNITS : METRIC_UNITS, true);
        CPumpSelection& criteria = *program().criteria;
        criteria.get_resistance_curves() = {c.make()};
        const resistance_curve& curve = criteria.get_resistance_curves().front();
        const std::vector<double> flows = flows_of(curve);

        std::vector<double> before;
        for (const double q : flows) {
            before.push_back(load_head(curve, q));
            EXPECT_NEAR(before.back(), drawn_head(curve, q), 1e-9 * before.back()) << "drawn at " << q;
        }
        for (const Point& p : c.hand) EXPECT_NEAR(load_head(curve, p.x), p.y, 1e-9) << "at " << p.x;
        EXPECT_EQ(load_head(curve, flows.back()), 0.0) << "past the last point";

        // The list saved with a load on the curve, and opened again.
        *program().life_cycle_cost = CLifeCycleCost();
        CEnergyLoad load;
        load.flow = c.hand.back().x;
        load.hours = 4000;
        load.cost_per_kwh = 0.1;
        load.set_resistance_curve(&curve);
        program().life_cycle_cost->set_load(load, 0);
        ASSERT_EQ(SaveSelectionFile(main(), path("curve.ufs")), 0);
        criteria.get_resistance_curves().clear();
        *program().life_cycle_cost = CLifeCycleCost();
        {
            message_answers answers;
            ASSERT_EQ(LoadSelectionFile(main(), path("curve.ufs")), 0);
        }
        const CEnergyLoad* reopened = program().life_cycle_cost->get_load(0);
        ASSERT_NE(reopened, nullptr);
        ASSERT_NE(reopened->get_resistance_curve(), nullptr);
        const resistance_curve& again = *reopened->get_resistance_curve();
        for (std::size_t i = 0; i < flows.size(); ++i) {
            EXPECT_NEAR(load_head(again, flows[i]), before[i], 1e-9 * before[i]) << "reopened, at " << flows[i];
            EXPECT_NEAR(load_head(again, flows[i]), drawn_head(program().criteria->get_resistance_curves().front(), flows[i]),
                        1e-9 * before[i])
                << "reopened, drawn at " << flows[i];
        }
    }
}

} // namespace system_curve_heads_test
