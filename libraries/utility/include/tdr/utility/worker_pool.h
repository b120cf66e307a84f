#pragma once
// A few threads, kept for the life of the program, that share independent pieces of work with
// the calling thread. They are started once: under Wine each new thread clears a megabyte of
// stack. Each has a Win32 heap of its own, since Wine's process heap takes one lock for every
// allocation and threads that allocate much queue for it; a program that links the target
// utility_worker_heaps allocates from that heap on these threads (see worker_heap_new.cpp).

#include <cstddef>
#include <functional>

namespace tdr {
namespace utility {

// Calls work(i) once for every i below count, on the calling thread and on up to threads - 1
// workers, each taking the next i no one has taken; returns when every call has returned.
// work must not throw: a piece that can fail keeps its failure for the caller to look at.
// One run at a time: a second caller waits, and a run started on a worker runs on it alone.
void run_in_parallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);

// The same, telling each call which of the run's threads makes it: 0 the caller, 1 up to
// threads - 1 the workers, so that a piece may use what its thread alone uses.
void run_in_parallel_by_thread(std::size_t count, unsigned threads,
                               const std::function<void(std::size_t, unsigned)>& work);

// What the program's operator new (worker_heap_new.cpp) keeps for a thread of a run: the heap
// its blocks come from (null: the C library's) and the small blocks it freed, a list for each
// size class, linked through their first word, for its next allocations of that size. Wine's
// heap searches its free lists on every call, and a search frees and allocates its point lists
// by the thousand. A worker keeps its blocks; the thread that called run_in_parallel gives
// them back to their heaps when the run ends, so that only the run holds on to them.
struct thread_blocks {
    static constexpr std::size_t classes = 28;
    void* heap = nullptr;
    // Blocks kept are filled with Wine's pattern for freed memory when Wine checks the heap, so
    // that reading one still fails a test as a read of a freed block would.
    // In that checked mode a kept block is marked, and freeing it again ends the program.
    bool poison = false;
    // While the caller's blocks go back to their heaps at the end of its run.
    bool giving_back = false;
    void* kept[classes] = {};
    unsigned count[classes] = {};
};

// The calling thread's blocks while it works for a run (a worker, always), otherwise null.
// Leaves the thread's last error as it was, since it is asked on every allocation.
thread_blocks* this_thread_blocks() noexcept;

// The Win32 heap of the worker calling, null on any other thread.
void* worker_heap() noexcept;

// The heap's own block that holds the block p of operator new: it may start further in, to keep
// the alignment new promises. Defined with that operator new (utility_worker_heaps).
void* heap_block_of(void* p) noexcept;

} // namespace utility
} // namespace tdr
