#pragma once
// The motor lists of a catalog or of the standard motor table, one per motor standard and
// enclosure, with a fallback list for US and one for metric units. Parsed once, then shared
// read-only.

#include <tdr/pumpcatalog/motors/motor_list.h>

#include <boost/optional.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CMotorTable {
public:
    using list_ptr = std::shared_ptr<const CMotorList>;

    CMotorTable() { clear(); }
    virtual ~CMotorTable() = default;

    void clear();
    // 0 on success, 1 when the header is not that of a motor table. A row that cannot be read
    // throws std::runtime_error and leaves the lists read before it.
    int parse(std::istream& in);

    list_ptr find_list(const std::string& standard, const std::string& enclosure) const;
    list_ptr find_list(const std::pair<std::string, std::string>& key) const
    {
        return find_list(key.first, key.second);
    }
    bool is_valid_key(const boost::optional<std::string>& standard, const boost::optional<std::string>& enclosure) const;
    // The list of the standard and enclosure when it has elements, else the fallback list.
    list_ptr list_or_default(const std::string& standard, const std::string& enclosure, bool us) const;
    list_ptr default_list(bool us) const { return us ? us_default : metric_default; }

    // Empty past the end.
    std::string standard_name(std::size_t index) const;
    std::string enclosure_name(std::size_t index) const;
    std::vector<std::string> standards() const { return motor_std; }
    std::vector<std::string> enclosures() const { return motor_encl; }
    std::vector<std::pair<std::string, std::string>> keys() const;
    std::vector<std::string> enclosures_for(const std::string& standard) const;
    const std::vector<list_ptr>& lists() const { return motor_lists; }
    double get_motor_margin_hp() const { return motor_margin_hp; }
    double get_motor_margin_kw() const { return motor_margin_kw; }

    bool operator==(const CMotorTable& other) const;
    bool operator!=(const CMotorTable& other) const { return !(*this == other); }

    // The table built into the program, made on first use.
    static std::shared_ptr<const CMotorTable> make_default();

    template <class Archive>
    void serialize(Archive& ar, const unsigned int);

private:
    std::vector<list_ptr> motor_lists;
    std::vector<std::string> motor_std;
    std::vector<std::string> motor_encl;
    double motor_margin_hp = 0.0;
    double motor_margin_kw = 0.0;
    list_ptr us_default;
    list_ptr metric_default;
};

// The text of the table built into the program.
const std::string& built_in_motor_table_text();

template <class Archive>
void CMotorTable::serialize(Archive& ar, const unsigned int)
{
    using boost::serialization::make_nvp;
    tdr::pump_catalog::catalog::bounded_vector<list_ptr> lists(motor_lists);
    ar& make_nvp("motor_lists", lists);
    ar& make_nvp("motor_std", motor_std);
    ar& make_nvp("motor_encl", motor_encl);
    ar& make_nvp("motor_margin_hp", motor_margin_hp);
    ar& make_nvp("motor_margin_kw", motor_margin_kw);
    ar& make_nvp("us_default", us_default);
    ar& make_nvp("metric_default", metric_default);
}

BOOST_CLASS_VERSION(CMotorTable, 0)
