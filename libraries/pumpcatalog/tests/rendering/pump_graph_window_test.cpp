/*
 * Creates a real dialog from a template built in memory, with a graph edit table and a graph
 * window side by side. The table gets its columns and values by window messages; the graph is
 * built against a scratch bitmap and then handed to the window as a pointer. After a forced
 * repaint the dialog is copied into a picture, saved, and searched for the selected curve's
 * colour. Both window classes must be registered before the dialog is created.
 */
#include "../graphing/pump_graph_fixture.h"
#include "../search/search_fixtures.h"

#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/rendering/pump_graph.h>
#include <tdr/tdrgraph/graph_edit.h>
#include <tdr/tdrgraph/graph_window.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace pump_graph_window_test {

using namespace search_fixtures;

namespace {

// An in-memory dialog template: a window's words, then each item's, on double-word boundaries.
class dialog_template {
public:
    dialog_template(short cx, short cy)
    {
        // The item count starts at zero and grows with each item. DS_SETFONT obliges the template
        // to carry a point size and a font name after the title, as done below.
        DLGTEMPLATE t{};
        t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT;
        t.cx = cx;
        t.cy = cy;
        add(&t, sizeof t);
        words_.push_back(0); // no menu
        words_.push_back(0); // the standard dialog class
        text("Pump graph");
        words_.push_back(8);
        text("MS Shell Dlg");
    }
    void item(const char* window_class, WORD id, short x, short y, short cx, short cy, DWORD style)
    {
        // Each item must start on a double-word boundary, which here means an even number of
        // words.
        if (words_.size() % 2 != 0) words_.push_back(0);
        DLGITEMTEMPLATE i{};
        i.style = WS_CHILD | WS_VISIBLE | style;
        i.x = x;
        i.y = y;
        i.cx = cx;
        i.cy = cy;
        i.id = id;
        add(&i, sizeof i);
        text(window_class);
        text("");
        words_.push_back(0); // no creation data
        // The header lies at the front of the same vector and is looked up afresh, because the
        // appends above may have moved the storage.
        ++reinterpret_cast<DLGTEMPLATE*>(words_.data())->cdit;
    }
    // The pointer is good only until the next item is added.
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void add(const void* data, std::size_t size)
    {
        const std::size_t at = words_.size();
        // Sizes are in bytes and storage in words: both template structures take 18 bytes, so 9
        // words. An odd size would lose room for its last byte.
        words_.resize(at + size / 2);
        std::memcpy(words_.data() + at, data, size);
    }
    void text(const char* ascii)
    {
        // Widens each character to one word, which is right for ASCII only. An empty string
        // becomes a single zero word.
        for (const char* c = ascii; *c != '\0'; ++c) words_.push_back(static_cast<unsigned char>(*c));
        words_.push_back(0);
    }
    std::vector<WORD> words_;
};

// Returning true for WM_INITDIALOG lets the dialog manager set the focus; false elsewhere leaves
// the message to its default handling.
INT_PTR CALLBACK plain_dialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

void pump_messages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

} // namespace

// The graph window and the graph edit window in one dialog, the window showing a pump graph:
// a picture for a person.
TEST(PumpGraphWindow, DialogWithBothControlsShowsAPumpGraph)
{
    RegisterGraphWindowClass();
    RegisterGraphEditClass();
    dialog_template layout(420, 200);
    layout.item(kGraphEditClass, 100, 5, 5, 130, 190, WS_TABSTOP);
    layout.item(kGraphWindowClass, 101, 140, 5, 275, 190, 0x1000);
    HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), layout.get(), nullptr, &plain_dialog, 0);
    ASSERT_NE(dialog, nullptr);
    HWND table = GetDlgItem(dialog, 100);
    HWND view = GetDlgItem(dialog, 101);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(view, nullptr);

    graph_edit_column column{};
    std::strcpy(column.title, "Flow\nUS gpm");
    column.sort_key = true;
    // SendMessage returns only when the message has been handled, so the local column can be
    // refilled for the next call.
    SendMessageA(table, WM_USER + 101, 0, reinterpret_cast<LPARAM>(&column));
    std::strcpy(column.title, "Head\nft");
    column.sort_key = false;
    SendMessageA(table, WM_USER + 101, 0, reinterpret_cast<LPARAM>(&column));
    double flows[] = {0, 200, 300}, heads[] = {20, 40, 55};
    graph_edit_values values{flows, 3, -1.0};
    SendMessageA(table, WM_USER + 105, 0, reinterpret_cast<LPARAM>(&values));
    values.values = heads;
    SendMessageA(table, WM_USER + 105, 1, reinterpret_cast<LPARAM>(&values));

    const auto selection = criteria(200, 50);
    const auto pump = diameter_pump();
    tdr::pump_catalog::configuration::options o;
    o.fluid = selection->get_fluid();
    o.trim_in_inches = true;
    o.curve.reset(pump->get_hydraulics().Curves.front().get_basis()->clone());
    const auto hydraulics = pump->configure(*pump->make_options(o));
    CGraphSpec spec = scratch_graph_spec();
    const COLORREF selected = RGB(200, 0, 0);
    // A colour set here lets the final count look for exactly this curve.
    spec.SetColor(17, selected);
    RECT client;
    GetClientRect(view, &client);
    // The scratch bitmap has the size of the window's client area, so the graph is laid out for
    // the space it will be shown in.
    RenderTarget scratch(client.right, client.bottom);
    const auto graph = tdr::pump_catalog::rendering::build_pump_graph(
        *pump, *selection, hydraulics, scratch.dc(), spec, PixelRect{0, 0, client.right, client.bottom},
        ModifierKeys(), nullptr, true);
    // The window gets a bare pointer, so graph must outlive its use there; it stays in scope until
    // after DestroyWindow.
    SendMessageA(view, WM_USER + 100, 0, reinterpret_cast<LPARAM>(graph.get()));
    // RDW_UPDATENOW paints before the call returns, so the copy below finds finished controls.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump_messages();

    RECT frame;
    GetClientRect(dialog, &frame);
    RenderTarget picture(frame.right, frame.bottom);
    HDC dc = GetDC(dialog);
    BitBlt(picture.dc(), 0, 0, frame.right, frame.bottom, dc, 0, 0, SRCCOPY);
    ReleaseDC(dialog, dc);
    EXPECT_TRUE(picture.SavePng(std::string(VORTANO_TEST_OUTPUT) + "/pump_graph_dialog.png"));
    POINT origin{0, 0};
    // The picture uses the dialog's client coordinates, so the view's corner is converted before
    // its area is counted.
    MapWindowPoints(view, dialog, &origin, 1);
    EXPECT_GT(picture.Count(selected, origin.x, origin.y, origin.x + client.right, origin.y + client.bottom), 50)
        << "the pump's selected curve is drawn in the graph window";
    DestroyWindow(dialog);
}

} // namespace pump_graph_window_test
