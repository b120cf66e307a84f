/*
 * Prints the energy and life-cycle cost blocks of a pump report. PrintEnergyBlock chooses between
 * a table of the user's own loads, with their costs, and an estimate at five flows around the
 * design flow; the cost summary is printed separately. Cost figures are read from local copies of
 * the model, so the caller's object stays as it was. Mind the return values: the two energy tables
 * return rows counted from their start_row, whereas the life-cycle functions return a row that
 * already includes it.
 */
#include <tdr/pumpcatalog/printing/energy_tables.h>

#include "block_text.h"
#include "duty_values.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/print_job.h>

#include <boost/optional.hpp>

#include <cstdlib>
#include <vector>

using namespace tdr::pump_catalog::printing;
using tdr::pump_catalog::CPump;
using tdr::pump_catalog::CPumpCatalog;
using tdr::pump_catalog::calcs::configured_hydraulics;
using tdr::pump_catalog::calcs::performance_curve;

namespace {

namespace ids = tdr::datatables::unit_ids;

// Loads hold horsepower of 746 W, as the model counts their energy.
double user_power_of_load(const Units& units, double hp)
{
    // Goes through watts: a load of 10 hp becomes 7460 W, which a user of kilowatts sees as 7.46.
    return units.ConvertToUser(POWER, tdr::units::hp_elec.to_base(hp), ids::watts);
}

std::string number_text(double value)
{
    // The counterpart of rounded(): here the formatter's text is kept and its number dropped.
    std::string text;
    FormatNumber(value, text);
    return text;
}

// Zero stands for no value in these cells. The comparison is exact, so a tiny nonzero value still
// goes to the formatter.
std::string number_or_dashes(double value) { return value == 0.0 ? "---" : number_text(value); }

const CPumpCatalog& catalog_or_plain(const std::shared_ptr<CPumpCatalog>& catalog)
{
    // The static instance outlives the call, so the fallback reference stays valid. With a real
    // catalog, the reference lasts only as long as something owns that catalog.
    static const CPumpCatalog plain;
    return catalog ? *catalog : plain;
}

tdr::pump_catalog::pumps::CEffRounder rounder_of(const CPump* pump)
{
    // The pump's rounder is asked for only when the pump has a curve container; otherwise a
    // default one serves.
    return pump != nullptr && pump->has_curve_container() ? pump->get_eff_rounder()
                                                          : tdr::pump_catalog::pumps::CEffRounder();
}

std::string currency(const CLanguage& language, const std::string& amount)
{
    // Zero-filled, so the result is an empty string if nothing is written to the buffer.
    char out[128] = {};
    language.FormatCurrency(amount.c_str(), out, sizeof out, false);
    return out;
}

// The title band: an opaque output of nothing paints it in the background colour.
void fill_band(HDC dc, int left, int y, int right, int line_height)
{
    const RECT band{left, y, right, y + line_height};
    ExtTextOutA(dc, left, y, ETO_OPAQUE, &band, "", 0, nullptr);
}

void draw_tabbed(HDC dc, int x, int y, const std::string& text, const std::vector<int>& stops, int origin)
{
    // Stops are distances from origin, not from x, so text can be indented without moving the
    // columns after it.
    PageTabbedTextOut(dc, x, y, text, stops, origin);
}

} // namespace

// Loads take precedence over the estimate. A null model, an empty load list or a first load
// without flow leads to the estimate. Looking at the first load is enough, because the load table
// itself stops at the first one with zero flow.
double PrintEnergyBlock(std::shared_ptr<CPumpSelection> selection, const configured_hydraulics& hydraulics,
                        CPrintJob& job, std::shared_ptr<CPump> pump, int start_row, const CLifeCycleCost* model,
                        const performance_curve& curve, std::shared_ptr<CPumpCatalog> catalog)
{
    if (model != nullptr) {
        CLifeCycleCost costs(*model);
        const CEnergyLoad* first = costs.get_load(0);
        if (first != nullptr && first->flow != 0.0)
            return PrintEnergyLoadTable(std::move(selection), job, start_row, std::move(pump), costs, std::move(catalog));
    }
    return PrintEnergyEstimateTable(std::move(selection), hydraulics, job, start_row, std::move(pump), curve,
                                    std::move(catalog));
}

double PrintEnergyLoadTable(std::shared_ptr<CPumpSelection> selection, CPrintJob& job, int start_row,
                            std::shared_ptr<CPump> pump, const CLifeCycleCost& model,
                            std::shared_ptr<CPumpCatalog> catalog)
{
    // Fresh results with the drive efficiencies derived again, on a copy: the user's loads keep
    // what they hold.
    CLifeCycleCost costs(model);
    // Old results and efficiencies must be dropped before recompute, and recompute must run before
    // anything is read. The rows and totals below come from this copy, not from model.
    costs.invalidate();
    costs.clear_load_efficiencies();
    costs.recompute();

    const CLanguage& language = language_of(selection.get());
    const Units& units = units_of(*selection);
    const CPumpCatalog& speeds = catalog_or_plain(catalog);
    const HDC dc = job.GetDC();
    const int left = job.left;
    const int lh = job.line_height;
    // Ten columns, each a tenth of the width: 2000 gives stops at 200, 400 and so on up to 1800.
    // The flow sits at the left margin, and column(0) is the speed next to it.
    const int step = static_cast<int>((job.right - left) * 0.1);
    std::vector<int> stops;
    for (int k = 0; k < 9; ++k) stops.push_back((k + 1) * step);
    const auto column = [&](int k) { return left + stops[static_cast<std::size_t>(k)]; };
    const auto y_of = [&](double row) { return row_y(job.top, lh, start_row + row); };

    selected_font normal(dc, job.normal_font);
    fill_band(dc, left, y_of(0), job.right, lh);
    {
        // The inner block limits the bold font to the title and headings; the units line and the
        // loads follow in the normal font.
        bold_text bold(job);
        draw_line(dc, left, y_of(0), " " + label(language, 523) + ":");
        draw_tabbed(dc, left, y_of(1.5), label(language, 522), stops, left);
    }
    const std::string efficiency = label(language, 299);
    const char* power_unit = units.GetUserUnitLabel(POWER);
    // The order must match the cells built below. The double tab near the end skips the hours
    // column, which has no unit.
    draw_tabbed(dc, left, y_of(2.5),
                format("%s\t%s\t%s\t%%%s\t%s\t%s\t%%%s\t%s\t\t/kWh", units.GetUserUnitLabel(FLOW),
                       speeds.speed_unit_text(&language).c_str(), units.GetUserUnitLabel(HEAD), efficiency.c_str(),
                       power_unit, units.GetUserUnitLabel(NPSH), efficiency.c_str(), power_unit),
                stops, left);

    double row = 2.5;
    for (std::size_t i = 0;; ++i) {
        const CEnergyLoad* load = costs.get_load(i);
        // The list ends at a null load or at the first zero flow; loads after such a gap are not
        // printed.
        if (load == nullptr || load->flow == 0.0) break;
        row += 1.25;
        const int y = y_of(row);
        const std::string flow = localized(language, format("%g", load->flow));
        draw_line(dc, left, y, flow);
        // A load without a usable operating point gets a message containing its flow, starting in
        // the speed column in place of the figures. Its row is already counted, so the next load
        // does not overprint it.
        if (load->get_speed() == 0 || load->get_head() == 0.0 || load->is_out_of_range()) {
            draw_line(dc, column(0), y, substituted(language.GetStdString(514), flow));
            continue;
        }
        // Position decides the column: cell k is drawn at column(k), so a cell added in the middle
        // shifts the ones after it.
        std::vector<std::string> cells{
            speeds.format_speed_value(static_cast<std::int32_t>(load->get_speed())),
            number_text(load->get_head()),
            load->get_efficiency() == 0.0 ? "---" : rounder_of(pump.get()).round(load->get_efficiency()),
            number_or_dashes(user_power_of_load(units, load->get_shaft_power())),
            number_or_dashes(load->get_npshr()),
        };
        // Without a cost, the last four columns stay blank instead of showing dashes. With one
        // there are nine cells, exactly as many as there are stops; a tenth would index past the
        // end.
        if (load->get_cost() != 0.0) {
            cells.push_back(number_or_dashes(load->get_applied_drive_efficiency()));
            cells.push_back(number_or_dashes(user_power_of_load(units, load->get_input_power())));
            cells.push_back(format("%4i", static_cast<int>(load->hours)));
            cells.push_back(format("%g", load->cost_per_kwh));
        }
        for (std::size_t k = 0; k < cells.size(); ++k)
            draw_line(dc, column(static_cast<int>(k)), y, localized(language, cells[k]));
    }

    row += 1.5;
    const double annual_cost = costs.get_annual_energy_cost();
    // The totals are left out when the annual cost is 0.
    if (annual_cost != 0.0) {
        draw_line(dc, column(4), y_of(row), label(language, 656));
        // The cast drops the fraction, so 1234.9 kWh prints as 1234.
        draw_line(dc, column(7), y_of(row), format("%li kWh", static_cast<long>(costs.get_annual_kwh())));
        row += 1.25;
        draw_line(dc, column(4), y_of(row), label(language, 655));
        draw_line(dc, column(7), y_of(row), currency(language, format("%li", static_cast<long>(annual_cost))));
    }
    // Counted from start_row: three loads give 2.5 + 3.75 + 1.5 = 7.75, or 9 with the totals.
    return row;
}

double PrintEnergyEstimateTable(std::shared_ptr<CPumpSelection> selection, const configured_hydraulics& hydraulics,
                                CPrintJob& job, int start_row, std::shared_ptr<CPump> pump,
                                const performance_curve& curve, std::shared_ptr<CPumpCatalog> catalog)
{
    // True only for a non-null pump, which is why the air-operated branches below can dereference
    // it without a further test.
    const bool air_operated = pump && pump->is_pump_type('A');
    const CLanguage& language = language_of(selection.get());
    const Units& units = units_of(*selection);
    const std::shared_ptr<CFluid> fluid = selection->get_fluid();
    const CPumpCatalog& speeds = catalog_or_plain(catalog);
    const HDC dc = job.GetDC();
    const int lh = job.line_height;
    const auto y_of = [&](double row) { return row_y(job.top, lh, start_row + row); };

    std::vector<int> stops;
    int x0 = 0;
    int band_right = 0;
    if (air_operated) {
        // Three columns around the middle of the page: with a centre of 1000 and a right edge of
        // 2000, the stops are 333 and 666 and the band runs from 500 to 1500.
        const int centre = job.GetCenterX();
        const int d = job.right - centre;
        stops = {static_cast<int>(d / 3.0), static_cast<int>(2.0 * d / 3.0)};
        x0 = centre / 2;
        band_right = job.right - x0;
    } else {
        // Six columns over 80% of the width: a width of 2000 gives 1600, stops at 266, 533, 800,
        // 1066 and 1333, and an inset of 160 on either side.
        const int w = job.right - job.left;
        const int w80 = w - static_cast<int>(w * 0.2);
        stops = {static_cast<int>(w80 / 6.0), static_cast<int>(w80 / 3.0), static_cast<int>(w80 * 0.5),
                 static_cast<int>(w80 * 2.0 / 3.0), static_cast<int>(w80 * 5.0 / 6.0)};
        const int inset = static_cast<int>(w80 * 0.1);
        x0 = job.left + inset;
        band_right = job.right - inset;
    }
    // Only the first column is indented by this, as the tab stops are still measured from x0.
    const int x = x0 + 50;

    selected_font normal(dc, job.normal_font);
    fill_band(dc, x0, y_of(0), band_right, lh);
    {
        bold_text bold(job);
        draw_line(dc, x0, y_of(0), " " + label(language, 523) + ":");
        draw_tabbed(dc, x, y_of(1.5), label(language, air_operated ? 521 : 520), stops, x0);
    }
    const std::string units_line =
        air_operated ? format("%s\t%s\t%s", units.GetUserUnitLabel(FLOW), units.GetUserUnitLabel(HEAD),
                              pump->air_consumption_unit_label(units).c_str())
                     : format("%s\t%s\t%s\t%%\t%s\t%s", units.GetUserUnitLabel(FLOW),
                              speeds.speed_unit_text(&language).c_str(), units.GetUserUnitLabel(HEAD),
                              units.GetUserUnitLabel(POWER), units.GetUserUnitLabel(NPSH));
    draw_tabbed(dc, x, y_of(2.5), units_line, stops, x0);

    // In the user's flow unit. Without a design flow, 80% of the curve's last flow stands in: a
    // curve ending at 500 gives 400, so the rows run from 480 down to 160 and stay on the curve.
    // With an empty curve as well, the base remains 0.
    double base = selection->get_design_flow_value();
    if (base == 0.0 && curve.size() != 0)
        base = 0.8 * units.ConvertToUser(FLOW, tdr::units::gpm.from_base(curve.last().flow().value()), ids::us_gpm,
                                         fluid.get());
    const UnitValue<FLOW> min_flow = hydraulics.get_min_flow();
    // Converted to the user's unit because it is compared with the row flows, which are in that
    // unit.
    const double lowest = units.ConvertToUser(FLOW, min_flow.value(), min_flow.unit(), fluid.get());
    const std::string speed = speeds.format_speed_value(static_cast<std::int32_t>(curve.Speed()));
    const auto value_text = [](double v) { return v == 0.0 ? std::string("\t---") : format("\t%g", v); };

    double row = 2.5;
    for (const double factor : {1.2, 1.0, 0.8, 0.6, 0.4}) {
        row += 1.5;
        // Rounded before the lookup, so the figures belong to the flow that is printed.
        const double flow = rounded(factor * base);
        // These zeros remain when the flow is below the minimum or no point is found; the row then
        // shows its flow with dashes.
        double head = 0.0, efficiency = 0.0, power = 0.0, npshr = 0.0;
        // A curve of fewer than two points has no operating points to look up.
        if (flow >= lowest && hydraulics.curve.size() >= 2) {
            const auto point = hydraulics.get_point_at_flow(
                nullptr, UnitValue<FLOW>(units.GetUserUnit(FLOW), fluid.get(), flow),
                pump ? pump->get_pump_flags() : tdr::pump_catalog::pumps::pump_flags(), nullptr);
            if (point) {
                head = rounded(units.ConvertToUser(HEAD, point->head().value(), ids::metres, fluid.get()));
                efficiency = point->efficiency().value_or(0.0);
                // An air consumption must not pass through the efficiency rounder.
                if (!air_operated && efficiency != 0.0)
                    efficiency = std::atof(rounder_of(pump.get()).round(efficiency).c_str());
                if (point->power())
                    power = rounded(units.ConvertToUser(POWER, point->power()->value(), ids::watts));
                if (point->npshr())
                    npshr = rounded(units.ConvertToUser(NPSH, point->npshr()->value(), ids::metres, fluid.get()));
            }
        }
        std::string text = format("%g", flow);
        if (air_operated) {
            text += value_text(head);
            // Air-operated curves keep the air consumption, in scfm, where others keep efficiency.
            std::string consumption;
            // The number serves to detect a zero; what gets printed is the text the call fills in.
            const double shown =
                efficiency == 0.0 ? 0.0 : pump->air_consumption_in_display_unit(efficiency, consumption, units.IsUS());
            text += shown == 0.0 ? std::string("\t---") : "\t" + consumption;
        } else {
            // The order follows the units line above: flow, speed, head, efficiency, power, NPSH.
            text += "\t" + speed + value_text(head) + value_text(efficiency) + value_text(power) + value_text(npshr);
        }
        draw_tabbed(dc, x, y_of(row), localized(language, text), stops, x0);
    }
    // Five rows of 1.5 after 2.5 make this 10, whatever the lookups found.
    return row;
}

double PrintLifeCycleCostBlock(const CLanguage& language, CPrintJob& job, double start_row, const CLifeCycleCost* model)
{
    // Without a model nothing is drawn and the row is unchanged, so the next block can start in
    // the same place.
    if (model == nullptr) return start_row;
    return PrintLifeCycleCostSummary(job, language, start_row, *model);
}

double PrintLifeCycleCostSummary(CPrintJob& job, const CLanguage& language, double start_row,
                                 const CLifeCycleCost& model)
{
    CLifeCycleCost costs(model);
    const HDC dc = job.GetDC();
    const int lh = job.line_height;
    const int w = job.right - job.left;
    const int heading_indent = static_cast<int>(w * 0.02);
    const int entry_indent = static_cast<int>(w * 0.04);
    // Measured from the entry's own start. Each entry holds a single tab, so its value begins a
    // third of the page width further right.
    const std::vector<int> stops{w / 3, w / 3};
    const auto y_of = [&](double row) { return row_y(job.top, lh, row); };
    const auto heading = [&](int x, double row, int number) {
        bold_text bold(job);
        draw_line(dc, x + heading_indent, y_of(row), language.GetStdString(number));
    };
    const auto entry = [&](int x, double row, const std::string& text) {
        draw_tabbed(dc, x + entry_indent, y_of(row), text, stops, x + entry_indent);
    };
    const auto line = [&](int number, const char* pattern, double value) {
        return localized(language, format(pattern, label(language, number, 512).c_str(), value));
    };
    // An empty amount gives dashes, while a 0 is still printed as currency. Amounts are rounded to
    // whole units, so 1234.56 becomes 1235, unlike the annual cost in the load table, which is cut
    // to 1234.
    const auto money = [&](int number, boost::optional<double> amount) {
        return label(language, number, 512) + ":\t" + (amount ? currency(language, format("%.f", *amount)) : "---");
    };
    // The headings' extra space was single precision, and the rows it gives are kept.
    const double wider = 1.8f;
    // The two spacings make both halves end level: the left one and the right one each reach about
    // 13.6 rows below start_row. Changing one means adjusting the other.
    const double widest = 2.1f;

    fill_band(dc, job.left, y_of(start_row), job.right, lh);
    {
        bold_text bold(job);
        draw_line(dc, job.left, y_of(start_row), " " + language.GetStdString(407) + ":");
    }

    int x = job.left;
    double row = start_row + 1.5;
    heading(x, row, 415);
    // The row moves on inside the argument. This is sound because no other argument of the call
    // reads row.
    entry(x, row += 1.0, line(424, "%s:\t%lg", costs.term_years));
    entry(x, row += 1.25, line(420, "%s:\t%lg%%", costs.interest_rate));
    entry(x, row += 1.25, line(417, "%s:\t%lg%%", costs.inflation_rate));
    heading(x, row += wider, 414);
    entry(x, row += 1.25, money(419, costs.initial_investment));
    entry(x, row += 1.25, money(418, costs.installation));
    heading(x, row += wider, 413);
    entry(x, row += 1.25, money(408, costs.decommissioning));
    entry(x, row += 1.25, money(409, costs.other_one_time));

    x = job.left + w / 2;
    // The right half starts again at the same height as the left.
    row = start_row + 1.5;
    heading(x, row, 412);
    entry(x, row += 1.25, money(411, costs.get_annual_energy_cost()));
    entry(x, row += 1.25, money(421, costs.maintenance));
    entry(x, row += 1.25, money(422, costs.operating));
    entry(x, row += 1.25, money(410, costs.downtime));
    entry(x, row += 1.25, money(423, costs.other_annual));
    heading(x, row += widest, 416);
    entry(x, row += 1.25, money(426, costs.get_annual_costs_present_value()));
    entry(x, row += 1.25, money(427, costs.get_one_time_costs()));
    entry(x, row += 1.25, money(425, costs.get_total_cost()));
    // Taken from the right half, with one more step as a gap: about 14.85 rows after start_row.
    return row + 1.25;
}
