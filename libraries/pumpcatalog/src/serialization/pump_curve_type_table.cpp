/*
 * Stores what a pump curve is based on, such as a diameter, speed or label, in one wide table and
 * rebuilds it from there. Each kind of curve has its own group of columns, and pump_curve_type
 * holds the name of the kind that says which group counts. Saving finds the kind by dynamic_cast,
 * fills that group and inserts the row. Loading fetches the row by key, then either creates a new
 * object or fills one the caller supplies, which must be of the stored kind. The kind names are
 * spelled out in the save function and in both load functions and must stay the same in all three.
 */
#include <tdr/pumpcatalog/serialization/pump_curve_type_table.h>

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>

using tdr::pump_catalog::serialization::pump_curve_type_row;

namespace dtl {

// The names must match the columns in pump_curve_type_create_statement. The key column is not
// bound, because the database fills it.
void DefaultBCA<pump_curve_type_row>::operator()(BoundIOs& io, pump_curve_type_row& row)
{
    io["PUMP_CURVE_TYPE"].Bind(row.pump_curve_type);
    io["DIAMETER_TRIM"].Bind(row.diameter_trim);
    io["DIAMETER_TRIM_UNIT"].Bind(row.diameter_trim_unit);
    io["DIAMETER_SPEED"].Bind(row.diameter_speed);
    io["DIAMETER_SPEED_UNIT"].Bind(row.diameter_speed_unit);
    io["DIAMETER_TRIM_ID"].Bind(row.diameter_trim_id);
    io["SPEED_SPEED"].Bind(row.speed_speed);
    io["SPEED_SPEED_UNIT"].Bind(row.speed_speed_unit);
    io["SPEED_DIAMETER"].Bind(row.speed_diameter);
    io["SPEED_DIAMETER_UNIT"].Bind(row.speed_diameter_unit);
    io["SPEED_TRIM_ID"].Bind(row.speed_trim_id);
    io["LABEL_LABEL"].Bind(row.label_label);
    io["LABEL_SPEED"].Bind(row.label_speed);
    io["LABEL_SPEED_UNIT"].Bind(row.label_speed_unit);
    io["LABEL_TRIM_ID"].Bind(row.label_trim_id);
    io["NPSH_NPSH"].Bind(row.npsh_npsh);
    io["NPSH_NPSH_UNIT"].Bind(row.npsh_npsh_unit);
    io["NPSH_SPEED"].Bind(row.npsh_speed);
    io["NPSH_SPEED_UNIT"].Bind(row.npsh_speed_unit);
    io["NPSH_TRIM_ID"].Bind(row.npsh_trim_id);
    io["AIRPRESSURE_AIRPRESSURE"].Bind(row.airpressure_airpressure);
    io["AIRPRESSURE_AIRPRESSURE_UNIT"].Bind(row.airpressure_airpressure_unit);
    io["AIRPRESSURE_TRIM_ID"].Bind(row.airpressure_trim_id);
}

} // namespace dtl

namespace tdr {
namespace pump_catalog {
namespace serialization {

namespace {

using namespace calcs;

// Fixed English words: the report program compares them.
std::string speed_unit(const speed_basis& speed)
{
    // Tells only how the speed is displayed. The stored number is in rpm either way, so a curve at
    // 1750 rpm shown in Hz is stored as 1750 with "Hz".
    return speed.get_display_speed_as_hz() ? "Hz" : "rpm";
}

// Inverse of speed_unit. Any text other than exactly "Hz", including an empty one, means rpm.
bool shown_as_hz(const std::string& unit)
{
    return unit == "Hz";
}

// Converts to the signed type of the INTEGER columns; the load functions cast back to unsigned.
std::int32_t stored_speed(const speed_basis& speed)
{
    return std::int32_t(speed.rpm());
}

// The number means nothing without its label, so both columns must come from the same group of the
// same row.
UnitValue<LENGTH> stored_diameter(double number, const std::string& label)
{
    return UnitValue<LENGTH>(unit_id_from_label(LENGTH, label), number);
}

// Raised when the caller's object does not match the kind named in the row; the message names the
// kind from the row.
[[noreturn]] void wrong_kind(const char* kind)
{
    throw curve_type_error(std::string("load_curve_type(): attempt to load tdr::pump_catalog::calcs::") + kind +
                           " into wrong CurveType.");
}

[[noreturn]] void unknown_kind(const std::string& kind)
{
    throw curve_type_error("load_curve_type(): could not recognize pump curve type: " + kind);
}

// Returns the caller's own object as the requested type, so setters on the result change that
// object. Throws through wrong_kind before anything has been altered.
template <class Kind>
Kind& target(curve_basis& basis, const char* kind)
{
    // The pointer form of dynamic_cast gives null on a mismatch, where the reference form would
    // throw std::bad_cast without naming the kind.
    auto* typed = dynamic_cast<Kind*>(&basis);
    if (typed == nullptr) wrong_kind(kind);
    return *typed;
}

} // namespace

std::string pump_curve_type_create_statement()
{
    // One name and type per column. A new column needs an entry here, a binding in DefaultBCA and
    // a member in the row.
    static const char* const columns[][2] = {
        {"pump_curve_type", "VARCHAR(32)"},     {"diameter_trim", "DOUBLE"},
        {"diameter_trim_unit", "VARCHAR(32)"},  {"diameter_speed", "INTEGER"},
        {"diameter_speed_unit", "VARCHAR(32)"}, {"diameter_trim_id", "VARCHAR(32)"},
        {"speed_speed", "INTEGER"},             {"speed_speed_unit", "VARCHAR(32)"},
        {"speed_diameter", "DOUBLE"},           {"speed_diameter_unit", "VARCHAR(32)"},
        {"speed_trim_id", "VARCHAR(32)"},       {"label_label", "VARCHAR(64)"},
        {"label_speed", "INTEGER"},             {"label_speed_unit", "VARCHAR(64)"},
        {"label_trim_id", "VARCHAR(64)"},       {"npsh_npsh", "DOUBLE"},
        {"npsh_npsh_unit", "VARCHAR(32)"},      {"npsh_speed", "INTEGER"},
        {"npsh_speed_unit", "VARCHAR(32)"},     {"npsh_trim_id", "VARCHAR(32)"},
        {"airpressure_airpressure", "DOUBLE"},  {"airpressure_airpressure_unit", "VARCHAR(32)"},
        {"airpressure_trim_id", "VARCHAR(32)"}};
    // Each pair is appended with a leading comma, which works for the first pair too because the
    // key column already stands before it.
    std::string sql = "CREATE TABLE PumpCurveType ( PumpCurveTypeID INTEGER PRIMARY KEY AUTO_INCREMENT";
    for (const auto& column : columns)
        sql += std::string(", ") + column[0] + " " + column[1];
    return sql + " )";
}

void create_pump_curve_type_table(const std::string& connect_string)
{
    execute_sql(connect_string, pump_curve_type_create_statement());
}

// Fills only the columns of the matching kind; the others keep the defaults of
// pump_curve_type_row. Throws curve_type_error for an unknown kind. A null basis ends there too,
// since dynamic_cast of a null pointer gives null in each branch.
pump_curve_type_row make_pump_curve_type_row(const curve_basis* basis)
{
    pump_curve_type_row row;
    if (const auto* d = dynamic_cast<const DiameterCurveType*>(basis)) {
        row.pump_curve_type = "DiameterCurveType";
        const UnitValue<LENGTH> diameter = d->get_diameter();
        row.diameter_trim = diameter.value();
        // Value and label are taken from the same UnitValue, so they describe the same unit.
        row.diameter_trim_unit = diameter.label_with_fluid();
        row.diameter_speed = stored_speed(*d);
        row.diameter_speed_unit = speed_unit(*d);
        row.diameter_trim_id = d->get_trim_id();
    } else if (const auto* s = dynamic_cast<const SpeedCurveType*>(basis)) {
        row.pump_curve_type = "SpeedCurveType";
        row.speed_speed = stored_speed(*s);
        row.speed_speed_unit = speed_unit(*s);
        const UnitValue<LENGTH> diameter = s->get_diameter();
        row.speed_diameter = diameter.value();
        row.speed_diameter_unit = diameter.label_with_fluid();
        row.speed_trim_id = s->get_trim_id();
    } else if (const auto* l = dynamic_cast<const LabelCurveType*>(basis)) {
        row.pump_curve_type = "LabelCurveType";
        row.label_label = l->get_label();
        row.label_speed = stored_speed(*l);
        row.label_speed_unit = speed_unit(*l);
        row.label_trim_id = l->get_trim_id();
    } else if (const auto* n = dynamic_cast<const NPSHCurveType*>(basis)) {
        row.pump_curve_type = "NPSHCurveType";
        const UnitValue<NPSH> npsha = n->get_NPSHa();
        row.npsh_npsh = npsha.value();
        row.npsh_npsh_unit = npsha.label_with_fluid();
        row.npsh_speed = stored_speed(*n);
        row.npsh_speed_unit = speed_unit(*n);
        row.npsh_trim_id = n->get_trim_id();
    } else if (const auto* a = dynamic_cast<const AirPressureCurveType*>(basis)) {
        // This kind has no speed columns, so neither an rpm nor a display unit is stored for it.
        row.pump_curve_type = "AirPressureCurveType";
        const UnitValue<PRESSURE> pressure = a->get_air_pressure();
        row.airpressure_airpressure = pressure.value();
        row.airpressure_airpressure_unit = pressure.label_with_fluid();
        row.airpressure_trim_id = a->get_trim_id();
    } else {
        throw curve_type_error("save_curve_type(): Unknown PumpCurveType");
    }
    return row;
}

// Inserts one row for the basis and returns its key, which the load functions accept later. The
// basis is only read and stays with the caller.
std::int32_t save_curve_type(const std::string& connect_string, const curve_basis* basis)
{
    // Built before connecting, so an unsupported basis fails without touching the database.
    const pump_curve_type_row row = make_pump_curve_type_row(basis);
    dtl::DBConnection connection;
    connection.EnsureConnected(connect_string, false, false);
    std::int32_t key = 0;
    {
        // The block destroys the view and iterator before Release ends the connection's use.
        dtl::DBView<pump_curve_type_row> view(
            dtl::DBViewArgs<pump_curve_type_row>().SetTables("pumpcurvetype").SetConnection(connection));
        dtl::DB_insert_iterator<pump_curve_type_row> insert(view);
        insert = row;
        // Must follow the insert on this same connection, as the key belongs to the row just
        // added.
        key = inserted_key(connection, "PumpCurveType");
    }
    connection.Release();
    return key;
}

// Looks up one row by its key and throws no_row_error when there is none, so callers never get a
// default row in place of a missing one.
pump_curve_type_row load_pump_curve_type_row(dtl::DBConnection& connection, std::int32_t key)
{
    dtl::DBView<pump_curve_type_row> view(dtl::DBViewArgs<pump_curve_type_row>()
                                              .SetTables("pumpcurvetype")
                                              .SetPostfix("where pumpcurvetypeid = " + std::to_string(key))
                                              .SetConnection(connection));
    auto select = view.begin();
    if (select == view.end()) throw no_row_error("PumpCurveType", key);
    // Returns a copy of the row, which outlives the view and its iterator.
    return *select;
}

pump_curve_type_row load_pump_curve_type_row(const std::string& connect_string, std::int32_t key)
{
    dtl::DBConnection connection;
    connection.EnsureConnected(connect_string, false, false);
    // The row is copied out before the connection is released, so the object can be built from it
    // afterwards without the database.
    pump_curve_type_row row = load_pump_curve_type_row(connection, key);
    connection.Release();
    return row;
}

// Creates a new object of the kind the row names and ignores the columns of the other kinds. The
// argument order differs by kind: a diameter curve takes its diameter first, a speed curve its
// speed.
std::shared_ptr<curve_basis> load_curve_type(const pump_curve_type_row& r)
{
    const std::string& kind = r.pump_curve_type;
    if (kind == "DiameterCurveType")
        return std::make_shared<DiameterCurveType>(stored_diameter(r.diameter_trim, r.diameter_trim_unit),
                                                   unsigned(r.diameter_speed), shown_as_hz(r.diameter_speed_unit),
                                                   r.diameter_trim_id);
    if (kind == "SpeedCurveType")
        return std::make_shared<SpeedCurveType>(unsigned(r.speed_speed),
                                                stored_diameter(r.speed_diameter, r.speed_diameter_unit),
                                                shown_as_hz(r.speed_speed_unit), r.speed_trim_id);
    if (kind == "LabelCurveType")
        return std::make_shared<LabelCurveType>(r.label_label, unsigned(r.label_speed),
                                                shown_as_hz(r.label_speed_unit), r.label_trim_id);
    // NPSH rows are refused here, although the overload that fills an existing object accepts
    // them.
    if (kind == "NPSHCurveType")
        throw curve_type_error("Loading NPSH curves from the database is not supported at this time.");
    if (kind == "AirPressureCurveType")
        return std::make_shared<AirPressureCurveType>(
            UnitValue<PRESSURE>(unit_id_from_label(PRESSURE, r.airpressure_airpressure_unit),
                                r.airpressure_airpressure),
            r.airpressure_trim_id);
    // Declared noreturn, so no return statement is needed after it.
    unknown_kind(kind);
}

std::shared_ptr<curve_basis> load_curve_type(dtl::DBConnection& connection, std::int32_t key)
{
    return load_curve_type(load_pump_curve_type_row(connection, key));
}

std::shared_ptr<curve_basis> load_curve_type(const std::string& connect_string, std::int32_t key)
{
    return load_curve_type(load_pump_curve_type_row(connect_string, key));
}

// Fills an object the caller already owns. Its type must fit the kind in the row, otherwise
// curve_type_error is thrown and the object stays as it was. Members without a column in the row
// are not reset.
void load_curve_type(const pump_curve_type_row& r, curve_basis& basis)
{
    const std::string& kind = r.pump_curve_type;
    if (kind == "DiameterCurveType") {
        // The type check comes before the first setter in each branch, which is what keeps a
        // mismatched object unchanged.
        auto& d = target<DiameterCurveType>(basis, "DiameterCurveType");
        d.set_diameter(stored_diameter(r.diameter_trim, r.diameter_trim_unit));
        d.set_rpm(unsigned(r.diameter_speed));
        d.set_display_speed_as_hz(shown_as_hz(r.diameter_speed_unit));
        d.set_trim_id(r.diameter_trim_id);
    } else if (kind == "SpeedCurveType") {
        auto& s = target<SpeedCurveType>(basis, "SpeedCurveType");
        s.set_rpm(unsigned(r.speed_speed));
        s.set_diameter(stored_diameter(r.speed_diameter, r.speed_diameter_unit));
        s.set_display_speed_as_hz(shown_as_hz(r.speed_speed_unit));
        s.set_trim_id(r.speed_trim_id);
    } else if (kind == "LabelCurveType") {
        auto& l = target<LabelCurveType>(basis, "LabelCurveType");
        l.set_label(r.label_label);
        l.set_rpm(unsigned(r.label_speed));
        l.set_display_speed_as_hz(shown_as_hz(r.label_speed_unit));
        l.set_trim_id(r.label_trim_id);
    } else if (kind == "NPSHCurveType") {
        auto& n = target<NPSHCurveType>(basis, "NPSHCurveType");
        // The label is resolved before any setter runs, so an exception from the lookup would
        // leave the object unchanged.
        const int unit = unit_id_from_label(NPSH, r.npsh_npsh_unit);
        n.set_NPSHa_value(r.npsh_npsh);
        n.set_NPSHa_unit(unit);
        n.set_rpm(unsigned(r.npsh_speed));
        n.set_display_speed_as_hz(shown_as_hz(r.npsh_speed_unit));
        n.set_trim_id(r.npsh_trim_id);
    } else if (kind == "AirPressureCurveType") {
        auto& a = target<AirPressureCurveType>(basis, "AirPressureCurveType");
        // Pressure and unit are set together as one value, unlike the NPSH branch, which sets
        // number and unit separately.
        a.set_air_pressure(UnitValue<PRESSURE>(unit_id_from_label(PRESSURE, r.airpressure_airpressure_unit),
                                               r.airpressure_airpressure));
        a.set_trim_id(r.airpressure_trim_id);
    } else {
        unknown_kind(kind);
    }
}

// Reads the row completely before touching basis, so a missing key leaves the caller's object as
// it was.
void load_curve_type(const std::string& connect_string, std::int32_t key, curve_basis& basis)
{
    load_curve_type(load_pump_curve_type_row(connect_string, key), basis);
}

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr
