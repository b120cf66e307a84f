#include <tdr/pumpcatalog/pumps/single_speed_curve_container.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>

#include <tdr/math/curve_utils.h>
#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/calcs/curve_visitors.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/logging.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <algorithm>
#include <limits>
#include <stdexcept>

BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::pumps::speed_curve_container)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::pumps::single_speed_curve_container)

namespace tdr {
namespace pump_catalog {
namespace pumps {

// Referenced by register_curve_archive_keys, so that this unit and its export keys are linked.
void link_speed_container_keys() {}

using namespace calcs;

namespace {

// The speed of a request; without one the curve to make is unknown, so the request is refused.
speed_quantity requested_speed(const curve_basis& requested)
{
    const auto speed = pump_curve_container::speed_of_curve_type(requested);
    if (!speed) {
        const char* message = "Expected to get a speed while generating a speed curve.";
        utility::log_error(message, __FILE__, __LINE__);
        throw std::invalid_argument(message);
    }
    return *speed;
}

boost::optional<UnitValue<LENGTH>> diameter_of(const curve_basis& basis)
{
    get_diameter_visitor visitor;
    basis.accept(visitor);
    return visitor.diameter;
}

bool positive(const optional_speed& s) { return s && s->value() > 0.0; }

} // namespace

// --- speed_curve_container ---

std::shared_ptr<pump_curve_container> speed_curve_container::clone() const
{
    return std::make_shared<speed_curve_container>(*this);
}

bool speed_curve_container::equals(const pump_curve_container& other) const
{
    if (this == &other) return true;
    if (typeid(other) != typeid(*this)) return false;
    const auto& o = static_cast<const speed_curve_container&>(other);
    return same_speed(min_speed_, o.min_speed_) && same_speed(max_speed_, o.max_speed_) &&
           pump_curve_container::operator==(other);
}

optional_speed speed_curve_container::min_speed() const
{
    unsigned lo = std::numeric_limits<unsigned>::max(), hi = 0;
    for (const auto& c : waterCurves.Curves) {
        lo = std::min(lo, c.Speed());
        hi = std::max(hi, c.Speed());
    }
    const unsigned candidate = positive(min_speed_) ? speed_to_rpm(*min_speed_) : 0u;
    return rpm_to_speed(candidate > hi || candidate < lo ? lo : candidate);
}

optional_speed speed_curve_container::max_speed() const
{
    unsigned lo = std::numeric_limits<unsigned>::max(), hi = 0;
    for (const auto& c : waterCurves.Curves) {
        lo = std::min(lo, c.Speed());
        hi = std::max(hi, c.Speed());
    }
    const double candidate = positive(max_speed_) ? speed_to_rpm(*max_speed_) : std::numeric_limits<double>::max();
    return rpm_to_speed(candidate < lo || candidate > hi ? hi : static_cast<unsigned>(candidate));
}

void speed_curve_container::accept(utility::visitor& v)
{
    if (!utility::offer<const speed_curve_container>(v, *this)) pump_curve_container::accept(v);
}

performance_curve speed_curve_container::generate_curve(const curve_basis& requested, const pump_hydraulics& source,
                                                        const iso_line_list& iso_lines, double, bool hz) const
{
    const auto diameter = diameter_of(requested);
    if (!diameter)
        utility::log_error("Expected to get a diameter while generating a speed curve.", __FILE__, __LINE__);
    speed_quantity speed = requested_speed(requested);
    const auto lowest = min_speed();
    if (positive(lowest) && *lowest > speed) speed = *lowest;
    const auto highest = max_speed();
    if (positive(highest) && *highest < speed) speed = *highest;
    const unsigned n = speed_to_rpm(speed);

    const auto basis = make_basis();
    performance_curve result(basis, waterCurves.Curves.empty() ? 0 : waterCurves.Curves.front().get_spline_type(), {});
    std::size_t i = 0;
    while (i < source.Curves.size() && source.Curves[i].Speed() > n) ++i;
    if (i < source.Curves.size()) {
        if (source.Curves[i].Speed() == n || i == 0) {
            result = source.Curves[i];
        } else {
            const double faster = source.Curves[i - 1].Speed();
            const double slower = source.Curves[i].Speed();
            result = blend(source, i, (faster - n) / (faster - slower), iso_lines, true);
            if (auto* speed_of_basis = speed_face(basis.get())) {
                speed_of_basis->set_rpm(n);
                speed_of_basis->set_display_speed_as_hz(hz);
            }
            result.set_basis(basis);
        }
    }
    if (diameter)
        if (auto* d = diameter_face(result.get_basis().get())) d->set_diameter(*diameter);
    return result;
}

pump_hydraulics speed_curve_container::diameter_scaled(const curve_basis& requested, pump_hydraulics hydraulics,
                                                       double npsh_exponent, bool whole_set,
                                                       const char* missing_diameter) const
{
    const auto d = diameter_of(requested);
    if (!d) {
        utility::log_error(missing_diameter, __FILE__, __LINE__);
        return hydraulics;
    }
    if (waterCurves.Curves.empty() || !waterCurves.Curves.front().get_basis()) return hydraulics;
    const auto c = diameter_of(*waterCurves.Curves.front().get_basis());
    if (!c) return hydraulics;
    if (!same_increment(*c, *d) && math::compare_with_tolerance(c->value(), 0.0, 1e-5) != 1) {
        const double ratio = d->value_in(c->unit()) / c->value();
        if (whole_set)
            hydraulics.scale_by_speed_ratio(ratio, npsh_exponent);
        else if (!hydraulics.Curves.empty())
            hydraulics.Curves.front().scale_by_speed_ratio(ratio, npsh_exponent);
    }
    for (auto& curve : hydraulics.Curves)
        if (auto* basis = diameter_face(curve.get_basis().get())) basis->set_diameter(*d);
    return hydraulics;
}

pump_hydraulics speed_curve_container::scaled_hydraulics(const curve_basis& requested, pump_hydraulics hydraulics,
                                                         double npsh_exponent) const
{
    return diameter_scaled(requested, std::move(hydraulics), npsh_exponent, true,
                           "Expected to get a diameter while scaling a curve set.");
}

pump_hydraulics speed_curve_container::top_curve_scaled_hydraulics(const curve_basis& requested,
                                                                   pump_hydraulics hydraulics,
                                                                   double npsh_exponent) const
{
    return diameter_scaled(requested, std::move(hydraulics), npsh_exponent, false,
                           "Expected to get a diameter while updating the top curve.");
}

// --- single_speed_curve_container ---

std::shared_ptr<pump_curve_container> single_speed_curve_container::clone() const
{
    return std::make_shared<single_speed_curve_container>(*this);
}

bool single_speed_curve_container::equals(const pump_curve_container& other) const
{
    if (this == &other) return true;
    if (typeid(other) != typeid(*this)) return false;
    const auto& o = static_cast<const single_speed_curve_container&>(other);
    return min_speed_ == o.min_speed_ && max_speed_ == o.max_speed_ && pump_curve_container::operator==(other);
}

optional_speed single_speed_curve_container::test_speed() const
{
    if (waterCurves.Curves.empty()) return boost::none;
    return rpm_to_speed(waterCurves.Curves.front().Speed());
}

void single_speed_curve_container::accept(utility::visitor& v)
{
    if (!utility::offer<const single_speed_curve_container>(v, *this)) pump_curve_container::accept(v);
}

performance_curve single_speed_curve_container::generate_curve(const curve_basis& requested,
                                                               const pump_hydraulics& source, const iso_line_list&,
                                                               double npsh_exponent, bool hz) const
{
    const unsigned n = speed_to_rpm(requested_speed(requested));
    if (source.Curves.empty()) {
        const char* message = "Must have a curve to make more curve types.";
        utility::log_error(message, __FILE__, __LINE__);
        throw std::invalid_argument(message);
    }
    performance_curve result(source.Curves.front());
    const unsigned m = result.Speed();
    if (n != m) {
        if (m == 0) {
            const char* message = "The published curves have no speed to scale from.";
            utility::log_error(message, __FILE__, __LINE__);
            throw std::domain_error(message);
        }
        result.scale_by_speed_ratio(static_cast<double>(n) / m, npsh_exponent);
    }
    if (auto* speed = speed_face(result.get_basis().get())) {
        speed->set_rpm(n);
        speed->set_display_speed_as_hz(hz);
    }
    return result;
}

} // namespace pumps
} // namespace pump_catalog
} // namespace tdr
