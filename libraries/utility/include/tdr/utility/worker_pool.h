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

// The Win32 heap of the worker calling, null on any other thread. Leaves the thread's last
// error as it was, since it is asked on every allocation.
void* worker_heap() noexcept;

} // namespace utility
} // namespace tdr
