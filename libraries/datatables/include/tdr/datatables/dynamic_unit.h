#pragma once

// A unit of measurement chosen at run time for a quantity kind fixed at compile time.

#include <tdr/datatables/quantity_kinds.h>

#include <boost/function.hpp>
#include <boost/lambda/lambda.hpp>

#include <string>
#include <type_traits>
#include <utility>

namespace tdr {
namespace units {

template <class K>
class dynamic_unit {
public:
    using conversion_function = boost::function<double(double)>;

    // Placeholder: converting through it raises boost::bad_function_call.
    dynamic_unit() = default;

    // One unit is `factor` base units. Such a unit converts inline: the pump model converts
    // through these in its inner loops, and a call through a function object costs more than
    // the product. The numbers are the same: one multiplication or one division by the factor.
    dynamic_unit(double factor, std::string symbol, std::string name)
        : factor_(factor),
          scaled_(true),
          symbol_text(std::move(symbol)),
          name_text(std::move(name)) {}

    dynamic_unit(const conversion_function& to_base, const conversion_function& from_base,
                 std::string symbol, std::string name)
        : to_base_function(to_base),
          from_base_function(from_base),
          symbol_text(std::move(symbol)),
          name_text(std::move(name)) {}

    // int numbers: widened exactly, converted, truncated toward zero.
    template <class T>
    T to_base(const T& x) const {
        check_number<T>();
        if (scaled_) return static_cast<T>(static_cast<double>(x) * factor_);
        return static_cast<T>(to_base_function(static_cast<double>(x)));
    }

    template <class T>
    T from_base(const T& x) const {
        check_number<T>();
        if (scaled_) return static_cast<T>(static_cast<double>(x) / factor_);
        return static_cast<T>(from_base_function(static_cast<double>(x)));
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
    static void check_number() {
        static_assert(std::is_same<T, double>::value || std::is_same<T, int>::value,
                      "run-time units convert double or int numbers");
    }

    // Only for a unit built from its functions; a scaled unit leaves them empty.
    conversion_function to_base_function;
    conversion_function from_base_function;
    double factor_ = 0.0;
    bool scaled_ = false;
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
