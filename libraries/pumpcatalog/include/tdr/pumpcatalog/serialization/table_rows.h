#pragma once
// What every typed custom-print table does with its rows: insert one and read its key back on
// the same connection, read one by key, and keep a number beside its unit's label.

#include <tdr/datatables/unitvalue.h>
#include <tdr/dtl/view.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>

#include <cstdint>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace serialization {

template <class Row, class BCA = dtl::DefaultBCA<Row>>
std::int32_t insert_row(dtl::DBConnection& connection, const std::string& table, const Row& row, BCA bca = BCA())
{
    dtl::DBView<Row> view(
        dtl::DBViewArgs<Row>().SetTables(checked_identifier(table)).SetConnection(connection).SetBCA(bca));
    dtl::DB_insert_iterator<Row> insert(view);
    insert = row;
    return inserted_key(connection, table);
}

// One row on a connection of its own; the connection commits only when nothing failed.
template <class Row, class BCA = dtl::DefaultBCA<Row>>
std::int32_t insert_row(const std::string& connect_string, const std::string& table, const Row& row, BCA bca = BCA())
{
    dtl::DBConnection connection;
    connection.EnsureConnected(connect_string, false, false);
    const std::int32_t key = insert_row(connection, table, row, bca);
    connection.Release();
    return key;
}

template <class Row>
Row read_row_by_key(const std::string& connect_string, const std::string& table, std::int32_t key)
{
    dtl::DBConnection connection;
    connection.EnsureConnected(connect_string, false, false);
    Row row;
    {
        dtl::DBView<Row> view(dtl::DBViewArgs<Row>()
                                  .SetTables(checked_identifier(table))
                                  .SetPostfix("WHERE id=" + std::to_string(key))
                                  .SetConnection(connection));
        auto select = view.begin();
        if (select == view.end()) throw no_row_error(table, key);
        row = *select;
    }
    connection.Release();
    return row;
}

template <class Value>
void store_value(const Value& value, double& number, std::string& label)
{
    number = value.value();
    label = value.label();
}

template <int Type>
UnitValue<Type> stored_value(double number, const std::string& label)
{
    return UnitValue<Type>(unit_id_from_label(Type, label), number);
}

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr
