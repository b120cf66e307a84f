#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tdr/pipe/darcy.h"
#include "tdr/pipe/hazen_williams.h"
#include "tdr/pipe/pipe_exception.h"
#include "tdr/pipe/pipe_params.h"

namespace tdr {
namespace pipe {
namespace test {

// The pipe of the reference examples: D = 0.1 m, L = 100 m, eps = 4.572e-5 m, rho = 1000 kg/m^3,
// transition at Re = 2100, fittings K = 5, C = 120.
inline pipe_params reference_pipe(double viscosity = 0.001)
{
    return pipe_params(100.0 * metres, 0.1 * metres, 4.572e-5 * metres, viscosity * pascal_seconds,
                       1000.0 * kilograms_per_cubic_metre, 120.0, 2100.0, 5.0);
}

// The calculators and lengths that the head-loss factory gives each method.
inline std::vector<boost::shared_ptr<K_calculator_functor>> standard_calculators(const pipe_params& p)
{
    K_calculator_functor_factory factory;
    return {factory.set_kind(0).make(p), factory.set_kind(1).make(p)};
}

inline std::vector<boost::shared_ptr<Length_Functor>> standard_lengths(const pipe_params& p)
{
    Length_Functor_factory factory;
    return {factory.set_kind(0).make(p), factory.set_kind(1).make(p)};
}

// Runs f and checks that it throws a pipe_exception with the given code and text.
inline void expect_pipe_error(const std::function<void()>& f, int code, const std::string& text)
{
    try {
        f();
        ADD_FAILURE() << "no pipe_exception, expected code " << code;
    } catch (const pipe_exception& e) {
        EXPECT_EQ(e.code, code);
        EXPECT_EQ(std::string(e.what()), text);
    }
}

inline const char* message(int code) { return pipe_error_messages[code]; }

}  // namespace test
}  // namespace pipe
}  // namespace tdr
