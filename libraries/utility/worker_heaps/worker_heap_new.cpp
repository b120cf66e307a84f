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

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

// Named, not anonymous: batched builds put this file together with others.
namespace worker_heap_blocks {

// What plain new promises; the header keeps it.
constexpr std::size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t header = 16;
static_assert(header % alignment == 0, "the header keeps the blocks aligned");
// The C library's and Win32's blocks are aligned to MEMORY_ALLOCATION_ALIGNMENT only (8 on
// 32-bit Windows): each block is asked this much larger, so that it can start further in.
constexpr std::size_t slack = alignment > MEMORY_ALLOCATION_ALIGNMENT ? alignment - MEMORY_ALLOCATION_ALIGNMENT : 0;

// A kept block's mark, in the checked mode; anything else in a block handed out.
constexpr std::uint32_t kept_mark = 0x4b455054;

// In front of each block: its heap, one more than its size class where the block has its
// class's whole size (0: its own size, never kept), how far into the heap's block it starts,
// and the mark of a kept block.
struct block_header {
    HANDLE heap;
    std::uint16_t size_class;
    std::uint16_t lead;
    std::uint32_t mark;
};
static_assert(sizeof(block_header) <= header, "the header holds the heap, class, lead and mark");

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

block_header& header_of(void* p) { return *reinterpret_cast<block_header*>(static_cast<char*>(p) - header); }

// A damaged heap is not worked on: the program ends before anything else is overwritten.
[[noreturn]] void end_program(const char* why) noexcept
{
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (err && err != INVALID_HANDLE_VALUE) {
        WriteFile(err, why, static_cast<DWORD>(std::strlen(why)), &written, nullptr);
        WriteFile(err, "\n", 1, &written, nullptr);
    }
    OutputDebugStringA(why);
    TerminateProcess(GetCurrentProcess(), 3);
    for (;;) Sleep(INFINITE);
}

void* allocate(std::size_t size) noexcept
{
    if (size > static_cast<std::size_t>(-1) - header - slack) return nullptr;
    std::size_t whole = size + header;
    std::size_t size_class = 0;
    thread_blocks* const blocks = tdr::utility::this_thread_blocks();
    if (blocks && whole <= largest_kept) {
        const std::size_t c = class_of(whole);
        if (void* const p = blocks->kept[c]) {
            block_header& h = header_of(p);
            if (blocks->poison && h.mark != kept_mark) end_program("A kept block was overwritten.");
            h.mark = 0;
            blocks->kept[c] = *static_cast<void**>(p);
            --blocks->count[c];
            return p;
        }
        whole = class_size(c);
        size_class = c + 1;
    }
    const HANDLE heap = blocks ? blocks->heap : nullptr;
    void* const block = heap ? HeapAlloc(heap, 0, whole + slack) : std::malloc(whole + slack);
    if (!block) return nullptr;
    const auto lead = static_cast<std::uint16_t>((alignment - reinterpret_cast<std::uintptr_t>(block) % alignment) % alignment);
    if (lead > slack) end_program("The heap gave a block of too small an alignment.");
    void* const p = static_cast<char*>(block) + lead + header;
    header_of(p) = block_header{heap, static_cast<std::uint16_t>(size_class), lead, 0};
    return p;
}

// Keeps a block of a class for the thread's next allocation of that class, if it has room.
bool keep(void* p, block_header& h, thread_blocks& blocks) noexcept
{
    if (h.size_class == 0) return false;
    const std::size_t c = h.size_class - 1u;
    if (blocks.count[c] >= kept_bytes / class_size(c)) return false;
    if (blocks.poison) {
        unsigned char* const bytes = static_cast<unsigned char*>(p);
        for (std::size_t i = 0; i < class_size(c) - header; ++i) bytes[i] = (i & 1) ? 0xfe : 0xee;
        h.mark = kept_mark;
    }
    *static_cast<void**>(p) = blocks.kept[c];
    blocks.kept[c] = p;
    ++blocks.count[c];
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
    block_header& h = header_of(p);
    // A kept block freed again would link its list to itself and be handed out for ever.
    thread_blocks* const blocks = tdr::utility::this_thread_blocks();
    if (h.mark == kept_mark) {
        if (!blocks || !blocks->giving_back) end_program("A block was freed twice.");
        h.mark = 0;
    }
    if (h.size_class > thread_blocks::classes || h.lead > slack) end_program("A block's header is damaged.");
    if (blocks && !blocks->giving_back && keep(p, h, *blocks)) return;
    void* const block = static_cast<char*>(p) - header - h.lead;
    if (const HANDLE heap = h.heap)
        HeapFree(heap, 0, block);
    else
        std::free(block);
}

} // namespace worker_heap_blocks

void* tdr::utility::heap_block_of(void* p) noexcept
{
    return static_cast<char*>(p) - worker_heap_blocks::header - worker_heap_blocks::header_of(p).lead;
}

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
