// A custom printout of a demonstration pump run end to end on the custom-print data source,
// with the tests' report program in the catalog's folder.

#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/printing/custom_pump_printout.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>
#include <tdr/utility/testing/scratch_folder.h>

#include "rendering/decoded_image.h"
#include "selection_list/result_fixtures.h"
#include "serialization/custom_print_test_support.h"
#include "serialization/demo_search.h"

#include <gtest/gtest.h>

#include <sstream>

namespace custom_pump_printout_test {

using namespace custom_print_test;

namespace {

// Three of the tests walk this list after a run and want a row count of 0 from each table, so a
// table added to the custom print has to be added here too or its leftovers go unnoticed.
const char* const printout_tables[] = {"units_table", "criteria_state", "fluid_state",   "motors",
                                       "graphs",      "headers",        "pump_properties", "pump_results",
                                       "PumpCurveType", "custom_headers", "header_pairs"};

// Puts a copy of the report program into a catalog folder of its own and points the data sheet
// definition at it. The same executable is copied under whatever name the test passes, so
// REPORT.EXE and FAIL.EXE differ in name alone.
struct printout_setup {
    explicit printout_setup(const std::string& program)
    {
        // The space in this name puts one into the catalog's path and into the program's path, so
        // both have to survive the way the program is started.
        folder = scratch.file("report catalogs");
        CreateDirectoryA(folder.c_str(), nullptr);
        catalog->file_name = folder + "\\DEMO.PMP";
        // Where a loaded catalog was opened from, which its own name does not tell.
        catalog->catalog_path = catalog->file_name;
        // FALSE lets the copy replace an existing file. The check is an EXPECT because the ASSERT
        // macros return from the function they stand in, which a constructor does not allow.
        EXPECT_TRUE(CopyFileA(VORTANO_REPORT_PROGRAM, (folder + "\\" + program).c_str(), FALSE));
        auto& sheet = catalog->print_data.print_config_datasheet;
        sheet.exe_name = program;
        sheet.dpi = 100;
        sheet.graph_x_inches = 6.5;
        sheet.graph_y_inches = 4;

        // The pump and its configuration both come from the search's first hit and have to stay a
        // pair. With no hit, at(0) throws instead of reading past the end.
        pump = search.found.at(0).pump;
        configured = search.configured(0);

        job.report_kind = 1;
        job.print_to_pdf = 1;
        job.company = "Acme Pumps";
        job.name = "J. Smith";
        job.additional_information = "Line one";
    }

    // Returns what follows the prefix on each matching line of seen.txt, in file order. A prefix
    // that never occurs gives an empty vector, so callers check the size or use at(0) before they
    // look at a line.
    std::vector<std::string> seen(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        std::istringstream in(scratch.read("report catalogs\\seen.txt"));
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
        return lines;
    }

    // Its own catalog: the test names the report program in it.
    demo_search search;
    tdr::testing::scratch_folder scratch;
    std::string folder;
    // The catalog and the criteria are initialised from search, and members are built in the order
    // of declaration, so search has to stay above them.
    std::shared_ptr<tdr::pump_catalog::CPumpCatalog> catalog = search.catalog;
    std::shared_ptr<CPumpSelection> criteria = search.criteria;
    std::shared_ptr<tdr::pump_catalog::CPump> pump;
    tdr::pump_catalog::configured_pump configured;
    CPumpReport job{true};
};

class CustomPrintout : public ::testing::Test {
protected:
    // Each test starts without the tables, so the zero counts at its end speak of its own run and
    // not of an earlier one.
    void SetUp() override { drop_custom_print_tables(); }
};

} // namespace

// Untouched corrections read as factors of 1. Three significant digits turn 0.9567 into 0.957,
// while 0.9 stays as it is and is not padded to 0.900.
TEST(CustomPrintoutHeaders, ViscosityCorrectionToThreeSignificantDigits)
{
    tdr::pump_catalog::calcs::configured_hydraulics h;
    EXPECT_EQ(viscosity_correction_text(h), "Flow x 1 Head x 1 Eff x 1");
    h.viscosity_corrections.flow_factor = 1.0;
    h.viscosity_corrections.head_factor = 0.9567;
    h.viscosity_corrections.efficiency_factor = 0.9;
    EXPECT_EQ(viscosity_correction_text(h), "Flow x 1 Head x 0.957 Eff x 0.9");
}

TEST_F(CustomPrintout, TheReportProgramReadsEveryRowAndItsPdfIsTheOutput)
{
    printout_setup s("REPORT.EXE");
    custom_pump_printout printout(&s.job, s.pump, s.criteria, s.catalog, nullptr, s.configured,
                                  *s.criteria->get_units(), dsn());
    // The apostrophe in O'Neil would end a quoted SQL literal early, so it shows whether values
    // reach the database intact. The same spelling is expected back from the program below.
    printout.set_custom_headers({{"Project", "North plant"}, {"Engineer", "A. O'Neil"}, {"Tag", "P-101"}});
    CGraphSpec spec;
    // The files are read straight after this call, so print may return only once the report
    // program has finished writing them.
    EXPECT_EQ(printout.print(spec, nullptr, "Vortano 9.1", nullptr, nullptr), 1);

    const std::string pdf = s.scratch.read("report catalogs\\written.pdf");
    // The fixed size stops the test when no PDF was written. Without it the comparison below would
    // also pass on two empty strings.
    ASSERT_EQ(pdf.size(), 1000u);
    EXPECT_EQ(std::string(printout.get_report_output().begin(), printout.get_report_output().end()), pdf);

    // Its own name, the ten keys by name, -pdf and no printer (the job has none).
    const auto arguments = s.seen("arg");
    ASSERT_EQ(arguments.size(), 12u);
    EXPECT_EQ(arguments[0], "1=REPORT.EXE");
    const char* names[] = {"UNITS_ID", "FLUID_ID", "CRITERIA_ID", "MOTOR_ID", "GRAPH_ID", "STATIC_PUMP_ID",
                           "HEADER_ID", "CALC_PUMP_ID", "CUSTOM_HEADERS_ID", "CURVE_TYPE_ID"};
    // Key i is argument i + 1, because argument 0 is the program itself, and the log numbers from
    // 1. For i = 0 the line therefore starts with "2=-paramUNITS_ID=". The key's value behind the
    // last equals sign is left open.
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(arguments[i + 1].rfind(std::to_string(i + 2) + "=-param" + names[i] + "=", 0), 0u) << arguments[i + 1];
    EXPECT_EQ(arguments[11], "12=-pdf");
    // The working directory has to be the catalog's folder, not the one the tests run in.
    EXPECT_EQ(s.seen("CD="), std::vector<std::string>{s.folder});

    // What it read while the printout waited.
    EXPECT_EQ(s.seen("units="), std::vector<std::string>{"US|US gpm|ft|ft"});
    const auto criteria = s.seen("criteria=");
    ASSERT_EQ(criteria.size(), 1u);
    EXPECT_NE(criteria[0].find("|US gpm|"), std::string::npos) << criteria[0];
    EXPECT_EQ(criteria[0].rfind("300", 0), 0u) << criteria[0];
    EXPECT_EQ(s.seen("fluid="), std::vector<std::string>{"test liquid|3"});
    EXPECT_EQ(s.seen("pump=").at(0).rfind(s.pump->props.size + "|" + s.pump->props.mfg_type + "|", 0), 0u);
    const auto results = s.seen("results=");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].rfind(s.pump->props.size + "|", 0), 0u) << results[0];
    // The double backslash stands for two characters, a backslash and an n, so the three header
    // parts arrive as one line of the log and seen finds them whole.
    EXPECT_EQ(s.seen("header="), std::vector<std::string>{"Acme Pumps\\nJ. Smith\\nLine one"});
    // The caller's pairs come first in the order given, and the printout appends the program
    // version and the viscosity correction behind them.
    EXPECT_EQ(s.seen("pair="),
              (std::vector<std::string>{"Project|North plant", "Engineer|A. O'Neil", "Tag|P-101",
                                        "ProgramVersion|Vortano 9.1", "ViscosityCorrection|Flow x 1 Head x 1 Eff x 1"}));
    EXPECT_EQ(s.seen("curve="), std::vector<std::string>{"DiameterCurveType"});
    EXPECT_EQ(s.seen("motor=").size(), 1u);
    EXPECT_NE(s.seen("motor=")[0], "<no row>");

    std::string graph = s.scratch.read("report catalogs\\graph.jpg");
    std::vector<unsigned char> jpeg(graph.begin(), graph.end());
    const auto picture = image_testing::decode(jpeg);
    EXPECT_EQ(picture.format, FIF_JPEG);
    // The picture's size is the definition's inches times its dpi: 6.5 x 100 = 650 wide and 4 x
    // 100 = 400 high.
    EXPECT_EQ(picture.width(), 650u);
    EXPECT_EQ(picture.height(), 400u);

    // The program has read its rows by now, so they must be gone again while the tables themselves
    // still answer a count.
    for (const char* table : printout_tables)
        EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
}

TEST_F(CustomPrintout, WithoutItsProgramNothingIsLeftAndNothingIsCollected)
{
    printout_setup s("REPORT.EXE");
    // The folder holds REPORT.EXE only, so this name leads to no file. That is not treated as an
    // error: print answers 0, whereas a program that runs and fails makes it throw.
    s.catalog->print_data.print_config_datasheet.exe_name = "MISSING.EXE";
    s.job.company.clear();
    s.job.name.clear();
    s.job.additional_information.clear();
    custom_pump_printout printout(&s.job, s.pump, s.criteria, s.catalog, nullptr, s.configured,
                                  *s.criteria->get_units(), dsn());
    CGraphSpec spec;
    EXPECT_EQ(printout.print(spec, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(printout.get_report_output().empty());
    const auto& pairs = printout.get_custom_headers();
    // No headers were set, so just the two pairs the printout adds itself remain, and the null
    // version passed to print falls back to VORTANO.
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0], std::make_pair(std::string("ProgramVersion"), std::string("VORTANO")));
    for (const char* table : printout_tables)
        EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
}

TEST_F(CustomPrintout, AFailingProgramStillLeavesNoRow)
{
    printout_setup s("FAIL.EXE");
    // The full-page graph's definition names the program when the report is not the data sheet.
    s.job.report_kind = 2;
    // The copy has to come before the name is cleared, or both definitions would lose it.
    // Afterwards the program can be found through the full-page definition alone, which shows that
    // report kind 2 looks there.
    s.catalog->print_data.print_config_big_graph = s.catalog->print_data.print_config_datasheet;
    s.catalog->print_data.print_config_datasheet.exe_name.clear();
    custom_pump_printout printout(&s.job, s.pump, s.criteria, s.catalog, nullptr, s.configured,
                                  *s.criteria->get_units(), dsn());
    CGraphSpec spec;
    // The exception leaves print while rows have already been written for the program, so the
    // counts below show that the clean-up also happens on this way out.
    EXPECT_THROW(printout.print(spec, nullptr, "Vortano", nullptr, nullptr),
                 tdr::pump_catalog::serialization::report_program_error);
    for (const char* table : printout_tables)
        EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
}

TEST_F(CustomPrintout, NoDataSourceStopsBeforeAnyRow)
{
    printout_setup s("REPORT.EXE");
    custom_pump_printout printout(&s.job, s.pump, s.criteria, s.catalog, nullptr, s.configured,
                                  *s.criteria->get_units(), "DSN=VORTANO_NO_SUCH_SOURCE;");
    CGraphSpec spec;
    // A try block instead of EXPECT_THROW, because the start of the message is checked as well as
    // the type. Reaching the line after print counts as a failure.
    try {
        printout.print(spec, nullptr, "Vortano", nullptr, nullptr);
        ADD_FAILURE() << "printed without a data source";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Custom print database error: ", 0), 0u) << e.what();
    }
    // The log reads as an empty string when the program never ran to write it.
    EXPECT_EQ(s.scratch.read("report catalogs\\seen.txt"), "");
}

} // namespace custom_pump_printout_test
