#pragma once
// One pump of a catalog. This holds what the curve model needs of it: the curve container
// (never shared between pumps), the materials and the accessors over the container.

#include <tdr/pumpcatalog/materials.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>

#include <memory>

namespace tdr {
namespace pump_catalog {

class CPump {
public:
    // An empty diameter curve container.
    CPump();
    // The container is cloned, never shared with the source.
    CPump(const CPump& other);
    CPump& operator=(const CPump& other);
    virtual ~CPump() = default;

    virtual std::shared_ptr<CPump> clone() const { return std::make_shared<CPump>(*this); }
    virtual bool equals(const CPump& other) const;
    // False when there is no container.
    virtual bool accept(utility::visitor& v);

    bool operator==(const CPump& other) const;
    bool operator!=(const CPump& other) const { return !(*this == other); }

    const pumps::pump_curve_container& get_curves() const { return *curves; }
    void set_curves(std::shared_ptr<pumps::pump_curve_container> container) { curves = std::move(container); }
    calcs::pump_hydraulics get_hydraulics() const { return curves->get_hydraulics(); }
    char get_curve_type() const { return curves->curve_type(); }
    bool has_speed_curves() const { return curves->is_variable_speed() || curves->is_single_speed(); }
    // A zero speed when the container gives none.
    speed_quantity get_test_speed() const { return or_zero(curves->test_speed()); }
    speed_quantity get_min_speed() const { return or_zero(curves->min_speed()); }
    speed_quantity get_max_speed() const { return or_zero(curves->max_speed()); }
    const pumps::pump_flags& get_pump_flags() const { return curves->flags(); }
    pumps::CEffRounder get_eff_rounder() const { return curves->get_eff_rounder(); }

    materials::materials_of_construction materials;

private:
    static speed_quantity or_zero(const pumps::optional_speed& s) { return s ? *s : speed_quantity::from_value(0.0); }

    std::shared_ptr<pumps::pump_curve_container> curves;
};

} // namespace pump_catalog
} // namespace tdr
