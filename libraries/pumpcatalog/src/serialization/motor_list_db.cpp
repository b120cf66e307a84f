/*
 * Stores lists of motors in the database under a 32-bit number derived from their content, so that
 * equal lists share one entry. A list is hashed to a first slot; if another list sits there, the
 * search follows a fixed chain of further slots until it finds the same list or a free slot.
 * MOTORS holds the motors and MOTOR_LISTS links them to a slot in order. A cache of lists by slot
 * saves repeated reads, and a recursive mutex guards it along with the search and the writes. The
 * free functions at the end share one process-wide instance.
 */
#include <tdr/pumpcatalog/serialization/motor_list_db.h>

#include <tdr/dtl/view.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>
#include <tdr/pumpcatalog/serialization/motor_serializer.h>

#include <cmath>
#include <sstream>

namespace tdr {
namespace pump_catalog {
namespace serialization {

namespace {

// HASH holds 0 to 4294967295: bound as a 64-bit number, so that no driver stores the upper
// half negative.
struct motor_list_row {
    std::int64_t hash = 0;
    std::int32_t motor_id = 0;
    std::int32_t position = 0;
};

struct motor_list_bca {
    void operator()(dtl::BoundIOs& io, motor_list_row& row) const
    {
        io["HASH"].Bind(row.hash);
        io["MOTOR_ID"].Bind(row.motor_id);
        io["LIST_POSITION"].Bind(row.position);
    }
};

struct hash_param {
    std::int64_t hash = 0;
};

// Supplies the slot number for the single placeholder in the query of get_list_from_db. The value
// is copied into param first, because it is param's member that gets bound.
struct hash_bpa {
    std::int64_t hash;
    void operator()(dtl::BoundIOs& io, hash_param& param) const
    {
        param.hash = hash;
        io[0].Bind(param.hash);
    }
};

// Allows a relative difference of one part in 1e9, since efficiencies are recomputed from curve
// points and pick up rounding. Near 95 that is about 9.5e-8. Two zeros compare equal because the
// test uses <=.
bool same_efficiency(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::fmax(std::fabs(a), std::fabs(b));
}

// A motor as the table gives it back: a second pass through the table changes nothing more.
motor_db_row as_read_back(const Motor& motor) { return make_motor_db_row(make_motor(make_motor_db_row(motor))); }

// Compares both motors in the form the table would return, so a detail that storage drops cannot
// make a stored motor differ from its source. Unit labels are not compared because
// make_motor_db_row writes the same ones for each motor.
bool same_stored_motor(const Motor& a, const Motor& b)
{
    const motor_db_row x = as_read_back(a);
    const motor_db_row y = as_read_back(b);
    return x.standard == y.standard && x.enclosure == y.enclosure && x.speed == y.speed && x.power_hp == y.power_hp &&
           x.power_kw == y.power_kw && x.frame == y.frame && same_efficiency(x.eff100, y.eff100) &&
           same_efficiency(x.eff75, y.eff75) && same_efficiency(x.eff50, y.eff50) &&
           same_efficiency(x.eff25, y.eff25) && x.max_temperature == y.max_temperature &&
           x.motor_margin == y.motor_margin;
}

void execute_with_hash(const std::string& sql, std::uint32_t hash, dtl::DBConnection& connection)
{
    // value and indicator are bound by address, so they must stay alive until Execute has run.
    std::int64_t value = hash;
    SQLLEN indicator = 0;
    dtl::DBStmt statement(sql, connection, true, false);
    statement.BindParam(0, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &value, 0, &indicator);
    statement.Execute();
}

} // namespace

std::uint32_t fnv1a(const std::string& text)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        // The cast keeps characters above 127 from being sign-extended, which would flip the upper
        // 24 bits and make the hash depend on the platform's char type.
        hash ^= static_cast<unsigned char>(c);
        // Unsigned overflow wraps modulo 2^32, which the hash relies on.
        hash *= 16777619u;
    }
    return hash;
}

// The text feeds the hash and is not a unique name. Fields are joined without separators, and
// doubles print with the stream's default six digits, so 1234.567 becomes 1234.57. Different lists
// may therefore share a text; find_list settles that by comparing the lists themselves.
std::string motor_list_hash_text(const motor_list& list)
{
    std::ostringstream text;
    // The classic locale keeps a global locale from adding digit grouping or a decimal comma,
    // which would change the hash of the same list.
    text.imbue(std::locale::classic());
    for (const Motor& motor : list) {
        const auto efficiencies =
            motor.get_motor_curve().empty() ? std::array<double, 4>{} : motor_curve_efficiencies(motor);
        text << motor.get_standard() << motor.get_enclosure() << motor.get_speed() << motor.get_hp() << motor.get_kW()
             << motor.get_frame() << efficiencies[0] << efficiencies[1] << efficiencies[2] << efficiencies[3]
             << motor.get_max_temperature().value() << motor.get_motor_margin();
    }
    return text.str();
}

std::uint32_t list_hash(const motor_list& list)
{
    for (const Motor& motor : list)
        make_motor_db_row(motor); // refuses a curve of the wrong size
    return fnv1a(motor_list_hash_text(list));
}

// Derives the next slot from the decimal text of the current one, so a later search walks the same
// chain as the one that stored the list. The result is never 0; 1 takes its place.
std::uint32_t next_in_chain(std::uint32_t slot)
{
    const std::uint32_t next = fnv1a(std::to_string(slot));
    return next != 0 ? next : 1;
}

// Order counts: the same motors in another sequence are a different list.
bool same_stored_list(const motor_list& a, const motor_list& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same_stored_motor(a[i], b[i])) return false;
    return true;
}

motor_list_chain_error::motor_list_chain_error(std::uint32_t first)
    : std::runtime_error("gack! filled motor list hash chain loop from: " + std::to_string(first))
{
}

std::string motor_lists_create_statement()
{
    return "CREATE TABLE MOTOR_LISTS ( HASH                  BIGINT, MOTOR_ID              INTEGER, "
           "LIST_POSITION         INTEGER )";
}

void create_motor_lists_table(const std::string& connect_string)
{
    execute_sql(connect_string, motor_lists_create_statement());
}

motor_list_db::motor_list_db(hasher hash, int max_steps) : hash_(std::move(hash)), max_steps_(max_steps) {}

// On true, slot is where the list is stored. On false, slot is the first free one in the chain,
// and add_list writes there. Throws motor_list_chain_error when the chain returns to its start or
// max_steps_ slots have been tried.
bool motor_list_db::find_list(const motor_list& list, std::uint32_t& slot, const std::string& connect_string)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    slot = hash_(list);
    const std::uint32_t first = slot;
    for (int step = 0; step < max_steps_; ++step) {
        auto cached = cache_.find(slot);
        if (cached == cache_.end()) {
            motor_list stored = get_list_from_db(slot, connect_string);
            // No rows under this number means that the slot is free and the chain ends here.
            if (stored.empty()) return false;
            cached = cache_.emplace(slot, std::move(stored)).first;
        }
        if (same_stored_list(cached->second, list)) return true;
        slot = next_in_chain(slot);
        if (slot == first) break;
    }
    throw motor_list_chain_error(first);
}

std::uint32_t motor_list_db::add_list(const motor_list& list, const std::string& connect_string, bool replace)
{
    // Held through the writes, so that two threads never store two lists under one number.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The mutex is recursive because find_list locks it again while it is held here.
    std::uint32_t slot = 0;
    const bool found = find_list(list, slot, connect_string);
    if (found && !replace) return slot;
    if (!found && !list.empty()) {
        dtl::DBConnection connection;
        connection.EnsureConnected(connect_string, false, false);
        // One transaction: a failure part way leaves nothing of the list behind.
        if (replace) delete_list_from_db(slot, connection);
        add_list_to_db(list, slot, connection);
        connection.Release();
    }
    // Reached only after the writes succeeded, so a failed insert does not leave this list in the
    // cache. An empty list writes no rows and is only cached.
    cache_[slot] = list;
    return slot;
}

motor_list motor_list_db::get_list(std::uint32_t hash, const std::string& connect_string)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const auto cached = cache_.find(hash);
    if (cached != cache_.end()) return cached->second;
    motor_list stored = get_list_from_db(hash, connect_string);
    cache_[hash] = stored;
    return stored;
}

motor_list motor_list_db::get_list_from_db(std::uint32_t hash, const std::string& connect_string)
{
    dtl::DBConnection connection;
    connection.EnsureConnected(connect_string, false, false);
    // The sort on LIST_POSITION restores the original order, which SQL does not promise otherwise.
    // A number without rows gives an empty list.
    motor_list list;
    {
        dtl::DBViewArgs<motor_db_row, hash_param> args;
        args.SetTables("MOTORS")
            .SetPostfix("JOIN MOTOR_LISTS ON MOTOR_LISTS.MOTOR_ID = MOTORS.ID AND HASH = (?) "
                        "ORDER BY MOTOR_LISTS.LIST_POSITION")
            .SetConnection(connection)
            .SetBCA(dtl::DefaultBCA<motor_db_row>())
            .SetBPA(hash_bpa{hash});
        args.sel_validate = motor_validator();
        dtl::DBView<motor_db_row, hash_param> view(args);
        for (auto row = view.begin(); row != view.end(); ++row)
            list.push_back(make_motor(*row));
    }
    connection.Release();
    return list;
}

// Writes the motors first, because each link row needs the key its motor received. Positions count
// from 0, so three motors get 0, 1 and 2.
void motor_list_db::add_list_to_db(const motor_list& list, std::uint32_t hash, dtl::DBConnection& connection)
{
    std::vector<motor_list_row> rows;
    for (const Motor& motor : list) {
        motor_list_row row;
        row.hash = hash;
        row.motor_id = write_motor_row(connection, motor);
        row.position = std::int32_t(rows.size());
        rows.push_back(row);
    }
    if (rows.empty()) return;
    dtl::DBView<motor_list_row> view(
        dtl::DBViewArgs<motor_list_row>().SetTables("MOTOR_LISTS").SetConnection(connection).SetBCA(motor_list_bca()));
    dtl::DB_insert_iterator<motor_list_row> insert(view);
    for (const motor_list_row& row : rows)
        insert = row;
}

void motor_list_db::delete_list_from_db(std::uint32_t hash, dtl::DBConnection& connection)
{
    // Motors go first: the subquery finds them through MOTOR_LISTS, so deleting the links first
    // would leave the motors behind.
    execute_with_hash("DELETE FROM MOTORS WHERE ID IN (SELECT MOTOR_ID FROM MOTOR_LISTS WHERE HASH = ?)", hash,
                      connection);
    execute_with_hash("DELETE FROM MOTOR_LISTS WHERE HASH = ?", hash, connection);
}

namespace {

motor_list_db& process_motor_list_db()
{
    // Built on first use; C++ guarantees that concurrent first calls create just one instance. Its
    // cache and mutex are shared by all callers of the two functions below.
    static motor_list_db instance;
    return instance;
}

} // namespace

std::uint32_t add_motor_list(const motor_list& list, const std::string& connect_string)
{
    return process_motor_list_db().add_list(list, connect_string, false);
}

motor_list get_motor_list(std::uint32_t hash, const std::string& connect_string)
{
    return process_motor_list_db().get_list(hash, connect_string);
}

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr
