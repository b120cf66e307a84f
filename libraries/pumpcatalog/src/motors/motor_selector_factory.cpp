/*
 * Creates motor selectors from stored settings, so one configuration can serve many pumps. Each
 * make_selector call returns a new selector, and what that selector gathers from one pump does not
 * reach the next. Factories can be cloned, compared through a base reference, and archived through
 * a base pointer by means of the export registrations. The comparison goes from the derived class
 * to the base: same object, same exact type, own data, then the base part.
 */
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>

#include <tdr/math/curve_utils.h>
#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/motors/motor_selector.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <typeinfo>

// These registrations let Boost save and load a factory through a pointer to its base class. Code
// is generated for the archive types whose headers this source includes, so a further archive type
// needs its header here. A new factory class that is archived this way needs its own line.
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::motors::fixed_motor_selector_factory)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::motors::keyed_motor_selector_factory)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::motors::mfg_motor_list_selector_factory)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::motors::motor_list_selector_factory)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::motors::fire_pump_motor_selector_factory)

namespace tdr {
namespace pump_catalog {
namespace motors {

motor_selector_factory::~motor_selector_factory() = default;

// The empty body does its work by being referenced: in a static library, a call to it makes the
// linker keep this object file, and with it the registrations above.
void register_motor_selector_factory_keys()
{
}

// The base has no data to compare, so it agrees. Derived versions call it last, after they have
// checked the type.
bool motor_selector_factory::equals(const motor_selector_factory&) const
{
    return true;
}

// The other static head is first converted to this one's unit and then compared with a tolerance,
// so 10 m and 32.8084 ft count as equal. A plain comparison would fail on conversion rounding. The
// service factor has no such tolerance and must match exactly.
bool motor_sizing_settings::operator==(const motor_sizing_settings& o) const
{
    const double other_head = o.static_head.value_in(static_head.unit());
    return motor_method == o.motor_method && design_point == o.design_point &&
           math::compare_with_tolerance(static_head.value(), other_head, 1e-5) == 1 && unit_system == o.unit_system &&
           select_motor_at_test_speed == o.select_motor_at_test_speed &&
           criteria_calc_duty_point_at_design_point_flow == o.criteria_calc_duty_point_at_design_point_flow &&
           service_factor == o.service_factor && catalog_flags == o.catalog_flags;
}

std::shared_ptr<motor_selector_factory> fixed_motor_selector_factory::clone() const
{
    return std::make_shared<fixed_motor_selector_factory>(*this);
}

std::shared_ptr<motor_selector> fixed_motor_selector_factory::make_selector() const
{
    return std::make_shared<fixed_motor_selector>(fixed_motor_, motors_);
}

bool fixed_motor_selector_factory::equals(const motor_selector_factory& other) const
{
    if (this == &other) return true;
    // Requiring the exact type makes the static_cast below valid, and it keeps a factory from
    // being equal to one of a derived class.
    if (typeid(*this) != typeid(other)) return false;
    return fixed_motor_ == static_cast<const fixed_motor_selector_factory&>(other).fixed_motor_ &&
           motor_selector_factory::equals(other);
}

// Packs the loose arguments into one settings object. Several neighbours are plain int or bool, so
// swapping two of them would still compile; keep the order in step with the motor_sizing_settings
// constructor.
keyed_motor_selector_factory::keyed_motor_selector_factory(
    motor_map_type motor_map, int motor_method, boost::optional<search::design_point> design_point,
    UnitValue<HEAD> static_head, int unit_system, catalog::catalog_flags catalog_flags,
    bool select_motor_at_test_speed, bool criteria_calc_duty_point_at_design_point_flow, double service_factor)
    : motor_map_(std::move(motor_map)),
      settings_(motor_method, std::move(design_point), std::move(static_head), unit_system, std::move(catalog_flags),
                select_motor_at_test_speed, criteria_calc_duty_point_at_design_point_flow, service_factor)
{
}

std::shared_ptr<motor_selector_factory> keyed_motor_selector_factory::clone() const
{
    return std::make_shared<keyed_motor_selector_factory>(*this);
}

std::shared_ptr<motor_selector> keyed_motor_selector_factory::make_selector() const
{
    return std::make_shared<keyed_motor_selector>(motor_map_, settings_);
}

bool keyed_motor_selector_factory::equals(const motor_selector_factory& other) const
{
    if (this == &other) return true;
    if (typeid(*this) != typeid(other)) return false;
    const auto& o = static_cast<const keyed_motor_selector_factory&>(other);
    // The settings comparison carries the static head tolerance, so two equal factories may differ
    // slightly in that value.
    return motor_map_ == o.motor_map_ && settings_ == o.settings_ && motor_selector_factory::equals(other);
}

// Takes the same arguments as the plain list factory below, but its selector prefers a list
// supplied by the pump itself.
std::shared_ptr<motor_selector> mfg_motor_list_selector_factory::make_selector() const
{
    return std::make_shared<mfg_motor_list_selector>(motors_, settings_);
}

std::shared_ptr<motor_selector> motor_list_selector_factory::make_selector() const
{
    return std::make_shared<motor_list_selector>(motors_, settings_);
}

std::shared_ptr<motor_selector_factory> fire_pump_motor_selector_factory::clone() const
{
    return std::make_shared<fire_pump_motor_selector_factory>(*this);
}

// The ratings, table, design point and service factor are handed over here; stage count and
// specific gravity reach the selector later, with the hydraulics.
std::shared_ptr<motor_selector> fire_pump_motor_selector_factory::make_selector() const
{
    return std::make_shared<fire_pump_motor_selector>(power_list_, nol_table_, design_point_, service_factor_);
}

bool fire_pump_motor_selector_factory::equals(const motor_selector_factory& other) const
{
    if (this == &other) return true;
    if (typeid(*this) != typeid(other)) return false;
    return service_factor_ == static_cast<const fire_pump_motor_selector_factory&>(other).service_factor_ &&
           motor_selector_factory::equals(other);
}

} // namespace motors
} // namespace pump_catalog
} // namespace tdr
