#pragma once
// The casing and impeller materials a catalog pump can be built with, each with its correction
// factors, and the pump's default casing and impeller.

#include <boost/optional.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace tdr {
namespace pump_catalog {
namespace materials {

struct material {
    std::string key;
    std::string common_name;
    std::string product_name;

    bool operator==(const material& o) const
    {
        return key == o.key && common_name == o.common_name && product_name == o.product_name;
    }
    bool operator!=(const material& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("key", key);
        ar& make_nvp("common_name", common_name);
        ar& make_nvp("product_name", product_name);
    }
};

struct correction_factors {
    double factor = 1.0;

    bool operator==(const correction_factors& o) const { return factor == o.factor; }
    bool operator!=(const correction_factors& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp("generic", factor);
    }
};

using material_map = std::map<std::shared_ptr<material>, correction_factors>;
using material_entry = std::pair<material, correction_factors>;

struct materials_of_construction {
    material_map casing;
    material_map impeller;
    std::shared_ptr<material> default_casing;
    std::shared_ptr<material> default_impeller;

    // The entry for the key; with use_default, else the entry of the default's key.
    boost::optional<material_entry> get_casing(const std::string& key, bool use_default) const;
    boost::optional<material_entry> get_impeller(const std::string& key, bool use_default) const;

    // By material value and factors; the pointers are not compared.
    bool operator==(const materials_of_construction& o) const;
    bool operator!=(const materials_of_construction& o) const { return !(*this == o); }

    // Materials are tracked: a default that is also a map key is stored once and shared again
    // after reading.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("casing", casing);
        ar& make_nvp("impeller", impeller);
        ar& make_nvp("default_casing", default_casing);
        ar& make_nvp("default_impeller", default_impeller);
    }
};

} // namespace materials
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::materials::material, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::materials::correction_factors, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::materials::materials_of_construction, 0)
