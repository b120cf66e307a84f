#pragma once
// Whole motor lists stored once in the custom-print data source under a 32-bit hash of
// their stored fields; lists whose hashes collide go down a chain of rehashed numbers.

#include <tdr/pumpcatalog/motors/motor.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace dtl {
class DBConnection;
}

namespace tdr {
namespace pump_catalog {
namespace serialization {

using motor_list = std::vector<Motor>;

// 32-bit FNV-1a, computed here so that stored hashes never depend on a library's own.
std::uint32_t fnv1a(const std::string& text);
// The motors' stored fields, one after another in list order.
std::string motor_list_hash_text(const motor_list& list);
// Refuses a motor whose curve has other than 0 or 4 points.
std::uint32_t list_hash(const motor_list& list);
// The number after a slot of a hash chain; never 0.
std::uint32_t next_in_chain(std::uint32_t slot);
// Equal as the motors table gives them back: the fields it stores, a curve as it is rebuilt,
// the efficiencies to within rounding.
bool same_stored_list(const motor_list& a, const motor_list& b);

// Every number of a chain was taken by another list.
class motor_list_chain_error : public std::runtime_error {
public:
    explicit motor_list_chain_error(std::uint32_t first);
};

std::string motor_lists_create_statement();
void create_motor_lists_table(const std::string& connect_string);

class motor_list_db {
public:
    using hasher = std::function<std::uint32_t(const motor_list&)>;

    // A chain longer than max_steps counts as full.
    explicit motor_list_db(hasher hash = list_hash, int max_steps = 4096);
    motor_list_db(const motor_list_db&) = delete;
    motor_list_db& operator=(const motor_list_db&) = delete;

    // The number the list is stored under, storing it first when it is new.
    std::uint32_t add_list(const motor_list& list, const std::string& connect_string, bool replace);
    // Empty when nothing is stored under the number.
    motor_list get_list(std::uint32_t hash, const std::string& connect_string);

    // True when the list is stored under slot; false with slot the first free number.
    bool find_list(const motor_list& list, std::uint32_t& slot, const std::string& connect_string);
    static motor_list get_list_from_db(std::uint32_t hash, const std::string& connect_string);
    static void add_list_to_db(const motor_list& list, std::uint32_t hash, dtl::DBConnection& connection);
    static void delete_list_from_db(std::uint32_t hash, dtl::DBConnection& connection);

private:
    hasher hash_;
    int max_steps_;
    std::map<std::uint32_t, motor_list> cache_;
    std::recursive_mutex mutex_;
};

// On the one instance of the process.
std::uint32_t add_motor_list(const motor_list& list, const std::string& connect_string);
motor_list get_motor_list(std::uint32_t hash, const std::string& connect_string);

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr
