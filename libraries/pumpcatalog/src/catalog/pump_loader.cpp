#include <tdr/pumpcatalog/catalog/pump_loader.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/diameter_trimmer.h>
#include <tdr/pumpcatalog/catalog/legacy_curves.h>
#include <tdr/pumpcatalog/catalog/nol_table_files.h>
#include <tdr/pumpcatalog/motors/motor_table.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pump_factory.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/pumps/pump_flags_utils.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>

#include <cmath>
#include <stdexcept>

namespace tdr {
namespace pump_catalog {
namespace catalog {

namespace {

template <class Q, class Unit>
boost::optional<Q> when_set(double value, const Unit& unit)
{
    if (value == 0.0) return boost::none;
    return Q::from_value(unit.to_base(value));
}

// A negative record value is the magnitude in the metric unit, a positive one in the US unit.
template <class Q, class Unit>
boost::optional<Q> signed_units(double value, const Unit& metric, const Unit& us)
{
    if (value == 0.0) return boost::none;
    return Q::from_value(value < 0.0 ? metric.to_base(-value) : us.to_base(value));
}

boost::optional<pumps::specific_speed> specific_speed_of(double value, double conversion)
{
    if (value == 0.0) return boost::none;
    return pumps::specific_speed(std::fabs(RoundTo7Digits(value)), conversion, value < 0.0 ? 1 : 0);
}

unsigned whole_rpm(const pumps::optional_speed& speed)
{
    if (!speed) return no_synch_speed;
    return static_cast<unsigned>(std::lround(units::rpm.from_base(speed->value())));
}

} // namespace

pump_loader::pump_loader(std::shared_ptr<CPumpCatalog> catalog, std::vector<legacy_pump_record> records,
                         legacy_catalog_data catalog_data, bool disc_pump_catalog, std::string catalog_folder)
    : catalog(std::move(catalog)),
      records(std::move(records)),
      catalog_data(std::move(catalog_data)),
      disc_pump_catalog(disc_pump_catalog),
      catalog_folder(std::move(catalog_folder))
{
}

std::vector<std::shared_ptr<CPump>> pump_loader::load_all()
{
    std::vector<std::shared_ptr<CPump>> pumps;
    for (unsigned index = 0; index < records.size(); ++index)
        if (auto pump = load_from_catalog(index)) pumps.push_back(std::move(pump));
    return pumps;
}

std::shared_ptr<::DiameterTrimmer> pump_loader::make_trimmer(const legacy_pump_record& record)
{
    return std::make_shared<::DiameterTrimmer>(UnitValue<LENGTH>(4, RoundTo7Digits(record.us_cut_increment)),
                                               UnitValue<LENGTH>(3, RoundTo7Digits(record.metric_cut_increment)));
}

std::shared_ptr<CPump> pump_loader::load_by_id(const boost::uuids::uuid& id)
{
    for (unsigned index = 0; index < records.size(); ++index)
        if (records[index].id == id) return load_from_catalog(index);
    return nullptr;
}

std::shared_ptr<CPump> pump_loader::load_from_catalog(unsigned index)
{
    if (index >= records.size())
        utility::throw_logged<std::range_error>("load_from_catalog(...) index out of range", __FILE__, __LINE__);
    const legacy_pump_record& record = records[index];
    if (record.curves.empty()) return nullptr;

    std::shared_ptr<CPump> pump = make_pump(catalog->aodd_catalog, record, disc_pump_catalog);
    fill(*pump, record);
    if (pump->get_hydraulics().Curves.empty())
        utility::throw_logged<std::domain_error>("Pump with no curves.", __FILE__, __LINE__);
    pump->set_eff_rounder(catalog_data.eff_rounder);
    return pump;
}

void pump_loader::fill(CPump& pump, const legacy_pump_record& r) const
{
    PumpProperties& props = pump.props;

    const unsigned test = r.test_speed;
    const unsigned max = r.max_speed != 0 ? r.max_speed : test;
    const unsigned min = r.min_speed != 0 ? r.min_speed : test;

    props.cut_increment_us = when_set<length_quantity>(r.us_cut_increment, units::in);
    props.cut_increment_metric = when_set<length_quantity>(r.metric_cut_increment, units::mm);

    legacy_curve_settings curve_settings;
    curve_settings.test_rpm = test;
    curve_settings.min_rpm = min;
    curve_settings.max_rpm = max;
    curve_settings.cut_increment_us = props.cut_increment_us;
    curve_settings.cut_increment_metric = props.cut_increment_metric;
    curve_settings.aodd_catalog = catalog->aodd_catalog;
    curve_settings.speed_as_hz = catalog->flags.speed_as_hz();
    const std::shared_ptr<pumps::pump_curve_container> container = make_legacy_curve_container(r, curve_settings);
    pump.set_curves(container);

    props.npsh_affinity_exponent = RoundTo7Digits(catalog_data.npsh_affinity_exponent);
    props.company = catalog->catalog_vendor;
    props.catalog = catalog->get_catalog_name();
    props.catalog_version = catalog->catalog_version;
    props.size = r.model;
    props.mfg_type = r.type_name;
    props.vendor_id = r.vendor_id;
    props.impeller_id = r.impeller_id;
    props.note_language_map = catalog->get_pump_note_entry(r.note_number);

    props.suction_diameter_us = when_set<length_quantity>(RoundTo7Digits(r.suction_diameter_us), units::in);
    props.suction_diameter_metric = when_set<length_quantity>(RoundTo7Digits(r.suction_diameter_metric), units::mm);
    props.discharge_diameter_us = when_set<length_quantity>(RoundTo7Digits(r.discharge_diameter_us), units::in);
    props.discharge_diameter_metric =
        when_set<length_quantity>(RoundTo7Digits(r.discharge_diameter_metric), units::mm);
    props.sphere_size = signed_units<length_quantity>(r.sphere_size, units::mm, units::in);
    props.max_temperature =
        signed_units<temperature_quantity>(r.max_temperature, units::celsius, units::fahrenheit);
    props.max_pressure = signed_units<pressure_quantity>(r.max_pressure, units::kPa, units::psi);
    props.max_lateral = signed_units<length_quantity>(r.max_lateral, units::mm, units::in);
    props.bowl_size = signed_units<length_quantity>(r.bowl_size, units::mm, units::in);
    props.power_limit = signed_units<power_quantity>(r.power_limit, units::kw, units::horsepower);
    props.eye_area = signed_units<area_quantity>(r.eye_area, units::square_mm, units::square_inches);
    // The same unit as the curve points' thrust factors, so that the property shows what the
    // thrust calculations use.
    props.thrust_factor = make_point_thrust_factor(r.thrust_factor);
    pump.pump_specific_speed = specific_speed_of(r.specific_speed, catalog_data.specific_speed_conversion);
    pump.suction_specific_speed = specific_speed_of(r.suction_specific_speed, catalog_data.specific_speed_conversion);

    if (pump.is_pump_type('A')) static_cast<AODD_Pump&>(pump).options = std::int32_t(r.aodd_option_bits);

    if (const auto table = catalog->get_motor_table())
        pump.set_mfg_motor_list(table->find_list(r.motor_standard, r.motor_enclosure));

    pumps::pump_flags flags = pump.get_pump_flags();
    if (catalog_data.convert_power_to_efficiency != 0) flags.convert_power_to_efficiency = true;
    pump.set_pump_flags(flags);

    read_stages(pump, r);

    flags = pump.get_pump_flags();
    pumps::flags_from_bits(r.flag_bits, flags);
    if (pump.get_hydraulics().Curves.size() < 2) flags.allow_iso_efficiency = false;
    flags.efficiency_show_tenths = catalog_data.eff_rounder.iEffPrecTenths == 1;
    pump.set_pump_flags(flags);
    pump.set_eff_rounder(catalog_data.eff_rounder);

    calcs::pump_hydraulics hydraulics = pump.get_hydraulics();
    hydraulics.SelCurve.clear();
    for (const auto& corner : r.selection_window)
        hydraulics.SelCurve.push_back(calcs::selection_window_point::from_us_values(corner));
    if (r.min_flow > 0.0)
        hydraulics.MinFlow = calcs::minimum_flow(r.min_flow);
    else if (r.min_flow < 0.0)
        hydraulics.MinFlow = calcs::minimum_flow(flow_quantity::from_value(units::gpm.to_base(-r.min_flow)));
    else
        hydraulics.MinFlow = calcs::minimum_flow();
    for (const IsoPoint& p : r.iso_points) hydraulics.IsoWork.push_back(p);
    container->set_hydraulics(hydraulics);

    pump.set_id(r.id);
    pump.date_modified = r.date_modified;

    const bool has_column_limits = !r.column_max_nominal_size_inches.empty() || !r.column_max_nominal_size_mm.empty() ||
                                   !r.column_min_nominal_size_inches.empty() || !r.column_min_nominal_size_mm.empty();
    const auto non_zero = [](const boost::optional<length_quantity>& d) { return d && d->value() != 0.0; };
    if (has_column_limits || non_zero(r.lineshaft_min_diameter) || non_zero(r.lineshaft_max_diameter))
        pump.vt_config_constraints =
            pumps::vt_config_constraints(r.column_max_nominal_size_inches, r.column_max_nominal_size_mm,
                                         r.column_min_nominal_size_inches, r.column_min_nominal_size_mm,
                                         r.lineshaft_max_diameter, r.lineshaft_min_diameter);

    pump.motor_key = r.motor_key;
    pump.circulator_mode = r.circulator_mode;

    props.min_motor_power_hp = when_set<power_quantity>(r.min_motor_power_hp, units::horsepower);
    props.max_motor_power_hp = when_set<power_quantity>(r.max_motor_power_hp, units::horsepower);
    props.min_iso_power_display_hp = when_set<power_quantity>(r.min_iso_power_display_hp, units::horsepower);
    props.max_iso_power_display_hp = when_set<power_quantity>(r.max_iso_power_display_hp, units::horsepower);
    props.min_motor_power_kw = when_set<power_quantity>(r.min_motor_power_kw, units::kw);
    props.max_motor_power_kw = when_set<power_quantity>(r.max_motor_power_kw, units::kw);
    props.min_iso_power_display_kw = when_set<power_quantity>(r.min_iso_power_display_kw, units::kw);
    props.max_iso_power_display_kw = when_set<power_quantity>(r.max_iso_power_display_kw, units::kw);
    props.min_motor_power = power_quantity::from_value(0.0);
    props.max_motor_power = power_quantity::from_value(0.0);

    pump.pump_relationship_key = r.pump_relationship_key;
    pump.min_speed_eff_derate = r.min_speed_eff_derate;
    props.rated_flow = when_set<flow_quantity>(r.rated_flow, units::gpm);

    load_nol_power_table(pump);

    const auto nol = catalog->get_maximum_nol_power(whole_rpm(pump.get_curves().synch_speed()));
    pump.set_maximum_nol_power(nol);

    if (r.selectable_area_lower_buffer_percentage >= 0.0)
        pump.set_selectable_area_lower_buffer(r.selectable_area_lower_buffer_percentage);
}

void pump_loader::read_stages(CPump& pump, const legacy_pump_record& r) const
{
    auto& stages = pump.stages;
    for (const legacy_stage_range& range : r.stage_ranges) {
        boost::optional<double> derate;
        if (range.eff_derate != 0.0) derate = range.eff_derate;
        // A count of 0 or less names no stage; the counts are 16-bit in the file.
        for (std::int32_t count = range.first; count <= range.last; ++count)
            if (count > 0) stages.emplace(std::uint32_t(count), pumps::stage(derate, boost::none));
    }
    std::int32_t wanted_min = r.min_stages != 0 ? r.min_stages : 1;
    std::int32_t wanted_max = r.max_stages != 0 ? r.max_stages : 1;
    if (!stages.empty()) {
        if (std::int64_t(stages.begin()->first) <= wanted_min && std::int64_t(stages.rbegin()->first) >= wanted_max)
            return;
    } else if (wanted_max < wanted_min) {
        wanted_max = wanted_min;
    }
    for (std::int32_t count = std::max(wanted_min, 1); count <= wanted_max; ++count)
        stages.emplace(std::uint32_t(count), pumps::stage());
}

void pump_loader::load_nol_power_table(CPump& pump) const
{
    pump.nol_power_table.clear();
    if (!pump.props.rated_flow) return;
    const unsigned synch = whole_rpm(pump.get_curves().synch_speed());
    const double rated_gpm = units::gpm.from_base(pump.props.rated_flow->value());
    catalog::load_nol_power_table(pump.nol_power_table, catalog_folder,
                                  {nol_table_file_name_from_id(pump.get_id()),
                                   nol_table_file_name_from_properties(pump.props.mfg_type, pump.props.size, synch,
                                                                       rated_gpm, pump.props.impeller_id)});
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
