// What a magnetic drive or a vertical turbine's column adds to a result's fields.

#include "result_fixtures.h"
#include "../vertical_turbine/vt_fixtures.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/transforms/column_loss_transforms.h>
#include <tdr/pumpcatalog/coupling/magnetic_coupling.h>
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <string>

namespace coupling_fields_test {

using namespace result_fixtures;
using tdr::pump_catalog::coupling::magnetic_coupling;
using tdr::pump_catalog::coupling::magnetic_pump;
using tdr::pump_catalog::coupling::vertical_turbine_coupling;
namespace unit_ids = tdr::datatables::unit_ids;

namespace {

// The column pipe of 6 in (0.154 m bore) set at 30 m, with the 1 in or the 1.5 in lineshaft.
std::shared_ptr<vertical_turbine_coupling> column(const pumpcatalog_test::vt_fixture& f, std::size_t shaft)
{
    return std::make_shared<vertical_turbine_coupling>(length_quantity::from_value(30.0), f.data.lineshafts[shaft],
                                                       nullptr, pumpcatalog_test::column_pipes().schedules[0].size_table[0],
                                                       length_quantity::from_value(4.6e-5));
}

// The pump's 10 in configuration with the coupling in its option set; the bowls 1.5 m high,
// the largest impeller thrust 10 kN when asked for.
configured_pump with_coupling(const CPump& pump, std::shared_ptr<coupling::coupling> c, bool thrusts = false,
                              double bowl_height = 1.5)
{
    configured_pump cp = configure_on(pump);
    cp.hydraulics.options->coupling = std::move(c);
    auto& curve = cp.hydraulics.curve;
    curve.get_geometry().bowl_height = si<length_quantity>(bowl_height);
    for (std::size_t i = 0; i < curve.size(); ++i)
        if (thrusts) curve.points()[i].set_hydraulic_thrust(force_quantity::from_value(i == 1 ? 10000.0 : 8000.0));
    return cp;
}

std::shared_ptr<CPumpSelection> in_units(double gpm, double ft, bool us, int length_unit, int head_unit)
{
    auto s = criteria(gpm, ft, us);
    s->get_units()->SetUserUnit(LENGTH, length_unit);
    s->get_units()->SetUserUnit(HEAD, head_unit);
    return s;
}

const std::vector<std::string> column_fields = {"column_diameter", "lineshaft_diameter", "lineshaft_material",
                                                "net_shaft_elongation", "column_loss_at_design_flow"};

} // namespace

TEST(CouplingFields, TheMagnetTheSizingChoseReplacesThePumpsIdentity)
{
    auto pump = diameter_pump();
    pump->props.vendor_id = "PUMP-V";
    pump->props.size = "1x2";
    // The catalog's setting puts the magnet's name into the vendor id.
    const coupling::settings_map settings = {{"AddedHP", "Loss"}, {"VendorID", "Magnet"}};
    auto table = std::make_shared<CTextTable>();
    table->LoadText("TYPE\tSPEED\tSIZE\tTEMPERATURE\tPOWER\tMagnet\tLoss\nMD\t1750\t1x2\t250\t5\tB5\t0.2\n", '\t');
    const magnetic_pump sizing(table, 200, "1x2", "MD", "", "IMP", speed_quantity::from_value(1750 / 60.0), settings);
    const auto magnet = std::make_shared<magnetic_coupling>(sizing, 4, table, settings);
    ASSERT_EQ(magnet->magnet.vendor_id, "B5");

    recording_sink sink;
    collect_fields(*pump, with_coupling(*pump, magnet), *criteria(200, 40), sink, {}, false);
    EXPECT_EQ(sink.texts_of("Curve"), (std::vector<std::string>{"PUMP-V", "B5"}));
    EXPECT_EQ(sink.texts_of("Impeller"), (std::vector<std::string>{"---", "IMP"}));
    EXPECT_EQ(sink.texts_of("Size"), (std::vector<std::string>{"1x2", "1x2"}));
    const auto f = fields_of(*pump, with_coupling(*pump, magnet), *criteria(200, 40));
    EXPECT_EQ(f.at("Curve"), "B5");
    for (const auto& n : column_fields) EXPECT_EQ(f.count(n), 0u) << n;
}

TEST(CouplingFields, ColumnLineshaftAndElongationOfAVerticalTurbine)
{
    pumpcatalog_test::vt_fixture vt;
    const auto pump = diameter_pump();
    // Inches as the length unit: the lineshaft's own unit, every digit kept.
    const auto f = fields_of(*pump, with_coupling(*pump, column(vt, 1), true), *in_units(200, 40, true, unit_ids::inch, unit_ids::feet));
    EXPECT_EQ(f.at("column_diameter"), "6 in");
    EXPECT_EQ(f.at("lineshaft_diameter"), "1.5");
    EXPECT_EQ(f.at("lineshaft_material"), "C1045");
    // 10 kN stretch a 1.5 in steel shaft and the 6 in column over 28.5 m, the shaft net of
    // the column: 1.5 in is 0.0381 m, shaft area pi/4 x 0.0381², column area
    // pi/4 x (0.168² - 0.154²), both 200 GPa.
    const double shaft_area = 3.141592653589793 / 4 * 0.0381 * 0.0381;
    const double column_area = 3.141592653589793 / 4 * (0.168 * 0.168 - 0.154 * 0.154);
    const double stretch_m = 10000.0 * 28.5 / 2.0e11 * (1 / shaft_area - 1 / column_area);
    EXPECT_NEAR(std::stod(f.at("net_shaft_elongation")), stretch_m / 0.0254, 1e-9);

    // Millimetres and the metric column label.
    const auto metric = fields_of(*pump, with_coupling(*pump, column(vt, 1), true), *in_units(200, 40, false, unit_ids::millimetre, unit_ids::metres));
    EXPECT_EQ(metric.at("column_diameter"), "150 mm");
    EXPECT_NEAR(std::stod(metric.at("lineshaft_diameter")), 38.1, 1e-12);
    EXPECT_NEAR(std::stod(metric.at("net_shaft_elongation")), stretch_m * 1000, 1e-9);

    // Points without thrust still stretch nothing, and say so.
    const auto thrustless = fields_of(*pump, with_coupling(*pump, column(vt, 1), false), *in_units(200, 40, true, unit_ids::inch, unit_ids::feet));
    EXPECT_EQ(thrustless.at("net_shaft_elongation"), "0");
}

TEST(CouplingFields, NumbersKeepSeventeenDigits)
{
    pumpcatalog_test::vt_fixture vt;
    const auto pump = diameter_pump();
    auto c = column(vt, 1);
    auto shaft = std::make_shared<tdr::pump_catalog::vertical_turbine::lineshaft>(*c->shaft);
    shaft->diameter = UnitValue<LENGTH>(4, 1.1);
    c->shaft = shaft;
    const auto f = fields_of(*pump, with_coupling(*pump, c), *in_units(200, 40, true, unit_ids::inch, unit_ids::feet));
    EXPECT_EQ(f.at("lineshaft_diameter"), "1.1000000000000001");
}

TEST(CouplingFields, ColumnLossAtTheDesignFlowInMetresOrElseFeet)
{
    pumpcatalog_test::vt_fixture vt;
    const auto pump = diameter_pump();
    const auto cp = with_coupling(*pump, column(vt, 1));
    auto loss_in = [&](bool us, int head_unit) {
        return std::stod(fields_of(*pump, cp, *in_units(300, 40, us, unit_ids::inch, head_unit)).at("column_loss_at_design_flow"));
    };
    const double metres = loss_in(false, unit_ids::metres);
    // 300 gpm up the annulus between a 0.154 m bore and a 0.0381 m shaft over the 28.5 m
    // above the bowls: 0.0189 m³/s through 0.01749 m² is 1.082 m/s; the hydraulic diameter
    // 0.1159 m gives Reynolds 125,000 in water of 1 cP, and Colebrook with 0.046 mm roughness
    // a friction factor of 0.0193: 0.0193 x 28.5 / 0.1159 x 1.082² / 19.61 = 0.283 m.
    EXPECT_NEAR(metres, 0.283, 0.01);
    EXPECT_NEAR(loss_in(true, unit_ids::feet), metres / 0.3048, 1e-9 * metres);
    // A pressure is no column height: feet then, in either unit system.
    EXPECT_NEAR(loss_in(true, unit_ids::psi), metres / 0.3048, 1e-9 * metres);
    EXPECT_NEAR(loss_in(false, unit_ids::kilopascals), metres / 0.3048, 1e-9 * metres);
    // Twice the flow: 1.050 m by the same reckoning, with a friction factor of 0.0179.
    const double doubled =
        std::stod(fields_of(*pump, cp, *in_units(600, 40, false, unit_ids::millimetre, unit_ids::metres)).at("column_loss_at_design_flow"));
    EXPECT_NEAR(doubled, 1.050, 0.035);
}

TEST(CouplingFields, MissingPartsCostOnlyTheirOwnFields)
{
    tdr::testing::log_capture log;
    pumpcatalog_test::vt_fixture vt;
    const auto pump = diameter_pump();

    // No lineshaft: neither its fields nor an elongation; the column loss cannot be computed.
    auto shaftless = column(vt, 1);
    shaftless->shaft = nullptr;
    recording_sink sink;
    collect_fields(*pump, with_coupling(*pump, shaftless, true), *criteria(200, 40), sink, {}, false);
    std::vector<std::string> written;
    for (const auto& c : sink.calls)
        if (std::find(column_fields.begin(), column_fields.end(), c.first) != column_fields.end())
            written.push_back(c.first + "=" + c.second);
    EXPECT_EQ(written, (std::vector<std::string>{"column_diameter=6 in", "column_loss_at_design_flow=---"}));

    // Bowls taller than the setting depth: the elongation is missing, the walk goes on.
    const auto deep = fields_of(*pump, with_coupling(*pump, column(vt, 1), true, 31.0), *criteria(200, 40));
    EXPECT_EQ(deep.at("net_shaft_elongation"), "---");
    EXPECT_NE(deep.at("column_loss_at_design_flow"), "---");
    EXPECT_EQ(deep.at("thrust_k_factor"), "---");
    EXPECT_EQ(deep.count("specific_energy"), 1u);

    // No design point: no flow to take the loss at.
    const auto no_duty = fields_of(*pump, with_coupling(*pump, column(vt, 1)), *criteria(0, 0));
    EXPECT_EQ(no_duty.at("column_loss_at_design_flow"), "---");
    EXPECT_EQ(no_duty.at("column_diameter"), "6 in");
    EXPECT_TRUE(log.contains("no design point")) << log.text();
}

} // namespace coupling_fields_test
