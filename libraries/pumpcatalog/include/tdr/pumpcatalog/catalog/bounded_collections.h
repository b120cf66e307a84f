#pragma once
// Vectors read from untrusted archives. The library's own reader reserves the stored element
// count before reading a single element, so a crafted count makes it allocate at will; these
// grow with the elements actually read. The stored form is the library's own vector form, so
// writing is unchanged and either reader reads what the other's writer wrote.
//
//   bounded_vector<std::string> guids(low_npsh_pump_guids);
//   ar & make_nvp("low_npsh_pump_guids", guids);

#include <boost/optional.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/collections_save_imp.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>
#include <boost/serialization/optional.hpp>

#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace catalog {

template <class T>
class bounded_vector;

namespace detail {

template <class Archive, class T>
void load_item(Archive& ar, T& item)
{
    ar >> boost::serialization::make_nvp("item", item);
}

// Nested vectors are bounded too.
template <class Archive, class T>
void load_item(Archive& ar, std::vector<T>& item)
{
    bounded_vector<T> wrapped(item);
    ar >> boost::serialization::make_nvp("item", wrapped);
}

template <class Archive>
void read_collection_header(Archive& ar, boost::serialization::collection_size_type& count,
                            boost::serialization::item_version_type& item_version)
{
    ar >> BOOST_SERIALIZATION_NVP(count);
    if (boost::serialization::library_version_type(3) < ar.get_library_version())
        ar >> BOOST_SERIALIZATION_NVP(item_version);
}

} // namespace detail

template <class T>
class bounded_vector {
public:
    explicit bounded_vector(std::vector<T>& items) : items_(items) {}

    template <class Archive>
    void save(Archive& ar, const unsigned int) const
    {
        boost::serialization::stl::save_collection<Archive, std::vector<T>>(ar, items_);
    }

    template <class Archive>
    void load(Archive& ar, const unsigned int)
    {
        boost::serialization::collection_size_type count;
        boost::serialization::item_version_type item_version(0);
        detail::read_collection_header(ar, count, item_version);
        std::vector<T> loaded;
        for (std::size_t i = 0; i < count; ++i) {
            T item{};
            detail::load_item(ar, item);
            loaded.push_back(std::move(item));
            ar.reset_object_address(&loaded.back(), &item);
        }
        items_.swap(loaded);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    std::vector<T>& items_;
};

// An optional vector, stored as the library stores an optional (class version 1).
template <class T>
class bounded_optional_vector {
public:
    explicit bounded_optional_vector(boost::optional<std::vector<T>>& value) : value_(value) {}

    template <class Archive>
    void save(Archive& ar, const unsigned int) const
    {
        const bool initialized = value_.is_initialized();
        ar << boost::serialization::make_nvp("initialized", initialized);
        if (initialized) {
            bounded_vector<T> items(*value_);
            ar << boost::serialization::make_nvp("value", items);
        }
    }

    template <class Archive>
    void load(Archive& ar, const unsigned int)
    {
        bool initialized = false;
        ar >> boost::serialization::make_nvp("initialized", initialized);
        if (!initialized) {
            value_.reset();
            return;
        }
        std::vector<T> items;
        bounded_vector<T> wrapped(items);
        ar >> boost::serialization::make_nvp("value", wrapped);
        value_ = std::move(items);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    boost::optional<std::vector<T>>& value_;
};

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

namespace boost {
namespace serialization {

// A vector has no class information of its own; neither has its stand-in.
template <class T>
struct implementation_level_impl<const tdr::pump_catalog::catalog::bounded_vector<T>> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<object_serializable> type;
    BOOST_STATIC_CONSTANT(int, value = object_serializable);
};

template <class T>
struct tracking_level<tdr::pump_catalog::catalog::bounded_vector<T>> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_never> type;
    BOOST_STATIC_CONSTANT(int, value = track_never);
};

template <class T>
struct version<tdr::pump_catalog::catalog::bounded_optional_vector<T>> {
    BOOST_STATIC_CONSTANT(int, value = 1);
};

} // namespace serialization
} // namespace boost
