#pragma once
// Criteria of a benchmark search of the demonstration catalog: water, US units, every pump type
// and speed of the catalog, the duty point given.

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <memory>

inline void demo_criteria(CPumpSelection& criteria, const tdr::pump_catalog::CPumpCatalog& catalog, double gpm,
                          double ft)
{
    auto water = std::make_shared<CFluid>();
    water->SetUserFluidValues("water", 3, UnitValue<TEMPERATURE>(0, 68.0), UnitValue<PRESSURE>(),
                              UnitValue<DENSITY>(1, 998.2), UnitValue<VISCOSITY>(0, 1.0), UnitValue<PRESSURE>(0, 0.3),
                              1.0);
    criteria.reset(water, std::make_shared<Units>(US_UNITS), nullptr, 2, 0);
    criteria.set_design_point_criteria(gpm, ft, 0, 0, 0);
    for (const auto& t : catalog.get_pump_types()) criteria.select_pump_type(t, true);
    for (auto s : catalog.get_speeds()) criteria.select_speed(s, true);
}
