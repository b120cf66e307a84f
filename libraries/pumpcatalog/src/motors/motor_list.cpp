/*
 * Keeps motors in a shared, read-only vector and picks from it by sizing request or by rating
 * text. Parse puts a blank motor in front of the rows it reads, so the sizing and rating searches
 * start at index 1 and never offer element 0. Parse replaces the vector instead of changing it, so
 * another holder of the old one sees no difference. A list built by make_motor_list gets no blank
 * motor, so a caller who wants its first motor considered must supply one. Two functions at the
 * end turn a list into archive text and back.
 */
#include <tdr/pumpcatalog/motors/motor_list.h>

#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>

#include <boost/archive/text_oarchive.hpp>

#include "text_fields.h"

#include <sstream>
#include <stdexcept>

using namespace tdr::pump_catalog::motors;
using tdr::pump_catalog::speed_quantity;

// An index past the end yields a default-constructed Motor instead of an error, so the caller need
// not check the range first.
Motor CMotorList::motor_at(unsigned index) const
{
    return index < motors_->size() ? (*motors_)[index] : Motor();
}

// The first equal motor wins. Zero is returned both for a match at element 0 and for no match,
// which fits lists whose element 0 is the blank placeholder.
unsigned CMotorList::index_of(const Motor& motor) const
{
    for (std::size_t i = 0; i < motors_->size(); ++i)
        if ((*motors_)[i] == motor) return static_cast<unsigned>(i);
    return 0;
}

bool CMotorList::operator==(const CMotorList& o) const
{
    // The vectors are compared by content, so two lists read separately from the same text are
    // equal although they share no storage.
    return standard_ == o.standard_ && enclosure_ == o.enclosure_ && *motors_ == *o.motors_;
}

// Walks the list in its stored order and settles on the first entry that fits or is merely too
// hot, so a list meant to give the smallest motor must be sorted by size. A result does not prove
// that the fluid temperature is within the motor's limit, because a too hot motor is still
// returned when no later entry of the same rating replaces it.
boost::optional<Motor> CMotorList::find_motor(unsigned speed, const UnitValue<POWER>& required_power,
                                              const UnitValue<TEMPERATURE>& fluid_temperature, bool ignore_speed,
                                              const optional_power& min_power_hp, const optional_power& max_power_hp,
                                              const optional_power& min_power_kw, const optional_power& max_power_kw,
                                              int unit_system, double service_factor) const
{
    if (required_power.value() == 0 || motors_->empty()) return boost::none;
    motor_sizing_request request;
    request.speed = speed;
    request.required_power = required_power;
    request.fluid_temperature = fluid_temperature;
    request.ignore_speed = ignore_speed;
    request.min_power_hp = min_power_hp;
    request.max_power_hp = max_power_hp;
    request.min_power_kw = min_power_kw;
    request.max_power_kw = max_power_kw;
    request.unit_system = unit_system;
    request.service_factor = service_factor;

    // status and chosen work as a pair: chosen stays 0 until an entry is accepted, and 0 can stand
    // for "none" only because the loop starts at 1.
    int status = motor_too_small;
    std::size_t chosen = 0;
    for (std::size_t i = 1; i < motors_->size(); ++i) {
        status = (*motors_)[i].is_suitable_for(request);
        if (status == motor_fits || status == motor_too_hot) {
            chosen = i;
            break;
        }
    }
    if (chosen == 0) return boost::none;
    if (status == motor_too_hot) {
        // A motor of the same rating may be listed again without the temperature limit.
        const Motor& first = (*motors_)[chosen];
        // Starts again at the chosen entry and moves on while the status stays too hot. If entries
        // 4 and 5 share hp, kW and the wanted speed, and 4 is too hot but 5 fits, chosen ends at
        // 5. If 5 is too hot as well and 6 has another rating, the loop breaks at 6 and 5 is
        // returned.
        for (std::size_t i = chosen; i < motors_->size() && status == motor_too_hot; ++i) {
            const Motor& m = (*motors_)[i];
            if (m.get_hp() != first.get_hp() || m.get_kW() != first.get_kW() || m.get_speed() != speed) break;
            status = m.is_suitable_for(request);
            chosen = i;
        }
    }
    return (*motors_)[chosen];
}

// Gives the status of the last entry tested, not a summary of the list. The walk stops early only
// at motor_above_pump_maximum. With zero power or an empty list the answer is motor_too_small.
int CMotorList::check_motors(unsigned speed, const UnitValue<POWER>& required_power,
                             const UnitValue<TEMPERATURE>& fluid_temperature, bool ignore_speed,
                             const optional_power& min_power_hp, const optional_power& max_power_hp,
                             const optional_power& min_power_kw, const optional_power& max_power_kw,
                             int unit_system) const
{
    int status = motor_too_small;
    if (required_power.value() == 0 || motors_->empty()) return status;
    for (std::size_t i = 1; i < motors_->size() && status != motor_above_pump_maximum; ++i)
        status = (*motors_)[i].is_suitable(speed, required_power, fluid_temperature, ignore_speed, min_power_hp,
                                        max_power_hp, min_power_kw, max_power_kw, unit_system, 1.0);
    return status;
}

// Collects every acceptable motor without a required power, so only speed, temperature and the
// pump's power limits can rule an entry out. Too hot motors are included, as in find_motor.
std::vector<Motor> CMotorList::suitable_motors(const boost::optional<speed_quantity>& speed,
                                               const UnitValue<TEMPERATURE>& fluid_temperature, bool ignore_speed,
                                               const optional_power& min_power_hp, const optional_power& max_power_hp,
                                               const optional_power& min_power_kw, const optional_power& max_power_kw,
                                               bool us, double service_factor) const
{
    // A missing speed is passed on as 9999, the same number rpm_of uses in the motor selectors.
    const unsigned rpm = speed ? tdr::pump_catalog::speed_to_rpm(*speed) : 9999u;
    std::vector<Motor> found;
    for (std::size_t i = 1; i < motors_->size(); ++i) {
        const int status = (*motors_)[i].is_suitable(rpm, boost::none, fluid_temperature, ignore_speed, min_power_hp,
                                                  max_power_hp, min_power_kw, max_power_kw, us ? 1 : 2,
                                                  service_factor);
        if (status == motor_fits || status == motor_too_hot) found.push_back((*motors_)[i]);
    }
    return found;
}

boost::optional<Motor> CMotorList::find_by_rating(const boost::optional<speed_quantity>& speed,
                                                  const std::string& hp_text, const std::string& kw_text) const
{
    if (!speed) return boost::none;
    return find_by_rating(tdr::pump_catalog::speed_to_rpm(*speed), hp_text, kw_text);
}

// Matches on the text a rating is shown as, not on its numeric value, so the texts passed in must
// be formatted the way FormatNumber does it. The speed must be equal, and then either text is
// enough: hp is tried before kW on each motor, and an empty text is left out of the comparison.
boost::optional<Motor> CMotorList::find_by_rating(unsigned rpm, const std::string& hp_text,
                                                  const std::string& kw_text) const
{
    if (hp_text.empty() && kw_text.empty()) return boost::none;
    std::string shown;
    for (std::size_t i = 1; i < motors_->size(); ++i) {
        const Motor& m = (*motors_)[i];
        if (m.get_speed() != rpm) continue;
        if (!hp_text.empty()) {
            FormatNumber(m.get_hp(), shown);
            if (shown == hp_text) return m;
        }
        if (!kw_text.empty()) {
            FormatNumber(m.get_kW(), shown);
            if (shown == kw_text) return m;
        }
    }
    return boost::none;
}

// Reads one section of a motor table: a line with standard and enclosure, a heading line, then
// rows up to the next DATA word or the end of input. After DATA the stream is still good and
// stands just behind that word, which tells CMotorTable::parse that another section follows.
int CMotorList::Parse(std::istream& in)
{
    std::string line;
    read_line(in, line);
    const std::vector<std::string> names = non_empty_fields(line);
    // With fewer than two names the list keeps the standard and enclosure it had.
    if (names.size() >= 2) {
        standard_ = names[0];
        enclosure_ = names[1];
    }
    read_line(in, line); // column headings
    std::vector<Motor> motors = *motors_;
    // This is the blank element the searches skip; without it the first row would never be chosen.
    motors.emplace_back();

    std::string word;
    while (in) {
        // Reading a word first skips blank lines and lets DATA be recognised before the row is
        // parsed. The word is then joined to the rest of its line to restore the row.
        if (!(in >> word) || word == "DATA") break;
        read_line(in, line);
        const std::string row = word + line;
        try {
            motors.push_back(parse_motor_line(row, standard_, enclosure_));
        } catch (const std::exception& e) {
            // What was read before the bad row stays, as it always did.
            motors_ = std::make_shared<const std::vector<Motor>>(std::move(motors));
            // tellg reports -1 on a failed stream, so the state is cleared before the offset is
            // taken. The offset lies behind the bad row, which has already been read.
            in.clear();
            std::ostringstream message;
            message << e.what() << " CMotorList::Parse() bad lexical cast at file offset: " << in.tellg()
                    << ". line = " << line << ".";
            tdr::utility::log_error(message.str(), nullptr, 0);
            throw std::runtime_error(message.str());
        }
    }
    motors_ = std::make_shared<const std::vector<Motor>>(std::move(motors));
    return 0;
}

// Standard and enclosure come from the last motor, so a blank placeholder at the front does not
// hide them. For an empty vector both keep their initial values.
std::shared_ptr<const CMotorList> make_motor_list(const std::vector<Motor>& motors)
{
    auto list = std::make_shared<CMotorList>();
    list->motors_ = std::make_shared<const std::vector<Motor>>(motors);
    if (!motors.empty()) {
        list->standard_ = motors.back().get_standard();
        list->enclosure_ = motors.back().get_enclosure();
    }
    return list;
}

std::string motor_list_to_string(const CMotorList& list)
{
    std::ostringstream out;
    {
        boost::archive::text_oarchive ar(out);
        ar << boost::serialization::make_nvp("CMotorList", list);
    }
    return out.str();
}

std::shared_ptr<const CMotorList> motor_list_from_string(const std::string& text)
{
    std::istringstream in(text);
    tdr::pump_catalog::catalog::catalog_text_iarchive ar(in);
    auto list = std::make_shared<CMotorList>();
    ar >> boost::serialization::make_nvp("CMotorList", *list);
    return list;
}
