// A selection file of 500 results of the generated 1,000-pump catalog: saving it, reading it
// back into the list, and the share of each that is the configuring of the pumps, which the
// file work should stay small beside. Then the Open List box over a folder of 20 selection files
// that name the catalog's archive file, from opening until it stands, the first time and again.
// Milliseconds, the fastest of the rounds.
#include "bench_program.h"
#include "best_of.h"
#include "box_timing.h"
#include "program.h"
#include "selection_file.h"
#include "selection_file_commands.h"
#include "selection_list.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/catalog/file/catalog_file.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>

#include <windows.h>
#include <gdiplus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {


constexpr int RESULTS = 500;

} // namespace

int main()
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 1;

    ProgramState& state = program();
    state.instance = GetModuleHandleA(nullptr);
    state.name = "Vortano";
    state.version_number = 10.7;
    GetLanguage().LoadTableFrom(std::string(VORTANO_PROGRAM_DIR) + "\\LANGUAGE_c.DAT");
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    state.ini_path = std::string(temp) + "selection_file_bench.ini";
    const std::string file = std::string(temp) + "selection_file_bench.ufs";
    CPumpSelection& criteria = set_up_generated_program("FileBench");
    // A catalog without a file: the file keeps it as the current one.
    state.catalog->file_name.clear();
    criteria.set_design_point_criteria(300, 60, 0, 0, 0);
    criteria.set_catalog_list(state.catalog->get_default_motor_list(true));

    const auto found = tdr::pump_catalog::search::pump_search().search(*state.catalog, criteria);
    if (found.empty()) return 1;
    CSelectionListWindow& list = SelectionList();
    CloseListWindow();
    for (int i = 0; i < RESULTS; ++i) list.AddResult(found[static_cast<std::size_t>(i) % found.size()]);
    list.ShowResults(1);
    const auto results = list.Results();

    int failures = 0;
    const double save = fastest_ms(3, [&] { failures += SaveSelectionFile(state.main_window, file); });
    // What saving spends on the pumps: each is configured anew for its block.
    const double save_configure = fastest_ms(3, [&] {
        for (const auto& r : results) r.pump->make_configured_pump(*r.configuration);
    });
    const double load = fastest_ms(3, [&] {
        CloseListWindow();
        failures += LoadSelectionFile(state.main_window, file);
    });
    const int read = list.GetCount();
    // What reading spends on the list: the same entries written into new rows.
    const auto entries = list.Results();
    const double rows = fastest_ms(3, [&] {
        CloseListWindow();
        list.CreateGrid();
        list.SetRedraw(false);
        for (const auto& e : entries) list.SetRow(list.AddResult(e), e.pump);
        list.SetRedraw(true);
    });

    const double selectors = fastest_ms(3, [&] {
        for (int i = 0; i < RESULTS; ++i)
            state.catalog->motor_selector_for(criteria.get_catalog_list(), state.units, 2, criteria.get_design_point(),
                                              criteria.get_static_head(), true, false, 1.0);
    });
    const double finds = fastest_ms(3, [&] {
        for (int i = 0; i < RESULTS; ++i)
            for (const auto& p : state.catalog->pumps) if (p->props.size == "zz" && p->get_curves().synch_speed()) break;
    });
    std::printf("selection file of %d results: save %.1f ms (configuring the pumps %.1f ms, %.0f %%)\n", RESULTS, save,
                save_configure, 100.0 * save_configure / save);
    std::printf("read back into the list: %.1f ms (writing the %d rows %.1f ms, %.0f %%)\n", load, read, rows,
                100.0 * rows / load);
    // The Open List box describes each file by the header of the catalog it names.
    const std::string folder = std::string(temp) + "selection_file_bench_box_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string catalog_file = folder + "\\GENERATED.PMP";
    {
        std::ofstream out(catalog_file, std::ios::binary);
        tdr::pump_catalog::catalog::file::catalog_file_factory::make_current()->save(*state.catalog, out);
    }
    state.catalog->file_name = catalog_file;
    state.catalog->catalog_path = catalog_file;
    CloseListWindow();
    for (int i = 0; i < 10; ++i) list.AddResult(found[static_cast<std::size_t>(i) % found.size()]);
    list.ShowResults(1);
    const int lists = 20;
    for (int i = 0; i < lists; ++i)
        failures += SaveSelectionFile(state.main_window, folder + "\\list" + std::to_string(i) + ".ufs");
    CBrowseSelection first_box(false, folder.c_str());
    const double first = box_timing::ms_to_stand(first_box);
    const int listed = box_timing::listed();
    double again = 1e9;
    for (int round = 0; round < 3; ++round) {
        CBrowseSelection box(false, folder.c_str());
        again = std::min(again, box_timing::ms_to_stand(box));
    }
    std::printf("Open List box over %d selection files naming the catalog's archive file: %d listed, %.1f ms the "
                "first time, %.1f ms again\n",
                lists, listed, first, again);
    for (int i = 0; i < lists; ++i) DeleteFileA((folder + "\\list" + std::to_string(i) + ".ufs").c_str());
    DeleteFileA(catalog_file.c_str());
    RemoveDirectoryA(folder.c_str());

    CloseListWindow();
    DeleteFileA(file.c_str());
    DestroyWindow(state.main_window);
    Gdiplus::GdiplusShutdown(token);
    return failures == 0 && read == RESULTS && listed == lists ? 0 : 1;
}
