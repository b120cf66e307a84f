#pragma once
// The ordered critic factories of a catalog: which warnings its pumps get, and which of them
// drop a configuration from the search.

#include <tdr/pumpcatalog/critic.h>
#include <tdr/pumpcatalog/pumps/catalog_flags.h>

#include <boost/optional.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <memory>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace critics {

struct critic_factory_collection {
    using factory_list = std::vector<std::shared_ptr<const critic_factory>>;

    // The 39 factories of a catalog that names none; the tolerance is the design point
    // critic's range.
    static critic_factory_collection default_collection(double tolerance, catalog::catalog_flags flags);
    // What the warning count of the result fields runs: the default collection at tolerance 0.1
    // with the catalog flags adjusted by the criteria's rating option.
    static critic_factory_collection warning_count_collection(const catalog::catalog_flags& flags,
                                                              const boost::optional<bool>& calc_duty_point);

    // Position by position: both empty, or the same kind with the same settings.
    bool operator==(const critic_factory_collection& o) const;
    bool operator!=(const critic_factory_collection& o) const { return !(*this == o); }

    // The factories themselves are stored under their own export keys.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);

    factory_list factories;
};

// Whole archives, with the collection as the item "critic_factory_collection".
std::string collection_to_text(const critic_factory_collection& collection);
critic_factory_collection collection_from_text(const std::string& text);
std::string collection_to_xml(const critic_factory_collection& collection);
critic_factory_collection collection_from_xml(const std::string& text);

} // namespace critics
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::critics::critic_factory_collection, 0)
