#pragma once
// Double dispatch without a central list of visitable types: a visitor derives from
// visitor_of<T> for each T it handles, and an object offers itself through offer(), which
// does nothing when the visitor does not handle that type.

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

template <class T>
bool offer(visitor& v, T& object)
{
    if (auto* handler = dynamic_cast<visitor_of<T>*>(&v)) {
        handler->visit(object);
        return true;
    }
    return false;
}

template <class T>
bool handles(visitor& v)
{
    return dynamic_cast<visitor_of<T>*>(&v) != nullptr;
}

} // namespace utility
} // namespace tdr
