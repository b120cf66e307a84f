#pragma once
// Turns the pump records of a legacy catalog into catalog pumps: kind, curves, properties in SI
// quantities, stages, flags, selection window, minimum flow, iso points, limits, motor list and
// non-overloading power.

#include <tdr/pumpcatalog/catalog/ini_file.h>
#include <tdr/pumpcatalog/catalog/legacy_records.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>

#include <boost/uuid/uuid.hpp>

#include <memory>
#include <string>
#include <vector>

class DiameterTrimmer;

namespace tdr {
namespace pump_catalog {

class CPump;
class CPumpCatalog;

namespace catalog {

// The catalog-wide values every pump of a legacy catalog needs.
class legacy_catalog_data {
public:
    legacy_catalog_data() = default;
    legacy_catalog_data(double npsh_affinity_exponent, double specific_speed_conversion, pumps::CEffRounder rounder)
        : npsh_affinity_exponent(npsh_affinity_exponent),
          specific_speed_conversion(specific_speed_conversion),
          eff_rounder(rounder)
    {
    }
    virtual ~legacy_catalog_data() = default;

    double npsh_affinity_exponent = 0.0;
    double specific_speed_conversion = 0.0;
    pumps::CEffRounder eff_rounder;
    std::int16_t convert_power_to_efficiency = 0;
    std::shared_ptr<CIniFile> settings;
};

class pump_loader {
public:
    // The catalog is not owned; it outlives the loader.
    pump_loader(std::shared_ptr<CPumpCatalog> catalog, std::vector<legacy_pump_record> records,
                legacy_catalog_data catalog_data, bool disc_pump_catalog, std::string catalog_folder);

    // One pump per record that has curves, in record order.
    std::vector<std::shared_ptr<CPump>> load_all();

    virtual std::shared_ptr<::DiameterTrimmer> make_trimmer(const legacy_pump_record& record);
    // Empty when no record has the id.
    virtual std::shared_ptr<CPump> load_by_id(const boost::uuids::uuid& id);
    // Empty for a record without curves; std::range_error for an index past the records.
    virtual std::shared_ptr<CPump> load_from_catalog(unsigned index);

    void read_stages(CPump& pump, const legacy_pump_record& record) const;
    void load_nol_power_table(CPump& pump) const;

private:
    void fill(CPump& pump, const legacy_pump_record& record) const;

    std::shared_ptr<CPumpCatalog> catalog;
    std::vector<legacy_pump_record> records;
    legacy_catalog_data catalog_data;
    bool disc_pump_catalog = false;
    std::string catalog_folder;
};

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
