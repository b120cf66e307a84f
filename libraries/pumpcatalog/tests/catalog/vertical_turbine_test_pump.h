#pragma once
// One 8 in bowl at 1770 rpm whose curve carries the bowl geometry (200 kg bowls, a 50 kg shaft
// of 40 mm, 0.5 m high) and the impeller's thrust factor at each point. The benchmark uses it too.

#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include <memory>

inline tdr::pump_catalog::CPump vertical_turbine_pump()
{
    using namespace tdr::pump_catalog;
    using namespace tdr::pump_catalog::calcs;
    pumps::catalog_speeds speeds;
    speeds.synch = speeds.test = speeds.max = rpm_to_speed(1770);
    auto container = std::make_shared<pumps::diameter_curve_container>(speeds);
    curve_basis_geometry geometry;
    geometry.mass = si<mass_quantity>(200.0);
    geometry.shaft_mass = si<mass_quantity>(50.0);
    geometry.shaft_diameter = si<length_quantity>(0.04);
    geometry.bowl_height = si<length_quantity>(0.5);
    performance_curve bowl(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 8.0), 1770u, false, ""), 0,
                           geometry);
    // Flow m³/s, head m, efficiency %, thrust factor N per m of head.
    const double rows[][4] = {
        {0, 45, 0, 89}, {0.01, 42, 50, 90}, {0.02, 38, 70, 92}, {0.03, 32, 75, 97}, {0.04, 25, 68, 104}};
    for (const auto& r : rows)
        bowl.push_back(curve_point(si<flow_quantity>(r[0]), si<length_quantity>(r[1]), r[2], boost::none,
                                   boost::none, si<thrust_factor_quantity>(r[3]), boost::none, boost::none,
                                   boost::none, boost::none, boost::none, boost::none, boost::none));
    pump_hydraulics h;
    h.Curves.push_back(bowl);
    container->set_hydraulics(h);
    CPump pump;
    pump.set_curves(container);
    return pump;
}
