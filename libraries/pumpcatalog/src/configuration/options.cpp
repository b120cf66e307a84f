/*
 * Holds the settings common to the option sets of a pump: how they are copied, compared, visited
 * and stored, and whether they alter the pump's curves. The plain set stands for a single stage;
 * other kinds build on it through the base_ helpers, which do the shared part without checking the
 * kind. Copies get their own curve basis and coupling, so that changing one set leaves the other
 * alone. Stored members are read in the order in which they were written, with later additions
 * guarded by the class version.
 */
#include <tdr/pumpcatalog/configuration_options.h>

#include <tdr/pumpcatalog/configuration/multi_stage_options.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/coupling/coupling.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/pump.h>

#include "../archive_instances.h"

#include <boost/serialization/optional.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/utility.hpp>

#include <typeinfo>

// Every kind is registered here, so that a program that reads option sets only through the
// base pointer still links the kinds in.
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::configuration::options)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::configuration::simple_multi_stage_options)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::configuration::config_stage)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::configuration::multi_stage_options)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::configuration::low_npsh_multi_stage_options)

namespace tdr {
namespace pump_catalog {
namespace configuration {

namespace {

std::shared_ptr<calcs::curve_basis> cloned(const std::shared_ptr<calcs::curve_basis>& p)
{
    return p ? p->shared_clone() : nullptr;
}

// Both empty, or both set and alike by the given test.
template <class P, class Same>
bool both_or_neither(const P& a, const P& b, Same same)
{
    // When either side is empty, the answer is whether both are; the test is called just when both
    // can be dereferenced.
    if (!a || !b) return !a && !b;
    return same(*a, *b);
}

// Compares what the pointers hold and not the pointers, so two sets that hold separate but equal
// objects still match.
template <class P>
bool equal_values(const P& a, const P& b)
{
    return both_or_neither(a, b, [](const auto& x, const auto& y) { return x == y; });
}

// A factor of exactly 1.0 leaves the curve as it is, so it does not count as a change: 0.98 does,
// 1.0 and an unset material do not.
bool factor_changes(const material_choice& m) { return m && m->second.factor != 1.0; }

} // namespace

// 14.7 psi is about one atmosphere at sea level, the starting pressure of a set that is given no
// other.
options::options()
    : atmospheric_pressure(pressure_quantity::from_value(units::psi.to_base(14.7)))
{
}

// Clones the curve basis and the coupling, and copies the other members directly. A new member has
// to be added here, in operator= and in base_equals, since none of the three picks it up by
// itself.
options::options(const options& other)
    : curve(cloned(other.curve)),
      fluid(other.fluid),
      coupling(other.coupling ? other.coupling->clone() : nullptr),
      corrections(other.corrections),
      trim_in_inches(other.trim_in_inches),
      atmospheric_pressure(other.atmospheric_pressure),
      discharge_coefficient(other.discharge_coefficient),
      motor_selector(other.motor_selector),
      casing_material(other.casing_material),
      impeller_material(other.impeller_material),
      orig_motor_curve(other.orig_motor_curve),
      new_motor_curve(other.new_motor_curve)
{
}

options& options::operator=(const options& other)
{
    if (this != &other) {
        // A basis of the same kind that no other set shares takes the values in place.
        const bool kept = curve && other.curve && curve.use_count() == 1 && curve->assign_from(*other.curve);
        if (!kept) curve = cloned(other.curve);
        coupling = other.coupling ? other.coupling->clone() : nullptr;
        fluid = other.fluid;
        corrections = other.corrections;
        trim_in_inches = other.trim_in_inches;
        atmospheric_pressure = other.atmospheric_pressure;
        discharge_coefficient = other.discharge_coefficient;
        motor_selector = other.motor_selector;
        casing_material = other.casing_material;
        impeller_material = other.impeller_material;
        orig_motor_curve = other.orig_motor_curve;
        new_motor_curve = other.new_motor_curve;
    }
    return *this;
}

options::~options() = default;

// A derived kind has to override this, or its copy would be cut down to the plain set.
std::unique_ptr<options> options::clone() const { return std::make_unique<options>(*this); }

bool options::assign_from(const options& other) { return assign_same_kind(*this, other); }

// A plain set leaves the curves untouched and counts as one stage.
int options::apply_stages(const CPump&, calcs::configured_hydraulics&, const UnitValue<DENSITY>&, double,
                          calcs::transforms::transform_pump&) const
{
    return 1;
}

bool options::modifies_curves(const CPump& pump) const { return base_modifies_curves(pump); }

// Answers true at the first setting that would change a curve. It is kept apart from the virtual
// modifies_curves so that a derived kind can add its own reason and then fall back on these.
bool options::base_modifies_curves(const CPump& pump) const
{
    // The viscosity test is skipped for pump type 'A' and for a set without a fluid; the remaining
    // tests still run for both.
    if (!pump.is_pump_type('A') && fluid && calcs::viscosity_correction_required(fluid->GetViscosity(), false))
        return true;
    if (corrections.has_factors()) return true;
    if (factor_changes(impeller_material) || factor_changes(casing_material)) return true;
    // Derates are percentages: 1.0 is one percent, not a neutral factor.
    const auto stages = static_cast<unsigned>(stage_count());
    if (pump.get_stage_head_derate(stages) || pump.get_stage_eff_derate(stages)) return true;
    if (discharge_coefficient) return true;
    // The new motor curve alone decides; an original motor curve without a new one is no change.
    return static_cast<bool>(new_motor_curve);
}

bool options::equals(const options& other) const
{
    if (this == &other) return true;
    // The exact type test keeps a plain set from equalling a derived one whose shared fields
    // happen to agree.
    return typeid(*this) == typeid(other) && base_equals(other);
}

// Leaves the type check to the caller, so a derived kind can use it for the shared fields once it
// has compared its own. Curve, coupling and motor selector are compared through their equals
// methods, not by address.
bool options::base_equals(const options& o) const
{
    return both_or_neither(curve, o.curve, [](const auto& a, const auto& b) { return a.equals(b); }) &&
           equal_values(fluid, o.fluid) &&
           both_or_neither(coupling, o.coupling, [](const auto& a, const auto& b) { return a.equals(b); }) &&
           corrections == o.corrections && trim_in_inches == o.trim_in_inches &&
           atmospheric_pressure.value() == o.atmospheric_pressure.value() &&
           discharge_coefficient == o.discharge_coefficient &&
           both_or_neither(motor_selector, o.motor_selector, [](const auto& a, const auto& b) { return a.equals(b); }) &&
           casing_material == o.casing_material && impeller_material == o.impeller_material &&
           orig_motor_curve == o.orig_motor_curve && new_motor_curve == o.new_motor_curve;
}

// The curve basis is visited before the set itself. A visitor that does not handle plain option
// sets simply skips the second step.
void options::accept(utility::visitor& v) const
{
    if (curve) curve->accept(v);
    utility::offer<const options>(v, *this);
}

template <class Archive>
void options::serialize(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    // Done before the members are read or written, because the motor selector is stored through a
    // pointer and its kinds have to be known to the archive by then.
    motors::register_motor_selector_factory_keys();
    ar& make_nvp("curve", curve);
    ar& make_nvp("coupling", coupling);
    ar& make_nvp("corrections", corrections);
    ar& make_nvp("trim_in_inches", trim_in_inches);
    ar& make_nvp("atmospheric_pressure", atmospheric_pressure);
    ar& make_nvp("discharge_coefficient", discharge_coefficient);
    // Each version adds members at the end. Loading a version 1 archive reads the motor selector
    // but leaves the materials and motor curves as the object had them.
    if (version >= 1) ar& make_nvp("motor_selector", motor_selector);
    if (version >= 2) {
        ar& make_nvp("casing_material", casing_material);
        ar& make_nvp("impeller_material", impeller_material);
    }
    if (version >= 3) {
        ar& make_nvp("orig_motor_curve", orig_motor_curve);
        ar& make_nvp("new_motor_curve", new_motor_curve);
    }
}

TDR_ARCHIVE_INSTANCES(options)

} // namespace configuration
} // namespace pump_catalog
} // namespace tdr

namespace tdr::pump_catalog::configuration {
// Referenced by register_catalog_archive_keys, so that this unit and its export keys are linked.
void link_options_keys() {}
}
