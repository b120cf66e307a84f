// Times what saving one size record into a 1,000-line pipe table costs (schedule rebuild, the
// sorts, the list refilled in a real list box), and loading a 1,000-line table file.

#include <gridsmith/form.h>
#include <gridsmith/pipe_list.h>
#include <gridsmith/pipe_table.h>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace gridsmith;

namespace {

double milliseconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main()
{
    std::vector<std::string> lines;
    std::string file = "S\tBench\r\nV\t1\tProgCtrl\t7\t1\r\nU\r\n*\r\nR\t0.0018\t0.04572\t140\r\n";
    for (int i = 0; i < 1000; ++i) {
        const std::string schedule = "S" + std::to_string(i % 40);
        const std::string size = std::to_string(1 + i / 40) + "." + std::to_string(i % 7);
        lines.push_back(FormatPipeLine({schedule, size, std::to_string(25 * (1 + i / 40)), "2.067", "0.154"},
                                       pipe_layout::schedule));
        file += "Z\t" + schedule + "\t" + size + "\t50\t2.067\t0.154\t52.502\t3.912\r\n";
    }
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_POPUP | LBS_USETABSTOPS, 0, 0, 600, 300, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);

    const int rounds = 20;
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
        std::vector<std::string> with_new = lines;
        with_new.push_back(FormatPipeLine({"S7", "99", "2500", "90", "1"}, pipe_layout::schedule));
        RebuildScheduleList(with_new, pipe_layout::schedule);
        const auto once = SortPipeListBySchedule(with_new, pipe_layout::schedule);
        const auto twice = SortPipeListBySchedule(once.lines, pipe_layout::schedule);
        FillList(list, twice.lines);
    }
    std::printf("save of one record into a 1,000-line table: %.1f ms\n", milliseconds_since(start) / rounds);

    start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
        const auto read = ParsePipeTable(file);
        const auto sorted = SortPipeListBySchedule(read.lines, pipe_layout::schedule);
        FillList(list, sorted.lines);
    }
    std::printf("load of a 1,000-line table: %.1f ms\n", milliseconds_since(start) / rounds);
    DestroyWindow(list);
    return 0;
}
