// Rows per second of a typed view against the same work done with plain ODBC calls.
#include <tdr/dtl/view.h>

#include <chrono>
#include <cstdio>
#include <cstring>

using namespace dtl;

namespace {

const int kRows = 10000;

struct Reading {
    long id = 0;
    double flow = 0;
    double head = 0;
    tstring label;
};

// Ties column names to row members. The names must match the columns that Reset creates.
struct ReadingBCA {
    void operator()(BoundIOs& io, Reading& r) {
        io["id"].Bind(r.id);
        io["flow"].Bind(r.flow);
        io["head"].Bind(r.head);
        io["label"].Bind(r.label);
    }
};

// The steady clock never goes backwards, so a change of the system time cannot distort a result.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Gives each run an empty table, and commits before the caller starts its clock so that the schema
// work is not timed.
void Reset(DBConnection& conn) {
    DBStmt(tstring("DROP TABLE IF EXISTS readings"), conn, false).Execute();
    DBStmt(tstring("CREATE TABLE readings (id INTEGER, flow DOUBLE, head DOUBLE, label TEXT)"), conn, false).Execute();
    conn.CommitAll();
}

void Label(char* buf, std::size_t n, int i) { std::snprintf(buf, n, "reading %d", i); }

void ViewRun(DBConnection& conn, double& insert_s, double& select_s, long& checksum) {
    Reset(conn);
    DBView<Reading> view(DBViewArgs<Reading>().SetTables("readings").SetConnection(conn).SetBCA(ReadingBCA()));
    auto start = std::chrono::steady_clock::now();
    {
        // The block destroys the insert iterator before the commit, so its teardown is part of the
        // insert time.
        DB_insert_iterator<Reading> ins(view);
        Reading r;
        char buf[32];
        for (int i = 0; i < kRows; ++i) {
            r.id = i;
            r.flow = i * 0.5;
            r.head = 100.0 - i * 0.001;
            Label(buf, sizeof buf, i);
            r.label = buf;
            ins = r;
        }
    }
    conn.CommitAll();
    insert_s = Seconds(start);
    start = std::chrono::steady_clock::now();
    checksum = 0;
    // Adding the id and label length makes use of every row. Row 0 gives 0 + 9 for "reading 0";
    // all 10000 rows give 49995000 + 118890 = 50113890.
    for (auto it = view.begin(); it != view.end(); ++it)
        checksum += it->id + long(it->label.size());
    select_s = Seconds(start);
}

void PlainRun(DBConnection& conn, double& insert_s, double& select_s, long& checksum) {
    Reset(conn);
    SQLHDBC dbc = conn.GetHDBC();
    SQLHSTMT h = SQL_NULL_HSTMT;
    auto start = std::chrono::steady_clock::now();
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h);
    // The columns are not in table order; the parameter numbers bound below follow this list.
    SQLCHAR insert[] = "INSERT INTO readings (flow, head, id, label) VALUES (?, ?, ?, ?)";
    SQLPrepare(h, insert, SQL_NTS);
    long id = 0;
    double flow = 0, head = 0;
    char label[32];
    // SQL_NTS tells the driver to find the label's length by its terminator, so one indicator
    // serves labels of differing length.
    SQLLEN zero = 0, nts = SQL_NTS;
    // Binding passes addresses, not values. The driver reads the variables at each SQLExecute, so
    // the loop just assigns them, and they must stay alive until the handle is freed.
    SQLBindParameter(h, 1, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &flow, 0, &zero);
    SQLBindParameter(h, 2, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &head, 0, &zero);
    SQLBindParameter(h, 3, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &id, 0, &zero);
    SQLBindParameter(h, 4, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, sizeof label, 0, label, sizeof label, &nts);
    for (int i = 0; i < kRows; ++i) {
        id = i;
        flow = i * 0.5;
        head = 100.0 - i * 0.001;
        Label(label, sizeof label, i);
        SQLExecute(h);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, h);
    conn.CommitAll();
    insert_s = Seconds(start);

    start = std::chrono::steady_clock::now();
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h);
    SQLCHAR select[] = "SELECT flow, head, id, label FROM readings";
    SQLExecDirect(h, select, SQL_NTS);
    SQLLEN ind[4];
    // Columns may be bound after execution as long as it is before the fetch; each SQLFetch then
    // overwrites the same variables.
    SQLBindCol(h, 1, SQL_C_DOUBLE, &flow, 0, &ind[0]);
    SQLBindCol(h, 2, SQL_C_DOUBLE, &head, 0, &ind[1]);
    SQLBindCol(h, 3, SQL_C_SLONG, &id, 0, &ind[2]);
    SQLBindCol(h, 4, SQL_C_CHAR, label, sizeof label, &ind[3]);
    checksum = 0;
    while (RETCODE_OK(SQLFetch(h)))
        checksum += id + long(std::strlen(label));
    SQLFreeHandle(SQL_HANDLE_STMT, h);
    select_s = Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    // The first argument replaces the default connection string.
    const tstring connect = argc > 1 ? argv[1] : "DSN=VORTANO_DTL_TEST";
    try {
        DBConnection conn;
        conn.EnsureConnected(connect);
        double vi, vs, pi, ps;
        long vsum, psum;
        // Both runs share one connection and rebuild the table, so neither sees the other's rows.
        PlainRun(conn, pi, ps, psum);
        ViewRun(conn, vi, vs, vsum);
        std::printf("%d rows\n", kRows);
        std::printf("typed view : insert %8.0f rows/s, select %8.0f rows/s\n", kRows / vi, kRows / vs);
        std::printf("plain ODBC : insert %8.0f rows/s, select %8.0f rows/s\n", kRows / pi, kRows / ps);
        // Differing sums mean the two runs did not read the same data, so the rates are not
        // comparable and the exit code says so.
        if (vsum != psum) {
            std::printf("checksums differ: %ld and %ld\n", vsum, psum);
            return 1;
        }
    } catch (const RootException& ex) {
        std::fprintf(stderr, "%s\n", ex.what());
        return 1;
    }
    return 0;
}
