/*
 * Builds a CPumpCatalog from a binary catalog file and the side files its settings name. load
 * calls build_catalog, where read_record_file first decodes the header and then a data and a curve
 * record per pump into records. The header and the settings then fill the catalog and legacy_data,
 * and pump_loader makes the pumps from these. Motor table, vertical turbine tables, couplings and
 * critics come from files sought in the catalog's folder. Members carry results from step to step,
 * so the order in build_catalog matters. check walks the same records but only gathers messages.
 */
#include <tdr/pumpcatalog/catalog/catalog_loader.h>

#include "record_bytes.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/catalog/archive_keys.h>
#include <tdr/pumpcatalog/catalog/binary_io.h>
#include <tdr/pumpcatalog/catalog/catalog_settings.h>
#include <tdr/pumpcatalog/catalog/indexeddocumentprovider.h>
#include <tdr/pumpcatalog/configuration/coupling_selector.h>
#include <tdr/pumpcatalog/critic_factory_collection.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/motors/motor_table.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/vertical_turbine/vertical_turbine_data.h>
#include <tdr/utility/error.h>
#include <tdr/utility/file_names.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/text_table.h>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace tdr {
namespace pump_catalog {
namespace catalog {

namespace {

using utility::general_error;
using utility::throw_logged;

constexpr std::uint32_t efficiency_show_tenths_bit = 0x100000;
constexpr std::uint32_t allow_iso_efficiency_bit = 0x400000;

// Curve record layout.
constexpr std::size_t iso_entry_size = 12;
constexpr int iso_entries = 20;
// The 20 iso entries of 12 bytes fill the 240 bytes before the first slot; slot c starts at 240 +
// 396 * c, so slot 2 is at 1032.
constexpr std::size_t first_slot = 240;
constexpr std::size_t slot_size = 396;
constexpr int slot_count = 80;
constexpr int points_per_curve = 20;
// Offsets within a slot. Each column holds 20 points, 4 bytes apiece except efficiency with 2:
// flow runs from 32 to 112, efficiency from 192 to 232, and the switch byte follows power at 392.
constexpr std::size_t flow_column = 32;
constexpr std::size_t head_column = 112;
constexpr std::size_t efficiency_column = 192;
constexpr std::size_t npshr_column = 232;
constexpr std::size_t power_column = 312;
constexpr std::size_t overall_switch = 392;

// Data record: five stage range entries of 12 bytes (int16 first, int16 last, float32 derate).
constexpr std::size_t stage_range_table = 224;
constexpr std::size_t stage_range_size = 12;

std::string header_error(const std::string& file_name)
{
    return "Could not process header record (" + file_name + ")";
}

std::string pump_error(const char* what, int j, const std::string& file_name)
{
    return std::string(what) + std::to_string(j) + " (" + file_name + ")";
}

const char* const data_record_error = "Could not process data record for pump ";
const char* const curve_record_error = "Could not process curve record for pump ";
const char* const old_curve_record_error = "Could not process old curve record for pump ";

// The synchronous speed a data record's speed index names; 9999 stands for none.
std::int32_t synch_speed_of(std::int16_t index, const std::vector<std::uint16_t>& speeds, const std::string& model)
{
    if (index == no_synch_speed) return no_synch_speed;
    if (index < 0 || std::size_t(index) >= speeds.size())
        throw_logged<general_error>("Synchronous speed index " + std::to_string(index) +
                                        " names no speed of the catalog for pump " + model,
                                    __FILE__, __LINE__);
    return speeds[std::size_t(index)];
}

const std::string& type_name_of(std::int16_t index, const std::vector<std::string>& names, const std::string& model)
{
    if (index < 0 || std::size_t(index) >= names.size())
        throw_logged<general_error>("Type index " + std::to_string(index) + " names no type of the catalog for pump " +
                                        model,
                                    __FILE__, __LINE__);
    return names[std::size_t(index)];
}


// A file the settings name, kept inside the catalog's folder: a plain name, or nothing.
boost::optional<std::string> catalog_side_file(const std::string& catalog_file, const std::string& name)
{
    // A catalog named without a folder gives an empty one here; the dot then stands for the
    // working directory.
    const std::string folder = catalog_folder_path(catalog_file);
    return utility::file_in_folder(folder.empty() ? std::string(".") : folder, name);
}

} // namespace

std::string settings_file_of(const std::string& catalog_file)
{
    return utility::without_extension(catalog_file) + ".ini";
}

// Must stay in lower case: build_catalog lowers the configured path before searching it for this
// name.
const char* const disc_tool_library_name = "disc_pump_catalog_tool.dll";

catalog_loader::~catalog_loader() = default;

// Replaces legacy_data as a whole, so whatever else belongs in it, such as the settings, has to be
// put in after this call.
void catalog_loader::apply_header(const legacy_catalog_header& h, CPumpCatalog& catalog)
{
    catalog.vortano_version = h.program_version;
    catalog.security = h.security;
    catalog.aodd_catalog = h.aodd_catalog();
    catalog.catalog_vendor = h.vendor;
    catalog.catalog_update_date = h.update_date;
    catalog.catalog_version = h.catalog_version;

    pumps::CEffRounder rounder;
    // The rounder takes the size of the precision without its sign, while any non-zero value
    // switches the display of tenths on: -5 gives 5 and true.
    rounder.iEffPrecTenths = std::abs(int(h.efficiency_precision));
    legacy_data = legacy_catalog_data(h.npsh_affinity_exponent, h.specific_speed_conversion, rounder);
    legacy_data.convert_power_to_efficiency = h.convert_power_to_efficiency;

    catalog.flags.set_speed_as_hz(h.speed_as_hz());
    // A negative tolerance would turn into a huge number when made unsigned, so it is raised to 0
    // first.
    catalog.flags.set_head_tolerance(std::uint32_t(std::max<int>(h.head_tolerance, 0)));
    catalog.flags.set_calc_duty_point_at_design_flow(h.design_flow_switch != 0);
    catalog.flags.set_efficiency_show_tenths(h.efficiency_precision != 0);
    catalog.flags.set_convert_power_to_efficiency(h.convert_power_to_efficiency == 1);
}

std::unique_ptr<CPumpCatalog> catalog_loader::load(const std::string& file_name, const pump_id_generator& generator)
{
    records.clear();
    std::unique_ptr<CPumpCatalog> catalog = build_catalog(file_name, generator);
    if (!catalog)
        throw_logged<general_error>("Failed to load the specified catalog file (" + file_name + ")", __FILE__,
                                    __LINE__);
    return catalog;
}

std::unique_ptr<CPumpCatalog> catalog_loader::build_catalog(const std::string& file_name,
                                                            const pump_id_generator& generator)
{
    auto catalog = std::make_unique<CPumpCatalog>();
    const legacy_catalog_header header = read_record_file(file_name, generator);
    catalog->file_name = file_name;
    apply_header(header, *catalog);

    auto settings = std::make_shared<CIniFile>();
    settings->Load(settings_file_of(file_name));
    // Has to follow apply_header, which replaces legacy_data, and precede
    // load_vertical_turbine_tables, which reads the table names from it.
    legacy_data.settings = settings;

    apply_catalog_settings(settings, *catalog, file_name, default_logos);
    motor_table_path = settings->GetString("MOTOR", "Path");
    critics_file = settings->GetString("CATALOG", "critics");

    catalog->set_motor_table(load_motor_table(file_name));

    IndexedDocumentProvider documents(settings);
    documents.set_catalog_file(file_name, "");
    catalog->set_document_provider(documents);

    // The result is not looked at: on false, column_data is null and the catalog goes on without
    // these couplings.
    load_vertical_turbine_tables(file_name);

    const auto factory = read_motor_selector_factory(file_name, settings->GetString("MOTOR", "motor_selector_factory"));
    // A null factory makes the cast give null as well, so a catalog without a factory file just
    // gets no motor map here.
    if (const auto* keyed = dynamic_cast<const motors::keyed_motor_selector_factory*>(factory.get()))
        catalog->set_motor_map(keyed->motor_map());

    const bool disc_pump_catalog =
        boost::algorithm::to_lower_copy(settings->GetString("TOOLDLL", "Path")).find(disc_tool_library_name) !=
        std::string::npos;

    // The pump loader sees the catalog without owning it.
    std::shared_ptr<CPumpCatalog> view(catalog.get(), [](CPumpCatalog*) {});
    // The view's empty deleter leaves ownership with the unique_ptr, so nothing may use the view
    // once the returned catalog is gone.
    pump_loader pumps(view, records, legacy_data, disc_pump_catalog, catalog_folder_path(file_name));
    catalog->pumps = pumps.load_all();

    catalog->coupling_selector = make_coupling_selector(*catalog, file_name, *settings);

    catalog->critic_factories = make_critic_factories(*catalog, settings->GetDouble("NPSH", "SelectionRange", 0.1));
    return catalog;
}

// An empty path means the default table and the word None, in upper or lower case, means no table,
// returned as null. Any other text must name a readable file, otherwise it throws.
std::shared_ptr<const CMotorTable> catalog_loader::load_motor_table(const std::string& file_name) const
{
    if (motor_table_path.empty()) return CMotorTable::make_default();
    if (boost::algorithm::iequals(motor_table_path, "None")) return nullptr;
    const auto path = catalog_side_file(file_name, motor_table_path);
    std::ifstream in;
    if (path) in.open(*path);
    // Without a path the stream was never opened yet still tests as good, so the path is checked
    // separately.
    if (!path || !in)
        throw_logged<general_error>("Error opening motor table (" + path.value_or(motor_table_path) + ")", __FILE__,
                                    __LINE__);
    auto table = std::make_shared<CMotorTable>();
    if (table->parse(in) != 0)
        throw_logged<general_error>("Error loading motor table (" + *path + ")", __FILE__, __LINE__);
    return table;
}

std::shared_ptr<motors::motor_selector_factory>
catalog_loader::read_motor_selector_factory(const std::string& file_name, const std::string& factory_file) const
{
    if (factory_file.empty()) return nullptr;
    const auto path = catalog_side_file(file_name, factory_file);
    if (!path)
        throw_logged<general_error>("Motor selector factory file is not a plain file name: " + factory_file, __FILE__,
                                    __LINE__);
    std::ifstream in(*path);
    // Boost finds the class of an object loaded through a base pointer by its registered key, so
    // the keys have to be known before the archive is read.
    register_catalog_archive_keys();
    std::shared_ptr<motors::motor_selector_factory> factory;
    try {
        catalog_xml_iarchive archive(in);
        archive >> boost::serialization::make_nvp("motor_selector_factory", factory);
    } catch (const boost::archive::archive_exception&) {
        // Files written from a plain pointer are read the second way.
        in.clear();
        // The failed attempt has used up part of the stream and may have left it at its end; the
        // state is cleared before seeking, as a failed stream does not seek. An exception from
        // this second attempt goes to the caller.
        in.seekg(0);
        catalog_xml_iarchive archive(in);
        motors::motor_selector_factory* raw = nullptr;
        archive >> boost::serialization::make_nvp("motor_selector_factory", raw);
        factory.reset(raw);
    }
    return factory;
}

// Critics from the named file win; default_collection steps in when no file is named or the file
// yields an empty list.
critics::critic_factory_collection catalog_loader::make_critic_factories(const CPumpCatalog& catalog,
                                                                         double selection_range) const
{
    critics::critic_factory_collection collection;
    if (!critics_file.empty()) {
        const auto path = catalog_side_file(catalog.file_name, critics_file);
        // Opens the file once just to learn whether it can be read, so a wrong name is reported
        // before the archive is built, and as std::invalid_argument rather than general_error.
        if (!path || !std::ifstream(*path))
            throw_logged<std::invalid_argument>("catalog, critics specified in ini, but not found on disk: " +
                                                    path.value_or(critics_file),
                                                __FILE__, __LINE__);
        std::ifstream in(*path);
        register_catalog_archive_keys();
        catalog_xml_iarchive archive(in);
        archive >> boost::serialization::make_nvp("critic_factory_collection", collection);
    }
    if (collection.factories.empty())
        collection = critics::critic_factory_collection::default_collection(selection_range, catalog.flags);
    return collection;
}

// Returns true when no table is named and when both were read; one name without the other, a name
// that is not a plain file name or a failed read gives false.
bool catalog_loader::load_vertical_turbine_tables(const std::string& file_name)
{
    // Dropped first, so tables of an earlier load cannot reach this catalog.
    column_data.reset();
    if (!legacy_data.settings) return true;
    const std::string lineshafts = legacy_data.settings->GetString("VERTICAL_TURBINE", "lineshaft_table");
    const std::string pipes = legacy_data.settings->GetString("VERTICAL_TURBINE", "pipe_table");
    if (lineshafts.empty() && pipes.empty()) return true;
    if (lineshafts.empty() || pipes.empty()) return false;
    const auto lineshaft_file = catalog_side_file(file_name, lineshafts);
    const auto pipe_file = catalog_side_file(file_name, pipes);
    if (!lineshaft_file || !pipe_file) return false;
    // Damaged or missing tables leave the catalog without vertical-turbine couplings.
    try {
        column_data = vertical_turbine::make_column_data(*lineshaft_file, *pipe_file);
    } catch (const std::exception&) {
        column_data.reset();
        return false;
    }
    return column_data != nullptr;
}

namespace {

boost::optional<std::string> magnet_file_of(const CPumpCatalog& catalog, const std::string& file_name)
{
    const std::string name = catalog.power_settings_resource_map.get("Path");
    if (name.empty()) return boost::none;
    return catalog_side_file(file_name, name);
}

} // namespace

bool catalog_loader::has_magnet_data(const CPumpCatalog& catalog, const std::string& file_name) const
{
    const auto path = magnet_file_of(catalog, file_name);
    return path && static_cast<bool>(std::ifstream(*path));
}

// Reads the file twice: once as a tab-separated table for the result, once as text put into the
// catalog's power settings under MagneticFileData, which is why the catalog is not const.
std::shared_ptr<CTextTable> catalog_loader::read_magnet_data(CPumpCatalog& catalog,
                                                               const std::string& file_name) const
{
    const auto path = magnet_file_of(catalog, file_name);
    if (!path) return nullptr;
    auto table = std::make_shared<CTextTable>();
    table->Load(path->c_str(), '\t');
    std::ifstream in(*path);
    std::string text;
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of Windows line ends in place. It is removed here,
        // and each line, the last one included, is stored with a single newline behind it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line;
        text += '\n';
    }
    catalog.power_settings_resource_map.set("MagneticFileData", text);
    return table;
}

// Picks by what the catalog brings: both kinds together throw, column_data alone gives the
// vertical turbine selector, a magnet file alone the magnetic one, neither a null pointer.
std::shared_ptr<configuration::coupling_selector>
catalog_loader::make_coupling_selector(CPumpCatalog& catalog, const std::string& file_name, const CIniFile&) const
{
    const bool magnets = has_magnet_data(catalog, file_name);
    if (column_data && magnets)
        throw_logged<general_error>(
            "make_coupling_selector(): can't combine vertical turbine couplings with a magnetic drive coupling.",
            __FILE__, __LINE__);
    if (column_data) return std::make_shared<configuration::vertical_turbine_coupling_selector>(column_data);
    if (!magnets) return nullptr;
    auto selector = std::make_shared<configuration::magnetic_coupling_selector>();
    selector->hp_table = read_magnet_data(catalog, file_name);
    // Taken after read_magnet_data, so that the texts include the MagneticFileData it has just
    // stored.
    selector->settings = catalog.power_settings_resource_map.texts();
    return selector;
}

// Copies fields from fixed offsets. Most fields newer than version v keep the values rec came
// with, so the caller hands in a fresh record; type_names and sync_speeds must already hold the
// header's lists.
void catalog_loader::read_data_record(legacy_pump_record& rec, const unsigned char* bytes, int v,
                                      const pump_id_generator& generator) const
{
    const record_bytes r(bytes, legacy_data_record_size);

    rec.model = r.text(0, 40);
    rec.type_name = type_name_of(r.i16(40), type_names, rec.model);
    rec.synch_speed = synch_speed_of(r.i16(42), sync_speeds, rec.model);
    rec.note_number = r.i16(44);
    rec.test_speed = r.u16(46);

    for (std::size_t k = 0; k < rec.selection_window.size(); ++k) {
        // Each point takes 8 bytes, so point 1 has its flow at 56 and its second number at 60; a
        // negative flow is raised to 0.
        const double flow = r.f32(48 + 8 * k);
        rec.selection_window[k] = {flow < 0.0 ? 0.0 : flow, r.f32(52 + 8 * k)};
    }

    rec.max_speed = r.u16(88);
    rec.min_speed = r.u16(90);
    // A speed limit of 0 means none was given; the test speed takes its place.
    if (rec.max_speed == 0) rec.max_speed = rec.test_speed;
    if (rec.min_speed == 0) rec.min_speed = rec.test_speed;

    rec.min_stages = r.i16(92);
    rec.max_stages = r.i16(94);
    // No upper limit means a single stage, whatever the lower limit says.
    if (rec.max_stages == 0) rec.min_stages = rec.max_stages = 1;

    rec.vendor_id = r.text(96, 16);
    rec.impeller_id = r.text(112, 16);
    // The order must match the record: entry k is read from 128 + 4 * k, so us_cut_increment comes
    // from 128 and eye_area from 172, and the next field starts at 176.
    double* const numbers[] = {&rec.us_cut_increment,        &rec.metric_cut_increment,    &rec.min_flow,
                               &rec.suction_diameter_us,     &rec.discharge_diameter_us,   &rec.suction_diameter_metric,
                               &rec.discharge_diameter_metric, &rec.specific_speed,       &rec.suction_specific_speed,
                               &rec.sphere_size,             &rec.power_limit,             &rec.eye_area};
    for (std::size_t k = 0; k < 12; ++k) *numbers[k] = r.f32(128 + 4 * k);
    rec.max_temperature = r.i16(176);
    rec.max_pressure = r.i16(178);
    rec.max_lateral = r.f32(184);
    rec.bowl_size = r.f32(188);
    rec.thrust_factor = r.f32(192);

    const std::uint32_t flags = r.u32(196);
    // Below version 80 the word counts only as on or off, so any non-zero value, say 0x200,
    // becomes bit 0 alone.
    rec.flag_bits = v >= 80 ? flags : (flags != 0 ? 1u : 0u);
    // Shown tenths follow the catalog's efficiency precision, not the record.
    rec.flag_bits &= ~efficiency_show_tenths_bit;

    rec.stage_ranges.clear();
    for (std::size_t k = 0; k < 5; ++k) {
        const std::size_t at = stage_range_table + stage_range_size * k;
        const legacy_stage_range range{r.i16(at), r.i16(at + 2), r.f32(at + 4)};
        // An entry with neither a derate nor a last stage ends the table; entries behind it are
        // ignored even if filled.
        if (range.eff_derate == 0.0 && range.last == 0) break;
        rec.stage_ranges.push_back(range);
    }

    if (v >= 82) rec.aodd_option_bits = r.u32(284);
    if (v >= 86) {
        rec.motor_standard = r.text(288, 128);
        rec.motor_enclosure = r.text(416, 128);
    }

    if (v >= 87) {
        std::copy(r.data() + 544, r.data() + 560, rec.id.begin());
        rec.date_modified = legacy_date_to_seconds(r.text(560, 48));
    } else {
        // Only catalogs below version 87 need the generator, which is called once per pump in file
        // order.
        if (!generator)
            throw_logged<general_error>("Catalog does not contain pump ID's & no id generator supplied.", __FILE__,
                                        __LINE__);
        rec.id = generator();
    }

    // The two number lists of version 89 (offsets 608 and 2608) carry nothing the program uses.

    if (v >= 90) {
        rec.bowl_height = length_quantity::from_value(r.f64(4608));
        rec.mass = mass_quantity::from_value(r.f64(4616));
        rec.shaft_mass = mass_quantity::from_value(r.f64(4624));
        rec.shaft_diameter = length_quantity::from_value(r.f64(4632));
    }

    rec.column_max_nominal_size_inches.clear();
    rec.column_max_nominal_size_mm.clear();
    rec.column_min_nominal_size_inches.clear();
    rec.column_min_nominal_size_mm.clear();
    rec.lineshaft_min_diameter = boost::none;
    rec.lineshaft_max_diameter = boost::none;
    if (v >= 91) {
        rec.column_max_nominal_size_inches = r.text(4640, 64);
        rec.column_max_nominal_size_mm = r.text(4704, 64);
        rec.column_min_nominal_size_inches = r.text(4768, 64);
        rec.column_min_nominal_size_mm = r.text(4832, 64);
        // A separate byte says whether the diameter is present, so a missing one stays none
        // instead of becoming 0.
        if (r.u8(4896) != 0) rec.lineshaft_min_diameter = length_quantity::from_value(r.f64(4904));
        if (r.u8(4912) != 0) rec.lineshaft_max_diameter = length_quantity::from_value(r.f64(4920));
    }

    // The version tests add up: a record of version 96 takes the motor key, circulator mode, motor
    // powers and relationship key, while the fields tested for 97 and above stay untouched.
    if (v >= 92) rec.motor_key = r.text(4928, 32);
    if (v >= 93) rec.circulator_mode = r.i32(4960);
    if (v >= 95) {
        rec.min_motor_power_hp = r.f32(4972);
        rec.max_motor_power_hp = r.f32(4976);
        rec.min_motor_power_kw = r.f32(4980);
        rec.max_motor_power_kw = r.f32(4984);
    }
    if (v >= 96) rec.pump_relationship_key = r.text(4988, 132);
    if (v >= 97) rec.min_speed_eff_derate = r.f64(5120);
    if (v >= 98) {
        rec.min_iso_power_display_hp = r.f32(5128);
        rec.max_iso_power_display_hp = r.f32(5132);
        rec.min_iso_power_display_kw = r.f32(5136);
        rec.max_iso_power_display_kw = r.f32(5140);
    }
    if (v >= 99) rec.rated_flow = r.f32(5144);
    if (v >= 101) rec.selectable_area_lower_buffer_percentage = r.f32(5148);
}

// Replaces the iso points and curves of rec and may add to its flag bits, so read_data_record,
// which assigns flag_bits, has to run before it.
void catalog_loader::read_curve_record(legacy_pump_record& rec, const unsigned char* bytes, int v) const
{
    const record_bytes r(bytes, legacy_curve_record_size);

    rec.iso_points.clear();
    for (int k = 0; k < iso_entries; ++k) {
        const std::size_t at = iso_entry_size * std::size_t(k);
        const double flow = r.f32(at + 8);
        if (flow == 0.0) break;
        const int field = r.i16(at);
        IsoPoint p;
        // From version 83 efficiency and type have fields of their own. Below that one number
        // holds both: 17500 gives type 1 and 7500, -7500 gives type 2 and 7500, and 7500 gives
        // type 0, each ending up as 75 after the scaling.
        if (v >= 83) {
            p.Eff = field;
            p.Type = r.i16(at + 2);
        } else if (field > 10000) {
            p.Type = 1;
            p.Eff = field - 10000;
        } else if (field < 0) {
            p.Type = 2;
            p.Eff = -field;
        } else {
            p.Type = 0;
            p.Eff = field;
        }
        p.Eff *= 0.01;
        p.Flo = flow_quantity::from_value(units::gpm.to_base(flow));
        // Iso points are converted from gpm and feet to base units here; the curve points further
        // down keep the numbers as stored.
        p.Head = length_quantity::from_value(units::ft.to_base(r.f32(at + 4)));
        rec.iso_points.push_back(p);
    }

    // Slot 0 whatever its type: efficiency without power at its second point allows iso
    // efficiency lines.
    if (r.i16(first_slot + efficiency_column + 2) != 0 && r.f32(first_slot + power_column + 4) == 0.0)
        rec.flag_bits |= allow_iso_efficiency_bit;

    // Up to version 87 slots beyond the tenth are not looked at. Used slots lie together at the
    // front, as counting stops at the first type byte of 0.
    const int max_curves = v <= 87 ? 10 : slot_count;
    int count = 0;
    while (count < max_curves && r.u8(first_slot + slot_size * std::size_t(count)) != 0) ++count;

    rec.curves.clear();
    // Curves of type S that store 0 repeat the last non-zero value of that type: 9.5, 0, 0, 8 is
    // read as 9.5, 9.5, 9.5, 8.
    double remembered_diameter = 0.0;
    for (int c = 0; c < count; ++c) {
        const std::size_t slot = first_slot + slot_size * std::size_t(c);
        legacy_curve_record curve;
        curve.curve_type = static_cast<char>(r.u8(slot));
        if (curve.curve_type == 'L') {
            curve.label = r.text(slot + 4, 28);
        } else {
            const double value = r.f32(slot + 4);
            // The sign carries the unit and the magnitude the value: -240 means 240 in non-US
            // units.
            curve.us_units = value >= 0.0;
            curve.value = RoundTo7Digits(std::fabs(value));
            curve.speed = r.u16(slot + 8);
            if (curve.curve_type == 'S') {
                if (curve.value != 0.0)
                    remembered_diameter = curve.value;
                else
                    curve.value = remembered_diameter;
            }
        }

        const bool overall = r.u8(slot + overall_switch) != 0;
        for (int k = 0; k < points_per_curve; ++k) {
            const std::size_t at = 4 * std::size_t(k);
            const double head = r.f32(slot + head_column + at);
            if (head == 0.0) break;
            legacy_curve_point p;
            p.flow = r.f32(slot + flow_column + at);
            p.head = head;
            p.npshr = r.f32(slot + npshr_column + at);
            // Stored in hundredths with a sign that is dropped: -7525 gives 75.25.
            const double efficiency = std::fabs(r.i16(slot + efficiency_column + 2 * std::size_t(k)) * 0.01);
            const double power = r.f32(slot + power_column + at);
            if (overall) {
                p.overall_efficiency = efficiency;
                p.input_power = power;
            } else {
                p.efficiency = efficiency;
                p.power = power;
            }
            curve.points.push_back(p);
        }
        if (curve.points.empty()) {
            // Logged only; the empty curve is still added, so curves keep the numbering of their
            // slots.
            utility::log_error("Expected at least one point on the curve.", __FILE__, __LINE__);
        } else {
            // The shut-off point carries neither efficiency nor power.
            legacy_curve_point& shut_off = curve.points.front();
            shut_off.efficiency = shut_off.overall_efficiency = shut_off.power = shut_off.input_power = 0.0;
        }
        rec.curves.push_back(std::move(curve));
    }
}

void catalog_loader::read_old_curve_record(legacy_pump_record& rec, const unsigned char* old_bytes, int v) const
{
    // Once converted the bytes follow the current layout, but v still decides the iso coding and
    // the slot limit.
    const std::vector<unsigned char> current = convert_old_curve_record(old_bytes);
    read_curve_record(rec, current.data(), v);
}

// Expects the header as the first record and then, for each pump, a data record followed by a
// curve record. A record that cannot be read ends the load with an exception.
legacy_catalog_header catalog_loader::read_record_file(const std::string& file_name,
                                                       const pump_id_generator& generator)
{
    // A loader serves one load; a second call starts from empty lists.
    records.clear();
    sync_speeds.clear();
    type_names.clear();

    CBinaryDiskIO io(file_name);
    std::vector<unsigned char> header_bytes(legacy_header_size, 0);
    if (io.ReadFirst(header_bytes.data(), legacy_header_size) == 0)
        throw_logged<general_error>(header_error(file_name), __FILE__, __LINE__);
    const legacy_catalog_header header = read_header_record(header_bytes.data());
    const int v = header.version;
    // read_data_record looks its indexes up in these members, so they are filled before the first
    // pump.
    sync_speeds = header.sync_speeds;
    type_names = header.type_names;

    std::vector<unsigned char> data(legacy_data_record_size);
    std::vector<unsigned char> curves(v < 100 ? legacy_old_curve_record_size : legacy_curve_record_size);
    for (int j = 0; j < header.pump_count; ++j) {
        // Decoding writes only the bytes a record has; without the reset a short one would show
        // the previous pump's values at its end.
        std::fill(data.begin(), data.end(), 0);
        if (io.ReadNext(data.data(), int(data.size())) < 1)
            throw_logged<general_error>(pump_error(data_record_error, j, file_name), __FILE__, __LINE__);
        legacy_pump_record rec;
        read_data_record(rec, data.data(), v, generator);

        std::fill(curves.begin(), curves.end(), 0);
        if (io.ReadNext(curves.data(), int(curves.size())) < 1)
            throw_logged<general_error>(
                pump_error(v < 100 ? old_curve_record_error : curve_record_error, j, file_name), __FILE__, __LINE__);
        if (v < 100)
            read_old_curve_record(rec, curves.data(), v);
        else
            read_curve_record(rec, curves.data(), v);
        // Catalogs of version 70 and older keep no stage ranges.
        if (v <= 70) rec.stage_ranges.clear();
        records.push_back(std::move(rec));
    }
    return header;
}

// Walks the catalog without building pumps or changing the loader. An unreadable header or data
// record adds a message and returns the starting values; an unreadable curve record throws.
catalog_loader::check_result catalog_loader::check(const std::string& file_name, std::vector<std::string>& messages)
{
    const check_result start{true, false, false};
    CBinaryDiskIO io(file_name);
    std::vector<unsigned char> header_bytes(legacy_header_size, 0);
    if (io.ReadFirst(header_bytes.data(), legacy_header_size) == 0) {
        messages.push_back(header_error(file_name));
        return start;
    }
    const legacy_catalog_header header = read_header_record(header_bytes.data());
    const int v = header.version;

    bool every_pump_has_id = true;
    std::vector<unsigned char> data(legacy_data_record_size);
    std::vector<unsigned char> curves(v > 99 ? legacy_curve_record_size : legacy_old_curve_record_size);
    for (int j = 0; j < header.pump_count; ++j) {
        std::fill(data.begin(), data.end(), 0);
        if (io.ReadNext(data.data(), int(data.size())) < 1) {
            messages.push_back(pump_error(data_record_error, j, file_name));
            return start;
        }
        const record_bytes r(data.data(), data.size());
        // For a record too short to reach the 16 id bytes at 544, the zeros filled in above count
        // as a null id.
        if (std::all_of(data.begin() + 544, data.begin() + 560, [](unsigned char b) { return b == 0; })) {
            const std::int16_t type_index = r.i16(40);
            const std::int16_t speed_index = r.i16(42);
            // An index out of range yields an empty name, and a speed of 0 below, where the
            // loading functions throw, so the message is still written.
            const std::string type = type_index >= 0 && std::size_t(type_index) < header.type_names.size()
                                         ? header.type_names[std::size_t(type_index)]
                                         : std::string();
            std::int32_t speed = 0;
            if (speed_index == no_synch_speed)
                speed = no_synch_speed;
            else if (speed_index >= 0 && std::size_t(speed_index) < header.sync_speeds.size())
                speed = header.sync_speeds[std::size_t(speed_index)];
            messages.push_back("Pump has a null id: Model: " + r.text(0, 40) + "  Type: " + type +
                               "  Synch Speed: " + std::to_string(speed));
            every_pump_has_id = false;
        }
        std::fill(curves.begin(), curves.end(), 0);
        if (io.ReadNext(curves.data(), int(curves.size())) < 1)
            throw_logged<general_error>(
                pump_error(v > 99 ? curve_record_error : old_curve_record_error, j, file_name), __FILE__, __LINE__);
    }
    // The first value tells that the version lies below 87, where loading needs an id generator;
    // the last tells that the walk reached the final pump.
    return {v < 87, every_pump_has_id, true};
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
