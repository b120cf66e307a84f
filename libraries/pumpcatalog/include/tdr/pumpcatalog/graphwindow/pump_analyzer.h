#pragma once
// One tab of the pump graph window: a pane holding the analysed pump's graph with a control
// panel docked at its right edge. The views derive from PumpAnalyzer; the base owns the two
// windows and their layout, paints the graph, shows the value under the mouse and keeps the
// configured pump that the views change.

#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/rendering/analysis_view.h>
#include <tdr/tdrgraph/types.h>

#include <windows.h>

#include <map>
#include <memory>
#include <string>

class CGraphSpec;
class CLanguage;
class CPaneLayout;
class CPumpSelection;
class TDRGraph;

namespace tdr {
namespace pump_catalog {
class CPump;
namespace configuration {
struct options;
}
} // namespace pump_catalog
} // namespace tdr

// What the views send to the graph window.
constexpr UINT WM_GRAPH_STATUS_TEXT = WM_USER + 203;  // text number in wParam or a text in lParam
constexpr UINT WM_GRAPH_READOUT_TEXT = WM_USER + 204; // the value under the mouse, lParam
constexpr UINT WM_GRAPH_CONFIGURE_OFFERED = WM_USER + 206;

class PumpAnalyzer : public tdr::pump_catalog::rendering::analysis_view {
public:
    using pump_ptr = std::shared_ptr<tdr::pump_catalog::CPump>;
    using selection_ptr = std::shared_ptr<CPumpSelection>;
    using options = tdr::pump_catalog::configuration::options;

    PumpAnalyzer(pump_ptr pump, selection_ptr selection, const options& options, const bool* speed_as_hz,
                 const bool* duty_at_design_flow);
    ~PumpAnalyzer() override;
    PumpAnalyzer(const PumpAnalyzer&) = delete;
    PumpAnalyzer& operator=(const PumpAnalyzer&) = delete;

    // Forgets the windows; they die with the tab control that parents them.
    virtual void reset_windows();
    virtual HWND create_window(CGraphSpec* spec, HWND parent);
    virtual std::string get_title() = 0;
    // Null rect: the graph area; null spec: the view's, whose graph kind becomes the view's.
    virtual void paint(HDC dc, const RECT* rect, CGraphSpec* spec);
    virtual int get_tab_image() const = 0;
    virtual int apply() = 0;
    virtual void on_click(int x, int y);
    virtual void invalidate_graph();
    virtual LRESULT control_panel_proc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam);
    virtual int get_graph_type() const = 0;
    virtual int get_panel_template() const = 0;
    virtual int query(int a, int b);

    void set_graph_spec(CGraphSpec* spec) { spec_ = spec; }
    // The graph window hands its views its own pump when it opens again.
    void set_pump(pump_ptr p) { pump = std::move(p); }
    // Copies for the printouts: the graph settings in use, and the analysed pump.
    CGraphSpec get_graph_spec() const;
    pump_ptr clone_pump() const;
    void fit_to_tab();
    bool is_panel_message(MSG* msg);
    void show(int flag);
    void copy_to_clipboard();
    // The data point under the device point and the captions of its pane's axes; +inf and the
    // captions untouched outside every pane; (0, 0) before the first paint.
    Point point_at(int x, int y, std::string* x_caption, std::string* y_caption) const;
    std::shared_ptr<options> clone_options() const;
    void set_options(const options& o);
    const tdr::pump_catalog::configured_pump& get_configured_pump() const { return configured; }
    const tdr::pump_catalog::calcs::configured_hydraulics& get_configured_hydraulics() const
    {
        return configured.hydraulics;
    }

    HWND get_pane() const { return pane; }
    HWND get_panel() const { return panel; }
    const std::shared_ptr<TDRGraph>& get_graph() const { return graph; }
    const pump_ptr& get_pump() const { return pump; }
    const selection_ptr& get_selection() const { return selection; }
    bool get_speed_as_hz() const override { return speed_as_hz; }

    // The read-out of the value under the mouse, made from the pane's axis captions.
    static std::string make_readout(const std::string& flow_name, double x, const std::string& x_caption,
                                    const std::string& y_caption, double y);

protected:
    // The graph window: pane, tab control, graph window.
    HWND graph_window() const;
    const CLanguage& language() const;
    std::string text(int number) const;
    // The tab title, loaded on first request.
    std::string cached_title(int number);
    // A status text for the graph window; empty clears it.
    void send_status(const std::string& message) const;
    CGraphSpec* spec_in_use(CGraphSpec* given) const { return given ? given : spec_; }
    // The layer boxes of the multiple-pump and speed panels, which share the graph settings'
    // analysis layers: set from them and written back to them.
    void check_layer_boxes() const;
    void store_layer_boxes() const;
    // The rest of those two panels' messages: Update and a layer box apply at once, anything
    // else goes to the common handling.
    LRESULT layer_panel_proc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam);

    pump_ptr pump;
    selection_ptr selection;
    CGraphSpec* spec_ = nullptr;
    tdr::pump_catalog::configured_pump configured;
    bool speed_as_hz = false;
    bool duty_at_design_flow = false;
    std::unique_ptr<CPaneLayout> layout;
    HWND pane = nullptr;
    HWND panel = nullptr;
    std::string title;
    std::shared_ptr<TDRGraph> graph;

private:
    // The pane and control-panel classes; an existing registration is kept.
    static void register_classes();
    static LRESULT CALLBACK pane_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK panel_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT pane_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void mouse_readout(int x, int y);
    static std::map<HWND, PumpAnalyzer*>& pane_map();
    static std::map<HWND, PumpAnalyzer*>& panel_map();
};
