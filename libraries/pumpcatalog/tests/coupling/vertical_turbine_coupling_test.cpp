/*
 * Tests the coupling between a vertical turbine pump and its driver: its value comparison,
 * visitors, storage and the transform it makes for a pump curve. The transform tests follow one
 * path: a coupling makes a factory, the options visit that factory, and the factory then makes a
 * transform that is applied to a bowl curve. Expected heads, thrusts and powers are worked out by
 * hand from the same inputs in SI units. The last tests cover what happens when an input or the
 * lineshaft is absent.
 */
#include "../archive_helpers.h"
#include "../transforms/vt_loss_fixtures.h"
#include "../vertical_turbine/vt_fixtures.h"

#include <tdr/datatables/fluid.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/calcs/transforms/column_loss_transforms.h>
#include <tdr/pumpcatalog/calcs/transforms/vertical_turbine_transforms.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling_transform.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <boost/serialization/utility.hpp>

#include <functional>

namespace vertical_turbine_coupling_test {

using namespace pumpcatalog_test;
using tdr::pump_catalog::length_quantity;
using tdr::pump_catalog::coupling::coupling;
using tdr::pump_catalog::coupling::vertical_turbine_coupling;

namespace {

// The shaft index picks a lineshaft of the fixture, and the optional seal is its second one.
// Lineshaft and seal are shared with the fixture, not copied, which the storage test depends on.
vertical_turbine_coupling make_coupling(const vt_fixture& f, std::size_t shaft_index, bool with_seal)
{
    return vertical_turbine_coupling(length_quantity::from_value(30.0), f.data.lineshafts[shaft_index],
                                     with_seal ? f.data.seals[1] : nullptr,
                                     column_pipes().schedules[0].size_table[1], length_quantity::from_value(4.6e-5));
}

// Knows only the base type, so its counter shows that a coupling falls back to the base visit when
// the visitor has no overload for the kind.
struct counting_visitor : tdr::utility::visitor, tdr::utility::visitor_of<const coupling> {
    void visit(const coupling&) override { ++base; }
    int base = 0;
};

// Can take both the kind and the base. The using declaration keeps the inherited overload visible,
// since the visit declared here would otherwise hide it.
struct vt_visitor : counting_visitor, tdr::utility::visitor_of<const vertical_turbine_coupling> {
    void visit(const vertical_turbine_coupling& c) override { depth = c.setting_depth.value(); }
    using counting_visitor::visit;
    double depth = 0;
};

} // namespace

TEST(VerticalTurbineCoupling, EqualityByValue)
{
    vt_fixture f;
    vt_fixture g;
    const vertical_turbine_coupling c = make_coupling(f, 0, true);
    // Distinct lineshaft and seal objects of equal content.
    EXPECT_TRUE(c.equals(make_coupling(g, 0, true)));
    // The clone is compared through the base interface, so it has to keep the dynamic type as well
    // as the values.
    EXPECT_TRUE(c.equals(*c.clone()));

    struct Case {
        const char* what;
        std::function<void(vertical_turbine_coupling&)> change;
    };
    const Case changes[] = {
        {"depth", [](vertical_turbine_coupling& c) { c.setting_depth = length_quantity::from_value(31.0); }},
        {"lineshaft", [&](vertical_turbine_coupling& c) { c.shaft = f.data.lineshafts[1]; }},
        {"no lineshaft", [](vertical_turbine_coupling& c) { c.shaft = nullptr; }},
        {"seal", [&](vertical_turbine_coupling& c) { c.seal = f.data.seals[0]; }},
        {"no seal", [](vertical_turbine_coupling& c) { c.seal = nullptr; }},
        {"column pipe", [](vertical_turbine_coupling& c) { c.column_pipe.label_in = L"10 in"; }},
        {"roughness", [](vertical_turbine_coupling& c) { c.column_pipe_roughness = length_quantity::from_value(0); }},
    };
    // Each case starts from a fresh copy and changes one member, so a failure names the member
    // that equals overlooks. Both directions are compared because a null lineshaft or seal may
    // stand on either side.
    for (const Case& k : changes) {
        vertical_turbine_coupling changed = c;
        k.change(changed);
        EXPECT_FALSE(c.equals(changed)) << k.what;
        EXPECT_FALSE(changed.equals(c)) << k.what;
    }

    // A minimal second kind of coupling. Comparing against it must give false, not throw, so
    // equals has to look at the dynamic type before it reads members.
    struct other_kind : coupling {
        bool equals(const coupling&) const override { return false; }
        std::shared_ptr<coupling> clone() const override { return nullptr; }
        std::shared_ptr<tdr::pump_catalog::coupling::coupling_transform_factory> make_transform_factory() const override
        {
            return nullptr;
        }
    };
    EXPECT_FALSE(c.equals(other_kind()));
}

TEST(VerticalTurbineCoupling, VisitorsOfTheKindOrOfTheBase)
{
    vt_fixture f;
    const vertical_turbine_coupling c = make_coupling(f, 0, false);
    vt_visitor kind;
    c.accept(kind);
    EXPECT_EQ(kind.depth, 30.0);
    // The specific overload was chosen, and the base overload was not called in addition.
    EXPECT_EQ(kind.base, 0);
    counting_visitor base;
    c.accept(base);
    EXPECT_EQ(base.base, 1);
}

TEST(VerticalTurbineCoupling, StoredWithTheColumnDataItCameFrom)
{
    // The column data comes first in the pair, so its lineshafts and seals are already in the
    // archive when the coupling is written and can be referred to as the same objects.
    vt_fixture f;
    using stored = std::pair<column_data, std::shared_ptr<coupling>>;
    // The coupling is stored through a pointer to its base, so loading must recreate the derived
    // type from the archive alone.
    const stored original(column_data(f.data.lineshafts, column_pipes(), f.data.seals),
                          make_coupling(f, 1, true).clone());
    for (const stored& loaded : {text_round_trip(original), xml_round_trip(original)}) {
        ASSERT_TRUE(loaded.second);
        // The cast to a reference throws if another type was loaded, which fails the test before
        // any member is read.
        const auto& c = dynamic_cast<const vertical_turbine_coupling&>(*loaded.second);
        EXPECT_TRUE(c.equals(*original.second));
        // One lineshaft and one seal object, shared with the column data.
        EXPECT_EQ(c.shaft.get(), loaded.first.lineshafts[1].get());
        EXPECT_EQ(c.seal.get(), loaded.first.seals[1].get());
        // Asks the loaded seal about the loaded lineshaft, which covers the seal's data as well as
        // its identity.
        ASSERT_TRUE(c.seal->sleeve_area(c.shaft));
        EXPECT_DOUBLE_EQ(c.seal->sleeve_area(c.shaft)->value(), 0.0017);
    }
    // The class name is part of the stored format: an archive written under one name cannot be
    // loaded once the type is registered under another.
    EXPECT_NE(to_xml(original, "item").find("class_name=\"tdr::pump_catalog::coupling::vertical_turbine_coupling\""),
              std::string::npos);
}

namespace {

using namespace tdr::pump_catalog::calcs::transforms;
using tdr::pump_catalog::calcs::curve_basis_geometry;
using tdr::pump_catalog::calcs::curve_point;
using tdr::pump_catalog::calcs::performance_curve;
using tdr::pump_catalog::calcs::SpeedCurveType;
using tdr::pump_catalog::configuration::options;
using tdr::pump_catalog::configuration::simple_multi_stage_options;

// The first argument of each UnitValue is a unit index, so a value and its index have to be
// changed together.
std::shared_ptr<CFluid> fluid(double viscosity_pa_s, double kg_per_m3)
{
    auto f = std::make_shared<CFluid>();
    f->SetUserFluidValues("test liquid", 3, UnitValue<TEMPERATURE>(0, 60.0), UnitValue<PRESSURE>(),
                          UnitValue<DENSITY>(1, kg_per_m3), UnitValue<VISCOSITY>(2, viscosity_pa_s),
                          UnitValue<PRESSURE>(0, 0.5), 0.0);
    return f;
}

// A 0.05 m lineshaft (stored in metres) in a column of 0.2 m bore, set at 30 m.
vertical_turbine_coupling annulus_coupling(std::shared_ptr<const seal_type> seal = nullptr)
{
    // Each call makes a new lineshaft object, so no seal made elsewhere can already list it. The
    // diameter given to shaft() is replaced on the next line.
    auto s = shaft(1.0, steel());
    s->diameter = UnitValue<LENGTH>(0, 0.05);
    return vertical_turbine_coupling(length_quantity::from_value(30.0), s, std::move(seal),
                                     tdr::pipe_table::size(L"8 in", L"200 mm", length_quantity::from_value(0.2),
                                                           length_quantity::from_value(0.008)),
                                     length_quantity::from_value(4.6e-5));
}

// Options of three stages in a well of the given depth with 2 bar suction.
simple_multi_stage_options well_options(double depth, std::shared_ptr<CFluid> f)
{
    simple_multi_stage_options o;
    o.stages = 3;
    o.fluid = std::move(f);
    o.atmospheric_pressure = tdr::pump_catalog::configuration::pressure_quantity::from_value(101325);
    o.well.setting_depth = length_quantity::from_value(depth);
    o.well.suction_pressure = tdr::pump_catalog::configuration::pressure_quantity::from_value(2e5);
    return o;
}

std::shared_ptr<transform_pump> transform_for(const vertical_turbine_coupling& c, const options& o)
{
    // The factory is itself a visitor: it collects what it needs while the options accept it, so
    // the visit must come before make_transform. The result is null if something needed was not
    // collected.
    const auto factory = c.make_transform_factory();
    o.accept(*factory);
    return factory->make_transform();
}

// A bowl curve at 1750 rpm with the geometry the thrust needs: 200 kg bowls, a 50 kg shaft of
// 40 mm, 1.5 m high.
performance_curve bowl_curve()
{
    curve_basis_geometry geometry;
    geometry.mass = tdr::pump_catalog::mass_quantity::from_value(200.0);
    geometry.shaft_mass = tdr::pump_catalog::mass_quantity::from_value(50.0);
    geometry.shaft_diameter = length_quantity::from_value(0.04);
    geometry.bowl_height = length_quantity::from_value(1.5);
    performance_curve c(std::make_shared<SpeedCurveType>(1750u, UnitValue<LENGTH>(4, 8.0), false, ""), 0, geometry);
    // Columns are flow, head, efficiency and power. Point 0 has no flow and therefore no friction;
    // point 1, at 0.01 m³/s, is the one most checks read.
    const double rows[][4] = {{0.0, 80, 0.0, 6000}, {0.01, 70, 70, 10000}};
    for (const auto& r : rows) {
        curve_point p;
        p.set_flow(tdr::pump_catalog::flow_quantity::from_value(r[0]));
        p.set_head(length_quantity::from_value(r[1]));
        p.set_efficiency(r[2]);
        p.set_power(tdr::pump_catalog::power_quantity::from_value(r[3]));
        p.set_hydraulic_thrust(tdr::pump_catalog::force_quantity::from_value(5000.0));
        c.push_back(p);
    }
    return c;
}

} // namespace

TEST(VerticalTurbineCoupling, AnnulusOfColumnAndLineshaft)
{
    using namespace vt_loss_fixtures;
    // Hydraulic diameter 0.15 m and flow area 0.029452 m²: laminar, where the loss is exact ...
    EXPECT_NEAR(annulus_area, 0.029452, 5e-7);
    // At 0.01 m³/s the velocity is about 0.34 m/s, and with 1 Pa·s the Reynolds number is about
    // 51, far below the turbulent range.
    EXPECT_NEAR(annulus_coupling().column_head_loss(1.0, 1000.0)->calculate_head_loss_per_length(tdr::pump_catalog::flow_quantity::from_value(0.01)),
                laminar_loss_per_metre(0.01, 1.0, 1000.0), 1e-15);
    // ... and turbulent water, against Colebrook's equation.
    const double water = annulus_coupling().column_head_loss(0.001, 998.0)->calculate_head_loss_per_length(tdr::pump_catalog::flow_quantity::from_value(0.05));
    // Here the Reynolds number is about 254 000. The tolerance is 0.2 percent of the loss, not the
    // near-exact match of the laminar case.
    EXPECT_NEAR(water, colebrook_loss_per_metre(0.05, 0.001, 998.0, 4.6e-5), 2e-3 * water);
    // Without flow the Reynolds number is 0, so the result must be a plain 0 and not a division by
    // it.
    EXPECT_EQ(annulus_coupling().column_head_loss(0.001, 998.0)->calculate_head_loss_per_length(tdr::pump_catalog::flow_quantity::from_value(0)), 0.0);
}

TEST(VerticalTurbineCoupling, TransformIsFrictionLiftThrustAndPowerInThatOrder)
{
    // The order carries data: sleeve thrust is figured from the head left after friction and lift,
    // and the power step adds a loss in proportion to the total thrust.
    const auto t = transform_for(annulus_coupling(), well_options(30.0, fluid(1.0, 1000.0)));
    const auto* chain = dynamic_cast<const composite_transform*>(t.get());
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->transforms.size(), 4u);
    EXPECT_TRUE(dynamic_cast<const dynamic_loss_transform*>(chain->transforms[0].get()));
    EXPECT_TRUE(dynamic_cast<const static_loss_transform*>(chain->transforms[1].get()));
    EXPECT_TRUE(dynamic_cast<const total_thrust_transform*>(chain->transforms[2].get()));
    EXPECT_TRUE(dynamic_cast<const vertical_turbine_power_transform*>(chain->transforms[3].get()));
}

TEST(VerticalTurbineCoupling, LossesUseTheCouplingsDepthThrustAndPowerTheWells)
{
    using namespace vt_loss_fixtures;
    const double pi = 3.141592653589793;
    // Revolutions per second, about 29.17, as the power terms below expect.
    const double n = 1750.0 / 60.0;
    // The coupling is set at 30 m, the well says 40 m: 28.5 m of column for the losses,
    // 38.5 m of lineshaft for the weights and the friction.
    performance_curve c = bowl_curve();
    // apply changes the curve in place, so the checks below read the same object.
    transform_for(annulus_coupling(), well_options(40.0, fluid(1.0, 1000.0)))->apply(c);

    // Both lengths are a setting depth less the 1.5 m bowl height: 30 - 1.5 = 28.5 and 40 - 1.5 =
    // 38.5. The last 28.5 is the static lift, one metre of head for each metre of column.
    const double head = 70 - 28.5 * laminar_loss_per_metre(0.01, 1.0, 1000.0) - 28.5;
    EXPECT_NEAR(c.get_pt(1).head().value(), head, 1e-12);
    // Only the lift applies at zero flow, which leaves 51.5 m.
    EXPECT_DOUBLE_EQ(c.get_pt(0).head().value(), 80 - 28.5);

    // 2451.6625 N is the weight of the bowls and the pump shaft, 250 kg times 9.80665. The second
    // term is the lineshaft as a steel cylinder of 7850 kg/m³.
    const double weights = 2451.6625 + 0.05 * 0.05 * pi / 4 * 38.5 * 7850 * g + 38.5 * 1.5 * g;
    // The suction pressure acts on the 40 mm pump shaft, not the 50 mm lineshaft, and relieves the
    // thrust by about 251 N.
    const double thrust = 5000 - pi / 4 * 0.04 * 0.04 * 2e5 + weights;
    ASSERT_TRUE(c.get_pt(1).total_thrust());
    EXPECT_NEAR(c.get_pt(1).total_thrust()->value(), thrust, 1e-9);
    // Comes to about 1810 W over 38.5 m. The thrust adds its own share in the next check, 0.00078
    // W per newton and revolution per second.
    const double lineshaft = std::pow(0.05, 1.89) * 463.819 * n * 38.5;
    EXPECT_NEAR(c.get_pt(1).power()->value(), 10000 + lineshaft + 0.00078 * thrust * n, 1e-9);
}

TEST(VerticalTurbineCoupling, SealSleeveThrustOnlyWhereTheSealKnowsTheLineshaft)
{
    using namespace vt_loss_fixtures;
    // Builds a new curve for each seal, because a curve that has been through a transform already
    // carries its losses.
    const auto thrust_with = [](std::shared_ptr<const seal_type> seal) {
        performance_curve c = bowl_curve();
        transform_for(annulus_coupling(std::move(seal)), well_options(30.0, fluid(1.0, 1000.0)))->apply(c);
        return c.get_pt(1).total_thrust()->value();
    };
    const double unsealed = thrust_with(nullptr);
    // Listed for another lineshaft only: no area, no sleeve thrust.
    const auto other = shaft(1.0, steel());
    // Compared exactly: a seal that returns no area must give the same thrust as no seal at all.
    EXPECT_EQ(thrust_with(std::make_shared<lineshaft_listed_seal>(
                  "M", "M", "M", lineshaft_listed_seal::area_map{{other, area_quantity::from_value(0.01)}})),
              unsealed);
    // The stored diameter number 0.05 times 0.02: 0.001 m² under the pump's and the suction pressure.
    const double head = 70 - 28.5 * laminar_loss_per_metre(0.01, 1.0, 1000.0) - 28.5;
    // The sleeve lowers the thrust. Suction counts above atmospheric pressure, so its part is
    // (200000 - 101325) * 0.001, about 98.7 N, and the rest comes from the reduced head.
    EXPECT_NEAR(thrust_with(std::make_shared<function_seal>("F", "F", "F", 0.02)),
                unsealed - (1000 * g * head + 2e5 - 101325) * 0.001, 1e-9);
}

TEST(VerticalTurbineCoupling, NoTransformWithoutAllItsInputs)
{
    struct Case {
        const char* what;
        std::function<std::shared_ptr<transform_pump>()> make;
    };
    const vertical_turbine_coupling c = annulus_coupling();
    // Each case leaves out something different, and the answer is a null transform, not an
    // exception.
    const Case cases[] = {
        {"never visited", [&] { return c.make_transform_factory()->make_transform(); }},
        {"plain options: no well", [&] {
             options o;
             o.fluid = fluid(0.001, 998.0);
             return transform_for(c, o);
         }},
        {"options without a fluid", [&] { return transform_for(c, well_options(30.0, nullptr)); }},
        {"well settings alone", [&] {
             auto factory = c.make_transform_factory();
             // Visits with the well part only, so the factory has a depth and a suction pressure
             // but never sees the options that hold the fluid.
             well_options(30.0, nullptr).well.accept(*factory);
             return factory->make_transform();
         }},
    };
    for (const Case& k : cases) EXPECT_FALSE(k.make()) << k.what;
    // The same coupling with complete options does give a transform, so the nulls above come from
    // the absent inputs.
    EXPECT_TRUE(transform_for(c, well_options(30.0, fluid(0.001, 998.0))));
}

TEST(VerticalTurbineCoupling, CouplingWithoutLineshaftIsRefused)
{
    // Must exist before the calls that throw, or their message would not be captured.
    tdr::testing::log_capture log;
    vertical_turbine_coupling c = annulus_coupling();
    c.shaft = nullptr;
    // The annulus has no inner diameter without a lineshaft. Unlike absent options, which give
    // null, this is an error in the coupling itself and throws on both paths.
    EXPECT_THROW(c.column_head_loss(0.001, 998.0), std::invalid_argument);
    EXPECT_THROW(transform_for(c, well_options(30.0, fluid(0.001, 998.0))), std::invalid_argument);
    EXPECT_TRUE(log.contains("A vertical turbine coupling must have a lineshaft."));
}

} // namespace vertical_turbine_coupling_test
