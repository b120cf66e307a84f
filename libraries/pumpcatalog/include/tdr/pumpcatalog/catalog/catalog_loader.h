#pragma once
// Loads a catalog of the legacy record format: header record, then a data record and a curve
// record per pump.

#include <tdr/pumpcatalog/catalog/legacy_records.h>
#include <tdr/pumpcatalog/catalog/pump_loader.h>

#include <memory>
#include <string>
#include <vector>

class CMotorTable;
class CTextTable;
class CIniFile;

namespace tdr {
namespace pump_catalog {

class CPumpCatalog;
namespace critics {
struct critic_factory_collection;
}
namespace motors {
class motor_selector_factory;
}
namespace configuration {
class coupling_selector;
}
namespace vertical_turbine {
class column_data;
}

namespace catalog {

// File name of an outside disc-pump maker's catalog tool library.
extern const char* const disc_tool_library_name;

// The settings file beside a catalog: its path with the file name's extension replaced by ".ini".
std::string settings_file_of(const std::string& catalog_file);

class catalog_loader {
public:
    struct check_result {
        bool ids_from_generator = true;
        bool all_ids_present = false;
        bool completed = false;
    };

    catalog_loader() : catalog_loader(true) {}
    explicit catalog_loader(bool default_logos) : default_logos(default_logos) {}
    virtual ~catalog_loader();

    // The catalog of the file, owned by the caller. Failures are logged and thrown with their texts.
    std::unique_ptr<CPumpCatalog> load(const std::string& file_name, const pump_id_generator& generator);

    // Reads the header and every pump's records into `records`; returns the header. Failures
    // are logged and thrown with their texts.
    legacy_catalog_header read_record_file(const std::string& file_name, const pump_id_generator& generator);

    // Walks the records without building anything; what is wrong goes to messages.
    check_result check(const std::string& file_name, std::vector<std::string>& messages);

    void read_data_record(legacy_pump_record& record, const unsigned char* bytes, int v,
                          const pump_id_generator& generator) const;
    // bytes in the current layout.
    void read_curve_record(legacy_pump_record& record, const unsigned char* bytes, int v) const;
    void read_old_curve_record(legacy_pump_record& record, const unsigned char* old_bytes, int v) const;

    const std::vector<legacy_pump_record>& get_records() const { return records; }
    const std::vector<std::uint16_t>& get_sync_speeds() const { return sync_speeds; }
    const std::vector<std::string>& get_type_names() const { return type_names; }
    const legacy_catalog_data& get_legacy_data() const { return legacy_data; }

    // The settings' [MOTOR] Path: empty gives the built-in table, "None" no table, otherwise a
    // file of that plain name in the catalog's folder.
    std::shared_ptr<const CMotorTable> load_motor_table(const std::string& file_name) const;
    std::shared_ptr<motors::motor_selector_factory> read_motor_selector_factory(const std::string& file_name,
                                                                               const std::string& factory_file) const;
    critics::critic_factory_collection make_critic_factories(const CPumpCatalog& catalog, double selection_range) const;

    // The lineshaft archive and column pipe table of [VERTICAL_TURBINE] into column_data. True
    // when the catalog names neither or both load; missing or damaged files only give false.
    bool load_vertical_turbine_tables(const std::string& file_name);
    // Whether [POWER] Path names a file in the catalog's folder.
    bool has_magnet_data(const CPumpCatalog& catalog, const std::string& file_name) const;
    // The tab-separated magnet table; its whole text also goes into the catalog's power
    // settings as "MagneticFileData".
    std::shared_ptr<CTextTable> read_magnet_data(CPumpCatalog& catalog, const std::string& file_name) const;
    // Vertical-turbine couplings from column_data, or magnetic drives from the magnet table, or none.
    std::shared_ptr<configuration::coupling_selector> make_coupling_selector(CPumpCatalog& catalog,
                                                                             const std::string& file_name,
                                                                             const CIniFile& settings) const;
    const std::shared_ptr<vertical_turbine::column_data>& get_column_data() const { return column_data; }

private:
    std::unique_ptr<CPumpCatalog> build_catalog(const std::string& file_name, const pump_id_generator& generator);
    // The header's texts, flags and catalog-wide values into the catalog and legacy_data.
    void apply_header(const legacy_catalog_header& header, CPumpCatalog& catalog);

    legacy_catalog_data legacy_data;
    std::string critics_file;
    std::string motor_table_path;
    std::vector<legacy_pump_record> records;
    std::vector<std::uint16_t> sync_speeds;
    std::vector<std::string> type_names;
    std::shared_ptr<vertical_turbine::column_data> column_data;
    bool default_logos = true;
};

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
