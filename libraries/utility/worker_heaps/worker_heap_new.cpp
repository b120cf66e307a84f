// The program's operator new and delete: on a worker of the pool (worker_pool.h) a block comes
// from the worker's own heap, so that the workers do not queue for the process heap's one lock;
// everywhere else from the C library, as without this file. A header in front of each block
// names its heap (none for the C library's), so that any thread may free any block. While a
// thread works for a run, the small blocks it frees are kept for its next allocations of the
// same size class instead of going back to the heap (thread_blocks). Linked into a program
// through the target utility_worker_heaps; a program has one operator new, so nothing else in
// it may define its own.

#include <tdr/utility/worker_pool.h>

#include <windows.h>

#include <cstdlib>
#include <new>

// Named, not anonymous: batched builds put this file together with others.
namespace worker_heap_blocks {

// Keeps the alignment the C library's blocks have.
constexpr std::size_t header = 16;

// In front of each block: its heap, and one more than its size class where the block has its
// class's whole size (0: its own size, never kept).
struct block_header {
    HANDLE heap;
    std::size_t size_class;
};
static_assert(sizeof(block_header) <= header, "the header holds the heap and the class");

using tdr::utility::thread_blocks;

// Whole sizes, header included: 32 to 128 in steps of 16, then four steps to each doubling,
// so that a block is never more than a quarter larger than asked.
constexpr std::size_t class_size(std::size_t c)
{
    return c < 7 ? 32 + 16 * c : (std::size_t(128) << ((c - 7) / 4)) * (4 + (c - 7) % 4 + 1) / 4;
}
constexpr std::size_t largest_kept = class_size(thread_blocks::classes - 1);
static_assert(largest_kept >= 4096 + header, "blocks of up to 4 KB are kept");

std::size_t class_of(std::size_t whole)
{
    if (whole <= 128) return whole <= 32 ? 0 : (whole - 32 + 15) / 16;
    std::size_t c = 7;
    while (class_size(c) < whole) ++c;
    return c;
}

// At most this many bytes of one class stay with a thread; a worker keeps its blocks for good.
constexpr std::size_t kept_bytes = 64 * 1024;

void* allocate(std::size_t size) noexcept
{
    if (size > static_cast<std::size_t>(-1) - header) return nullptr;
    std::size_t whole = size + header;
    std::size_t size_class = 0;
    thread_blocks* const blocks = tdr::utility::this_thread_blocks();
    if (blocks && whole <= largest_kept) {
        const std::size_t c = class_of(whole);
        if (void* const p = blocks->kept[c]) {
            blocks->kept[c] = *static_cast<void**>(p);
            --blocks->count[c];
            return p;
        }
        whole = class_size(c);
        size_class = c + 1;
    }
    const HANDLE heap = blocks ? blocks->heap : nullptr;
    void* const block = heap ? HeapAlloc(heap, 0, whole) : std::malloc(whole);
    if (!block) return nullptr;
    *static_cast<block_header*>(block) = block_header{heap, size_class};
    return static_cast<char*>(block) + header;
}

// Keeps a block of a class for the thread's next allocation of that class, if it has room.
bool keep(void* p, const block_header& h) noexcept
{
    if (h.size_class == 0) return false;
    thread_blocks* const blocks = tdr::utility::this_thread_blocks();
    const std::size_t c = h.size_class - 1;
    if (!blocks || blocks->count[c] >= kept_bytes / class_size(c)) return false;
    if (blocks->poison) {
        unsigned char* const bytes = static_cast<unsigned char*>(p);
        for (std::size_t i = 0; i < class_size(c) - header; ++i) bytes[i] = (i & 1) ? 0xfe : 0xee;
    }
    *static_cast<void**>(p) = blocks->kept[c];
    blocks->kept[c] = p;
    ++blocks->count[c];
    return true;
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
    const block_header& h = *static_cast<const block_header*>(block);
    if (keep(p, h)) return;
    if (const HANDLE heap = h.heap)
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
