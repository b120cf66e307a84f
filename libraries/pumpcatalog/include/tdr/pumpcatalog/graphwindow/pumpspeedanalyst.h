#pragma once
// The speed tab of the graph window: the configured pump at the speeds the user types into the
// panel's grid, one curve per speed within the pump's limits.

#include <tdr/pumpcatalog/graphwindow/pump_analyzer.h>

#include <vector>

class PumpSpeedAnalyst : public PumpAnalyzer {
public:
    using PumpAnalyzer::PumpAnalyzer;
    ~PumpSpeedAnalyst() override;

    std::string get_title() override;
    int get_tab_image() const override { return 22; }
    int apply() override;
    LRESULT control_panel_proc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam) override;
    int get_graph_type() const override { return 3; }
    int get_panel_template() const override { return 269; }
    int query(int, int) override { return 0; }

    // One curve per speed (rpm) within the pump's limits, in the order given; no speeds keep
    // the curves as they are.
    void set_speeds(const std::vector<unsigned>& speeds);
    // The highest and lowest speed among the curves; there must be curves.
    void get_speed_range(unsigned& high, unsigned& low) const;
    const std::vector<tdr::pump_catalog::calcs::performance_curve>& get_curves() const { return curves; }

    const std::vector<tdr::pump_catalog::calcs::performance_curve>* get_speed_curves() const override
    {
        return &curves;
    }
    bool get_force_operating_point_curves() const override { return force_operating_point_curves; }

private:
    void set_up();
    void check_speed_limits();

    std::vector<tdr::pump_catalog::calcs::performance_curve> curves;
    bool force_operating_point_curves = false;
};
