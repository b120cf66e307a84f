#pragma once
// Where a legacy catalog keeps a pump's non-overloading power table: a file in the folder
// "NOL_Power_Tables" beside the catalog, named after the pump's id or after its properties.

#include <boost/uuid/uuid.hpp>

#include <string>
#include <vector>

class NOLPowerTable;

namespace tdr {
namespace pump_catalog {

class CPump;

namespace catalog {

// Each of \/:?"<>|., ^ becomes '-'.
std::string sanitize_file_name(const std::string& name);

// The id's 32 hexadecimal digits without dashes, then ".noltbl".
std::string nol_table_file_name_from_id(const boost::uuids::uuid& id);

// Type, size, speed (left out when 0), whole gpm (left out unless above 0) and impeller id
// (left out when empty), joined by "__", sanitised, then ".noltbl".
std::string nol_table_file_name_from_properties(const std::string& mfg_type, const std::string& size,
                                                unsigned sync_rpm, double rated_flow_gpm,
                                                const std::string& impeller_id);

// catalog folder\NOL_Power_Tables\name; empty when the folder is empty or the name is not a
// plain file name.
std::string nol_table_path(const std::string& catalog_folder, const std::string& file_name);

// Empties the table, then loads it for one stage from the first of the named files that
// exists and can be opened. True when a file was loaded. A file that cannot be opened is
// logged and passed over; one whose content the table refuses is logged and thrown as
// std::runtime_error "Error loading NOL power table table (path)".
bool load_nol_power_table(NOLPowerTable& table, const std::string& catalog_folder,
                          const std::vector<std::string>& file_names);

// The pump's table file named by its id or by its properties; the speed of a pump without a
// synchronous speed is written 9999.
std::string nol_table_file_name(const CPump& pump, bool by_id);
std::string nol_table_path(const CPump& pump, const std::string& catalog_folder, bool by_id);

// Empties the pump's table; a pump with a rated flow then gets the table of its id-named file,
// or failing that of its property-named file. True when a file was loaded.
bool load_nol_power_table(CPump& pump, const std::string& catalog_folder);

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
