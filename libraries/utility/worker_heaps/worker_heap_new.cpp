// The program's operator new and delete: on a worker of the pool (worker_pool.h) a block comes
// from the worker's own heap, so that the workers do not queue for the process heap's one lock;
// everywhere else from the C library, as without this file. A header in front of each block
// names its heap (none for the C library's), so that any thread may free any block. Linked
// into a program through the target utility_worker_heaps; a program has one operator new, so
// nothing else in it may define its own.

#include <tdr/utility/worker_pool.h>

#include <windows.h>

#include <cstdlib>
#include <new>

// Named, not anonymous: batched builds put this file together with others.
namespace worker_heap_blocks {

// Keeps the alignment the C library's blocks have.
constexpr std::size_t header = 16;
static_assert(sizeof(HANDLE) <= header, "the header holds the heap");

void* allocate(std::size_t size) noexcept
{
    if (size > static_cast<std::size_t>(-1) - header) return nullptr;
    const HANDLE heap = tdr::utility::worker_heap();
    void* const block = heap ? HeapAlloc(heap, 0, size + header) : std::malloc(size + header);
    if (!block) return nullptr;
    *static_cast<HANDLE*>(block) = heap;
    return static_cast<char*>(block) + header;
}

void* allocate_or_throw(std::size_t size)
{
    for (;;) {
        if (void* p = allocate(size)) return p;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void release(void* p) noexcept
{
    if (!p) return;
    void* const block = static_cast<char*>(p) - header;
    if (const HANDLE heap = *static_cast<HANDLE*>(block))
        HeapFree(heap, 0, block);
    else
        std::free(block);
}

} // namespace worker_heap_blocks

using worker_heap_blocks::allocate_or_throw;
using worker_heap_blocks::release;

void* operator new(std::size_t size) { return allocate_or_throw(size); }
void* operator new[](std::size_t size) { return allocate_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate_or_throw(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
