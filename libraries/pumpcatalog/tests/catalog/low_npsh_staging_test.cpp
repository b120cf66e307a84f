// A low-NPSH first stage taken from another catalog pump in front of the regular stages.

#include "../search/speed_test_pumps.h"

#include <tdr/pumpcatalog/calcs/transforms/transform_pump.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace low_npsh_staging_test {

using namespace speed_test_pumps;
using tdr::pump_catalog::configuration::low_npsh_multi_stage_options;

namespace {

// Kept as text because the options carry the id in this form, while the pump's link map is keyed
// by the parsed id. Both sides come from this one constant, so they match.
const char low_npsh_id[] = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";

// The one-trim pump's curve with its heads scaled, and a fixed minimum flow in m³/s.
std::shared_ptr<CPump> trim_pump(const char* size, double head_scale, double min_flow)
{
    // The hydraulics are edited in a local copy, so the scaled heads and the minimum flow take
    // effect only when the cloned container is handed back through set_curves.
    auto pump = std::make_shared<CPump>(one_trim_pump(false));
    pump_hydraulics h = pump->get_hydraulics();
    for (auto& p : h.Curves.front().points()) p.set_head(p.head() * head_scale);
    h.MinFlow = minimum_flow(si<flow_quantity>(min_flow));
    auto container = pump->get_curves().clone();
    container->set_hydraulics(h);
    pump->set_curves(container);
    pump->props.size = size;
    return pump;
}

// The material itself is the same on each call. Only the correction factor differs, so a
// difference between two configured curves comes from that factor.
configuration::material_choice impeller(double factor)
{
    return std::make_pair(materials::material{"I", "I", "I"}, materials::correction_factors{factor});
}

} // namespace

TEST(LowNpshStaging, FirstStageFromTheLinkedPump)
{
    const auto main = trim_pump("MAIN", 1.0, 0.001);
    const auto low = trim_pump("LOW", 0.6, 0.002);
    // Without this link the id in the options would name no pump that main knows.
    main->low_npsh_pumps[boost::uuids::string_generator()(low_npsh_id)] = low;

    low_npsh_multi_stage_options o;
    o.curve = std::make_shared<DiameterCurveType>(inches(10), 1750u, false, "");
    o.trim_in_inches = true;
    // Two added stages behind the first one give three in all. That is why the expected head below
    // is twice the main pump's plus once the low pump's.
    o.number_of_add_stages = 2;
    o.low_npsh_pump_guid = low_npsh_id;
    o.low_npsh_impeller_curve = std::make_shared<DiameterCurveType>(inches(10), 1750u, false, "");
    o.impeller_material = impeller(0.95);
    // The low-NPSH stage has its own impeller.
    o.low_npsh_impeller_material = impeller(0.9);
    const auto h = main->configure(o);

    // The two pumps configured apart, each with its own impeller.
    options main_alone = trim_options(1750);
    main_alone.trim_in_inches = true;
    main_alone.impeller_material = impeller(0.95);
    options low_alone = main_alone;
    low_alone.impeller_material = impeller(0.9);
    const performance_curve one = main->configure(main_alone).curve;
    const performance_curve first = low->configure(low_alone).curve;

    ASSERT_GE(h.curve.size(), 3u);
    // Heads of stages in series add at equal flow. Each point of the staged curve is therefore
    // compared with both single-pump curves read at that point's own flow.
    for (const auto& p : h.curve.points()) {
        const auto h_main = one.head_at_flow(p.flow(), false, false);
        const auto h_low = first.head_at_flow(p.flow(), false, false);
        // Both lookups are optional, so this stops the test before an empty one is dereferenced
        // below.
        ASSERT_TRUE(h_main && h_low) << p.flow().value();
        EXPECT_NEAR(p.head().value(), 2 * h_main->value() + h_low->value(), 1e-9) << p.flow().value();
    }

    const auto* label = dynamic_cast<const LabelCurveType*>(h.curve.get_basis().get());
    ASSERT_TRUE(label);
    // The first stage comes first in the label, each pump with its own size and trim.
    EXPECT_EQ(label->to_string(nullptr), "LOW, 10 / MAIN, 10");
    EXPECT_EQ(label->rpm(), 1750u);
    ASSERT_TRUE(h.curve.get_cached_flow());
    // The result carries the low pump's minimum flow of 0.002, not the main pump's 0.001.
    EXPECT_NEAR(h.curve.get_cached_flow()->value(), 0.002, 1e-12);
    EXPECT_TRUE(h.flag);
    ASSERT_EQ(h.hydraulics.Curves.size(), 1u);
    EXPECT_TRUE(dynamic_cast<const LabelCurveType*>(h.hydraulics.Curves.front().get_basis().get()));

    // The staging answers the stage count with the low-NPSH stage.
    auto base = main->configure_without_transforms(o);
    tdr::pump_catalog::calcs::transforms::composite_transform none;
    // The answer is the total, one low-NPSH stage plus two added ones, and not the 2 that was set
    // in the options.
    EXPECT_EQ(o.apply_stages(*main, base, UnitValue<DENSITY>(0, 62.3159837), 1.6, none), 3);
    EXPECT_EQ(o.stage_count(), 3);
}

} // namespace low_npsh_staging_test
