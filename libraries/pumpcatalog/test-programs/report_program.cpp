// A catalog report program for the tests: it notes what it was given and what it found in the
// custom-print data source in seen.txt in its folder, and writes a small PDF to its standard
// output. How it behaves otherwise depends on the name the catalog gave it: FAIL* exits with
// 3, NOPDF* writes no PDF, SILENT* writes nothing, SLOW* waits half a minute first.

#include <tdr/dtl/connection.h>
#include <tdr/dtl/statement.h>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

std::string upper(std::string text)
{
    // toupper is undefined for negative values other than EOF, so characters above 127 have to
    // pass through unsigned char.
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Writes a line break as backslash and n, so that each entry in seen.txt stays on one line.
std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

std::string text_column(dtl::DBStmt& statement, int column)
{
    // The buffer starts as zeros and holds 64 KiB, so a column that delivers no characters reads
    // as empty text and a longer one is cut. A database NULL is told apart by the indicator.
    std::vector<char> text(1 << 16);
    SQLLEN indicator = 0;
    statement.GetData(SQLUSMALLINT(column), SQL_C_CHAR, text.data(), SQLLEN(text.size()), &indicator);
    return indicator == SQL_NULL_DATA ? "<NULL>" : std::string(text.data());
}

// label=first row's columns joined by '|', or one line per row with every_row.
void query(std::ofstream& seen, dtl::DBConnection& connection, const std::string& label, const std::string& sql,
           bool every_row = false)
{
    // A failing query is noted under its own label and the queries after it still run.
    try {
        dtl::DBStmt statement(sql, connection, false);
        bool any = false;
        // Fetch returns true once there is no further row, hence the negation.
        while (!statement.Fetch()) {
            any = true;
            SQLSMALLINT columns = 0;
            SQLNumResultCols(statement.GetHSTMT(), &columns);
            std::string line;
            for (SQLSMALLINT i = 0; i < columns; ++i)
                line += (i ? "|" : "") + escaped(text_column(statement, i));
            seen << label << "=" << line << "\n";
            if (!every_row) break;
        }
        if (!any) seen << label << "=<no row>\n";
    } catch (const std::exception& e) {
        seen << label << "=<error> " << escaped(e.what()) << "\n";
    }
}

void save_graph(dtl::DBConnection& connection, const std::string& key, const std::string& file)
{
    // A failure here just leaves the image file unwritten.
    try {
        dtl::DBStmt statement("SELECT image FROM graphs WHERE id=" + key, connection, false);
        if (statement.Fetch()) return;
        std::vector<unsigned char> image(4 << 20);
        SQLLEN length = 0;
        statement.GetData(0, SQL_C_BINARY, image.data(), SQLLEN(image.size()), &length);
        // For a NULL image ODBC sets the length to a negative value, so this test skips NULL as
        // well as empty images.
        if (length > 0) std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), length);
    } catch (const std::exception&) {
    }
}

std::string small_pdf()
{
    std::string pdf = "%PDF-1.4\n";
    // Pads to exactly 1000 bytes: the header is 9 bytes, percent signs fill it up to 994, and the
    // end marker adds the last 6.
    while (pdf.size() < 1000 - 6)
        pdf += "%";
    return pdf + "%%EOF\n";
}

} // namespace

int main(int argc, char** argv)
{
    const std::string name = argc > 1 ? upper(argv[1]) : std::string();
    // rfind with position 0 is a prefix test. After its wait a SLOW program goes on to the normal
    // report, while the other special names return early.
    if (name.rfind("SLOW", 0) == 0) Sleep(30000);
    if (name.rfind("SILENT", 0) == 0) return 0;
    // In text mode the Windows runtime would turn each line feed into two bytes, and the output
    // would no longer match the bytes in written.pdf.
    _setmode(_fileno(stdout), _O_BINARY);
    if (name.rfind("FAIL", 0) == 0) {
        std::fputs("%PDF-1.4 cut short", stdout);
        return 3;
    }
    if (name.rfind("NOPDF", 0) == 0) {
        std::fputs("Report printed.", stdout);
        return 0;
    }

    char folder[MAX_PATH * 4] = {0};
    // The percent signs are part of the variable's name, so the caller has to set a variable
    // called exactly that. The call returns 0 when it is absent or empty, and there is then no
    // folder to write to.
    if (GetEnvironmentVariableA("%CD%", folder, sizeof folder) == 0) return 5;
    std::ofstream seen(std::string(folder) + "\\seen.txt", std::ios::binary);
    seen << "count=" << argc << "\n";
    for (int i = 1; i < argc; ++i)
        seen << "arg" << i << "=" << argv[i] << "\n";
    seen << "CD=" << folder << "\n";

    std::map<std::string, std::string> keys;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::size_t equals = argument.find('=');
        // For example -paramUNITS_ID=7 has its equals sign at 14, so the 8 characters from 6 on
        // give the key UNITS_ID and the rest gives 7. A repeated key keeps its last value.
        if (argument.rfind("-param", 0) == 0 && equals != std::string::npos)
            keys[argument.substr(6, equals - 6)] = argument.substr(equals + 1);
    }
    try {
        dtl::DBConnection connection;
        connection.EnsureConnected("DSN=VORTANO_CUSTOM_PRINT;");
        // A key that was not passed reads as empty text through operator[], which leaves nothing
        // after id= in the statement.
        query(seen, connection, "units", "SELECT system, Flow, Head, NPSH FROM units_table WHERE id=" + keys["UNITS_ID"]);
        query(seen, connection, "criteria",
              "SELECT DesignPoint_Flow, DesignPoint_Flow_unit, DesignPoint_Head, DesignPoint_Head_unit FROM "
              "criteria_state WHERE id=" + keys["CRITERIA_ID"]);
        query(seen, connection, "fluid", "SELECT name, material_state FROM fluid_state WHERE id=" + keys["FLUID_ID"]);
        query(seen, connection, "motor", "SELECT power_hp, power_kw, frame FROM motors WHERE id=" + keys["MOTOR_ID"]);
        query(seen, connection, "pump",
              "SELECT Size, Type, SynchronousSpeed FROM pump_properties WHERE id=" + keys["STATIC_PUMP_ID"]);
        query(seen, connection, "results",
              "SELECT Size, FlagCount, head, length(ThumbnailGraph) FROM pump_results WHERE id=" + keys["CALC_PUMP_ID"]);
        query(seen, connection, "graph", "SELECT length(image) FROM graphs WHERE id=" + keys["GRAPH_ID"]);
        query(seen, connection, "header", "SELECT header FROM headers WHERE id=" + keys["HEADER_ID"]);
        // One header id can have several pairs, so this query lists each row instead of stopping
        // at the first.
        query(seen, connection, "pair",
              "SELECT name, value FROM header_pairs WHERE custom_header_id=" + keys["CUSTOM_HEADERS_ID"], true);
        query(seen, connection, "curve",
              "SELECT pump_curve_type FROM PumpCurveType WHERE PumpCurveTypeID=" + keys["CURVE_TYPE_ID"]);
        save_graph(connection, keys["GRAPH_ID"], std::string(folder) + "\\graph.jpg");
    } catch (const std::exception& e) {
        // Without a connection the reason is recorded and the PDF is still written.
        seen << "connect=<error> " << escaped(e.what()) << "\n";
    }
    // Closed before the output is written, so seen.txt is complete by the time a reader of the
    // output has the PDF.
    seen.close();

    const std::string pdf = small_pdf();
    std::ofstream(std::string(folder) + "\\written.pdf", std::ios::binary).write(pdf.data(), std::streamsize(pdf.size()));
    std::fwrite(pdf.data(), 1, pdf.size(), stdout);
    return 0;
}
