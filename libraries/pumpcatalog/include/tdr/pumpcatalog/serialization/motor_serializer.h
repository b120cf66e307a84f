#pragma once
// Motors as rows of the motors table: ratings, frame, the four part-load efficiencies of the
// curve and the temperature limit. A motor read back has its curve rebuilt from them.

#include <tdr/dtl/view.h>
#include <tdr/pumpcatalog/motors/motor.h>

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace serialization {

struct motor_db_row {
    std::string standard;
    std::string enclosure;
    std::int32_t speed = 0;
    double power_hp = 0.0;
    std::string power_hp_units;
    double power_kw = 0.0;
    std::string power_kw_units;
    std::string frame;
    double eff100 = 0.0;
    double eff75 = 0.0;
    double eff50 = 0.0;
    double eff25 = 0.0;
    double max_temperature = 0.0;
    std::string max_temperature_units;
    double motor_margin = 0.0;
};

bool operator<(const motor_db_row& a, const motor_db_row& b);
std::ostream& operator<<(std::ostream& os, const motor_db_row& row);

// Stands for "no temperature limit" in the table.
constexpr double no_max_temperature = 999999.0;

// Reads the list query's rows: a NULL standard, enclosure or frame becomes empty text.
struct motor_validator {
    bool operator()(dtl::BoundIOs& io, motor_db_row& row) const;
};

// Percent at full, 3/4, 1/2 and 1/4 load from the points 3, 2, 1 and 0 of a four-point
// curve; a point without input power has none.
std::array<double, 4> motor_curve_efficiencies(const Motor& motor);

// A curve of other than 0 or 4 points is refused (logged and thrown).
motor_db_row make_motor_db_row(const Motor& motor);
// The curve is rebuilt from the mean rated power and the efficiencies when both ratings
// are given. A temperature label that names no unit is an error.
Motor make_motor(const motor_db_row& row);

std::string motors_create_statement();
void create_motors_table(const std::string& connect_string);
std::int32_t write_motor(const std::string& connect_string, const Motor& motor, const std::string& table = "motors");
std::int32_t write_motor_row(dtl::DBConnection& connection, const Motor& motor, const std::string& table = "motors");
// A key without a row is a no_row_error.
Motor read_motor(const std::string& connect_string, std::int32_t key, const std::string& table = "motors");

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr

namespace dtl {

template <>
struct DefaultBCA<tdr::pump_catalog::serialization::motor_db_row> {
    void operator()(BoundIOs& io, tdr::pump_catalog::serialization::motor_db_row& row);
};

} // namespace dtl
