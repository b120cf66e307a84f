#pragma once
// The multiple-pump tab of the graph window: what 1, 2, ... n identical pumps deliver together
// in parallel or in series.

#include <tdr/pumpcatalog/graphwindow/pump_analyzer.h>

#include <vector>

class CFluid;

// Combinations beyond this many pumps are not built: each adds a curve and its duty points.
constexpr unsigned max_combined_pumps = 20;

class PumpMultiAnalyst : public PumpAnalyzer {
public:
    using PumpAnalyzer::PumpAnalyzer;
    ~PumpMultiAnalyst() override;

    std::string get_title() override;
    int get_tab_image() const override { return 21; }
    int apply() override;
    LRESULT control_panel_proc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam) override;
    int get_graph_type() const override { return 2; }
    int get_panel_template() const override { return 806; }

    void set_arrangement(bool parallel, int pump_count, int selected);
    // Curve k of the result is the curve of k + 1 pumps, with a label basis.
    static std::vector<tdr::pump_catalog::calcs::performance_curve> combine_curves(
        bool parallel, int n, const tdr::pump_catalog::calcs::performance_curve& curve, bool speed_as_hz,
        const CFluid* fluid);

    const std::vector<tdr::pump_catalog::calcs::performance_curve>* get_combined_curves() const override
    {
        return &curves;
    }
    bool is_parallel() const override { return parallel; }
    int get_pump_count() const override { return pump_count; }
    int get_selected_combination() const override { return selected; }

private:
    std::vector<tdr::pump_catalog::calcs::performance_curve> curves;
    bool parallel = false;
    int pump_count = 0;
    int selected = 0;
};
