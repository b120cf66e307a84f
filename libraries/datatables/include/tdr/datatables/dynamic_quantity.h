#pragma once

// A number together with the run-time unit it is expressed in. The pump model reads it as a
// base quantity (SI) and builds results back in whatever unit they must leave in.

#include <tdr/datatables/dynamic_unit.h>

#include <ostream>
#include <utility>

namespace tdr {
namespace units {

template <class Kind, class Number = double>
class dynamic_quantity {
public:
    using number_type = Number;
    using unit_type = dynamic_unit<Kind>;
    using base_quantity_type = base_quantity<Kind, Number>;

    dynamic_quantity(Number value, unit_type unit) : value_(value), unit_(std::move(unit)) {}

    dynamic_quantity(const base_quantity_type& base, unit_type unit)
        : value_(unit.from_base(base.value())), unit_(std::move(unit)) {}

    static dynamic_quantity from_value(Number value, unit_type unit) {
        return dynamic_quantity(value, std::move(unit));
    }

    static dynamic_quantity from_base_quantity(base_quantity_type base, unit_type unit) {
        return dynamic_quantity(base, std::move(unit));
    }

    // The number in the quantity's own unit, as it was given or converted at construction.
    Number value() const { return value_; }
    unit_type unit() const { return unit_; }

    // Converted afresh at every call; nothing is cached.
    base_quantity_type base_value() const {
        return base_quantity_type::from_value(unit_.to_base(value_));
    }
    base_quantity_type as_base_quantity() const { return base_value(); }

private:
    Number value_;
    unit_type unit_;
};

namespace detail {
template <class T>
struct same_type {
    using type = T;
};
}  // namespace detail

// A quantity equals a plain number when its value in base units equals the number exactly;
// the number is always read in the kind's base unit, never in the quantity's own unit.
template <class Kind, class Number>
bool operator==(const dynamic_quantity<Kind, Number>& q,
                const typename detail::same_type<Number>::type& base_number) {
    return q.base_value().value() == base_number;
}

template <class Kind, class Number>
bool operator==(const typename detail::same_type<Number>::type& base_number,
                const dynamic_quantity<Kind, Number>& q) {
    return q == base_number;
}

template <class Kind, class Number>
bool operator!=(const dynamic_quantity<Kind, Number>& q,
                const typename detail::same_type<Number>::type& base_number) {
    return !(q == base_number);
}

template <class Kind, class Number>
bool operator!=(const typename detail::same_type<Number>::type& base_number,
                const dynamic_quantity<Kind, Number>& q) {
    return !(q == base_number);
}

// "2.5 psi": the number as the stream formats it, a blank, the unit's symbol.
template <class Kind, class Number>
std::ostream& operator<<(std::ostream& os, const dynamic_quantity<Kind, Number>& q) {
    return os << q.value() << ' ' << q.unit().symbol();
}

}  // namespace units
}  // namespace tdr
