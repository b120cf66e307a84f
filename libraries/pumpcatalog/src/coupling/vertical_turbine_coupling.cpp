/*
 * Describes a vertical pump's column, lineshaft and seal as a coupling, and builds the two head
 * losses that follow from them. make_transform_factory hands the coupling to a factory, which
 * calls column_head_loss and static_head_loss once the fluid is known.
 */
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>

#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/calcs/transforms/column_loss_transforms.h>
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling_transform.h>
#include <tdr/utility/logging.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <stdexcept>
#include <typeinfo>

// The archive headers above have to be included ahead of this line, because Boost creates the
// serialization code for those archive types.
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::coupling::vertical_turbine_coupling)

namespace tdr {
namespace pump_catalog {
namespace coupling {

namespace {

// Compares what the pointers refer to, not the pointers; equal is not called unless both objects
// exist.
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
    // The exact type is checked first, which makes the static_cast below valid. Depth and
    // roughness are then compared exactly, without a tolerance.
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
    return std::make_shared<vertical_turbine_coupling_transform_factory>(*this);
}

// Takes viscosity in pascal seconds and density in kilograms per cubic metre. The shaft is
// required because its diameter is used below; without one the call logs and throws.
std::shared_ptr<calcs::transforms::dynamic_loss_transform> vertical_turbine_coupling::column_head_loss(
    double viscosity, double density) const
{
    if (!shaft)
        utility::throw_logged<std::invalid_argument>("A vertical turbine coupling must have a lineshaft.", __FILE__,
                                                     __LINE__);
    // The water rises through the annulus between column pipe and lineshaft.
    const double bore = column_pipe.inside_diameter.value();
    const double d = shaft->diameter_m();
    // The diameter passed is the bore less the shaft diameter, while the flow area is that of the
    // ring. A bore of 0.2 m and a shaft of 0.05 m give 0.15 m and about 0.0295 square metres. The
    // bore has to exceed the shaft diameter for both to be positive. The depth goes to the
    // transform separately.
    const pipe::pipe_params annulus(0.0 * pipe::metres, (bore - d) * pipe::metres,
                                    column_pipe_roughness.value() * pipe::metres, viscosity * pipe::pascal_seconds,
                                    density * pipe::kilograms_per_cubic_metre, boost::none, 2100.0, 0.0,
                                    0.7853981633974483 * (bore * bore - d * d) * pipe::square_metres);
    return std::make_shared<calcs::transforms::dynamic_loss_transform>(annulus, setting_depth);
}

std::shared_ptr<calcs::transforms::static_loss_transform> vertical_turbine_coupling::static_head_loss() const
{
    return std::make_shared<calcs::transforms::static_loss_transform>(setting_depth);
}

void vertical_turbine_coupling::accept(utility::visitor& v) const
{
    // A visitor that does not take this type is passed on to the base class.
    if (!utility::offer<const vertical_turbine_coupling>(v, *this)) coupling::accept(v);
}

} // namespace coupling
} // namespace pump_catalog
} // namespace tdr

namespace tdr::pump_catalog::coupling {
// Referenced by register_catalog_archive_keys, so that this unit and its export keys are linked.
void link_vertical_turbine_coupling_keys() {}
}
