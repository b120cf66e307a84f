#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>

#include <tdr/pumpcatalog/calcs/curve_functions.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/archive_keys.h>
#include <tdr/pumpcatalog/catalog/catalog_loader.h>
#include <tdr/pumpcatalog/catalog/file/catalog_file.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/utility/logging.h>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/string_generator.hpp>

#include <boost/optional.hpp>

#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace catalog {

namespace {

// A fixed-speed circulator is selected on its first curve normalised to its highest speed and
// labelled "design"; the published curve is kept beside it.
void give_design_curve(CPump& pump)
{
    calcs::pump_hydraulics hydraulics = pump.get_hydraulics();
    if (hydraulics.Curves.empty())
        utility::throw_logged<std::invalid_argument>("A fixed speed circulator pump has no curve: " + pump.get_id_text(),
                                                     __FILE__, __LINE__);
    pump.circulator_curve = hydraulics.Curves.front();
    const calcs::performance_curve normalized = calcs::get_normalized_curve_at_max_speed(*pump.circulator_curve, 1.6);
    const auto speed = calcs::get_curve_speed(*pump.circulator_curve);
    if (!speed) return;
    const auto rpm = static_cast<unsigned>(speed->value() * 60.0 + 0.5);
    calcs::performance_curve design(std::make_shared<calcs::LabelCurveType>("design", rpm, false, ""), 0,
                                    calcs::curve_basis_geometry());
    for (const auto& point : normalized.points()) design.push_back(point);
    hydraulics.Curves.front() = design;
    auto curves = pump.get_curves().clone();
    curves->set_hydraulics(hydraulics);
    pump.set_curves(curves);
}

// What the stored form leaves undone: links between pumps and the circulators' design curves.
void finish_archive_catalog(CPumpCatalog& catalog)
{
    for (const std::shared_ptr<CPump>& pump : catalog.pumps) {
        // Every later operation follows these pointers; a damaged file is refused here.
        if (!pump) utility::throw_logged<std::invalid_argument>("The catalog file holds an empty pump entry.", __FILE__, __LINE__);
        if (!pump->has_curve_container())
            utility::throw_logged<std::invalid_argument>("A pump of the catalog has no curves: " + pump->get_id_text(),
                                                         __FILE__, __LINE__);
        for (const std::string& text : pump->low_npsh_pump_guids) {
            const boost::uuids::uuid id = boost::uuids::string_generator()(text);
            if (auto found = catalog.find_pump(id)) pump->low_npsh_pumps[id] = found;
        }
        if (pump->circulator_mode == CPump::fixed_speed) give_design_curve(*pump);
    }
}

std::unique_ptr<CPumpCatalog> read_archive_catalog(std::istream& in)
{
    // Every road into an archive catalog passes here; a program may link nothing else of ours.
    register_catalog_archive_keys();
    std::unique_ptr<CPumpCatalog> catalog = file::catalog_file_factory::make_current()->load(in);
    // An archive may hold a null root pointer.
    if (!catalog) utility::throw_logged<std::invalid_argument>("The catalog file holds no catalog.", __FILE__, __LINE__);
    finish_archive_catalog(*catalog);
    return catalog;
}

boost::uuids::uuid new_pump_id()
{
    static boost::uuids::random_generator generator;
    return generator();
}

// Legacy record catalogs are read by their own loader; pumps without ids get random ones.
std::unique_ptr<CPumpCatalog> load_legacy_catalog(const std::string& file_name, bool default_logos,
                                                  boost::uuids::uuid (*pump_id)())
{
    catalog_loader loader(default_logos);
    return loader.load(file_name, pump_id);
}

[[noreturn]] void refuse_format(catalog_format format)
{
    utility::throw_logged<std::invalid_argument>("Invalid File Format: " + std::to_string(format), __FILE__, __LINE__);
}

} // namespace

catalog_format detect_catalog_format(std::istream& in)
{
    unsigned char head[4] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const std::streamsize got = in.gcount();
    if (got < 4) return unknown_catalog_format;
    if (head[0] == 0xAB && head[1] == 0xAB) return legacy_catalog_format;
    if (head[0] == 0xAC && head[1] == 0xAC && head[2] == 0xAC && head[3] == 0xAC)
        return archive_catalog_format;
    return unknown_catalog_format;
}

catalog_format catalog_format_of(const std::string& file_name)
{
    std::ifstream in(file_name, std::ios::binary);
    return in ? detect_catalog_format(in) : unknown_catalog_format;
}

bool is_archive_catalog(const std::string& file_name) { return catalog_format_of(file_name) == archive_catalog_format; }

std::unique_ptr<CPumpCatalog> load_catalog(std::string file_name, bool default_logos)
{
    catalog_format format = unknown_catalog_format;
    {
        std::ifstream in(file_name, std::ios::binary);
        if (in) format = detect_catalog_format(in);
        if (format == archive_catalog_format) {
            in.clear();
            in.seekg(0);
            std::unique_ptr<CPumpCatalog> catalog = read_archive_catalog(in);
            in.close();
            catalog->catalog_path = file_name;
            catalog->set_catalog_location(file_name);
            return catalog;
        }
    }
    if (format == legacy_catalog_format) return load_legacy_catalog(file_name, default_logos, new_pump_id);
    refuse_format(format);
}

std::shared_ptr<CPumpCatalog> load_shared_catalog(const std::string& file_name)
{
    return std::shared_ptr<CPumpCatalog>(load_catalog(file_name, true));
}

std::unique_ptr<CPumpCatalog> load_catalog_from_stream(std::istream& in)
{
    if (detect_catalog_format(in) != archive_catalog_format)
        utility::throw_logged<std::runtime_error>(
            "Catalog loading in stream mode is not supported for legacy catalog format", __FILE__, __LINE__);
    in.clear();
    in.seekg(0);
    return read_archive_catalog(in);
}

std::shared_ptr<CPumpCatalog> load_catalog_from_bytes(const std::vector<unsigned char>& bytes)
{
    std::stringstream in(std::string(bytes.begin(), bytes.end()), std::ios::in | std::ios::out | std::ios::binary);
    return std::shared_ptr<CPumpCatalog>(load_catalog_from_stream(in));
}

namespace {

// What read_catalog_info found in a file, for the file as it was then: the Open List box
// describes every selection file of a folder, many of them naming one catalog, and each reading
// decodes the catalog's whole payload.
class catalog_info_cache {
public:
    struct texts {
        std::string vendor, version, update_date;
    };

    // The file's length and a hash of its bytes, which say whether a kept answer still holds:
    // reading and hashing the file takes a few ms where decoding its payload takes hundreds, and
    // a file rewritten within one tick of its clock keeps its time. None when it cannot be read.
    static boost::optional<std::string> stamp_of(const std::string& file_name)
    {
        std::ifstream in(file_name, std::ios::binary);
        if (!in) return boost::none;
        std::uint64_t hash = 14695981039346656037ull;
        std::uint64_t length = 0;
        std::vector<char> buffer(64 * 1024);
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            const auto n = static_cast<std::size_t>(in.gcount());
            for (std::size_t i = 0; i < n; ++i) hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
            length += n;
        }
        if (in.bad()) return boost::none;
        return std::to_string(length) + ' ' + std::to_string(hash);
    }

    boost::optional<texts> find(const std::string& file_name, const std::string& stamp)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = kept_.find(file_name);
        if (found == kept_.end() || found->second.first != stamp) return boost::none;
        return found->second.second;
    }

    void keep(const std::string& file_name, const std::string& stamp, const texts& read)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A handful of catalogs at a time; a program that browses many starts afresh.
        if (kept_.size() >= 64) kept_.clear();
        kept_[file_name] = {stamp, read};
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::pair<std::string, texts>> kept_;
};

catalog_info_cache& info_cache()
{
    static catalog_info_cache cache;
    return cache;
}

catalog_info_cache::texts read_info_of(const std::string& file_name)
{
    // The texts stand at the start of a text archive: its pumps need not be built.
    {
        std::ifstream in(file_name, std::ios::binary);
        if (in && detect_catalog_format(in) == archive_catalog_format) {
            in.clear();
            in.seekg(0);
            if (const auto header = file::catalog_file_factory::make_current()->read_header(in))
                return {header->vendor, header->version, header->update_date};
        }
    }
    const std::unique_ptr<CPumpCatalog> catalog = load_catalog(file_name, true);
    return {catalog->catalog_vendor, catalog->catalog_version, catalog->catalog_update_date};
}

} // namespace

void read_catalog_info(const std::string& file_name, std::string& vendor, std::string& version,
                       std::string& update_date)
{
    const auto stamp = catalog_info_cache::stamp_of(file_name);
    boost::optional<catalog_info_cache::texts> info;
    if (stamp) info = info_cache().find(file_name, *stamp);
    if (!info) {
        info = read_info_of(file_name);
        // Kept only when the file did not change while it was read.
        if (stamp && catalog_info_cache::stamp_of(file_name) == stamp) info_cache().keep(file_name, *stamp, *info);
    }
    vendor = info->vendor;
    version = info->version;
    update_date = info->update_date;
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
