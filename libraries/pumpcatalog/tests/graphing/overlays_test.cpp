/*
 * Draws overlay objects onto small off-screen pump graphs and checks the result by pixel colour,
 * and checks by direct calls the text, settings and axis ranges they give. The graphs built here
 * have their grid off and an invisible curve that spans flow 0 to 200 and head 0 to 100, so probed
 * data points have a known place. A pixel test configures its overlay, paints, and only then
 * converts data points to device pixels and looks for a colour there. The range tests instead lend
 * a pane a drawing surface and a font, then call AdjustRange by hand and compare the answer with
 * the range passed in.
 */
#include "pump_graph_fixture.h"

#include <tdr/pumpcatalog/graphing/overlays.h>

#include <gtest/gtest.h>

namespace overlays_test {

using namespace tdr::pump_catalog::graphing;

namespace {

// The line and its label have different colours, so a search for one can't be satisfied by pixels
// of the other.
const COLORREF leader_colour = RGB(0, 0, 220);
const COLORREF label_colour = RGB(200, 0, 0);

// A graph with one leader that already has its colours, axis keys and units. The constructor
// doesn't add the leader to the graph; a test sets points and flags through the member, then calls
// Paint once, because a second call would add the same leader again.
struct LeaderGraph {
    LeaderGraph() : spec(scratch_graph_spec()), g(us), leader(std::make_shared<CLeaderLine>())
    {
        g.graph.GetDisplaySettings().old_settings |= kGraphNoGrid;
        // The keeper's far corner makes the axes cover every probed point: (150, 50) must lie on
        // the plot even when the leader's only point is (100, 50).
        g.graph.AddDrawable(range_keeper(us, 200, 100));
        // Entry 24 supplies the line colour and entry 19 the label colour, so both are set before
        // ApplySpec reads the spec.
        spec.SetColor(24, leader_colour);
        spec.SetColor(19, label_colour);
        leader->ApplySpec(spec);
        leader->SetXKey("Flow");
        leader->SetYKey("Head");
        leader->SetXUnit(us.GetUserUnitLabel(FLOW));
        leader->SetYUnit(us.GetUserUnitLabel(HEAD));
    }
    void Paint(const std::string& picture)
    {
        g.graph.AddDrawable(leader);
        g.Paint(picture);
    }
    // Radius 0 asks for the colour at the exact pixel, so a leader drawn one pixel beside its data
    // point fails.
    bool LeaderAt(double flow, double head) const { return g.ColourNear(leader_colour, flow, head, 0); }
    // Label pixels above the plot's bottom edge around a flow, and at the plot's left edge around a
    // head (a label that would leave the plot is kept inside it).
    int XLabelPixels(double flow) const
    {
        const DevicePoint p = g.pane().DataToDevice(flow, 0);
        return g.target.Count(label_colour, p.x - 50, p.y - 30, p.x + 50, p.y);
    }
    int YLabelPixels(double head) const
    {
        // The box begins at the bitmap's left edge, not the plot's, and ends 60 pixels inside the
        // plot, so it is wide enough for a label on either side of that edge.
        const DevicePoint p = g.pane().DataToDevice(0, head);
        return g.target.Count(label_colour, 0, p.y - 12, p.x + 60, p.y + 12);
    }

    // Must stay the first member: members are built in declaration order and g is built from it.
    // It is also destroyed last, after the drawables that were handed its address.
    const Units us{US_UNITS};
    CGraphSpec spec;
    PumpGraph g;
    std::shared_ptr<CLeaderLine> leader;
};

} // namespace

TEST(LeaderLine, ValueTextsRoundToTheirSignificantDigits)
{
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    // Trailing zeros are dropped, so 50 reads "50 ft" at five digits. The large value is expected
    // in exponent form with six digits, 1.23457e+06, although five are passed.
    const Case cases[] = {{123.456789, 5, "123.46 ft"},       {50, 5, "50 ft"},
                          {0.000123456, 5, "0.00012346 ft"}, {1234567, 5, "1.23457e+06 ft"}};
    for (const Case& c : cases) EXPECT_EQ(leader_value_text(c.value, c.digits, "ft"), c.text) << c.value;
}

TEST(LeaderLine, TakesPenFontAndGapFromTheGraphSettings)
{
    struct Case {
        unsigned dpi;
        int gap;
    };
    // The gaps fit 6 pixels at 96 dpi, scaled, rounded and held to at least 3: 6 * 300 / 96 =
    // 18.75 gives 19, while 6 * 30 / 96 = 1.875 would round to 2 but 3 is expected.
    for (const Case& c : {Case{96, 6}, Case{30, 3}, Case{300, 19}}) {
        CGraphSpec spec = scratch_graph_spec();
        spec.SetDpi(c.dpi, true);
        // 10.7 tells truncation from rounding, which would give 11. The pen width below is
        // compared with a rounded weight instead.
        spec.curve_label_font_size = 10.7;
        spec.curve_label_font_weight = 700;
        spec.SetColor(24, RGB(1, 2, 3));
        spec.SetColor(19, RGB(4, 5, 6));
        CLeaderLine leader;
        leader.ApplySpec(spec);
        EXPECT_EQ(leader.GetLabelGap(), c.gap) << c.dpi;
        EXPECT_EQ(leader.GetFontSize(), 10) << "truncated";
        EXPECT_EQ(leader.GetFontWeight(), 700);
        EXPECT_EQ(leader.GetColor(), RGB(1, 2, 3));
        EXPECT_EQ(leader.GetLabelColor(), RGB(4, 5, 6));
        EXPECT_EQ(leader.GetPenWidth(), std::lround(spec.catalog_curve_weight));
    }
}

TEST(LeaderLine, DrawsTheLeadersOfEachPointThatHasBothCoordinates)
{
    struct Case {
        const char* what;
        CLeaderLine::point first, second;
        bool through_top, from_right;
        // Leader pixels expected at these data points, and none at the others.
        std::vector<Point> drawn, clear;
        // Points with a label found below them and beside them (one label serves two points of one flow).
        int x_labels, y_labels;
    };
    // A zero coordinate stands for a missing one. In the first case the leaders run from (100, 50)
    // down to the flow axis and left to the head axis, so (100, 25) and (50, 50) are coloured and
    // the points above and to the right are not. The two flags swap those directions, which moves
    // the hits to (100, 90) and (150, 50).
    const Case cases[] = {
        {"one point", {100, 50}, {0, 0}, false, false, {{100, 25}, {50, 50}}, {{100, 75}, {150, 50}}, 1, 1},
        {"through the top, from the right", {100, 50}, {0, 0}, true, true, {{100, 90}, {150, 50}}, {}, 1, 1},
        {"second point without a head", {100, 50}, {150, 0}, false, false, {{100, 25}}, {{150, 25}}, 1, 1},
        {"first point without a flow", {0, 50}, {0, 0}, false, false, {}, {{20, 50}, {100, 25}}, 0, 0},
        {"second point straight above", {100, 50}, {100, 80}, false, false, {{100, 65}, {50, 80}}, {}, 2, 2},
        {"two points", {60, 30}, {150, 70}, false, false, {{60, 20}, {150, 40}, {30, 30}, {100, 70}},
         {{60, 40}, {170, 70}}, 2, 2},
    };
    for (const Case& c : cases) {
        // A fresh graph for each case keeps the pixels and axis ranges of one case out of the
        // next.
        LeaderGraph l;
        l.leader->SetFirstPoint(c.first.first, c.first.second);
        l.leader->SetSecondPoint(c.second.first, c.second.second);
        l.leader->SetThroughTop(c.through_top);
        l.leader->SetFromRight(c.from_right);
        l.Paint("leader_line");
        for (const Point& p : c.drawn) EXPECT_TRUE(l.LeaderAt(p.x, p.y)) << c.what << " at " << p.x << "," << p.y;
        for (const Point& p : c.clear) EXPECT_FALSE(l.LeaderAt(p.x, p.y)) << c.what << " at " << p.x << "," << p.y;
        int x_labels = 0, y_labels = 0;
        // More than 10 label pixels count as a label. A zero coordinate is not searched, but its
        // partner is: for (0, 50) the head 50 is still looked up, and the expected 0 shows that
        // half a point gets no label. Two points that share flow 100 find the same label twice,
        // hence 2.
        for (const auto& p : {c.first, c.second}) {
            if (p.first != 0.0 && l.XLabelPixels(p.first) > 10) ++x_labels;
            if (p.second != 0.0 && l.YLabelPixels(p.second) > 10) ++y_labels;
        }
        EXPECT_EQ(x_labels, c.x_labels) << c.what;
        EXPECT_EQ(y_labels, c.y_labels) << c.what;
    }
}

TEST(LeaderLine, ItsPointsWidenTheAxesAskedForByName)
{
    CLeaderLine leader;
    leader.SetXKey("Flow");
    leader.SetYKey("Head");
    EXPECT_EQ(leader.GetRange("Flow").min, 0.0) << "no point: no contribution";
    EXPECT_EQ(leader.GetRange("Flow").max, 0.0);
    leader.SetFirstPoint(100, 50);
    leader.SetSecondPoint(150, 80);
    struct Case {
        const char* axis;
        double min, max;
    };
    // "Power" is neither of the two keys, yet it gets the head values 50 to 80: a name that
    // differs from the X key is answered with the Y range.
    for (const Case& c : {Case{"Flow", 100, 150}, Case{"Head", 50, 80}, Case{"Power", 50, 80}}) {
        EXPECT_EQ(leader.GetRange(c.axis).min, c.min) << c.axis;
        EXPECT_EQ(leader.GetRange(c.axis).max, c.max) << c.axis;
    }
    leader.SetSecondPoint(150, 0);
    EXPECT_EQ(leader.GetRange("Flow").max, 100.0) << "a point with a zero coordinate does not count";

    // Drawn: the axes reach the point beyond the rest of the graph.
    LeaderGraph l;
    // Both coordinates exceed the keeper's 200 and 100, so only the leader can have stretched the
    // axes this far.
    l.leader->SetFirstPoint(260, 140);
    l.Paint("leader_line_range");
    EXPECT_GE(l.g.pane().GetXRange().max, 260);
    EXPECT_GE(l.g.pane().GetYRange().max, 140);
}

namespace {

// Holds a configured arrow that is not yet in the graph. Tests that want it drawn add it
// themselves; the head and flow overlay test uses only the graph and its units.
struct ArrowGraph {
    ArrowGraph() : g(us), arrow(std::make_shared<CFlowLineArrowLabel>())
    {
        g.graph.GetDisplaySettings().old_settings |= kGraphNoGrid;
        g.graph.AddDrawable(range_keeper(us, 200, 100));
        arrow->SetUnits(&us, nullptr, nullptr);
        arrow->SetColor(RGB(0, 0, 220));
        arrow->SetLength(20);
        arrow->SetPenWidth(2);
    }
    const Units us{US_UNITS};
    PumpGraph g;
    std::shared_ptr<CFlowLineArrowLabel> arrow;
};

const std::vector<TextLine> rated{TextLine{"Rated 100", 12.0, 400, RGB(0, 150, 0)}};

// The topmost row that holds the colour, -1 for none.
int top_row(const RenderTarget& target, COLORREF colour)
{
    // Device rows grow downward, so the first hit is the topmost row, and a larger result means
    // lower on the picture.
    for (int y = 0; y < target.height(); ++y)
        if (target.Count(colour, 0, y, target.width(), y + 1) > 0) return y;
    return -1;
}

} // namespace

TEST(FlowLineArrowLabel, RoomForItsTextOnlyWhenItHasText)
{
    ArrowGraph a;
    a.arrow->SetPoint(180, 50);
    a.g.graph.AddDrawable(a.arrow);
    a.g.Paint("flow_line_arrow");
    EXPECT_TRUE(a.g.ColourNear(RGB(0, 0, 220), 180, 50, 2)) << "the arrow is drawn";
    EXPECT_EQ(a.g.target.Count(RGB(0, 150, 0), 0, 0, a.g.target.width(), a.g.target.height()), 0);

    CAxes& pane = a.g.pane();
    const TargetGraphics graphics(a.g.target);
    // Outside a paint the pane has to be given a surface and a font before AdjustRange can measure
    // text against it.
    pane.SetGraphics(graphics.get(), 96);
    pane.SetFont(12, 400);
    const PixelRect rect{0, 0, a.g.target.width(), a.g.target.height()};
    const GraphDisplaySettings& settings = a.g.graph.GetDisplaySettings();
    const Range flow{0, 200}, head{40, 100};
    EXPECT_EQ(a.arrow->AdjustRange(pane, "Flow", flow, rect, settings).max, 200) << "no text";

    a.arrow->SetTextLines(rated);
    EXPECT_GT(a.arrow->AdjustRange(pane, "Flow", flow, rect, settings).max, 200) << "text past the right edge";
    a.arrow->SetPoint(20, 50);
    EXPECT_EQ(a.arrow->AdjustRange(pane, "Flow", flow, rect, settings).max, 200) << "text that fits";
    a.arrow->SetPoint(0, 0);
    EXPECT_EQ(a.arrow->AdjustRange(pane, "Flow", Range{0, 200}, rect, settings).max, 200) << "no anchor";

    // A block that would hang below the pane lowers the head axis, never below zero.
    a.arrow->SetPoint(100, 41);
    // Head 41 sits just above the range's low end of 40, so the text block has almost no room
    // below it. Only the minimum may move; at head 90 further down the block fits and 40 stays.
    const Range lowered = a.arrow->AdjustRange(pane, "Head", head, rect, settings);
    EXPECT_LT(lowered.min, 40);
    EXPECT_GE(lowered.min, 0);
    EXPECT_EQ(lowered.max, 100);
    a.arrow->SetPoint(100, 90);
    EXPECT_EQ(a.arrow->AdjustRange(pane, "Head", head, rect, settings).min, 40);
    // The local graphics object is destroyed before the graph, so the pane must let go of it first
    // or it would keep a dangling pointer.
    pane.SetGraphics(nullptr, 96);
}

TEST(FlowLineArrowLabel, NegativeTailOffsetPutsTheTextAboveThePlotBottomWhateverTheAnchor)
{
    std::vector<int> rows;
    for (double head : {30.0, 80.0}) {
        ArrowGraph a;
        a.arrow->SetPoint(60, head);
        a.arrow->SetTextLines(rated);
        a.arrow->SetTailOffset(-60);
        a.g.graph.AddDrawable(a.arrow);
        a.g.Paint("flow_line_arrow_offset");
        rows.push_back(top_row(a.g.target, RGB(0, 150, 0)));
        const int bottom = a.g.pane().DataToDevice(0, 0).y;
        EXPECT_GT(rows.back(), bottom - 60) << head;
        EXPECT_LT(rows.back(), bottom) << head;
    }
    // Anchors at heads 30 and 80 give the same text row, so with a negative offset the row is
    // measured from the plot bottom and not from the anchor.
    EXPECT_EQ(rows[0], rows[1]);

    // Without the offset the text follows the anchor.
    std::vector<int> free_rows;
    for (double head : {30.0, 80.0}) {
        ArrowGraph a;
        a.arrow->SetPoint(60, head);
        a.arrow->SetTextLines(rated);
        a.g.graph.AddDrawable(a.arrow);
        a.g.Paint("flow_line_arrow_free");
        free_rows.push_back(top_row(a.g.target, RGB(0, 150, 0)));
    }
    // Head 30 lies lower on the picture than head 80, so its row number is the larger one.
    EXPECT_GT(free_rows[0], free_rows[1] + 50);
}

TEST(HeadAndFlowOverlay, RoomForItsTextByItsOwnOffsetAndAlignment)
{
    ArrowGraph a;
    a.g.Paint("head_and_flow_overlay");
    CAxes& pane = a.g.pane();
    const TargetGraphics graphics(a.g.target);
    pane.SetGraphics(graphics.get(), 96);
    pane.SetFont(12, 400);
    const PixelRect rect{0, 0, a.g.target.width(), a.g.target.height()};
    const GraphDisplaySettings& settings = a.g.graph.GetDisplaySettings();
    struct Case {
        const char* what;
        bool lines;
        Point anchor;
        int offset, alignment;
        bool widened;
    };
    // Alignment 1 lets the text run right from the anchor and 4 lets it end there, so at flow 190
    // only the first needs more axis. The last two cases differ in the offset alone: 200 pixels
    // push the text at flow 120 past the edge.
    const Case cases[] = {{"no text", false, {180, 50}, 0, 1, false},
                          {"no anchor", true, {0, 0}, 0, 1, false},
                          {"left-aligned near the right edge", true, {190, 50}, 0, 1, true},
                          {"right-aligned there", true, {190, 50}, 0, 4, false},
                          {"pushed right by its offset", true, {120, 50}, 200, 1, true},
                          {"the same without offset", true, {120, 50}, 0, 1, false}};
    for (const Case& c : cases) {
        CHeadAndFlowOverlay overlay;
        overlay.SetUnits(&a.us, nullptr, nullptr);
        if (c.lines) overlay.SetLines(rated);
        overlay.SetAnchor(c.anchor.x, c.anchor.y);
        overlay.SetOffsetX(c.offset);
        overlay.SetAlignment(c.alignment);
        EXPECT_EQ(overlay.AdjustRange(pane, "Flow", Range{0, 200}, rect, settings).max > 200, c.widened) << c.what;
    }
    pane.SetGraphics(nullptr, 96);
}

} // namespace overlays_test
