#pragma once
// The graph window opened for real on a pump of the sample catalog: an owner window to disable,
// a user ini file of its own, and steps that run inside the window's modal loop (thread timers
// reach it, and the loops of the dialogs it opens), the last of which closes it.

#include "view_fixture.h"

#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/graphwindow/graph_window_ids.h>
#include <tdr/pumpcatalog/graphwindow/graphwindow.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/utility/testing/screenshot.h>

#include <deque>
#include <functional>

namespace graph_window_fixture {

using namespace view_fixture;

// Steps run one per timer tick, in order, on the test's thread.
class steps {
public:
    static steps& queue()
    {
        static steps s;
        return s;
    }
    void add(std::function<void()> step)
    {
        pending.push_back(std::move(step));
        if (timer == 0) timer = SetTimer(nullptr, 0, 30, &steps::tick);
    }
    // A step that tries again runs before the steps queued after it.
    void again(std::function<void()> step)
    {
        pending.push_front(std::move(step));
        if (timer == 0) timer = SetTimer(nullptr, 0, 30, &steps::tick);
    }
    void clear()
    {
        pending.clear();
        if (timer != 0) KillTimer(nullptr, timer);
        timer = 0;
    }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
    {
        auto& self = queue();
        if (self.pending.empty()) return;
        auto step = std::move(self.pending.front());
        self.pending.pop_front();
        if (self.pending.empty()) {
            KillTimer(nullptr, self.timer);
            self.timer = 0;
        }
        // A step may open a modal dialog, whose loop then runs the next step.
        step();
    }
    std::deque<std::function<void()>> pending;
    UINT_PTR timer = 0;
};

// The first dialog box (#32770) of this thread whose caption is given, or any when null.
inline HWND find_dialog(const char* caption = nullptr)
{
    struct search {
        const char* caption;
        HWND found;
    } s{caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM l) CALLBACK -> BOOL {
            auto* s = reinterpret_cast<search*>(l);
            char name[64] = "";
            GetClassNameA(w, name, sizeof name);
            char text[128] = "";
            GetWindowTextA(w, text, sizeof text);
            if (std::string(name) == "#32770" && IsWindowVisible(w) &&
                (s->caption == nullptr || std::string(text) == s->caption)) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// A step that waits for the dialog of that caption, trying again before any later step.
inline std::function<void()> dialog_step(const char* caption, std::function<void(HWND)> step, int tries)
{
    return [caption, step, tries] {
        if (const HWND dialog = find_dialog(caption)) {
            step(dialog);
        } else if (tries > 0) {
            steps::queue().again(dialog_step(caption, step, tries - 1));
        } else {
            ADD_FAILURE() << "no dialog " << (caption != nullptr ? caption : "");
        }
    };
}

// Runs the step on the dialog of that caption once it shows (a dialog shows only when its loop
// has started); gives up after about three seconds.
inline void when_dialog(const char* caption, std::function<void(HWND)> step, int tries = 100)
{
    steps::queue().add(dialog_step(caption, std::move(step), tries));
}

// The same for a dialog that a step opens while later steps wait: its step runs first.
inline void next_dialog(const char* caption, std::function<void(HWND)> step, int tries = 100)
{
    steps::queue().again(dialog_step(caption, std::move(step), tries));
}

// A result of a search of the sample catalog, with the criteria it was found under.
struct sample_result {
    std::shared_ptr<tdr::pump_catalog::CPumpCatalog> catalog;
    std::shared_ptr<CPumpSelection> criteria;
    std::shared_ptr<CPump> pump;
    std::shared_ptr<tdr::pump_catalog::configuration::options> options;
};

// The first result, or the first of the pump of that size when one is named.
inline sample_result sample(double flow_gpm = 900, double head_ft = 140, const std::string& size = std::string())
{
    sample_result r;
    r.catalog = std::shared_ptr<tdr::pump_catalog::CPumpCatalog>(
        tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true));
    r.criteria = view_criteria(flow_gpm, head_ft);
    for (const auto& t : r.catalog->get_pump_types()) r.criteria->select_pump_type(t, true);
    for (auto s : r.catalog->get_speeds()) r.criteria->select_speed(s, true);
    r.criteria->set_motor_sizing_method(2);
    for (const auto& result : tdr::pump_catalog::search::pump_search().search(*r.catalog, *r.criteria))
        if (size.empty() || result.pump->props.size == size) {
            r.pump = result.pump;
            r.options = result.configuration;
            break;
        }
    return r;
}

// The owner: a popup without caption, so that its going costs nothing.
struct owner_window {
    owner_window()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "GRAPH_TEST_OWNER";
        RegisterClassA(&wc);
        hwnd = CreateWindowExA(0, wc.lpszClassName, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 800, nullptr, nullptr,
                               wc.hInstance, nullptr);
    }
    ~owner_window() { DestroyWindow(hwnd); }
    HWND hwnd = nullptr;
};

struct graph_run {
    explicit graph_run(std::string ini_name = "graph.ini") : ini(folder.file(ini_name))
    {
        owner.SetContext(GetModuleHandleA(nullptr), parent.hwnd, ini, [this](int topic) { help_topics.push_back(topic); });
    }
    ~graph_run() { steps::queue().clear(); }

    // Runs the window; the steps close it (the last one should).
    int run(const CPump& pump, const tdr::pump_catalog::configuration::options& o,
            std::shared_ptr<tdr::pump_catalog::CPumpCatalog> catalog, std::shared_ptr<CPumpSelection> criteria)
    {
        // Should the steps leave it open, the test fails instead of hanging.
        then([this] {
            if (!IsWindow(window())) return;
            ADD_FAILURE() << "the steps left the graph window open";
            PostMessageA(window(), WM_COMMAND, IDCANCEL, 0);
        });
        result = owner.Run(pump, o, std::move(catalog), std::move(criteria));
        steps::queue().clear();
        return result;
    }

    void then(std::function<void()> step) { steps::queue().add(std::move(step)); }

    HWND window() const { return owner.GetWindow(); }
    LRESULT state(int command) const { return SendMessageA(window(), WM_GRAPH_COMMAND_STATE, command, 0); }
    void command(int id) { SendMessageA(window(), WM_COMMAND, static_cast<WPARAM>(id), 0); }
    void select_tab(int index)
    {
        SendMessageA(owner.GetTabs(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        NMHDR header{owner.GetTabs(), 0, static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageA(window(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        UpdateWindow(window());
        RedrawWindow(window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    // A tab clicked with the mouse: the tab strip's button pressed and released at its middle.
    void click_tab(int index)
    {
        RECT r{};
        SendMessageA(owner.GetTabs(), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageA(owner.GetTabs(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(owner.GetTabs(), WM_LBUTTONUP, 0, at);
    }
    // The tool bar that holds the command's button.
    HWND toolbar(int command) const
    {
        struct search {
            int command;
            HWND found;
        } s{command, nullptr};
        EnumChildWindows(
            window(),
            [](HWND w, LPARAM l) CALLBACK -> BOOL {
                auto* s = reinterpret_cast<search*>(l);
                char name[64] = "";
                GetClassNameA(w, name, sizeof name);
                if (std::string(name) != TOOLBARCLASSNAMEA ||
                    SendMessageA(w, TB_COMMANDTOINDEX, static_cast<WPARAM>(s->command), 0) < 0)
                    return TRUE;
                s->found = w;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&s));
        return s.found;
    }
    bool button_enabled(int command) const
    {
        return SendMessageA(toolbar(command), TB_ISBUTTONENABLED, static_cast<WPARAM>(command), 0) != 0;
    }
    std::string status() const
    {
        char text[600] = "";
        GetDlgItemTextA(owner.GetAccessBar(), IDC_ACCESS_STATUS, text, sizeof text);
        return text;
    }
    void screenshot(const std::string& name) const
    {
        tdr::testing::save_screenshot(window(), std::string(VORTANO_TEST_OUTPUT) + "/" + name + ".png");
    }

    tdr::testing::scratch_folder folder;
    std::string ini;
    owner_window parent;
    CGraphOwner owner;
    std::vector<int> help_topics;
    int result = 0;
};

} // namespace graph_window_fixture
