#pragma once
// The pump kinds that behave differently from a centrifugal pump in a few of CPump's
// operations. Visitors tell them apart; air-operated pumps are never stored in archives.

#include <tdr/pumpcatalog/pump.h>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>

#include <cstdint>
#include <typeinfo>

namespace tdr {
namespace pump_catalog {

namespace detail {

// Clone, equality by dynamic kind and the kind's own visitor, shared by the kinds.
template <class Kind>
class pump_kind : public CPump {
public:
    std::shared_ptr<CPump> clone() const override { return std::make_shared<Kind>(static_cast<const Kind&>(*this)); }
    bool equals(const CPump& other) const override
    {
        if (this == &other) return true;
        return typeid(other) == typeid(*this) && CPump::operator==(other);
    }
    // A visitor of the kind gets the pump; any other one the plain pump's handling.
    bool accept(utility::visitor& v) const override
    {
        if (utility::offer<const Kind>(v, static_cast<const Kind&>(*this))) return true;
        return CPump::accept(v);
    }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp(
            "CPump", boost::serialization::base_object<CPump>(static_cast<Kind&>(*this)));
    }
};

} // namespace detail

// Its curves carry the air consumption in the efficiency column, so no power or efficiency step
// touches them, and it has no motor to slip.
class AODD_Pump : public detail::pump_kind<AODD_Pump> {
public:
    bool is_pump_type(char code) const override { return code == 'A'; }
    // Adds bit 16 (air consumption above the allowed air flow) and bit 17 (curve air pressure
    // above the supply pressure).
    std::uint32_t compute_results(const configured_pump& cp, const CPumpSelection& s) const override;

    std::shared_ptr<calcs::transforms::viscosity_transform> make_viscosity_transform(
        UnitValue<VISCOSITY> viscosity) const override;
    void power_from_efficiency(calcs::pump_hydraulics&, calcs::performance_curve&, const UnitValue<DENSITY>&,
                               const UnitValue<PRESSURE>&) const override
    {
    }
    void efficiency_from_power(calcs::pump_hydraulics&, calcs::performance_curve&,
                               const UnitValue<DENSITY>&) const override
    {
    }
    void settle_power_and_efficiency(calcs::pump_hydraulics&, calcs::performance_curve&,
                                     const UnitValue<DENSITY>&) const override
    {
    }
    void convert_power_to_efficiency(calcs::pump_hydraulics&) const override {}
    void drop_unconverted_efficiencies(calcs::configured_hydraulics&) const override {}
    void apply_motor_slip(const configuration::options&, calcs::configured_hydraulics&,
                          const UnitValue<DENSITY>&) const override
    {
    }
    void apply_stage_efficiency_derate(const configuration::options&, calcs::configured_hydraulics&) const override {}
    void apply_stage_head_derate(const configuration::options&, calcs::configured_hydraulics&) const override {}

    // Option bits of the catalog record.
    std::int32_t options = 0;
};

class Disc_Pump : public detail::pump_kind<Disc_Pump> {
public:
    std::shared_ptr<calcs::transforms::viscosity_transform> make_viscosity_transform(
        UnitValue<VISCOSITY> viscosity) const override;
};

namespace pumps {

class regenerative_turbine : public detail::pump_kind<regenerative_turbine> {
};

} // namespace pumps

} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::Disc_Pump, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::pumps::regenerative_turbine, 0)
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::Disc_Pump, "Disc_Pump")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::pumps::regenerative_turbine, "tdr::pump_catalog::pumps::regenerative_turbine")
