#pragma once
// What the printed curve stands for (a diameter, a speed, a label, an NPSH available or an
// air pressure) as one row of PumpCurveType, and back.

#include <tdr/dtl/view.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>

#include <cstdint>
#include <memory>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace calcs {
class curve_basis;
}
namespace serialization {

struct pump_curve_type_row {
    std::string pump_curve_type;
    double diameter_trim = 0.0;
    std::string diameter_trim_unit;
    std::int32_t diameter_speed = 0;
    std::string diameter_speed_unit;
    std::string diameter_trim_id;
    std::int32_t speed_speed = 0;
    std::string speed_speed_unit;
    double speed_diameter = 0.0;
    std::string speed_diameter_unit;
    std::string speed_trim_id;
    std::string label_label;
    std::int32_t label_speed = 0;
    std::string label_speed_unit;
    std::string label_trim_id;
    double npsh_npsh = 0.0;
    std::string npsh_npsh_unit;
    std::int32_t npsh_speed = 0;
    std::string npsh_speed_unit;
    std::string npsh_trim_id;
    double airpressure_airpressure = 0.0;
    std::string airpressure_airpressure_unit;
    std::string airpressure_trim_id;
};

// A curve-type text the table cannot take or give back.
class curve_type_error : public custom_print_error {
public:
    using custom_print_error::custom_print_error;
};

std::string pump_curve_type_create_statement();
void create_pump_curve_type_table(const std::string& connect_string);

// The row of a basis; "save_curve_type(): Unknown PumpCurveType" for none of the five kinds.
pump_curve_type_row make_pump_curve_type_row(const calcs::curve_basis* basis);
std::int32_t save_curve_type(const std::string& connect_string, const calcs::curve_basis* basis);

// A key without a row is a no_row_error.
pump_curve_type_row load_pump_curve_type_row(dtl::DBConnection& connection, std::int32_t key);
pump_curve_type_row load_pump_curve_type_row(const std::string& connect_string, std::int32_t key);
// A new basis of the row's kind; NPSH rows are refused.
std::shared_ptr<calcs::curve_basis> load_curve_type(const pump_curve_type_row& row);
std::shared_ptr<calcs::curve_basis> load_curve_type(dtl::DBConnection& connection, std::int32_t key);
std::shared_ptr<calcs::curve_basis> load_curve_type(const std::string& connect_string, std::int32_t key);
// Into a basis of the row's kind.
void load_curve_type(const pump_curve_type_row& row, calcs::curve_basis& basis);
void load_curve_type(const std::string& connect_string, std::int32_t key, calcs::curve_basis& basis);

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr

namespace dtl {

template <>
struct DefaultBCA<tdr::pump_catalog::serialization::pump_curve_type_row> {
    void operator()(BoundIOs& io, tdr::pump_catalog::serialization::pump_curve_type_row& row);
};

} // namespace dtl
