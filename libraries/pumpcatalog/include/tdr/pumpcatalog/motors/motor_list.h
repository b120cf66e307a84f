#pragma once
// The motors of one motor standard and enclosure, and the searches that pick a motor for a
// pump from them. Lists read from a motor table carry a placeholder at element 0, which no
// search looks at.

#include <tdr/pumpcatalog/motors/motor.h>

#include <boost/optional.hpp>

#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CMotorList {
public:
    CMotorList() = default;

    std::string standard() const { return standard_; }
    std::string enclosure() const { return enclosure_; }
    std::pair<std::string, std::string> key() const { return {standard_, enclosure_}; }
    // The placeholder included.
    std::size_t size() const { return motors_->size(); }
    std::vector<Motor> motors() const { return *motors_; }
    const std::vector<Motor>& motor_vector() const { return *motors_; }
    // A default motor past the end.
    Motor motor_at(unsigned index) const;
    // 0 when no motor is equal.
    unsigned index_of(const Motor& motor) const;

    bool operator==(const CMotorList& other) const;
    bool operator!=(const CMotorList& other) const { return !(*this == other); }

    // The first motor, from element 1 on, that fits the request; among motors of the same
    // rating one without a temperature limit is preferred.
    boost::optional<Motor> find_motor(unsigned speed, const UnitValue<POWER>& required_power,
                                      const UnitValue<TEMPERATURE>& fluid_temperature, bool ignore_speed,
                                      const tdr::pump_catalog::motors::optional_power& min_power_hp,
                                      const tdr::pump_catalog::motors::optional_power& max_power_hp,
                                      const tdr::pump_catalog::motors::optional_power& min_power_kw,
                                      const tdr::pump_catalog::motors::optional_power& max_power_kw,
                                      int unit_system, double service_factor) const;
    // The verdict on the whole list: 4 as soon as a motor is above the pump's maximum,
    // otherwise that of the last motor; 1 when there is nothing to check.
    int check_motors(unsigned speed, const UnitValue<POWER>& required_power,
                     const UnitValue<TEMPERATURE>& fluid_temperature, bool ignore_speed,
                     const tdr::pump_catalog::motors::optional_power& min_power_hp,
                     const tdr::pump_catalog::motors::optional_power& max_power_hp,
                     const tdr::pump_catalog::motors::optional_power& min_power_kw,
                     const tdr::pump_catalog::motors::optional_power& max_power_kw, int unit_system) const;
    std::vector<Motor> suitable_motors(const boost::optional<tdr::pump_catalog::speed_quantity>& speed,
                                       const UnitValue<TEMPERATURE>& fluid_temperature, bool ignore_speed,
                                       const tdr::pump_catalog::motors::optional_power& min_power_hp,
                                       const tdr::pump_catalog::motors::optional_power& max_power_hp,
                                       const tdr::pump_catalog::motors::optional_power& min_power_kw,
                                       const tdr::pump_catalog::motors::optional_power& max_power_kw, bool us,
                                       double service_factor) const;
    // The motor at the speed whose hp, or else kW, shows as the given text.
    boost::optional<Motor> find_by_rating(const boost::optional<tdr::pump_catalog::speed_quantity>& speed,
                                          const std::string& hp_text, const std::string& kw_text) const;
    boost::optional<Motor> find_by_rating(unsigned rpm, const std::string& hp_text,
                                          const std::string& kw_text) const;

    // Reads one section of a motor table, the stream standing just after its "DATA" word;
    // stops after the next "DATA" word or at the end of the text. Throws std::runtime_error
    // on a row that cannot be read.
    int Parse(std::istream& in);

    template <class Archive>
    void serialize(Archive& ar, const unsigned int);

private:
    friend std::shared_ptr<const CMotorList> make_motor_list(const std::vector<Motor>& motors);

    std::string standard_;
    std::string enclosure_;
    // Shared and never changed in place: every motor selector of a search holds a copy of its
    // list, and copying the motors each time was a large share of a search.
    std::shared_ptr<const std::vector<Motor>> motors_ = std::make_shared<const std::vector<Motor>>();
};

// Named after the last motor.
std::shared_ptr<const CMotorList> make_motor_list(const std::vector<Motor>& motors);

std::string motor_list_to_string(const CMotorList& list);
// Throws the archive library's error on a text that is not such an archive.
std::shared_ptr<const CMotorList> motor_list_from_string(const std::string& text);

template <class Archive>
void CMotorList::serialize(Archive& ar, const unsigned int)
{
    using boost::serialization::make_nvp;
    // Untrusted files: the list grows with the motors actually read.
    std::vector<Motor> list = *motors_;
    tdr::pump_catalog::catalog::bounded_vector<Motor> motors(list);
    ar& make_nvp("motors", motors);
    if (Archive::is_loading::value) motors_ = std::make_shared<const std::vector<Motor>>(std::move(list));
    ar& make_nvp("standard", standard_);
    ar& make_nvp("enclosure", enclosure_);
}

BOOST_CLASS_VERSION(CMotorList, 0)
