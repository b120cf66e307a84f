/*
 * Calculates energy figures for a pump: part-load efficiencies weighted by load, and the energy
 * used per volume pumped. Both part-load functions share one routine that collects pairs of load
 * and efficiency and passes them to a weighted harmonic mean; they differ only in how a point is
 * valued. Efficiencies arrive as percents, but specific_energy_density expects a fraction. An
 * empty result means the inputs do not allow a value, while the mean returns 0.0 when the loads
 * are not complete.
 */
#include <tdr/pumpcatalog/selection_list/energy_indicators.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>

#include <cmath>

namespace tdr {
namespace pump_catalog {
namespace selection_list {

namespace {

// Loads typed with one decimal rarely add up to exactly 100 in binary; a millionth of a
// percent is far below anything a user can enter.
constexpr double load_sum_tolerance = 1e-6;

// The design point with its load, then every loaded system-curve point, each valued by
// `value`; none as soon as a value is not above 0.
template <class Value>
boost::optional<double> part_load_value(const boost::optional<calcs::curve_point>& design, double design_load,
                                        const std::vector<calcs::resistance_curve_entry>& points, Value value)
{
    weighted_list list;
    if (design) {
        if (!design->efficiency()) return boost::none;
        const double v = value(*design);
        if (!(v > 0.0)) return boost::none;
        list.emplace_back(design_load, v);
    }
    for (const auto& entry : points) {
        const auto& p = entry.operating_point;
        // A point without an operating point, efficiency or load is skipped, not treated as a
        // failure. Its load is then absent from the total, which usually makes the mean return
        // 0.0.
        if (!p || !p->efficiency() || !entry.extra_value) continue;
        const double v = value(*p);
        if (!(v > 0.0)) return boost::none;
        list.emplace_back(*entry.extra_value, v);
    }
    return weighted_harmonic_mean(list);
}

} // namespace

// Takes and returns percents, with no drive counting as 100. Pump 80 and motor 90 give 72; a drive
// of 95 lowers that to 68.4.
double overall_efficiency(double pump, double motor, const boost::optional<double>& drive)
{
    return (pump / 100.0) * (motor / 100.0) * (drive.value_or(100.0) / 100.0) * 100.0;
}

boost::optional<double> weighted_harmonic_mean(const weighted_list& list)
{
    double weights = 0.0, sum = 0.0;
    for (const auto& pair : list) {
        weights += pair.first;
        sum += pair.first / pair.second;
    }
    // The loads must total 100, and the second test prevents a division by zero. An empty list
    // also ends here with 0.0.
    if (std::fabs(100.0 - weights) > load_sum_tolerance || !(sum > 0.0)) return 0.0;
    // Percent loads over percent efficiencies give a fraction: 50 at 80 and 50 at 60 sum to
    // 1.4583, so the result is 0.6857.
    return 1.0 / sum;
}

boost::optional<double> part_load_efficiency_value(const boost::optional<calcs::curve_point>& design,
                                                   double design_load,
                                                   const std::vector<calcs::resistance_curve_entry>& points)
{
    return part_load_value(design, design_load, points,
                           [](const calcs::curve_point& p) { return *p.efficiency(); });
}

boost::optional<double> wire_to_water_part_load_value(int power_unit, const boost::optional<double>& drive,
                                                      const boost::optional<::Motor>& motor,
                                                      const std::vector<calcs::resistance_curve_entry>& points,
                                                      double design_load,
                                                      const boost::optional<calcs::curve_point>& design)
{
    return part_load_value(design, design_load, points, [&](const calcs::curve_point& p) {
        // The motor's efficiency table is chosen by the power unit, as the result list does.
        const double m = motor && p.power() ? motor->efficiency_at_power(power_unit, *p.power()) : 0.0;
        // Without a motor or a power the motor efficiency is 0, so the product is 0 and
        // part_load_value gives up on the whole figure.
        return overall_efficiency(*p.efficiency(), m, drive);
    });
}

// Energy per volume in J/m3, from a head in metres and an efficiency above 0 and up to 1. For 10
// m, 1000 kg/m3 and 0.5 it is about 196133, or 0.0545 kWh/m3.
boost::optional<energy_density_quantity> specific_energy_density(length_quantity head, double kg_per_m3,
                                                                 double efficiency)
{
    if (head.value() < 0.0 || !(kg_per_m3 > 0.0) || !(efficiency > 0.0) || efficiency > 1.0) return boost::none;
    return energy_density_quantity::from_value(kg_per_m3 * calcs::standard_gravity * head.value() / efficiency);
}

boost::optional<double> specific_energy(const boost::optional<calcs::curve_point>& point,
                                        const std::shared_ptr<CFluid>& fluid, const Units& units)
{
    if (!point || !fluid) return boost::none;
    const double rho = fluid->GetDensity().value_in(datatables::unit_ids::kg_per_m3);
    double eta = 0.0;
    const auto e = point->efficiency();
    const auto power = point->power();
    if (e && *e != 0.0) {
        eta = *e / 100.0;
    } else if (power && power->value() > 0.0 && point->flow().value() > 0.0) {
        // With no usable efficiency it is derived as water power over the point's power. A ratio
        // above 1 is turned down by specific_energy_density.
        eta = point->water_power(density_quantity::from_value(rho)).value() / power->value();
    } else {
        return boost::none;
    }
    const auto energy = specific_energy_density(point->head(), rho, eta);
    if (!energy) return boost::none;
    return units.IsUS() ? tdr::units::kilowatt_hours_per_cubic_foot.from_base(energy->value())
                        : tdr::units::kilowatt_hours_per_cubic_meter.from_base(energy->value());
}

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr
