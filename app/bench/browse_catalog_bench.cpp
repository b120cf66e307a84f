// The catalog browse box over a folder of 50 archive catalogs (copies of the demonstration
// catalog): the time from opening the box until it stands with its list filled, best of five
// rounds, and the time to describe one catalog.
//   app_browse_catalog_bench

#include "box_timing.h"
#include "catalog_browsing.h"
#include "program.h"

#include <tdr/gui/language.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int CATALOGS = 50;

} // namespace

int main()
{
    namespace fs = std::filesystem;
    const std::string program_dir = VORTANO_PROGRAM_DIR;
    ProgramState& state = program();
    state.instance = GetModuleHandleA(nullptr);
    state.folder = program_dir;
    state.version_number = 10.7;
    GetLanguage().LoadTableFrom(program_dir + "\\LANGUAGE_c.DAT");

    const fs::path folder = fs::temp_directory_path() / ("vortano_browse_bench_" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder);
    for (int i = 0; i < CATALOGS; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "CAT%02d.PMP", i);
        fs::copy_file(program_dir + "\\Samples\\DEMO.PMP", folder / name, fs::copy_options::overwrite_existing);
    }

    using clock = std::chrono::steady_clock;
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        CBrowseCatalog box(folder.string().c_str(), "*.PMP");
        best = std::min(best, box_timing::ms_to_stand(box));
    }
    const int listed = box_timing::listed();

    const std::string one = (folder / "CAT00.PMP").string();
    const int describes = 20;
    const auto start = clock::now();
    for (int i = 0; i < describes; ++i) {
        std::string description, date;
        DescribeArchiveCatalog(one.c_str(), &description, &date);
    }
    const double per_file = std::chrono::duration<double, std::milli>(clock::now() - start).count() / describes;

    std::printf("browse box over %d archive catalogs: %d listed, %.1f ms (best of 5)\n", CATALOGS, listed, best);
    std::printf("describing one archive catalog: %.2f ms\n", per_file);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return listed == CATALOGS ? 0 : 1;
}
