// The Life Cycle Cost page of a pump's cost sheet: the term, rates and costs of the program's
// cost model, and the present values it gives.
#include "program.h"
#include "search_sheet.h"
#include "search_sheet_pages.h"
#include "system_data_ids.h"
#include "system_data_pages.h"

#include <tdr/gui/dialog_helpers.h>
#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/numbers.h>

#include <boost/optional.hpp>

#include <cstdio>
#include <vector>

namespace {

struct CostField {
    int item;
    double CLifeCycleCost::*input;
    bool decimals;
    bool minus;
};

constexpr CostField FIELDS[] = {
    {IDC_TERM, &CLifeCycleCost::term_years, true, false},
    {IDC_INTEREST_RATE, &CLifeCycleCost::interest_rate, true, false},
    {IDC_INFLATION_RATE, &CLifeCycleCost::inflation_rate, true, false},
    {IDC_INITIAL_INVESTMENT, &CLifeCycleCost::initial_investment, false, false},
    {IDC_INSTALLATION, &CLifeCycleCost::installation, false, false},
    {IDC_DECOMMISSIONING, &CLifeCycleCost::decommissioning, false, true},
    {IDC_OTHER_ONE_TIME, &CLifeCycleCost::other_one_time, false, true},
    {IDC_MAINTENANCE, &CLifeCycleCost::maintenance, false, false},
    {IDC_OPERATING_COST, &CLifeCycleCost::operating, false, false},
    {IDC_DOWNTIME_COST, &CLifeCycleCost::downtime, false, false},
    {IDC_OTHER_ANNUAL, &CLifeCycleCost::other_annual, false, false},
};

CLifeCycleCost* life_cycle_cost_model() { return program().life_cycle_cost.get(); }

} // namespace

void ShowWholeAmount(HWND page, int item, const boost::optional<double>& amount)
{
    if (!amount) {
        SetDlgItemTextA(page, item, "---");
        return;
    }
    char number[64];
    std::snprintf(number, sizeof number, "%.f", *amount);
    char currency[128] = "";
    GetLanguage().FormatCurrency(number, currency, sizeof currency, false);
    SetDlgItemTextA(page, item, currency);
}

void ReadLifeCycleCostFields(HWND page, CLifeCycleCost& cost, int typed_item)
{
    for (const CostField& field : FIELDS) {
        // A number the field cannot hold is not taken: leaving the page names it.
        if (!DlgItemNumberFits(page, field.item)) continue;
        if (field.decimals) {
            cost.*field.input = GetDlgItemDouble(page, field.item);
            continue;
        }
        // An amount kept whole: the decimals typed are rounded, and the field shows what counts.
        const double typed = GetDlgItemDouble(page, field.item);
        cost.*field.input = GetDlgItemWhole(page, field.item);
        if (cost.*field.input != typed && field.item != typed_item) SetDlgItemDouble(page, field.item, cost.*field.input);
    }
}

void ShowLifeCycleCostValues(HWND page, CLifeCycleCost& cost, int typed_item)
{
    // A 0 leaves the field as the user typed it, empty among others.
    for (const CostField& field : FIELDS)
        if (cost.*field.input != 0 && field.item != typed_item) SetDlgItemDouble(page, field.item, cost.*field.input);
    ShowWholeAmount(page, IDC_ANNUAL_ENERGY_COST, cost.get_annual_energy_cost());
    ShowWholeAmount(page, IDC_ANNUAL_COSTS_VALUE, cost.get_annual_costs_present_value());
    ShowWholeAmount(page, IDC_ONE_TIME_COSTS, cost.get_one_time_costs());
    ShowWholeAmount(page, IDC_TOTAL_COST, cost.get_total_cost());
}

namespace {

LRESULT handle_life_cycle_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam)
{
    CLifeCycleCost* cost = life_cycle_cost_model();
    switch (message) {
    case WM_INITDIALOG: {
        const HWND sheet = GetParent(page);
        CenterWindow(sheet, GetParent(sheet));
        for (const CostField& field : FIELDS) LimitDlgItemText(page, field.item, 16);
        if (cost != nullptr) ShowLifeCycleCostValues(page, *cost);
        for (const CostField& field : FIELDS) SubclassDelayedEdit(page, field.item, 2000, 0);
        GetLanguage().TranslateWindow(page);
        return TRUE;
    }
    case WM_COMMAND: {
        const int item = LOWORD(wparam);
        const int code = HIWORD(wparam);
        if (cost == nullptr) return FALSE;
        for (const CostField& field : FIELDS) {
            if (field.item != item) continue;
            if (code == EN_CHANGE) {
                ValidateNumericEdit(page, item, field.decimals, true, field.minus);
            } else if (code == EN_KILLFOCUS) {
                // Also sent by the delayed edit two seconds after the last key, while the field
                // still has the focus: the totals follow, and the field is rewritten only once it
                // is left, never under the caret.
                const int typed = GetFocus() == GetDlgItem(page, item) ? item : 0;
                ReadLifeCycleCostFields(page, *cost, typed);
                ShowLifeCycleCostValues(page, *cost, typed);
            }
        }
        return TRUE;
    }
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lparam);
        switch (header.code) {
        case PSN_SETACTIVE:
            // A changed energy cost reaches the totals.
            if (cost != nullptr) {
                ReadLifeCycleCostFields(page, *cost);
                ShowLifeCycleCostValues(page, *cost);
            }
            return search_sheet::answer(page, PSNRET_NOERROR);
        case PSN_KILLACTIVE: {
            std::vector<int> items;
            for (const CostField& field : FIELDS) items.push_back(field.item);
            return search_sheet::answer(page, search_sheet::numbers_fit(page, items) ? PSNRET_NOERROR : PSNRET_INVALID);
        }
        case PSN_APPLY:
        case PSN_RESET:
            return search_sheet::answer(page, PSNRET_NOERROR);
        case PSN_HELP:
            help_system().ShowContext("Dialog", IDD_LIFE_CYCLE_COST);
            return search_sheet::answer(page, PSNRET_NOERROR);
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK LifeCycleCostDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam)
{
    return guarded_message("life cycle cost page", handle_life_cycle_page, page, message, wparam, lparam);
}
