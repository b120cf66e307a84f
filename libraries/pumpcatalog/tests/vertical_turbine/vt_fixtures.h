#pragma once
// A small set of vertical-turbine catalog data: one material shared by two lineshafts, a
// seal of each kind, and a column pipe table of one schedule.

#include <tdr/pumpcatalog/vertical_turbine/vertical_turbine_data.h>

#include <memory>

namespace pumpcatalog_test {

using namespace tdr::pump_catalog::vertical_turbine;

inline std::shared_ptr<material> steel()
{
    auto m = std::make_shared<material>();
    m->density = tdr::pump_catalog::density_quantity::from_value(7850.0);
    m->modulus_of_elasticity = pressure_quantity::from_value(2.0e11);
    m->max_sheer_stress = pressure_quantity::from_value(6.2e7);
    m->product_name = "C1045";
    m->common_name = "Carbon steel";
    m->key = "CS";
    return m;
}

// Diameter in inches (length unit 4).
inline std::shared_ptr<lineshaft> shaft(double inches, std::shared_ptr<material> m)
{
    auto s = std::make_shared<lineshaft>();
    s->diameter = UnitValue<LENGTH>(4, inches);
    s->minor_size = tdr::pump_catalog::length_quantity::from_value(inches * 0.0254 * 0.9);
    s->coupling_mass_per_length = mass_per_length_quantity::from_value(1.5 * inches);
    s->material = std::move(m);
    return s;
}

inline tdr::pipe_table::table column_pipes()
{
    using tdr::pipe_table::si_length;
    using tdr::pipe_table::size;
    std::vector<size> sizes = {size(L"6 in", L"150 mm", si_length::from_value(0.154), si_length::from_value(0.007)),
                               size(L"8 in", L"200 mm", si_length::from_value(0.2027), si_length::from_value(0.008))};
    return tdr::pipe_table::table(L"Steel", L"ASTM", L"3", false, 120.0, si_length::from_value(4.6e-5),
                                  {tdr::pipe_table::schedule(L"STD", sizes)});
}

struct vt_fixture {
    vt_fixture()
    {
        auto m = steel();
        auto a = shaft(1.0, m);
        auto b = shaft(1.5, m);
        data.materials = {m};
        data.lineshafts = {a, b};
        data.seals = {std::make_shared<function_seal>("Pack A", "Packing", "P1", 0.002),
                      std::make_shared<lineshaft_listed_seal>(
                          "Mech B", "Mechanical", "M1",
                          lineshaft_listed_seal::area_map{{a, area_quantity::from_value(0.0011)},
                                                          {b, area_quantity::from_value(0.0017)}})};
    }
    vertical_turbine_data data;
};

} // namespace pumpcatalog_test
