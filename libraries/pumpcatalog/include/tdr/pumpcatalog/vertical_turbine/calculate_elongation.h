#pragma once
// The net elongation of a vertical turbine's lineshaft against its column pipe under the
// largest impeller thrust of a configured curve. Visit the coupling first, then calculate.

#include <tdr/pumpcatalog/quantities.h>
#include <tdr/pumpcatalog/visitor.h>

#include <boost/optional.hpp>

namespace tdr {
namespace pump_catalog {
namespace calcs {
class performance_curve;
}
namespace coupling {
class vertical_turbine_coupling;
}

namespace vertical_turbine {

using pressure_quantity = units::base_quantity<units::pressure>;

class calculate_elongation : public utility::visitor,
                             public utility::visitor_of<const coupling::vertical_turbine_coupling> {
public:
    void visit(const coupling::vertical_turbine_coupling& c) override;

    // Empty until a coupling with a lineshaft of known material has visited. A bowl height above
    // the setting depth throws the length range exception of the calculation.
    boost::optional<length_quantity> calculate(const calcs::performance_curve& curve);

    boost::optional<length_quantity> shaft_diameter;
    boost::optional<length_quantity> column_height;
    boost::optional<pressure_quantity> shaft_modulus;
    boost::optional<length_quantity> column_pipe_diameter;
    boost::optional<length_quantity> column_pipe_wall_thickness;
    boost::optional<force_quantity> hydraulic_thrust;
    double setting_depth = 0.0;
};

} // namespace vertical_turbine
} // namespace pump_catalog
} // namespace tdr
