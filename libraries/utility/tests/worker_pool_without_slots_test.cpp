// The pool in a process that had no thread slot left for it when it was made: its workers are
// still known as workers. Each case runs in a process of its own, the pool not made yet.
#include "tdr/utility/worker_pool.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace worker_pool_without_slots_test {

using namespace tdr::utility;

namespace {

// Makes the pool while every thread slot is taken, then gives the slots back.
void make_pool_without_slots()
{
    // Threads are set up to start before the slots go.
    std::thread([] {}).join();
    std::vector<DWORD> taken;
    taken.reserve(4096);
    for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES && taken.size() < taken.capacity();)
        taken.push_back(slot);
    run_in_parallel(2, 2, [](std::size_t) noexcept {});
    for (const DWORD slot : taken) TlsFree(slot);
}

// A run started within a run, on each of its two threads; exits 0 when the worker indeed had
// no blocks of its own and every inner piece ran on the thread that started its run.
[[noreturn]] void nested_runs()
{
    // A run that waits for itself never ends: the process then ends on its own.
    std::thread([] {
        Sleep(20000);
        ExitProcess(3);
    }).detach();
    make_pool_without_slots();
    const DWORD caller = GetCurrentThreadId();
    std::atomic<int> arrived{0}, inner{0}, elsewhere{0}, bare_workers{0};
    run_in_parallel(2, 2, [&](std::size_t) noexcept {
        // Both pieces start before either goes on, so that the worker takes one.
        ++arrived;
        const DWORD start = GetTickCount();
        while (arrived < 2 && GetTickCount() - start < 10000) std::this_thread::yield();
        const DWORD me = GetCurrentThreadId();
        if (me != caller && this_thread_blocks() == nullptr) ++bare_workers;
        run_in_parallel(8, 4, [&](std::size_t) noexcept {
            ++inner;
            if (GetCurrentThreadId() != me) ++elsewhere;
        });
    });
    std::exit(bare_workers == 1 && inner == 16 && elsewhere == 0 ? 0 : 1);
}

} // namespace

TEST(WorkerPoolWithoutSlotsDeathTest, NestedRunOnAWorkerStaysOnIt)
{
    EXPECT_EXIT(nested_runs(), ::testing::ExitedWithCode(0), "");
}

} // namespace worker_pool_without_slots_test
