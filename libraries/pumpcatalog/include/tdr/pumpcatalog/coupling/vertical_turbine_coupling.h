#pragma once
// The coupling of a vertical-turbine configuration: setting depth, lineshaft, lineshaft seal and
// column pipe.

#include <tdr/pipe_table/table.h>
#include <tdr/pumpcatalog/coupling/coupling.h>
#include <tdr/pumpcatalog/vertical_turbine/vertical_turbine_data.h>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include <memory>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {
class dynamic_loss_transform;
class static_loss_transform;
} // namespace transforms
} // namespace calcs

namespace coupling {

class vertical_turbine_coupling : public coupling {
public:
    vertical_turbine_coupling() = default;
    vertical_turbine_coupling(length_quantity setting_depth, std::shared_ptr<const vertical_turbine::lineshaft> shaft,
                              std::shared_ptr<const vertical_turbine::seal_type> seal, pipe_table::size column_pipe,
                              length_quantity column_pipe_roughness)
        : setting_depth(setting_depth),
          shaft(std::move(shaft)),
          seal(std::move(seal)),
          column_pipe(std::move(column_pipe)),
          column_pipe_roughness(column_pipe_roughness)
    {
    }

    // Lineshaft and seal compared by value.
    bool equals(const coupling& other) const override;
    std::shared_ptr<coupling> clone() const override;
    // A factory of its own copy of this coupling.
    std::shared_ptr<coupling_transform_factory> make_transform_factory() const override;
    void accept(utility::visitor& v) const override;

    // Friction in the annulus between column pipe and lineshaft, for a fluid of that dynamic
    // viscosity (Pa·s) and density (kg/m³). A coupling without a lineshaft is logged and thrown
    // as std::invalid_argument.
    std::shared_ptr<calcs::transforms::dynamic_loss_transform> column_head_loss(double viscosity,
                                                                                double density) const;
    // The static lift of the column.
    std::shared_ptr<calcs::transforms::static_loss_transform> static_head_loss() const;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("coupling", boost::serialization::base_object<coupling>(*this));
        ar& make_nvp("setting_depth", setting_depth);
        ar& make_nvp("shaft", shaft);
        ar& make_nvp("seal", seal);
        ar& make_nvp("column_pipe", column_pipe);
        ar& make_nvp("column_pipe_roughness", column_pipe_roughness);
    }

    // Depth of the bowls below the discharge.
    length_quantity setting_depth = length_quantity::from_value(0.0);
    std::shared_ptr<const vertical_turbine::lineshaft> shaft;
    // May be empty.
    std::shared_ptr<const vertical_turbine::seal_type> seal;
    pipe_table::size column_pipe;
    length_quantity column_pipe_roughness = length_quantity::from_value(0.0);
};

} // namespace coupling
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::coupling::vertical_turbine_coupling, 0)
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::coupling::vertical_turbine_coupling,
                        "tdr::pump_catalog::coupling::vertical_turbine_coupling")
