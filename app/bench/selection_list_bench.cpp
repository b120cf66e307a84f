// The selection list with 1,000 results of the generated 1,000-pump catalog, no energy loads:
// writing the rows, sorting and selecting (what a search costs beyond the search itself), and
// painting the small graph of one row's cell. Milliseconds, the fastest of the rounds.
#include "bench_program.h"
#include "best_of.h"
#include "program.h"
#include "selection_list.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/grid.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>

#include <windows.h>
#include <gdiplus.h>

#include <chrono>
#include <cstdio>

namespace {


} // namespace

int main()
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 1;

    ProgramState& state = program();
    state.instance = GetModuleHandleA(nullptr);
    state.name = "Vortano";
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    state.ini_path = std::string(temp) + "selection_list_bench.ini";
    CPumpSelection& criteria = set_up_generated_program("ListBench");
    criteria.set_design_point_criteria(300, 60, 0, 0, 7);

    const auto found = tdr::pump_catalog::search::pump_search().search(*state.catalog, criteria);
    if (found.empty()) return 1;
    CSelectionListWindow& list = SelectionList();
    const double fill = fastest_ms(3, [&] {
        CloseListWindow();
        for (std::size_t i = 0; i < 1000; ++i) list.AddResult(found[i % found.size()]);
        list.ShowResults(criteria.get_sort_column() + 1);
    });
    const int rows = tdr::gui::grid::row_count(state.selection_grid);

    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 112, 70);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT cell = {0, 0, 112, 70};
    const double preview = fastest_ms(20, [&] { list.DrawPreview(1, memory, cell); });
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    std::printf("list of %d results (%zu found by the search, repeated): %.1f ms to write, sort and select\n", rows,
                found.size(), fill);
    std::printf("one preview cell of 112 x 70 pixels: %.2f ms\n", preview);
    CloseListWindow();
    DestroyWindow(state.main_window);
    Gdiplus::GdiplusShutdown(token);
    return rows == 1000 ? 0 : 1;
}
