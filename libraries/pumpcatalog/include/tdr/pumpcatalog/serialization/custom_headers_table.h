#pragma once
// The report header pairs of one printout: a custom_headers row whose key the report program
// gets, and one header_pairs row per pair under that key.

#include <tdr/dtl/view.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace serialization {

using header_pair_list = std::vector<std::pair<std::string, std::string>>;

struct custom_headers_row {
    std::int32_t dummy = 0;
};

struct header_pairs_row {
    header_pairs_row() = default;
    header_pairs_row(std::int32_t id, std::string name, std::string value)
        : custom_header_id(id), name(std::move(name)), value(std::move(value))
    {
    }

    std::int32_t custom_header_id = 0;
    std::string name;
    std::string value;
};

std::string custom_headers_create_statement();
std::string header_pairs_create_statement();
void create_custom_headers_tables(const std::string& connect_string);
// Pairs are stored in list order, empty texts as empty texts.
std::int32_t write_custom_headers(const std::string& connect_string, const header_pair_list& pairs);
header_pair_list read_custom_headers(const std::string& connect_string, std::int32_t key);
// On the caller's connection, which commits.
void delete_custom_headers(std::int32_t key, dtl::DBConnection& connection);

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr

namespace dtl {

template <>
struct DefaultBCA<tdr::pump_catalog::serialization::custom_headers_row> {
    void operator()(BoundIOs& io, tdr::pump_catalog::serialization::custom_headers_row& row);
};

template <>
struct DefaultBCA<tdr::pump_catalog::serialization::header_pairs_row> {
    void operator()(BoundIOs& io, tdr::pump_catalog::serialization::header_pairs_row& row);
};

} // namespace dtl
