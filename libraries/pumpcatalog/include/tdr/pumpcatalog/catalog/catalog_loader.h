#pragma once
// Loads a catalog of the legacy record format: header record, then a data record and a curve
// record per pump.

#include <tdr/pumpcatalog/catalog/legacy_records.h>

#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace catalog {

class catalog_loader {
public:
    struct check_result {
        bool ids_from_generator = true;
        bool all_ids_present = false;
        bool completed = false;
    };

    catalog_loader() : catalog_loader(true) {}
    explicit catalog_loader(bool default_logos) : default_logos(default_logos) {}
    virtual ~catalog_loader() = default;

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

private:
    std::vector<legacy_pump_record> records;
    std::vector<std::uint16_t> sync_speeds;
    std::vector<std::string> type_names;
    bool default_logos = true;
};

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
