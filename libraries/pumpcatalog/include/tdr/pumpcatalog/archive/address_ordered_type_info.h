#pragma once
// The archives look a class up in an ordered registry every time they read or write one of its
// objects. Their usual identity orders classes by their RTTI names, which this compiler compares
// as strings; the unit quantities' names run to hundreds of characters that differ only near the
// end, and the catalog holds a dozen quantities per curve point, so comparing those names took
// most of the time of opening a catalog. These classes get an identity ordered by the address of
// its one instance instead. Nothing of it is stored: the archives number classes in the order
// they first meet them, so the stored form stays the same.
//
// Only for classes that are never stored through a pointer to a base class (those need a key
// and the RTTI lookup of the object's own class).

#include <boost/serialization/access.hpp>
#include <boost/serialization/extended_type_info.hpp>
#include <boost/serialization/singleton.hpp>

#include <functional>
#include <typeinfo>

namespace tdr {
namespace pump_catalog {
namespace catalog {

class address_ordered_type_info_base : public boost::serialization::extended_type_info {
protected:
    // Another family than the library's own (1 and 2), so that the two never compare members.
    static constexpr unsigned int family = 7;
    address_ordered_type_info_base() : extended_type_info(family, nullptr) {}

private:
    bool is_less_than(const extended_type_info& rhs) const override
    {
        return std::less<const extended_type_info*>()(this, &rhs);
    }
    bool is_equal(const extended_type_info& rhs) const override { return this == &rhs; }
};

template <class T>
class address_ordered_type_info : public address_ordered_type_info_base,
                                  public boost::serialization::singleton<address_ordered_type_info<T>> {
public:
    const char* get_debug_info() const override { return typeid(T).name(); }
    const char* get_key() const { return nullptr; }
    // Only pointers to a base class make the archives construct through the identity.
    void* construct(unsigned int count, ...) const override { return count == 0 ? new T() : nullptr; }
    void destroy(const void* p) const override { boost::serialization::access::destroy(static_cast<const T*>(p)); }
};

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
