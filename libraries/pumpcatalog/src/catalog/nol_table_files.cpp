#include <tdr/pumpcatalog/catalog/nol_table_files.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pumps/nol_power_table.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/file_names.h>
#include <tdr/utility/logging.h>

#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tdr {
namespace pump_catalog {
namespace catalog {

namespace {

const char extension[] = ".noltbl";

} // namespace

std::string sanitize_file_name(const std::string& name)
{
    static const std::string replaced = "\\/:?\"<>|., ^";
    std::string result = name;
    std::replace_if(
        result.begin(), result.end(), [](char c) { return replaced.find(c) != std::string::npos; }, '-');
    return result;
}

std::string nol_table_file_name_from_id(const boost::uuids::uuid& id)
{
    std::string text = boost::uuids::to_string(id);
    text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
    return text + extension;
}

std::string nol_table_file_name_from_properties(const std::string& mfg_type, const std::string& size,
                                                unsigned sync_rpm, double rated_flow_gpm,
                                                const std::string& impeller_id)
{
    std::string name = mfg_type + "__" + size;
    if (sync_rpm != 0) name += "__" + std::to_string(sync_rpm);
    if (rated_flow_gpm > 0.0) name += "__" + std::to_string(static_cast<long long>(std::floor(rated_flow_gpm)));
    if (!impeller_id.empty()) name += "__" + impeller_id;
    return sanitize_file_name(name) + extension;
}

std::string nol_table_path(const std::string& catalog_folder, const std::string& file_name)
{
    if (catalog_folder.empty()) return std::string();
    const auto path = utility::file_in_folder(catalog_folder + "\\NOL_Power_Tables", file_name);
    return path ? *path : std::string();
}

bool load_nol_power_table(NOLPowerTable& table, const std::string& catalog_folder,
                          const std::vector<std::string>& file_names)
{
    table.clear();
    for (const auto& name : file_names) {
        const std::string path = nol_table_path(catalog_folder, name);
        if (path.empty()) continue;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec)) continue;
        std::ifstream in(path);
        if (!in.is_open()) {
            utility::log_error("NOL power table cannot be opened (" + path + ")", __FILE__, __LINE__);
            continue;
        }
        if (table.load(in, 1) != 0) {
            const std::string message = "Error loading NOL power table table (" + path + ")";
            utility::log_error(message, __FILE__, __LINE__);
            throw std::runtime_error(message);
        }
        return true;
    }
    return false;
}

std::string nol_table_file_name(const CPump& pump, bool by_id)
{
    if (by_id) return nol_table_file_name_from_id(pump.get_id());
    const auto synch = pump.get_curves().synch_speed();
    const unsigned rpm = synch ? speed_to_rpm(*synch) : 9999u;
    const auto& props = pump.props;
    const double gpm = props.rated_flow ? units::gpm.from_base(props.rated_flow->value()) : 0.0;
    return nol_table_file_name_from_properties(props.mfg_type, props.size, rpm, gpm, props.impeller_id);
}

std::string nol_table_path(const CPump& pump, const std::string& catalog_folder, bool by_id)
{
    return nol_table_path(catalog_folder, nol_table_file_name(pump, by_id));
}

bool load_nol_power_table(CPump& pump, const std::string& catalog_folder)
{
    pump.nol_power_table.clear();
    if (!pump.props.rated_flow) return false;
    return load_nol_power_table(pump.nol_power_table, catalog_folder,
                                {nol_table_file_name(pump, true), nol_table_file_name(pump, false)});
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
