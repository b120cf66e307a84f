#pragma once
// A number bound to a unit id of one unit type, optionally with a snapshot of the fluid it
// refers to, so that it can later be converted into units that need that fluid.

#include "tdr/datatables/units.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>

#include <memory>
#include <string>

class CFluid;

namespace tdr {
namespace datatables {
namespace detail {

// The fluid is defined after UnitValue (it holds UnitValues); these bridge the gap.
// A snapshot of the fluid as it is now; nothing changes it, so values and threads share it.
std::shared_ptr<const CFluid> snapshot_fluid(const CFluid& fluid);
std::string fluid_name(const CFluid& fluid);
// Whether the two fluids' densities differ by more than the relative 1e-5.
bool fluid_densities_differ(const CFluid& own, const CFluid& given);
bool nearly_equal_values(double a, double b);
void report_missing_fluid(const char* file, int line);
// The unit id of a stored label; -1, reported, when the type has no such unit.
int stored_unit_id(int unitType, const std::string& label);

} // namespace detail
} // namespace datatables
} // namespace tdr

template <int Type, int Unused = 0>
class UnitValue {
public:
    static constexpr int unit_type = Type;
    // Copies share the snapshot: a copy of a value with a fluid allocates nothing.
    using fluid_ptr = std::shared_ptr<const CFluid>;

    UnitValue() = default;
    UnitValue(int unit, double value) : unit_(unit), value_(value) {}
    UnitValue(int unit, const CFluid& fluid, double value)
        : unit_(unit), value_(value), fluid_(tdr::datatables::detail::snapshot_fluid(fluid))
    {
    }
    UnitValue(int unit, const CFluid* fluid, double value)
        : unit_(unit), value_(value), fluid_(fluid != nullptr ? tdr::datatables::detail::snapshot_fluid(*fluid) : nullptr)
    {
    }
    UnitValue(const UnitValue& other) = default;
    UnitValue(UnitValue&& other) noexcept = default;
    UnitValue& operator=(const UnitValue& other) = default;
    UnitValue& operator=(UnitValue&& other) noexcept = default;
    ~UnitValue() = default;

    double value() const { return value_; }
    int unit() const { return unit_; }
    const CFluid* fluid() const { return fluid_.get(); }
    const Units& units() const { return *units_; }

    UnitValue& set_value(double value)
    {
        value_ = value;
        return *this;
    }
    // The number is not converted, and the fluid is dropped.
    void set_unit(int unit)
    {
        fluid_.reset();
        unit_ = unit;
    }

    // -2 is the default unit set's (US) unit of the type. Convert gives the number itself for
    // the same unit; answering that here saves the call.
    double value_in(int to) const
    {
        if (to == unit_) return value_;
        return units_->Convert(Type, value_, unit_, to, fluid_.get());
    }

    // The number in a unit for another fluid: a column of this value's fluid becomes a
    // column of the given one.
    double value_in_fluid(int to, const CFluid* given) const
    {
        if (given == nullptr) return value_in(to);
        if (Type != FLOW && fluid_ && tdr::datatables::detail::fluid_densities_differ(*fluid_, *given))
            return units_->Convert(Type, value_in(0), 0, to, given);
        return units_->Convert(Type, value_, unit_, to, given);
    }

    static bool is_fluid_unit(int unit) { return Type == PRESSURE && (unit == 10 || unit == 11); }

    std::string label() const
    {
        std::string text = plain_label();
        if (is_fluid_unit(unit_)) {
            if (fluid_) {
                text += ' ';
                text += tdr::datatables::detail::fluid_name(*fluid_);
            } else {
                tdr::datatables::detail::report_missing_fluid(__FILE__, __LINE__);
            }
        }
        return text;
    }

    std::string label_with_fluid() const
    {
        std::string text = plain_label();
        if (is_fluid_unit(unit_)) text += " Fluid";
        return text;
    }

    bool operator==(const UnitValue& other) const
    {
        return tdr::datatables::detail::nearly_equal_values(value_, other.value_in_fluid(unit_, fluid_.get()));
    }
    bool operator!=(const UnitValue& other) const { return !(*this == other); }

    // Stored as the unit's table label and the number; the fluid is not stored. A fluid
    // unit keeps its plain label so that reading it back finds the unit again.
    template <class Archive>
    void save(Archive& ar, const unsigned int /*version*/) const
    {
        const std::string unit = plain_label();
        ar << boost::serialization::make_nvp("unit", unit);
        ar << boost::serialization::make_nvp("value", value_);
    }
    template <class Archive>
    void load(Archive& ar, const unsigned int /*version*/)
    {
        std::string unit;
        ar >> boost::serialization::make_nvp("unit", unit);
        set_unit(tdr::datatables::detail::stored_unit_id(Type, unit));
        ar >> boost::serialization::make_nvp("value", value_);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    std::string plain_label() const
    {
        const char* text = Units::GetUnitLabel(Type, unit_);
        return text != nullptr ? std::string(text) : std::string();
    }

    int unit_ = 0;
    double value_ = 0.0;
    fluid_ptr fluid_;
    const Units* units_ = &Units::Default();
};

using TemperatureValue = UnitValue<TEMPERATURE>;
using PressureValue = UnitValue<PRESSURE>;
using FlowValue = UnitValue<FLOW>;
using DensityValue = UnitValue<DENSITY>;
using ViscosityValue = UnitValue<VISCOSITY>;
using VelocityValue = UnitValue<VELOCITY>;
using PowerValue = UnitValue<POWER>;
using LengthValue = UnitValue<LENGTH>;
using HeadValue = UnitValue<HEAD>;
using NpshValue = UnitValue<NPSH>;

// Atmospheric pressure at an elevation, in "psi"; a NaN outside -10000 to 15000 ft.
UnitValue<PRESSURE> AtmosphericPressureFromElevation(UnitValue<LENGTH> elevation);
