#include "demo_catalog.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/critic_factory_collection.h>
#include <tdr/pumpcatalog/motors/motor_table.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pump_factory.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include <boost/uuid/name_generator.hpp>
#include <boost/uuid/string_generator.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace samples {

namespace {

using namespace calcs;

// The program's own gallon: a published 300 gpm must read back as exactly 300 gpm, or a duty at
// the last published flow falls past the curve's end.
double gpm() { return units::gpm.to_base(1.0); } // m3/s
constexpr double foot = 0.3048;                // m
// The water that configuring derives efficiencies from the published powers for: 62.3159837 lb/ft³.
constexpr double water_density = 62.3159837 * 0.45359237 / 0.028316846592; // kg/m3
constexpr double g = 9.80665;

// A pump's published shape at its largest impeller and its rated speed, US units.
struct design {
    const char* kind; // pump factory kind name
    const char* type;
    const char* size;
    unsigned rpm;
    double shutoff_ft;   // head at zero flow
    double runout_gpm;   // last published flow
    double best_eff;     // percent at the best-efficiency point
    double npsh_ft;      // NPSHr at the best-efficiency point
    bool metric;         // diameters in mm
    double diameter;     // largest impeller, in or mm
    char curves;         // 'D' trims, 'S' speeds
    int eyes;            // impeller eyes: 2 for the double-suction split case
    double min_flow_pct; // minimum continuous flow, percent of BEP flow; 0 none
    double sphere;       // largest solid passed, in or mm; 0 none
};

const design designs[] = {
    {"Centrifugal", "End Suction", "1.5x2-6", 3550, 210, 160, 58, 7, false, 6.25, 'D', 1, 15, 0.3125},
    {"Centrifugal", "End Suction", "2x3-8", 3550, 340, 420, 68, 11, false, 8.5, 'D', 1, 20, 0.4375},
    {"Centrifugal", "End Suction", "3x4-10", 1750, 118, 650, 76, 9, false, 10.5, 'D', 1, 20, 0.6875},
    {"Centrifugal", "End Suction", "4x6-13", 1750, 200, 1500, 81, 12, false, 13.25, 'D', 1, 25, 0.9375},
    {"Centrifugal", "Split Case", "6x8-17", 1180, 150, 2600, 86, 14, false, 17.0, 'D', 2, 30, 1.25},
    {"Centrifugal", "Inline", "65-160", 2900, 125, 520, 72, 10, true, 174, 'D', 1, 20, 9},
    {"Centrifugal", "Inline", "80-200", 1450, 60, 700, 75, 8, true, 219, 'D', 1, 15, 14},
    {"Centrifugal", "Inline", "100-250", 1450, 92, 1250, 79, 9, true, 266, 'D', 1, 20, 20},
    {"Centrifugal", "Variable Speed", "VS-50", 3500, 160, 300, 66, 8, false, 7.0, 'S', 1, 15, 0.375},
    // A disc pump runs down to shut-off and passes solids as large as its suction; a
    // regenerative turbine is for clean liquids and its catalog names no sphere.
    {"Disc", "Disc", "D-3", 1150, 95, 260, 45, 4, false, 12.0, 'D', 1, 0, 3.0},
    {"Regenerative_Turbine", "Regenerative Turbine", "RT-1", 3450, 520, 38, 42, 6, false, 5.5, 'D', 1, 10, 0},
    {"Centrifugal", "Variable Speed", "VS-80", 3500, 240, 650, 74, 10, false, 9.0, 'S', 1, 20, 0.5625},
};

// The figures a catalog prints for its pumps, at the best-efficiency point of the largest
// impeller at rated speed: flow at 60 % of run-out, head 0.7408 of shut-off (the shape of
// points_of), NPSHr as published there. Whole numbers, US Ns (gpm, ft) or metric nq (m3/s, m);
// suction specific speed per impeller eye.
std::pair<pumps::specific_speed, pumps::specific_speed> specific_speeds_of(const design& d)
{
    const double q_best = 0.6 * d.runout_gpm;
    const double h_best = d.shutoff_ft * (1.0 - 0.72 * 0.36);
    const double q = d.metric ? q_best * gpm() : q_best;
    const double h = d.metric ? h_best * foot : h_best;
    const double npshr = d.metric ? d.npsh_ft * foot : d.npsh_ft;
    const double ns = d.rpm * std::sqrt(q) / std::pow(h, 0.75);
    const double nss = d.rpm * std::sqrt(q / d.eyes) / std::pow(npshr, 0.75);
    const std::int32_t system = d.metric ? 1 : 0;
    return {pumps::specific_speed(std::round(ns), 0.0, system), pumps::specific_speed(std::round(nss), 0.0, system)};
}

// Head falls with the square of flow; efficiency is a parabola through zero, best at 60 % of
// the run-out flow; power follows from both.
std::vector<curve_point> points_of(const design& d, double speed_ratio, double diameter_ratio)
{
    const double flow_scale = speed_ratio * diameter_ratio;
    const double head_scale = speed_ratio * speed_ratio * diameter_ratio * diameter_ratio;
    const double q_max = d.runout_gpm * flow_scale;
    const double q_best = 0.6 * q_max;
    std::vector<curve_point> points;
    const int steps = 10;
    for (int i = 0; i <= steps; ++i) {
        const double q = q_max * i / steps;
        const double h = d.shutoff_ft * head_scale * (1.0 - 0.72 * (q / q_max) * (q / q_max));
        curve_point p;
        p.set_flow(si<flow_quantity>(q * gpm()));
        p.set_head(si<length_quantity>(h * foot));
        const double eff = std::max(0.0, d.best_eff * (1.0 - std::pow((q - q_best) / q_best, 2)));
        p.set_efficiency(eff);
        // At shut-off the pump still takes about a third of its best-efficiency power.
        const double best_power = q_best * gpm() * d.shutoff_ft * head_scale * foot * water_density * g / (d.best_eff / 100.0);
        const double water_power = q * gpm() * h * foot * water_density * g;
        p.set_power(si<power_quantity>(eff > 0.5 ? water_power / (eff / 100.0) : 0.35 * best_power));
        const double npshr_ft = d.npsh_ft * speed_ratio * speed_ratio * (0.45 + 0.55 * std::pow(q / q_best, 2));
        p.set_npshr(si<length_quantity>(npshr_ft * foot));
        points.push_back(p);
    }
    return points;
}

// The selection window: from 30 % to 95 % of the run-out flow of the top and the bottom
// curve; its upper edge stands well above the top curve, which cuts it, its lower edge a tenth
// below the bottom curve. Flow and head scales are those of the two curves.
std::vector<selection_window_point> window_of(const design& d, double top_scale, double bottom_scale)
{
    auto head = [&](double scale, double fraction) { return d.shutoff_ft * scale * scale * (1.0 - 0.72 * fraction * fraction); };
    auto point = [](double flow_gpm, double head_ft) {
        return selection_window_point::from_us_values(std::make_pair(flow_gpm, head_ft));
    };
    return {point(0.30 * d.runout_gpm * top_scale, 1.1 * d.shutoff_ft * top_scale * top_scale),
            point(0.95 * d.runout_gpm * top_scale, 1.25 * head(top_scale, 0.95)),
            point(0.30 * d.runout_gpm * bottom_scale, 0.9 * head(bottom_scale, 0.30)),
            point(0.95 * d.runout_gpm * bottom_scale, 0.9 * head(bottom_scale, 0.95)),
            selection_window_point()};
}

// Trims in whole millimetres or eighths of an inch.
UnitValue<LENGTH> diameter_value(const design& d, double ratio)
{
    const double steps_per_unit = d.metric ? 1.0 : 8.0;
    return UnitValue<LENGTH>(d.metric ? 3 : 4, std::round(d.diameter * ratio * steps_per_unit) / steps_per_unit);
}

performance_curve curve(std::shared_ptr<curve_basis> basis, std::vector<curve_point> points)
{
    performance_curve c(std::move(basis), 0, curve_basis_geometry());
    for (auto& p : points) c.push_back(p);
    return c;
}

// The synchronous speed of the motor that runs the pump at its rated speed: 50 or 60 Hz, by
// the fewest poles that are not too fast.
unsigned synchronous_rpm(unsigned rpm)
{
    unsigned best = 0;
    for (unsigned s : {750u, 900u, 1000u, 1200u, 1500u, 1800u, 3000u, 3600u})
        if (s >= rpm && (best == 0 || s < best)) best = s;
    return best;
}

std::shared_ptr<pumps::pump_curve_container> curves_of(const design& d, double scale)
{
    pump_hydraulics hydraulics;
    std::shared_ptr<pumps::pump_curve_container> container;
    if (d.curves == 'D') {
        hydraulics.SelCurve = window_of(d, scale, 0.76 * scale);
        pumps::catalog_speeds speeds;
        speeds.synch = rpm_to_speed(synchronous_rpm(d.rpm));
        speeds.test = rpm_to_speed(d.rpm);
        // A trimmed pump runs at its rated speed only: both limits are that speed, as a catalog
        // record without limits of its own is read.
        speeds.min = speeds.test;
        speeds.max = speeds.test;
        container = std::make_shared<pumps::diameter_curve_container>(
            UnitValue<LENGTH>(4, 0.125), UnitValue<LENGTH>(3, 1.0), speeds);
        for (double ratio : {1.0, 0.92, 0.84, 0.76}) {
            auto basis = std::make_shared<DiameterCurveType>(diameter_value(d, ratio * scale), d.rpm, false, "");
            hydraulics.Curves.push_back(curve(basis, points_of(d, 1.0, ratio * scale)));
        }
    } else {
        container = std::make_shared<pumps::speed_curve_container>(rpm_to_speed(1150), rpm_to_speed(d.rpm));
        hydraulics.SelCurve = window_of(d, 3500.0 / d.rpm * scale, 1150.0 / d.rpm * scale);
        for (unsigned rpm : {3500u, 2900u, 2300u, 1750u, 1150u}) {
            auto basis = std::make_shared<SpeedCurveType>(rpm, diameter_value(d, scale), false, "");
            hydraulics.Curves.push_back(curve(basis, points_of(d, double(rpm) / d.rpm, scale)));
        }
    }
    if (d.min_flow_pct > 0.0) hydraulics.MinFlow = minimum_flow(d.min_flow_pct);
    container->set_hydraulics(hydraulics);
    return container;
}

} // namespace

std::unique_ptr<CPumpCatalog> make_demo_catalog(std::size_t pump_count)
{
    auto catalog = std::make_unique<CPumpCatalog>();
    catalog->file_name = "DEMO.PMP";
    catalog->catalog_vendor = "Vortano Demonstration Pumps";
    catalog->catalog_version = "1.0";
    catalog->catalog_update_date = "2026-12-14";
    catalog->flags.set_convert_power_to_efficiency(true);
    // The program's own motors, so that every configuration of a search gets one.
    catalog->set_motor_table(CMotorTable::make_default());
    // Motors sized for the most power the configured curve takes: the rule a catalog gets when
    // its settings name none. Without a rule no configuration gets a motor.
    catalog->motor_sizing_criteria = CPumpCatalog::design_curve_sizing;
    // The warnings and exclusions every catalog of the program carries by default.
    catalog->critic_factories = critics::critic_factory_collection::default_collection(0.1, catalog->flags);
    // Pump identifiers are derived from their names, so that the file is the same on every build.
    const boost::uuids::name_generator_sha1 ids(boost::uuids::string_generator()("6f1c2a4e-3b7d-4e59-9a0b-5c8d1e2f3a4b"));
    const std::size_t n = sizeof designs / sizeof designs[0];
    for (std::size_t i = 0; i < pump_count; ++i) {
        const design& d = designs[i % n];
        const double scale = 1.0 - 0.002 * static_cast<double>(i / n);
        std::shared_ptr<CPump> pump = make_pump(d.kind);
        pump->set_curves(curves_of(d, scale));
        // The published powers are the truth: without this flag configuring drops the
        // published efficiencies instead of deriving them from the powers.
        auto flags = pump->get_pump_flags();
        flags.convert_power_to_efficiency = true;
        pump->set_pump_flags(flags);
        // The pump's own trim steps, the same as its curve container's: configuring in the other
        // unit system converts the published diameters with them.
        if (d.curves == 'D') {
            pump->props.cut_increment_us = si<length_quantity>(0.125 * 0.0254);
            pump->props.cut_increment_metric = si<length_quantity>(0.001);
        }
        if (d.sphere > 0.0) pump->props.sphere_size = si<length_quantity>(d.sphere * (d.metric ? 0.001 : 0.0254) * scale);
        const auto speeds = specific_speeds_of(d);
        pump->pump_specific_speed = speeds.first;
        pump->suction_specific_speed = speeds.second;
        pump->props.mfg_type = d.type;
        pump->props.size = i < n ? std::string(d.size) : std::string(d.size) + "/" + std::to_string(i / n);
        pump->props.company = catalog->catalog_vendor;
        pump->props.catalog = "DEMO";
        pump->set_id(ids(pump->props.mfg_type + " " + pump->props.size));
        catalog->pumps.push_back(pump);
    }
    return catalog;
}

} // namespace samples
} // namespace pump_catalog
} // namespace tdr
