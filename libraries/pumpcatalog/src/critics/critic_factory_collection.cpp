/*
 * Builds the standard list of critic factories, compares two such lists and converts a list to and
 * from text or XML with Boost.Serialization. Saving and loading both pass through serialize(), so
 * the two directions cannot drift apart in layout. The reading side registers the catalog's
 * archive keys before it opens the archive. The order of the factories is part of a list's
 * identity, because equality compares them position by position.
 */
#include <tdr/pumpcatalog/critic_factory_collection.h>

#include <tdr/pumpcatalog/archive/bounded_collections.h>
#include <tdr/pumpcatalog/catalog/archive_keys.h>
#include <tdr/pumpcatalog/critics/critic_factories.h>
#include <tdr/pumpcatalog/critics/pump_warning_critic.h>

#include "../archive_instances.h"

#include <sstream>

namespace tdr {
namespace pump_catalog {
namespace critics {

// The tolerance reaches the design point factory alone, while the flags go to that factory and to
// the run-out one.
critic_factory_collection critic_factory_collection::default_collection(double tolerance,
                                                                        catalog::catalog_flags flags)
{
    critic_factory_collection c;
    auto& f = c.factories;
    f.push_back(std::make_shared<const in_selection_window_near_miss_critic_factory>());
    f.push_back(std::make_shared<const design_point_critic_factory>(tolerance, flags));
    f.push_back(std::make_shared<const max_percent_of_runout_critic_factory>(flags));
    f.push_back(std::make_shared<const viscosity_advanced_warnings_critic_factory>());
    f.push_back(std::make_shared<const cant_do_viscosity_critic_factory>());
    f.push_back(std::make_shared<const BEP_position_critic_factory>());
    f.push_back(std::make_shared<const mfg_type_critic_factory>());
    f.push_back(std::make_shared<const sync_speed_match_factory>());
    f.push_back(std::make_shared<const max_working_pressure_critic_factory>());
    f.push_back(std::make_shared<const aod_air_consumption_range_critic_factory>());
    f.push_back(std::make_shared<const magnet_invalid_critic_factory>());
    // The warning factories arrive as a ready-made list and go last. Moving them would make a new
    // collection unequal to one stored earlier.
    const auto warnings = pump_warning_critic_factories();
    f.insert(f.end(), warnings.begin(), warnings.end());
    return c;
}

// Uses a fixed tolerance of 0.1 and merges the optional duty point setting into the flags before
// the factories are built, since they receive the flags at construction.
critic_factory_collection critic_factory_collection::warning_count_collection(
    const catalog::catalog_flags& flags, const boost::optional<bool>& calc_duty_point)
{
    return default_collection(0.1, catalog::apply_calc_duty_point_flag(flags, calc_duty_point));
}

bool critic_factory_collection::operator==(const critic_factory_collection& o) const
{
    // Equal sizes make index i valid in both lists below.
    if (factories.size() != o.factories.size()) return false;
    for (std::size_t i = 0; i < factories.size(); ++i) {
        const auto& a = factories[i];
        const auto& b = o.factories[i];
        // Two null entries at the same position count as equal and a single null as a difference,
        // so same_as runs only when both exist.
        if (!a || !b) {
            if (a || b) return false;
        } else if (!a->same_as(*b)) {
            return false;
        }
    }
    return true;
}

template <class Archive>
void critic_factory_collection::serialize(Archive& ar, const unsigned int)
{
    // Collections come from catalog files: grow with the factories read, not the stored count.
    catalog::bounded_vector<std::shared_ptr<const critic_factory>> items(factories);
    ar& boost::serialization::make_nvp("factories", items);
}

TDR_ARCHIVE_INSTANCES(critic_factory_collection)

namespace {

const char item[] = "critic_factory_collection";

template <class OArchive>
std::string written(const critic_factory_collection& collection)
{
    std::ostringstream out;
    {
        // The inner scope destroys the archive before the text is taken: an XML archive writes its
        // closing tags in its destructor.
        OArchive ar(out);
        ar << boost::serialization::make_nvp(item, collection);
    }
    return out.str();
}

template <class IArchive>
critic_factory_collection read(const std::string& text)
{
    // A program may read a stored collection without loading any catalog.
    catalog::register_catalog_archive_keys();
    // The stream is declared before the archive that refers to it, and so is destroyed after it.
    std::istringstream in(text);
    IArchive ar(in);
    critic_factory_collection collection;
    ar >> boost::serialization::make_nvp(item, collection);
    return collection;
}

} // namespace

std::string collection_to_text(const critic_factory_collection& c) { return written<boost::archive::text_oarchive>(c); }
critic_factory_collection collection_from_text(const std::string& t) { return read<catalog::catalog_text_iarchive>(t); }
std::string collection_to_xml(const critic_factory_collection& c) { return written<boost::archive::xml_oarchive>(c); }
critic_factory_collection collection_from_xml(const std::string& t) { return read<catalog::catalog_xml_iarchive>(t); }

} // namespace critics
} // namespace pump_catalog
} // namespace tdr
