/*
 * Tests how struct members are bound to columns and parameters. The BoundIOs tests work on
 * bindings alone, checking order, counts, errors and sizes. The Binding tests use a fresh pumps
 * table: RowWriter inserts the current content of a bound PumpRow, and ReadAll fetches the rows
 * back through a second set of bindings. Both get their columns from BindPumpRow and take names in
 * the order of OrderedColumnNames, so that the column numbers fit the SQL text.
 */
#include <tdr/dtl/bind.h>

#include <gtest/gtest.h>

#include "dtl_test_support.h"

#include <sstream>

namespace bind_test {

using namespace dtl;
using dtl_test::Exec;
using dtl_test::Scalar;
using dtl_test::TestDSN;

namespace {

struct PumpRow {
    long id = 0;
    double flow = 0;
    jtime_c tested;
    tstring note;
    blob drawing;
};

void BindPumpRow(BoundIOs& io, PumpRow& row) {
    // The base object is set before any Bind, because a bound member is checked against its
    // bounds.
    io.SetBaseObject(row);
    io["id"].Bind(row.id);
    io["flow"].Bind(row.flow);
    io["tested"].Bind(row.tested);
    io["note"].Bind(row.note);
    io["drawing"].Bind(row.drawing);
}

// Writes rows the way the insert iterator does: one prepared INSERT, plain members bound in
// place, text and blobs sent at execution.
class RowWriter {
public:
    // Text() fills io while stmt is being initialized, so the bindings exist by the time the loop
    // runs. The caller's row is bound by address and must stay in place as long as the writer is
    // used.
    RowWriter(DBConnection& conn, PumpRow& row) : stmt(Text(conn, row), conn) {
        for (std::size_t i = 0; i < io.Size(); ++i) {
            BoundIO& b = io.At(i);
            if (b.IsString()) {
                b.SetDataAtExec();
                // No address is given for a streamed value: the index i takes its place, and ODBC
                // hands that token back when it asks for the parameter's data at execution.
                stmt.BindParam(SQLUSMALLINT(b.GetColumnNumber()), SQL_PARAM_INPUT, b.GetCType(), b.GetSQLType(),
                               b.ColumnSize(conn), 0, reinterpret_cast<SQLPOINTER>(i), 0, b.GetIndicator());
            } else {
                stmt.BindParam(SQLUSMALLINT(b.GetColumnNumber()), SQL_PARAM_INPUT, b.GetCType(), b.GetSQLType(),
                               b.ColumnSize(conn), 0, b.DataAddress(), b.BufferLength(), b.GetIndicator());
            }
        }
    }
    void Write(bool null_note = false) {
        // The reset comes before the NULL mark, so that it cannot wipe the mark set for this row.
        io.ResetIndicators();
        if (null_note)
            io["note"].SetNull();
        io.PropagateToSQL(INSERT_QUERY, stmt);
        // ODBC answers SQL_NEED_DATA while streamed parameters are still waiting, and the insert
        // completes only after they have been sent.
        if (stmt.Execute() == SQL_NEED_DATA)
            io.BindParamsToStmt(INSERT_QUERY, stmt);
    }

private:
    tstring Text(DBConnection& conn, PumpRow& row) {
        BindPumpRow(io, row);
        return DBViewBase::BuildQry("", "pumps", {"pumps"}, io.OrderedColumnNames(), INSERT_QUERY, "",
                                    conn.GetQuoteChar());
    }
    // Must stay declared before stmt: members are built in declaration order, and Text() uses io
    // while stmt is initialized.
    BoundIOs io;
    DBStmt stmt;
};

class Binding : public ::testing::Test {
protected:
    void SetUp() override {
        // Dropping the table first gives each test an empty one, even after a run that stopped
        // halfway.
        Exec("DROP TABLE IF EXISTS pumps");
        Exec("CREATE TABLE pumps (id INTEGER, flow DOUBLE, tested TIMESTAMP, note TEXT, drawing BLOB)");
        conn.EnsureConnected(TestDSN());
    }

    // Reads every row back, ordered by id.
    std::vector<PumpRow> ReadAll() {
        PumpRow row;
        BoundIOs io;
        BindPumpRow(io, row);
        const std::vector<tstring> names = io.OrderedColumnNames();
        DBStmt stmt("SELECT " + JoinNames(names) + " FROM pumps ORDER BY id", conn);
        // Text and blobs are left unbound because their length is not known beforehand;
        // PropagateFromResults is called after each fetch to complete the row.
        for (auto& b : io)
            if (!b.second.IsString())
                stmt.BindCol(SQLUSMALLINT(b.second.GetColumnNumber()), b.second.GetCType(), b.second.DataAddress(),
                             b.second.BufferLength(), b.second.GetIndicator());
        std::vector<PumpRow> rows;
        while (!stmt.Fetch()) {
            io.PropagateFromResults(stmt);
            // The row is copied because the next fetch writes into the same members.
            rows.push_back(row);
        }
        return rows;
    }

    DBConnection conn;
};

}  // namespace

TEST(BoundIOs, StreamedColumnsComeLast) {
    struct Row {
        int b;
        tstring a;
        double c;
    } row;
    BoundIOs io;
    io.SetBaseObject(row);
    io["B"].Bind(row.b);
    io["A"].Bind(row.a);
    io["c"].Bind(row.c);
    // A was bound second but is a tstring, so it moves behind c; B and c keep their binding order.
    // Numbers start at 0, which makes A column 2.
    EXPECT_EQ(io.OrderedColumnNames(), std::vector<tstring>({"B", "c", "A"}));
    EXPECT_EQ(io["A"].GetColumnNumber(), 2);
    EXPECT_EQ(io.NumColumns(), 3);

    BoundIO& name = io.BindColumnByName("NAME");
    EXPECT_EQ(&io.BindColumnByName("Name"), &name) << "names match without regard to case";
    EXPECT_EQ(io.NumColumns(), 4);
    io.Erase("name");
    EXPECT_EQ(io.NumColumns(), 3);

    io.BindParamByNumber(0);
    EXPECT_EQ(io.CountParams(), 1);
    io.ClearColumns();
    EXPECT_EQ(io.NumColumns(), 0);
    EXPECT_EQ(io.Size(), 1u) << "parameters stay";

    BoundIOs copy(io);
    EXPECT_EQ(copy["0"].GetParent(), &copy) << "copies re-point their bindings";
}

TEST(BoundIOs, QueriesAndCombination) {
    struct Row {
        char code[8];
        jtime_c at;
        tstring text;
        int out;
    } row;
    BoundIOs io;
    io.SetBaseObject(row);
    io["code"].Bind(row.code);
    io["at"].Bind(row.at);
    EXPECT_TRUE(io.HasTCStringColumns());
    // A char array and a jtime_c are not streamed; binding the tstring below changes the answer.
    EXPECT_FALSE(io.HasStreamedColumns());
    EXPECT_EQ(io.NumJtimeColumns(), 1);
    EXPECT_FALSE(io.HasOutputParams());
    io["text"].Bind(row.text);
    EXPECT_TRUE(io.HasStreamedColumns());
    io[0].AsOutput(row.out);
    EXPECT_TRUE(io.HasOutputParams());

    BoundIO a("a", BoundIO::COLUMN), b("b", BoundIO::COLUMN), p("0", BoundIO::PARAM);
    BoundIOs pair = BoundIOs::Combine(a, b);
    EXPECT_EQ(pair["a"].GetColumnNumber(), 0);
    // Combining renumbers: b would be column 0 on its own and becomes 1 after a, then c becomes 2.
    // A parameter joins without counting as a column.
    EXPECT_EQ(pair["b"].GetColumnNumber(), 1);
    EXPECT_EQ(pair.NumColumns(), 2);
    BoundIOs three = BoundIOs::Combine(pair, BoundIO("c", BoundIO::COLUMN));
    EXPECT_EQ(three["c"].GetColumnNumber(), 2);
    EXPECT_EQ(three["c"].GetParent(), &three);
    EXPECT_EQ(BoundIOs::Combine(pair, p).CountParams(), 1);
}

TEST(BoundIOs, BindingErrors) {
    struct Small {
        int a;
    } small;
    // A separate local lies outside small, so binding it must be refused.
    int outside = 0;
    BoundIOs io;
    io.SetBaseObject(small);
    try {
        io["a"].Bind(outside);
        // Reached only if Bind did not throw, which fails the test.
        FAIL();
    } catch (const DBException& ex) {
        EXPECT_EQ(ex.Message(), "Trying to bind index field outside of base object bounds!");
    }
    // A type local to this test cannot have an entry in the type map.
    struct Unknown {
    } unknown;
    try {
        BoundIO free_binding("x", BoundIO::COLUMN);
        free_binding.Bind(unknown);
        FAIL();
    } catch (const ETIException& ex) {
        EXPECT_EQ(ex.Method(), "BoundIO::InitFromField()");
        EXPECT_EQ(ex.Message(), "Type " + TypeName<Unknown>() + " not found in ETI Map!");
    }
}

TEST(BoundIOs, ColumnSizes) {
    // The connection is not opened here, so the sizes below are those given without a data source.
    DBConnection conn;
    struct Row {
        tstring text;
        bool flag;
        double d;
        float f;
        int i;
        jtime_c at;
        char code[12];
    } row;
    BoundIOs io;
    io.SetBaseObject(row);
    EXPECT_EQ(io["text"].Bind(row.text).ColumnSize(conn), 2000u);
    EXPECT_EQ(io["flag"].Bind(row.flag).ColumnSize(conn), 1u);
    EXPECT_EQ(io["d"].Bind(row.d).ColumnSize(conn), 15u);
    EXPECT_EQ(io["f"].Bind(row.f).ColumnSize(conn), 7u);
    EXPECT_EQ(io["i"].Bind(row.i).ColumnSize(conn), 0u);
    EXPECT_EQ(io["at"].Bind(row.at).ColumnSize(conn), 19u);
    EXPECT_EQ(io["code"].Bind(row.code).ColumnSize(conn), 12u);
    EXPECT_EQ(*io["code"].GetIndicator(), SQL_NTS);
}

TEST_F(Binding, RowsRoundTripThroughBoundMembers) {
    PumpRow row;
    RowWriter writer(conn, row);

    row.id = 1;
    row.flow = 12.5;
    row.tested = jtime_c(tstring("JAN-05-2024 13:04:05"));
    row.note.assign(3000, 'x');
    // A distinct last character shows whether the tail arrived in place: positions 2997 to 2999
    // must read "xxy".
    row.note[2999] = 'y';
    // The pattern repeats every 251 bytes, out of step with a 1024-byte buffer, so a lost or
    // misplaced piece would shift the values. The last byte is 4999 % 251 = 230.
    for (int i = 0; i < 5000; ++i)
        row.drawing.push_back(static_cast<unsigned char>(i % 251));
    writer.Write();

    // Assigning to the same object keeps the addresses the writer has bound.
    row = PumpRow();
    row.id = 2;
    row.tested = jtime_c(tstring("1/1/2000"));
    writer.Write();  // empty text and blob

    // The note is still empty from the second row, so only the NULL mark tells the two apart in
    // the table.
    row.id = 3;
    writer.Write(true);  // NULL text
    // Scalar is not given conn, so the rows are committed before it looks at them.
    conn.CommitAll();

    EXPECT_EQ(Scalar("SELECT LENGTH(note) || '/' || LENGTH(drawing) FROM pumps WHERE id = 1"), "3000/5000");
    EXPECT_EQ(Scalar("SELECT note IS NULL FROM pumps WHERE id = 2"), "0") << "an empty text is not NULL";
    EXPECT_EQ(Scalar("SELECT note IS NULL FROM pumps WHERE id = 3"), "1");

    const std::vector<PumpRow> rows = ReadAll();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_DOUBLE_EQ(rows[0].flow, 12.5);
    EXPECT_EQ(rows[0].tested, jtime_c(tstring("JAN-05-2024 13:04:05")));
    ASSERT_EQ(rows[0].note.size(), 3000u) << "read whole through a 1024-byte buffer";
    EXPECT_EQ(rows[0].note.substr(2997), "xxy");
    ASSERT_EQ(rows[0].drawing.size(), 5000u);
    EXPECT_EQ(rows[0].drawing[4999], 4999 % 251);
    EXPECT_EQ(rows[1].note, "");
    EXPECT_TRUE(rows[1].drawing.empty());
    EXPECT_EQ(rows[2].note, "") << "NULL text reads as empty";
}

TEST_F(Binding, PrintListsBindings) {
    PumpRow row;
    BoundIOs io;
    BindPumpRow(io, row);
    // Marked by hand, without running a statement, so that the listing has a NULL to show.
    io["note"].SetNull();
    std::ostringstream os;
    io.Print(os);
    EXPECT_NE(os.str().find("Name: note, ColNo: "), tstring::npos);
    EXPECT_NE(os.str().find("<NULL>"), tstring::npos);
    EXPECT_NE(os.str().find("Name: id, ColNo: "), tstring::npos);
}

} // namespace bind_test
