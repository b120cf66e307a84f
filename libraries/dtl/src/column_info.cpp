/*
 * Finds out which columns and parameters a query has by asking the driver, and returns them as row
 * fields. GetFieldInfo builds a probe query, and DescColsOrParams appends a type and a name for
 * each result column and then for each parameter. If the caller wants automatic keys on a single
 * table, the row-identifying columns are added last, which also rewrites the caller's field and
 * key lists.
 */
#include <tdr/dtl/column_info.h>

#include <tdr/dtl/sql_text.h>
#include <tdr/dtl/statement.h>
#include <tdr/dtl/text_util.h>

#include <algorithm>

namespace dtl {

// Appends to types and names without clearing them, so two calls in a row yield columns followed
// by parameters. Without an explicit handle the statement's own is used.
void DescColsOrParams(DBConnection& connection, DBStmt& statement, std::vector<TypeTranslation>& types,
                      const tstring& fields, std::vector<tstring>& names, const std::vector<tstring>& given_names,
                      bool columns, SQLHSTMT handle) {
    const SQLHSTMT h = handle != SQL_NULL_HSTMT ? handle : statement.GetHSTMT();
    SQLSMALLINT count = 0;
    const SQLRETURN rc = columns ? SQLNumResultCols(h, &count) : SQLNumParams(h, &count);
    if (!RETCODE_OK(rc))
        Raise<DBException>(tstring("DescColsOrParams()"), tstring("Unable to get number of fields or parameters"),
                           &connection, &statement);
    // The caller's names are trusted over the driver's when there is one for each result column
    // and the list does not start with '*'. For "a, count(*)" with two results, the second column
    // is then named by its expression.
    const bool use_given = columns && given_names.size() == std::size_t(count) && !fields.empty() &&
                           fields[0] != '*';
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLCHAR name[50] = {0};
        SQLSMALLINT name_len = 0, type = SQL_VARCHAR, digits = 0, nullable = 0;
        SQLULEN size = 0;
        if (columns) {
            if (!RETCODE_OK(SQLDescribeCol(h, SQLUSMALLINT(i), name, sizeof name, &name_len, &type, &size, &digits,
                                           &nullable)))
                Raise<DBException>(tstring("DescColsOrParams()"), tstring("Unable to get field metadata"),
                                   &connection, &statement);
        } else if (!RETCODE_OK(SQLDescribeParam(h, SQLUSMALLINT(i), &type, &size, &digits, &nullable))) {
            // Not all drivers can describe parameters, so a failure falls back to text instead of
            // raising.
            type = SQL_VARCHAR;
        }
        TypeTranslation t = Map_SQL_types_to_C(type);
        t.is_param = !columns;
        types.push_back(t);

        const tstring reported = BufferText(name, sizeof name);
        // Parameters are named by position from 0, so the first '?' is "0".
        if (!columns)
            names.push_back(std::to_string(i - 1));
        else if (use_given)
            names.push_back(given_names[std::size_t(i - 1)]);
        else if (!reported.empty())
            names.push_back(reported);
        else if (!fields.empty())
            Raise<RootException>(
                tstring("GetFieldInfo()"),
                "Unable to get description for column " + std::to_string(i) +
                    ". If you are using a SQL expression such as count(*), sum(...), max(...), 1,  etc. in your " +
                    "DynamicDBView then you may need to use a sql_iterator with this statement as select, insert "
                    "and update " +
                    "may give an error since ODBC does not return a meaningful column name here.");
        else
            names.push_back("?" + std::to_string(i));
    }
    // names still holds what earlier calls added, so parameters are checked for duplicates against
    // the columns as well.
    if (count > 0)
        resolve_duplicates(connection, statement, names);
}

namespace {

bool Contains(const std::vector<tstring>& v, const tstring& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Adds the table's row-identifying columns; a data source that cannot name them leaves
// everything as it was.
void AddRowIdColumns(const tstring& table, tstring& fields, tstring& keys, std::vector<tstring>& auto_keys,
                     std::vector<TypeTranslation>& types, std::vector<tstring>& names, DBConnection& connection) {
    std::vector<tstring> given = names;
    std::vector<tstring> key_list = ParseCommaDelimetedList(keys);
    if (table.size() > 35)
        Raise<ETIException>(tstring("GetFieldInfo()"), tstring("Table name string too long!"));
    const std::vector<RowIdColumn> columns = GetBestRowIdColumnTypes(table, connection);
    if (columns.empty())
        return;
    // A key column that is already selected joins the key list at most. One that is not also goes
    // into auto_keys, types and names together, which keeps types and names in step. Selecting
    // "name" from a table identified by "id" adds "id" to all of them.
    for (const RowIdColumn& column : columns) {
        const tstring& c = column.name;
        if (!Contains(key_list, c))
            key_list.push_back(c);
        if (!Contains(given, c)) {
            given.push_back(c);
            auto_keys.push_back(c);
            types.push_back(Map_SQL_types_to_C(column.sql_type));
            names.push_back(c);
        }
    }
    // The caller's strings are replaced at the very end, so the early return and the length check
    // leave them as they were.
    keys = JoinNames(key_list);
    fields = JoinNames(given);
}

}  // namespace

// fields, keys and auto_keys are both input and output: they change when key_mode is 2 and the
// query names a single table.
VariantRowFields GetFieldInfo(const tstring& tables, tstring& fields, const tstring& clause, tstring& keys,
                              std::vector<tstring>& auto_keys, int key_mode, DBConnection& connection) {
    tstring probe;
    std::vector<tstring> given;
    if (!fields.empty() && !tables.empty() && tables[0] == '_') {
        probe = tables + ", " + fields;
    } else if (!fields.empty()) {
        probe = "SELECT " + fields + " FROM " + tables + " " + clause;
        given = parse_function_list(fields, connection.GetQuoteChar());
    } else {
        // With no field list, tables holds the whole query. There is then no list to extend, so
        // automatic keys are switched off.
        probe = tables;
        if (key_mode == 2)
            key_mode = 0;
    }
    std::vector<TypeTranslation> types;
    std::vector<tstring> names;
    {
        // The block ends the probe statement's life before the row-id lookup uses the same
        // connection.
        DBStmt stmt(probe, connection, true, !fields.empty());
        stmt.ClearStmtAttrs();
        if (!stmt.IsAllocated())
            stmt.Initialize();
        DescColsOrParams(connection, stmt, types, fields, names, given, true);
        DescColsOrParams(connection, stmt, types, fields, names, given, false);
    }
    if (key_mode == 2 && IsSingleTable(tables))
        AddRowIdColumns(tables, fields, keys, auto_keys, types, names, connection);
    return VariantRowFields(types, names);
}

}  // namespace dtl
