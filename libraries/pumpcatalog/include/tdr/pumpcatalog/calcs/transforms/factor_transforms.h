#pragma once
// Small corrections a configuration applies once: a material's factor, the loss of a discharge
// flow coefficient, and the efficiency and head derates of a multi-stage pump's stages.

#include <tdr/pumpcatalog/calcs/transforms/transform_pump.h>
#include <tdr/pumpcatalog/materials.h>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {

// Flow, head and efficiencies times the factor, NPSHr divided by it; a shut-off power follows.
class material_transform : public transform_pump {
public:
    explicit material_transform(const materials::correction_factors& factors) : factors_(factors) {}

protected:
    void transform_curve(performance_curve& curve) override;
    void transform_selection_point(selection_window_point& point) override;

private:
    materials::correction_factors factors_;
};

// Every head loses the pressure drop of the flow through a device of flow coefficient Kv (SI).
class kv_si_transform : public transform_pump {
public:
    kv_si_transform(double kv, density_quantity density) : kv_(kv), density_(density) {}

protected:
    void transform_curve(performance_curve& curve) override;

private:
    double kv_;
    density_quantity density_;
};

// Efficiencies move by a number of percentage points, never below 1 % on a curve.
class stage_efficiency_derate_transform : public transform_pump {
public:
    explicit stage_efficiency_derate_transform(double points) : derate_(points) {}

protected:
    void transform_curve(performance_curve& curve) override;
    void transform_iso_work_point(IsoPoint& point) override;
    void transform_iso_efficiency_curve(IsoCurve& curve) override;

private:
    double derate_;
};

// Heads move by a percentage, at most -100 %.
class stage_head_derate_transform : public transform_pump {
public:
    explicit stage_head_derate_transform(double percent) : fraction_((percent > -100.0 ? percent : -100.0) / 100.0) {}

protected:
    void transform_curve(performance_curve& curve) override;
    void transform_selection_point(selection_window_point& point) override;

private:
    double fraction_;
};

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
