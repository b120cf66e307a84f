// CPump::configure of a four-curve demonstration pump through the whole chain: water, a 100 cSt
// oil, and three listed stages in the oil. Microseconds per call; a search configures about ten
// times per candidate pump.
#include "../samples/demo_catalog.h"

#include <tdr/datatables/fluid.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace tdr::pump_catalog;

namespace {

// Only the name, density and viscosity vary between the liquids; temperature and the first
// pressure keep their default values.
std::shared_ptr<CFluid> liquid(const char* name, double kg_per_m3, double cst)
{
    auto f = std::make_shared<CFluid>();
    f->SetUserFluidValues(name, 3, UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(), UnitValue<DENSITY>(1, kg_per_m3),
                          UnitValue<VISCOSITY>(1, cst), UnitValue<PRESSURE>(0, 0.5), 0.0);
    return f;
}

// Times all the rounds as one stretch and divides, so the clock is read only twice. The heads are
// summed, printed and returned, which keeps the compiler from dropping configure calls whose
// result nobody uses.
double time_configure(const CPump& pump, const configuration::options& o, const char* what)
{
    const int rounds = 20000;
    double sink = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) sink += pump.configure(o).curve.get_pt(1).head().value();
    const auto us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    std::printf("configure, %s: %.3f us per call (checksum %g)\n", what, us / rounds, sink);
    return sink;
}

} // namespace

// Configures the same pump under three sets of options, each built from the one before, so the
// differences between the times show what the oil and then the stages add.
int main()
{
    const auto catalog = samples::make_demo_catalog();
    std::shared_ptr<CPump> pump;
    for (const auto& p : catalog->pumps)
        if (p->props.size == "4x6-13") pump = p;
    // Without the pump of this size there is nothing to measure.
    if (!pump) return 1;

    configuration::options water;
    // Between the published 13.25 and 12.1875 in trims.
    water.curve = std::make_shared<calcs::DiameterCurveType>(UnitValue<LENGTH>(4, 12.5), 1750u, false, "");
    water.trim_in_inches = true;
    water.fluid = liquid("water", 998.2060929, 1.0);
    // The copy shares the water case's curve and keeps its trim setting; only the fluid is
    // replaced.
    configuration::options oil = water;
    oil.fluid = liquid("oil", 900.0, 100.0);
    configuration::multi_stage_options staged;
    // Assigns just the base part of the staged options, which takes over curve, trim and fluid and
    // leaves the stage list to the calls below.
    static_cast<configuration::options&>(staged) = oil;
    // The same published curve serves for all three stages.
    const auto published = pump->get_hydraulics().Curves.front();
    for (int i = 0; i < 3; ++i) staged.add_stage(published, pump->materials, "", "", "stage");

    double sink = time_configure(*pump, water, "water");
    sink += time_configure(*pump, oil, "100 cSt");
    sink += time_configure(*pump, staged, "100 cSt, three listed stages");
    return sink > 0.0 ? 0 : 1;
}
