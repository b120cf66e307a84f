/*
 * Describes what a pump curve stands for (a diameter, speed, air pressure, NPSH or label) and
 * gives each kind its text, order, equality and visitor dispatch. The kinds are built from shared
 * speed, diameter and trim id parts, whose protected fields the constructors fill. Ordering goes
 * by the kind's main value, or by type code between kinds, while equality needs the same dynamic
 * type and compares further parts as well. Two bases can therefore be unequal with neither less
 * than the other. Measured values are compared in the unit of the left-hand object, so mixed units
 * work.
 */
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/datatables/unit_ids.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/math/curve_utils.h>
#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/calcs/diameter_trimmer.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/language_source.h>
#include <tdr/utility/logging.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

// Boost needs these registrations to save and load the classes through a base pointer. They must
// follow the archive headers above, since serialization code is instantiated for the archives
// known at this point.
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::calcs::DiameterCurveType)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::calcs::SpeedCurveType)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::calcs::AirPressureCurveType)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::calcs::NPSHCurveType)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::calcs::LabelCurveType)

namespace tdr {
namespace pump_catalog {
namespace calcs {

// Referenced by register_curve_archive_keys, so that this unit and its export keys are linked.
void link_curve_type_keys() {}

namespace {

using datatables::unit_ids::inch;
using datatables::unit_ids::millimetre;

// Only a result of 1 counts as equal; any other answer of the comparison means different.
bool equal_within(double a, double b) { return math::compare_with_tolerance(a, b, 1e-5) == 1; }

// "%lg", with the language's decimal separator when there is a language.
std::string number_lg(double value, const CLanguage* language)
{
    // The format keeps six significant digits and drops trailing zeros: 123.4567 becomes 123.457
    // and 10.0 becomes 10. Values that differ only beyond the sixth digit therefore show the same
    // text.
    char text[64];
    std::snprintf(text, sizeof text, "%lg", value);
    return language != nullptr ? utility::localize_decimal(*language, text) : std::string(text);
}

template <class T>
void offer_const(utility::visitor& v, const T& part)
{
    // T is named by the caller, so an object is offered as one of its parts and not as its full
    // type. The answer is dropped: a visitor that has no visit for the part just moves on to the
    // next offer.
    utility::offer<const T>(v, part);
}

// The type's own visit when the visitor has one, else the plain basis visit.
template <class T>
void offer_self(utility::visitor& v, const T& self)
{
    if (!utility::offer<const T>(v, self)) utility::offer<const curve_basis>(v, self);
}

// Bases of different types are ordered by their codes, so a mixed list still sorts.
template <class T>
const T* same_type(const curve_basis& self, const curve_basis& other, bool& less)
{
    // The cast also accepts classes derived from T, unlike the typeid test in the equals methods.
    const T* typed = dynamic_cast<const T*>(&other);
    // Written only on a type mismatch, so callers start it at false and read it only when null
    // comes back. Two kinds sharing a code would rank as equivalent, whatever their values.
    if (typed == nullptr) less = self.type_code() < other.type_code();
    return typed;
}

} // namespace

// Default for kinds without an accept of their own: only the plain basis visit is offered.
void curve_basis::accept(utility::visitor& v) const { utility::offer<const curve_basis>(v, *this); }

// The speed is stored as a quantity and whole rpm is only a view of it, so a fraction of a
// revolution is lost when a speed is copied through rpm() and set_rpm().
unsigned speed_basis::rpm() const { return speed_to_rpm(speed_); }
void speed_basis::set_rpm(unsigned rpm) { speed_ = rpm_to_speed(rpm); }
std::string speed_basis::speed_unit_label(const CLanguage* language) const
{
    return get_speed_unit_label(display_speed_as_hz_, language);
}

bool diameter_basis::diameter_equals(const diameter_basis& other) const
{
    // The other diameter is read in this one's unit first, so 10 inches equals 254 mm. The
    // tolerance then applies to numbers in this object's unit.
    return equal_within(diameter_.value(), other.diameter_.value_in(diameter_.unit()));
}

std::string trim_id_basis::with_trim_id(const std::string& body) const
{
    // A trim id of A turns the body 10 in into "A - 10 in".
    return trim_id_.empty() ? body : trim_id_ + " - " + body;
}

// --- DiameterCurveType ---

DiameterCurveType::DiameterCurveType(const UnitValue<LENGTH>& diameter, unsigned rpm, bool hz,
                                     const std::string& trim_id)
{
    // Assigned in the body because these fields belong to base classes, which a constructor's
    // initializer list cannot reach.
    diameter_ = diameter;
    set_rpm(rpm);
    set_display_speed_as_hz(hz);
    trim_id_ = trim_id;
}

DiameterCurveType::DiameterCurveType(const UnitValue<LENGTH>& diameter, speed_quantity speed, bool hz,
                                     const std::string& trim_id)
{
    diameter_ = diameter;
    // Takes the quantity as it is, so a speed that is not a whole number of rpm is kept, which the
    // constructor above cannot do.
    set_speed(speed);
    set_display_speed_as_hz(hz);
    trim_id_ = trim_id;
}

std::string DiameterCurveType::number_text(const CLanguage* language) const
{
    return number_lg(diameter_.value(), language);
}
std::string DiameterCurveType::units_label(const CLanguage*) const { return diameter_.label(); }
std::string DiameterCurveType::to_string(const CLanguage* language) const
{
    return with_trim_id(number_text(language) + " " + units_label(language));
}

bool DiameterCurveType::less_than(const curve_basis& other) const
{
    bool less = false;
    const auto* typed = same_type<DiameterCurveType>(*this, other, less);
    // The static type of *typed selects the overload below. Passed on as a curve_basis it would
    // call this method again without end.
    return typed != nullptr ? less_than(*typed) : less;
}

bool DiameterCurveType::less_than(const DiameterCurveType& other) const
{
    // Exact comparison with no tolerance, made in this object's unit: 300 mm is less than 12
    // inches, which reads as 304.8. Speed and trim id play no part, so curves of one diameter at
    // several speeds tie.
    return diameter_.value() < other.curve_diameter().value_in(diameter_.unit());
}

bool DiameterCurveType::equals(const curve_basis& other) const
{
    if (this == &other) return true;
    // An exact type match is what makes the static_cast below valid, and it keeps a derived kind
    // from equalling its base in one direction only.
    if (typeid(*this) != typeid(other)) return false;
    const auto& o = static_cast<const DiameterCurveType&>(other);
    return diameter_equals(o) && speed_equals(o) && trim_id_equals(o) && base_equals(o);
}

void DiameterCurveType::accept(utility::visitor& v) const
{
    // Parts go first and the whole object last, so one visitor can receive several visits for a
    // single curve. A visitor that overwrites its result keeps the one from the last visit that it
    // supports.
    offer_const<diameter_basis>(v, *this);
    offer_const<speed_basis>(v, *this);
    offer_const<trim_id_basis>(v, *this);
    offer_self(v, *this);
}

void DiameterCurveType::adapt_diameter_units(bool us_units, const UnitValue<LENGTH>& us_increment,
                                             const UnitValue<LENGTH>& metric_increment)
{
    const auto trimmer = make_diameter_trimmer(us_units, diameter_.unit(), us_increment, metric_increment);
    // With no increment for this unit system the diameter keeps its unit and value.
    if (!trimmer.has_increment()) return;
    const int target = us_units ? inch : millimetre;
    const int increment_unit = trimmer.get_increment().unit();
    // Converts only when the increment is in the wanted unit and the diameter is not. With a
    // millimetre increment and metric units, 10 inches becomes 254 mm and is then rounded; a
    // diameter already in millimetres is left unrounded.
    if (increment_unit != diameter_.unit() && increment_unit == target)
        diameter_ = round_diameter(UnitValue<LENGTH>(target, diameter_.value_in(target)));
}

// --- SpeedCurveType ---

SpeedCurveType::SpeedCurveType(unsigned rpm, const UnitValue<LENGTH>& diameter, bool hz,
                               const std::string& trim_id)
{
    set_rpm(rpm);
    diameter_ = diameter;
    set_display_speed_as_hz(hz);
    trim_id_ = trim_id;
}

std::string SpeedCurveType::number_text(const CLanguage*) const
{
    // Number and unit label both follow display_speed_as_hz_, so they must be changed together or
    // the text would pair a value with the wrong unit.
    return format_speed_quantity(speed_, display_speed_as_hz_);
}
std::string SpeedCurveType::units_label(const CLanguage* language) const { return speed_unit_label(language); }
std::string SpeedCurveType::to_string(const CLanguage* language) const
{
    return with_trim_id(number_text(language) + " " + units_label(language));
}

bool SpeedCurveType::less_than(const curve_basis& other) const
{
    bool less = false;
    const auto* typed = same_type<SpeedCurveType>(*this, other, less);
    // Compared as whole rpm, so speeds that give the same whole number tie; the diameter does not
    // break the tie.
    return typed != nullptr ? rpm() < typed->rpm() : less;
}

bool SpeedCurveType::equals(const curve_basis& other) const
{
    if (this == &other) return true;
    if (typeid(*this) != typeid(other)) return false;
    const auto& o = static_cast<const SpeedCurveType&>(other);
    return speed_equals(o) && diameter_equals(o) && trim_id_equals(o) && base_equals(o);
}

void SpeedCurveType::accept(utility::visitor& v) const
{
    offer_const<speed_basis>(v, *this);
    offer_const<diameter_basis>(v, *this);
    offer_const<trim_id_basis>(v, *this);
    offer_self(v, *this);
}

void SpeedCurveType::adapt_diameter_units(bool us_units, const UnitValue<LENGTH>&, const UnitValue<LENGTH>&)
{
    // The increments are ignored here: a diameter is only converted when its unit is not the
    // wanted one, with a fixed rounding for each unit system.
    if (us_units && diameter_.unit() != inch) {
        char text[64];
        // The trip through text rounds to three decimals: 254.1 mm is 10.0039 inches and is stored
        // as 10.004. Both calls use the same C locale, so the decimal separator agrees.
        std::snprintf(text, sizeof text, "%5.3f", diameter_.value_in(inch));
        diameter_ = UnitValue<LENGTH>(inch, std::strtod(text, nullptr));
    } else if (!us_units && diameter_.unit() != millimetre) {
        // Adding 0.5 and cutting the fraction rounds a positive value to whole millimetres: 10.02
        // inches is 254.508 mm and becomes 255.
        const double mm = diameter_.value_in(millimetre);
        diameter_ = UnitValue<LENGTH>(millimetre, static_cast<double>(static_cast<long long>(mm + 0.5)));
    }
    // Runs even when nothing was converted, and in whichever unit the diameter now has. It also
    // catches values rounded away above: 0.01 inch is 0.254 mm, which rounds to 0 and ends as
    // 0.001.
    if (diameter_.value() < 0.001) {
        utility::log_error("Assuming a 0.001 (in||mm) diameter.", __FILE__, 61);
        diameter_.set_value(0.001);
    }
}

// --- AirPressureCurveType ---

AirPressureCurveType::AirPressureCurveType(const UnitValue<PRESSURE>& air_pressure, const std::string& trim_id)
    : air_pressure_(air_pressure)
{
    trim_id_ = trim_id;
}

std::string AirPressureCurveType::to_string(const CLanguage* language) const
{
    // The " g" follows the unit's own label, so 30 with the label psi reads "30 psi g".
    return with_trim_id(number_lg(air_pressure_.value(), language) + " " + air_pressure_.label() + " g");
}

bool AirPressureCurveType::less_than(const curve_basis& other) const
{
    bool less = false;
    const auto* typed = same_type<AirPressureCurveType>(*this, other, less);
    return typed != nullptr ? air_pressure_.value() < typed->air_pressure_.value_in(air_pressure_.unit()) : less;
}

bool AirPressureCurveType::equals(const curve_basis& other) const
{
    if (this == &other) return true;
    if (typeid(*this) != typeid(other)) return false;
    const auto& o = static_cast<const AirPressureCurveType&>(other);
    // No speed or diameter is compared, and accept offers neither: only the pressure, trim id and
    // base parts tell two of these apart.
    return equal_within(air_pressure_.value(), o.air_pressure_.value_in(air_pressure_.unit())) &&
           trim_id_equals(o) && base_equals(o);
}

void AirPressureCurveType::accept(utility::visitor& v) const
{
    offer_const<trim_id_basis>(v, *this);
    offer_self(v, *this);
}

// --- NPSHCurveType ---

NPSHCurveType::NPSHCurveType(const UnitValue<NPSH>& npsha, unsigned rpm, bool hz, const std::string& trim_id)
    : npsha_(npsha)
{
    set_rpm(rpm);
    set_display_speed_as_hz(hz);
    trim_id_ = trim_id;
}

std::string NPSHCurveType::number_text(const CLanguage* language) const
{
    return number_lg(npsha_.value(), language);
}
std::string NPSHCurveType::units_label(const CLanguage*) const { return npsha_.label(); }
std::string NPSHCurveType::to_string(const CLanguage* language) const
{
    return with_trim_id(number_text(language) + " " + units_label(language));
}

bool NPSHCurveType::less_than(const curve_basis& other) const
{
    bool less = false;
    const auto* typed = same_type<NPSHCurveType>(*this, other, less);
    // Speed is left out of the order but not out of equals, so curves for one NPSH value at two
    // speeds tie here and still count as different.
    return typed != nullptr ? npsha_.value() < typed->npsha_.value_in(npsha_.unit()) : less;
}

bool NPSHCurveType::equals(const curve_basis& other) const
{
    if (this == &other) return true;
    if (typeid(*this) != typeid(other)) return false;
    const auto& o = static_cast<const NPSHCurveType&>(other);
    return equal_within(npsha_.value(), o.npsha_.value_in(npsha_.unit())) && speed_equals(o) &&
           trim_id_equals(o) && base_equals(o);
}

void NPSHCurveType::accept(utility::visitor& v) const
{
    offer_const<speed_basis>(v, *this);
    offer_const<trim_id_basis>(v, *this);
    offer_self(v, *this);
}

// --- LabelCurveType ---

LabelCurveType::LabelCurveType(const std::string& label, unsigned rpm, bool hz, const std::string& trim_id)
    : label_(label)
{
    set_rpm(rpm);
    set_display_speed_as_hz(hz);
    trim_id_ = trim_id;
}

std::string LabelCurveType::to_string(const CLanguage*) const
{
    // The trim id is put in front only if the label does not already contain it: trim A with label
    // "A 10" stays "A 10", while label "10" becomes "A - 10".
    if (trim_id_.empty() || label_.find(trim_id_) != std::string::npos) return label_;
    return trim_id_ + " - " + label_;
}

bool LabelCurveType::less_than(const curve_basis& other) const
{
    bool less = false;
    const auto* typed = same_type<LabelCurveType>(*this, other, less);
    if (typed == nullptr) return less;
    // Signed 8-bit character codes, as the catalogs were ordered.
    const std::string& a = label_;
    const std::string& b = typed->label_;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // The cast gives the same order on platforms where plain char is unsigned. A byte of 0xE9
        // counts as -23 and sorts before the letter A (65); std::string's own comparison would put
        // it after.
        const auto ca = static_cast<signed char>(a[i]);
        const auto cb = static_cast<signed char>(b[i]);
        if (ca != cb) return ca < cb;
    }
    // Reached when one label begins with the other, or both are the same: the shorter goes first,
    // so "10" comes before "10A".
    return a.size() < b.size();
}

bool LabelCurveType::equals(const curve_basis& other) const
{
    if (this == &other) return true;
    if (typeid(*this) != typeid(other)) return false;
    const auto& o = static_cast<const LabelCurveType&>(other);
    return label_ == o.label_ && speed_equals(o) && base_equals(o);
}

void LabelCurveType::accept(utility::visitor& v) const
{
    offer_const<speed_basis>(v, *this);
    offer_const<trim_id_basis>(v, *this);
    offer_self(v, *this);
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
