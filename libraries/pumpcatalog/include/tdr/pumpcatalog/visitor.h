#pragma once
// Double dispatch without a central list of visitable types: a visitor derives from
// visitor_of<T> for each T it handles, and an object offers itself through offer(), which
// does nothing when the visitor does not handle that type.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <typeinfo>

namespace tdr {
namespace utility {

class visitor {
public:
    virtual ~visitor() = default;
};

template <class T>
class visitor_of {
public:
    virtual ~visitor_of() = default;
    virtual void visit(T& object) = 0;
};

namespace detail {

// Where a visitor's handler of T lies within it, by the visitor's dynamic type.
struct handler_place {
    std::atomic<const std::type_info*> type{nullptr};
    std::ptrdiff_t offset = 0; // written before `type` is published
    bool handles = false;
};

constexpr std::size_t handler_places = 128;

// The cross-cast from visitor to visitor_of<T> dominates a run of the critics, most of whose
// offers find no handler. Where the handler lies depends only on the visitor's dynamic type, so
// it is looked up once per type in a table of T's own, read without a lock. Not thread_local:
// on MinGW every access to one is a call that takes a lock, as dear as the cast it saves.
template <class T>
visitor_of<T>* handler_of(visitor& v)
{
    static handler_place places[handler_places];
    static std::mutex adding;
    const std::type_info* const type = &typeid(v);
    char* const whole = static_cast<char*>(dynamic_cast<void*>(&v));
    const std::size_t start = (reinterpret_cast<std::uintptr_t>(type) >> 4) % handler_places;
    for (std::size_t i = 0; i < handler_places; ++i) {
        handler_place& p = places[(start + i) % handler_places];
        const std::type_info* const known = p.type.load(std::memory_order_acquire);
        if (known == type) return p.handles ? reinterpret_cast<visitor_of<T>*>(whole + p.offset) : nullptr;
        if (known == nullptr) break;
    }
    auto* handler = dynamic_cast<visitor_of<T>*>(&v);
    const std::lock_guard<std::mutex> lock(adding);
    for (std::size_t i = 0; i < handler_places; ++i) {
        handler_place& p = places[(start + i) % handler_places];
        const std::type_info* const known = p.type.load(std::memory_order_relaxed);
        if (known == type) break;
        if (known != nullptr) continue;
        p.offset = handler ? reinterpret_cast<char*>(handler) - whole : 0;
        p.handles = handler != nullptr;
        p.type.store(type, std::memory_order_release);
        break;
    }
    // A full table only costs the cast again.
    return handler;
}

} // namespace detail

template <class T>
bool offer(visitor& v, T& object)
{
    if (auto* handler = detail::handler_of<T>(v)) {
        handler->visit(object);
        return true;
    }
    return false;
}

template <class T>
bool handles(visitor& v)
{
    return detail::handler_of<T>(v) != nullptr;
}

} // namespace utility
} // namespace tdr
