#pragma once
// The user's hydraulic corrections as curve transforms: factors on flow, head, efficiency and
// NPSHr, and a power added to every point.

#include <tdr/pumpcatalog/calcs/hydraulic_corrections.h>
#include <tdr/pumpcatalog/calcs/transforms/transform_pump.h>

#include <memory>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {
namespace detail {

class hydraulic_transform : public transform_pump {
public:
    explicit hydraulic_transform(const hydraulic_corrections& corrections) : corrections_(corrections) {}

    bool enabled() const override { return corrections_.has_factors(); }

protected:
    // Points up to the first one of zero head.
    void transform_curve(performance_curve& curve) override;
    void transform_iso_work_point(IsoPoint& point) override;
    void transform_selection_point(selection_window_point& point) override;
    void transform_iso_efficiency_curve(IsoCurve& curve) override;

private:
    hydraulic_corrections corrections_;
};

class power_transform : public transform_pump {
public:
    // The addend is read in hp and turned into W at 746 W per hp.
    explicit power_transform(const UnitValue<POWER>& addend);

    bool enabled() const override { return addend_w_ != 0.0; }
    double addend_w() const { return addend_w_; }

protected:
    void transform_curve(performance_curve& curve) override;

private:
    double addend_w_;
};

} // namespace detail

// The two transforms a configuration runs for the corrections of its options.
std::shared_ptr<transform_pump> make_hydraulic_transform(const hydraulic_corrections& corrections);
std::shared_ptr<transform_pump> make_power_transform(const hydraulic_corrections& corrections);

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
