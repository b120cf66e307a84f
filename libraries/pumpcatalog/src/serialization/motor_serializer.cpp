/*
 * Converts a Motor to a flat database row and back, and reads and writes such rows.
 * make_motor_db_row reduces the motor curve to four efficiencies, and make_motor builds a curve
 * again from those and the rated power. An unlimited temperature is infinity in memory and a
 * marker value in the table, and both directions must agree on it. The motor list storage uses
 * these same conversions to decide whether two motors are equal once stored.
 */
#include <tdr/pumpcatalog/serialization/motor_serializer.h>

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>
#include <tdr/pumpcatalog/serialization/table_rows.h>
#include <tdr/utility/logging.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <tuple>

using tdr::pump_catalog::serialization::motor_db_row;

namespace dtl {

// Ties columns to members by name; the names must agree with motors_create_statement. The id is
// not bound, as the database assigns it.
void DefaultBCA<motor_db_row>::operator()(BoundIOs& io, motor_db_row& row)
{
    io["standard"].Bind(row.standard);
    io["enclosure"].Bind(row.enclosure);
    io["speed"].Bind(row.speed);
    io["power_hp"].Bind(row.power_hp);
    io["power_hp_units"].Bind(row.power_hp_units);
    io["power_kw"].Bind(row.power_kw);
    io["power_kw_units"].Bind(row.power_kw_units);
    io["frame"].Bind(row.frame);
    io["eff100"].Bind(row.eff100);
    io["eff75"].Bind(row.eff75);
    io["eff50"].Bind(row.eff50);
    io["eff25"].Bind(row.eff25);
    io["max_temperature"].Bind(row.max_temperature);
    io["max_temperature_units"].Bind(row.max_temperature_units);
    io["motor_margin"].Bind(row.motor_margin);
}

} // namespace dtl

namespace tdr {
namespace pump_catalog {
namespace serialization {

namespace {

auto fields(const motor_db_row& r)
{
    return std::tie(r.standard, r.enclosure, r.speed, r.power_hp, r.power_hp_units, r.power_kw, r.power_kw_units,
                    r.frame, r.eff100, r.eff75, r.eff50, r.eff25, r.max_temperature, r.max_temperature_units,
                    r.motor_margin);
}

// Accepts a motor without a curve or with exactly four points, since the row has room for four
// efficiencies. Anything else is logged and thrown.
void check_curve(const Motor& motor)
{
    const std::size_t points = motor.get_motor_curve().size();
    if (points != 0 && points != 4)
        tdr::utility::throw_logged<std::runtime_error>("Motor curve should have exactly 4 points. Number of points = " +
                                                           std::to_string(points),
                                                       __FILE__, __LINE__);
}

} // namespace

bool operator<(const motor_db_row& a, const motor_db_row& b)
{
    return fields(a) < fields(b);
}

std::ostream& operator<<(std::ostream& os, const motor_db_row& r)
{
    return os << "(" << r.standard << ", " << r.enclosure << ", " << r.speed << ", " << r.power_hp << ", "
              << r.power_hp_units << ", " << r.power_kw << ", " << r.power_kw_units << ", " << r.frame << ", "
              << r.eff100 << ", " << r.eff75 << ", " << r.eff50 << ", " << r.eff25 << ", " << r.max_temperature << ", "
              << r.max_temperature_units << ", " << r.motor_margin << ")";
}

// Gives NULL text columns a defined value, the empty string, and accepts the row by returning
// true.
bool motor_validator::operator()(dtl::BoundIOs& io, motor_db_row& row) const
{
    if (io.IsNull("STANDARD")) row.standard.clear();
    if (io.IsNull("ENCLOSURE")) row.enclosure.clear();
    if (io.IsNull("FRAME")) row.frame.clear();
    return true;
}

// Returns percentages in the order 100, 75, 50 and 25 percent load. The curve runs the other way,
// so point 3 fills entry 0 and point 0 fills entry 3. An output of 9 for an input of 10 gives 90.
// The curve must have no points or four, because the index counts back from 3; no points gives
// four zeros.
std::array<double, 4> motor_curve_efficiencies(const Motor& motor)
{
    std::array<double, 4> efficiencies{};
    const auto& curve = motor.get_motor_curve();
    for (std::size_t i = 0; i < 4 && i < curve.size(); ++i) {
        const auto& point = curve[3 - i];
        // No input power gives no efficiency rather than an infinite one.
        const double input = point.input.value();
        efficiencies[i] = input > 0.0 ? 100.0 * point.output.value() / input : 0.0;
    }
    return efficiencies;
}

motor_db_row make_motor_db_row(const Motor& motor)
{
    // Comes first so that a curve of the wrong size is refused before anything is converted.
    // list_hash calls this function for that check alone.
    check_curve(motor);
    motor_db_row row;
    row.standard = motor.get_standard();
    row.enclosure = motor.get_enclosure();
    row.speed = std::int32_t(motor.get_speed());
    row.power_hp = motor.get_hp();
    row.power_hp_units = "hp";
    row.power_kw = motor.get_kW();
    row.power_kw_units = "kW";
    row.frame = motor.get_frame();
    // Without a curve the efficiencies keep the defaults of motor_db_row.
    if (motor.get_motor_curve().size() == 4) {
        const auto efficiencies = motor_curve_efficiencies(motor);
        row.eff100 = efficiencies[0];
        row.eff75 = efficiencies[1];
        row.eff50 = efficiencies[2];
        row.eff25 = efficiencies[3];
    }
    // Read in unit 0, the same unit whose label is stored two lines below; the two must change
    // together.
    const double limit = motor.get_max_temperature().value_in(0);
    // Infinity means no limit and is replaced by no_max_temperature, which make_motor turns back
    // into infinity.
    row.max_temperature = limit != std::numeric_limits<double>::infinity() ? limit : no_max_temperature;
    row.max_temperature_units = Units::GetUnitLabel(TEMPERATURE, 0);
    row.motor_margin = motor.get_motor_margin();
    return row;
}

// Inverse of make_motor_db_row, except that the curve is computed anew from the efficiencies, so
// its points may differ from the original ones. The hp and kW labels are not read; both powers are
// taken as they stand.
Motor make_motor(const motor_db_row& row)
{
    double limit = std::numeric_limits<double>::infinity();
    // The marker must be tested before any unit conversion, which would change its value. Real
    // limits are converted from the stored label to unit 0, so rows written in another unit still
    // load.
    if (row.max_temperature != no_max_temperature)
        limit = UnitValue<TEMPERATURE>(unit_id_from_label(TEMPERATURE, row.max_temperature_units), row.max_temperature)
                    .value_in(0);
    Motor motor(std::uint32_t(row.speed), row.power_hp, row.power_kw, row.frame, row.motor_margin, row.standard,
                row.enclosure, limit);
    // A curve needs a rated power. If either power is 0 the motor comes back without one, even
    // when the row holds efficiencies.
    if (row.power_hp != 0.0 && row.power_kw != 0.0)
        motor.set_motor_curve(motors::make_motor_curve(motors::rated_curve_power(row.power_hp, row.power_kw),
                                                       row.eff100, row.eff75, row.eff50, row.eff25));
    return motor;
}

std::string motors_create_statement()
{
    return "CREATE TABLE  motors (  id                    INTEGER PRIMARY KEY AUTO_INCREMENT, "
           "standard              VARCHAR(64), enclosure             VARCHAR(64), speed                 INTEGER, "
           "power_hp              DOUBLE, power_hp_units        VARCHAR(32), power_kw              DOUBLE, "
           "power_kw_units        VARCHAR(32), frame                 VARCHAR(64), eff100                DOUBLE, "
           "eff75                 DOUBLE, eff50                 DOUBLE, eff25                 DOUBLE, "
           "max_temperature       DOUBLE, max_temperature_units VARCHAR(32), motor_margin          DOUBLE )";
}

void create_motors_table(const std::string& connect_string)
{
    execute_sql(connect_string, motors_create_statement());
}

// For callers that hold a connection and need the motor's key for further rows on it, as
// add_list_to_db does. write_motor takes a connect string instead.
std::int32_t write_motor_row(dtl::DBConnection& connection, const Motor& motor, const std::string& table)
{
    return insert_row(connection, table, make_motor_db_row(motor));
}

std::int32_t write_motor(const std::string& connect_string, const Motor& motor, const std::string& table)
{
    return insert_row(connect_string, table, make_motor_db_row(motor));
}

Motor read_motor(const std::string& connect_string, std::int32_t key, const std::string& table)
{
    return make_motor(read_row_by_key<motor_db_row>(connect_string, table, key));
}

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr
