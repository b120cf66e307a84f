// The custom-print data source of the test run, and plain queries on it that bypass the
// code under test.
#pragma once

#include <tdr/dtl/statement.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace custom_print_test {

inline const std::string& dsn()
{
    static const std::string text = tdr::pump_catalog::serialization::custom_print_connect_string;
    return text;
}

inline void exec(const std::string& sql)
{
    dtl::DBConnection connection;
    connection.EnsureConnected(dsn());
    dtl::DBStmt(sql, connection, false).Execute();
    connection.CommitAll();
}

// The columns of the first row of a query as texts ("<NULL>" for NULL); empty without a row.
inline std::vector<std::string> first_row(const std::string& sql)
{
    dtl::DBConnection connection;
    connection.EnsureConnected(dsn());
    dtl::DBStmt statement(sql, connection, false);
    std::vector<std::string> row;
    if (statement.Fetch()) return row;
    SQLSMALLINT columns = 0;
    SQLNumResultCols(statement.GetHSTMT(), &columns);
    for (SQLSMALLINT i = 0; i < columns; ++i) {
        char text[4096] = {0};
        SQLLEN indicator = 0;
        statement.GetData(SQLUSMALLINT(i), SQL_C_CHAR, text, sizeof text, &indicator);
        row.push_back(indicator == SQL_NULL_DATA ? "<NULL>" : text);
    }
    return row;
}

// The same read as numbers (NaN for NULL).
inline std::vector<double> first_numbers(const std::string& sql)
{
    dtl::DBConnection connection;
    connection.EnsureConnected(dsn());
    dtl::DBStmt statement(sql, connection, false);
    std::vector<double> row;
    if (statement.Fetch()) return row;
    SQLSMALLINT columns = 0;
    SQLNumResultCols(statement.GetHSTMT(), &columns);
    for (SQLSMALLINT i = 0; i < columns; ++i) {
        double value = 0;
        SQLLEN indicator = 0;
        statement.GetData(SQLUSMALLINT(i), SQL_C_DOUBLE, &value, sizeof value, &indicator);
        row.push_back(indicator == SQL_NULL_DATA ? std::nan("") : value);
    }
    return row;
}

// Number of columns of a table as the data source made it.
inline int column_count(const std::string& table)
{
    dtl::DBConnection connection;
    connection.EnsureConnected(dsn());
    dtl::DBStmt statement("PRAGMA table_info(" + table + ")", connection, false);
    int columns = 0;
    while (!statement.Fetch())
        ++columns;
    return columns;
}

inline std::string scalar(const std::string& sql)
{
    const auto row = first_row(sql);
    return row.empty() ? "<no row>" : row[0];
}

// The CREATE text SQLite keeps for a table: the statement as it reached the driver, from the
// table name on (SQLite writes "CREATE TABLE " before it itself).
inline std::string stored_schema(const std::string& table)
{
    return scalar("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'");
}

// Columns of the row with a key.
inline std::vector<std::string> row_texts(const std::string& table, std::int32_t key, const std::string& columns)
{
    return first_row("SELECT " + columns + " FROM " + table + " WHERE id = " + std::to_string(key));
}
inline std::vector<double> row_numbers(const std::string& table, std::int32_t key, const std::string& columns)
{
    return first_numbers("SELECT " + columns + " FROM " + table + " WHERE id = " + std::to_string(key));
}

// A golden CREATE text as SQLite keeps it: in capitals (it holds no quotes), without the first
// AUTO_INCREMENT.
inline std::string as_sent_to_sqlite(std::string sql)
{
    for (char& c : sql)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::size_t at = sql.find("AUTO_INCREMENT");
    if (at != std::string::npos) sql.erase(at, 14);
    return sql;
}

// Starts from no custom-print tables at all.
inline void drop_custom_print_tables()
{
    for (const char* table :
         {"UNITS_TABLE", "CRITERIA_STATE", "FLUID_STATE", "MOTORS", "MOTOR_LISTS", "HEADERS", "PUMPS_MOTORS",
          "GRAPHS", "PUMP_PROPERTIES", "PUMP_RESULTS", "CUSTOM_HEADERS", "HEADER_PAIRS", "PUMPCURVETYPE"})
        exec(std::string("DROP TABLE IF EXISTS ") + table);
}

} // namespace custom_print_test
