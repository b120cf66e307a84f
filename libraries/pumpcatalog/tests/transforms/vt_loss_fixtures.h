#pragma once
// The column annulus of a 0.2 m pipe around a 0.05 m lineshaft, and the friction in it by two
// methods of the handbooks.

#include <tdr/pipe/pipe_params.h>

#include <cmath>

namespace vt_loss_fixtures {

const double pi = 3.141592653589793;
const double g = 9.80665;
// Hydraulic diameter and flow area of the annulus.
const double annulus_diameter = 0.2 - 0.05;
const double annulus_area = pi / 4 * (0.2 * 0.2 - 0.05 * 0.05);

inline tdr::pipe::pipe_params annulus(double viscosity, double density, double roughness = 4.6e-5)
{
    using namespace tdr::pipe;
    return pipe_params(0.0 * metres, annulus_diameter * metres, roughness * metres, viscosity * pascal_seconds,
                       density * kilograms_per_cubic_metre, boost::none, 2100.0, 0.0, annulus_area * square_metres);
}

// Laminar flow (Re below 2100): f = 64 / Re, so h / L = 32 mu V / (rho g D²) with V = Q / A.
inline double laminar_loss_per_metre(double flow, double viscosity, double density)
{
    const double v = flow / annulus_area;
    return 32.0 * viscosity * v / (density * g * annulus_diameter * annulus_diameter);
}

// Turbulent flow: Colebrook's equation solved by iteration, h / L = f / D × V² / 2g.
inline double colebrook_loss_per_metre(double flow, double viscosity, double density, double roughness,
                                       double diameter = annulus_diameter, double area = annulus_area)
{
    const double v = flow / area;
    const double re = density * v * diameter / viscosity;
    double f = 0.02;
    for (int i = 0; i < 100; ++i) {
        const double x = -2.0 * std::log10(roughness / diameter / 3.7 + 2.51 / (re * std::sqrt(f)));
        f = 1.0 / (x * x);
    }
    return f / diameter * v * v / (2 * g);
}

} // namespace vt_loss_fixtures
