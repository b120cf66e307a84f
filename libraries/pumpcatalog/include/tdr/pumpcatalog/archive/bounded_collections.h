#pragma once
// Vectors read from untrusted archives. The element count is only reserved once the catalog
// archives have checked it against the input left (an item takes at least a couple of bytes),
// so a crafted count cannot make the reader allocate at will. Reserving it matters: the archive
// records where each element was read, and later references in the file resolve to those
// addresses, so no element may move while the archive is read. It is stored exactly as the
// library stores the vector, class information included, so it may stand in for a vector type
// only where every occurrence of that type in a file goes through it (the class information is
// written once per type) and no vector of that type is serialized through a pointer (which
// would make the type tracked).
//
//   bounded_vector<std::shared_ptr<CPump>> items(pumps);
//   ar & make_nvp("pumps", items);

#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/collections_save_imp.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/version.hpp>

#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace catalog {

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
        std::vector<T> loaded;
        loaded.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            T item{};
            ar >> boost::serialization::make_nvp("item", item);
            loaded.push_back(std::move(item)); // within the capacity: nothing read before moves
            ar.reset_object_address(&loaded.back(), &item);
        }
        items_.swap(loaded);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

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
