/*
 * Checks how a pipe_table becomes a table in metres, and how pipe_tables collects and finds such
 * tables. The first tests cover the choice between inch and millimetre columns, the labels and the
 * errors on loading; the later ones cover exact equality, lookup, loading a folder and the check
 * of file names. Lengths are compared bit for bit, so the expected values are worked out in the
 * same way as the code under test does it.
 */
#include <cmath>

#include <boost/filesystem/operations.hpp>

#include <tdr/datatables/unit_catalogue.h>

#include "pipe_table_test_support.h"
#include "tdr/pipe_table/table.h"

using namespace tdr::pipe_table;
using tdr::pipe_table::test::data_file;
using tdr::pipe_table::test::expect_logged_error;
using tdr::pipe_table::test::runtime_error_text;

namespace {

// The number is taken as it stands in the base unit, so metres(0.05) is 50 mm.
si_length metres(double v) { return si_length::from_value(v); }

}  // namespace

TEST(PipeTable, UsTableTakesTheInchColumns)
{
    const table t = load_table(data_file("Steel.ptbl"));
    EXPECT_EQ(t.material, L"Steel");
    EXPECT_EQ(t.standard, L"ASTM A53");
    EXPECT_EQ(t.version, L"2.1");
    EXPECT_FALSE(t.metric);
    EXPECT_EQ(t.hazen_williams_c, 120.0);
    EXPECT_EQ(t.roughness.value(), tdr::units::in.to_base(0.0018));

    ASSERT_EQ(t.schedules.size(), 2u);
    EXPECT_EQ(t.schedules[0].name, L"40");
    EXPECT_EQ(t.schedules[1].name, L"80");
    const size& two_inch = t.schedules[0].size_table.at(1);
    EXPECT_EQ(two_inch.label_in, L"2 in");
    EXPECT_EQ(two_inch.label_mm, L"50 mm");
    // Doubling a floating-point number is exact, so this product matches the converted 2 in to the
    // last bit.
    EXPECT_EQ(two_inch.inside_diameter.value(), 2.0 * tdr::units::in.to_base(1.0));
    EXPECT_EQ(two_inch.thickness.value(), tdr::units::in.to_base(0.154));
}

TEST(PipeTable, MetricTableTakesTheMillimetreColumns)
{
    // The upper-case extension makes no difference here, as load_table does not look at it.
    const table t = load_table(data_file("Copper.PTBL"));
    EXPECT_TRUE(t.metric);
    // 0.0015 mm times 0.001 is 0.0000015 m.
    EXPECT_EQ(t.roughness.value(), 0.0015 * 0.001);
    ASSERT_EQ(t.schedules.size(), 1u);
    const size& s = t.schedules[0].size_table.at(0);
    EXPECT_EQ(s.label_in, L"0.5 in");
    EXPECT_EQ(s.label_mm, L"15 mm");
    EXPECT_EQ(s.inside_diameter.value(), tdr::units::mm.to_base(13.0));
    EXPECT_EQ(s.thickness.value(), 0.001);
}

TEST(PipeTable, BothUnitLinesMeanInchColumnsWithTheMetricFlag)
{
    const table t = load_table(data_file("Both Units.ptbl"));
    // The flag and the columns are decided separately: metric copies the source's flag, while the
    // US flag, tested first, selects the inches. The roughness is therefore 0.002 in, which is
    // 0.0508 mm.
    EXPECT_TRUE(t.metric);
    EXPECT_EQ(t.roughness.value(), tdr::units::in.to_base(0.002));
    EXPECT_EQ(t.schedules.at(0).size_table.at(0).inside_diameter.value(), tdr::units::in.to_base(1.0));
}

TEST(PipeTable, EmptyNominalSizesAndScheduleNamesAreKept)
{
    const table t = load_table(data_file("Schedule Order.ptbl"));
    ASSERT_EQ(t.schedules.size(), 3u);
    EXPECT_EQ(t.schedules[0].name, L"");
    const size& unnamed = t.schedules[0].size_table.at(0);
    // The suffix is added without a look at the text, so an empty nominal size leaves just the
    // blank and the unit.
    EXPECT_EQ(unnamed.label_in, L" in");
    EXPECT_EQ(unnamed.label_mm, L" mm");
    // The names sort as "", "40", "80", so index 2 is schedule 80.
    EXPECT_EQ(t.schedules[2].size_table.size(), 2u);
}

TEST(PipeTable, LoadingErrors)
{
    tdr::testing::log_capture log;
    struct Case {
        const char* file;
        const char* message;
    };
    // The cases fail at different stages: the missing file before reading, the malformed one while
    // its rows are read, and the two without units only when the columns are chosen.
    const Case cases[] = {
        {"No Units.ptbl", "Table does not indicate whether it was created using US or metric units."},
        {"Empty.ptbl", "Table does not indicate whether it was created using US or metric units."},
        {"missing.ptbl", "Trying to load a pipe table file that doesn't exist."},
        {"malformed/r_too_few.ptbl", "r line with the too few fields: R"},
    };
    for (const auto& c : cases) expect_logged_error(log, [&] { load_table(data_file(c.file)); }, c.message);
}

TEST(PipeTable, UnknownScheduleNameIsAnError)
{
    const pipe_table source = read_pipe_table(data_file("Steel.ptbl"));
    EXPECT_EQ(schedule(source, L"80").size_table.size(), 1u);
    // An unknown name must be an error and not an empty schedule.
    EXPECT_EQ(runtime_error_text([&] { schedule(source, L"XS"); }), "Cannot find schedule name in table: XS");
}

TEST(PipeTable, EqualityIsExact)
{
    const table a = load_table(data_file("Steel.ptbl"));
    table b = a;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);

    size& changed = b.schedules[1].size_table[0];
    // nextafter gives the neighbouring double, the smallest change there is, so any tolerance in
    // the comparison would make this test fail.
    changed.thickness = metres(std::nextafter(changed.thickness.value(), 1.0));
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_NE(a.schedules[1], b.schedules[1]);

    const size s(L"2 in", L"50 mm", metres(0.05), metres(0.004));
    // Each case differs from s in exactly one member, so a comparison that left a member out would
    // be caught.
    const size cases[] = {
        size(L"3 in", L"50 mm", metres(0.05), metres(0.004)),
        size(L"2 in", L"51 mm", metres(0.05), metres(0.004)),
        size(L"2 in", L"50 mm", metres(0.06), metres(0.004)),
        size(L"2 in", L"50 mm", metres(0.05), metres(0.005)),
    };
    for (const auto& other : cases) EXPECT_NE(s, other);
    EXPECT_EQ(s, size(L"2 in", L"50 mm", metres(0.05), metres(0.004)));
    // The number of sizes counts, even when the extra one repeats the first.
    EXPECT_NE(schedule(L"40", {s}), schedule(L"40", {s, s}));
    EXPECT_NE(schedule(L"40", {s}), schedule(L"80", {s}));
}

TEST(PipeTables, LookupByMaterialFindsTheFirstAdded)
{
    pipe_tables set;
    // Copied while the list is still empty. The checks below read through this copy, so they hold
    // only if copies share their list.
    const pipe_tables shared = set;
    const table first(L"Steel", L"first", L"1", false, 120.0, metres(1e-5), {});
    // The same material with another standard, so that get can show which of the two it returns.
    const table second(L"Steel", L"second", L"1", false, 130.0, metres(2e-5), {});
    set.add_table(first);
    set.add_table(second);
    set.add_file(data_file("Copper.PTBL"));

    EXPECT_EQ(shared.materials(), (std::vector<std::wstring>{L"Steel", L"Steel", L"Copper"}));
    EXPECT_EQ(shared.get(L"Steel"), first);
    EXPECT_TRUE(shared.contains(L"Copper"));
    EXPECT_FALSE(shared.contains(L"steel"));
    EXPECT_EQ(std::distance(shared.begin(), shared.end()), 3);
    EXPECT_EQ(runtime_error_text([&] { shared.get(L"steel"); }),
              "Attempted to get a table with a material that is not in the list of available tables.");
}

TEST(PipeTables, AddFileAppendsNothingOnError)
{
    pipe_tables set;
    EXPECT_THROW(set.add_file(data_file("No Units.ptbl")), std::runtime_error);
    // A decimal comma fails in the number conversion, whose exception is not a std::runtime_error,
    // hence the wider type.
    EXPECT_THROW(set.add_file(data_file("malformed/decimal_comma.ptbl")), std::exception);
    EXPECT_EQ(set.begin(), set.end());
}

TEST(PipeTables, AddFolderKeepsGoodFilesAndReportsBrokenOnes)
{
    pipe_tables set;
    const auto failures = set.add_folder(data_file("folder"));
    // The good table is kept although another file in the same folder fails.
    EXPECT_EQ(set.materials(), std::vector<std::wstring>{L"Good"});
    ASSERT_EQ(failures.size(), 1u);
    // Only the file name is compared, as the full path depends on where the test data lies. The
    // upper-case extension shows that such files are picked up too.
    EXPECT_EQ(boost::filesystem::path(failures[0].first).filename().wstring(), L"Broken.PTBL");
    EXPECT_EQ(failures[0].second, L"r line with the too few fields: R");

    // A missing folder is thrown to the caller, unlike a broken file, which goes into the list of
    // failures.
    EXPECT_THROW(set.add_folder(data_file("no such folder")), boost::filesystem::filesystem_error);
}

TEST(PipeTables, TableNamesFromSettingsStayInsideTheirFolder)
{
    const boost::filesystem::path folder = data_file("");
    EXPECT_EQ(table_file_path(folder, L"Steel.ptbl"), folder / L"Steel.ptbl");
    EXPECT_EQ(load_table(table_file_path(folder, L"Steel.ptbl")).material, L"Steel");

    // Empty names, dot names, separators of both kinds, drive letters and a line break must be
    // refused on each platform. rfind with position 0 returns 0 only when the text begins with the
    // message, so "no error" fails the check.
    for (const wchar_t* name : {L"", L".", L"..", L"..\\Steel.ptbl", L"folder/Good.ptbl", L"C:Steel.ptbl",
                                L"Z:\\tables\\Steel.ptbl", L"Steel.ptbl\n"})
        EXPECT_EQ(runtime_error_text([&] { table_file_path(folder, name); }).rfind(
                      "Pipe table name is not a plain file name: ", 0),
                  0u)
            << narrow(name);
}
