/*
 * Tests views whose columns are discovered at run time, and views over free SQL text, on a headers
 * table rebuilt for each test. A DynamicDBView describes the table and makes variant_row objects;
 * assigning one to an insert iterator executes an INSERT, and the view's own iterators read rows
 * back. Free SQL goes through a DBView whose select iterator is wrapped in a DB_sql_iterator, and
 * dereferencing that one fetches. The views share the fixture's conn, so their inserts must be
 * committed before Scalar, which uses another connection, can see them.
 */
#include <tdr/dtl/dynamic_view.h>

#include <gtest/gtest.h>

#include "dtl_test_support.h"

namespace dynamic_view_test {

using namespace dtl;
using dtl_test::Exec;
using dtl_test::Scalar;
using dtl_test::TestDSN;

namespace {

class DynamicView : public ::testing::Test {
protected:
    void SetUp() override {
        Exec("DROP TABLE IF EXISTS headers");
        Exec("CREATE TABLE headers ( id INTEGER PRIMARY KEY, header VARCHAR(1024), printed TIMESTAMP )");
        conn.EnsureConnected(TestDSN());
    }

    DynamicDBView::Args Args(const tstring& fields, const tstring& postfix = "") {
        DynamicDBView::Args args;
        args.SetTables("headers").SetFields(fields).SetPostfix(postfix).SetConnection(conn);
        return args;
    }

    DBConnection conn;
};

}  // namespace

TEST_F(DynamicView, DescribesTheTableAndInsertsWithNullId) {
    DynamicDBView view(Args("*"));
    EXPECT_EQ(view.GetParamCount(), 0);
    // The SQLite driver names its _ROWID_ as the row identifier: the field list lacks it, so it
    // is added as an auto-key column, read by selects and left out of inserts.
    variant_row row = view.MakeRow();
    EXPECT_EQ(row.GetNames(), std::vector<tstring>({"id", "header", "printed", "_ROWID_"}));
    EXPECT_EQ(view.GetKeyColumns(), std::vector<tstring>({"_ROWID_"}));
    EXPECT_TRUE(row.IsNull("id"));
    row["header"] = tstring("Pump data sheet");
    row["printed"] = tstring("1/5/2024 13:04:05");
    {
        DB_insert_iterator<variant_row, variant_row> ins(view);
        ins = row;
        // The column order is not that of the table, and _ROWID_ is absent because the data source
        // supplies it.
        EXPECT_EQ(ins.GetStmt().QueryText(), "INSERT INTO HEADERS (ID, PRINTED, HEADER) VALUES ((?), (?), (?))");
        row["header"] = tstring("Second");
        ins = row;
        EXPECT_EQ(ins.GetRowCount(), 2);
    }
    // Scalar reads through a connection of its own and would miss uncommitted rows.
    conn.CommitAll();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM headers WHERE id IS NOT NULL"), "2") << "the data source gave the ids";
    // Scalar returns only the first row, so descending order picks the newest id.
    EXPECT_EQ(Scalar("SELECT header FROM headers ORDER BY id DESC"), "Second");

    std::vector<tstring> headers;
    for (auto it = view.begin(); it != view.end(); ++it) {
        headers.push_back((*it)["header"]);
        EXPECT_FALSE(it->IsNull("id"));
        // In SQLite an INTEGER PRIMARY KEY column is an alias of the rowid, so the two fields must
        // agree.
        EXPECT_EQ(int((*it)["id"]), int((*it)["_ROWID_"]));
        // The text assigned above was read month first: 1/5/2024 comes back as JAN-05-2024.
        EXPECT_EQ(tstring((*it)["printed"]), "JAN-05-2024 13:04:05");
    }
    EXPECT_EQ(headers, std::vector<tstring>({"Pump data sheet", "Second"}));
}

TEST_F(DynamicView, ParametersOfThePostfix) {
    DynamicDBView view(Args("id, header", "where id >= (?) and id <= (?)"));
    EXPECT_EQ(view.GetParamCount(), 2);
    BoundIOs io;
    variant_row params;
    // One call does two things: it gives params a field for each (?) and registers the bindings in
    // io under the names "0" and "1".
    view.GetBPA()(io, params);
    EXPECT_EQ(params.FieldCount(), 2u);
    EXPECT_TRUE(io.Has("0"));
    EXPECT_TRUE(io.Has("1"));
    EXPECT_TRUE(io["1"].IsParam());
    EXPECT_EQ(view.MakeRow().FieldCount(), view.GetColumnNames().size()) << "rows hold no parameter fields";

    DynamicDBView plain(Args("id, header"));
    EXPECT_EQ(plain.GetParamCount(), 0);
}

TEST_F(DynamicView, EmptyKeyListDropsKeyMode) {
    DynamicDBView view(Args("*"));
    ASSERT_EQ(view.GetKeyMode(), 2);
    // The empty list takes the key mode from 2 to 0. The order counts, because the later
    // SetKeys("id") is ignored only since the mode is already 0.
    view.SetKeys("");
    EXPECT_EQ(view.GetKeyMode(), 0);
    EXPECT_EQ(view.GetKeyColumns(), std::vector<tstring>({"_ROWID_"})) << "the key columns stay";
    view.SetKeys("id");
    EXPECT_EQ(view.GetKeyColumns(), std::vector<tstring>({"_ROWID_"})) << "key mode 0 ignores keys";
}

TEST_F(DynamicView, ZeroTimestampIsRefused) {
    DynamicDBView view(Args("*"));
    // A new row has a NULL id, but printed starts as a zero timestamp that is not NULL, so it has
    // to be set or nulled before an insert.
    variant_row row = view.MakeRow();
    row["header"] = tstring("x");
    DB_insert_iterator<variant_row, variant_row> ins(view);
    try {
        ins = row;
        FAIL();
    } catch (const VariantException& ex) {
        EXPECT_EQ(ex.Message(), "Uninitialized date field 'printed' in variant_row!");
    }
    EXPECT_FALSE(ins.IsGood());
    row.SetNull("printed");
    // The refused row left the iterator not good, yet it accepts the next assignment, and the row
    // count of 1 covers only the insert that worked.
    ins = row;
    EXPECT_EQ(ins.GetRowCount(), 1) << "a NULL timestamp passes and is sent as NULL";
}

TEST_F(DynamicView, LastInsertIdThroughFreeSql) {
    DynamicDBView view(Args("*"));
    variant_row row = view.MakeRow();
    row["header"] = tstring("with id");
    row.SetNull("printed");
    {
        // The insert goes through the same conn as the query below, because last_insert_rowid() is
        // kept per connection.
        DB_insert_iterator<variant_row, variant_row> ins(view);
        ins = row;
    }

    typedef get_last_insert_rowid_row IdRow;
    DBView<IdRow> ids(DBViewArgs<IdRow>()
                          .SetTables("select last_insert_rowid()")
                          .SetConnection(conn)
                          .SetBCA(get_last_insert_rowid_bca("last_insert_rowid")));
    DB_select_iterator<IdRow> select = ids.begin();
    DB_sql_iterator<IdRow> sql(select);
    // Dereferencing runs the query and fetches its row; building the two iterators above only
    // prepares for it.
    const int id = (*sql).id;
    conn.CommitAll();
    EXPECT_GT(id, 0);
    EXPECT_EQ(Scalar("SELECT header FROM headers WHERE id = " + std::to_string(id)), "with id");
}

TEST_F(DynamicView, FreeSqlWithoutColumnsIsAtEndAtOnce) {
    // This binder registers no columns, so there is nothing to fetch into, and the dereference
    // below ends the iteration without sending the query.
    struct NoColumns {
        void operator()(BoundIOs&, get_last_insert_rowid_row&) {}
    };
    typedef get_last_insert_rowid_row IdRow;
    DBView<IdRow> view(DBViewArgs<IdRow>().SetTables("select 1").SetConnection(conn).SetBCA(NoColumns()));
    DB_select_iterator<IdRow> select = view.begin();
    DB_sql_iterator<IdRow> sql(select);
    *sql;
    EXPECT_TRUE(sql.AtEnd());
    EXPECT_TRUE(sql.NoData());
    EXPECT_FALSE(sql.GetStmt().IsExecuted()) << "nothing was executed";
}

TEST_F(DynamicView, NullIdFailsValidation) {
    typedef get_last_insert_rowid_row IdRow;
    // The query does return a row, but its id is NULL, and the row is rejected by validation as
    // the first row is fetched.
    DBView<IdRow> view(
        DBViewArgs<IdRow>().SetTables("select NULL").SetConnection(conn).SetBCA(get_last_insert_rowid_bca("id")));
    DB_select_iterator<IdRow> select = view.begin();
    DB_sql_iterator<IdRow> sql(select);
    try {
        *sql;
        FAIL();
    } catch (const DBException& ex) {
        EXPECT_EQ(ex.Method(), "DBView::sql_iterator::FetchFirstRow()");
        EXPECT_EQ(ex.Message(), "SelValidate() failed on statement \"select NULL\"!");
    }
}

} // namespace dynamic_view_test
