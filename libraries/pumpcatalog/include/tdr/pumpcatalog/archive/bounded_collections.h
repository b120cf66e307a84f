#pragma once
// Vectors read from untrusted archives. The library's own reader reserves the stored element
// count before reading a single element, so a crafted count makes it allocate at will. This one
// reserves it too, and must: the archive records where each element was read, and later
// references in the file resolve to those addresses, so no element may move once read. The
// count is trusted only from an archive that has checked it against the input left (the catalog
// archives: an item takes at least a couple of bytes there); from any other archive a count
// whose elements would take more than `unchecked_bytes` is refused. It is stored exactly as the
// library stores the vector, class information included, so it may stand in for a vector type
// only where every occurrence of that type in a file goes through it (the class information is
// written once per type) and no vector of that type is serialized through a pointer (which
// would make the type tracked).
//
//   bounded_vector<std::shared_ptr<CPump>> items(pumps);
//   ar & make_nvp("pumps", items);

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/throw_exception.hpp>
#include <boost/serialization/collections_save_imp.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace catalog {

// True for the archives that refuse a stored count the rest of their input cannot hold.
template <class Archive>
struct checks_stored_counts : std::false_type {
};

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
        ar >> BOOST_SERIALIZATION_NVP(count);
        if (boost::serialization::library_version_type(3) < ar.get_library_version())
            ar >> BOOST_SERIALIZATION_NVP(item_version);
        if (!checks_stored_counts<Archive>::value && std::size_t(count) > unchecked_bytes / sizeof(T))
            boost::serialization::throw_exception(boost::archive::archive_exception(
                boost::archive::archive_exception::input_stream_error, "a stored count nothing has checked"));
        std::vector<T> loaded;
        loaded.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            T item{};
            ar >> boost::serialization::make_nvp("item", item);
            loaded.push_back(std::move(item));
            ar.reset_object_address(&loaded.back(), &item);
        }
        items_.swap(loaded);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

    static constexpr std::size_t unchecked_bytes = std::size_t(1) << 24;

private:
    std::vector<T>& items_;
};

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

namespace boost {
namespace serialization {

// The class information of the vector it stands in for.
template <class T>
struct implementation_level_impl<const tdr::pump_catalog::catalog::bounded_vector<T>>
    : implementation_level<std::vector<T>> {
};

template <class T>
struct tracking_level<tdr::pump_catalog::catalog::bounded_vector<T>> : tracking_level<std::vector<T>> {
};

template <class T>
struct version<tdr::pump_catalog::catalog::bounded_vector<T>> : version<std::vector<T>> {
};

} // namespace serialization
} // namespace boost
