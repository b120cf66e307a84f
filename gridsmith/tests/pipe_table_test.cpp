/*
 * Checks how a pipe table is written as tab-separated records and how such text is read back. The
 * size lines given to PipeTableText hold diameter and wall in one unit, named by a flag in the
 * header; the writer converts them so that a Z record carries the inch pair and then the
 * millimetre pair. ParsePipeTable goes the other way: the unit line decides which pair and which
 * roughness enter the result, and a record it cannot use leaves a message instead of a line.
 */
#include <gridsmith/pipe_table.h>

#include <gtest/gtest.h>

namespace pipe_table_test {

using namespace gridsmith;

namespace {

// Lines seven to ten of the header; S, V, the unit, two starred lines and R come before them.
const std::string ten_header_lines_tail = "*\r\n*\tSchedule\tSize\tSize\tInside Dia\tThickness\tInside Dia\tThickness\r\n"
                                          "*\t\t(in)\t(mm)\t(in)\t(in)\t(mm)\t(mm)\r\n*\r\n";

std::string size_line(const std::string& schedule, const std::string& us, const std::string& metric,
                      const std::string& inside, const std::string& wall)
{
    return FormatPipeLine({schedule, us, metric, inside, wall}, pipe_layout::schedule);
}

std::string size_line_written(const pipe_table_header& h, const std::string& line)
{
    const std::string text = PipeTableText(h, {line}, pipe_layout::schedule);
    const auto z = text.rfind("\r\nZ\t");
    // z is where the line break before the last size record starts. Two characters are skipped
    // there and the two of the closing line break are left off, hence the length of size - z - 4.
    return text.substr(z + 2, text.size() - z - 4);
}

}  // namespace

TEST(PipeTableFile, WritesTheCarbonSteelExample)
{
    // Inches are multiplied by 25.4: roughness 0.0018 gives 0.04572, and the first diameter gives
    // 0.622 x 25.4 = 15.7988, written as 15.799.
    const pipe_table_header h{"Carbon steel", "1", "0.0018", "140", true};
    const std::string expected = "S\tCarbon steel\r\n"
                                 "V\t1\tProgCtrl\t7\t1\r\n"
                                 "U\r\n"
                                 "*\r\n"
                                 "*\tUS\tMetric\tC\r\n"
                                 "R\t0.0018\t0.04572\t140\r\n" +
                                 ten_header_lines_tail +
                                 "Z\t40\t0.5\t15\t0.622\t0.109\t15.799\t2.769\r\n"
                                 "Z\t40\t1\t25\t1.049\t0.133\t26.645\t3.378\r\n";
    EXPECT_EQ(PipeTableText(h, {size_line("40", "0.5", "15", "0.622", "0.109"), size_line("40", "1", "25", "1.049", "0.133")},
                            pipe_layout::schedule),
              expected);
    // Without sizes: exactly the ten header lines.
    const std::string header_only = PipeTableText(h, {}, pipe_layout::schedule);
    EXPECT_EQ(header_only, expected.substr(0, expected.find("Z\t")));
}

TEST(PipeTableFile, RoughnessAndSizeFieldsInBothUnits)
{
    struct roughness_case {
        bool us;
        std::string typed, c, line;
    };
    // A metric entry is divided instead: 0.05 / 25.4 = 0.0019685. Whole values keep their decimal
    // point, "2." and "0.", and an empty C field leaves its tab with nothing behind it.
    const roughness_case roughness[] = {
        {true, "0.0018", "140", "R\t0.0018\t0.04572\t140"},
        {false, "0.05", "120", "R\t0.0019685\t0.05\t120"},
        {true, "2", "", "R\t2.\t50.8\t"},
        {true, "0", "", "R\t0.\t0.\t"},
    };
    for (const auto& c : roughness) {
        const std::string text = PipeTableText({"s", "1", c.typed, c.c, c.us}, {}, pipe_layout::schedule);
        EXPECT_NE(text.find("\r\n" + c.line + "\r\n"), std::string::npos) << c.typed << "\n" << text;
    }
    const pipe_table_header us{"s", "1", "1", "", true}, metric{"s", "1", "1", "", false};
    // Converted millimetres get three decimals; converted inches get four for the diameter and
    // five for the wall: 52.5 / 25.4 = 2.0669 and 3.91 / 25.4 = 0.15394.
    EXPECT_EQ(size_line_written(us, size_line("40", "2", "50", "2.067", "0.154")), "Z\t40\t2\t50\t2.067\t0.154\t52.502\t3.912");
    EXPECT_EQ(size_line_written(metric, size_line("40", "2", "50", "52.5", "3.91")),
              "Z\t40\t2\t50\t2.0669\t0.15394\t52.5\t3.91");
    EXPECT_EQ(size_line_written(us, size_line("Sch 40", ".5", "15", ".5", "0.1")), "Z\tSch 40\t0.5\t15\t0.5\t0.1\t12.700\t2.540");
    EXPECT_EQ(size_line_written(metric, size_line("80", "1", "25", "20", "0.8")), "Z\t80\t1\t25\t0.7874\t0.03150\t20\t.8");
    // Size order lines are read in their own layout.
    const std::string by_size = FormatPipeLine({"Sch 40", "2", "50", "2.067", "0.154"}, pipe_layout::size);
    EXPECT_EQ(PipeTableText(us, {by_size}, pipe_layout::size), PipeTableText(us, {size_line("Sch 40", "2", "50", "2.067", "0.154")}, pipe_layout::schedule));
}

TEST(PipeTableFile, FormatNumberTextWritesExponentsOut)
{
    // E and d both mark an exponent: 1.8d-3 is 1.8 / 1000 = 0.0018.
    EXPECT_EQ(FormatNumberText("1.8E-03"), "0.0018");
    EXPECT_EQ(FormatNumberText("1.8d-3"), "0.0018");
    EXPECT_EQ(FormatNumberText("0.0018"), "0.0018");
    EXPECT_EQ(FormatNumberText("2E3"), "2000");
    EXPECT_EQ(FormatNumberText("Steel"), "Steel");  // a letter E but no number
}

TEST(PipeTableFile, LoadingRepairsOrDropsBadSizeLines)
{
    const std::string head = "S\tSteel\r\nV\t2\tProgCtrl\t7\t1\r\nU\r\n*\r\n*\tUS\tMetric\tC\r\nR\t1.8E-03\t0.04572\t140\r\n" +
                             ten_header_lines_tail;
    const std::string good = "Z\t40\t2\t50\t2.067\t0.154\t52.502\t3.912\r\n";
    auto load = [&](const std::string& body) { return ParsePipeTable(head + body); };

    auto r = load(good + "Z\t40\t0\t15\t0.622\t0.109\t15.799\t2.769\r\nZ\t40\tabc\t15\t0.622\t0.109\t15.799\t2.769\r\n");
    EXPECT_EQ(r.header.roughness, "0.0018");
    EXPECT_EQ(r.header.hw_c, "140");
    EXPECT_EQ(r.header.standard, "Steel");
    EXPECT_EQ(r.header.version, "2");
    EXPECT_TRUE(r.header.us);
    EXPECT_EQ(r.messages, (std::vector<std::string>{"Bad SizeUS value. Discarding this record.",
                                                    "Bad SizeUS value. Discarding this record."}));
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0], size_line("40", "2", "50", "2.067", "0.154"));

    std::string ten_bad, eleven_bad;
    for (int i = 0; i < 10; ++i) ten_bad += "Z\t40\t1\t25\tx\t0.1\t1\t1\r\n";
    eleven_bad = ten_bad + "Z\t40\t1\t25\t1\t0\t1\t1\r\n" + good;
    r = load(good + ten_bad + good);
    // Ten bad records are still put up with, and the good line behind them is loaded.
    EXPECT_EQ(r.messages.size(), 10u);
    EXPECT_EQ(r.lines.size(), 2u);
    r = load(good + eleven_bad);
    // The eleventh bad record gets its own message and then ends the reading: eleven messages and
    // the closing one make twelve. The good line at the end is not reached, which leaves the one
    // at the start.
    ASSERT_EQ(r.messages.size(), 12u);
    EXPECT_EQ(r.messages[10], "Bad WallThk value. Discarding this record.");
    EXPECT_EQ(r.messages[11], "Too many errors. Giving up.");
    EXPECT_EQ(r.lines.size(), 1u);

    // Only decimals are cut; a cut that would change the value discards the record.
    r = load("Z\t40\t2\t50\t60.3250000001\t0.154\t1\t1\r\nZ\t40\t3\t80\t12345678901\t0.2\t1\t1\r\nZ\t40\t4\t100\t1.00000E+01\t0.2\t1\t1\r\n");
    // Ten characters fit. 60.3250000001 loses its last three decimals; 12345678901 has no decimals
    // to lose; 1.00000E+01 cut to ten characters would read 1.00000E+0, which is 1 and not 10.
    EXPECT_EQ(r.messages, (std::vector<std::string>{"Your InsideDia has too many digits. Truncating.",
                                                    "Bad InsideDia value. Discarding this record.",
                                                    "Bad InsideDia value. Discarding this record."}));
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(ReadPipeLine(r.lines[0], pipe_layout::schedule).inside_dia, "60.3250000");
}

TEST(PipeTableFile, LoadingAMetricTableAndLooseEnds)
{
    const std::string metric = "S\tCopper\r\nV\t1\r\nM\r\n*\r\nR\t0.0019685\t0.05\t\r\n"
                               "Z\tK\t.5\t15\t0.5270\t0.04900\t13.4\t1.24\r\n"
                               "Z\tL\t1\t25\t1.0250\t0.05000\t26\t1.27";
    auto r = ParsePipeTable(metric);
    EXPECT_FALSE(r.header.us);
    EXPECT_EQ(r.header.roughness, "0.05");
    EXPECT_EQ(r.header.hw_c, "");
    ASSERT_EQ(r.lines.size(), 2u);
    // From a metric file the last two fields are taken, 13.4 and 1.24, not the inch pair 0.5270
    // and 0.04900. The second record shows that the last line needs no line break.
    EXPECT_EQ(r.lines[0], size_line("K", "0.5", "15", "13.4", "1.24"));
    EXPECT_EQ(r.lines[1], size_line("L", "1", "25", "26", "1.27"));

    // A third line that is neither U nor M reads as metric.
    EXPECT_FALSE(ParsePipeTable("S\tx\r\nV\t1\r\nX\r\nR\t1\t2\t\r\n").header.us);
    EXPECT_EQ(ParsePipeTable("S\tx\r\nV\t1\r\nX\r\nR\t1\t2\t\r\n").header.roughness, "2");
}

} // namespace pipe_table_test
