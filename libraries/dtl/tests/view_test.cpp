/*
 * Runs DBView against a real table: a binder ties the fields of Pump to column names, the view
 * builds its SQL from those bindings, and insert and select iterators move rows through it. Each
 * fixture test starts with a newly created pumps table and a connected conn, which it hands to its
 * views. Failures are checked by exception text as well as by iterator state. The numbering test
 * at the end uses BoundIOs alone and needs no table.
 */
#include <tdr/dtl/view.h>

#include <gtest/gtest.h>

#include "dtl_test_support.h"

namespace view_test {

using namespace dtl;
using dtl_test::Exec;
using dtl_test::Scalar;
using dtl_test::TestDSN;

namespace {

struct Pump {
    long id = 0;
    double flow = 0;
    jtime_c tested;
    tstring name;
    blob drawing;
};

// The names bound here decide the columns of the view's SQL, so they must match the CREATE TABLE
// statement in SetUp.
struct PumpBCA {
    void operator()(BoundIOs& io, Pump& row) {
        io["id"].Bind(row.id);
        io["flow"].Bind(row.flow);
        io["tested"].Bind(row.tested);
        io["name"].Bind(row.name);
        io["drawing"].Bind(row.drawing);
    }
};

struct MinFlow {
    double flow = 0;
};

struct MinFlowBPA {
    void operator()(BoundIOs& io, MinFlow& p) { io[0].Bind(p.flow); }
};

typedef DBView<Pump> PumpView;
typedef DBView<Pump, MinFlow> FilteredView;

class View : public ::testing::Test {
protected:
    void SetUp() override {
        // Dropping first clears what an earlier test or an aborted run left, so tests can rely on
        // an empty table.
        Exec("DROP TABLE IF EXISTS pumps");
        Exec("CREATE TABLE pumps (id INTEGER, flow DOUBLE, tested TIMESTAMP, name TEXT, drawing BLOB)");
        conn.EnsureConnected(TestDSN());
    }

    Pump Make(long id, double flow, const tstring& name) {
        Pump p;
        p.id = id;
        p.flow = flow;
        p.tested = jtime_c(tstring("3/4/2021 10:20:30"));
        p.name = name;
        // The drawing is a single byte taken from the id, which lets a reader match it to its row;
        // ids above 255 would wrap and break that match.
        p.drawing.push_back(static_cast<unsigned char>(id));
        return p;
    }

    // Rows come back in whatever order the database delivers, since the view adds no ORDER BY of
    // its own; callers that care must sort.
    std::vector<Pump> ReadAll(PumpView& view) {
        std::vector<Pump> rows;
        for (auto it = view.begin(); it != view.end(); ++it)
            rows.push_back(*it);
        return rows;
    }

    // A fixture member, so it outlives the views and iterators that the test bodies create on it.
    DBConnection conn;
};

}  // namespace

TEST_F(View, BuildsStatementTexts) {
    PumpView view(DBViewArgs<Pump>().SetTables("pumps, pumps").SetConnection(conn).SetBCA(PumpBCA()));
    EXPECT_EQ(view.GetTableNames().size(), 1u) << "a table named twice is held once";
    // The columns do not follow the order of the Bind calls in PumpBCA. SELECT, INSERT and its
    // five markers have to agree on this one order, and the SQL text is upper-cased while the
    // names here are not.
    EXPECT_EQ(view.GetColumnNames(), std::vector<tstring>({"flow", "id", "tested", "drawing", "name"}));
    EXPECT_EQ(view.BuildQry(SELECT_QUERY), "SELECT FLOW, ID, TESTED, DRAWING, NAME FROM PUMPS");
    EXPECT_EQ(view.BuildQry(INSERT_QUERY),
              "INSERT INTO PUMPS (FLOW, ID, TESTED, DRAWING, NAME) VALUES ((?), (?), (?), (?), (?))");

    PumpView copy(view);
    EXPECT_EQ(copy.BuildQry(SELECT_QUERY), view.BuildQry(SELECT_QUERY));
}

TEST_F(View, CopyOutlivesItsSource) {
    std::unique_ptr<PumpView> source(
        new PumpView(DBViewArgs<Pump>().SetTables("pumps").SetConnection(conn).SetBCA(PumpBCA())));
    PumpView copy(*source);
    // The source is destroyed before the copy is first used, so a copy that still pointed into it
    // would fail on the insert or the read.
    source.reset();
    {
        DB_insert_iterator<Pump> ins(copy);
        ins = Make(9, 1.5, "copy");
    }
    EXPECT_EQ(ReadAll(copy).size(), 1u);
}

TEST_F(View, RowTypeWithoutBinderCannotBeViewed) {
    try {
        // No SetBCA call, so DefaultBCA stands in, and it raises already during construction,
        // before any row is read.
        PumpView view(DBViewArgs<Pump>().SetTables("pumps").SetConnection(conn));
        FAIL();
    } catch (const DBException& ex) {
        EXPECT_EQ(ex.Method(), "DefaultBCA::operator()()");
        EXPECT_EQ(ex.Message(), "Must define a BCA!");
    }
}

TEST_F(View, CastFromBaseChecksTheBinderType) {
    BCAWrap<Pump> wrap = PumpBCA();
    EXPECT_NE(wrap.CastFromBase<PumpBCA>("BCAWrap::CastFromBase()"), nullptr);
    try {
        // The wrapped binder can be fetched back only as the type it was made from; a different
        // binder type for the same row type raises.
        wrap.CastFromBase<DefaultBCA<Pump>>("BCAWrap::CastFromBase()");
        FAIL();
    } catch (const VariantException& ex) {
        const tstring tail = " is not a valid type";
        // Only the end of the message is compared, which leaves the type name in front of it out
        // of the check.
        EXPECT_EQ(ex.Message().substr(ex.Message().size() - tail.size()), tail);
    }
}

TEST_F(View, InsertsAndSelectsEveryMappedType) {
    PumpView view(DBViewArgs<Pump>().SetTables("pumps").SetConnection(conn).SetBCA(PumpBCA()));
    {
        DB_insert_iterator<Pump> ins(view);
        // 3000 characters check long text, the empty string checks that it does not turn into
        // NULL, and "P-3" is the ordinary case.
        ins = Make(1, 10.5, tstring(3000, 'a'));
        ins = Make(2, 20.25, "");
        ins = Make(3, 30.0, "P-3");
        EXPECT_EQ(ins.GetRowCount(), 3);
        EXPECT_TRUE(ins.IsGood());
    }
    conn.CommitAll();
    // In SQL a NULL name never satisfies name = '', so a count of 1 shows that the second row
    // holds real empty text.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM pumps WHERE name = ''"), "1") << "empty text stays empty";

    const std::vector<Pump> rows = ReadAll(view);
    ASSERT_EQ(rows.size(), 3u);
    std::vector<long> ids;
    for (const Pump& p : rows)
        ids.push_back(p.id);
    // The SELECT has no ORDER BY, so the ids are sorted before comparing, and the loop below picks
    // expected values by id and not by position.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, std::vector<long>({1, 2, 3}));
    for (const Pump& p : rows) {
        EXPECT_DOUBLE_EQ(p.flow, p.id == 1 ? 10.5 : p.id == 2 ? 20.25 : 30.0);
        EXPECT_EQ(p.tested, jtime_c(tstring("3/4/2021 10:20:30")));
        EXPECT_EQ(p.name, p.id == 1 ? tstring(3000, 'a') : p.id == 2 ? "" : "P-3");
        ASSERT_EQ(p.drawing.size(), 1u);
        // Copies of a blob share their bytes, so this also shows that rows read earlier are not
        // overwritten by later ones: each must still hold its own id.
        EXPECT_EQ(p.drawing[0], p.id);
    }
}

TEST_F(View, SelectWithParameters) {
    PumpView all(DBViewArgs<Pump>().SetTables("pumps").SetConnection(conn).SetBCA(PumpBCA()));
    {
        DB_insert_iterator<Pump> ins(all);
        for (long id = 1; id <= 5; ++id)
            ins = Make(id, id * 10.0, "P");
    }
    conn.CommitAll();

    // Supplies the parameter value itself and then binds it by position: index 0 feeds the single
    // (?) in the postfix. Flows are 10, 20, 30, 40 and 50, so a limit of 30 leaves ids 3, 4 and 5.
    struct AtLeast30 {
        void operator()(BoundIOs& io, MinFlow& p) {
            p.flow = 30;
            io[0].Bind(p.flow);
        }
    };
    FilteredView filtered(DBViewArgs<Pump, MinFlow>()
                              .SetTables("pumps")
                              .SetPostfix("where flow >= (?) order by id")
                              .SetConnection(conn)
                              .SetBCA(PumpBCA())
                              .SetBPA(AtLeast30()));
    EXPECT_EQ(filtered.GetParamCount(), 1);
    std::vector<long> ids;
    for (auto it = filtered.begin(); it != filtered.end(); ++it)
        ids.push_back(it->id);
    EXPECT_EQ(ids, std::vector<long>({3, 4, 5}));
}

TEST_F(View, EmptyResultEqualsEnd) {
    PumpView view(DBViewArgs<Pump>().SetTables("pumps").SetConnection(conn).SetBCA(PumpBCA()));
    auto it = view.begin();
    auto other = view.begin();
    EXPECT_TRUE(it == other) << "two begin iterators are equal unopened";
    EXPECT_TRUE(it == view.end());
    // Running out of rows is not an error: NoData is set while IsGood stays true.
    EXPECT_TRUE(it.NoData());
    EXPECT_TRUE(it.IsGood());
}

TEST_F(View, NullColumnFailsSelectValidation) {
    // Leaves flow NULL explicitly and the columns not named here NULL by default.
    Exec("INSERT INTO pumps (id, flow) VALUES (7, NULL)");
    PumpView view(DBViewArgs<Pump>().SetTables("pumps").SetConnection(conn).SetBCA(PumpBCA()));
    // begin() stands outside the try block because it must not raise; the row is fetched and
    // checked only when the iterator is dereferenced.
    auto it = view.begin();
    try {
        *it;
        FAIL();
    } catch (const DBException& ex) {
        EXPECT_EQ(ex.Method(), "DBView::select_iterator::FetchFirstRow()");
        EXPECT_EQ(ex.Message(), "SelValidate() failed on statement \"" + view.BuildQry(SELECT_QUERY) + "\"!");
    }
}

TEST_F(View, FailedInsertValidation) {
    struct Reject {
        bool operator()(BoundIOs&, Pump&) { return false; }
    };
    DBViewArgs<Pump> args;
    args.SetTables("pumps").SetConnection(conn).SetBCA(PumpBCA());
    // The validator has to be in args before the view is built from them.
    args.ins_validate = Reject();
    PumpView view(args);
    DB_insert_iterator<Pump> ins(view);
    try {
        ins = Make(1, 1, "x");
        FAIL();
    } catch (const DBException& ex) {
        EXPECT_EQ(ex.Message(), "InsValidate() failed on statement \"" + view.BuildQry(INSERT_QUERY) + "\"!");
    }
    // A rejected row turns the iterator bad and is not counted.
    EXPECT_FALSE(ins.IsGood());
    EXPECT_EQ(ins.GetRowCount(), 0);
}

TEST(ViewParams, NumberingAgainstMarkers) {
    struct Case {
        std::vector<int> numbers;
        const char* postfix;
        bool valid;
    };
    // With markers present the numbers must be exactly 0 up to one less than the marker count:
    // three markers need 0, 1, 2. A gap, an extra number or a start at 1 fails. Without a marker
    // the numbers are not held to this, so {5, 9} passes.
    const Case cases[] = {
        {{0, 2}, "where a = (?) and b = (?) and c = (?)", false},
        {{0, 1, 2}, "where a = (?) and b = (?) and c = (?)", true},
        {{0, 1, 2, 3}, "where a = (?) and b = (?) and c = (?)", false},
        {{5, 9}, "order by a", true},
        {{1}, "where a = (?)", false},
    };
    for (const Case& c : cases) {
        BoundIOs io;
        for (int n : c.numbers)
            io.BindParamByNumber(n);
        if (c.valid) {
            EXPECT_NO_THROW(ValidateParamNumbers(io, c.postfix)) << c.postfix;
        } else {
            try {
                ValidateParamNumbers(io, c.postfix);
                ADD_FAILURE() << c.postfix;
            } catch (const DBException& ex) {
                EXPECT_EQ(ex.Message(), "Invalid parameter numbering in BPA!");
            }
        }
    }
}

} // namespace view_test
