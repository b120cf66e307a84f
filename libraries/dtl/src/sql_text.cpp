/*
 * Builds SQL statements from lists of tables and columns, and supplies the text helpers around
 * that task. BuildQry quotes the column names, joins them into the form each statement kind
 * requires, adds the postfix and finally folds the result to upper case outside quoted parts.
 * Other helpers split comma lists, make repeated column names distinct and mask passwords in
 * connect strings. The functions keep no state between calls.
 */
#include <tdr/dtl/sql_text.h>

#include <tdr/dtl/text_util.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

namespace dtl {
namespace {

const char kWhite[] = " \t\r\n\v\f";

tstring TrimWhite(const tstring& s) {
    const auto first = s.find_first_not_of(kWhite);
    if (first == tstring::npos)
        return tstring();
    const auto last = s.find_last_not_of(kWhite);
    return s.substr(first, last - first + 1);
}

// Strips spaces only; tabs and line breaks stay, unlike in TrimWhite.
tstring TrimBlanks(const tstring& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == tstring::npos)
        return tstring();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// An empty prefix matches every string, which QuoteNameIfNeeded relies on when there is no quote
// character.
bool StartsWith(const tstring& s, const tstring& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Marked noreturn, so Raise must leave by an exception; the checks in BuildQry count on not
// continuing after a call.
[[noreturn]] void RaiseQry(const char* message) {
    Raise<DBException>(tstring("DBView::BuildQry()"), tstring(message), nullptr, nullptr);
}

// Copies quoted stretches unchanged and passes the text between them to fold. Upper-casing select
// "aB", 'cD' with a double quote as identifier quote gives SELECT "aB", 'cD'. A doubled apostrophe
// inside a literal reads as two adjoining literals, which leaves it unchanged too.
template <class Fold>
tstring FoldOutsideQuotes(const tstring& text, const tstring& quote, Fold fold) {
    tstring out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t apostrophe = text.find('\'', pos);
        // An empty quote would be found at every position and the loop would not advance, so it is
        // treated as absent.
        const std::size_t ident = quote.empty() ? tstring::npos : text.find(quote, pos);
        // npos is the largest size_t, so a delimiter that was not found loses to one that was.
        const std::size_t end = std::min(apostrophe, ident);
        out += fold(text.substr(pos, end == tstring::npos ? tstring::npos : end - pos));
        if (end == tstring::npos)
            break;
        // A literal or identifier that is never closed keeps the rest of the text as it is.
        std::size_t close;
        std::size_t close_len;
        if (ident == end) {
            close = text.find(quote, end + quote.size());
            close_len = quote.size();
        } else {
            close = text.find('\'', end + 1);
            close_len = 1;
        }
        if (close == tstring::npos) {
            out.append(text, end, tstring::npos);
            break;
        }
        // Both delimiters are copied along with the content, and the scan resumes just after the
        // closing one.
        out.append(text, end, close + close_len - end);
        pos = close + close_len;
    }
    return out;
}

}  // namespace

// Splits at commas outside parentheses and quoted stretches, so "f(a,b), c" gives "f(a,b)" and
// "c". An empty list yields one empty item and a trailing comma adds one. Raises on an unclosed
// quote or unequal parenthesis counts.
std::vector<tstring> parse_function_list(const tstring& list, const tstring& quote) {
    static const char kMethod[] = "parse_function_list (const tstring&)";
    std::vector<tstring> items;
    std::size_t start = 0;
    int opened = 0, closed = 0;
    std::size_t i = 0;
    while (i < list.size()) {
        if (!quote.empty() && list.compare(i, quote.size(), quote) == 0) {
            std::size_t j = list.find(quote, i + quote.size());
            // A quote mark preceded by a backslash does not end the quoted stretch, so the search
            // goes on from the next character.
            while (j != tstring::npos && list[j - 1] == '\\')
                j = list.find(quote, j + 1);
            if (j == tstring::npos)
                Raise<RootException>(tstring(kMethod), tstring("no ending quote mark"));
            i = j + quote.size();
            continue;
        }
        const char c = list[i];
        if (c == '(') {
            ++opened;
        } else if (c == ')') {
            ++closed;
        } else if (c == ',' && opened == closed) {
            items.push_back(TrimWhite(list.substr(start, i - start)));
            start = i + 1;
        }
        ++i;
    }
    if (opened != closed)
        Raise<RootException>(tstring(kMethod), tstring("mismatched function parentheses"));
    // The last item has no comma after it and is added here; start equals the list's size when the
    // text ends in a comma.
    items.push_back(TrimWhite(start < list.size() ? list.substr(start) : tstring()));
    return items;
}

tstring JoinNames(const std::vector<tstring>& names, const tstring& prefix,
                  const tstring& suffix, const tstring& delimiter) {
    tstring out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += delimiter;
        out += prefix + names[i] + suffix;
    }
    return out;
}

// A purely textual test: a comma anywhere, or the word join between spaces in either case, counts
// as more than one table.
bool IsSingleTable(const tstring& tables) {
    return tables.find(',') == tstring::npos &&
           ToLowerText(tables).find(" join ") == tstring::npos;
}

// Makes repeated column names distinct in two steps, first by table prefix, then by alias. ID and
// ID from tables T1 and T2 become T1.ID and T2.ID. If both come from T1, they become T1.ID AS ID_1
// and T1.ID AS ID_2.
void resolve_duplicates(std::vector<tstring>& names,
                        const std::function<tstring(std::size_t)>& table_of) {
    // Sorting a copy brings equal names together while names keeps its order, on which the
    // positions given to table_of and used in the aliases depend.
    std::vector<tstring> sorted(names);
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
        return;

    // Once any name repeats, every name without a dot is qualified, not just the repeated ones.
    // Positions passed to table_of start at 1, and an empty answer leaves the name bare.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].find('.') != tstring::npos)
            continue;
        const tstring table = table_of(i + 1);
        if (!table.empty())
            names[i] = table + "." + names[i];
    }

    sorted = names;
    std::sort(sorted.begin(), sorted.end());
    std::vector<tstring> repeated;
    for (auto it = sorted.begin(); it != sorted.end();) {
        // Jumps to the end of the run of equal names, so each repeated name is recorded once.
        auto next = std::upper_bound(it, sorted.end(), *it);
        if (next - it > 1)
            repeated.push_back(*it);
        it = next;
    }
    for (const tstring& name : repeated) {
        const std::size_t dot = name.find('.');
        const tstring bare = dot == tstring::npos ? name : name.substr(dot + 1);
        for (std::size_t k = 0; k < names.size(); ++k)
            if (names[k] == name)
                names[k] = name + " AS " + bare + "_" + std::to_string(k + 1);
    }
}

// Drops pieces with no characters but keeps blank ones as empty items: "a,,b" gives two items and
// "a, ,b" gives three. Leading white space is removed, trailing white space is kept.
std::vector<tstring> ParseCommaDelimetedList(const tstring& text) {
    std::vector<tstring> items;
    try {
        std::size_t pos = 0;
        while (pos <= text.size()) {
            std::size_t comma = text.find(',', pos);
            if (comma == tstring::npos)
                comma = text.size();
            if (comma > pos) {
                // The search can run past the comma into the next piece, so the result counts only
                // when it lies before the comma.
                const std::size_t first = text.find_first_not_of(kWhite, pos);
                items.push_back(first != tstring::npos && first < comma
                                    ? text.substr(first, comma - first)
                                    : tstring());
            }
            pos = comma + 1;
        }
    } catch (const std::bad_alloc&) {
        Raise<RootException>(tstring("ParseCommaDelimetedList()"), tstring("out of memory"),
                             tstring("RootException"));
    }
    return items;
}

tstring FoldToUpperOutsideQuotes(const tstring& text, const tstring& quote) {
    return FoldOutsideQuotes(text, quote, ToUpperText);
}

tstring FoldToLowerOutsideQuotes(const tstring& text, const tstring& quote) {
    return FoldOutsideQuotes(text, quote, ToLowerText);
}

// Adds quotes only to a name that contains a space and does not already begin with the quote:
// order date becomes "order date", while ID stays bare.
tstring QuoteNameIfNeeded(const tstring& name, const tstring& quote) {
    const tstring trimmed = TrimBlanks(name);
    if (trimmed.find(' ') != tstring::npos && !StartsWith(trimmed, quote))
        return quote + trimmed + quote;
    return trimmed;
}

std::size_t CountChar(const tstring& text, char c) {
    return std::size_t(std::count(text.begin(), text.end(), c));
}

// Shortens the string in place by overwriting white space with zeros from the end; text must be
// writable and zero-terminated. A string of white space alone becomes empty.
void TrimTrailingWhite(char* text) {
    std::size_t n = std::strlen(text);
    while (n > 0 && std::strchr(kWhite, text[n - 1]) != nullptr)
        text[--n] = '\0';
}

// Writes back over the source range, so it depends on ToUpperText returning exactly as many
// characters as it was given.
void UpperCaseRange(char* first, char* last) {
    const tstring upper = ToUpperText(tstring(first, last));
    std::copy(upper.begin(), upper.end(), first);
}

// The tables come as a set, so the tests for exactly one table count distinct names. Each column
// yields one parameter marker in the order of column_names, and values have to be bound in that
// same order.
tstring DBViewBase::BuildQry(const tstring& postfix, const tstring& table_list,
                             const std::set<tstring>& table_names,
                             const std::vector<tstring>& column_names, int kind,
                             const tstring& name_quote, const tstring& fold_quote) {
    std::vector<tstring> quoted;
    quoted.reserve(column_names.size());
    for (const tstring& c : column_names)
        quoted.push_back(QuoteNameIfNeeded(c, name_quote));
    const std::vector<tstring> tables(table_names.begin(), table_names.end());

    tstring q;
    switch (kind) {
    case SELECT_QUERY:
        if (tables.empty())
            RaiseQry("SELECT : must select from at least one table");
        q = "SELECT " + JoinNames(quoted) + " FROM " + JoinNames(tables);
        break;
    case INSERT_QUERY:
        if (tables.size() != 1)
            RaiseQry("INSERT:  must insert into exactly one table");
        if (column_names.empty())
            RaiseQry("INSERT:  must insert with at least one column");
        q = "INSERT INTO " + tables[0] + " (" + JoinNames(quoted) + ")" + " VALUES (" +
            JoinNames(std::vector<tstring>(column_names.size(), "(?)")) + ")";
        break;
    case UPDATE_QUERY:
        if (tables.size() != 1)
            RaiseQry("UPDATE: must update in exactly one table");
        if (column_names.empty())
            RaiseQry("UPDATE: must update at least one column");
        // For column A in table T this gives UPDATE T SET A = (?) and no WHERE of its own; any
        // filter has to come in through postfix.
        q = "UPDATE " + tables[0] + " SET " + JoinNames(quoted, "", " = (?) ", ", ");
        break;
    case DELETE_QUERY:
        if (tables.size() != 1)
            RaiseQry("DELETE: must delete from exactly one table");
        q = "DELETE FROM " + tables[0] + " WHERE ";
        if (column_names.empty())
            RaiseQry("DELETE: Must specify at least one column to filter on!");
        // Uses the raw column names and puts name_quote around each one, whether or not it
        // contains a space. All columns must match, as the conditions are joined with AND.
        q += JoinNames(column_names, name_quote, name_quote + " = (?) ", " AND ");
        break;
    case SQL_QUERY:
        // Free SQL goes out exactly as written: no postfix, no folding.
        return table_list;
    default:
        RaiseQry("Invalid statement type!");
    }
    // INSERT ignores the postfix, because its statement is complete after the value list.
    if (!postfix.empty() && kind != INSERT_QUERY)
        q += " " + postfix;
    // Folding comes last so that it covers the postfix as well; string literals and names inside
    // fold_quote keep their case.
    return FoldToUpperOutsideQuotes(q, fold_quote);
}

// Replaces the value of PWD or PASSWORD, in any case and with blanks around the key, by four
// asterisks. "DSN=x;Pwd={a;b};UID=u" becomes "DSN=x;Pwd=****;UID=u"; other attributes are copied
// as they are.
tstring MaskConnectString(const tstring& connect) {
    tstring out;
    std::size_t pos = 0;
    while (pos < connect.size()) {
        // One attribute: key=value up to the next ';' outside braces.
        std::size_t end = pos;
        bool braced = false;
        // A semicolon inside braces belongs to the value. Ending the attribute there would leave
        // the rest of a braced password in the output.
        while (end < connect.size() && (braced || connect[end] != ';')) {
            if (connect[end] == '{')
                braced = true;
            else if (connect[end] == '}')
                braced = false;
            ++end;
        }
        const tstring attr = connect.substr(pos, end - pos);
        const std::size_t eq = attr.find('=');
        const tstring key = ToUpperText(TrimWhite(attr.substr(0, eq)));
        if (eq != tstring::npos && (key == "PWD" || key == "PASSWORD"))
            out += attr.substr(0, eq + 1) + "****";
        else
            out += attr;
        // A separator is written only where one was read, so text without a final semicolon does
        // not gain one.
        if (end < connect.size())
            out += ';';
        pos = end + 1;
    }
    return out;
}

}  // namespace dtl
