#include "tdr/utility/worker_pool.h"

#include "tdr/utility/logging.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tdr {
namespace utility {

namespace {

// The thread slot that holds a thread's blocks (thread_blocks). Constant-initialised: operator
// new asks for it from the first allocation of the program on.
std::atomic<DWORD> blocks_slot{TLS_OUT_OF_INDEXES};

// Wine checks every heap call when its "heap" debug channel is on (the tests do).
bool wine_checks_heap() noexcept
{
    const DWORD size = GetEnvironmentVariableA("WINEDEBUG", nullptr, 0);
    if (size == 0) return false;
    const HANDLE heap = GetProcessHeap();
    char* const text = static_cast<char*>(HeapAlloc(heap, 0, size));
    if (!text) return false;
    const bool found = GetEnvironmentVariableA("WINEDEBUG", text, size) < size && std::strstr(text, "heap");
    HeapFree(heap, 0, text);
    return found;
}

// Gives the blocks kept back to their heaps: told so, operator delete frees them as it does
// any block.
void give_back(thread_blocks& blocks) noexcept
{
    blocks.giving_back = true;
    for (std::size_t c = 0; c < thread_blocks::classes; ++c)
        for (void* p = blocks.kept[c]; p != nullptr;) {
            void* const next = *static_cast<void**>(p);
            ::operator delete(p);
            p = next;
        }
}

// The caller's blocks for the length of its run, on its stack.
class caller_blocks {
public:
    explicit caller_blocks(bool poison) noexcept
    {
        blocks_.poison = poison;
        if (blocks_slot != TLS_OUT_OF_INDEXES && TlsGetValue(blocks_slot) == nullptr)
            active_ = TlsSetValue(blocks_slot, &blocks_) != FALSE;
    }
    ~caller_blocks()
    {
        if (!active_) return;
        give_back(blocks_);
        TlsSetValue(blocks_slot, nullptr);
    }
    caller_blocks(const caller_blocks&) = delete;
    caller_blocks& operator=(const caller_blocks&) = delete;

private:
    thread_blocks blocks_;
    bool active_ = false;
};

struct run_state {
    const std::function<void(std::size_t, unsigned)>* work = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> next{0};
    // Under the pool's lock: how many workers may join, did, and are done; once closed no
    // worker joins, so that the caller waits only for those that did.
    unsigned wanted = 0;
    unsigned joined = 0;
    unsigned finished = 0;
    bool closed = false;
};

void take_pieces(run_state& run, unsigned thread) noexcept
{
    for (std::size_t i = run.next++; i < run.count; i = run.next++) (*run.work)(i, thread);
}

class pool {
public:
    pool() : poison_(wine_checks_heap()) { blocks_slot = TlsAlloc(); }

    bool poison() const { return poison_; }

    // True on the thread whose run is under way.
    bool runs_here() const { return caller_ == GetCurrentThreadId(); }

    // True on the pool's workers, known by their ids: a worker's thread slot may be missing.
    bool is_worker()
    {
        const DWORD me = GetCurrentThreadId();
        const std::lock_guard<std::mutex> guard(lock_);
        return std::find(worker_ids_.begin(), worker_ids_.end(), me) != worker_ids_.end();
    }

    void run(std::size_t count, unsigned threads, const std::function<void(std::size_t, unsigned)>& work)
    {
        const std::lock_guard<std::mutex> one_run(running_);
        const caller_blocks kept(poison_);
        caller_ = GetCurrentThreadId();
        run_state run;
        run.work = &work;
        run.count = count;
        run.wanted = threads - 1;
        start_workers(run.wanted);
        {
            const std::lock_guard<std::mutex> guard(lock_);
            current_ = &run;
            ++generation_;
        }
        wake_.notify_all();
        take_pieces(run, 0);
        std::unique_lock<std::mutex> guard(lock_);
        run.closed = true;
        done_.wait(guard, [&] { return run.finished == run.joined; });
        current_ = nullptr;
        caller_ = 0;
    }

private:
    void start_workers(unsigned wanted)
    {
        while (workers_ < wanted) {
            try {
                {
                    const std::lock_guard<std::mutex> guard(lock_);
                    worker_ids_.reserve(workers_ + 1);
                }
                std::thread(&pool::serve, this).detach();
                ++workers_;
            } catch (const std::exception& e) {
                // The workers there are share the work with the caller.
                log_error(std::string("A worker thread did not start: ") + e.what(), __FILE__, __LINE__);
                return;
            }
        }
    }

    // Never returns: the workers wait for the next run until the program ends.
    void serve() noexcept
    {
        // Without a heap of its own the worker allocates from the process heap, and is still
        // known as a worker. Its blocks live on its stack: the worker never returns.
        HANDLE heap = HeapCreate(0, 0, 0);
        if (!heap) heap = GetProcessHeap();
        thread_blocks blocks;
        blocks.heap = heap;
        blocks.poison = poison_;
        if (blocks_slot != TLS_OUT_OF_INDEXES) TlsSetValue(blocks_slot, &blocks);

        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> guard(lock_);
        // Kept before the worker can join a run. Room for it was made when it was started.
        worker_ids_.push_back(GetCurrentThreadId());
        for (;;) {
            wake_.wait(guard, [&] { return generation_ != seen; });
            seen = generation_;
            run_state* run = current_;
            if (!run || run->closed || run->joined >= run->wanted) continue;
            const unsigned thread = ++run->joined;
            guard.unlock();
            take_pieces(*run, thread);
            guard.lock();
            if (++run->finished == run->joined) done_.notify_all();
        }
    }

    const bool poison_;
    std::mutex running_;
    std::atomic<DWORD> caller_{0};
    std::mutex lock_;
    std::condition_variable wake_, done_;
    std::uint64_t generation_ = 0;
    run_state* current_ = nullptr;
    unsigned workers_ = 0;
    std::vector<DWORD> worker_ids_;
};

// Never destroyed: the workers wait on its lock until the process ends.
pool& the_pool()
{
    static pool* const instance = new pool;
    return *instance;
}

} // namespace

void run_in_parallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work)
{
    run_in_parallel_by_thread(count, threads, [&work](std::size_t i, unsigned) { work(i); });
}

void run_in_parallel_by_thread(std::size_t count, unsigned threads,
                               const std::function<void(std::size_t, unsigned)>& work)
{
    if (threads <= 1 || count <= 1 || the_pool().runs_here() || the_pool().is_worker()) {
        const caller_blocks kept(the_pool().poison());
        for (std::size_t i = 0; i < count; ++i) work(i, 0);
        return;
    }
    the_pool().run(count, threads, work);
}

thread_blocks* this_thread_blocks() noexcept
{
    const DWORD slot = blocks_slot.load(std::memory_order_relaxed);
    if (slot == TLS_OUT_OF_INDEXES) return nullptr;
    const DWORD error = GetLastError();
    auto* const blocks = static_cast<thread_blocks*>(TlsGetValue(slot));
    SetLastError(error);
    return blocks;
}

void* worker_heap() noexcept
{
    const thread_blocks* const blocks = this_thread_blocks();
    return blocks ? blocks->heap : nullptr;
}

} // namespace utility
} // namespace tdr
