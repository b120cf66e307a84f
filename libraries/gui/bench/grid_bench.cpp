// A list of 1,000 results in 29 columns: fills the grid from one block text, sorts it by three
// keys and repaints it, and prints the milliseconds of each step (best of five runs).
#include <tdr/gui/grid.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace grid = tdr::gui::grid;

namespace {

double now_ms()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Rows shaped like the selection list's: an empty row-header field, then 29 fields of pump
// texts and numbers.
std::string list_text(int rows)
{
    std::string text;
    char field[64];
    for (int r = 0; r < rows; ++r) {
        if (r > 0) text += "\r\n";
        text += "\t";  // row header
        text += "\t";  // graph preview
        std::snprintf(field, sizeof field, "%d", r % 4);
        text += field;
        std::snprintf(field, sizeof field, "\tANSI-%d\t%dx%d-%d\tC%d\t ---", r % 7, 1 + r % 6, 2 + r % 5, 6 + r % 9, 100 + r);
        text += field;
        for (int c = 7; c <= 29; ++c) {
            std::snprintf(field, sizeof field, "\t%g", ((r * 7919 + c * 104729) % 100000) / 100.0);
            text += field;
        }
    }
    return text;
}

} // namespace

int main()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "GridBenchHost";
    RegisterClassA(&wc);
    const HWND host = CreateWindowExA(0, "GridBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 800, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
    const RECT area = {0, 0, 1200, 800};
    const HWND g = grid::create(host, 1, area, WS_VISIBLE);
    grid::set_mode(g, grid::select_rows);
    grid::set_column_count(g, 29);
    grid::show_column(g, 0, false);
    grid::set_type(g, {7, grid::all, 29, grid::all}, grid::cell_type::number_cell(2, -1e7, 1e7));
    const std::string text = list_text(1000);

    double best[3] = {1e9, 1e9, 1e9};
    for (int run = 0; run < 5; ++run) {
        grid::set_row_count(g, 0);
        grid::set_row_count(g, 1000);
        grid::set_option(g, grid::option_redraw, false);
        double t = now_ms();
        grid::set_block_text(g, {0, 1, grid::all, grid::all}, text);
        best[0] = std::min(best[0], now_ms() - t);
        t = now_ms();
        grid::sort(g, 1, grid::all, {{13, false}, {4, true}, {9, true}});
        best[1] = std::min(best[1], now_ms() - t);
        t = now_ms();
        grid::set_option(g, grid::option_redraw, true);
        UpdateWindow(g);
        best[2] = std::min(best[2], now_ms() - t);
    }
    std::printf("grid of 1000 rows x 29 columns: fill %.1f ms, sort by three keys %.1f ms, repaint %.1f ms\n", best[0],
                best[1], best[2]);
    std::printf("first row after sorting: %s\n", grid::block_text(g, {1, 1, 13, 1}).c_str());
    DestroyWindow(host);
    return 0;
}
