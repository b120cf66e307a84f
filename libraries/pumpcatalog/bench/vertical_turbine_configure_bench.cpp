// Configuring a three-stage vertical turbine (one 5-point bowl curve) in a 30 m well, without
// and with a column of a 1 in lineshaft in a 6 in pipe: microseconds per call. Every fit trial
// of a search pays this.
#include <tdr/datatables/fluid.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include "../tests/catalog/vertical_turbine_test_pump.h"

#include <chrono>
#include <cstdio>

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::calcs;

namespace {

std::shared_ptr<coupling::vertical_turbine_coupling> column()
{
    auto steel = std::make_shared<vertical_turbine::material>();
    steel->density = si<density_quantity>(7850.0);
    steel->modulus_of_elasticity = vertical_turbine::pressure_quantity::from_value(2.0e11);
    auto shaft = std::make_shared<vertical_turbine::lineshaft>();
    shaft->diameter = UnitValue<LENGTH>(4, 1.0);
    shaft->coupling_mass_per_length = vertical_turbine::mass_per_length_quantity::from_value(1.5);
    shaft->material = steel;
    return std::make_shared<coupling::vertical_turbine_coupling>(
        si<length_quantity>(30.0), shaft, nullptr,
        tdr::pipe_table::size(L"6 in", L"150 mm", si<length_quantity>(0.154), si<length_quantity>(0.007)),
        si<length_quantity>(4.6e-5));
}

double microseconds_per_configure(const CPump& pump, const configuration::options& o, double& sink)
{
    const int rounds = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) sink += pump.configure(o).curve.get_pt(1).head().value();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / rounds;
}

} // namespace

int main()
{
    const CPump pump = vertical_turbine_pump();
    configuration::simple_multi_stage_options o;
    o.curve = std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 8.0), 1770u, false, "");
    o.stages = 3;
    o.fluid = std::make_shared<CFluid>();
    o.fluid->SetUserFluidValues("well water", 3, UnitValue<TEMPERATURE>(0, 60.0), UnitValue<PRESSURE>(),
                                UnitValue<DENSITY>(1, 998.0), UnitValue<VISCOSITY>(0, 1.0), UnitValue<PRESSURE>(0, 0.5),
                                0.0);
    o.atmospheric_pressure = configuration::pressure_quantity::from_value(101325);
    o.well.setting_depth = si<length_quantity>(30.0);
    o.well.suction_pressure = configuration::pressure_quantity::from_value(2e5);

    double sink = 0.0;
    const double bare = microseconds_per_configure(pump, o, sink);
    o.coupling = column();
    const double coupled = microseconds_per_configure(pump, o, sink);
    std::printf("configure of a vertical turbine: %.2f us without its column, %.2f us with it (checksum %g)\n", bare,
                coupled, sink);
    return sink != 0.0 ? 0 : 1;
}
