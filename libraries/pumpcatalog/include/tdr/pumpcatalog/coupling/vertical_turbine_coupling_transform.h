#pragma once
// What a vertical-turbine coupling does to the bowl curves of a configuration: column friction,
// static lift, total thrust and the lineshaft and thrust bearing power, in that order.

#include <tdr/pumpcatalog/coupling/coupling.h>
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>
#include <tdr/pumpcatalog/well_settings.h>

#include <boost/optional.hpp>

namespace tdr {
namespace pump_catalog {
namespace configuration {
struct options;
}

namespace coupling {

class vertical_turbine_coupling_transform_factory : public coupling_transform_factory,
                                                    public utility::visitor_of<const configuration::options>,
                                                    public utility::visitor_of<const configuration::well_settings> {
public:
    explicit vertical_turbine_coupling_transform_factory(const vertical_turbine_coupling& coupling);

    // The fluid, atmospheric pressure and both column losses. Options without a fluid leave
    // everything empty, so that nothing is applied.
    void visit(const configuration::options& o) override;
    void visit(const configuration::well_settings& well) override;
    // Empty unless options with a fluid and well settings have both visited.
    std::shared_ptr<calcs::transforms::transform_pump> make_transform() override;

private:
    vertical_turbine_coupling coupling_;
    std::shared_ptr<calcs::transforms::transform_pump> column_loss_;
    std::shared_ptr<calcs::transforms::transform_pump> static_loss_;
    boost::optional<configuration::pressure_quantity> atmospheric_pressure_;
    boost::optional<density_quantity> density_;
    boost::optional<configuration::well_settings> well_;
    boost::optional<configuration::pressure_quantity> suction_pressure_;
};

} // namespace coupling
} // namespace pump_catalog
} // namespace tdr
