/*
 * Tests the frame that the pump transforms share: a base class whose apply calls overridable hooks
 * in a fixed order, a composite that runs a list of transforms, and the transform that cuts curves
 * at zero head. A recording transform writes each hook call to a log and makes small visible
 * changes, so order and effect can be checked together. For a whole set, the hooks see the curves
 * of the set first, then the configured curve, then iso data and the selection window.
 */
#include "../test_curves.h"

#include <tdr/pumpcatalog/calcs/transforms/transform_pump.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace transform_framework_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::calcs::transforms;

namespace {

// Records every hook it runs and marks what it touches: heads +1, iso and window flows x2.
class recording_transform : public transform_pump {
public:
    // The log is held by reference and must outlive the transform. Several transforms can write to
    // one log, where the name serves as a prefix that tells them apart.
    explicit recording_transform(std::vector<std::string>& log, bool on = true, std::string name = "")
        : log_(log), on_(on), name_(std::move(name))
    {
    }
    bool enabled() const override { return on_; }

protected:
    void before_curve(performance_curve&) override { log_.push_back(name_ + "before_curve"); }
    void before_hydraulics(pump_hydraulics&, performance_curve&) override
    {
        log_.push_back(name_ + "before_hydraulics");
    }
    void transform_curve(performance_curve& c) override
    {
        // The number of points in the entry identifies the curve, because the test curves have
        // different lengths.
        log_.push_back(name_ + "curve " + std::to_string(c.size()));
        for (auto& p : c.points()) p.set_head(H(p.head().value() + 1.0));
    }
    void transform_iso_work_point(IsoPoint& p) override
    {
        log_.push_back(name_ + "iso");
        p.Flo = Q(p.Flo.value() * 2);
    }
    void transform_selection_point(selection_window_point& p) override
    {
        log_.push_back(name_ + "window");
        p.flow = Q(p.flow.value() * 2);
    }
    void transform_iso_efficiency_curve(IsoCurve&) override { log_.push_back(name_ + "iso_curve"); }

private:
    std::vector<std::string>& log_;
    bool on_;
    std::string name_;
};

// The curves have 2 and 3 points and the configured curve of the order test has 4, so the log
// shows which one was visited when.
pump_hydraulics small_set()
{
    pump_hydraulics h;
    h.Curves = {curve_of({{0, 50}, {0.01, 40}}), curve_of({{0, 45}, {0.01, 35}, {0.02, 20}})};
    IsoPoint iso;
    iso.Eff = 70;
    iso.Flo = Q(0.01);
    h.IsoWork = {iso};
    h.IsoEfficiencyCurves = {IsoCurve()};
    h.SelCurve = {selection_window_point(0.01, 40)};
    return h;
}

} // namespace

TEST(TransformFramework, HooksRunInTheFixedOrder)
{
    std::vector<std::string> log;
    recording_transform t(log);
    pump_hydraulics h = small_set();
    performance_curve configured = curve_of({{0, 50}, {0.01, 40}, {0.02, 30}, {0.03, 10}});
    t.apply(h, configured);
    EXPECT_EQ(log, (std::vector<std::string>{"before_hydraulics", "curve 2", "curve 3", "curve 4", "iso", "iso_curve",
                                             "window"}));
    EXPECT_DOUBLE_EQ(configured.points()[0].head().value(), 51.0);
    EXPECT_DOUBLE_EQ(h.IsoWork[0].Flo.value(), 0.02);
    EXPECT_DOUBLE_EQ(h.SelCurve[0].flow.value(), 0.02);

    log.clear();
    // Applying to a lone curve runs before_curve in place of before_hydraulics; the two are not
    // both called.
    t.apply(configured);
    EXPECT_EQ(log, (std::vector<std::string>{"before_curve", "curve 4"}));

    log.clear();
    pump_hydraulics bare;
    // Cleared so that no selection point is left to add a "window" entry. An empty set still has
    // its configured curve transformed.
    bare.SelCurve.clear();
    t.apply(bare, configured);
    EXPECT_EQ(log, (std::vector<std::string>{"before_hydraulics", "curve 4"}));
}

TEST(TransformFramework, DisabledTransformChangesNothing)
{
    std::vector<std::string> log;
    recording_transform off(log, false);
    pump_hydraulics h = small_set();
    const pump_hydraulics h_before = h;
    performance_curve c = curve_of({{0, 50}, {0.01, 40}});
    const performance_curve c_before = c;
    // Both forms of apply check enabled() before anything else, so even the before hooks stay out
    // of the log.
    off.apply(h, c);
    off.apply(c);
    EXPECT_EQ(h, h_before);
    EXPECT_EQ(c, c_before);
    EXPECT_TRUE(log.empty());
}

TEST(TransformFramework, CompositeAppliesInListOrderAndSkipsNullMembers)
{
    tdr::testing::log_capture capture;
    std::vector<std::string> log;
    composite_transform empty;
    performance_curve c = curve_of({{0, 50}, {0.01, 40}});
    const performance_curve before = c;
    // A composite without members is valid and leaves the curve as it was.
    empty.apply(c);
    EXPECT_EQ(c, before);

    composite_transform chain;
    // The null entry comes first to show that it is logged and skipped without stopping the
    // members after it. The disabled member leaves no trace.
    chain.transforms = {nullptr, std::make_shared<recording_transform>(log, true, "a:"),
                        std::make_shared<recording_transform>(log, false, "off:"),
                        std::make_shared<recording_transform>(log, true, "b:")};
    chain.apply(c);
    // Each member finishes all its hooks before the next one starts, so b works on what a has
    // changed: 40 + 1 + 1 = 42.
    EXPECT_EQ(log, (std::vector<std::string>{"a:before_curve", "a:curve 2", "b:before_curve", "b:curve 2"}));
    EXPECT_DOUBLE_EQ(c.points()[1].head().value(), 42.0);
    EXPECT_TRUE(capture.contains("NULL transform_pump pointer for performance curve."));

    // A copy shares the members; a composite nests.
    composite_transform outer;
    // The copied members still write to the same log, which is therefore cleared first. Applying
    // to a set logs its own message for the null entry, different from the one for a lone curve.
    outer.transforms = {std::make_shared<composite_transform>(chain)};
    pump_hydraulics h;
    h.SelCurve.clear();
    log.clear();
    outer.apply(h, c);
    EXPECT_EQ(log, (std::vector<std::string>{"a:before_hydraulics", "a:curve 2", "b:before_hydraulics", "b:curve 2"}));
    EXPECT_TRUE(capture.contains("NULL transform_pump pointer for pump hydraulics."));
}

TEST(TransformFramework, ExceptionOfAMemberStopsTheComposite)
{
    struct throwing : transform_pump {
        void transform_curve(performance_curve&) override { throw std::range_error("stop"); }
    };
    std::vector<std::string> log;
    composite_transform chain;
    chain.transforms = {std::make_shared<recording_transform>(log, true, "a:"), std::make_shared<throwing>(),
                        std::make_shared<recording_transform>(log, true, "b:")};
    performance_curve c = curve_of({{0, 50}, {0.01, 40}});
    // The exception passes through the composite to the caller. Nothing is rolled back: the head
    // raised by the first member stays at 51, and the third member does not run. A caller that
    // needs the old curve must keep a copy.
    EXPECT_THROW(chain.apply(c), std::range_error);
    EXPECT_EQ(log, (std::vector<std::string>{"a:before_curve", "a:curve 2"}));
    EXPECT_DOUBLE_EQ(c.points()[0].head().value(), 51.0);
}

TEST(ZeroHeadCutoff, CutsCurvesAtZeroHead)
{
    struct Case {
        const char* name;
        std::vector<row> in;
        std::vector<std::pair<double, double>> out;
    };
    // Between head 10 at flow 0.02 and head -10 at 0.03 the line crosses zero halfway, so the
    // curve ends with a new point at 0.025 and drops the rest. A curve that starts below zero has
    // nothing to interpolate from and becomes empty. If a kept point already has head 0, adding
    // the crossing would repeat its flow.
    const Case cases[] = {
        {"no negative head (a point at exactly 0 stays)",
         {{0, 30}, {0.01, 10}, {0.02, 0}},
         {{0, 30}, {0.01, 10}, {0.02, 0}}},
        {"falls below zero",
         {{0, 30}, {0.01, 20}, {0.02, 10}, {0.03, -10}, {0.04, -20}},
         {{0, 30}, {0.01, 20}, {0.02, 10}, {0.025, 0}}},
        {"starts below zero", {{0, -5}, {0.01, -10}}, {}},
        {"a kept point at zero head ends the curve without a second one at its flow",
         {{0, 30}, {0.01, 10}, {0.02, 0}, {0.03, -10}},
         {{0, 30}, {0.01, 10}, {0.02, 0}}},
    };
    zero_head_cutoff_transform cut;
    for (const Case& k : cases) {
        performance_curve c;
        for (const row& r : k.in) c.push_back(point(r.flow, r.head, r.eff, r.power));
        cut.apply(c);
        ASSERT_EQ(c.size(), k.out.size()) << k.name;
        for (std::size_t i = 0; i < k.out.size(); ++i) {
            EXPECT_NEAR(c.points()[i].flow().value(), k.out[i].first, 1e-12) << k.name << " " << i;
            EXPECT_NEAR(c.points()[i].head().value(), k.out[i].second, 1e-12) << k.name << " " << i;
        }
    }
}

TEST(ZeroHeadCutoff, InterpolatedEndPointCarriesTheOtherColumns)
{
    // Head falls from 10 to -10, so zero lies midway at flow 0.03. The other columns are taken at
    // the same fraction: efficiency (60 + 40) / 2 = 50 and power (2000 + 3000) / 2 = 2500 W.
    performance_curve c = curve_of({{0, 30, 0.0, 1000.0}, {0.02, 10, 60.0, 2000.0}, {0.04, -10, 40.0, 3000.0}});
    zero_head_cutoff_transform().apply(c);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_NEAR(c.last().flow().value(), 0.03, 1e-12);
    EXPECT_NEAR(*c.last().efficiency(), 50.0, 1e-9);
    EXPECT_NEAR(c.last().power()->value(), 2500.0, 1e-9);
}

TEST(ZeroHeadCutoff, DropsShortCurvesOfTheSetButKeepsTheConfiguredCurve)
{
    pump_hydraulics h;
    // The second curve lies wholly below zero, ends up empty and is removed from the set, so the
    // curves behind it move up one index. The first keeps two points and gains one at the
    // crossing.
    h.Curves = {curve_of({{0, 30}, {0.01, 10}, {0.02, -5}}), curve_of({{0, -1}, {0.01, -5}}),
                curve_of({{0, 5}, {0.01, -5}, {0.02, -8}}), curve_of({{0, 50}, {0.01, 40}})};
    performance_curve configured = curve_of({{0, -1}, {0.01, -2}});
    zero_head_cutoff_transform().apply(h, configured);
    ASSERT_EQ(h.Curves.size(), 3u);
    EXPECT_EQ(h.Curves[0].size(), 3u);
    // 5 m falling to -5 m leaves the shutoff and the point at zero head.
    EXPECT_EQ(h.Curves[1].size(), 2u);
    EXPECT_NEAR(h.Curves[1].last().flow().value(), 0.005, 1e-12);
    EXPECT_EQ(h.Curves[2].size(), 2u);
    // The configured curve is handed in by reference and cannot be removed like a member of the
    // set, so callers must expect it to come back empty.
    EXPECT_EQ(configured.size(), 0u);
}

} // namespace transform_framework_test
