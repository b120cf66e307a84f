#pragma once
// The results of the printed selection as one row of pump_results: the named result fields,
// each in the column of its name, and a thumbnail of the pump graph.

#include <tdr/pumpcatalog/pumps/catalog_flags.h>

#include <boost/optional.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CPumpSelection;

namespace tdr {
namespace pump_catalog {

class CPump;
struct configured_pump;

namespace serialization {

// A column for each further name the result fields go by, after those every table has had.
const std::vector<std::string>& pump_results_added_columns();
std::string pump_results_create_statement();
void create_pump_results_table(const std::string& connect_string);

// Keys of the pump_properties row, then of the pump_results row.
std::pair<std::int32_t, std::int32_t> write_pump_rows(const std::string& connect_string, configured_pump configured,
                                                      const std::shared_ptr<CPump>& pump,
                                                      const std::shared_ptr<CPumpSelection>& criteria,
                                                      catalog::catalog_flags flags);
// A field whose column the table lacks (an older table, a catalog's own field) is logged and
// skipped.
std::int32_t write_pump_results_row(const std::string& connect_string, const configured_pump& configured,
                                    const std::shared_ptr<CPump>& pump, const std::shared_ptr<CPumpSelection>& criteria,
                                    const catalog::catalog_flags& flags);

// The same fields as texts by name, with the head at the design point.
std::map<std::string, std::string> collect_result_field_map(const configured_pump& configured,
                                                            const std::shared_ptr<CPump>& pump,
                                                            const std::shared_ptr<CPumpSelection>& criteria,
                                                            const catalog::catalog_flags& flags);
std::vector<unsigned char> make_thumbnail_graph(const configured_pump& configured, const CPump& pump,
                                                const CPumpSelection& criteria);

// A catalog pump in the text archive form, item "pump".
std::string pump_to_archive_text(const std::shared_ptr<const CPump>& pump);
std::shared_ptr<CPump> pump_from_archive_text(const std::string& text);

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr
