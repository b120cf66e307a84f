#pragma once
// Bowl curves of a vertical turbine turned into heads at the discharge: the friction of the
// water rising through the column annulus, and the static lift of the column. Both rest on the
// column length, the setting depth less the curve's bowl height.

#include <tdr/pipe/pipe_params.h>
#include <tdr/pumpcatalog/calcs/transforms/transform_pump.h>

#include <memory>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {

// What the two column transforms share: the column length, kept by the hooks that run before
// a curve or a curve set.
class column_transform : public transform_pump {
public:
    // It refuses curves of different bowl heights.
    bool reads_published_curves() const override { return true; }

protected:
    // The texts logged for a bowl height above the setting depth and thrown for a curve set of
    // mixed bowl heights.
    column_transform(length_quantity setting_depth, const char* bowl_above_depth, const char* varying_bowl_heights)
        : setting_depth_(setting_depth), bowl_above_depth_(bowl_above_depth), varying_bowl_heights_(varying_bowl_heights)
    {
    }
    // The stored length is not copied.
    column_transform(const column_transform& other)
        : transform_pump(other),
          setting_depth_(other.setting_depth_),
          bowl_above_depth_(other.bowl_above_depth_),
          varying_bowl_heights_(other.varying_bowl_heights_)
    {
    }

    // The setting depth less the curve's bowl height; a bowl height above the depth is logged
    // and the whole depth used.
    length_quantity column_length_of(const performance_curve& curve) const;

    void before_curve(performance_curve& curve) override { column_length_ = column_length_of(curve); }
    // Throws std::invalid_argument before anything changes when the curves differ in bowl height.
    void before_hydraulics(pump_hydraulics& hydraulics, performance_curve& curve) override;
    void transform_iso_efficiency_curve(IsoCurve& curve) override;

    length_quantity setting_depth_;
    length_quantity column_length_ = length_quantity::from_value(0.0);

private:
    const char* bowl_above_depth_;
    const char* varying_bowl_heights_;
};

class annulus_friction;

class dynamic_loss_transform : public column_transform {
public:
    // The parameters of the column annulus; their length is set for each calculation.
    dynamic_loss_transform(const pipe::pipe_params& params, length_quantity setting_depth);

    // Column friction head at that flow for a pump with that curve's bowl height; a negative
    // flow is logged and thrown as std::range_error.
    length_quantity calculate_head_loss(const performance_curve& curve, flow_quantity flow) const;
    // Metres of head per metre of column.
    double calculate_head_loss_per_length(flow_quantity flow) const;

protected:
    // Each curve with the column length of its own bowl height.
    void transform_curve(performance_curve& curve) override;
    void transform_iso_work_point(IsoPoint& point) override;

private:
    // The friction of one column length; kept while the length stays, since building the
    // head-loss functor costs more than evaluating it at every point of a curve.
    const annulus_friction& friction_for(length_quantity length) const;

    pipe::pipe_params params_;
    mutable std::shared_ptr<const annulus_friction> friction_;
};

class static_loss_transform : public column_transform {
public:
    explicit static_loss_transform(length_quantity setting_depth);

protected:
    // Shut-off powers follow the head; other powers and efficiencies stay.
    void transform_curve(performance_curve& curve) override;
    void transform_iso_work_point(IsoPoint& point) override;
};

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
