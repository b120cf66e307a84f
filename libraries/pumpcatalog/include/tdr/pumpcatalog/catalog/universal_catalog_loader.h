#pragma once
// The one door from a catalog file to a loaded catalog. The format is told by the file's first
// bytes: 0xAB 0xAB begins a legacy record catalog, four 0xAC bytes an archive catalog.

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {

class CPumpCatalog;

namespace catalog {

using catalog_format = int;
constexpr catalog_format unknown_catalog_format = 0;
constexpr catalog_format legacy_catalog_format = 1;
constexpr catalog_format archive_catalog_format = 2;

// Refuses a file of neither format with std::invalid_argument "Invalid File Format: 0";
// failures of the readers pass through unchanged.
std::unique_ptr<CPumpCatalog> load_catalog(std::string file_name, bool default_logos);
std::shared_ptr<CPumpCatalog> load_shared_catalog(const std::string& file_name);
// Archive catalogs only; the stream stays open.
std::unique_ptr<CPumpCatalog> load_catalog_from_stream(std::istream& in);
std::shared_ptr<CPumpCatalog> load_catalog_from_bytes(const std::vector<unsigned char>& bytes);

catalog_format catalog_format_of(const std::string& file_name);
bool is_archive_catalog(const std::string& file_name);
// Reads four bytes at the stream's position and leaves the stream after them.
catalog_format detect_catalog_format(std::istream& in);

// The vendor, version and update date: of an archive catalog in the current writer's form read
// from the start of its archive without building its pumps (a damaged file is still refused),
// of any other catalog from the whole loaded catalog. Read once for a file as long as its bytes
// stay as they were; a failure is not kept.
void read_catalog_info(const std::string& file_name, std::string& vendor, std::string& version,
                       std::string& update_date);

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
