// Describing the columns and parameters of a query, for views whose rows nobody declared.
#pragma once

#include <tdr/dtl/statement.h>
#include <tdr/dtl/variant_row.h>

#include <vector>

namespace dtl {

// Appends one translation and one name per result column (columns = true) or parameter of a
// prepared statement.
void DescColsOrParams(DBConnection& connection, DBStmt& statement, std::vector<TypeTranslation>& types,
                      const tstring& fields, std::vector<tstring>& names, const std::vector<tstring>& given_names,
                      bool columns, SQLHSTMT handle = SQL_NULL_HSTMT);

// The field list of a dynamic view: its columns, its parameters, then (key mode 2) the
// row-identifying columns the field text lacked, which are added to fields, keys and auto_keys.
VariantRowFields GetFieldInfo(const tstring& tables, tstring& fields, const tstring& clause, tstring& keys,
                              std::vector<tstring>& auto_keys, int key_mode, DBConnection& connection);

}  // namespace dtl
