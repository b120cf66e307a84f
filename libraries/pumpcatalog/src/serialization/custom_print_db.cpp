/*
 * Gives the print database code its shared SQL tools: running statements, creating and dropping
 * tables and databases, reading generated keys and resolving unit labels. Statements are written
 * once with AUTO_INCREMENT and adapted to the connected database just before they run. Most
 * functions take a connect string and open and release their own connection, while those that read
 * a generated key need the connection that made the insert.
 */
#include <tdr/pumpcatalog/serialization/custom_print_db.h>

#include <tdr/datatables/units.h>
#include <tdr/dtl/statement.h>
#include <tdr/dtl/view.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <sstream>

namespace tdr {
namespace pump_catalog {
namespace serialization {

// For key 7 in criteria_state the message reads "No row with id 7 in criteria_state."
no_row_error::no_row_error(const std::string& table, std::int32_t key)
    : custom_print_error("No row with id " + std::to_string(key) + " in " + table + ".")
{
}

// The comparison is exact, including case.
bool is_sqlite_dbms_name(const std::string& dbms_name)
{
    return dbms_name == "SQLite";
}

bool is_sqlite(dtl::DBConnection& connection)
{
    return is_sqlite_dbms_name(connection.GetDBMSName());
}

// Removes the first AUTO_INCREMENT for SQLite, which rejects that spelling: "id INTEGER PRIMARY
// KEY AUTO_INCREMENT, dummy" keeps its key and loses only the word. Other databases get the text
// unchanged.
std::string statement_for_dbms(const std::string& sql, bool sqlite)
{
    static const std::string word = "AUTO_INCREMENT";
    std::string text = sql;
    if (sqlite) {
        const std::size_t at = text.find(word);
        if (at != std::string::npos) text.erase(at, word.size());
    }
    return text;
}

// Reports failure as 0 and not by an exception; inserted_key turns that 0 into an error.
std::int32_t get_last_insert_id(dtl::DBConnection& connection)
{
    try {
        const std::string function = is_sqlite(connection) ? "last_insert_rowid" : "last_insert_id";
        using row_type = dtl::get_last_insert_rowid_row;
        // The whole select is passed as the table text, and the binding gets the same function
        // name, since that is what the result column is called.
        dtl::DBView<row_type> view(dtl::DBViewArgs<row_type>()
                                       .SetTables("select " + function + "()")
                                       .SetConnection(connection)
                                       .SetBCA(dtl::get_last_insert_rowid_bca(function)));
        dtl::DB_select_iterator<row_type> select = view.begin();
        dtl::DB_sql_iterator<row_type> query(select);
        return (*query).id;
    } catch (const std::exception&) {
        return 0;
    }
}

// Call it right after the insert, on the same connection, because the databases track the last id
// per connection.
std::int32_t inserted_key(dtl::DBConnection& connection, const std::string& table)
{
    const std::int32_t key = get_last_insert_id(connection);
    if (key == 0) throw custom_print_error("The id of the new row of " + table + " could not be read.");
    return key;
}

namespace {

void run_statement(dtl::DBConnection& connection, const std::string& sql)
{
    dtl::DBStmt statement(statement_for_dbms(sql, is_sqlite(connection)), connection, false, true);
    statement.Execute();
}

// The table a "CREATE TABLE" statement makes; empty for any other statement.
std::string created_table(const std::string& sql)
{
    // Splitting at blanks turns "CREATE TABLE criteria_state ( id ..." into the three words
    // needed. The name is then cut at its first character that is not a letter, digit or
    // underscore, so "header_pairs(id" also gives "header_pairs".
    std::istringstream words(sql);
    std::string create, table, name;
    words >> create >> table >> name;
    auto upper = [](std::string w) {
        for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return w;
    };
    if (upper(create) != "CREATE" || upper(table) != "TABLE") return {};
    const auto end = std::find_if(name.begin(), name.end(),
                                  [](unsigned char c) { return !std::isalnum(c) && c != '_'; });
    return std::string(name.begin(), end);
}

// The condition 1=0 matches no row, so the query tests the table without fetching data. Any
// database error counts as "not there".
bool table_exists(dtl::DBConnection& connection, const std::string& table)
{
    try {
        run_statement(connection, "SELECT * FROM " + table + " WHERE 1=0");
        return true;
    } catch (const dtl::DBException&) {
        return false;
    }
}

} // namespace

void execute_sql(const std::string& connect_string, const std::string& sql)
{
    dtl::DBConnection connection;
    connection.EnsureConnected(connect_string, false, false);
    try {
        run_statement(connection, sql);
    } catch (const dtl::DBException&) {
        // Every printout creates its tables again: only a table that is there already is no failure.
        const std::string table = created_table(sql);
        // A statement other than CREATE TABLE gives an empty name, so its error is passed on. A
        // failed CREATE TABLE is also passed on when the table still cannot be queried.
        if (table.empty() || !table_exists(connection, table)) throw;
    }
    connection.Release();
}

// Table and database names are joined into the SQL text, so only letters, digits and underscores
// pass, with no digit in front: "a_9" is accepted, "9a" and an empty name throw
// std::invalid_argument. The result refers to the argument itself and must not outlive it.
const std::string& checked_identifier(const std::string& name)
{
    bool ok = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (const char c : name)
        ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!ok) throw std::invalid_argument("Not a table or database name: " + name);
    return name;
}

void drop_table(const std::string& connect_string, const std::string& table)
{
    // The name is checked before connecting, so a bad one throws without touching the database.
    const std::string sql = "drop table " + checked_identifier(table);
    dtl::DBConnection connection;
    connection.EnsureConnected(connect_string, false, false);
    run_statement(connection, sql);
    connection.Release();
}

// Fixed widths give 17 digits, which fit the buffer. tm_year counts from 1900 and tm_mon from 0,
// so 100 and 0 become "2000" and "01".
std::string database_stamp(const std::tm& t, int milliseconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%03d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, milliseconds);
    return text;
}

std::string create_database(const std::string& connect_string, const std::string& prefix)
{
    // An empty prefix is allowed and skips the check, which would reject it.
    if (!prefix.empty()) checked_identifier(prefix);
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Seconds and milliseconds come from one clock reading. The remainder keeps the part below a
    // second: 1234567 ms gives 567.
    const int milliseconds =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    // localtime returns a pointer to shared storage that a later call may overwrite, so the value
    // is copied at once.
    const std::tm local = *std::localtime(&seconds);
    const std::string name = prefix + database_stamp(local, milliseconds);

    dtl::DBConnection connection;
    connection.EnsureConnected(connect_string, false, false);
    dtl::DBStmt("Create Database " + name, connection, false, false).Execute();
    connection.Release();
    return name;
}

void drop_database(const std::string& connect_string, const std::string& name)
{
    dtl::DBConnection connection;
    connection.EnsureConnected(connect_string, false, false);
    dtl::DBStmt("Drop Database " + checked_identifier(name), connection, false, false).Execute();
    connection.Release();
}

// The object is itself the connection. Both names are checked before it connects, so
// create_statement can join them as they are.
link_table_connection::link_table_connection(const std::string& connect_string, const std::string& first,
                                             const std::string& second)
    : connect_string_(connect_string), first_(checked_identifier(first)), second_(checked_identifier(second))
{
    EnsureConnected(connect_string_, false, false);
}

// For "A" and "B" this gives "CREATE TABLE A_B( AID INTEGER, BID INTEGER )".
std::string link_table_connection::create_statement() const
{
    return "CREATE TABLE " + first_ + "_" + second_ + "( " + first_ + "ID INTEGER, " + second_ + "ID INTEGER )";
}

void link_table_connection::create_table()
{
    try {
        // Needs no adapting to the database, as the statement has no AUTO_INCREMENT.
        dtl::DBStmt(create_statement(), *this, false, false).Execute();
    } catch (const dtl::DBException&) {
        // An existing link table is no failure.
    }
}

// Looks for the whole label first and throws custom_print_error when nothing matches.
int unit_id_from_label(int unit_type, const std::string& label)
{
    const int found = Units::FindUnitByLabel(label, unit_type);
    if (found != NO_UNIT) return found;
    if (unit_type == PRESSURE) {
        // A fluid-column unit carries the fluid's name after a blank.
        for (const int unit : {10, 11}) {
            // If the unit's plain label were "X", then "X water" would match but "Xwater" would
            // not. The length is tested first so that the index stays inside the label, and the
            // prefix must resolve to this same unit.
            const std::string plain = Units::GetUnitLabel(PRESSURE, unit);
            if (label.size() > plain.size() && label[plain.size()] == ' ' &&
                Units::FindUnitByLabel(label.substr(0, plain.size()), PRESSURE) == unit)
                return unit;
        }
    }
    throw custom_print_error("The unit label \"" + label + "\" names no unit of unit type " +
                             std::to_string(unit_type) + ".");
}

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr
