/*
 * Pins the exact text produced by the helpers that split, join, fold and quote SQL names, and by
 * BuildQry, which turns tables, columns and a postfix into a statement. Whole strings are
 * compared, so a change in spacing or letter case fails here. Quoting runs through most of the
 * cases: a quoted part must survive splitting and folding unchanged. The error cases check the
 * exception's method and message as well, and the last test covers the masking of passwords in
 * connection strings.
 */
#include <tdr/dtl/sql_text.h>

#include <gtest/gtest.h>

#include <cstring>

namespace sql_text_test {

using namespace dtl;

namespace {

typedef std::vector<tstring> Names;

// Fills in the arguments most cases share. The second BuildQry argument stays "T" even when a test
// passes other tables, because for the table-based kinds the set decides what is named.
tstring Qry(int kind, const Names& columns, const tstring& postfix = "",
            const std::set<tstring>& tables = {"T"}, const tstring& name_quote = "\"") {
    return DBViewBase::BuildQry(postfix, "T", tables, columns, kind, name_quote, "\"");
}

// Hands the message back so that the caller compares it. If nothing is thrown, the text "no error"
// makes that comparison fail visibly.
tstring QryError(int kind, const Names& columns, const std::set<tstring>& tables) {
    try {
        Qry(kind, columns, "", tables);
    } catch (const DBException& ex) {
        EXPECT_EQ(ex.Method(), "DBView::BuildQry()");
        EXPECT_TRUE(ex.GetDiagnostics().empty());
        return ex.Message();
    }
    return "no error";
}

}  // namespace

TEST(SqlText, ParseFunctionListSplitsTopLevelCommas) {
    // A comma splits only outside quotes and parentheses, so three of the five commas here stay
    // inside their items.
    EXPECT_EQ(parse_function_list("a, \"b,c\", f(x, y)", "\""), Names({"a", "\"b,c\"", "f(x, y)"}));
    EXPECT_EQ(parse_function_list(" \t a \r\n", "\""), Names({"a"}));
    EXPECT_EQ(parse_function_list("", "\""), Names({""}));
    // Empty items are kept, unlike in ParseCommaDelimetedList, so a trailing comma yields one
    // more, empty name.
    EXPECT_EQ(parse_function_list("a,", "\""), Names({"a", ""}));
    EXPECT_EQ(parse_function_list("\"x\\\",y\", z", "\""), Names({"\"x\\\",y\"", "z"}))
        << "an escaped quote does not end the quoted part";
    // The quoted parenthesis is not counted; otherwise the depth would be wrong at the comma and h
    // would not be split off.
    EXPECT_EQ(parse_function_list("g(\")\"), h", "\""), Names({"g(\")\")", "h"}));
    EXPECT_EQ(parse_function_list("`a,b`,c", "`"), Names({"`a,b`", "c"}));
    // The depth goes to -1 and returns to 0 before the comma, so the split still happens.
    EXPECT_EQ(parse_function_list(")a(,b", "\""), Names({")a(", "b"})) << "only the counts matter";

    struct Bad {
        const char* list;
        const char* message;
    };
    // In the last list the final quote is escaped, so the quoted part is still open when the text
    // ends.
    const Bad bad[] = {{"f(a, b", "mismatched function parentheses"},
                       {"a, \"b, c", "no ending quote mark"},
                       {"a, \"b\\\"", "no ending quote mark"}};
    for (const Bad& b : bad) {
        try {
            parse_function_list(b.list, "\"");
            ADD_FAILURE() << b.list;
        } catch (const RootException& ex) {
            EXPECT_EQ(ex.ExceptionType(), "RootException");
            EXPECT_EQ(ex.Method(), "parse_function_list (const tstring&)");
            EXPECT_EQ(ex.Message(), b.message) << b.list;
        }
    }
}

TEST(SqlText, JoinNamesAndSingleTable) {
    EXPECT_EQ(JoinNames({"a", "b", "c"}), "a, b, c");
    EXPECT_EQ(JoinNames({}), "");
    // The optional arguments are the text before each name, the text after it and the separator.
    EXPECT_EQ(JoinNames({"a", "b"}, "[", "]", "+"), "[a]+[b]");

    EXPECT_TRUE(IsSingleTable("T1"));
    EXPECT_FALSE(IsSingleTable("T1, T2"));
    EXPECT_FALSE(IsSingleTable("T1 INNER JOIN T2 ON T1.ID = T2.ID"));
    EXPECT_FALSE(IsSingleTable("T1 Join T2"));
    // JOIN counts as a keyword only when it stands as a word of its own, not as the start of a
    // table name.
    EXPECT_TRUE(IsSingleTable("JOINTS"));
}

TEST(SqlText, ResolveDuplicates) {
    int calls = 0;
    auto no_tables = [&](std::size_t) { ++calls; return tstring(); };

    Names unique = {"A", "B", "C"};
    resolve_duplicates(unique, no_tables);
    EXPECT_EQ(unique, Names({"A", "B", "C"}));
    EXPECT_EQ(calls, 0) << "unique names never ask for tables";

    Names ids = {"ID", "X", "ID"};
    resolve_duplicates(ids, no_tables);
    // The suffix is the column's one-based position, not a count of duplicates: ID stands first
    // and third, giving ID_1 and ID_3.
    EXPECT_EQ(ids, Names({"ID AS ID_1", "X", "ID AS ID_3"}));

    // The callback receives one-based column numbers, so entry 0 is only a filler and the first
    // NAME gets table A.
    const char* tables[] = {"", "A", "B"};
    Names names = {"NAME", "NAME"};
    resolve_duplicates(names, [&](std::size_t i) { return tstring(tables[i]); });
    EXPECT_EQ(names, Names({"A.NAME", "B.NAME"}));

    // Adding the table makes all three names P.ID, so a table prefix alone cannot separate them
    // and aliases are added too. The alias leaves out the prefix: ID_1, not P.ID_1.
    Names same_table = {"P.ID", "ID", "ID"};
    resolve_duplicates(same_table, [](std::size_t) { return tstring("P"); });
    EXPECT_EQ(same_table, Names({"P.ID AS ID_1", "P.ID AS ID_2", "P.ID AS ID_3"}));
}

TEST(SqlText, ParseCommaDelimitedList) {
    // Blanks before an item are dropped and those after it are kept; empty items vanish.
    EXPECT_EQ(ParseCommaDelimetedList("a , b,,c"), Names({"a ", "b", "c"}));
    EXPECT_EQ(ParseCommaDelimetedList("single"), Names({"single"}));
    EXPECT_EQ(ParseCommaDelimetedList(""), Names());
    EXPECT_EQ(ParseCommaDelimetedList(",,"), Names());
    EXPECT_EQ(ParseCommaDelimetedList("_sqlcolumns , NAME , pumps"),
              Names({"_sqlcolumns ", "NAME ", "pumps"}));
}

TEST(SqlText, FoldsOutsideQuotes) {
    struct Case {
        const char* in;
        const char* quote;
        const char* out;
    };
    // A doubled apostrophe closes and reopens the literal, so folding resumes at the right place.
    // An unclosed quote protects the rest of the text, and an apostrophe inside a quoted name
    // opens no literal. With an empty name quote only apostrophes protect.
    const Case cases[] = {
        {"select a from t where n = 'abc'", "\"", "SELECT A FROM T WHERE N = 'abc'"},
        {"select \"Mixed Name\" from t", "\"", "SELECT \"Mixed Name\" FROM T"},
        {"where a = 'it''s' and b = 'x'", "\"", "WHERE A = 'it''s' AND B = 'x'"},
        {"where a = 'open", "\"", "WHERE A = 'open"},
        {"from \"open", "\"", "FROM \"open"},
        {"from `a'b` where c", "`", "FROM `a'b` WHERE C"},
        {"from t where c = 'v'", "", "FROM T WHERE C = 'v'"},
        {"", "\"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FoldToUpperOutsideQuotes(c.in, c.quote), c.out) << c.in;
    EXPECT_EQ(FoldToLowerOutsideQuotes("SELECT 'ABC' FROM \"T\"", "\""), "select 'ABC' from \"T\"");
}

TEST(SqlText, QuoteNameIfNeeded) {
    // The name is trimmed first, then quoted only if it holds a blank and is not quoted yet.
    EXPECT_EQ(QuoteNameIfNeeded("  flow ", "\""), "flow");
    EXPECT_EQ(QuoteNameIfNeeded("total head", "\""), "\"total head\"");
    EXPECT_EQ(QuoteNameIfNeeded("\"total head\"", "\""), "\"total head\"");
    EXPECT_EQ(QuoteNameIfNeeded("total head", ""), "total head");
    EXPECT_EQ(QuoteNameIfNeeded("   ", "\""), "");
}

TEST(SqlText, SmallTextFunctions) {
    EXPECT_EQ(CountChar("a?b?c?", '?'), 3u);
    // Both functions edit in place, so the tests need writable arrays rather than pointers to
    // literals.
    char text[] = "name \t\r\n";
    TrimTrailingWhite(text);
    EXPECT_STREQ(text, "name");
    char range[] = "abcdef";
    // The end is exclusive: offsets 1 and 2 change, offset 3 does not.
    UpperCaseRange(range + 1, range + 3);
    EXPECT_STREQ(range, "aBCdef");
}

TEST(BuildQry, StatementTexts) {
    struct Case {
        int kind;
        Names columns;
        const char* postfix;
        tstring name_quote;
        const char* sql;
    };
    // Folding to upper case comes after quoting. SELECT quotes only names that need it, so flow
    // becomes FLOW, while DELETE with a name quote wraps every column and "id" stays lower case.
    // INSERT leaves the postfix out. The double spaces come from the blank written after each (?).
    const Case cases[] = {
        {SELECT_QUERY, {"flow", "total head"}, "", "\"", "SELECT FLOW, \"total head\" FROM T"},
        {SELECT_QUERY, {"a"}, "where b = 'x' order by a", "", "SELECT A FROM T WHERE B = 'x' ORDER BY A"},
        {INSERT_QUERY, {"a", "b", "c"}, "", "", "INSERT INTO T (A, B, C) VALUES ((?), (?), (?))"},
        {INSERT_QUERY, {"a"}, "where x = 1", "", "INSERT INTO T (A) VALUES ((?))"},
        {UPDATE_QUERY, {"a", "b"}, "WHERE id = 1", "", "UPDATE T SET A = (?) , B = (?)  WHERE ID = 1"},
        {DELETE_QUERY, {"id"}, "", "", "DELETE FROM T WHERE ID = (?) "},
        {DELETE_QUERY, {"id", "x"}, "", "\"", "DELETE FROM T WHERE \"id\" = (?)  AND \"x\" = (?) "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Qry(c.kind, c.columns, c.postfix, {"T"}, c.name_quote), c.sql);

    // Free SQL is the table list exactly as written.
    EXPECT_EQ(DBViewBase::BuildQry("where x", "select * from t where a = 'B'", {"ignored"}, {},
                                   SQL_QUERY, "\"", "\""),
              "select * from t where a = 'B'");
    // A table name in the fold quote keeps its case; several tables are joined in set order.
    EXPECT_EQ(DBViewBase::BuildQry("", "", {"\"Pumps\""}, {"a"}, SELECT_QUERY, "", "\""),
              "SELECT A FROM \"Pumps\"");
    // std::set sorts its keys, so the order in the braces has no effect and A comes first.
    EXPECT_EQ(DBViewBase::BuildQry("", "", {"b", "a"}, {"x"}, SELECT_QUERY, "", "\""),
              "SELECT X FROM A, B");
}

TEST(BuildQry, Errors) {
    // The messages differ in the spacing around the colon and are compared literally.
    EXPECT_EQ(QryError(SELECT_QUERY, {"a"}, {}), "SELECT : must select from at least one table");
    EXPECT_EQ(QryError(INSERT_QUERY, {"a"}, {"T", "U"}), "INSERT:  must insert into exactly one table");
    EXPECT_EQ(QryError(INSERT_QUERY, {}, {"T"}), "INSERT:  must insert with at least one column");
    EXPECT_EQ(QryError(UPDATE_QUERY, {"a"}, {}), "UPDATE: must update in exactly one table");
    EXPECT_EQ(QryError(UPDATE_QUERY, {}, {"T"}), "UPDATE: must update at least one column");
    EXPECT_EQ(QryError(DELETE_QUERY, {"a"}, {"T", "U"}), "DELETE: must delete from exactly one table");
    EXPECT_EQ(QryError(DELETE_QUERY, {}, {"T"}), "DELETE: Must specify at least one column to filter on!");
    EXPECT_EQ(QryError(USER_DEFINED_QUERY, {"a"}, {"T"}), "Invalid statement type!");
    EXPECT_EQ(QryError(-1, {"a"}, {"T"}), "Invalid statement type!");
}

TEST(ConnectString, PasswordsAreMasked) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The key keeps its case and only the value is replaced. A braced value is one unit, so the
    // semicolon in {a;b=c} does not end it. The mask has four stars whatever the length, even for
    // an empty password.
    const Case cases[] = {
        {"DSN=VORTANO_CUSTOM_PRINT;UID=sa;PWD=secret;", "DSN=VORTANO_CUSTOM_PRINT;UID=sa;PWD=****;"},
        {"DRIVER=SQLite3;Database=/tmp/x.db", "DRIVER=SQLite3;Database=/tmp/x.db"},
        {"dsn=x;pwd={a;b=c};uid=u", "dsn=x;pwd=****;uid=u"},
        {"Password=hunter2", "Password=****"},
        {"PWD=", "PWD=****"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskConnectString(c.in), c.out) << c.in;
}

} // namespace sql_text_test
