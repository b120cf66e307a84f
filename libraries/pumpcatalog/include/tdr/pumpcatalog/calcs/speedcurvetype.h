#pragma once
// Curve bases: what a published curve stands for (an impeller diameter, a speed, an air
// pressure, an NPSH available or a label), with the ordering, equality and text of curves
// of one pump.

#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/quantities.h>
#include <tdr/pumpcatalog/visitor.h>

#include <boost/serialization/assume_abstract.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include <memory>
#include <string>
#include <typeinfo>

class CLanguage;

namespace tdr {
namespace pump_catalog {
namespace calcs {

class speed_basis;
class diameter_basis;

class curve_basis {
public:
    virtual std::string to_string(const CLanguage* language) const = 0;
    virtual ~curve_basis() = default;
    // Curves of one pump share one type; bases of different types order by type code.
    virtual bool less_than(const curve_basis& other) const = 0;
    virtual bool equals(const curve_basis& other) const = 0;
    virtual curve_basis* clone() const = 0;
    // A copy owned by a shared pointer; the kinds copied with every configured curve make it
    // in one allocation with its count.
    virtual std::shared_ptr<curve_basis> shared_clone() const { return std::shared_ptr<curve_basis>(clone()); }
    // Takes the other's values when it is of this same kind, and says whether it did: a curve
    // copied onto a curve of the same kind then keeps its basis.
    virtual bool assign_from(const curve_basis&) { return false; }
    virtual char type_code() const = 0;
    virtual bool has_efficiency() const = 0;
    virtual bool is_air_pressure() const { return false; }
    virtual void accept(utility::visitor& v) const;
    // The speed and diameter faces of the kinds that have them, null for the others: configuring
    // asks for them per curve, and a cross-cast compares class names on this compiler.
    virtual speed_basis* as_speed() { return nullptr; }
    virtual const speed_basis* as_speed() const { return nullptr; }
    virtual diameter_basis* as_diameter() { return nullptr; }
    virtual const diameter_basis* as_diameter() const { return nullptr; }

    template <class Archive>
    void serialize(Archive&, const unsigned int)
    {
    }

protected:
    bool base_equals(const curve_basis&) const { return true; }
};

// Assigns `other` to `self` when both are of exactly the kind K.
template <class K>
bool assign_same_kind(K& self, const curve_basis& other)
{
    if (typeid(other) != typeid(K)) return false;
    self = static_cast<const K&>(other);
    return true;
}

// The faces of a basis that may be null; null then, as a dynamic_cast gives.
inline speed_basis* speed_face(curve_basis* b) { return b ? b->as_speed() : nullptr; }
inline const speed_basis* speed_face(const curve_basis* b) { return b ? b->as_speed() : nullptr; }
inline diameter_basis* diameter_face(curve_basis* b) { return b ? b->as_diameter() : nullptr; }
inline const diameter_basis* diameter_face(const curve_basis* b) { return b ? b->as_diameter() : nullptr; }

class speed_basis {
public:
    virtual ~speed_basis() = default;
    virtual unsigned rpm() const;
    virtual void set_rpm(unsigned rpm);
    virtual speed_quantity get_speed() const { return speed_; }
    virtual void set_speed(speed_quantity speed) { speed_ = speed; }
    virtual void set_display_speed_as_hz(bool hz) { display_speed_as_hz_ = hz; }
    virtual bool get_display_speed_as_hz() const { return display_speed_as_hz_; }

    std::string speed_unit_label(const CLanguage* language) const;
    bool speed_equals(const speed_basis& other) const { return speed_.value() == other.speed_.value(); }

protected:
    speed_quantity speed_ = speed_quantity::from_value(0.0);
    bool display_speed_as_hz_ = false;
};

class diameter_basis {
public:
    virtual ~diameter_basis() = default;
    virtual UnitValue<LENGTH> get_diameter() const { return diameter_; }
    virtual void set_diameter(const UnitValue<LENGTH>& diameter) { diameter_ = diameter; }
    virtual void adapt_diameter_units(bool /*us_units*/, const UnitValue<LENGTH>& /*us_increment*/,
                                      const UnitValue<LENGTH>& /*metric_increment*/)
    {
    }

    bool diameter_equals(const diameter_basis& other) const;

protected:
    UnitValue<LENGTH> diameter_;
};

class trim_id_basis {
public:
    virtual ~trim_id_basis() = default;
    virtual std::string get_trim_id() const { return trim_id_; }
    virtual void set_trim_id(const std::string& trim_id) { trim_id_ = trim_id; }

    bool trim_id_equals(const trim_id_basis& other) const { return trim_id_ == other.trim_id_; }

protected:
    // "trim id - body", or the body alone without a trim id.
    std::string with_trim_id(const std::string& body) const;

    std::string trim_id_;
};

class DiameterCurveType : public curve_basis, public speed_basis, public diameter_basis, public trim_id_basis {
public:
    DiameterCurveType() = default;
    DiameterCurveType(const UnitValue<LENGTH>& diameter, unsigned rpm, bool display_speed_as_hz,
                      const std::string& trim_id);
    DiameterCurveType(const UnitValue<LENGTH>& diameter, speed_quantity speed, bool display_speed_as_hz,
                      const std::string& trim_id);

    std::string to_string(const CLanguage* language) const override;
    bool less_than(const curve_basis& other) const override;
    bool equals(const curve_basis& other) const override;
    DiameterCurveType* clone() const override { return new DiameterCurveType(*this); }
    std::shared_ptr<curve_basis> shared_clone() const override { return std::make_shared<DiameterCurveType>(*this); }
    bool assign_from(const curve_basis& other) override { return assign_same_kind(*this, other); }
    char type_code() const override { return 'D'; }
    speed_basis* as_speed() override { return this; }
    const speed_basis* as_speed() const override { return this; }
    diameter_basis* as_diameter() override { return this; }
    const diameter_basis* as_diameter() const override { return this; }
    bool has_efficiency() const override { return true; }
    void accept(utility::visitor& v) const override;
    virtual std::string number_text(const CLanguage* language) const;
    virtual std::string units_label(const CLanguage* language) const;
    virtual UnitValue<LENGTH> curve_diameter() const { return diameter_; }
    virtual bool less_than(const DiameterCurveType& other) const;

    void adapt_diameter_units(bool us_units, const UnitValue<LENGTH>& us_increment,
                              const UnitValue<LENGTH>& metric_increment) override;
    void set_diameter_value(double value) { diameter_.set_value(value); }
    void set_diameter(const UnitValue<LENGTH>& diameter) override { diameter_basis::set_diameter(diameter); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

class SpeedCurveType : public curve_basis, public speed_basis, public diameter_basis, public trim_id_basis {
public:
    SpeedCurveType() = default;
    SpeedCurveType(unsigned rpm, const UnitValue<LENGTH>& diameter, bool display_speed_as_hz,
                   const std::string& trim_id);

    std::string to_string(const CLanguage* language) const override;
    bool less_than(const curve_basis& other) const override;
    bool equals(const curve_basis& other) const override;
    SpeedCurveType* clone() const override { return new SpeedCurveType(*this); }
    std::shared_ptr<curve_basis> shared_clone() const override { return std::make_shared<SpeedCurveType>(*this); }
    bool assign_from(const curve_basis& other) override { return assign_same_kind(*this, other); }
    char type_code() const override { return 'S'; }
    speed_basis* as_speed() override { return this; }
    const speed_basis* as_speed() const override { return this; }
    diameter_basis* as_diameter() override { return this; }
    const diameter_basis* as_diameter() const override { return this; }
    bool has_efficiency() const override { return true; }
    void accept(utility::visitor& v) const override;
    virtual std::string number_text(const CLanguage* language) const;
    virtual std::string units_label(const CLanguage* language) const;
    virtual UnitValue<LENGTH> curve_diameter() const { return diameter_; }

    void adapt_diameter_units(bool us_units, const UnitValue<LENGTH>& us_increment,
                              const UnitValue<LENGTH>& metric_increment) override;
    void set_diameter_value(double value) { diameter_.set_value(value); }
    void set_diameter(const UnitValue<LENGTH>& diameter) override { diameter_ = diameter; }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

class AirPressureCurveType : public curve_basis, public trim_id_basis {
public:
    AirPressureCurveType() = default;
    AirPressureCurveType(const UnitValue<PRESSURE>& air_pressure, const std::string& trim_id);

    std::string to_string(const CLanguage* language) const override;
    bool less_than(const curve_basis& other) const override;
    bool equals(const curve_basis& other) const override;
    AirPressureCurveType* clone() const override { return new AirPressureCurveType(*this); }
    char type_code() const override { return 'A'; }
    bool has_efficiency() const override { return false; }
    bool is_air_pressure() const override { return true; }
    void accept(utility::visitor& v) const override;

    UnitValue<PRESSURE> get_air_pressure() const { return air_pressure_; }
    void set_air_pressure_value(double value) { air_pressure_.set_value(value); }
    // Kept in the unit already held.
    void set_air_pressure(const UnitValue<PRESSURE>& pressure)
    {
        air_pressure_.set_value(pressure.value_in(air_pressure_.unit()));
    }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);

private:
    UnitValue<PRESSURE> air_pressure_;
};

class NPSHCurveType : public curve_basis, public speed_basis, public trim_id_basis {
public:
    NPSHCurveType() = default;
    NPSHCurveType(const UnitValue<NPSH>& npsha, unsigned rpm, bool display_speed_as_hz, const std::string& trim_id);

    std::string to_string(const CLanguage* language) const override;
    bool less_than(const curve_basis& other) const override;
    bool equals(const curve_basis& other) const override;
    NPSHCurveType* clone() const override { return new NPSHCurveType(*this); }
    char type_code() const override { return 'N'; }
    speed_basis* as_speed() override { return this; }
    const speed_basis* as_speed() const override { return this; }
    bool has_efficiency() const override { return false; }
    void accept(utility::visitor& v) const override;
    virtual std::string number_text(const CLanguage* language) const;
    virtual std::string units_label(const CLanguage* language) const;

    UnitValue<NPSH> get_NPSHa() const { return npsha_; }
    void set_NPSHa(const UnitValue<NPSH>& npsha) { npsha_ = npsha; }
    void set_NPSHa_value(double value) { npsha_.set_value(value); }
    void set_NPSHa_unit(int unit) { npsha_.set_unit(unit); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);

private:
    UnitValue<NPSH> npsha_;
};

class LabelCurveType : public curve_basis, public speed_basis, public trim_id_basis {
public:
    LabelCurveType() = default;
    LabelCurveType(const std::string& label, unsigned rpm, bool display_speed_as_hz, const std::string& trim_id);

    std::string to_string(const CLanguage* language) const override;
    bool less_than(const curve_basis& other) const override;
    bool equals(const curve_basis& other) const override;
    LabelCurveType* clone() const override { return new LabelCurveType(*this); }
    char type_code() const override { return 'L'; }
    speed_basis* as_speed() override { return this; }
    const speed_basis* as_speed() const override { return this; }
    bool has_efficiency() const override { return true; }
    void accept(utility::visitor& v) const override;
    virtual void set_label(const std::string& label) { label_ = label; }

    std::string get_label() const { return label_; }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);

private:
    std::string label_;
};

template <class Archive>
void DiameterCurveType::serialize(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    ar& make_nvp("curve_basis", boost::serialization::base_object<curve_basis>(*this));
    ar& make_nvp("diameter", diameter_);
    ar& make_nvp("speed", speed_);
    if (version >= 1) ar& make_nvp("trim_id", trim_id_);
}

template <class Archive>
void SpeedCurveType::serialize(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    ar& make_nvp("curve_basis", boost::serialization::base_object<curve_basis>(*this));
    ar& make_nvp("speed", speed_);
    ar& make_nvp("diameter", diameter_);
    if (version >= 1) ar& make_nvp("trim_id", trim_id_);
}

template <class Archive>
void AirPressureCurveType::serialize(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    ar& make_nvp("curve_basis", boost::serialization::base_object<curve_basis>(*this));
    ar& make_nvp("air_pressure", air_pressure_);
    if (version >= 1) ar& make_nvp("trim_id", trim_id_);
}

template <class Archive>
void NPSHCurveType::serialize(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    ar& make_nvp("curve_basis", boost::serialization::base_object<curve_basis>(*this));
    ar& make_nvp("speed", speed_);
    ar& make_nvp("NPSHa", npsha_);
    if (version >= 1) ar& make_nvp("trim_id", trim_id_);
}

template <class Archive>
void LabelCurveType::serialize(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    ar& make_nvp("curve_basis", boost::serialization::base_object<curve_basis>(*this));
    ar& make_nvp("label", label_);
    ar& make_nvp("speed", speed_);
    if (version >= 1) ar& make_nvp("trim_id", trim_id_);
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

BOOST_SERIALIZATION_ASSUME_ABSTRACT(tdr::pump_catalog::calcs::curve_basis)
BOOST_CLASS_VERSION(tdr::pump_catalog::calcs::DiameterCurveType, 1)
BOOST_CLASS_VERSION(tdr::pump_catalog::calcs::SpeedCurveType, 1)
BOOST_CLASS_VERSION(tdr::pump_catalog::calcs::AirPressureCurveType, 1)
BOOST_CLASS_VERSION(tdr::pump_catalog::calcs::NPSHCurveType, 1)
BOOST_CLASS_VERSION(tdr::pump_catalog::calcs::LabelCurveType, 1)
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::calcs::DiameterCurveType, "tdr::pump_catalog::calcs::DiameterCurveType")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::calcs::SpeedCurveType, "tdr::pump_catalog::calcs::SpeedCurveType")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::calcs::AirPressureCurveType,
                        "tdr::pump_catalog::calcs::AirPressureCurveType")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::calcs::NPSHCurveType, "tdr::pump_catalog::calcs::NPSHCurveType")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::calcs::LabelCurveType, "tdr::pump_catalog::calcs::LabelCurveType")
