#include "view_fixture.h"

#include <tdr/pumpcatalog/graphwindow/singlepumpanalyst.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spin_steps_test {

using namespace view_fixture;

namespace {

std::vector<performance_curve> speed_curves(std::initializer_list<unsigned> rpms)
{
    std::vector<performance_curve> list;
    for (unsigned rpm : rpms)
        list.emplace_back(std::make_shared<SpeedCurveType>(rpm, UnitValue<LENGTH>(4, 10.0), false, ""), 0,
                          curve_basis_geometry{});
    return list;
}

// Curves whose trim is an air pressure in psi, listed as given.
std::vector<performance_curve> pressure_curves(std::initializer_list<double> psis)
{
    std::vector<performance_curve> list;
    for (double psi : psis)
        list.emplace_back(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, psi), ""), 0,
                          curve_basis_geometry{});
    return list;
}

} // namespace

// Speeds step to the next multiple of 10 rpm and stop at a catalog speed between, found from the
// slow end of the list; never below the minimum speed.
TEST(SpinSteps, Speed)
{
    struct Case {
        unsigned rpm;
        bool up;
        std::vector<unsigned> catalog;
        double min_rpm;
        unsigned expected;
    };
    const Case cases[] = {
        {1700, true, {1770, 1705, 1500}, 0, 1705},
        {1700, false, {1770, 1695, 1500}, 0, 1695},
        {1700, true, {1500, 1705, 1770}, 0, 1710}, // the scan stops at once at 1770
        {1700, true, {3550, 2950}, 0, 1710},
        {1755, true, {}, 0, 1760},
        {1755, false, {}, 0, 1750},
        {1500, false, {}, 1495.5, 1495},
        {1000, false, {}, 1200, 1200},
        {5, false, {}, 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<performance_curve> list;
        for (unsigned r : c.catalog) list.push_back(speed_curves({r}).front());
        EXPECT_EQ(spin_steps::step_speed(c.rpm, c.up, list, !list.empty(), c.min_rpm), c.expected)
            << c.rpm << (c.up ? " up" : " down") << " with " << c.catalog.size() << " catalog speeds";
    }
    EXPECT_EQ(spin_steps::step_speed(1700, true, speed_curves({1770, 1705, 1500}), false, 0), 1710u)
        << "catalog speeds stop only speed curves";
}

// Fixed trim steps by basis, and the down step's stops at catalog curves.
TEST(SpinSteps, TrimStepsAndStops)
{
    const NPSHCurveType npsh(UnitValue<NPSH>(8, 5.0), 1750, false, "");
    const AirPressureCurveType air(UnitValue<PRESSURE>(0, 60), "");
    const DiameterCurveType diameter(UnitValue<LENGTH>(4, 10), 1750u, false, "");
    struct Case {
        const curve_basis* basis;
        bool inches;
        int pressure_unit;
        double step;
    };
    const Case steps[] = {{&npsh, false, 0, 0.1}, {&air, false, 2, 0.1}, {&air, false, 0, 10},
                          {&air, true, 2, 1},     {&diameter, false, 2, 0}};
    for (const auto& c : steps)
        EXPECT_EQ(spin_steps::trim_step(c.basis, c.inches, c.pressure_unit), c.step)
            << c.basis->type_code() << c.inches << c.pressure_unit;

    struct Down {
        double trim, step;
        std::vector<double> catalog;
        bool stop;
        double expected;
    };
    const Down downs[] = {
        {100, 10, {100, 60, 20}, true, 90},
        {65, 10, {100, 60, 20}, true, 60},   // a catalog curve between stops the step
        {65, 10, {100, 60, 20}, false, 55},  // unless the curves may not stop it
        {25, 10, {100, 60, 20}, true, 20},   // the last curve stops a step past it
        {5, 0.1, {}, true, 4.9},
        {5, 0.0005, {}, true, 4.999},        // at least 0.001
    };
    for (const auto& c : downs) {
        std::vector<performance_curve> list;
        for (double v : c.catalog) list.push_back(pressure_curves({v}).front());
        EXPECT_NEAR(spin_steps::step_down(c.trim, c.step, list, c.stop), c.expected, 1e-12) << c.trim;
    }
}

// Diameters step through the selectable list within 1e-7, or through the catalog curves.
TEST(SpinSteps, Diameters)
{
    const std::vector<double> selectable = {10, 9.875, 9.75, 9.625};
    struct Case {
        double diameter;
        bool up;
        double expected;
    };
    const Case cases[] = {{10, false, 9.875},      {9.875 + 5e-8, false, 9.75}, {9.75, true, 9.875},
                          {10 - 5e-8, true, 10 - 5e-8},   {9.625, false, 9.625},      {9.7, true, 9.75},
                          {9.7, false, 9.625}};
    for (const auto& c : cases)
        EXPECT_EQ(spin_steps::step_through_diameters(c.diameter, c.up, selectable), c.expected)
            << c.diameter << (c.up ? " up" : " down");

    const auto curves = pressure_curves({100, 60, 20});
    EXPECT_EQ(spin_steps::step_through_curves(60, false, curves), 20);
    EXPECT_EQ(spin_steps::step_through_curves(60, true, curves), 100);
    EXPECT_EQ(spin_steps::step_through_curves(100, true, curves), 100);
    EXPECT_EQ(spin_steps::step_through_curves(20, false, curves), 20);
    EXPECT_EQ(spin_steps::step_through_curves(50, false, curves), 50) << "not among the curves";
}

// The spin arrows drive the panel: the trim of a diameter pump moves by the cut increment of
// 1/8 in; speed steps by 10 rpm; each rebuilds the configured pump.
TEST(SpinSteps, ArrowsDriveTheView)
{
    auto pump = three_curve_pump();
    set_speeds(*pump, speeds_rpm(1750, 1750, 1000, 2000));
    const auto selection = view_criteria(0, 0);
    open_view<SinglePumpAnalyst> view(pump, selection, *first_curve_options(*pump, *selection));
    view.spin(IDC_VIEW_TRIM_SPIN, false);
    EXPECT_EQ(view.text(IDC_VIEW_TRIM), "9.875");
    EXPECT_DOUBLE_EQ(view.view->get_configured_hydraulics().curve.Trim(), 9.875);
    view.spin(IDC_VIEW_TRIM_SPIN, true);
    EXPECT_EQ(view.text(IDC_VIEW_TRIM), "10");
    view.spin(IDC_VIEW_TRIM_SPIN, true);
    EXPECT_EQ(view.text(IDC_VIEW_TRIM), "10") << "the largest diameter";

    const std::string flow_before = view.text(IDC_VIEW_FLOW);
    view.spin(IDC_VIEW_SPEED_SPIN, true);
    EXPECT_EQ(view.text(IDC_VIEW_SPEED), "1760");
    EXPECT_EQ(view.view->get_configured_hydraulics().curve.Speed(), 1760u);
    EXPECT_EQ(view.text(IDC_VIEW_FLOW), flow_before) << "a speed step keeps the point's fields";
    for (int i = 0; i < 80; ++i) view.spin(IDC_VIEW_SPEED_SPIN, false);
    EXPECT_EQ(view.text(IDC_VIEW_SPEED), "1000") << "never below the minimum speed";
}

// Without a cut increment the trim steps through the catalog curves, 10, 9 and 8 in.
TEST(SpinSteps, DiameterWithoutIncrementStepsThroughCurves)
{
    auto pump = three_curve_pump();
    const auto& old = dynamic_cast<const pumps::diameter_curve_container&>(pump->get_curves());
    auto container = std::make_shared<pumps::diameter_curve_container>(UnitValue<LENGTH>(4, 0.0),
                                                                       UnitValue<LENGTH>(3, 0.0), pumps::catalog_speeds{});
    container->set_hydraulics(old.get_hydraulics());
    pump->set_curves(container);
    const auto selection = view_criteria(0, 0);
    open_view<SinglePumpAnalyst> view(pump, selection, *first_curve_options(*pump, *selection));
    for (const char* expected : {"9", "8", "8"}) {
        view.spin(IDC_VIEW_TRIM_SPIN, false);
        EXPECT_EQ(view.text(IDC_VIEW_TRIM), expected);
    }
}

// An air pump in psi steps by 10 and stops at a catalog pressure on the way down.
TEST(SpinSteps, AirPressure)
{
    const auto pump = air_pump();
    const auto selection = view_criteria(0, 0);
    open_view<SinglePumpAnalyst> view(pump, selection, *first_curve_options(*pump, *selection, false));
    EXPECT_EQ(view.text(IDC_VIEW_TRIM), "100");
    view.spin(IDC_VIEW_TRIM_SPIN, false);
    EXPECT_EQ(view.text(IDC_VIEW_TRIM), "90");
    for (int i = 0; i < 3; ++i) view.spin(IDC_VIEW_TRIM_SPIN, false);
    EXPECT_EQ(view.text(IDC_VIEW_TRIM), "60") << "stopped at the 60 psi curve";
}

namespace {

std::shared_ptr<CPump> label_pump()
{
    auto container = std::make_shared<pumps::label_curve_container>(speeds_rpm(1750, 1750, 1000, 2000));
    pump_hydraulics h;
    double scale = 1.0;
    for (const char* label : {"A", "B", "C"}) {
        h.Curves.push_back(published(std::make_shared<LabelCurveType>(label, 1750u, false, ""),
                                     {{0, 60 * scale}, {100, 55 * scale}, {200, 45 * scale}, {300, 30 * scale}}));
        scale *= 0.85;
    }
    container->set_hydraulics(h);
    auto pump = std::make_shared<CPump>();
    pump->set_curves(container);
    return pump;
}

// A view whose configured hydraulics can lose the current curve from their list.
struct label_view : SinglePumpAnalyst {
    using SinglePumpAnalyst::SinglePumpAnalyst;
    void drop_current_curve()
    {
        auto& curves = configured.hydraulics.hydraulics.Curves;
        for (auto it = curves.begin(); it != curves.end(); ++it)
            if ((*it).get_basis()->equals(*configured.hydraulics.options->curve)) {
                curves.erase(it);
                return;
            }
    }
};

std::string label_of(const SinglePumpAnalyst& view)
{
    return dynamic_cast<const LabelCurveType&>(*view.get_configured_hydraulics().options->curve).get_label();
}

} // namespace

// Label curves step through the catalog curves and keep the label at either end; a current
// curve missing from the list is logged and changes nothing.
TEST(SpinSteps, LabelCurves)
{
    const auto pump = label_pump();
    const auto selection = view_criteria(0, 0);
    open_view<label_view> view(pump, selection, *first_curve_options(*pump, *selection));
    EXPECT_TRUE(view.visible(IDC_VIEW_CURVE_LABEL));
    EXPECT_FALSE(view.visible(IDC_VIEW_TRIM));
    EXPECT_EQ(view.text(IDC_VIEW_TRIM_CAPTION), "Curve:");
    view.spin(IDC_VIEW_TRIM_SPIN, true);
    EXPECT_EQ(label_of(*view.view), "A") << "the first curve keeps its label";
    view.spin(IDC_VIEW_TRIM_SPIN, false);
    EXPECT_EQ(label_of(*view.view), "B");
    view.spin(IDC_VIEW_TRIM_SPIN, false);
    view.spin(IDC_VIEW_TRIM_SPIN, false);
    EXPECT_EQ(label_of(*view.view), "C") << "the last curve keeps its label";
    EXPECT_EQ(view.text(IDC_VIEW_CURVE_LABEL), view.view->get_configured_hydraulics().curve.get_label(nullptr));

    view.view->drop_current_curve();
    const tdr::testing::log_capture log;
    view.spin(IDC_VIEW_TRIM_SPIN, true);
    EXPECT_EQ(label_of(*view.view), "C");
    EXPECT_TRUE(log.contains("Did not find current curve in hydraulics.Curves")) << log.text();
}

} // namespace spin_steps_test
