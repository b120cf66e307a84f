#pragma once
// Strict accessors of the optional quantities of a point, for interpolation: a missing
// quantity is an error, not a zero.

#include <tdr/pumpcatalog/calcs/curve_point.h>

#include <exception>
#include <string>

class invalid_curve_point : public std::exception {
public:
    explicit invalid_curve_point(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace adapter {

double flow(const curve_point& p);
double head(const curve_point& p);
double npshr(const curve_point& p);
double efficiency(const curve_point& p);
double overall_efficiency(const curve_point& p);
double power(const curve_point& p);
double input_power(const curve_point& p);
double thrust_factor(const curve_point& p);
double hydraulic_thrust(const curve_point& p);
double total_thrust(const curve_point& p);

// Accessor types for the interpolation templates: X and Y read a point as numbers.
template <double (*X)(const curve_point&), double (*Y)(const curve_point&)>
struct access {
    static double x(const curve_point& p) { return X(p); }
    static double y(const curve_point& p) { return Y(p); }
};

} // namespace adapter
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
