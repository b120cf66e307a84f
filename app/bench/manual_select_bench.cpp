// The Manual Select grid filled from the generated 1,000-pump catalog with every type and speed
// chosen: listing, column widths and sorting. Milliseconds, the fastest of five rounds.
//   app_manual_select_bench
#include "../../libraries/pumpcatalog/samples/demo_catalog.h"
#include "best_of.h"
#include "manual_select.h"
#include "program.h"

#include <tdr/gui/grid.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <windows.h>

#include <chrono>
#include <cstdio>

int main()
{
    namespace grid = tdr::gui::grid;
    ProgramState& state = program();
    state.instance = GetModuleHandleA(nullptr);
    GetLanguage().LoadTableFrom(std::string(VORTANO_PROGRAM_DIR) + "\\LANGUAGE_c.DAT");
    state.catalog = tdr::pump_catalog::samples::make_demo_catalog(1000);
    state.criteria = std::make_shared<CPumpSelection>();
    for (const auto& type : state.catalog->get_pump_types()) state.criteria->select_pump_type(type, true);
    for (const auto speed : state.catalog->get_speeds()) state.criteria->select_speed(speed, true);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = state.instance;
    wc.lpszClassName = "ManualBench";
    RegisterClassA(&wc);
    const HWND parent = CreateWindowExA(0, "ManualBench", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                        state.instance, nullptr);
    const RECT area = {10, 10, 730, 330};
    const HWND g = grid::create(parent, 1001, area, WS_VISIBLE | WS_BORDER);
    grid::set_column_count(g, 7);
    grid::show_column(g, 7, false);

    const double best = fastest_ms(5, [&] { FillManualSelectionGrid(g); });
    int listed = 0;
    for (int r = 1; r <= grid::row_count(g); ++r)
        if (!grid::cell_text(g, 7, r).empty()) ++listed;
    std::printf("manual grid of the 1,000-pump catalog, every type and speed: %d pumps listed, %.1f ms (best of 5)\n",
                listed, best);
    DestroyWindow(parent);
    return listed == 1000 ? 0 : 1;
}
