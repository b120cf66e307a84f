/*
 * Gives callers a type to catch for each kind of bad input, with the text of the failed check in
 * what(). The kinds are siblings under range_exception, so a handler can take a single kind or,
 * through the base, whichever comes.
 */
#pragma once
// One exception class per quantity kind that a vertical-turbine calculation finds out of range.

#include <exception>
#include <string>

namespace tdr {
namespace vertical_turbine {
namespace calcs {
namespace exceptions {

class range_exception : public std::exception {
public:
    // Takes the text by value and moves it in, so the exception owns its message and what() stays
    // valid as long as the object lives.
    explicit range_exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// The inherited constructor is enough: a kind differs from its siblings by type alone.
#define TDR_VT_RANGE_EXCEPTION(name)                                                                                   \
    class name : public range_exception {                                                                              \
    public:                                                                                                            \
        using range_exception::range_exception;                                                                        \
    };

TDR_VT_RANGE_EXCEPTION(area_range_exception)
TDR_VT_RANGE_EXCEPTION(density_range_exception)
TDR_VT_RANGE_EXCEPTION(diameter_range_exception)
TDR_VT_RANGE_EXCEPTION(elastic_modulus_range_exception)
TDR_VT_RANGE_EXCEPTION(force_range_exception)
TDR_VT_RANGE_EXCEPTION(frequency_range_exception)
TDR_VT_RANGE_EXCEPTION(length_range_exception)
TDR_VT_RANGE_EXCEPTION(mass_range_exception)
TDR_VT_RANGE_EXCEPTION(power_range_exception)
TDR_VT_RANGE_EXCEPTION(pressure_range_exception)

#undef TDR_VT_RANGE_EXCEPTION

} // namespace exceptions
} // namespace calcs
} // namespace vertical_turbine
} // namespace tdr
