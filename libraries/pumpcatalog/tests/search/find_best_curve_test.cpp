#include "../../samples/demo_catalog.h"
#include "search_fixtures.h"
#include "speed_test_pumps.h"

#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/search/find_best_curve.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace find_best_curve_test {

using namespace speed_test_pumps;
using namespace tdr::pump_catalog::configuration;
using tdr::pump_catalog::search::design_point;

namespace {

// Trims of 8, 9 and 10 in at 1750 rpm, listed from the largest: head (50 - 20000 Q²) x (d/10)²
// x lift m at flows 0.01 i x d/10 m³/s for i up to the trim's point count, shut-off power
// 3000 x (d/10)³ W. A lift other than 1 makes a curve stray from the affinity laws, as a
// trimmed impeller's measured curve may.
CPump three_trims(std::array<int, 3> points = {4, 4, 4}, std::array<double, 3> lift = {1, 1, 1})
{
    tdr::pump_catalog::pumps::catalog_speeds speeds;
    speeds.synch = speeds.test = speeds.max = rpm_to_speed(1750);
    auto container = std::make_shared<tdr::pump_catalog::pumps::diameter_curve_container>(speeds);
    pump_hydraulics h;
    for (int k = 0; k < 3; ++k) {
        const double d = 10.0 - k, r = d / 10;
        performance_curve c(std::make_shared<DiameterCurveType>(inches(d), 1750u, false, ""), 0, {});
        for (int i = 0; i <= points[k]; ++i) {
            const double q = 0.01 * i;
            c.push_back(point(q * r, (50 - 20000 * q * q) * r * r * lift[k], i == 0 ? 0.0 : 40.0 + 8 * i,
                              i == 0 ? boost::optional<double>(3000 * r * r * r) : boost::none));
        }
        h.Curves.push_back(c);
    }
    container->set_hydraulics(h);
    CPump pump;
    pump.set_curves(container);
    return pump;
}

const std::vector<UnitValue<LENGTH>> trims = {inches(8), inches(9), inches(10)};

design_point metric_duty(double flow, double head) { return design_point(UnitValue<FLOW>(10, flow), UnitValue<HEAD>(9, head)); }

// The configured head in metres at a flow for a trim.
double head_at(const CPump& pump, const options& o, const UnitValue<LENGTH>& trim, double flow)
{
    const auto trial = o.clone();
    dynamic_cast<DiameterCurveType&>(*trial->curve).set_diameter(trim);
    const auto head = pump.configure(*trial).curve.head_at_flow(Q(flow), false, false);
    return head ? head->value() : -1.0;
}

double inches_of(const boost::optional<UnitValue<LENGTH>>& trim) { return trim ? trim->value_in(4) : 0.0; }

} // namespace

TEST(FindBestDiameter, LargestTrimWithinTheHeadAllowance)
{
    const CPump pump = three_trims();
    const options o = trim_options(1750);
    const double top = head_at(pump, o, inches(10), 0.01);
    struct Case {
        const char* what;
        double head;
        boost::optional<double> near_miss;
        double trim; // 0: none
    };
    const double nine = head_at(pump, o, inches(9), 0.01);
    const Case cases[] = {
        {"0.1 mm above the largest trim", top + 0.0001, boost::none, 10},
        {"0.3 mm above", top + 0.0003, boost::none, 0},
        {"largest trim 4 % short, near miss 5 %", top / 0.96, 5.0, 10},
        // Only the largest trim is held to the lowered head.
        {"9 in 4 % short, near miss 5 %", nine / 0.96, 5.0, 10},
        {"just under 9 in", nine - 0.01, boost::none, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inches_of(find_best_diameter_curve(o, metric_duty(0.01, c.head), pump, trims, c.near_miss, false,
                                                     ordinary_stage)),
                  c.trim)
            << c.what;
}

TEST(FindBestDiameter, RefusalsAreLoggedUnderTheSearchName)
{
    const CPump pump = three_trims();
    const options o = trim_options(1750);
    struct Case {
        const char* what;
        std::function<bool()> fit;
        const char* message;
    };
    const double top = head_at(pump, o, inches(10), 0.01);
    const Case cases[] = {
        {"negative near miss: the full head applies",
         [&] { return bool(find_best_diameter_curve(o, metric_duty(0.01, top * 1.01), pump, trims, -5.0, false, 1)); },
         "Near miss value < 0."},
        {"descending ends",
         [&] {
             return bool(find_best_diameter_curve(o, metric_duty(0.01, 10), pump, {inches(10), inches(8), inches(9)},
                                                  boost::none, false, 1));
         },
         "Curves must be in ascending order."},
        {"no trims", [&] { return bool(find_best_diameter_curve(o, metric_duty(0.01, 10), pump, {}, boost::none, false, 1)); },
         "Must have a range of diameters."},
        {"speed basis",
         [&] {
             return bool(find_best_diameter_curve(speed_options(1750), metric_duty(0.01, 10), variable_speed_pump(), trims,
                                                  boost::none, false, 1));
         },
         "Must have a diameter curve."},
        {"full impeller, descending ends",
         [&] { return bool(find_full_diameter_curve(o, metric_duty(0.01, 10), pump, {inches(10), inches(8)}, boost::none)); },
         "Curves must be in ascending order of trim."},
        {"full impeller, no trims",
         [&] { return bool(find_full_diameter_curve(o, metric_duty(0.01, 10), pump, {}, boost::none)); },
         "Must have range of diameters."},
    };
    for (const Case& c : cases) {
        tdr::testing::log_capture log;
        EXPECT_FALSE(c.fit()) << c.what;
        EXPECT_TRUE(log.contains(c.message)) << c.what;
        EXPECT_TRUE(log.contains("find_best_curve")) << c.what;
    }
}

TEST(FindBestDiameter, RunOutOrderOnlyChoosesTheSearch)
{
    const std::vector<performance_curve> ascending = {curve_of({{0, 10}, {0.01, 5}}), curve_of({{0, 12}, {0.02, 5}})};
    const std::vector<performance_curve> descending = {ascending[1], ascending[0]};
    EXPECT_TRUE(curves_in_runout_order(ascending));
    EXPECT_FALSE(curves_in_runout_order(descending));
    EXPECT_TRUE(curves_in_runout_order({}));
    EXPECT_TRUE(curves_in_runout_order({ascending[0], ascending[0]}));

    // Run-outs ascending in list order (binary search), and in neither order (scan): both give
    // the trim that a scan of every trim finds. At 0.02 m³/s the 9 in curve of the {4, 2, 3}
    // pump has run out while the 8 in one still reaches it: passing goes pass, fail, pass; with
    // the 8 in curve 30 % above the affinity laws, they point at 9 in for heads 8 in meets.
    const options o = trim_options(1750);
    struct Pump {
        std::array<int, 3> points;
        std::array<double, 3> lift;
    };
    const Pump pumps[] = {{{2, 3, 4}, {1, 1, 1}}, {{4, 2, 3}, {1, 1, 1}}, {{4, 2, 3}, {1, 1, 1.3}}};
    for (const Pump& p : pumps) {
        const CPump pump = three_trims(p.points, p.lift);
        for (double flow : {0.01, 0.02})
            for (double head : {20.0, 26.0, 30.0, 36.0, 40.0, 45.0}) {
                double expected = 0;
                for (const auto& t : trims)
                    if (head_at(pump, o, t, flow) >= head) {
                        expected = t.value_in(4);
                        break;
                    }
                EXPECT_EQ(inches_of(find_best_diameter_curve(o, metric_duty(flow, head), pump, trims, boost::none,
                                                             false, 1)),
                          expected)
                    << p.points[0] << p.points[1] << p.points[2] << " lift " << p.lift[2] << " at " << flow
                    << " m3/s, " << head << " m";
            }
    }
}

namespace {

// The fitting rule, written from its statement, over the trims' whole configurations: the
// largest trim first (short of the duty head by no more than 0.0002 m it is the answer, by more
// nothing is); then the first trim whose head at the duty flow reaches the duty head, by a
// lower-bound halving of the list where the run-outs of the configured curve set ascend (every
// trim before the one tried taken as failing, every one from it as passing), by a scan from the
// smallest otherwise; with a motor limit, then the largest trim from there on whose shut-off
// power the motor still drives, halving again or scanning. Answers inches, 0 for none.
struct fitting_rule {
    std::vector<double> inches;           // smallest first
    std::vector<performance_curve> curves; // each trim's, configured whole
    std::vector<double> shutoff_hp;        // each trim's, when the motor limits it
    bool runouts_ascend = false;

    fitting_rule(const CPump& pump, const options& o, const std::vector<UnitValue<LENGTH>>& trims)
    {
        for (const auto& t : trims) {
            inches.push_back(t.value_in(4));
            curves.push_back(pump.configure(*with_trim(o, t)).curve);
        }
        double last = -1;
        runouts_ascend = true;
        for (const auto& c : pump.configure(o).hydraulics.Curves) {
            const double runout = c.size() == 0 ? 0.0 : c.points().back().flow().value();
            if (runout < last) runouts_ascend = false;
            last = runout;
        }
    }
    static std::unique_ptr<options> with_trim(const options& o, const UnitValue<LENGTH>& t)
    {
        auto trial = o.clone();
        dynamic_cast<DiameterCurveType&>(*trial->curve).set_diameter(t);
        return trial;
    }
    // +1 reaches the duty head, 0 falls short or has no curve, -1 the flow lies beyond the curve.
    int outcome(std::size_t i, double flow, double head, double allowance = 0) const
    {
        if (curves[i].size() == 0) return 0;
        const auto h = curves[i].head_at_flow(Q(flow), false, false);
        if (!h) return -1;
        return h->value() + allowance >= head ? 1 : 0;
    }
    double trim(double flow, double head, boost::optional<double> motor_hp = boost::none) const
    {
        const std::size_t n = inches.size();
        const int largest = outcome(n - 1, flow, head);
        if (largest == 0) return outcome(n - 1, flow, head, 0.0002) == 1 ? inches.back() : 0.0;
        std::size_t first = 0;
        if (runouts_ascend) {
            std::size_t hi = n;
            while (first < hi) {
                const std::size_t mid = (first + hi) / 2;
                if (outcome(mid, flow, head) == 1)
                    hi = mid;
                else
                    first = mid + 1;
            }
        } else {
            while (first < n && outcome(first, flow, head) != 1) ++first;
        }
        if (first == n) return 0.0;
        if (motor_hp && first + 1 < n) {
            const auto driven = [&](std::size_t i) { return outcome(i, flow, head) == 1 && shutoff_hp[i] <= *motor_hp; };
            std::size_t end = first;
            if (runouts_ascend) {
                std::size_t hi = n;
                while (end < hi) {
                    const std::size_t mid = (end + hi) / 2;
                    if (driven(mid))
                        end = mid + 1;
                    else
                        hi = mid;
                }
            } else {
                while (end < n && driven(end)) ++end;
            }
            if (end != first) first = end - 1;
        }
        return inches[first];
    }
};

} // namespace

TEST(FindBestDiameter, TrimIsTheOneTheFittingRuleGives)
{
    const auto viscous = search_fixtures::liquid(900, UnitValue<VISCOSITY>(1, 100.0));
    const std::vector<UnitValue<LENGTH>> halves = {inches(8), inches(8.5), inches(9), inches(9.5), inches(10)};
    struct Case {
        const char* what;
        std::array<int, 3> points;
        std::array<double, 3> lift;
        std::shared_ptr<CFluid> fluid;
        int stages;
        boost::optional<double> motor_hp;
        bool ascending; // the run-outs of the published curves
    };
    const Case cases[] = {
        {"in run-out order", {2, 3, 4}, {1, 1, 1}, nullptr, 1, boost::none, true},
        {"out of run-out order", {4, 2, 3}, {1, 1, 1}, nullptr, 1, boost::none, false},
        {"8 in curve 30 % above the affinity laws", {4, 4, 4}, {1, 1, 1.3}, nullptr, 1, boost::none, false},
        // At 0.01 m³/s and 27 m the 10 and 8 in curves pass and the 9 in one, 40 % low, fails.
        {"in run-out order, 9 in curve 40 % below", {2, 3, 4}, {1, 0.6, 1}, nullptr, 1, boost::none, true},
        {"100 cSt", {2, 3, 4}, {1, 1, 1}, viscous, 1, boost::none, true},
        {"100 cSt, out of run-out order", {4, 2, 3}, {1, 1, 1}, viscous, 1, boost::none, false},
        {"three stages", {4, 2, 3}, {1, 1, 1}, nullptr, 3, boost::none, false},
        {"three stages, in run-out order", {2, 3, 4}, {1, 0.6, 1}, nullptr, 3, boost::none, true},
        {"3 hp motor", {4, 4, 4}, {1, 1, 1}, nullptr, 1, 3.0, false},
        {"3 hp motor, in run-out order", {2, 3, 4}, {1, 1, 1}, nullptr, 1, 3.0, true},
        {"2.5 hp motor", {4, 4, 4}, {1, 1, 1}, nullptr, 1, 2.5, false},
    };
    // Shut-off powers 3000 x (d/10)³ W, in horsepower of 746 W.
    const std::vector<double> shutoff_hp = {1536 / 746.0, 2187 / 746.0, 3000 / 746.0};
    int differing_from_a_scan = 0, fitted = 0;
    for (const Case& c : cases) {
        const CPump pump = three_trims(c.points, c.lift);
        tdr::pump_catalog::configuration::simple_multi_stage_options o;
        o.curve = std::make_shared<DiameterCurveType>(inches(10), 1750u, false, "");
        o.fluid = c.fluid;
        o.set_stages(c.stages);
        if (c.motor_hp)
            o.motor_selector = std::make_shared<tdr::pump_catalog::motors::fixed_motor_selector_factory>(
                Motor(1800, *c.motor_hp, *c.motor_hp * 0.746, "X", 1.0, "NEMA", "TEFC", 200.0));
        // The powers are known for the published trims only.
        const std::vector<UnitValue<LENGTH>>& list = c.motor_hp ? trims : halves;
        fitting_rule rule(pump, o, list);
        ASSERT_EQ(rule.runouts_ascend, c.ascending) << c.what;
        rule.shutoff_hp = shutoff_hp;
        for (int f = 1; f <= 6; ++f)
            for (int h = 10; h <= 52; h += 2) {
                const double flow = 0.005 * f, head = h * c.stages;
                const double expected = rule.trim(flow, head, c.motor_hp);
                EXPECT_EQ(inches_of(find_best_diameter_curve(o, metric_duty(flow, head), pump, list, boost::none,
                                                             c.motor_hp.has_value(), ordinary_stage)),
                          expected)
                    << c.what << " at " << flow << " m3/s, " << head << " m";
                if (expected != 0) ++fitted;
                // The first passing trim of a scan, where halving answers another.
                if (c.ascending && !c.motor_hp) {
                    fitting_rule scan = rule;
                    scan.runouts_ascend = false;
                    if (scan.trim(flow, head) != expected) ++differing_from_a_scan;
                }
            }
    }
    EXPECT_GT(fitted, 500);
    EXPECT_GT(differing_from_a_scan, 0);
}

TEST(FindBestDiameter, MotorLimitedTrimIsTheLargestTheMotorDrives)
{
    // Shut-off powers: 1536 W (2.06 hp) at 8 in, 2187 W (2.93 hp) at 9 in, 3000 W (4.02 hp) at 10 in.
    const CPump pump = three_trims();
    struct Case {
        boost::optional<double> motor_hp;
        double head;
        double trim;
    };
    const Case cases[] = {
        {3.0, 25, 9},          // 8 in is enough; a 3 hp motor still drives 9 in
        {5.0, 25, 10},         // ... and a 5 hp one the full impeller
        {2.5, 25, 8},          // no larger trim within 2.5 hp
        {boost::none, 25, 8},  // no motor: the first passing trim
        {1.0, 45, 10},         // only the largest meets the duty point
    };
    for (const Case& c : cases) {
        options o = trim_options(1750);
        if (c.motor_hp)
            o.motor_selector = std::make_shared<tdr::pump_catalog::motors::fixed_motor_selector_factory>(
                Motor(1800, *c.motor_hp, *c.motor_hp * 0.746, "X", 1.0, "NEMA", "TEFC", 200.0));
        EXPECT_EQ(inches_of(find_best_diameter_curve(o, metric_duty(0.01, c.head), pump, trims, boost::none, true, 1)),
                  c.trim)
            << (c.motor_hp ? *c.motor_hp : 0.0) << " hp";
    }
}

TEST(FindBestCurve, VisitsStoreTheFittedBasis)
{
    // A speed that no speed meets: the maximum speed.
    const CPump variable = variable_speed_pump();
    const options at_speed = speed_options(2000);
    find_best_curve speed_fit(true, &variable, metric_duty(0.01, 500), &at_speed, boost::none, UnitValue<HEAD>(9, 0),
                              false, 0, 0, ordinary_stage);
    at_speed.curve->accept(speed_fit);
    ASSERT_TRUE(speed_fit.result);
    EXPECT_EQ(dynamic_cast<const SpeedCurveType&>(*speed_fit.result).rpm(), 3550u);

    // No visit for an NPSH basis.
    options npsh = trim_options(1750);
    npsh.curve = std::make_shared<NPSHCurveType>(UnitValue<NPSH>(0, 10), 1750u, false, "");
    find_best_curve npsh_fit(true, &variable, metric_duty(0.01, 5), &npsh, boost::none, UnitValue<HEAD>(9, 0), false, 0,
                             0, ordinary_stage);
    npsh.curve->accept(npsh_fit);
    EXPECT_FALSE(npsh_fit.result);

    // A low-NPSH stage without a low-NPSH option set is refused, not cast.
    const CPump trims_pump = three_trims();
    const options plain = trim_options(1750);
    tdr::testing::log_capture log;
    find_best_curve low(true, &trims_pump, metric_duty(0.01, 5), &plain, boost::none, UnitValue<HEAD>(9, 0), false, 0, 0,
                        low_npsh_stage);
    plain.curve->accept(low);
    EXPECT_FALSE(low.result);
    // A diameter visit of a pump without a diameter container is refused too.
    find_best_curve wrong(true, &variable, metric_duty(0.01, 5), &plain, boost::none, UnitValue<HEAD>(9, 0), false, 0, 0,
                          ordinary_stage);
    plain.curve->accept(wrong);
    EXPECT_FALSE(wrong.result);
}

TEST(FindBestCurve, SmallestTrimOfEveryDemonstrationPump)
{
    const auto catalog = tdr::pump_catalog::samples::make_demo_catalog();
    int fitted = 0;
    for (std::size_t i = 0; catalog->get_pump(i); ++i) {
        const CPump& pump = *catalog->get_pump(i);
        const auto* container = dynamic_cast<const tdr::pump_catalog::pumps::diameter_curve_container*>(&pump.get_curves());
        if (!container) continue;
        options o;
        o.curve = container->make_basis();
        // Trims in the catalog's own unit system.
        const bool us = dynamic_cast<const DiameterCurveType&>(*o.curve).get_diameter().unit() == 4;
        std::vector<UnitValue<LENGTH>> list = container->trims(us);
        std::reverse(list.begin(), list.end());
        const performance_curve largest = pump.configure(o).curve;
        const double runout = largest.last().flow().value();
        for (double f : {0.2, 0.5, 0.8}) {
            const double shutoff = largest.first().head().value();
            for (double h : {0.3, 0.6, 0.8, 0.95, 1.2}) {
                const design_point duty = metric_duty(f * runout, h * shutoff * (1 - 0.5 * f * f));
                // Brute force: the first trim of the list whose head at the duty flow reaches the duty head.
                double expected = 0;
                for (const auto& t : list) {
                    const double head = head_at(pump, o, t, f * runout);
                    if (head >= duty.head.value_in(9)) {
                        expected = t.value_in(4);
                        break;
                    }
                }
                find_best_curve fit(us, &pump, duty, &o, boost::none, UnitValue<HEAD>(9, 0), false, 0, 0, ordinary_stage);
                o.curve->accept(fit);
                const double got =
                    fit.result ? dynamic_cast<const DiameterCurveType&>(*fit.result).get_diameter().value_in(4) : 0.0;
                EXPECT_NEAR(got, expected, 1e-9) << "pump " << i << " at " << f << " of run-out, " << h;
                if (expected != 0) ++fitted;
            }
        }
    }
    EXPECT_GT(fitted, 20);
}

namespace {

// Air-operated curves at 100 and 60 psi, the highest first, as catalogs list them.
CPump air_pump()
{
    auto container = std::make_shared<tdr::pump_catalog::pumps::air_pressure_curve_container>();
    pump_hydraulics h;
    for (double psi : {100.0, 60.0}) {
        performance_curve c(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, psi), ""), 0, {});
        for (int i = 0; i <= 4; ++i) c.push_back(point(0.001 * i, psi * 0.6 * (1 - 0.2 * i)));
        h.Curves.push_back(c);
    }
    container->set_hydraulics(h);
    CPump pump;
    pump.set_curves(container);
    return pump;
}

double air_head(const CPump& pump, const options& o, double psi, double flow)
{
    const auto trial = o.clone();
    dynamic_cast<AirPressureCurveType&>(*trial->curve).set_air_pressure(UnitValue<PRESSURE>(0, psi));
    return pump.configure(*trial).curve.head_at_flow(Q(flow), false, false)->value();
}

} // namespace

TEST(FindBestAirPressure, LowestPressureAboveTheDutyHead)
{
    const CPump pump = air_pump();
    options o;
    o.curve = std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 80.0), "");
    std::vector<UnitValue<PRESSURE>> high_to_low;
    for (double psi = 100; psi >= 60; psi -= 5) high_to_low.emplace_back(0, psi);

    const double at_80 = air_head(pump, o, 80, 0.002);
    struct Case {
        const char* what;
        double head, psi; // 0: none
    };
    const Case cases[] = {
        {"exactly the head at 80 psi does not pass there", at_80, 85},
        {"just under it", at_80 - 1e-6, 80},
        {"above the highest", air_head(pump, o, 100, 0.002) + 0.1, 0},
        {"below the lowest", 1.0, 60},
    };
    for (const Case& c : cases) {
        const auto found = find_best_air_pressure_curve(o, metric_duty(0.002, c.head), pump, high_to_low);
        EXPECT_EQ(found ? found->value_in(0) : 0.0, c.psi) << c.what;
    }

    tdr::testing::log_capture log;
    EXPECT_FALSE(find_best_air_pressure_curve(o, metric_duty(0.002, 10), pump, {}));
    EXPECT_FALSE(find_best_air_pressure_curve(trim_options(1750), metric_duty(0.002, 10), pump, high_to_low));
    EXPECT_TRUE(log.contains("Must have a pressure range."));
    EXPECT_TRUE(log.contains("Must have a curve that supports pressure."));
}

TEST(FindBestCurve, FallbacksOfASpeedAdjustedSearch)
{
    // Above every trim at the duty flow with an overspeed allowed: the largest trim, which a
    // faster speed may still lift; without overspeed nothing. The full impeller alone when it
    // meets the duty point.
    const CPump pump = three_trims();
    const options o = trim_options(1750);
    struct Case {
        double head;
        int overspeed, constraints;
        double trim; // 0: none
    };
    const Case cases[] = {{100, 10, 0, 10}, {100, 0, 0, 0}, {100, 10, 1, 10}, {1, 0, 1, 10}};
    for (const Case& c : cases) {
        find_best_curve fit(true, &pump, metric_duty(0.01, c.head), &o, boost::none, UnitValue<HEAD>(9, 0), true,
                            c.constraints, c.overspeed, ordinary_stage);
        o.curve->accept(fit);
        EXPECT_EQ(fit.result ? dynamic_cast<const DiameterCurveType&>(*fit.result).get_diameter().value_in(4) : 0.0,
                  c.trim)
            << c.head << " m, " << c.overspeed << " %, mode " << c.constraints;
    }
}

namespace {

// Labelled curves "Low" and "High" at 1750 rpm, the lower one first: heads 30 and 50 m at
// shut-off, falling to 2/3 of that at 0.03 m³/s.
CPump labelled_pump(std::int32_t circulator_mode)
{
    tdr::pump_catalog::pumps::catalog_speeds speeds;
    speeds.synch = speeds.test = speeds.max = rpm_to_speed(1750);
    speeds.min = rpm_to_speed(600);
    auto container = std::make_shared<tdr::pump_catalog::pumps::label_curve_container>(speeds);
    pump_hydraulics h;
    for (const auto& [label, shutoff] : {std::pair<const char*, double>{"Low", 30}, {"High", 50}}) {
        performance_curve c(std::make_shared<LabelCurveType>(label, 1750u, false, ""), 0, {});
        for (int i = 0; i <= 3; ++i) c.push_back(point(0.01 * i, shutoff * (1 - i / 9.0), i == 0 ? 0.0 : 60.0));
        h.Curves.push_back(c);
    }
    container->set_hydraulics(h);
    CPump pump;
    pump.set_curves(container);
    pump.circulator_mode = circulator_mode;
    return pump;
}

} // namespace

TEST(FindBestCurve, LabelVisitTakesTheFirstCurveThatReachesTheDutyPoint)
{
    options o;
    o.curve = std::make_shared<LabelCurveType>("Low", 1750u, false, "");
    struct Case {
        double head;
        const char* label; // empty: none
    };
    // At 0.01 m³/s the curves give 26.7 and 44.4 m.
    const Case cases[] = {{20, "Low"}, {26, "Low"}, {30, "High"}, {44, "High"}, {45, ""}};
    const CPump pump = labelled_pump(CPump::no_circulator);
    for (const Case& c : cases) {
        find_best_curve fit(false, &pump, metric_duty(0.01, c.head), &o, boost::none, UnitValue<HEAD>(9, 0), false, 0, 0,
                            ordinary_stage);
        o.curve->accept(fit);
        EXPECT_EQ(fit.result ? dynamic_cast<const LabelCurveType&>(*fit.result).get_label() : std::string(), c.label)
            << c.head;
    }

    // A fixed-speed circulator searches a speed for the option set's own curve ("Low", which
    // reaches 40 m at no speed): the chosen curve keeps its own speed.
    const CPump fixed = labelled_pump(CPump::fixed_speed);
    find_best_curve fit(false, &fixed, metric_duty(0.01, 40), &o, boost::none, UnitValue<HEAD>(9, 0), false, 0, 0,
                        ordinary_stage);
    o.curve->accept(fit);
    ASSERT_TRUE(fit.result);
    const auto& chosen = dynamic_cast<const LabelCurveType&>(*fit.result);
    EXPECT_EQ(chosen.get_label(), "High");
    EXPECT_EQ(chosen.rpm(), 1750u);
}

} // namespace find_best_curve_test
