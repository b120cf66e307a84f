#pragma once
// The program's graph window: the graph window of the pump catalog with the program's menus,
// the context menu, the cost sheet, motor sizing, the configure link, the program's printing and
// page set-up, and its help system.

#include <tdr/pumpcatalog/graphwindow/graphwindow.h>

#include <windows.h>

namespace tdr {
namespace pump_catalog {
class CPump;
}
} // namespace tdr

class CVortanoGraphOwner : public CGraphOwner {
public:
    CVortanoGraphOwner() = default;
    ~CVortanoGraphOwner() override = default;

    LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    void PageSetup(HWND window) override;
    // The program's Print Report command.
    int Print(HWND window, int command, LPARAM lparam, PumpAnalyzer* view) override;

    // Gives the window the program's instance, main window, ini file and help.
    void SetProgramContext();

private:
    bool IsAirPump() const;
    int CostState() const;
    void ShowContextMenu();
    void OnCost();
    void OnMotorSizing();
    void OnDisplay();
    void OnConfigure();
};

// A pump can be costed when the second point of its first catalog curve carries both an
// efficiency and a power; the cost sheet works on the single-pump graph only.
bool CostOffered(const tdr::pump_catalog::CPump& pump, int graph_type);

// The graph window's context menu as "CONTEXT_EXE" holds it, for that pump and graph type;
// `root` gets the loaded menu, which the caller destroys.
HMENU MakeGraphContextMenu(const tdr::pump_catalog::CPump& pump, int graph_type, HMENU& root);
