// Text operations on select lists, table lists and the SQL statements that views build.
#pragma once

#include <tdr/dtl/errors.h>

#include <functional>
#include <set>
#include <vector>

namespace dtl {

// Statement kinds of views and iterators.
enum SQLQueryType {
    SELECT_QUERY = 0,
    INSERT_QUERY = 1,
    UPDATE_QUERY = 2,
    DELETE_QUERY = 3,
    SQL_QUERY = 4,  // the view's table list is the statement text
    USER_DEFINED_QUERY = 5,
};

// Splits a select list at its top-level commas; quoted names and parenthesised calls stay whole.
std::vector<tstring> parse_function_list(const tstring& list, const tstring& quote);

tstring JoinNames(const std::vector<tstring>& names, const tstring& prefix = tstring(),
                  const tstring& suffix = tstring(), const tstring& delimiter = ", ");

// True when the text names a single table: no comma and no " join ".
bool IsSingleTable(const tstring& tables);

// Makes described column names unique in place. table_of(i) gives the table of column i
// (counted from 1); it is asked only when names collide.
void resolve_duplicates(std::vector<tstring>& names,
                        const std::function<tstring(std::size_t)>& table_of);
void resolve_duplicates(DBConnection& connection, DBStmt& statement, std::vector<tstring>& names);

// Comma-separated items; consecutive commas give no empty item, leading white space is
// skipped and trailing white space kept.
std::vector<tstring> ParseCommaDelimetedList(const tstring& text);

// Upper (lower) case everywhere outside 'literals' and identifiers delimited by the quote text.
tstring FoldToUpperOutsideQuotes(const tstring& text, const tstring& quote);
tstring FoldToLowerOutsideQuotes(const tstring& text, const tstring& quote);

// Trims blanks; a name that then holds a blank and does not start with the quote is quoted.
tstring QuoteNameIfNeeded(const tstring& name, const tstring& quote);

std::size_t CountChar(const tstring& text, char c);
// Cuts trailing white space off a zero-terminated text in place.
void TrimTrailingWhite(char* text);
void UpperCaseRange(char* first, char* last);

// The SQL text of a view; the static part of every DBView.
class DBViewBase {
public:
    static tstring BuildQry(const tstring& postfix, const tstring& table_list,
                            const std::set<tstring>& table_names,
                            const std::vector<tstring>& column_names, int kind,
                            const tstring& name_quote, const tstring& fold_quote);
};

// The connect string with the value of every password key replaced, for messages and logs.
tstring MaskConnectString(const tstring& connect);

}  // namespace dtl
