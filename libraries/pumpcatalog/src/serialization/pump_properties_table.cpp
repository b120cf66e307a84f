/*
 * Writes one pump's data sheet as a row of text columns in pump_properties, and creates that table
 * from the column list that also names the fields. Numbers go through small formatting helpers
 * that convert from the stored base unit, append the unit's symbol and turn a missing value into
 * an empty string. The row writer gathers every column by name into one row, inserts it and hands
 * back the new row's key, so a new column needs both an entry in the list and a matching
 * assignment in the writer.
 */
#include <tdr/pumpcatalog/serialization/pump_properties_table.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/units.h>
#include <tdr/dtl/dynamic_view.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include <cmath>
#include <cstdio>

namespace tdr {
namespace pump_catalog {
namespace serialization {

namespace {

template <class Kind>
using unit = tdr::units::dynamic_unit<Kind>;

// Converts from the base unit before printing, so the text holds the figure in u and not the
// stored one. The digits come from number_text, which drops trailing zeros: a converted 2.5 gives
// "2.5", a space and the symbol.
template <class Quantity, class Kind>
std::string with_unit(const Quantity& q, const unit<Kind>& u)
{
    return number_text(u.from_base(q.value())) + " " + u.symbol();
}

// Overload for values that may be missing. An absent quantity becomes an empty string without any
// symbol, which keeps it distinct from a real zero, printed as "0" with its unit.
template <class Quantity, class Kind>
std::string with_unit(const boost::optional<Quantity>& q, const unit<Kind>& u)
{
    return q ? with_unit(*q, u) : std::string();
}

// Same conversion as with_unit, but "%f" always prints six decimals, so a converted 0.05 reads
// "0.050000" before its symbol. Changing a column from one helper to the other changes its stored
// text.
template <class Quantity, class Kind>
std::string fixed_with_unit(const boost::optional<Quantity>& q, const unit<Kind>& u)
{
    return q ? format_value("%f", u.from_base(q->value())) + " " + u.symbol() : std::string();
}

// For figures that carry no unit: six decimals when present, an empty string when not.
std::string fixed(const boost::optional<double>& value)
{
    return value ? format_value("%f", *value) : std::string();
}

// Cut toward zero; a speed a rounding step short of a whole rpm counts as it.
std::string whole_speed(const speed_quantity& speed)
{
    return std::to_string(whole_rpm(speed_in_rpm(speed)));
}

} // namespace

// The names go into the CREATE TABLE text unquoted, so each has to be a valid SQL identifier. They
// also have to agree with the names used in write_pump_properties_row. The list is built on the
// first call and shared by reference afterwards.
const std::vector<std::string>& pump_properties_columns()
{
    static const std::vector<std::string> columns = {
        "Size", "Type", "TestSpeed", "SynchronousSpeed", "MinimumSpeed", "MaximumSpeed", "CutIncrementUS",
        "CutIncrementMetric", "PumpSpecificSpeedUS", "SuctionSpecificSpeedUS", "PumpSpecificSpeedMetric",
        "SuctionSpecificSpeedMetric", "SpecificSpeedConvert", "SphereSize", "PowerLimit", "EyeArea", "MaxTemperature",
        "MaxPressure", "MinMotorPowerHP", "MaxMotorPowerHP", "MinMotorPowerKW", "MaxMotorPowerKW",
        "MinIsoPowerDisplayHP", "MaxIsoPowerDisplayHP", "MinIsoPowerDisplayKW", "MaxIsoPowerDisplayKW", "BowlSize",
        "MaxLateral", "ThrustFactor", "SuctionUS", "SuctionMetric", "DischargeUS", "DischargeMetric", "VendorID",
        "ImpellerID", "Company", "Note", "MinimumStages", "MaximumStages", "NPSHAffinityExponent", "Catalog",
        "CatalogVersion", "RatedFlow", "SelectableAreaLowerBufferPercentage", "RatedShaftPowerHp",
        "RatedShaftPowerKw", "NumberOfPoles", "ImpellerMaterial", "EnergyIndexConstantLoad",
        "EnergyRatingConstantLoad", "EnergyIndexVariableLoad", "EnergyRatingVariableLoad"};
    return columns;
}

std::string pump_properties_create_statement()
{
    std::string sql = "CREATE TABLE pump_properties ( id INTEGER PRIMARY KEY AUTO_INCREMENT";
    // The id column is already in the text, so each name can bring its own leading comma: Size
    // adds ", Size VARCHAR(128)". Every column is text, numbers included, because units are stored
    // with the values.
    for (const auto& column : pump_properties_columns())
        sql += ", " + column + " VARCHAR(128)";
    return sql + " )";
}

void create_pump_properties_table(const std::string& connect_string)
{
    execute_sql(connect_string, pump_properties_create_statement());
}

// The format must consume exactly one double, as nothing else is passed to snprintf. An encoding
// error or an empty result gives an empty string.
std::string format_value(const char* format, double value)
{
    // The first call only measures. For "%f" and 2.5 it returns 8, the length of "2.500000"
    // without its terminator.
    const int length = std::snprintf(nullptr, 0, format, value);
    if (length <= 0) return std::string();
    // One byte more than the measured length, since snprintf writes a terminating null as well;
    // the resize below cuts it off again.
    std::string text(std::size_t(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, value);
    text.resize(std::size_t(length));
    return text;
}

// Seventeen significant digits are enough for a double to be read back unchanged, at the price of
// longer texts: 0.1 becomes "0.10000000000000001", while 2.5 stays "2.5".
std::string number_text(double value)
{
    // The runtime's own texts for these differ between C libraries.
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    // Both special cases return before the formatting, so the code below sees finite values only.
    if (std::isinf(value)) return value < 0 ? "-infinity" : "infinity";
    const int length = std::snprintf(nullptr, 0, "%.*g", 17, value);
    std::string text(std::size_t(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%.*g", 17, value);
    text.resize(std::size_t(length));
    return text;
}

// Returns the key of the inserted row. A null pump is refused before a connection is opened, and
// the criteria serve only to choose between US and metric units.
std::int32_t write_pump_properties_row(const std::string& connect_string, const std::shared_ptr<CPump>& pump_ptr,
                                       const CPumpSelection& criteria)
{
    namespace u = tdr::units;
    if (!pump_ptr) throw custom_print_error("No pump to write to pump_properties.");
    const CPump& pump = *pump_ptr;
    const PumpProperties& p = pump.props;
    // Decides the unit only for columns that exist once, such as SphereSize or MaxPressure.
    // Columns that come in pairs, such as SuctionUS and SuctionMetric, are both filled whatever
    // the criteria say.
    const bool us = criteria.get_units()->GetUnitSystem() == US_UNITS;
    const auto& length = us ? u::in : u::mm;

    dtl::DBConnection connection;
    connection.EnsureConnected(connect_string, false, false);
    std::int32_t key = 0;
    {
        // The inner block makes the view and its insert iterator go out of scope before the
        // connection they use is released.
        dtl::DynamicDBView::Args args;
        args.SetTables("pump_properties").SetFields("*").SetConnection(connection);
        dtl::DynamicDBView view(args);
        dtl::variant_row row = view.MakeRow();
        // Columns are addressed by name, so the order of the calls below is free. The id is not
        // set here; the table declares it AUTO_INCREMENT.
        auto set = [&row](const char* column, const std::string& text) { row[column] = text; };

        set("Size", p.size);
        set("Type", p.mfg_type);
        // The speeds are read only when the pump has curves. Without them the columns still get
        // figures, 0 for test, minimum and maximum speed and 9999 for synchronous speed.
        if (pump.has_curve_container()) {
            const auto& curves = pump.get_curves();
            set("TestSpeed", whole_speed(pump.get_test_speed()));
            // May be empty even for a pump with curves; 9999 is then written, the same figure as
            // for a pump without any.
            const auto synchronous = optional_speed_to_rpm(curves.synch_speed());
            set("SynchronousSpeed", std::to_string(synchronous ? *synchronous : 9999u));
            set("MinimumSpeed", whole_speed(pump.get_min_speed()));
            set("MaximumSpeed", whole_speed(pump.get_max_speed()));
        } else {
            set("TestSpeed", "0");
            set("SynchronousSpeed", "9999");
            set("MinimumSpeed", "0");
            set("MaximumSpeed", "0");
        }
        set("CutIncrementUS", with_unit(p.cut_increment_us, u::in));
        set("CutIncrementMetric", with_unit(p.cut_increment_metric, u::mm));

        // Index 0 of value_in feeds the US columns and index 1 the metric ones, for both specific
        // speeds. Either one may be missing, which leaves its two columns empty.
        const auto& ns = pump.pump_specific_speed;
        const auto& nss = pump.suction_specific_speed;
        set("PumpSpecificSpeedUS", ns ? number_text(ns->value_in(0)) : "");
        set("PumpSpecificSpeedMetric", ns ? number_text(ns->value_in(1)) : "");
        set("SuctionSpecificSpeedUS", nss ? number_text(nss->value_in(0)) : "");
        set("SuctionSpecificSpeedMetric", nss ? number_text(nss->value_in(1)) : "");
        // The suction figure's factor where there is one; a pump with only a pump specific
        // speed keeps that one's rather than losing it.
        const auto& factor_source = nss ? nss : ns;
        set("SpecificSpeedConvert", factor_source ? number_text(factor_source->get_conversion()) : "");

        set("SphereSize", with_unit(p.sphere_size, length));
        set("BowlSize", with_unit(p.bowl_size, length));
        // A maximum lateral of exactly zero is written as an empty string, just like a missing
        // one, unlike the other sizes, where zero is printed.
        const bool lateral = p.max_lateral && p.max_lateral->value() != 0.0;
        set("MaxLateral", lateral ? with_unit(*p.max_lateral, length) : "");
        set("EyeArea", with_unit(p.eye_area, us ? u::square_inches : u::square_mm));
        set("PowerLimit", with_unit(p.power_limit, us ? u::hp_elec : u::kw));
        set("MaxTemperature", with_unit(p.max_temperature, us ? u::fahrenheit : u::celsius));
        set("MaxPressure", with_unit(p.max_pressure, us ? u::psi : u::kPa));
        set("MinMotorPowerHP", with_unit(p.min_motor_power_hp, u::hp_elec));
        set("MaxMotorPowerHP", with_unit(p.max_motor_power_hp, u::hp_elec));
        set("MinMotorPowerKW", with_unit(p.min_motor_power_kw, u::kw));
        set("MaxMotorPowerKW", with_unit(p.max_motor_power_kw, u::kw));
        set("MinIsoPowerDisplayHP", with_unit(p.min_iso_power_display_hp, u::hp_elec));
        set("MaxIsoPowerDisplayHP", with_unit(p.max_iso_power_display_hp, u::hp_elec));
        set("MinIsoPowerDisplayKW", with_unit(p.min_iso_power_display_kw, u::kw));
        set("MaxIsoPowerDisplayKW", with_unit(p.max_iso_power_display_kw, u::kw));
        set("ThrustFactor",
            with_unit(p.thrust_factor, us ? u::pounds_force_per_foot : u::kilograms_force_per_meter));
        set("SuctionUS", with_unit(p.suction_diameter_us, u::in));
        set("SuctionMetric", with_unit(p.suction_diameter_metric, u::mm));
        set("DischargeUS", with_unit(p.discharge_diameter_us, u::in));
        set("DischargeMetric", with_unit(p.discharge_diameter_metric, u::mm));
        set("VendorID", p.vendor_id);
        set("ImpellerID", p.impeller_id);
        set("Company", p.company);
        set("Note", p.note_language_map.get_default());
        set("MinimumStages", std::to_string(pump.get_min_stages()));
        set("MaximumStages", std::to_string(pump.get_max_stages()));
        set("NPSHAffinityExponent", number_text(p.npsh_affinity_exponent));
        set("Catalog", p.catalog);
        set("CatalogVersion", p.catalog_version);
        set("RatedFlow", fixed_with_unit(p.rated_flow, u::m3ps));
        set("SelectableAreaLowerBufferPercentage", fixed(p.selectable_area_lower_buffer_percentage));
        set("RatedShaftPowerHp", fixed_with_unit(p.rated_shaft_power_hp, u::hp_elec));
        set("RatedShaftPowerKw", fixed_with_unit(p.rated_shaft_power_kw, u::kw));
        set("NumberOfPoles", p.number_of_poles ? std::to_string(*p.number_of_poles) : "");
        set("ImpellerMaterial", p.impeller_material ? *p.impeller_material : "");
        set("EnergyIndexConstantLoad", fixed(p.energy_index_constant_load));
        set("EnergyRatingConstantLoad", fixed(p.energy_rating_constant_load));
        set("EnergyIndexVariableLoad", fixed(p.energy_index_variable_load));
        set("EnergyRatingVariableLoad", fixed(p.energy_rating_variable_load));

        // Assigning a row to this iterator is what performs the insert, so the row has to be
        // complete by then.
        dtl::DB_insert_iterator<dtl::variant_row, dtl::variant_row> insert(view);
        insert = row;
        // Asked on the connection that made the insert, and before it is released, because the
        // generated key belongs to that insert.
        key = inserted_key(connection, "pump_properties");
    }
    connection.Release();
    return key;
}

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr
