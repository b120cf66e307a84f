/*
 * Works out impeller diameters from a pump's curves: a single trim for a requested diameter, or
 * the list of trims between the smallest and largest catalog diameters. Both paths check for
 * curves first, then get from trim_settings_for the step and whether catalog diameters take part.
 * Both read the largest diameter from the front curve and the smallest from the back one, so the
 * curves must be sorted from large to small.
 */
#include <tdr/pumpcatalog/calcs/diameter_trimmer.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>

#include <tdr/datatables/unit_ids.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace tdr {
namespace pump_catalog {
namespace calcs {

namespace {

using datatables::unit_ids::millimetre;
using datatables::unit_ids::inch;
using datatables::unit_ids::feet;

constexpr double epsilon = std::numeric_limits<double>::epsilon();

// The reference leads into the curve's own basis, so a change made through it would reach the
// curve even though that is const. A missing basis fails the cast too and ends in the same
// exception.
DiameterCurveType& diameter_type_of(const performance_curve& curve)
{
    auto* type = dynamic_cast<DiameterCurveType*>(curve.get_basis().get());
    if (type == nullptr) {
        const char* message = "The curve has no impeller diameter";
        utility::log_error(message, __FILE__, __LINE__);
        throw std::invalid_argument(message);
    }
    return *type;
}

double diameter_number(const performance_curve& curve)
{
    return diameter_type_of(curve).get_diameter().value();
}

// Has to run before front() or back() is used, which is undefined on an empty vector.
void require_curves(const std::vector<performance_curve>& curves)
{
    if (curves.empty()) {
        const char* message = "The pump has no curves to trim";
        utility::log_error(message, __FILE__, __LINE__);
        throw std::invalid_argument(message);
    }
}

// An increment of 0.0 means there is no step; keep tells whether catalog diameters are offered
// next to the stepped ones.
struct trim_settings {
    bool keep;
    double increment;
};

trim_settings trim_settings_for(bool us_units, int catalog_unit, const UnitValue<LENGTH>& us_increment,
                                const UnitValue<LENGTH>& metric_increment)
{
    const auto trimmer = make_diameter_trimmer(us_units, catalog_unit, us_increment, metric_increment);
    const UnitValue<LENGTH> increment = trimmer.get_increment();
    return {keep_catalog_diameters(us_units ? inch : millimetre, catalog_unit, increment.unit()),
            trimmer.has_increment() ? increment.value() : 0.0};
}

// Ordered by number against the other converted into this value's unit.
struct length_less {
    bool operator()(const UnitValue<LENGTH>& a, const UnitValue<LENGTH>& b) const
    {
        return a.value() < b.value_in(a.unit());
    }
};

} // namespace

// False only when the step is in the requested unit and the catalog is in another. A millimetre
// catalog with an inch step and an inch request gives false; an inch catalog with the same step
// and request gives true.
bool keep_catalog_diameters(int requested_unit, int catalog_unit, int increment_unit)
{
    return !(increment_unit != catalog_unit && increment_unit == requested_unit);
}

bool keep_catalog_npsha_values(bool flag, int unit_a, int unit_b)
{
    // All three conditions must hold to drop the values; with feet in both units they are kept.
    return !(flag && unit_a != unit_b && unit_b == feet);
}

UnitValue<LENGTH> select_trim_diameter(const UnitValue<LENGTH>& requested, bool us_units,
                                       const UnitValue<LENGTH>& us_increment,
                                       const UnitValue<LENGTH>& metric_increment, int catalog_unit,
                                       const std::vector<performance_curve>& curves)
{
    // The requested number is compared with the catalog numbers without conversion, so it has to
    // be in the curves' unit.
    require_curves(curves);
    const trim_settings settings = trim_settings_for(us_units, catalog_unit, us_increment, metric_increment);
    const double d = RoundTo7Digits(requested.value());
    const double smallest = diameter_number(curves.back());
    const double largest = diameter_number(curves.front());

    // Zero means undecided: each later stage runs only while no diameter has been chosen.
    double r = 0.0;
    if (d <= smallest) r = smallest;
    if (d >= largest) r = largest;

    if (r == 0.0) {
        // Climbs from the smallest diameter to the first one not below d, stopping at index 0 at
        // the latest. With 200, 180, 160 and d = 170 it passes 160 and settles on 180, which is
        // the answer when there is no step.
        std::size_t i = curves.size() - 1;
        while (i > 0 && diameter_number(curves[i]) < d) --i;
        const double catalog = diameter_number(curves[i]);
        if (catalog == d && settings.keep)
            r = d;
        else if (settings.increment == 0.0)
            r = catalog;
    }

    if (r == 0.0) {
        // Reached only with a step set and d strictly between the smallest and largest diameters.
        r = RoundUpToMultiple(d, RoundTo7Digits(settings.increment), true, 100);
        if (settings.keep) {
            // A catalog diameter below the next step is preferred to the step.
            for (const auto& curve : curves) {
                const double catalog = diameter_number(curve);
                if (catalog > d && catalog < r) {
                    r = catalog;
                    break;
                }
            }
        }
    }

    // A step can overshoot the range: with a largest diameter of 203 and a step of 5, a request
    // for 202 goes to 205 and is brought back to 203.
    if (r <= smallest) r = smallest;
    if (r >= largest) r = largest;

    // The copy supplies the unit of the front curve; only its number is replaced.
    UnitValue<LENGTH> result = diameter_type_of(curves.front()).get_diameter();
    result.set_value(r);
    return result;
}

void get_diameter_trims(bool us_units, std::vector<UnitValue<LENGTH>>& trims,
                        const UnitValue<LENGTH>& us_increment, const UnitValue<LENGTH>& metric_increment,
                        int catalog_unit, const std::vector<performance_curve>& curves)
{
    require_curves(curves);
    const trim_settings settings = trim_settings_for(us_units, catalog_unit, us_increment, metric_increment);
    // The published diameters in the unit system asked for; the curves themselves stay as published.
    std::vector<UnitValue<LENGTH>> published;
    published.reserve(curves.size());
    for (const auto& curve : curves) {
        // Copied because adapting changes the object, and the reference leads into the curve.
        DiameterCurveType adapted = diameter_type_of(curve);
        adapted.adapt_diameter_units(us_units, us_increment, metric_increment);
        published.push_back(adapted.get_diameter());
    }

    const int unit = published.front().unit();
    const double largest = published.front().value();
    const double smallest = published.back().value();

    // Kept sorted, and a diameter equal to one already there is left out, as a set would.
    std::vector<UnitValue<LENGTH>> diameters;
    const double inc = settings.increment;
    // Room for every trim at once: the list is made for every fit.
    std::size_t expected = 2 + (settings.keep ? published.size() : 0);
    // The cap of 1000 bounds only the memory reserved for a tiny step, not the number of trims.
    // From 200 down to 150 in steps of 10 this adds 5 + 1.
    if (inc > 0.0 && largest > smallest) expected += static_cast<std::size_t>(std::min((largest - smallest) / inc, 1000.0)) + 1;
    diameters.reserve(expected);
    const auto insert = [&diameters](UnitValue<LENGTH> d) {
        // Finds the first entry not less than d; if d is not less than it either, the two are
        // equal and d is dropped.
        const auto at = std::lower_bound(diameters.begin(), diameters.end(), d, length_less());
        if (at == diameters.end() || length_less()(d, *at)) diameters.insert(at, std::move(d));
    };
    // Both ends are listed even when they do not fall on a step.
    insert(UnitValue<LENGTH>(unit, largest));
    insert(UnitValue<LENGTH>(unit, smallest));

    if (inc != 0.0) {
        // Steps lie on multiples of the increment counted from zero, not from the largest
        // diameter. With 203 and a step of 5, rem is 3, so the steps run 200, 195 and on down to
        // the smallest. A remainder that is mere rounding noise counts as none.
        const double rem = std::fmod(largest, inc);
        const double start = std::fabs(rem) > 10 * epsilon ? largest - rem : largest;
        for (double d = start; d >= smallest; d -= inc) insert(UnitValue<LENGTH>(unit, d));
    }
    if (settings.keep)
        for (const auto& d : published) insert(d);

    // Entries already in trims stay in front, and the new ones are neither merged nor compared
    // with them.
    if (trims.empty())
        trims = std::move(diameters);
    else
        trims.insert(trims.end(), diameters.begin(), diameters.end());
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
