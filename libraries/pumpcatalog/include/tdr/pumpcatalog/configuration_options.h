#pragma once
// One configuration option set of a catalog pump: the curve it uses, the coupling, the user's
// corrections, the site's atmospheric pressure, materials, motor selector and motor curves.
// The multi-stage kinds derive from it.

#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/calcs/hydraulic_corrections.h>
#include <tdr/pumpcatalog/calcs/motor_curve.h>
#include <tdr/pumpcatalog/materials.h>
#include <tdr/pumpcatalog/quantities.h>
#include <tdr/pumpcatalog/visitor.h>

#include <boost/optional.hpp>
#include <boost/serialization/assume_abstract.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/version.hpp>
#include <boost/units/systems/si/dimensionless.hpp>

#include <memory>
#include <typeinfo>
#include <utility>

class CFluid;

namespace tdr {
namespace pump_catalog {

class CPump;

namespace calcs {
class configured_hydraulics;
class curve_basis;
namespace transforms {
class transform_pump;
}
} // namespace calcs

namespace coupling {
class coupling;
}

namespace motors {
struct motor_selector_factory;
}

namespace configuration {

using pressure_quantity = units::base_quantity<units::pressure>;
using dimensionless_quantity = boost::units::quantity<boost::units::si::dimensionless, double>;
using material_choice = boost::optional<std::pair<materials::material, materials::correction_factors>>;

struct options {
    options();
    // The curve basis and the coupling are cloned; fluid and motor selector factory are shared.
    options(const options& other);
    options& operator=(const options& other);
    virtual ~options();

    virtual std::unique_ptr<options> clone() const;
    // Takes the other's values when both are of exactly this kind, and says whether it did: a
    // fit's trials then configure with the set of the trial before instead of a new copy.
    virtual bool assign_from(const options& other);
    // Turns the one-stage configured curve into the curve of the whole pump; the stage count.
    virtual int apply_stages(const CPump& pump, calcs::configured_hydraulics& hydraulics,
                             const UnitValue<DENSITY>& density, double npsh_exponent,
                             calcs::transforms::transform_pump& stage_transform) const;
    // Whether configuring the pump with these options changes its catalog curves.
    virtual bool modifies_curves(const CPump& pump) const;
    virtual int stage_count() const { return 1; }
    // False for another kind; true for the very same object.
    virtual bool equals(const options& other) const;
    // The curve basis first, then these options.
    virtual void accept(utility::visitor& v) const;

    std::shared_ptr<calcs::curve_basis> curve;
    std::shared_ptr<CFluid> fluid;
    std::shared_ptr<pump_catalog::coupling::coupling> coupling;
    calcs::transforms::hydraulic_corrections corrections;
    bool trim_in_inches = false;
    pressure_quantity atmospheric_pressure;
    boost::optional<dimensionless_quantity> discharge_coefficient;
    std::shared_ptr<motors::motor_selector_factory> motor_selector;
    material_choice casing_material;
    material_choice impeller_material;
    boost::optional<calcs::motor_curve> orig_motor_curve;
    boost::optional<calcs::motor_curve> new_motor_curve;

    // Defined for the text and XML archives only.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);

protected:
    // Assigns `other` to `self` when both are of exactly the kind K.
    template <class K>
    static bool assign_same_kind(K& self, const options& other)
    {
        if (typeid(self) != typeid(K) || typeid(other) != typeid(K)) return false;
        self = static_cast<const K&>(other);
        return true;
    }
    // The members of this class, kinds aside.
    bool base_equals(const options& other) const;
    // The tests shared by every kind, after a kind's own.
    bool base_modifies_curves(const CPump& pump) const;
};

} // namespace configuration
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::configuration::options, 3)
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::configuration::options, "tdr::pump_catalog::configuration::options")
