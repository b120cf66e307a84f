#pragma once
// The records of a legacy catalog file: the header record, one data record and one curve record
// per pump. Numbers stay in the catalog's own units (US units, a negative sign marking a metric
// value) until the pump loader turns them into quantities.

#include <tdr/pumpcatalog/calcs/iso_point.h>
#include <tdr/pumpcatalog/quantities.h>

#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace catalog {

// Buffer sizes the records are read into.
constexpr int legacy_header_size = 1760;
constexpr int legacy_data_record_size = 5152;
constexpr int legacy_curve_record_size = 31920;
constexpr int legacy_old_curve_record_size = 31600;

// Offsets of the three newest header fields, cleared before the header is read.
constexpr int legacy_header_hertz_offset = 1750;
constexpr int legacy_header_tolerance_offset = 1752;
constexpr int legacy_header_design_flow_offset = 1754;

// Speed index of a pump without synchronous speed.
constexpr int no_synch_speed = 9999;

// Returns a new uuid on every call.
using pump_id_generator = std::function<boost::uuids::uuid()>;

struct legacy_curve_point {
    double flow = 0.0; // US gpm
    double head = 0.0; // ft
    double efficiency = 0.0;
    double overall_efficiency = 0.0;
    double npshr = 0.0; // ft
    double power = 0.0; // hp
    double input_power = 0.0; // hp

    bool operator==(const legacy_curve_point& o) const;
    bool operator!=(const legacy_curve_point& o) const { return !(*this == o); }
};

struct legacy_curve_record {
    char curve_type = 0;
    std::string label;
    bool us_units = false;
    double value = 0.0;
    std::uint16_t speed = 0;
    std::vector<legacy_curve_point> points;

    bool operator==(const legacy_curve_record& o) const;
    bool operator!=(const legacy_curve_record& o) const { return !(*this == o); }
};

struct legacy_stage_range {
    std::int32_t first = 0;
    std::int32_t last = 0;
    double eff_derate = 0.0;

    bool operator==(const legacy_stage_range& o) const
    {
        return first == o.first && last == o.last && eff_derate == o.eff_derate;
    }
};

struct legacy_pump_record {
    std::string model;
    std::string type_name;
    std::int32_t synch_speed = 0;
    std::int16_t note_number = 0;
    std::uint16_t test_speed = 0;
    // (flow, head)
    std::array<std::pair<double, double>, 5> selection_window{};
    std::uint16_t max_speed = 0;
    std::uint16_t min_speed = 0;
    std::int16_t min_stages = 0;
    std::int16_t max_stages = 0;
    std::string vendor_id;
    std::string impeller_id;
    std::string motor_key;
    double us_cut_increment = 0.0;
    double metric_cut_increment = 0.0;
    double min_flow = 0.0;
    double suction_diameter_us = 0.0;
    double discharge_diameter_us = 0.0;
    double suction_diameter_metric = 0.0;
    double discharge_diameter_metric = 0.0;
    double specific_speed = 0.0;
    double suction_specific_speed = 0.0;
    double sphere_size = 0.0;
    double power_limit = 0.0;
    double eye_area = 0.0;
    std::int16_t max_temperature = 0;
    std::int16_t max_pressure = 0;
    double max_lateral = 0.0;
    double bowl_size = 0.0;
    double thrust_factor = 0.0;
    std::uint32_t flag_bits = 0;
    length_quantity bowl_height = length_quantity::from_value(0.0);
    length_quantity shaft_diameter = length_quantity::from_value(0.0);
    mass_quantity mass = mass_quantity::from_value(0.0);
    mass_quantity shaft_mass = mass_quantity::from_value(0.0);
    std::vector<legacy_stage_range> stage_ranges;
    std::vector<IsoPoint> iso_points;
    std::vector<legacy_curve_record> curves;
    std::uint32_t aodd_option_bits = 0;
    std::string motor_standard;
    std::string motor_enclosure;
    boost::uuids::uuid id{};
    // Whole seconds since 1970-01-01 00:00:00, no time zone.
    std::int64_t date_modified = 0;
    std::string column_max_nominal_size_inches;
    std::string column_max_nominal_size_mm;
    std::string column_min_nominal_size_inches;
    std::string column_min_nominal_size_mm;
    boost::optional<length_quantity> lineshaft_min_diameter;
    boost::optional<length_quantity> lineshaft_max_diameter;
    std::int32_t circulator_mode = 0;
    double min_motor_power_hp = 0.0;
    double max_motor_power_hp = 0.0;
    double min_motor_power_kw = 0.0;
    double max_motor_power_kw = 0.0;
    double min_iso_power_display_hp = 0.0;
    double max_iso_power_display_hp = 0.0;
    double min_iso_power_display_kw = 0.0;
    double max_iso_power_display_kw = 0.0;
    double rated_flow = 0.0; // US gpm
    double selectable_area_lower_buffer_percentage = -1.0;
    std::string pump_relationship_key;
    double min_speed_eff_derate = 0.0;
};

// What a header record holds.
struct legacy_catalog_header {
    std::int16_t version = 0;
    std::int16_t program_version = 0; // times 100
    std::int16_t pump_count = 0;
    double npsh_affinity_exponent = 0.0;
    double specific_speed_conversion = 0.0;
    std::int16_t security = 0;
    std::int16_t efficiency_precision = 0;
    std::int16_t convert_power_to_efficiency = 0;
    // Non-zero entries of the speed table, in table order.
    std::vector<std::uint16_t> sync_speeds;
    // Up to the first empty name.
    std::vector<std::string> type_names;
    std::string vendor;
    unsigned char kind_letter = 0;
    std::string update_date;
    std::string catalog_version;
    std::int16_t hertz_switch = 0;
    std::int16_t head_tolerance = 0;
    std::int16_t design_flow_switch = 0;

    bool aodd_catalog() const { return kind_letter == 'A'; }
    bool speed_as_hz() const { return hertz_switch == 1; }
};

// bytes: a decoded header record of legacy_header_size bytes.
legacy_catalog_header read_header_record(const unsigned char* bytes);

// Seconds since 1970-01-01 00:00:00 of a "YYYY-MM-DD hh:mm:ss" text; throws on any other text.
std::int64_t legacy_date_to_seconds(const std::string& text);

// Old curve layout (slots of 392 bytes, no overall-values switch) into the current one.
std::vector<unsigned char> convert_old_curve_record(const unsigned char* old_bytes);

// Reads only the header, for dialogs that list catalogs. program_version is the program's
// version times 100, 0 for no test; permitted_kinds empty for any kind. The outputs that are
// given are written only on code 0.
// Codes: 0 read, 1 header unreadable, 6 written by a newer program, 7 kind not permitted.
std::int16_t read_legacy_catalog_info(const std::string& file_name, int program_version,
                                      const std::string& permitted_kinds, std::string* catalog_version,
                                      std::string* vendor, std::string* update_date);

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
