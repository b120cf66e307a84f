/*
 * Takes from a curve's heads what the pump column costs: friction that grows with flow in one
 * transform, a fixed lift equal to the column length in the other. Both work from the column
 * length, which is the setting depth less the bowl height. Before a set of curves is corrected,
 * the shared base checks that they agree on bowl height, because iso points carry no geometry and
 * rely on the one stored length. The friction functor is kept between calls and rebuilt when the
 * length changes.
 */
#include <tdr/pumpcatalog/calcs/transforms/column_loss_transforms.h>

#include <tdr/pipe/head_loss_functor_factory.h>
#include <tdr/utility/logging.h>

#include <algorithm>
#include <stdexcept>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {

// The column friction head of one column length as a function of mass flow.
class annulus_friction {
public:
    annulus_friction(pipe::pipe_params params, length_quantity length)
        : params_(with_length(std::move(params), length)),
          head_(pipe::zero_flow_functor(pipe::head_loss_forwarder(make_functor(params_))), params_)
    {
    }
    double at_mass_flow(double kg_per_s) const { return head_(kg_per_s * pipe::kilograms_per_second).value(); }
    // The functor wants mass flow, so the volume flow is multiplied by the density: 0.01 m3/s at
    // 1000 kg/m3 becomes 10 kg/s.
    double at_flow(flow_quantity flow) const { return at_mass_flow(flow.value() * params_.density().value()); }
    double length() const { return params_.length().value(); }

private:
    static pipe::pipe_params with_length(pipe::pipe_params p, length_quantity length)
    {
        p.set_length(length.value() * pipe::metres);
        return p;
    }
    static boost::shared_ptr<pipe::head_loss_functor> make_functor(const pipe::pipe_params& p)
    {
        pipe::head_loss_functor_factory factory;
        factory.set_method(pipe::head_loss_functor_factory::darcy_weisbach);
        return factory.make(p);
    }

    // Must stay declared before head_: members are initialised in this order, and head_ is built
    // from params_ with the column length already set.
    pipe::pipe_params params_;
    pipe::friction_head_adapter head_;
};

namespace {

// The caller passes its own line so that the log points at the failed check and not at this
// helper. A flow of 0 is accepted.
void require_flow_not_negative(flow_quantity flow, const char* message, int line)
{
    if (flow.value() < 0.0) utility::throw_logged<std::range_error>(message, __FILE__, line);
}

} // namespace

// --- column length ---

length_quantity column_transform::column_length_of(const performance_curve& curve) const
{
    // A depth of 50 with a bowl height of 2 gives a column of 48. With no bowl height, or with one
    // of 60 that exceeds the depth, the full 50 is used, so the result does not go negative on
    // account of the bowl.
    const auto& bowl_height = curve.geometry().bowl_height;
    if (!bowl_height) return setting_depth_;
    if (bowl_height->value() > setting_depth_.value()) {
        utility::log_error(bowl_above_depth_, __FILE__, __LINE__);
        return setting_depth_;
    }
    return setting_depth_ - *bowl_height;
}

// The curve set is corrected with one column length; curves of different bowl heights would
// each need their own.
void column_transform::before_hydraulics(pump_hydraulics& hydraulics, performance_curve& curve)
{
    // A curve without a bowl height also differs from one that has it. The throw comes before a
    // transform has touched any curve, so the set is not left half corrected.
    for (const performance_curve& c : hydraulics.Curves)
        if (c.geometry().bowl_height != curve.geometry().bowl_height)
            utility::throw_logged<std::invalid_argument>(varying_bowl_heights_, __FILE__, __LINE__);
    before_curve(curve);
}

void column_transform::transform_iso_efficiency_curve(IsoCurve& curve)
{
    for (IsoPoint& p : curve.curve_points) transform_iso_work_point(p);
}

// --- column friction ---

dynamic_loss_transform::dynamic_loss_transform(const pipe::pipe_params& params, length_quantity setting_depth)
    : column_transform(setting_depth, "Bowl height > setting depth.", "Curves have varying bowl_height."),
      params_(params)
{
}

// Keeps the functor of the last length used, since building one goes through the factory. The
// returned reference holds only until a call with another length replaces friction_, so don't keep
// it across such a call.
const annulus_friction& dynamic_loss_transform::friction_for(length_quantity length) const
{
    if (!friction_ || friction_->length() != length.value())
        friction_ = std::make_shared<const annulus_friction>(params_, length);
    return *friction_;
}

length_quantity dynamic_loss_transform::calculate_head_loss(const performance_curve& curve, flow_quantity flow) const
{
    require_flow_not_negative(flow, "calculate_head_loss(): Flow rate may not be negative.", __LINE__);
    return length_quantity::from_value(friction_for(column_length_of(curve)).at_flow(flow));
}

// Uses a column of length 1, so the head loss is already per unit length. This replaces the cached
// functor, and the next call for a real column builds its own again.
double dynamic_loss_transform::calculate_head_loss_per_length(flow_quantity flow) const
{
    require_flow_not_negative(flow, "calculate_head_loss_per_length(): Flow rate may not be negative.", __LINE__);
    return friction_for(length_quantity::from_value(1.0)).at_flow(flow);
}

void dynamic_loss_transform::transform_curve(performance_curve& curve)
{
    // Fetched once, as the length is the same for every point of the curve.
    const annulus_friction& friction = friction_for(column_length_of(curve));
    for (curve_point& p : curve.points())
        p.set_head(p.head() - length_quantity::from_value(friction.at_flow(p.flow())));
}

void dynamic_loss_transform::transform_iso_work_point(IsoPoint& point)
{
    point.Head = point.Head - length_quantity::from_value(friction_for(column_length_).at_flow(point.Flo));
}

// --- static lift ---

static_loss_transform::static_loss_transform(length_quantity setting_depth)
    : column_transform(setting_depth, "Bowl height > elevation delta.", "Curves have varying bowl_height")
{
}

void static_loss_transform::transform_curve(performance_curve& curve)
{
    for (curve_point& p : curve.points()) {
        // The head before the lift is kept because the power ratio below divides by it. With a
        // column of 30, a shut-off head of 100 becomes 70 and a power of 10 becomes 7; a head of
        // 20 becomes -10 and the power 0.
        const length_quantity head = p.head();
        p.set_head(head - column_length_);
        // A shut-off power follows the head; a head of exactly 0 gives no ratio, so the power stays.
        // A column taller than the shut-off head leaves no lift there: no power, never a negative
        // one, which the drive-train losses after this refuse.
        if (p.flow().value() <= 0.0 && p.power() && p.power()->value() > 0.0 && head.value() != 0.0)
            p.set_power_and_efficiency(*p.power() * std::max(0.0, p.head().value() / head.value()),
                                       density_quantity::from_value(0.0));
    }
}

void static_loss_transform::transform_iso_work_point(IsoPoint& point) { point.Head = point.Head - column_length_; }

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
