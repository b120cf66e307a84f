#pragma once
// Double dispatch without a central list of visitable types: a visitor derives from
// visitor_of<T> for each T it handles, and an object offers itself through offer(), which
// does nothing when the visitor does not handle that type.

#include <cstddef>
#include <typeinfo>
#include <unordered_map>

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

// The cross-cast from visitor to visitor_of<T> dominates a run of the critics, most of whose
// offers find no handler. Where the handler lies within an object depends only on the object's
// dynamic type, so it is looked up once per type and thread.
template <class T>
visitor_of<T>* handler_of(visitor& v)
{
    struct place {
        std::ptrdiff_t offset;
        bool handles;
    };
    thread_local std::unordered_map<const std::type_info*, place> known;
    char* const whole = static_cast<char*>(dynamic_cast<void*>(&v));
    const auto found = known.find(&typeid(v));
    if (found != known.end())
        return found->second.handles ? reinterpret_cast<visitor_of<T>*>(whole + found->second.offset) : nullptr;
    auto* handler = dynamic_cast<visitor_of<T>*>(&v);
    known.emplace(&typeid(v), place{handler ? reinterpret_cast<char*>(handler) - whole : 0, handler != nullptr});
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
