/*
 * Checks the conversions between diameter, area, velocity and mass flow, first by value and then
 * by the text of the std::range_error they throw. The numbers share one pipe of 0.1 m diameter or
 * simple round inputs, so they can be followed by hand with area = pi * D^2 / 4 and flow = area *
 * velocity * density. Values are compared without tolerance.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tdr/pipe/pipe_geometry.h"

namespace pipe_geometry_test {

using namespace tdr::pipe;

TEST(PipeGeometry, ReferenceValues)
{
    struct Case {
        const char* name;
        double actual, expected;
    };
    // The calls run while the array is being filled, so one that throws ends the test before a row
    // is compared. By hand: 10 / (1000 * 0.00785398) = 1.27324 m/s, and sqrt(4 * 10 / (pi * 1000 *
    // 2)) = 0.0797885 m.
    const Case cases[] = {
        {"velocity_from_mass_flow",
         velocity_from_mass_flow(1000.0 * kilograms_per_cubic_metre, 0.1 * metres, 10.0 * kilograms_per_second).value(),
         1.2732395447351628},
        {"calculate_area_of_circle", calculate_area_of_circle(0.1 * metres).value(), 0.007853981633974483},
        {"calculate_diameter_of_circle", calculate_diameter_of_circle(0.007853981633974483 * square_metres).value(),
         0.1},
        {"calculate_diameter_of_circle of 0", calculate_diameter_of_circle(0.0 * square_metres).value(), 0.0},
        {"flow_from_area_velocity_density_calc",
         flow_from_area_velocity_density_calc(0.007853981633974483 * square_metres, 2.0 * metres_per_second,
                                              1000.0 * kilograms_per_cubic_metre)
             .value(),
         15.707963267948967},
        {"diameter_from_mass_flow",
         diameter_from_mass_flow(1000.0 * kilograms_per_cubic_metre, 2.0 * metres_per_second,
                                 10.0 * kilograms_per_second)
             .value(),
         0.07978845608028654},
        {"velocity_from_area",
         velocity_from_area(1000.0 * kilograms_per_cubic_metre, 0.01 * square_metres, 10.0 * kilograms_per_second)
             .value(),
         1.0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(PipeGeometry, RefusesOutOfRangeInputWithItsText)
{
    // Returns a std::string because the text behind what() may die with the exception. Only
    // range_error is caught, so another exception type fails the test instead of being compared.
    auto text_of = [](auto f) -> std::string {
        try {
            f();
        } catch (const std::range_error& e) {
            return e.what();
        }
        return "no exception";
    };
    const auto A = 0.01 * square_metres;
    const auto v = 2.0 * metres_per_second;
    const auto rho = 1000.0 * kilograms_per_cubic_metre;
    EXPECT_EQ(text_of([] { calculate_area_of_circle(0.0 * metres); }), "diameter must be greater than 0.");
    // Zero area is valid and gives diameter 0, as the table above shows, so the refused input has
    // to be negative.
    EXPECT_EQ(text_of([] { calculate_diameter_of_circle(-1e-9 * square_metres); }),
              "area must be greater than or equal to 0.");
    // Area and velocity are both zero here, and the area text must win: this fixes the order of
    // the checks.
    EXPECT_EQ(text_of([&] { flow_from_area_velocity_density_calc(0.0 * square_metres, 0.0 * metres_per_second, rho); }),
              "flow area must be greater than 0.");
    EXPECT_EQ(text_of([&] { flow_from_area_velocity_density_calc(A, 0.0 * metres_per_second, rho); }),
              "velocity must be greater than 0.");
    EXPECT_EQ(text_of([&] { flow_from_area_velocity_density_calc(A, v, 0.0 * kilograms_per_cubic_metre); }),
              "density must be greater than 0.");
}

} // namespace pipe_geometry_test
