/*
 * Runs one analysis view of a pump: a pane window that shows the graph, with a control panel
 * docked at its right. Both window procedures are static and find their view through maps from
 * window handle to object, which are filled at WM_CREATE and emptied at WM_DESTROY or when the
 * view dies. Painting builds the graph from the pump, the selection and the configured options and
 * keeps it, so that mouse positions can be turned back into data values. Readouts, status texts
 * and the cancel command go to the graph window, two parents above the pane.
 */
#include <tdr/pumpcatalog/graphwindow/pump_analyzer.h>

#include <tdr/gui/language.h>
#include <tdr/gui/pane_layout.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphwindow/analysis_view_ids.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/rendering/pump_graph.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <exception>
#include <string>

namespace {

constexpr const char* pane_class = "PUMP_PANE";
constexpr const char* panel_class = "PUMP_CONTROL_PANEL";
constexpr int panel_width = 240;

HINSTANCE module_instance() { return GetModuleHandleA(nullptr); }

void log_exception(const char* where, const std::exception& e)
{
    tdr::utility::log_error(std::string(where) + ": " + e.what(), __FILE__, __LINE__);
}

// Owns a memory device context and the bitmap selected into it.
struct memory_dc {
    explicit memory_dc(HDC like) : dc(CreateCompatibleDC(like)) {}
    // Deletes the context alone. A bitmap selected into it must be selected out first and freed by
    // its creator, as copy_to_clipboard does.
    ~memory_dc()
    {
        if (dc) DeleteDC(dc);
    }
    memory_dc(const memory_dc&) = delete;
    memory_dc& operator=(const memory_dc&) = delete;
    HDC dc;
};

struct window_dc {
    explicit window_dc(HWND w) : window(w), dc(GetDC(w)) {}
    ~window_dc()
    {
        if (dc) ReleaseDC(window, dc);
    }
    window_dc(const window_dc&) = delete;
    window_dc& operator=(const window_dc&) = delete;
    HWND window;
    HDC dc;
};

} // namespace


// Holds plain pointers, so an entry has to go before its view does; WM_DESTROY and the destructor
// both see to that.
std::map<HWND, PumpAnalyzer*>& PumpAnalyzer::pane_map()
{
    static std::map<HWND, PumpAnalyzer*> map;
    return map;
}

std::map<HWND, PumpAnalyzer*>& PumpAnalyzer::panel_map()
{
    static std::map<HWND, PumpAnalyzer*> map;
    return map;
}

void PumpAnalyzer::register_classes()
{
    // Registered for every view; a class that exists already stays as it is.
    auto add = [](const char* name, WNDPROC procedure, LPCSTR cursor, int colour) {
        WNDCLASSA wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = procedure;
        wc.hInstance = module_instance();
        wc.hCursor = LoadCursor(nullptr, cursor);
        // A class brush made from a system colour is the colour's index plus one, which keeps
        // index 0 apart from "no brush".
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(colour + 1));
        wc.lpszClassName = name;
        RegisterClassA(&wc);
    };
    add(pane_class, &PumpAnalyzer::pane_proc, IDC_CROSS, COLOR_WINDOW);
    add(panel_class, &PumpAnalyzer::panel_proc, IDC_ARROW, COLOR_BTNFACE);
}

// Either flag pointer may be null, which counts as false. The pump must not be null, because
// set_options calls it at once.
PumpAnalyzer::PumpAnalyzer(pump_ptr pump_, selection_ptr selection_, const options& o, const bool* hz,
                           const bool* at_design_flow)
    : pump(std::move(pump_)), selection(std::move(selection_))
{
    speed_as_hz = hz != nullptr && *hz;
    duty_at_design_flow = at_design_flow != nullptr && *at_design_flow;
    set_options(o);

    register_classes();
}

PumpAnalyzer::~PumpAnalyzer()
{
    // Windows that outlive their view must not reach it any more.
    for (auto* map : {&pane_map(), &panel_map()})
        for (auto it = map->begin(); it != map->end();)
            it = it->second == this ? map->erase(it) : std::next(it);
    layout.reset();
    pump.reset();
}

// Forgets the handles without destroying the windows.
void PumpAnalyzer::reset_windows()
{
    layout.reset();
    pane = nullptr;
    panel = nullptr;
}

// Passes this object as the creation parameter, from which pane_proc and panel_proc enter it in
// their maps while CreateWindowExA is still running; the members pane and panel are set just after
// that. The pane starts hidden, as it lacks WS_VISIBLE, until show is called.
HWND PumpAnalyzer::create_window(CGraphSpec* spec, HWND parent)
{
    pane = CreateWindowExA(0, pane_class, "test", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 500, 400, parent, nullptr,
                           module_instance(), this);
    panel = CreateWindowExA(0, panel_class, "control", WS_CHILD | WS_VISIBLE, 200, 0, 130, 300, pane, nullptr,
                            module_instance(), this);
    set_graph_spec(spec);
    layout.reset();
    if (pane != nullptr) {
        layout = std::make_unique<CPaneLayout>(pane);
        layout->AddPane(panel, panel_width, PANE_COLUMN | PANE_DOCK_RIGHT | PANE_FIXED_WIDTH);
        // The entry without a window takes what the panel leaves free. Paint and invalidate_graph
        // ask the layout for this entry to find the graph's area.
        layout->AddPane(PaneWithoutWindow(), 0, PANE_FILL);
        layout->Relayout();
    }
    return pane;
}

// Draws into the given rectangle, or into the layout's free area when rect is null. With no spec,
// pump, selection or area it returns early and the graph of the last painting stays in place,
// which point_at goes on using.
void PumpAnalyzer::paint(HDC dc, const RECT* rect, CGraphSpec* spec)
{
    CGraphSpec* in_use = spec_in_use(spec);
    if (in_use == nullptr || !pump || !selection) return;
    RECT area{};
    if (rect != nullptr)
        area = *rect;
    else if (!layout || !layout->GetPaneRect(PaneWithoutWindow(), nullptr, nullptr, &area))
        return;
    in_use->iGraph = get_graph_type();
    const PixelRect target{area.left, area.top, area.right, area.bottom};
    graph = tdr::pump_catalog::rendering::build_pump_graph(*pump, *selection, configured.hydraulics, dc, *in_use,
                                                           target, ModifierKeys(), this, true);
}

void PumpAnalyzer::on_click(int, int) {}

void PumpAnalyzer::invalidate_graph()
{
    RECT area{};
    // Leaves the control panel's area out, so its controls are not redrawn with each change of the
    // graph.
    if (pane != nullptr && layout && layout->GetPaneRect(PaneWithoutWindow(), nullptr, nullptr, &area))
        InvalidateRect(pane, &area, TRUE);
}

LRESULT PumpAnalyzer::control_panel_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // IsDialogMessage turns Escape into an IDCANCEL command, so both forms are caught. The graph
    // window gets command 1 for either; other commands and characters end here.
    if ((message == WM_CHAR && wparam == VK_ESCAPE) || (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL)) {
        SendMessageA(graph_window(), WM_COMMAND, 1, 0);
        return 0;
    }
    if (message == WM_COMMAND || message == WM_CHAR) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

int PumpAnalyzer::query(int, int) { return 0; }

// Takes the tab control's screen rectangle, lets the control cut it down to its display area and
// maps that to client coordinates, which a child window is placed by. If the control's client area
// starts at x = 100 on the screen and the display area at 104, the pane goes to x = 4.
void PumpAnalyzer::fit_to_tab()
{
    if (pane == nullptr) return;
    HWND tabs = GetParent(pane);
    RECT r{};
    GetWindowRect(tabs, &r);
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    MapWindowPoints(HWND_DESKTOP, tabs, reinterpret_cast<POINT*>(&r), 2);
    MoveWindow(pane, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// True means the message has been handled already, so the caller must not translate or dispatch it
// again.
bool PumpAnalyzer::is_panel_message(MSG* msg) { return panel != nullptr && IsDialogMessageA(panel, msg) != 0; }

void PumpAnalyzer::show(int flag)
{
    // The low byte alone decides: 0x101 shows the pane and 0x100 hides it.
    if (pane != nullptr) ShowWindow(pane, (flag & 0xFF) != 0 ? SW_SHOW : SW_HIDE);
}

void PumpAnalyzer::copy_to_clipboard()
{
    if (pane == nullptr) return;
    window_dc pane_dc(pane);
    RECT client{};
    GetClientRect(pane, &client);
    // Made from the pane's context, because a new memory context holds a monochrome bitmap and
    // would yield a monochrome copy.
    HBITMAP bitmap = CreateCompatibleBitmap(pane_dc.dc, client.right, client.bottom);
    if (bitmap == nullptr) return;
    {
        memory_dc memory(pane_dc.dc);
        HGDIOBJ old = SelectObject(memory.dc, bitmap);
        // The pixels of a new bitmap are undefined, so they are whitened before the graph is
        // drawn.
        PatBlt(memory.dc, 0, 0, client.right, client.bottom, WHITENESS);
        try {
            // The whole client rectangle is passed, so the copied graph also covers the space that
            // the control panel takes on screen.
            paint(memory.dc, &client, nullptr);
        } catch (const std::exception& e) {
            log_exception("Graph not copied", e);
        }
        // The bitmap has to leave the memory context before it is handed to the clipboard. This
        // also runs after a failed painting, so the clipboard can then receive a blank or partly
        // drawn picture.
        SelectObject(memory.dc, old);
    }
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        // The clipboard owns the bitmap once it took it.
        if (SetClipboardData(CF_BITMAP, bitmap) != nullptr) bitmap = nullptr;
        CloseClipboard();
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
}

// Leaves the captions untouched when there is no graph or the position maps to infinity. Callers
// that pass empty strings can tell from them that there is nothing to read out.
Point PumpAnalyzer::point_at(int x, int y, std::string* x_caption, std::string* y_caption) const
{
    if (!pump || !graph) return Point{0.0, 0.0};
    std::string xc, yc;
    const Point p = graph->DeviceToData(DevicePoint{x, y}, &xc, &yc, 64);
    if (std::isinf(p.x) || std::isinf(p.y)) return p;
    if (x_caption) *x_caption = xc;
    if (y_caption) *y_caption = yc;
    return p;
}

CGraphSpec PumpAnalyzer::get_graph_spec() const { return spec_ ? CGraphSpec(*spec_) : CGraphSpec(); }

PumpAnalyzer::pump_ptr PumpAnalyzer::clone_pump() const { return pump ? pump->clone() : nullptr; }

std::shared_ptr<PumpAnalyzer::options> PumpAnalyzer::clone_options() const
{
    const auto& held = configured.hydraulics.options;
    if (!held) return std::make_shared<options>();
    return std::shared_ptr<options>(held->clone());
}

// Rebuilds the configured pump that paint draws from. It does not repaint, so a visible graph
// stays as it is until it is invalidated.
void PumpAnalyzer::set_options(const options& o)
{
    const std::unique_ptr<options> copy = o.clone();
    configured = pump->make_configured_pump(*copy);
}

std::string PumpAnalyzer::make_readout(const std::string& flow_name, double x, const std::string& x_caption,
                                       const std::string& y_caption, double y)
{
    // The vertical caption reads "name - unit"; without a dash there is no unit.
    std::string y_name = y_caption;
    std::string y_unit;
    // Searching from the end keeps a dash inside the name. "Head - m" has its dash at 5, so the
    // name is "Head " with its blank and the unit starts at 7, "m".
    const auto dash = y_caption.rfind('-');
    if (dash != std::string::npos) {
        y_name = y_caption.substr(0, dash);
        if (dash + 2 < y_caption.size()) y_unit = y_caption.substr(dash + 2);
    }
    std::string x_text, y_text;
    FormatNumber(x, x_text);
    FormatNumber(y, y_text);
    return flow_name + ": " + x_text + " " + x_caption + " - " + y_name + ": " + y_text + " " + y_unit;
}

namespace {

// The analysis layers' boxes in the order the graph settings take them: SRC, Eff, BHP, NPSH, DP.
const int layer_boxes[] = {IDC_VIEW_LAYER_SRC, IDC_VIEW_LAYER_EFF, IDC_VIEW_LAYER_POWER, IDC_VIEW_LAYER_NPSH,
                           IDC_VIEW_LAYER_DP};

} // namespace

void PumpAnalyzer::check_layer_boxes() const
{
    if (spec_ == nullptr || panel == nullptr) return;
    const auto& l = spec_->graphspec_mgraph;
    const int on[] = {l.SRC, l.Eff, l.BHP, l.NPSH, l.DP};
    // The flags must stand in the order of layer_boxes. CheckDlgButton sends no click
    // notification, so filling the boxes does not set off apply.
    for (int i = 0; i < 5; ++i) CheckDlgButton(panel, layer_boxes[i], on[i] != 0 ? BST_CHECKED : BST_UNCHECKED);
}

// The reverse of check_layer_boxes: writes the boxes back into the spec, as 1 for checked and 0
// for anything else.
void PumpAnalyzer::store_layer_boxes() const
{
    if (spec_ == nullptr || panel == nullptr) return;
    int on[5];
    for (int i = 0; i < 5; ++i) on[i] = IsDlgButtonChecked(panel, layer_boxes[i]) == BST_CHECKED ? 1 : 0;
    spec_->set_mgraph_layers(on[0], on[1], on[2], on[3], on[4]);
}

LRESULT PumpAnalyzer::layer_panel_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    const int id = LOWORD(wparam);
    if (message == WM_COMMAND &&
        (id == IDOK || std::find(std::begin(layer_boxes), std::end(layer_boxes), id) != std::end(layer_boxes))) {
        apply();
        return 0;
    }
    // The qualified name runs this class's handler whatever a derived class defines, so Escape and
    // the other commands keep their common treatment.
    return PumpAnalyzer::control_panel_proc(window, message, wparam, lparam);
}

HWND PumpAnalyzer::graph_window() const
{
    if (pane == nullptr) return nullptr;
    HWND tabs = GetParent(pane);
    return tabs ? GetParent(tabs) : nullptr;
}

const CLanguage& PumpAnalyzer::language() const
{
    if (selection && selection->get_language()) return *selection->get_language();
    return GetLanguage();
}

std::string PumpAnalyzer::text(int number) const { return language().GetStdString(number); }

// The number counts only while the title is empty; later calls get the stored text, even for
// another number or after a change of language.
std::string PumpAnalyzer::cached_title(int number)
{
    if (title.empty()) title = text(number);
    return title;
}

void PumpAnalyzer::send_status(const std::string& message) const
{
    // SendMessage returns after the receiver is done, so the pointer stays valid for the call. A
    // posted message would outlive the text.
    SendMessageA(graph_window(), WM_GRAPH_STATUS_TEXT, 0, reinterpret_cast<LPARAM>(message.c_str()));
}

void PumpAnalyzer::mouse_readout(int x, int y)
{
    std::string x_caption, y_caption;
    const Point p = point_at(x, y, &x_caption, &y_caption);
    std::string readout;
    // Off the graph the captions stay empty, and the empty readout that is then sent replaces the
    // previous one.
    if (!x_caption.empty() && !y_caption.empty()) readout = make_readout(text(339), p.x, x_caption, y_caption, p.y);
    SendMessageA(graph_window(), WM_GRAPH_READOUT_TEXT, 0, reinterpret_cast<LPARAM>(readout.c_str()));
}

LRESULT PumpAnalyzer::pane_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        // BeginPaint and EndPaint run for a hidden window too, since an update region left in
        // place would bring WM_PAINT back again and again. Catching here lets EndPaint follow a
        // failed painting.
        if (IsWindowVisible(window)) {
            try {
                paint(dc, nullptr, nullptr);
            } catch (const std::exception& e) {
                log_exception("Pump graph not painted", e);
            }
        }
        EndPaint(window, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
        mouse_readout(static_cast<int>(LOWORD(lparam)), static_cast<int>(HIWORD(lparam)));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
        on_click(static_cast<int>(LOWORD(lparam)), static_cast<int>(HIWORD(lparam)));
        return 0;
    case WM_RBUTTONUP:
        return SendMessageA(graph_window(), message, wparam, lparam);
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// Exceptions stop here, as they must not pass through the system code that calls a window
// procedure. Messages that arrive before WM_CREATE find no view and go to DefWindowProcA;
// answering WM_NCCREATE with 0 would cancel the window.
LRESULT CALLBACK PumpAnalyzer::pane_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    try {
        if (message == WM_CREATE) {
            auto* view = static_cast<PumpAnalyzer*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
            if (view != nullptr) {
                pane_map()[window] = view;
                view->language().TranslateWindow(window);
            }
            return 0;
        }
        // Claims the background is erased, which keeps the class brush from clearing the pane
        // before each painting and so avoids flicker.
        if (message == WM_ERASEBKGND) return 1;
        const auto it = pane_map().find(window);
        if (message == WM_DESTROY && it != pane_map().end()) {
            pane_map().erase(it);
            return 0;
        }
        if (it == pane_map().end()) {
            if (message == WM_PAINT) {
                PAINTSTRUCT ps;
                BeginPaint(window, &ps);
                EndPaint(window, &ps);
                return 0;
            }
            return DefWindowProcA(window, message, wparam, lparam);
        }
        return it->second->pane_message(window, message, wparam, lparam);
    } catch (const std::exception& e) {
        log_exception("Pump pane", e);
    } catch (...) {
        tdr::utility::log_error("Pump pane: unknown exception", __FILE__, __LINE__);
    }
    return 0;
}

LRESULT CALLBACK PumpAnalyzer::panel_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    try {
        if (message == WM_CREATE) {
            auto* view = static_cast<PumpAnalyzer*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
            if (view != nullptr) panel_map()[window] = view;
        }
        const auto it = panel_map().find(window);
        if (it == panel_map().end()) return DefWindowProcA(window, message, wparam, lparam);
        PumpAnalyzer* view = it->second;
        // The view handles WM_DESTROY while it is still in the map. The entry is then erased by
        // key, which does no harm if it has gone in the meantime.
        const LRESULT result = view->control_panel_proc(window, message, wparam, lparam);
        if (message == WM_DESTROY) panel_map().erase(window);
        return result;
    } catch (const std::exception& e) {
        log_exception("Pump control panel", e);
    } catch (...) {
        tdr::utility::log_error("Pump control panel: unknown exception", __FILE__, __LINE__);
    }
    // Reached after an exception; the entry must still go, or a later window with the same handle
    // would find this view.
    if (message == WM_DESTROY) panel_map().erase(window);
    return 0;
}
