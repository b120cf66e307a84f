/*
 * Fills the shared program state in the order its parts depend on each other: fluid, units and
 * cost model have to exist before the criteria are reset with them. The instance handle is read
 * here but not set, so it has to be filled in before the call. The criteria returned are a
 * reference into that state, which goes on owning them.
 */
#pragma once
// The program the list benches run on: a main window for the list, the generated 1,000-pump
// catalog, water in US units, and criteria that take every pump type and speed of it.
#include "../../libraries/pumpcatalog/samples/demo_catalog.h"
#include "program.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>

#include <windows.h>

#include <memory>

inline CPumpSelection& set_up_generated_program(const char* window_class)
{
    ProgramState& state = program();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = state.instance;
    wc.lpszClassName = window_class;
    RegisterClassA(&wc);
    // Visible from the start and served by the default window procedure alone.
    state.main_window = CreateWindowExA(0, window_class, "", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 900, nullptr, nullptr,
                                        state.instance, nullptr);

    state.catalog = tdr::pump_catalog::samples::make_demo_catalog(1000);
    state.units = std::make_shared<Units>(US_UNITS);
    state.fluid = std::make_shared<CFluid>();
    state.fluid->SetUserFluidValues("water", 3, UnitValue<TEMPERATURE>(0, 68.0), UnitValue<PRESSURE>(),
                                    UnitValue<DENSITY>(1, 998.2), UnitValue<VISCOSITY>(0, 1.0),
                                    UnitValue<PRESSURE>(0, 0.3), 0.0);
    state.life_cycle_cost = std::make_unique<CLifeCycleCost>();
    state.criteria = std::make_shared<CPumpSelection>();
    CPumpSelection& criteria = *state.criteria;
    // The criteria are handed a plain pointer to the cost model; the state keeps the ownership.
    criteria.reset(state.fluid, state.units, state.life_cycle_cost.get(), 2, 0);
    for (const auto& t : state.catalog->get_pump_types()) criteria.select_pump_type(t, true);
    for (auto s : state.catalog->get_speeds()) criteria.select_speed(s, true);
    return criteria;
}
