#pragma once
// The loss of a magnetic drive on the configured curves: the can loss is added to every
// point's power, and the efficiency follows at the fluid's density.

#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/calcs/transforms/transform_pump.h>
#include <tdr/pumpcatalog/coupling/coupling.h>

#include <boost/optional.hpp>

namespace tdr {
namespace pump_catalog {
namespace configuration {
struct options;
}

namespace coupling {

class magnetic_coupling_transform : public calcs::transforms::transform_pump {
public:
    // Added power in hp of 746 W.
    magnetic_coupling_transform(double added_hp, const UnitValue<DENSITY>& density)
        : added_hp_(added_hp), density_(density)
    {
    }
    bool enabled() const override { return added_hp_ != 0.0; }

protected:
    void transform_curve(calcs::performance_curve& curve) override;

private:
    double added_hp_;
    UnitValue<DENSITY> density_;
};

// Takes the fluid density from the options that visit it.
class magnetic_coupling_transform_factory : public coupling_transform_factory,
                                            public utility::visitor_of<const configuration::options> {
public:
    explicit magnetic_coupling_transform_factory(double added_hp) : added_hp_(added_hp) {}

    // Options without a fluid leave the density unset, so that nothing is applied.
    void visit(const configuration::options& o) override;
    // Empty until options with a fluid have visited.
    std::shared_ptr<calcs::transforms::transform_pump> make_transform() override;

private:
    double added_hp_;
    boost::optional<UnitValue<DENSITY>> density_;
};

} // namespace coupling
} // namespace pump_catalog
} // namespace tdr
