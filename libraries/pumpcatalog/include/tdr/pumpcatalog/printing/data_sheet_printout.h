#pragma once
// The one-page data sheet of a selected pump: report header, the pump's catalog data beside the
// criteria and operating data, corrections and warnings, then either the duty-point tables, the
// pump's note, the performance graph and the energy table, or the energy and life-cycle cost
// tables alone.

#include <tdr/pumpcatalog/critic_factory_collection.h>
#include <tdr/pumpcatalog/printing/pump_printout.h>

#include <memory>
#include <vector>

class CLifeCycleCost;
class SearchCriteriaPrintable;

class PumpDataSheetPrintout : public PumpPrintout {
public:
    using critic_list = tdr::pump_catalog::critics::critic_factory_collection::factory_list;

    // The cost model may be null: print then takes the selection's.
    PumpDataSheetPrintout(CPumpReport* job, pump_ptr pump, criteria_ptr criteria, catalog_ptr catalog,
                          const tdr::pump_catalog::rendering::analysis_view* analyzer, const tdr::pump_catalog::configured_pump& configured,
                          CLifeCycleCost* life_cycle_cost, std::vector<unsigned char> logo, critic_list critics);

    // Text 1 is the footer's left text, text 2 the header's subject; text 3 and the owner are
    // not used. Returns the page end's result; an exception leaves the page unended.
    int print(const CGraphSpec& spec, HWND owner, const char* text1, const char* text2, const char* text3) override;
    // The caller owns the result.
    virtual SearchCriteriaPrintable* make_criteria_printable();
    virtual double print_motor(int char_width, int x, int y);

    // Lines used; in the left column the texts wrap before the right one.
    double print_warnings(int y, int x);
    // The framed duty-point tables, 40 character widths wide, top left at (x, y). Returns their
    // height in lines.
    double print_duty_tables(int char_width, int x, int y);

    CLifeCycleCost* get_life_cycle_cost() const { return life_cycle_cost; }

private:
    using performance_curve = tdr::pump_catalog::calcs::performance_curve;
    class sheet_columns;

    std::vector<std::string> warnings() const;
    // The left column: the pump's size, type, speeds, identifiers and specific speeds, then its
    // connections, vertical-pump data and limits.
    void print_pump_identity(sheet_columns& columns, const performance_curve& curve);
    void print_pump_limits(sheet_columns& columns);
    // The right column: criteria, limits, fluid, NPSH available and motor.
    void print_operating_data(sheet_columns& columns, int char_width);
    void print_corrections_and_warnings(sheet_columns& columns, int char_width);
    // Below the columns, from line L: the duty tables, note, graph and energy table, or the
    // energy and life-cycle cost tables when the report asks for those.
    void print_graph_and_energy(CGraphSpec spec, double L, int char_width, const performance_curve& curve,
                                const std::string& footer_text, HGDIOBJ previous_font);

    CLifeCycleCost* life_cycle_cost;
    std::vector<unsigned char> logo;
    critic_list critics;
};

// The duty-point values in the selection's units, rounded for display; 0 stands for a value not
// available. For an air-operated pump the efficiency is its air consumption.
void compute_duty_values(std::shared_ptr<tdr::pump_catalog::CPump> pump, std::shared_ptr<CPumpSelection> selection,
                         tdr::pump_catalog::configured_pump configured, bool at_design_flow, double& flow,
                         double& head, double& power, double& npshr, double& efficiency);
