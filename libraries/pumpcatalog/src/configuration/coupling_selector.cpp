#include <tdr/pumpcatalog/configuration/coupling_selector.h>

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <typeinfo>

BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::configuration::magnetic_coupling_selector)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::configuration::vertical_turbine_coupling_selector)

namespace tdr {
namespace pump_catalog {
namespace configuration {

namespace {

template <class T>
const T* same_kind(const T& self, const coupling_selector& other)
{
    if (typeid(self) != typeid(other)) return nullptr;
    return static_cast<const T*>(&other);
}

} // namespace

bool magnetic_coupling_selector::equals(const coupling_selector& other) const
{
    if (this == &other) return true;
    const auto* o = same_kind(*this, other);
    if (o == nullptr || settings != o->settings) return false;
    if (!hp_table || !o->hp_table) return !hp_table && !o->hp_table;
    return *hp_table == *o->hp_table;
}

bool vertical_turbine_coupling_selector::equals(const coupling_selector& other) const
{
    if (this == &other) return true;
    const auto* o = same_kind(*this, other);
    if (o == nullptr) return false;
    if (!column_data || !o->column_data) return !column_data && !o->column_data;
    return *column_data == *o->column_data;
}

} // namespace configuration
} // namespace pump_catalog
} // namespace tdr
