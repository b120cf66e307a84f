#pragma once
// The casing and impeller materials a catalog pump can be built with, each with its correction
// factors, and the pump's default casing and impeller.

#include <boost/optional.hpp>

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
};

struct correction_factors {
    double factor = 1.0;

    bool operator==(const correction_factors& o) const { return factor == o.factor; }
    bool operator!=(const correction_factors& o) const { return !(*this == o); }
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
};

} // namespace materials
} // namespace pump_catalog
} // namespace tdr
