/*
 * These tests create a real window of the graph window class inside a parent window, drive it with
 * Windows messages and judge it by the pixels on its device context, by the notifications its
 * parent receives and by the log. GraphWindow owns the parent and the child, and Show hands over a
 * graph and paints it at once, so pixels can be read straight afterwards. The parent's procedure
 * appends notifications to one static list shared by all parents, so a test must clear that list
 * before it counts. Graphs are passed as raw pointers while the test keeps ownership.
 */
#include <tdr/tdrgraph/testing/render_target.h>

#include <tdr/tdrgraph/axes.h>
#include <tdr/tdrgraph/axis.h>
#include <tdr/tdrgraph/curve.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/tdrgraph/graph_window.h>

#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace graph_window_test {

namespace {

// A top-level window that records the notifications of its children.
struct Parent {
    // Registration fails for the second and later parents in the process because the class name
    // already exists. The result is ignored since the class stays usable. The window is topmost
    // and visible because the tests read back what is really painted.
    Parent()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "GraphWindowTestParent";
        RegisterClassA(&wc);
        window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 420, 320, nullptr,
                                 nullptr, wc.hInstance, nullptr);
    }
    ~Parent() { DestroyWindow(window); }

    // A window procedure has to be a static function, so it has no Parent object at hand and
    // stores what it receives in the static list of codes().
    static LRESULT CALLBACK procedure(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
    {
        if (message == WM_NOTIFY) {
            const auto* n = reinterpret_cast<const graph_window_notify*>(lparam);
            // The header's code is unsigned, and the cast brings negative codes such as -3000 back
            // to the form the tests compare with.
            codes().push_back({static_cast<int>(n->header.code), n->x, n->y});
            EXPECT_EQ(static_cast<WPARAM>(n->header.idFrom), wparam);
            return 0;
        }
        return DefWindowProcA(w, message, wparam, lparam);
    }
    struct notice {
        int code, x, y;
        bool operator==(const notice& o) const { return code == o.code && x == o.x && y == o.y; }
    };
    // The list is created on first use and outlives every parent, so entries from an earlier
    // window stay until someone clears them.
    static std::vector<notice>& codes()
    {
        static std::vector<notice> all;
        return all;
    }

    HWND window = nullptr;
};

std::unique_ptr<TDRGraph> line_graph()
{
    auto graph = std::make_unique<TDRGraph>();
    graph->AddAxis(std::make_unique<CAxis>("X", "", true, 1));
    graph->AddAxis(std::make_unique<CAxis>("Y", "", true, 1));
    graph->AddAxes(std::make_unique<CAxes>("X", "Y", "", ""));
    auto line = std::make_shared<CCurve>();
    const std::vector<Point> points{{0, 0}, {10, 10}};
    line->SetPointVector(&points);
    line->SetColor(RGB(255, 0, 0));
    line->SetLineWidth(3);
    graph->AddDrawable(line);
    return graph;
}

// Handles what is queued for all windows of this thread until nothing is left. A window that never
// validated its update region would keep this loop running, since Windows goes on producing
// WM_PAINT for it.
void pump_messages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

struct GraphWindow {
    // The style is added to the child and visible bits. The parent already exists here because
    // members are initialised before the constructor body runs.
    explicit GraphWindow(DWORD style = 0)
    {
        RegisterGraphWindowClass();
        window = CreateWindowExA(0, kGraphWindowClass, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 400, 300,
                                 parent.window, reinterpret_cast<HMENU>(77), GetModuleHandleA(nullptr), nullptr);
        // Drops whatever was recorded during creation, so a test starts with an empty list.
        Parent::codes().clear();
    }
    // Replaces the displayed graph. UpdateWindow sends WM_PAINT directly instead of waiting for
    // the queue, and the pump then handles what is still posted. The graph must stay alive as long
    // as the window may paint it.
    void Show(TDRGraph* graph)
    {
        SendMessageA(window, WM_USER + 100, 0, reinterpret_cast<LPARAM>(graph));
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
        pump_messages();
    }
    COLORREF Pixel(int x, int y) const
    {
        HDC dc = GetDC(window);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return c;
    }
    void Save(const std::string& name) const
    {
        RenderTarget copy(400, 300);
        HDC dc = GetDC(window);
        BitBlt(copy.dc(), 0, 0, 400, 300, dc, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
        copy.SavePng(std::string(VORTANO_TEST_OUTPUT) + "/" + name + ".png");
    }
    // Samples every seventh pixel, x = 0, 7, ..., 399, which makes 58 values. Reading single
    // pixels from a window is slow, so the full row is not taken.
    std::vector<COLORREF> Row(int y) const
    {
        std::vector<COLORREF> row;
        for (int x = 0; x < 400; x += 7) row.push_back(Pixel(x, y));
        return row;
    }
    // The same sampling downwards, y = 0, 7, ..., 294, makes 43 values.
    std::vector<COLORREF> Column(int x) const
    {
        std::vector<COLORREF> column;
        for (int y = 0; y < 300; y += 7) column.push_back(Pixel(x, y));
        return column;
    }

    // Destroying the parent also destroys the child, so the child's handle needs no clean-up of
    // its own.
    Parent parent;
    HWND window = nullptr;
};

// Counts the positions at which two samples differ. The second must be at least as long as the
// first, as its length is not checked.
int differences(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b)
{
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

} // namespace

TEST(GraphWindowClass, ShowsTheGraphAndInvertsTheCrossHair)
{
    GraphWindow w;
    ASSERT_NE(w.window, nullptr);
    const auto graph = line_graph();
    w.Show(graph.get());
    int red = 0;
    for (int x = 0; x < 400; x += 2)
        for (int y = 0; y < 300; y += 2) red += w.Pixel(x, y) == RGB(255, 0, 0);
    EXPECT_GT(red, 50) << "the graph's line is painted";
    w.Save("graph_window");

    // Neither 123 nor 201 is a multiple of 7, so the point where the two lines meet is not among
    // the samples. One line therefore hardly disturbs the sample taken along the other.
    const auto row = w.Row(123), column = w.Column(201);
    // The first parameter switches the horizontal line and the second the vertical one. The mouse
    // move that follows supplies the position.
    SendMessageA(w.window, WM_USER + 102, 1, 1);
    SendMessageA(w.window, WM_MOUSEMOVE, 0, MAKELPARAM(201, 123));
    // The limits of 40 out of 58 and 30 out of 43 leave room for samples that a line does not
    // change.
    EXPECT_GT(differences(w.Row(123), row), 40) << "horizontal line";
    EXPECT_GT(differences(w.Column(201), column), 30) << "vertical line";
    // Switching the lines off erases them: every pixel is back.
    SendMessageA(w.window, WM_USER + 102, 0, 0);
    EXPECT_EQ(differences(w.Row(123), row), 0);
    EXPECT_EQ(differences(w.Column(201), column), 0);
    // Only the horizontal line.
    SendMessageA(w.window, WM_USER + 102, 1, 0);
    SendMessageA(w.window, WM_MOUSEMOVE, 0, MAKELPARAM(201, 123));
    EXPECT_GT(differences(w.Row(123), row), 40);
    EXPECT_LE(differences(w.Column(201), column), 1);
}

TEST(GraphWindowClass, NotifiesTheParentOfMouseActions)
{
    GraphWindow w;
    struct Case {
        UINT message;
        std::vector<int> codes;
    };
    // A button release is reported by two notifications, and their order counts because whole
    // vectors are compared. An additional notification would fail the case too.
    const Case cases[] = {{WM_MOUSEMOVE, {-3000}},      {WM_LBUTTONDOWN, {750}}, {WM_LBUTTONUP, {-2, 751}},
                          {WM_LBUTTONDBLCLK, {-3}},     {WM_RBUTTONDOWN, {752}}, {WM_RBUTTONUP, {-5, 753}},
                          {WM_RBUTTONDBLCLK, {-6}}};
    for (const Case& c : cases) {
        Parent::codes().clear();
        SendMessageA(w.window, c.message, 0, MAKELPARAM(30, 40));
        std::vector<Parent::notice> expected;
        for (int code : c.codes) expected.push_back({code, 30, 40});
        EXPECT_EQ(Parent::codes(), expected) << c.message;
    }
    EXPECT_EQ(GetFocus(), w.window) << "a button takes the focus";
}

TEST(GraphWindowClass, AnswersTheStoredSizeLimitsAndDrawsASunkenEdge)
{
    // The style bit 0x1000 is what distinguishes this window from the plain one below.
    GraphWindow w(0x1000);
    MINMAXINFO limits{};
    limits.ptMinTrackSize = POINT{120, 80};
    limits.ptMaxTrackSize = POINT{900, 700};
    SendMessageA(w.window, WM_USER + 103, 0, reinterpret_cast<LPARAM>(&limits));
    MINMAXINFO asked{};
    // A value the stored limits do not contain. It has to come back as 0, which shows that the
    // answer overwrites the record instead of filling in the track sizes alone.
    asked.ptMaxSize = POINT{1, 2};
    SendMessageA(w.window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&asked));
    EXPECT_EQ(asked.ptMinTrackSize.x, 120);
    EXPECT_EQ(asked.ptMaxTrackSize.y, 700);
    EXPECT_EQ(asked.ptMaxSize.x, 0) << "the whole record is replaced";

    const auto graph = line_graph();
    w.Show(graph.get());
    GraphWindow plain;
    plain.Show(graph.get());
    // The edge's shadow at the top-left corner; the plain window shows its background there.
    EXPECT_EQ(w.Pixel(0, 150), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(plain.Pixel(0, 150), GetSysColor(COLOR_WINDOW));
}

TEST(GraphWindowClass, AnExceptionWhilePaintingStaysInsideTheWindow)
{
    struct Throwing : CCurve {
        void Draw(CAxes&) override { throw std::runtime_error("drawable failed"); }
    };
    GraphWindow w;
    auto graph = line_graph();
    // Added after the line, so the graph holds an ordinary drawable as well as the failing one.
    graph->AddDrawable(std::make_shared<Throwing>());
    // The capture has to exist before Show, because the exception is raised and logged during that
    // call.
    tdr::testing::log_capture log;
    w.Show(graph.get());
    EXPECT_TRUE(log.contains("drawable failed"));
    // An update region left behind would make Windows ask for the same painting again and again.
    RECT invalid{};
    EXPECT_FALSE(GetUpdateRect(w.window, &invalid, FALSE)) << "the paint ended";
}

} // namespace graph_window_test
