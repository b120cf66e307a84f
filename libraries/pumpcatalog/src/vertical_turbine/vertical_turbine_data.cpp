/*
 * Compares, queries and loads the column data of vertical turbines: materials, lineshafts, seals
 * and pipes. make_column_data reads the pipes from one file and the lineshafts and seals from an
 * XML archive, then joins them in one object. Comparisons look through the shared pointers at the
 * values behind them, so two separately loaded copies can be equal. Each seal class has its own
 * way to find a sleeve area and to compare itself with another seal.
 */
#include <tdr/pumpcatalog/vertical_turbine/vertical_turbine_data.h>

#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/utility/logging.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <algorithm>
#include <fstream>
#include <stdexcept>

// Registers the seal classes, so that an archive can create a seal stored through a base pointer
// from its class name; without it such a seal fails as an unregistered class. Boost does this for
// the archive types whose headers are included above the macro.
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::vertical_turbine::function_seal)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::vertical_turbine::lineshaft_listed_seal)

namespace tdr {
namespace pump_catalog {
namespace vertical_turbine {

using datatables::unit_ids::length_metres;

namespace {

// Two null pointers are equal, one null pointer equals nothing else, and otherwise the objects
// themselves are compared.
template <class T>
bool same_values(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b)
{
    if (!a || !b) return !a && !b;
    return *a == *b;
}

// The null rule is that of same_values, but equals is used because it also compares the concrete
// seal classes.
bool same_seals(const std::shared_ptr<seal_type>& a, const std::shared_ptr<seal_type>& b)
{
    if (!a || !b) return !a && !b;
    return a->equals(*b);
}

} // namespace

bool material::operator==(const material& o) const
{
    return density.value() == o.density.value() && modulus_of_elasticity.value() == o.modulus_of_elasticity.value() &&
           max_sheer_stress.value() == o.max_sheer_stress.value() && product_name == o.product_name &&
           common_name == o.common_name && key == o.key;
}

bool lineshaft::operator==(const lineshaft& o) const
{
    // The diameter's label counts too, so shafts of equal size with different labels are
    // different.
    return diameter.value() == o.diameter.value() && diameter.label() == o.diameter.label() &&
           minor_size.value() == o.minor_size.value() &&
           coupling_mass_per_length.value() == o.coupling_mass_per_length.value() && same_values(material, o.material);
}

double lineshaft::diameter_m() const { return diameter.value_in(length_metres); }

boost::optional<area_quantity> function_seal::sleeve_area(const std::shared_ptr<const lineshaft>& shaft) const
{
    if (!shaft) return boost::none;
    return area_quantity::from_value(shaft->diameter.value() * functional_factor);
}

bool function_seal::equals(const seal_type& other) const
{
    if (this == &other) return true;
    const auto* o = dynamic_cast<const function_seal*>(&other);
    // The cast alone would accept a class derived from this one; the typeid test demands the same
    // class on both sides, which keeps the comparison symmetric.
    if (o == nullptr || typeid(*this) != typeid(other)) return false;
    return functional_factor == o->functional_factor && same_texts(*o);
}

boost::optional<area_quantity> lineshaft_listed_seal::sleeve_area(const std::shared_ptr<const lineshaft>& shaft) const
{
    // Keys are compared by object address, so an equal copy of a listed lineshaft is not found and
    // gives none.
    const auto found = sleeve_areas.find(shaft);
    if (found == sleeve_areas.end()) return boost::none;
    return found->second;
}

bool lineshaft_listed_seal::equals(const seal_type& other) const
{
    if (this == &other) return true;
    const auto* o = dynamic_cast<const lineshaft_listed_seal*>(&other);
    if (o == nullptr || typeid(*this) != typeid(other)) return false;
    // The loop below looks for a partner for each of their entries; entries found only on this
    // side are caught by the sizes.
    if (sleeve_areas.size() != o->sleeve_areas.size()) return false;
    // The maps are ordered by object address, so entries are matched by lineshaft value.
    for (const auto& theirs : o->sleeve_areas) {
        const area_quantity* area = nullptr;
        for (const auto& mine : sleeve_areas)
            if (same_values(mine.first, theirs.first)) area = &mine.second;
        if (area == nullptr || area->value() != theirs.second.value()) return false;
    }
    return same_texts(*o);
}

bool column_data::operator==(const column_data& o) const
{
    // Order matters: the same lineshafts in another order compare unequal. The sizes are tested
    // first because this form of std::equal would read past the end of a shorter second range.
    return lineshafts.size() == o.lineshafts.size() &&
           std::equal(lineshafts.begin(), lineshafts.end(), o.lineshafts.begin(),
                      [](const auto& a, const auto& b) { return same_values(a, b); }) &&
           pipes == o.pipes && seals.size() == o.seals.size() &&
           std::equal(seals.begin(), seals.end(), o.seals.begin(), same_seals);
}

std::shared_ptr<column_data> make_column_data(const std::string& lineshaft_file, const std::string& pipe_table_file)
{
    pipe_table::table pipes = pipe_table::load_table(boost::filesystem::path(pipe_table_file));
    vertical_turbine_data data;
    {
        std::ifstream in(lineshaft_file, std::ios::binary);
        if (!in) utility::throw_logged<std::runtime_error>("Cannot open file: " + lineshaft_file, __FILE__, __LINE__);
        catalog::catalog_xml_iarchive ar(in);
        ar >> boost::serialization::make_nvp("vertical_turbine_archive", data);
    }
    // An archive can be read without error and still hold no lineshafts, which counts as a failed
    // load. An empty seal list is accepted.
    if (data.lineshafts.empty())
        utility::throw_logged<std::runtime_error>("Vertical turbine lineshafts could not be loaded.", __FILE__,
                                                  __LINE__);
    return std::make_shared<column_data>(data.lineshafts, std::move(pipes), data.seals);
}

} // namespace vertical_turbine
} // namespace pump_catalog
} // namespace tdr

namespace tdr::pump_catalog::vertical_turbine {
// Referenced by register_catalog_archive_keys, so that this unit and its export keys are linked.
void link_vertical_turbine_data_keys() {}
}
