/*
 * Stores a list of name and value pairs under one generated key, and reads or deletes the list by
 * that key. A row in custom_headers exists to produce the key, and each pair becomes a row in
 * header_pairs that carries it. Both tables must be created before a list is written.
 */
#include <tdr/pumpcatalog/serialization/custom_headers_table.h>

#include <tdr/dtl/statement.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>

using tdr::pump_catalog::serialization::custom_headers_row;
using tdr::pump_catalog::serialization::header_pairs_row;

namespace dtl {

// The id is not bound, so the database assigns it. The dummy column gives the insert something to
// write.
void DefaultBCA<custom_headers_row>::operator()(BoundIOs& io, custom_headers_row& row)
{
    io["DUMMY"].Bind(row.dummy);
}

void DefaultBCA<header_pairs_row>::operator()(BoundIOs& io, header_pairs_row& row)
{
    io["CUSTOM_HEADER_ID"].Bind(row.custom_header_id);
    io["NAME"].Bind(row.name);
    io["VALUE"].Bind(row.value);
}

} // namespace dtl

namespace tdr {
namespace pump_catalog {
namespace serialization {

// AUTO_INCREMENT is removed by execute_sql for SQLite, where an INTEGER PRIMARY KEY is numbered
// without it.
std::string custom_headers_create_statement()
{
    return "CREATE TABLE custom_headers ( id               INTEGER PRIMARY KEY AUTO_INCREMENT, dummy            "
           "INTEGER )";
}

// The link to custom_headers is by value only, with no foreign key declared, so the code itself
// has to keep the two tables in step.
std::string header_pairs_create_statement()
{
    return "CREATE TABLE header_pairs ( custom_header_id   INTEGER, name               VARCHAR(128), value        "
           "      VARCHAR(128) )";
}

void create_custom_headers_tables(const std::string& connect_string)
{
    execute_sql(connect_string, custom_headers_create_statement());
    execute_sql(connect_string, header_pairs_create_statement());
}

std::int32_t write_custom_headers(const std::string& connect_string, const header_pair_list& pairs)
{
    dtl::DBConnection connection;
    connection.EnsureConnected(connect_string, false, false);
    std::int32_t key = 0;
    {
        // The inner block ends the views and iterators before the connection they use is released.
        dtl::DBView<custom_headers_row> headers(
            dtl::DBViewArgs<custom_headers_row>().SetTables("custom_headers").SetConnection(connection));
        dtl::DB_insert_iterator<custom_headers_row> header_insert(headers);
        header_insert = custom_headers_row();
        // The key must be read on this same connection and before any pair is inserted, because in
        // SQLite the last row id changes with each insert, including those into header_pairs.
        key = inserted_key(connection, "custom_headers");

        dtl::DBView<header_pairs_row> pair_view(
            dtl::DBViewArgs<header_pairs_row>().SetTables("header_pairs").SetConnection(connection));
        dtl::DB_insert_iterator<header_pairs_row> pair_insert(pair_view);
        // An empty list writes no pairs but still returns a valid key, which reads back as an
        // empty list.
        for (const auto& pair : pairs) {
            pair_insert = header_pairs_row(key, pair.first, pair.second);
            ++pair_insert;
        }
    }
    connection.Release();
    return key;
}

header_pair_list read_custom_headers(const std::string& connect_string, std::int32_t key)
{
    dtl::DBConnection connection;
    connection.EnsureConnected(connect_string, false, false);
    header_pair_list pairs;
    {
        dtl::DBView<header_pairs_row> view(dtl::DBViewArgs<header_pairs_row>()
                                               .SetTables("header_pairs")
                                               .SetPostfix("where custom_header_id = " + std::to_string(key))
                                               .SetConnection(connection));
        // Repeated names are kept as separate entries, and a key without rows gives an empty list,
        // not an error.
        for (auto it = view.begin(); it != view.end(); ++it)
            pairs.emplace_back((*it).name, (*it).value);
    }
    connection.Release();
    return pairs;
}

// Works on the caller's connection and leaves it open. The pairs go first, so none is left
// pointing at a deleted header row. An unknown key deletes nothing.
void delete_custom_headers(std::int32_t key, dtl::DBConnection& connection)
{
    const std::string id = std::to_string(key);
    dtl::DBStmt("delete from header_pairs where custom_header_id = " + id, connection, false, true).Execute();
    dtl::DBStmt("delete from custom_headers where id = " + id, connection, false, true).Execute();
}

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr
