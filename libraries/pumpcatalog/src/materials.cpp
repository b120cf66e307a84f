/*
 * Finds casing and impeller materials by key and compares two sets of materials by value. Both
 * getters pass their own map and default to one shared lookup, which builds an entry or returns
 * none. Equality looks past the pointers in the maps to the materials they point to.
 */
#include <tdr/pumpcatalog/materials.h>

#include <algorithm>

namespace tdr {
namespace pump_catalog {
namespace materials {

namespace {

// Entries are keyed by a pointer to the material, so a text key needs a walk through the map.
material_map::const_iterator find_key(const material_map& map, const std::string& key)
{
    return std::find_if(map.begin(), map.end(), [&](const material_map::value_type& e) { return e.first->key == key; });
}

boost::optional<material_entry> lookup(const material_map& map, const std::shared_ptr<material>& fallback,
                                       const std::string& key, bool use_default)
{
    auto it = find_key(map, key);
    if (it == map.end()) {
        if (!use_default || !fallback) return boost::none;
        // The default is sought by its key in the same map, so a default that the map does not
        // hold also yields none.
        it = find_key(map, fallback->key);
        if (it == map.end()) return boost::none;
    }
    return material_entry(*it->first, it->second);
}

bool same_entries(const material_map& a, const material_map& b)
{
    // With equal sizes a one-way search is enough, provided neither map holds two equal materials.
    if (a.size() != b.size()) return false;
    for (const auto& entry : a) {
        const auto match = std::find_if(b.begin(), b.end(),
                                        [&](const material_map::value_type& e) { return *e.first == *entry.first; });
        if (match == b.end() || match->second != entry.second) return false;
    }
    return true;
}

bool same_default(const std::shared_ptr<material>& a, const std::shared_ptr<material>& b)
{
    // Two absent defaults are equal; past this line both pointers can be dereferenced.
    if (!a || !b) return !a && !b;
    return *a == *b;
}

} // namespace

boost::optional<material_entry> materials_of_construction::get_casing(const std::string& key, bool use_default) const
{
    return lookup(casing, default_casing, key, use_default);
}

boost::optional<material_entry> materials_of_construction::get_impeller(const std::string& key,
                                                                        bool use_default) const
{
    return lookup(impeller, default_impeller, key, use_default);
}

bool materials_of_construction::operator==(const materials_of_construction& o) const
{
    return same_entries(casing, o.casing) && same_entries(impeller, o.impeller) &&
           same_default(default_casing, o.default_casing) && same_default(default_impeller, o.default_impeller);
}

} // namespace materials
} // namespace pump_catalog
} // namespace tdr
