#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>

#include <tdr/pumpcatalog/catalog/catalog_iarchive.h>
#include <tdr/utility/logging.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <stdexcept>
#include <typeinfo>

BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::coupling::vertical_turbine_coupling)

namespace tdr {
namespace pump_catalog {
namespace coupling {

namespace {

template <class T, class Equal>
bool both_absent_or_equal(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b, Equal equal)
{
    if (!a || !b) return !a && !b;
    return equal(*a, *b);
}

} // namespace

bool vertical_turbine_coupling::equals(const coupling& other) const
{
    if (this == &other) return true;
    if (typeid(*this) != typeid(other)) return false;
    const auto& o = static_cast<const vertical_turbine_coupling&>(other);
    return setting_depth.value() == o.setting_depth.value() &&
           both_absent_or_equal(shaft, o.shaft, [](const auto& a, const auto& b) { return a == b; }) &&
           both_absent_or_equal(seal, o.seal, [](const auto& a, const auto& b) { return a.equals(b); }) &&
           column_pipe == o.column_pipe && column_pipe_roughness.value() == o.column_pipe_roughness.value();
}

std::shared_ptr<coupling> vertical_turbine_coupling::clone() const
{
    return std::make_shared<vertical_turbine_coupling>(*this);
}

std::shared_ptr<coupling_transform_factory> vertical_turbine_coupling::make_transform_factory() const
{
    utility::throw_logged<std::logic_error>("Vertical turbine coupling transforms are not available.", __FILE__,
                                            __LINE__);
}

void vertical_turbine_coupling::accept(utility::visitor& v) const
{
    if (!utility::offer<const vertical_turbine_coupling>(v, *this)) coupling::accept(v);
}

} // namespace coupling
} // namespace pump_catalog
} // namespace tdr

namespace tdr::pump_catalog::coupling {
// Referenced by register_catalog_archive_keys, so that this unit and its export keys are linked.
void link_vertical_turbine_coupling_keys() {}
}
