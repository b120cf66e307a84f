#include "tdr/utility/worker_pool.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace worker_pool_test {

using namespace tdr::utility;

namespace {

// Each piece waits until `together` pieces have started, so that one thread cannot do them all.
struct rendezvous {
    explicit rendezvous(int together) : left(together) {}
    void arrive()
    {
        --left;
        const DWORD start = GetTickCount();
        while (left > 0 && GetTickCount() - start < 10000) std::this_thread::yield();
    }
    std::atomic<int> left;
};

} // namespace

// Every piece runs once, on as many threads as asked, the caller one of them; the caller has
// no heap of its own, each worker has one.
TEST(WorkerPool, EveryPieceRunsOnceOnTheThreadsAsked)
{
    for (unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE(threads);
        const std::size_t count = 200;
        std::vector<std::atomic<int>> calls(count);
        for (auto& c : calls) c = 0;
        std::mutex lock;
        std::set<DWORD> ids;
        std::set<void*> heaps;
        // Each thread of the run is told its number, the caller 0, and keeps it.
        std::set<std::pair<unsigned, DWORD>> numbered;
        rendezvous all(static_cast<int>(threads));
        run_in_parallel_by_thread(count, threads, [&](std::size_t i, unsigned thread) noexcept {
            if (i < threads) all.arrive();
            ++calls[i];
            const std::lock_guard<std::mutex> guard(lock);
            ids.insert(GetCurrentThreadId());
            heaps.insert(worker_heap());
            numbered.insert({thread, GetCurrentThreadId()});
        });
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(calls[i], 1) << i;
        EXPECT_EQ(ids.size(), threads);
        EXPECT_EQ(ids.count(GetCurrentThreadId()), 1u);
        EXPECT_EQ(heaps.size(), threads);
        EXPECT_EQ(heaps.count(nullptr), 1u);
        EXPECT_EQ(worker_heap(), nullptr);
        ASSERT_EQ(numbered.size(), threads);
        unsigned expected = 0;
        for (const auto& n : numbered) EXPECT_EQ(n.first, expected++);
        EXPECT_EQ(numbered.begin()->second, GetCurrentThreadId());
    }
    // No pieces, no calls.
    run_in_parallel(0, 4, [](std::size_t) noexcept { ADD_FAILURE() << "called"; });
}

// A run started within a run, on a worker or on its caller, runs on that thread alone instead
// of waiting for the pool it is part of; a second caller waits for the first run to end.
TEST(WorkerPool, NestedRunsStayOnTheWorkerAndCallersTakeTurns)
{
    std::atomic<int> inner{0}, inner_elsewhere{0};
    rendezvous both(2);
    run_in_parallel(2, 2, [&](std::size_t) noexcept {
        both.arrive();
        const DWORD me = GetCurrentThreadId();
        run_in_parallel(8, 4, [&](std::size_t) noexcept {
            ++inner;
            if (GetCurrentThreadId() != me) ++inner_elsewhere;
        });
    });
    EXPECT_EQ(inner, 16);
    EXPECT_EQ(inner_elsewhere, 0);

    std::atomic<int> running{0}, most{0}, done{0};
    const auto piece = [&](std::size_t) noexcept {
        const int now = ++running;
        for (int m = most; now > m && !most.compare_exchange_weak(m, now);) {
        }
        Sleep(1);
        --running;
        ++done;
    };
    std::thread other([&] { run_in_parallel(40, 3, piece); });
    run_in_parallel(40, 3, piece);
    other.join();
    EXPECT_EQ(done, 80);
    // One run at a time: its caller and the pool's two workers.
    EXPECT_LE(most, 3);
}

// In a program linked with the workers' heaps, a block made on a worker comes from that
// worker's heap, and any thread frees a block any other made.
TEST(WorkerPool, BlocksOfWorkersComeFromTheirOwnHeapAndAnyThreadFreesThem)
{
    std::vector<std::unique_ptr<std::vector<int>>> made(64);
    std::vector<void*> heap_of(made.size());
    rendezvous all(4);
    run_in_parallel(made.size(), 4, [&](std::size_t i) noexcept {
        if (i < 4) all.arrive();
        made[i] = std::make_unique<std::vector<int>>(100 + i, static_cast<int>(i));
        heap_of[i] = worker_heap();
    });
    for (std::size_t i = 0; i < made.size(); ++i) {
        ASSERT_EQ(made[i]->size(), 100 + i);
        if (!heap_of[i]) continue;
        // The block of the vector's elements, header and all, lies in the worker's heap.
        void* const block = heap_block_of(made[i]->data());
        EXPECT_TRUE(HeapValidate(heap_of[i], 0, block)) << i;
        EXPECT_GE(HeapSize(heap_of[i], 0, block), (100 + i) * sizeof(int) + 16) << i;
    }
    // Blocks of the workers freed here, and blocks made here freed on the workers.
    made.clear();
    std::vector<std::unique_ptr<int>> here(64);
    for (auto& p : here) p = std::make_unique<int>(7);
    run_in_parallel(here.size(), 4, [&](std::size_t i) noexcept { here[i].reset(); });
    for (const auto& p : here) EXPECT_FALSE(p);
}

// While a thread works for a run, a small block it frees serves its next allocation of that
// size; in the checked mode (Wine's heap checks, as the tests run) it reads as freed memory
// meanwhile. The caller keeps nothing once the run has ended; the workers keep theirs, in their
// own heaps, blocks other threads made included.
TEST(WorkerPool, SmallBlocksFreedInARunServeTheNextOnesOfTheirSize)
{
    ASSERT_EQ(this_thread_blocks(), nullptr);
    struct seen {
        bool kept = false, checked = false, reused = false, poisoned = false;
        void* heap = nullptr;
    };
    const auto keep_and_reuse = [](seen& s) {
        const thread_blocks* const blocks = this_thread_blocks();
        s.kept = blocks != nullptr;
        s.checked = blocks && blocks->poison;
        s.heap = blocks ? blocks->heap : nullptr;
        auto first = std::make_unique<std::vector<double>>(300, 1.5);
        const double* const freed = first->data();
        first->clear();
        first->shrink_to_fit();
        // Wine's fill for freed memory; the doubles' own bits otherwise.
        const auto* const words = reinterpret_cast<const std::uint32_t*>(freed);
        s.poisoned = words[2] == 0xfeeefeeeu && words[100] == 0xfeeefeeeu;
        const std::vector<double> again(290, 2.5);
        s.reused = again.data() == freed;
    };
    const auto check = [](const seen& s, bool worker) {
        EXPECT_TRUE(s.kept);
        EXPECT_EQ(s.heap != nullptr, worker) << "a worker allocates from its heap, the caller from the C library";
        EXPECT_TRUE(s.reused);
        EXPECT_EQ(s.poisoned, s.checked);
    };

    std::vector<seen> found(2);
    run_in_parallel(found.size(), 1, [&](std::size_t i) noexcept { keep_and_reuse(found[i]); });
    for (const seen& s : found) check(s, false);
    EXPECT_EQ(this_thread_blocks(), nullptr);

    // On three threads: each keeps and reuses; a block one worker made, another frees and
    // makes again.
    std::vector<seen> threaded(3);
    std::vector<bool> on_worker(3);
    std::atomic<void*> handed{nullptr};
    void* freed_elsewhere = nullptr;
    void* made_again = nullptr;
    DWORD maker = 0, freer = 0;
    rendezvous all(3);
    run_in_parallel(3, 3, [&](std::size_t i) noexcept {
        all.arrive();
        keep_and_reuse(threaded[i]);
        on_worker[i] = worker_heap() != nullptr;
        if (!on_worker[i]) return;
        void* expected = nullptr;
        if (handed.compare_exchange_strong(expected, ::operator new(200))) {
            maker = GetCurrentThreadId();
            return;
        }
        freer = GetCurrentThreadId();
        const DWORD start = GetTickCount();
        while (handed.load() == nullptr && GetTickCount() - start < 10000) std::this_thread::yield();
        freed_elsewhere = handed.load();
        ::operator delete(freed_elsewhere);
        made_again = ::operator new(200);
    });
    for (std::size_t i = 0; i < threaded.size(); ++i) check(threaded[i], on_worker[i]);
    EXPECT_NE(maker, freer);
    ASSERT_NE(freed_elsewhere, nullptr);
    EXPECT_EQ(made_again, freed_elsewhere);
    ::operator delete(made_again);
    EXPECT_EQ(this_thread_blocks(), nullptr);
}

// Every block new hands out has the alignment plain new promises (16 bytes on 32-bit Windows
// too, whose heaps align to 8), outside a run, on the run's caller and on its workers.
TEST(WorkerPool, BlocksKeepTheAlignmentNewPromises)
{
    std::vector<std::size_t> sizes;
    for (std::size_t n = 1; n <= 4200; n += n < 300 ? 1 : 37) sizes.push_back(n);
    for (std::size_t n : {8190u, 65536u, 1000001u}) sizes.push_back(n);
    const auto misaligned = [&] {
        std::size_t bad = 0;
        std::vector<void*> held;
        // Twice, the second round from blocks kept in the first.
        for (int round = 0; round < 2; ++round) {
            for (const std::size_t n : sizes) {
                void* const p = ::operator new(n);
                if (reinterpret_cast<std::uintptr_t>(p) % __STDCPP_DEFAULT_NEW_ALIGNMENT__ != 0) ++bad;
                held.push_back(p);
                if (held.size() % 3 == 0) {
                    ::operator delete(held.front());
                    held.erase(held.begin());
                }
            }
            for (void* p : held) ::operator delete(p);
            held.clear();
        }
        return bad;
    };
    EXPECT_EQ(__STDCPP_DEFAULT_NEW_ALIGNMENT__, 16);
    EXPECT_EQ(misaligned(), 0u) << "outside a run";
    std::vector<std::size_t> bad(3);
    std::vector<bool> worker(3);
    rendezvous all(3);
    run_in_parallel(3, 3, [&](std::size_t i) noexcept {
        all.arrive();
        worker[i] = worker_heap() != nullptr;
        bad[i] = misaligned();
    });
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(bad[i], 0u) << (worker[i] ? "on a worker" : "on the caller");
}

// A kept block freed again, or a block whose header an underrun overwrote, ends the program in
// the checked mode instead of looping a free list or indexing past it.
TEST(WorkerPoolDeathTest, HeapDamageEndsTheProgram)
{
    bool checked = false;
    run_in_parallel(1, 1, [&](std::size_t) noexcept { checked = this_thread_blocks()->poison; });
    if (!checked) GTEST_SKIP() << "only with Wine's heap checks";
    // On a worker: both pieces wait for each other, so that a worker takes one.
    const auto on_a_worker = [](const std::function<void()>& work) {
        rendezvous both(2);
        run_in_parallel(2, 2, [&](std::size_t) noexcept {
            both.arrive();
            if (worker_heap() != nullptr) work();
        });
    };
    const auto twice = [] {
        void* const p = ::operator new(48);
        ::operator delete(p);
        ::operator delete(p);
    };
    EXPECT_DEATH(run_in_parallel(1, 1, [&](std::size_t) noexcept { twice(); }), "freed twice") << "on the caller";
    EXPECT_DEATH(on_a_worker(twice), "freed twice") << "on a worker";
    // Kept by a worker, freed again outside the run.
    EXPECT_DEATH(
        {
            void* kept = nullptr;
            on_a_worker([&] {
                kept = ::operator new(48);
                ::operator delete(kept);
            });
            if (kept) ::operator delete(kept);
        },
        "freed twice");
    EXPECT_DEATH(run_in_parallel(1, 1,
                                 [](std::size_t) noexcept {
                                     auto* const p = static_cast<unsigned char*>(::operator new(48));
                                     std::fill(p - 16, p, static_cast<unsigned char>(0xff));
                                     ::operator delete(p);
                                 }),
                 "damaged");
}

} // namespace worker_pool_test
