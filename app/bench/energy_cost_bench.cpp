// One recalculation of the Energy Cost page: five loads read from its grid, stored in the cost
// model and run on a variable-speed demonstration pump, the totals and the rows shown again.
// Milliseconds per recalculation at fixed and at variable speed (goal: under 50 ms).
//   app_energy_cost_bench

#include "../../libraries/pumpcatalog/samples/demo_catalog.h"
#include "program.h"
#include "search_sheet.h"
#include "system_data_ids.h"
#include "system_data_pages.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/grid.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/srcfactory.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/motors/motor.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>

using namespace tdr::pump_catalog;

// The page gets its input by two ways: the cost model and criteria through the shared program
// state, the pump through the sheet data. A missing pump or page ends the run with exit code 1.
int main()
{
    ProgramState& state = program();
    state.instance = GetModuleHandleA(nullptr);
    state.folder = VORTANO_PROGRAM_DIR;
    GetLanguage().LoadTableFrom(state.folder + "\\LANGUAGE_c.DAT");
    state.units = std::make_shared<Units>(US_UNITS);
    state.fluid = std::make_shared<CFluid>();
    state.life_cycle_cost = std::make_unique<CLifeCycleCost>();
    state.criteria = std::make_shared<CPumpSelection>();
    state.criteria->reset(state.fluid, state.units, state.life_cycle_cost.get(), 2, 0);
    state.criteria->set_static_head(UnitValue<HEAD>(8, 50.0));
    // 50 ft static, 150 ft at 400 gpm.
    state.criteria->get_resistance_curves().push_back(catalog::make_src_curve(
        UnitValue<HEAD>(8, 150.0), UnitValue<FLOW>(0, 400.0), UnitValue<HEAD>(8, 300.0), UnitValue<HEAD>(8, 50.0), nullptr));

    const auto demo = samples::make_demo_catalog();
    std::shared_ptr<CPump> pump;
    // The loop does not stop at a match, so the last pump of that size would win.
    for (const auto& p : demo->pumps)
        if (p->props.size == "VS-80") pump = p;
    if (!pump) return 1;
    configuration::options o;
    o.curve = std::make_shared<calcs::SpeedCurveType>(3500u, UnitValue<LENGTH>(4, 9.0), false, "");
    Motor motor(3500, 40, 30, "", 1.0, "NEMA", "TEFC", 91, 90, 88, 84, std::numeric_limits<double>::infinity());
    // Repeats the 40, 30 and the four values 91, 90, 88, 84 given to the motor above, so a change
    // belongs in both places. The curve is set before the selector is made from the motor.
    motor.set_motor_curve(motors::make_motor_curve(motors::rated_curve_power(40, 30), 91, 90, 88, 84));
    o.motor_selector = std::make_shared<motors::fixed_motor_selector_factory>(motor);

    CLifeCycleCost& cost = *state.life_cycle_cost;
    const double flows[] = {150, 250, 300, 350, 400};
    for (int i = 0; i < 5; ++i) {
        CEnergyLoad load;
        load.flow = flows[i];
        load.hours = 1000;
        load.cost_per_kwh = 0.12;
        // Passes the address of an element in the criteria's own container, so the curve has to be
        // added before this loop; adding more curves afterwards could move it.
        load.set_resistance_curve(&state.criteria->get_resistance_curves()[0]);
        cost.set_load(load, i);
    }
    // Takes the address of the local options, which live until main returns and so outlast the
    // page.
    cost.set_selection(pump, state.criteria, &o);

    // The page's template holds a grid, and a dialog is normally not created when the class of one
    // of its controls is unknown, so this comes before the page.
    tdr::gui::grid::register_class();
    WNDCLASSA host_class = {};
    host_class.lpfnWndProc = DefWindowProcA;
    host_class.hInstance = state.instance;
    host_class.lpszClassName = "EnergyCostBenchHost";
    RegisterClassA(&host_class);
    const HWND host = CreateWindowA("EnergyCostBenchHost", "", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr,
                                    state.instance, nullptr);
    SheetData data;
    data.pump = pump;
    // A property sheet hands its page procedure a pointer to such a record, with the page's own
    // data in lParam. The page is created directly here, so the record is built by hand.
    PROPSHEETPAGEA record = {};
    record.dwSize = sizeof record;
    record.lParam = reinterpret_cast<LPARAM>(&data);
    const HWND page = CreateDialogParamA(state.instance, MAKEINTRESOURCEA(IDD_ENERGY_COST), host, EnergyCostDlgProc,
                                         reinterpret_cast<LPARAM>(&record));
    if (page == nullptr) return 1;

    using clock = std::chrono::steady_clock;
    const int rounds = 20;
    for (const int mode : {IDC_FIXED_SPEED, IDC_VARIABLE_SPEED}) {
        // Sets the radio marks without a click reaching the page, so the new mode is taken up by
        // the recalculation sent next.
        CheckRadioButton(page, IDC_FIXED_SPEED, IDC_VARIABLE_SPEED, mode);
        // Not timed: the change of mode stays out of the measurement, and the timed rounds repeat
        // the same work.
        SendMessageA(page, WM_COMMAND, IDC_RECALCULATE, 0);
        const auto start = clock::now();
        // Each send returns after the page has handled it, so the clock covers the whole work; 100
        // ms for the 20 rounds would be reported as 5.00 ms.
        for (int i = 0; i < rounds; ++i) SendMessageA(page, WM_COMMAND, IDC_RECALCULATE, 0);
        const double ms = std::chrono::duration<double, std::milli>(clock::now() - start).count() / rounds;
        // The kWh and the range note are those of the last recalculation in this mode, since both
        // modes use the same cost model.
        std::printf("energy cost page, one recalculation of five loads at %s speed: %.2f ms (%lu kWh%s)\n",
                    mode == IDC_FIXED_SPEED ? "fixed" : "variable", ms,
                    static_cast<unsigned long>(cost.get_annual_kwh()),
                    cost.any_load_out_of_range() ? ", a load out of range" : "");
    }
    // The page goes first: destroying the host would take its child windows along and leave this
    // handle invalid.
    DestroyWindow(page);
    DestroyWindow(host);
    return 0;
}
