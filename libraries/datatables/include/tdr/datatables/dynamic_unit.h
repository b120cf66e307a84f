#pragma once

// A unit of measurement chosen at run time for a quantity kind fixed at compile time.

#include <tdr/datatables/quantity_kinds.h>

#include <boost/function.hpp>
#include <boost/lambda/lambda.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

namespace tdr {
namespace units {

namespace detail {

// The factor of a unit, kept in 4-byte words: on 32-bit builds a double needs 8-byte alignment,
// which boost::function's own buffer lacks, so a functor holding a plain double would be put
// on the heap and every copy of a unit would allocate for it.
class unit_factor {
public:
    explicit unit_factor(double factor) { std::memcpy(words_, &factor, sizeof factor); }

    double value() const {
        double factor;
        std::memcpy(&factor, words_, sizeof factor);
        return factor;
    }

private:
    std::uint32_t words_[2];
};

struct multiply_by : unit_factor {
    using unit_factor::unit_factor;
    double operator()(double x) const { return x * value(); }
};

struct divide_by : unit_factor {
    using unit_factor::unit_factor;
    double operator()(double y) const { return y / value(); }
};

}  // namespace detail

template <class K>
class dynamic_unit {
public:
    using conversion_function = boost::function<double(double)>;

    // Placeholder: converting through it raises boost::bad_function_call.
    dynamic_unit() = default;

    // One unit is `factor` base units.
    dynamic_unit(double factor, std::string symbol, std::string name)
        : to_base_function(detail::multiply_by(factor)),
          from_base_function(detail::divide_by(factor)),
          symbol_text(std::move(symbol)),
          name_text(std::move(name)) {}

    dynamic_unit(const conversion_function& to_base, const conversion_function& from_base,
                 std::string symbol, std::string name)
        : to_base_function(to_base),
          from_base_function(from_base),
          symbol_text(std::move(symbol)),
          name_text(std::move(name)) {}

    template <class T>
    T to_base(const T& x) const {
        return apply(to_base_function, x);
    }

    template <class T>
    T from_base(const T& x) const {
        return apply(from_base_function, x);
    }

    std::string symbol() const { return symbol_text; }
    std::string name() const { return name_text; }

    // Identity is the two texts; the conversions play no part.
    bool operator==(const dynamic_unit& other) const {
        return symbol_text == other.symbol_text && name_text == other.name_text;
    }
    bool operator!=(const dynamic_unit& other) const { return !(*this == other); }

    // By symbol alone (unsigned bytes), so "kelvin" and "kelvin_delta" are equivalent keys.
    bool operator<(const dynamic_unit& other) const {
        return symbol_text.compare(other.symbol_text) < 0;
    }

private:
    template <class T>
    static T apply(const conversion_function& f, const T& x) {
        static_assert(std::is_same<T, double>::value || std::is_same<T, int>::value,
                      "run-time units convert double or int numbers");
        // int: widened exactly, converted, truncated toward zero.
        return static_cast<T>(f(static_cast<double>(x)));
    }

    conversion_function to_base_function;
    conversion_function from_base_function;
    std::string symbol_text;
    std::string name_text;
};

// A temperature scale whose zero is not absolute zero: base = (x + offset) * factor, with the
// offset counted in the unit's own degrees.
inline dynamic_unit<temperature> make_offset_unit(const double& factor, const double& offset,
                                                  std::string symbol, std::string name) {
    const double f = factor;
    const double o = offset;
    return dynamic_unit<temperature>((boost::lambda::_1 + o) * f,
                                     boost::lambda::_1 / f - o, std::move(symbol),
                                     std::move(name));
}

}  // namespace units
}  // namespace tdr
