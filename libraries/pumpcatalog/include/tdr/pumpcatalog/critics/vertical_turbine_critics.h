/*
 * Three checks on a vertical turbine pump each collect their inputs through visit() overloads and
 * judge them in check(). Since check() takes no arguments, the visits have to come first, and what
 * they found is kept in the critic's own members. That makes an instance stateful: values from one
 * configuration stay in it until another visit replaces them.
 */
#pragma once
// Critics of a vertical turbine's drive train: column friction, lineshaft stress and lineshaft
// elongation. Configurations without a vertical-turbine coupling leave them without inputs.

#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>
#include <tdr/pumpcatalog/critic.h>
#include <tdr/pumpcatalog/pump.h>

#include <boost/optional.hpp>

#include <memory>

class CPumpSelection;

namespace tdr {
namespace pump_catalog {
namespace configuration {
// Only named in references and as a template argument here, so the incomplete type is enough; code
// that reads its members needs the full definition.
struct options;
}
namespace critics {

// Each visitor_of base stands for one input type and is matched by one visit() override, so a new
// input needs both.
struct column_friction_head_loss_critic : critic,
                                          utility::visitor_of<const CPumpSelection>,
                                          utility::visitor_of<const configuration::options>,
                                          utility::visitor_of<const coupling::vertical_turbine_coupling> {
    column_friction_head_loss_critic(std::int32_t action, double criterion)
        : critic(action), column_friction_head_loss_catalog_criterion(criterion)
    {
    }

    void visit(const CPumpSelection& criteria) override;
    void visit(const configuration::options& o) override;
    void visit(const coupling::vertical_turbine_coupling& c) override;
    critique_list check() override;

    // Pa·s and kg/m³, of the configuration's fluid.
    double viscosity = 0.0;
    // Zero doubles as the unset state, so a fluid never visited looks the same as a stored zero.
    double density = 0.0;
    // m³/s.
    double design_flow = 0.0;
    // Null until assigned; shared ownership keeps the transform alive until check().
    std::shared_ptr<calcs::transforms::dynamic_loss_transform> column_head_loss;
    double column_friction_head_loss_catalog_criterion;
};

struct lineshaft_power_rating_critic : critic,
                                       utility::visitor_of<const calcs::configured_hydraulics>,
                                       utility::visitor_of<const coupling::vertical_turbine_coupling> {
    explicit lineshaft_power_rating_critic(std::int32_t action) : critic(action) {}

    void visit(const calcs::configured_hydraulics& hydraulics) override;
    void visit(const coupling::vertical_turbine_coupling& c) override;
    critique_list check() override;

    // Not owned: the curve pointed to must outlive the call to check(), and null means none was
    // supplied.
    const calcs::performance_curve* curve = nullptr;
    // Empty means unknown, which a size of zero could not express.
    boost::optional<length_quantity> minor_size;
    boost::optional<double> max_sheer_stress;
};

struct shaft_elongation_critic : critic,
                                 utility::visitor_of<const calcs::configured_hydraulics>,
                                 utility::visitor_of<const CPump> {
    explicit shaft_elongation_critic(std::int32_t action) : critic(action) {}

    void visit(const calcs::configured_hydraulics& hydraulics) override;
    void visit(const CPump& pump) override;
    critique_list check() override;

    // Its size: a shortening counts as much as a stretch.
    boost::optional<length_quantity> elongation;
    // Comparable with the elongation only because that is unsigned: a shortening held as -4 mm
    // would pass under a 3 mm lateral, while 4 mm does not.
    boost::optional<length_quantity> max_lateral;
};

} // namespace critics
} // namespace pump_catalog
} // namespace tdr
