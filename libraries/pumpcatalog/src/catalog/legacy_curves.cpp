/*
 * Turns a pump record of the legacy catalog into a curve container with its performance curves.
 * The letter on the record's first curve selects the container class and a reading, which says how
 * the value field of the curves is to be understood. basis_of and read_curve_points then build a
 * curve from each record, converting feet, gpm, horsepower and rpm to base units. The curves are
 * gathered in a local hydraulics object that has to be set back on the container at the end.
 * Doubtful synchronous speeds are logged and building goes on, while an unknown letter throws.
 */
#include <tdr/pumpcatalog/catalog/legacy_curves.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/pumps/single_speed_curve_container.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>
#include <tdr/utility/logging.h>

#include <stdexcept>

namespace tdr {
namespace pump_catalog {
namespace catalog {

namespace {

using calcs::curve_basis;
using calcs::curve_basis_geometry;
using calcs::curve_point;
using calcs::performance_curve;
using namespace pumps;

// Length units of UnitValue: 4 inches, 3 millimetres; NPSH 8 feet, 9 metres; pressure 0 psi, 2 bar.
constexpr int inches = 4, millimetres = 3, npsh_feet = 8, npsh_metres = 9, psi = 0, bar = 2;

speed_quantity rpm(double v) { return speed_quantity::from_value(units::rpm.to_base(v)); }

// Chosen once per pump and applied to all its curves, since the same value field can hold a
// diameter, an NPSH or a pressure.
enum class reading { diameter, label, npsh, speed, air_pressure };

// The legacy record has no separate mark for a missing number, so exactly 0 is taken as not given;
// hp_if_set and if_set follow the same rule.
boost::optional<length_quantity> feet_if_set(double v)
{
    if (v == 0.0) return boost::none;
    return length_quantity::from_value(units::ft.to_base(v));
}

boost::optional<power_quantity> hp_if_set(double v)
{
    if (v == 0.0) return boost::none;
    return power_quantity::from_value(units::horsepower.to_base(v));
}

boost::optional<double> if_set(double v) { return v == 0.0 ? boost::optional<double>() : v; }

// The number is not converted; us_units just selects whether it is labelled as inches or
// millimetres.
UnitValue<LENGTH> diameter_of(const legacy_curve_record& c)
{
    return UnitValue<LENGTH>(c.us_units ? inches : millimetres, c.value);
}

// A speed curve takes both its speed and its diameter from the record, while the other bases get
// the test speed from the settings, apart from air pressure, which has none. A reading outside the
// enumeration gives null.
std::shared_ptr<curve_basis> basis_of(reading how, const legacy_curve_record& c, const legacy_curve_settings& s)
{
    switch (how) {
    case reading::diameter:
        return std::make_shared<calcs::DiameterCurveType>(diameter_of(c), rpm(s.test_rpm), s.speed_as_hz, "");
    case reading::label:
        return std::make_shared<calcs::LabelCurveType>(c.label, s.test_rpm, s.speed_as_hz, "");
    case reading::npsh:
        return std::make_shared<calcs::NPSHCurveType>(UnitValue<NPSH>(c.us_units ? npsh_feet : npsh_metres, c.value),
                                                      s.test_rpm, s.speed_as_hz, "");
    case reading::speed:
        return std::make_shared<calcs::SpeedCurveType>(c.speed, diameter_of(c), s.speed_as_hz, "");
    case reading::air_pressure:
        return std::make_shared<calcs::AirPressureCurveType>(UnitValue<PRESSURE>(c.us_units ? psi : bar, c.value), "");
    }
    return nullptr;
}

// Mass and sizes of the bowl, each present only when the record gives it.
curve_basis_geometry bowl_geometry(const legacy_pump_record& r)
{
    curve_basis_geometry g;
    if (r.mass.value() != 0.0) g.mass = r.mass;
    if (r.shaft_mass.value() != 0.0) g.shaft_mass = r.shaft_mass;
    if (r.shaft_diameter.value() != 0.0) g.shaft_diameter = r.shaft_diameter;
    if (r.bowl_height.value() != 0.0) g.bowl_height = r.bowl_height;
    return g;
}

void read_curve_points(const legacy_curve_record& c, double thrust_factor, performance_curve& curve)
{
    // The factor belongs to the pump, so it is worked out once and given to every point.
    const boost::optional<thrust_factor_quantity> thrust = make_point_thrust_factor(thrust_factor);
    for (const legacy_curve_point& p : c.points) {
        double head = p.head;
        // Keeps the heads on the curve above zero: a record with -3 or 0 feet is stored as 0.001
        // feet and logged, and the point is kept.
        if (head <= 0.0) {
            utility::log_error("Found a zero or negative head value while reading from the catalog - resetting value "
                               "to 0.001",
                               __FILE__, __LINE__);
            head = 0.001;
        }
        curve_point point;
        // A flow of 0 is a real point and is stored as such, unlike the optional figures below,
        // where 0 means absent.
        point.set_flow(flow_quantity::from_value(units::gpm.to_base(p.flow)));
        point.set_head(length_quantity::from_value(units::ft.to_base(head)));
        point.set_efficiency(if_set(p.efficiency));
        point.set_overall_efficiency(if_set(p.overall_efficiency));
        point.set_npshr(feet_if_set(p.npshr));
        point.set_power(hp_if_set(p.power));
        point.set_input_power(hp_if_set(p.input_power));
        point.set_thrust_factor(thrust);
        curve.push_back(point);
    }
}

// Logs which pump is affected before throwing, because the exception text itself doesn't name it.
[[noreturn]] void unknown_curve_type(const legacy_pump_record& r)
{
    utility::log_error("Pump of type = " + r.type_name + ", model = " + r.model + " and sync speed = " +
                           std::to_string(std::uint32_t(r.synch_speed)) + " has unknown curve type.",
                       __FILE__, __LINE__);
    utility::throw_logged<std::invalid_argument>("Unknown curve type in pump_loader.", __FILE__, __LINE__);
}

// Reports a mismatch without stopping: the container is built the same way whether or not the
// condition holds.
void check_synch_speed(bool holds, const char* message)
{
    if (!holds) utility::log_error(message, __FILE__, __LINE__);
}

} // namespace

boost::optional<thrust_factor_quantity> make_point_thrust_factor(double v)
{
    if (v == 0.0) return boost::none;
    if (v > 0.0) return thrust_factor_quantity::from_value(units::pounds_force_per_foot.to_base(v));
    return thrust_factor_quantity::from_value(units::kilograms_force_per_meter.to_base(-v));
}

std::shared_ptr<pump_curve_container> make_legacy_curve_container(const legacy_pump_record& r,
                                                                  const legacy_curve_settings& s)
{
    // Must come before the switch, which looks at the first curve. Callers have to expect null for
    // a pump without curves.
    if (r.curves.empty()) return nullptr;
    const std::uint32_t synch = std::uint32_t(r.synch_speed);
    const bool no_synch = synch == std::uint32_t(no_synch_speed);
    const catalog_speeds speeds{rpm(synch), rpm(s.test_rpm), rpm(s.min_rpm), rpm(s.max_rpm)};

    std::shared_ptr<pump_curve_container> container;
    reading how = reading::diameter;
    // The first curve decides for the whole pump; the letters of the later curves are not looked
    // at.
    switch (r.curves.front().curve_type) {
    case 'D': {
        check_synch_speed(!no_synch, "Diameter curves should not have a synchronous speed of 9999.");
        // The increments are held in base units and converted back, since the container wants
        // plain numbers in inches and millimetres. An increment that isn't set becomes 0.
        const double us = s.cut_increment_us ? units::in.from_base(s.cut_increment_us->value()) : 0.0;
        const double metric = s.cut_increment_metric ? units::mm.from_base(s.cut_increment_metric->value()) : 0.0;
        container = std::make_shared<diameter_curve_container>(UnitValue<LENGTH>(inches, us),
                                                               UnitValue<LENGTH>(millimetres, metric), speeds);
        // In such a catalog the container is still the diameter one, but the curves' values are
        // read as pressures in psi or bar.
        how = s.aodd_catalog ? reading::air_pressure : reading::diameter;
        break;
    }
    case 'L':
        container = std::make_shared<label_curve_container>(speeds);
        how = reading::label;
        break;
    case 'N':
        check_synch_speed(!no_synch, "NPSH curves should not have a synchronous speed of 9999.");
        container = std::make_shared<NPSH_curve_container>(speeds);
        how = reading::npsh;
        break;
    case 'S':
        // A single curve gets its own container with the speed range as given, even if that is 0.
        // Several curves get a range only when both limits are above 0: with 0 and 3500 the
        // container is made without one.
        if (r.curves.size() == 1) {
            check_synch_speed(no_synch, "Synch speed != 9999 for pump with single speed curve.");
            container = std::make_shared<single_speed_curve_container>(rpm(s.min_rpm), rpm(s.max_rpm));
        } else if (s.min_rpm > 0 && s.max_rpm > 0) {
            check_synch_speed(no_synch, "Synch speed != 9999 for pump with multiple speed curves with min speed > 0 "
                                        "and max speed > 0.");
            container = std::make_shared<speed_curve_container>(rpm(s.min_rpm), rpm(s.max_rpm));
        } else {
            check_synch_speed(no_synch, "Synch speed != 9999 for pump with multiple speed curves.");
            container = std::make_shared<speed_curve_container>();
        }
        how = reading::speed;
        break;
    case 'A':
        container = std::make_shared<air_pressure_curve_container>();
        how = reading::air_pressure;
        break;
    default:
        unknown_curve_type(r);
    }

    // Mass and sizes go with curves read as diameters alone; for other readings the geometry stays
    // empty.
    const curve_basis_geometry geometry = how == reading::diameter ? bowl_geometry(r) : curve_basis_geometry{};
    const int spline_type = how == reading::npsh ? 1 : 0;
    // This is a local copy, so curves added to it reach the container only through set_hydraulics
    // after the loop. They keep the order of the record.
    calcs::pump_hydraulics hydraulics = container->get_hydraulics();
    for (const legacy_curve_record& c : r.curves) {
        performance_curve curve(basis_of(how, c, s), spline_type, geometry);
        read_curve_points(c, r.thrust_factor, curve);
        hydraulics.Curves.push_back(std::move(curve));
    }
    container->set_hydraulics(hydraulics);

    // One speed curve leaves nothing to draw equal-efficiency lines between, so that option is
    // switched off. The flags are also changed in a copy and set back.
    if (how == reading::speed && r.curves.size() == 1) {
        pump_flags flags = container->flags();
        flags.allow_iso_efficiency = false;
        container->set_flags(flags);
    }
    return container;
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
