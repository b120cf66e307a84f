/*
 * Converts pump search criteria between a live CPumpSelection and one flat row of the
 * criteria_state table, in both directions. On the way out, to_row copies the object into a
 * CriteriaHolder, whose members the dtl binding ties to columns, and insert_row stores it. On the
 * way back, the row read by key goes to the constructor that takes a row, which fills a fresh
 * CPumpSelection through its setters and fields. Many measured values travel as a number plus a
 * unit label, and absent ones are marked by a _set flag, an empty string or zero. A new column has
 * to be added to the column list, the binding, to_row and that constructor together.
 */
#include <tdr/pumpcatalog/serialization/criteria_serializer.h>

#include <tdr/datatables/unit_mapping.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>
#include <tdr/pumpcatalog/serialization/table_rows.h>
#include <tdr/utility/logging.h>

#include <cctype>
#include <utility>
#include <vector>

using tdr::pump_catalog::serialization::CriteriaHolder;

namespace {

// Capitalises a copy, so the caller's name stays as it was: "MaxPower_unit" becomes
// "MAXPOWER_UNIT", with digits and underscores unchanged.
std::string upper(const std::string& name)
{
    // The cast to unsigned char below matters because std::toupper is undefined for negative
    // values, which a plain char can hold.
    std::string text = name;
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// (column, SQL type) of criteria_state after its key, in column order.
const std::vector<std::pair<const char*, const char*>>& criteria_columns()
{
    // Built on the first call and kept for the life of the program, which is why a reference can
    // be returned. Each SQL type must suit the CriteriaHolder member bound to the same name
    // further down. The names are spelled in mixed case here, while the binding asks for almost
    // all of them in capitals.
    static const std::vector<std::pair<const char*, const char*>> columns = {
        {"DesignPoint_Flow", "DOUBLE"},
        {"DesignPoint_Flow_unit", "VARCHAR(32)"},
        {"DesignPoint_Head", "DOUBLE"},
        {"DesignPoint_Head_unit", "VARCHAR(32)"},
        {"SecondaryDesignPoint_Flow", "DOUBLE"},
        {"SecondaryDesignPoint_Flow_unit", "VARCHAR(32)"},
        {"SecondaryDesignPoint_Head", "DOUBLE"},
        {"SecondaryDesignPoint_Head_unit", "VARCHAR(32)"},
        {"MaxPower", "DOUBLE"},
        {"MaxPower_unit", "VARCHAR(32)"},
        {"MaxSphereSize", "DOUBLE"},
        {"MaxSphereSize_unit", "VARCHAR(32)"},
        {"MaxTemperature", "DOUBLE"},
        {"MaxTemperature_unit", "VARCHAR(32)"},
        {"MaxSuctionPressure", "DOUBLE"},
        {"MaxSuctionPressure_unit", "VARCHAR(32)"},
        {"MaxSuctionSpecificSpeed", "DOUBLE"},
        {"MaxSuctionSpecificSpeed_unit", "VARCHAR(32)"},
        {"MinTrimAsPercentMaxDiameter", "DOUBLE"},
        {"MinHeadRisePercentShutoff", "DOUBLE"},
        {"POA_AfterBEP", "DOUBLE"},
        {"POA_BeforeBEP", "DOUBLE"},
        {"DPtoBEP", "INTEGER"},
        {"MotorSizingMethod", "INTEGER"},
        {"MotorStandard", "VARCHAR(32)"},
        {"MotorEnclosure", "VARCHAR(32)"},
        {"MotorServiceFactor", "DOUBLE"},
        {"NearMissPercent", "DOUBLE"},
        {"VFDEfficiencyPercent", "DOUBLE"},
        {"NPSHa", "DOUBLE"},
        {"NPSHa_unit", "VARCHAR(32)"},
        {"NPSHMarginRatio", "DOUBLE"},
        {"StaticHead", "DOUBLE"},
        {"StaticHead_unit", "VARCHAR(32)"},
        {"AutoSRC", "INTEGER"},
        {"SealKey", "VARCHAR(32) NULL"},
        {"Discharge_CV", "DOUBLE NULL"},
        {"Discharge_CV_set", "BOOL"},
        {"SuctionPressure", "DOUBLE NULL"},
        {"SuctionPressure_unit", "VARCHAR(32) NULL"},
        {"SuctionPressure_set", "BOOL"},
        {"SettingDepth", "DOUBLE NULL"},
        {"SettingDepth_unit", "VARCHAR(32) NULL"},
        {"SettingDepth_set", "BOOL"},
        {"ColumnPipeSchedule", "VARCHAR(32) NULL"},
        {"ColumnPipeSize", "VARCHAR(32) NULL"},
        {"LineshaftMaterial", "VARCHAR(32) NULL"},
        {"LineshaftDiameter", "DOUBLE NULL"},
        {"LineshaftDiameter_unit", "VARCHAR(32) NULL"},
        {"LineshaftDiameter_set", "BOOL"},
        {"CasingMaterial", "VARCHAR(32) NULL"},
        {"ImpellerMaterial", "VARCHAR(32) NULL"},
        {"CalculatePLEV", "BOOL"},
        {"SpeedAdjustedSearch", "BOOL"},
        {"DesignPointLoad", "DOUBLE"},
        {"MaxWorkingPressure", "DOUBLE"},
        {"MaxWorkingPressure_unit", "VARCHAR(32) NULL"},
        {"OverSpeedPercentage", "INTEGER"},
        {"ImpellerConstraints", "INTEGER"},
        {"MaxPercentOfRunout", "DOUBLE"},
    };
    return columns;
}

// The label of the unit-set unit that matches a run-time unit; empty when none does.
template <class Kind>
std::string unit_set_label(int unit_type, const tdr::units::dynamic_unit<Kind>& unit)
{
    // A negative id means the run-time unit has no counterpart in the unit set. It is tested
    // before the label lookup, and a null label is turned into an empty string because a
    // std::string must not be built from a null pointer.
    const int id = tdr::units::map_unit_to_id<Kind>(unit);
    const char* label = id >= 0 ? Units::GetUnitLabel(unit_type, id) : nullptr;
    return label != nullptr ? label : "";
}

// Splits an optional quantity into the three columns that hold it. The number is written in the
// quantity's own unit, without conversion, so it has meaning only together with the label. An
// absent value gives 0.0, an empty label and false. A present value whose unit has no label still
// gets true, and read_optional later treats that combination as unset.
template <class Kind>
void write_optional(const boost::optional<tdr::units::dynamic_quantity<Kind>>& value, int unit_type, double& number,
                    std::string& label, bool& set)
{
    // The flag is what tells a stored zero from no value: a present quantity of 0 gives 0.0 with
    // true, an absent one 0.0 with false.
    set = bool(value);
    number = value ? value->value() : 0.0;
    label = value ? unit_set_label(unit_type, value->unit()) : std::string();
}

// A value marked as set needs its label; without one it stays unset and is logged.
template <class Kind>
boost::optional<tdr::units::dynamic_quantity<Kind>> read_optional(bool set, double number, const std::string& label,
                                                                  int unit_type, const char* name, int line)
{
    // With the flag off, the number and label are ignored, whatever they hold.
    if (!set) return boost::none;
    if (label.empty()) {
        // The line is passed in by the caller because __LINE__ used here would be the same for
        // each field; this way the log entry points at the field's own call.
        tdr::utility::log_error(std::string(name) + " is set but has no unit label.", __FILE__, line);
        return boost::none;
    }
    // A label that is present but unknown is handled more strictly than an empty one:
    // unit_id_from_label throws custom_print_error, which ends the construction of the serializer.
    // The number is then paired with the unit it was saved in, so no conversion takes place.
    const int id = tdr::pump_catalog::serialization::unit_id_from_label(unit_type, label);
    return tdr::units::dynamic_quantity<Kind>(number, tdr::units::map_id_to_unit<Kind>(id));
}

} // namespace

namespace dtl {

// Ties each column of criteria_state to the row member that supplies or receives it. The key
// column id is left out, since the database assigns it on insert.
void DefaultBCA<CriteriaHolder>::operator()(BoundIOs& io, CriteriaHolder& row)
{
    // Bound under the column names in capitals; the last keeps its mixed case.
    auto bind = [&io](const char* column, auto& member) { io[upper(column)].Bind(member); };
    // The lambda takes the member by reference, so Bind gets the row's own storage and not a copy
    // of the value. For this call the column asked for is "DESIGNPOINT_FLOW".
    bind("DesignPoint_Flow", row.DesignPoint_Flow);
    bind("DesignPoint_Flow_unit", row.DesignPoint_Flow_unit);
    bind("DesignPoint_Head", row.DesignPoint_Head);
    bind("DesignPoint_Head_unit", row.DesignPoint_Head_unit);
    bind("SecondaryDesignPoint_Flow", row.SecondaryDesignPoint_Flow);
    bind("SecondaryDesignPoint_Flow_unit", row.SecondaryDesignPoint_Flow_unit);
    bind("SecondaryDesignPoint_Head", row.SecondaryDesignPoint_Head);
    bind("SecondaryDesignPoint_Head_unit", row.SecondaryDesignPoint_Head_unit);
    bind("MaxPower", row.MaxPower);
    bind("MaxPower_unit", row.MaxPower_unit);
    bind("MaxSphereSize", row.MaxSphereSize);
    bind("MaxSphereSize_unit", row.MaxSphereSize_unit);
    bind("MaxTemperature", row.MaxTemperature);
    bind("MaxTemperature_unit", row.MaxTemperature_unit);
    bind("MaxSuctionPressure", row.MaxSuctionPressure);
    bind("MaxSuctionPressure_unit", row.MaxSuctionPressure_unit);
    bind("MaxSuctionSpecificSpeed", row.MaxSuctionSpecificSpeed);
    bind("MaxSuctionSpecificSpeed_unit", row.MaxSuctionSpecificSpeed_unit);
    bind("MinTrimAsPercentMaxDiameter", row.MinTrimAsPercentMaxDiameter);
    bind("MinHeadRisePercentShutoff", row.MinHeadRisePercentShutoff);
    bind("POA_AfterBEP", row.POA_AfterBEP);
    bind("POA_BeforeBEP", row.POA_BeforeBEP);
    bind("DPtoBEP", row.DPtoBEP);
    bind("MotorSizingMethod", row.MotorSizingMethod);
    bind("MotorStandard", row.MotorStandard);
    bind("MotorEnclosure", row.MotorEnclosure);
    bind("MotorServiceFactor", row.MotorServiceFactor);
    bind("NearMissPercent", row.NearMissPercent);
    bind("VFDEfficiencyPercent", row.VFDEfficiencyPercent);
    bind("NPSHa", row.NPSHa);
    bind("NPSHa_unit", row.NPSHa_unit);
    bind("NPSHMarginRatio", row.NPSHMarginRatio);
    bind("StaticHead", row.StaticHead);
    bind("StaticHead_unit", row.StaticHead_unit);
    bind("AutoSRC", row.AutoSRC);
    bind("SealKey", row.SealKey);
    bind("Discharge_CV", row.Discharge_CV);
    bind("Discharge_CV_set", row.Discharge_CV_set);
    bind("SuctionPressure", row.SuctionPressure);
    bind("SuctionPressure_unit", row.SuctionPressure_unit);
    bind("SuctionPressure_set", row.SuctionPressure_set);
    bind("SettingDepth", row.SettingDepth);
    bind("SettingDepth_unit", row.SettingDepth_unit);
    bind("SettingDepth_set", row.SettingDepth_set);
    bind("ColumnPipeSchedule", row.ColumnPipeSchedule);
    bind("ColumnPipeSize", row.ColumnPipeSize);
    bind("LineshaftMaterial", row.LineshaftMaterial);
    bind("LineshaftDiameter", row.LineshaftDiameter);
    bind("LineshaftDiameter_unit", row.LineshaftDiameter_unit);
    bind("LineshaftDiameter_set", row.LineshaftDiameter_set);
    bind("CasingMaterial", row.CasingMaterial);
    bind("ImpellerMaterial", row.ImpellerMaterial);
    bind("CalculatePLEV", row.CalculatePLEV);
    bind("SpeedAdjustedSearch", row.SpeedAdjustedSearch);
    bind("DesignPointLoad", row.DesignPointLoad);
    bind("MaxWorkingPressure", row.MaxWorkingPressure);
    bind("MaxWorkingPressure_unit", row.MaxWorkingPressure_unit);
    bind("OverSpeedPercentage", row.OverSpeedPercentage);
    bind("ImpellerConstraints", row.ImpellerConstraints);
    io["MaxPercentOfRunout"].Bind(row.MaxPercentOfRunout);
}

} // namespace dtl

namespace tdr {
namespace pump_catalog {
namespace serialization {

// Shares ownership of the criteria with the caller and copies nothing, so to_row sees the object
// as it is at the time of that call. The pointer must not be null, because to_row dereferences it
// without a test.
criteria_serializer::criteria_serializer(std::shared_ptr<CPumpSelection> criteria) : criteria_(std::move(criteria)) {}

// Rebuilds criteria from a stored row into a new object owned by this serializer. It can throw
// custom_print_error when an optional quantity carries a unit label that cannot be resolved.
criteria_serializer::criteria_serializer(const CriteriaHolder& row) : criteria_(std::make_shared<CPumpSelection>())
{
    CPumpSelection& c = *criteria_;
    c.set_design_point_criteria(row.DesignPoint_Flow, row.DesignPoint_Head, row.DPtoBEP, row.NearMissPercent, -1);
    // to_row writes 0.0 when no efficiency is set, so only a value above zero is passed on. A
    // stored 95.0 is set again, while a stored 0.0 leaves the new object as it was constructed.
    // The motor service factor below follows the same rule.
    if (row.VFDEfficiencyPercent > 0.0) c.set_vfd_efficiency_percent(row.VFDEfficiencyPercent);
    // Each limit is rebuilt from its number and the label saved beside it, with the template
    // argument naming the kind of unit the label belongs to. The arguments are positional and
    // three of them are pressures or speeds of similar look, so their order has to be kept with
    // care. The suction specific speed is passed as a bare number.
    c.set_limits(stored_value<POWER>(row.MaxPower, row.MaxPower_unit),
                 stored_value<LENGTH>(row.MaxSphereSize, row.MaxSphereSize_unit),
                 stored_value<TEMPERATURE>(row.MaxTemperature, row.MaxTemperature_unit),
                 stored_value<PRESSURE>(row.MaxSuctionPressure, row.MaxSuctionPressure_unit),
                 stored_value<PRESSURE>(row.MaxWorkingPressure, row.MaxWorkingPressure_unit),
                 row.MaxSuctionSpecificSpeed);
    // The secondary design point goes in here, apart from the first one, which was set with the
    // design point criteria above.
    c.set_advanced_criteria(row.POA_AfterBEP, row.POA_BeforeBEP, row.SecondaryDesignPoint_Flow,
                            row.SecondaryDesignPoint_Head, row.MinTrimAsPercentMaxDiameter,
                            row.MinHeadRisePercentShutoff);
    c.set_motor_sizing_method(row.MotorSizingMethod);
    c.set_motor_standard(row.MotorStandard);
    c.set_motor_enclosure(row.MotorEnclosure);
    if (row.MotorServiceFactor > 0.0) c.set_motor_service_factor(row.MotorServiceFactor);
    c.get_npsh_available().set_npsha(stored_value<HEAD>(row.NPSHa, row.NPSHa_unit), row.NPSHMarginRatio);
    c.set_static_head(stored_value<HEAD>(row.StaticHead, row.StaticHead_unit));
    c.set_auto_system_curve(row.AutoSRC);
    // An empty string stands for "not set", as to_row writes it for an absent seal key. An
    // optional that held an empty string therefore comes back as absent.
    if (!row.SealKey.empty()) c.seal_key = row.SealKey;
    if (!row.ColumnPipeSchedule.empty()) c.column_pipe_schedule = row.ColumnPipeSchedule;
    if (!row.ColumnPipeSize.empty()) c.column_pipe_size = row.ColumnPipeSize;
    if (!row.LineshaftMaterial.empty()) c.lineshaft_material = row.LineshaftMaterial;
    if (!row.CasingMaterial.empty()) c.casing_material = row.CasingMaterial;
    if (!row.ImpellerMaterial.empty()) c.impeller_material = row.ImpellerMaterial;
    // The flag decides here, not the number, so a discharge_cv of 0.0 that was really set survives
    // the round trip.
    if (row.Discharge_CV_set) c.discharge_cv = row.Discharge_CV;
    // The three optional quantities are assigned even when the row has none, in which case they
    // become boost::none.
    c.suction_pressure = read_optional<tdr::units::pressure>(
        row.SuctionPressure_set, row.SuctionPressure, row.SuctionPressure_unit, PRESSURE, "SuctionPressure", __LINE__);
    c.setting_depth = read_optional<tdr::units::length>(row.SettingDepth_set, row.SettingDepth, row.SettingDepth_unit,
                                                        LENGTH, "SettingDepth", __LINE__);
    // Uses the same unit type as the setting depth, but its own label column, so the two lengths
    // may be stored in different units.
    c.lineshaft_diameter =
        read_optional<tdr::units::length>(row.LineshaftDiameter_set, row.LineshaftDiameter, row.LineshaftDiameter_unit,
                                          LENGTH, "LineshaftDiameter", __LINE__);
    c.set_calculate_plev(row.CalculatePLEV);
    c.set_speed_adjusted_search(row.SpeedAdjustedSearch);
    c.set_design_point_load(row.DesignPointLoad);
    c.set_overspeed_percentage(row.OverSpeedPercentage);
    c.set_impeller_constraints(row.ImpellerConstraints);
    c.set_max_percent_of_runout(row.MaxPercentOfRunout);
}

// Flattens the criteria into a row ready for insert_row. The criteria are only read, and the row's
// key is not filled in because it has no bound column.
CriteriaHolder criteria_serializer::to_row() const
{
    const CPumpSelection& c = *criteria_;
    // Criteria without a unit set of their own fall back to the default one, so the labels below
    // can still be looked up.
    const Units& units = c.get_units() ? *c.get_units() : Units::Default();
    // A missing label becomes an empty string, for the same null pointer reason as in
    // unit_set_label.
    const auto user_label = [&units](int type) {
        const char* label = units.GetUserUnitLabel(type);
        return std::string(label != nullptr ? label : "");
    };
    CriteriaHolder row;

    tdr::pump_catalog::search::design_point_list::point point;
    // The same point variable is used for both design points, so the first must be copied into the
    // row before the second call overwrites it.
    c.get_design_points().GetPoint(0, point);
    row.DesignPoint_Flow = point.first;
    row.DesignPoint_Head = point.second;
    c.get_design_points().GetPoint(1, point);
    row.SecondaryDesignPoint_Flow = point.first;
    row.SecondaryDesignPoint_Head = point.second;
    // The flows and heads are stored as the list returns them and labelled with the user's units.
    // Both points take their labels from the same unit set, so one lookup serves the two.
    row.DesignPoint_Flow_unit = row.SecondaryDesignPoint_Flow_unit = user_label(FLOW);
    row.DesignPoint_Head_unit = row.SecondaryDesignPoint_Head_unit = user_label(HEAD);

    // store_value fills both the number and the label, which the constructor hands back to
    // stored_value with the matching unit type.
    store_value(c.get_max_power(), row.MaxPower, row.MaxPower_unit);
    store_value(c.get_max_sphere_size(), row.MaxSphereSize, row.MaxSphereSize_unit);
    store_value(c.get_max_temperature(), row.MaxTemperature, row.MaxTemperature_unit);
    store_value(c.get_max_suction_pressure(), row.MaxSuctionPressure, row.MaxSuctionPressure_unit);
    row.MaxSuctionSpecificSpeed = c.get_max_suction_specific_speed();
    // This label depends only on the unit system, not on a lookup in the unit tables: US units
    // give "Nss", any other system "S".
    row.MaxSuctionSpecificSpeed_unit = units.GetUnitSystem() == US_UNITS ? "Nss" : "S";

    row.MinTrimAsPercentMaxDiameter = c.get_min_trim_percent();
    row.MinHeadRisePercentShutoff = c.get_min_head_rise_percent();
    row.POA_AfterBEP = c.get_poa_from_percent();
    row.POA_BeforeBEP = c.get_poa_to_percent();

    row.NearMissPercent = c.get_near_miss_percent().value_or(0.0);
    // Zero is the stored form of "not set" for this value and for the service factor, which works
    // because the constructor takes over only values above zero.
    row.VFDEfficiencyPercent = c.get_vfd_efficiency_percent().value_or(0.0);
    row.MotorServiceFactor = c.get_motor_service_factor().value_or(0.0);

    row.DPtoBEP = c.get_dp_to_bep();
    row.MotorSizingMethod = c.get_motor_sizing_method();
    row.MotorStandard = c.get_motor_standard();
    row.MotorEnclosure = c.get_motor_enclosure();

    // The available NPSH is read only when the criteria have a fluid. Otherwise the number and
    // margin ratio keep what the new row started with, and just the user's label is written so
    // that the unit column is filled.
    if (c.get_fluid()) {
        store_value(c.get_npsh_available().get_npsha(), row.NPSHa, row.NPSHa_unit);
        row.NPSHMarginRatio = c.get_npsh_available().get_margin_ratio();
    } else {
        row.NPSHa_unit = user_label(NPSH);
    }

    store_value(c.get_static_head(), row.StaticHead, row.StaticHead_unit);
    row.AutoSRC = c.get_auto_system_curve();

    // These four are optional strings, and an absent one is written as an empty string, which the
    // constructor skips when reading.
    row.SealKey = c.seal_key.value_or(std::string());
    row.ColumnPipeSchedule = c.column_pipe_schedule.value_or(std::string());
    row.ColumnPipeSize = c.column_pipe_size.value_or(std::string());
    row.LineshaftMaterial = c.lineshaft_material.value_or(std::string());

    // The flag is stored beside the number because value_or turns an absent value into 0.0, which
    // could also be a real entry.
    row.Discharge_CV_set = bool(c.discharge_cv);
    row.Discharge_CV = c.discharge_cv.value_or(0.0);
    write_optional(c.suction_pressure, PRESSURE, row.SuctionPressure, row.SuctionPressure_unit,
                   row.SuctionPressure_set);
    write_optional(c.setting_depth, LENGTH, row.SettingDepth, row.SettingDepth_unit, row.SettingDepth_set);
    write_optional(c.lineshaft_diameter, LENGTH, row.LineshaftDiameter, row.LineshaftDiameter_unit,
                   row.LineshaftDiameter_set);

    // Unlike the strings above, these two are plain assignments with no fallback value.
    row.CasingMaterial = c.casing_material;
    row.ImpellerMaterial = c.impeller_material;

    row.CalculatePLEV = c.get_calculate_plev();
    row.DesignPointLoad = c.get_design_point_load();
    store_value(c.get_max_working_pressure(), row.MaxWorkingPressure, row.MaxWorkingPressure_unit);
    row.SpeedAdjustedSearch = c.get_speed_adjusted_search();
    row.OverSpeedPercentage = c.get_overspeed_percentage();
    row.ImpellerConstraints = c.get_impeller_constraints();
    row.MaxPercentOfRunout = c.get_max_percent_of_runout();
    return row;
}

std::string criteria_state_create_statement()
{
    // The key comes first and each listed column is added after a comma, giving "...,
    // DesignPoint_Flow DOUBLE, DesignPoint_Flow_unit VARCHAR(32), ..." up to the closing bracket.
    // AUTO_INCREMENT is kept in the text here and removed by execute_sql when the database is
    // SQLite.
    std::string sql = "CREATE TABLE criteria_state ( id INTEGER PRIMARY KEY AUTO_INCREMENT";
    for (const auto& column : criteria_columns())
        sql += std::string(", ") + column.first + " " + column.second;
    return sql + " )";
}

void create_criteria_state_table(const std::string& connect_string)
{
    // Calling this again for a database that already has the table is harmless, since execute_sql
    // accepts a failed CREATE TABLE when the table is there.
    execute_sql(connect_string, criteria_state_create_statement());
}

std::int32_t write_criteria_state(const std::string& connect_string, std::shared_ptr<CPumpSelection> criteria)
{
    // The temporary serializer lives until the row has been built and inserted. The shared pointer
    // is moved into it, so the caller's object is not copied.
    return insert_row(connect_string, "criteria_state", criteria_serializer(std::move(criteria)).to_row());
}

std::shared_ptr<CPumpSelection> read_criteria_state(const std::string& connect_string, std::int32_t key)
{
    // The serializer is a temporary, but the criteria outlive it because the returned shared
    // pointer keeps its own share of the ownership.
    return criteria_serializer(read_row_by_key<CriteriaHolder>(connect_string, "criteria_state", key)).criteria();
}

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr
