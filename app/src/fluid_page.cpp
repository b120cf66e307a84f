#include "fluid_page.h"

#include "dialog_texts.h"
#include "total_head_ids.h"
#include "pipe_table_page.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/dialog_helpers.h>
#include <tdr/gui/language.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/numbers.h>

#include <string>

namespace ids = tdr::datatables::unit_ids;

namespace {

constexpr int property_fields[] = {IDC_FLUID_DENSITY, IDC_FLUID_VISCOSITY, IDC_FLUID_PROPERTY,
                                   IDC_FLUID_VAPOR_PRESSURE};



bool filled(HWND page, int item)
{
    const HWND control = GetDlgItem(page, item);
    return control == nullptr || GetWindowTextLengthA(control) > 0;
}

} // namespace

CFluidPage::CFluidPage(const Units& units)
    : density_as_sg_(units.GetUserUnit(DENSITY) == ids::specific_gravity), units_(&units),
      fluid_(std::make_unique<CFluid>())
{
}

CFluidPage::~CFluidPage() = default;

void CFluidPage::show_text(int number, const std::string& argument)
{
    // Language texts are never formats: the name goes in as text.
    std::string text = GetLanguage().GetStdString(number);
    if (!argument.empty()) text = tdr::utility::substitute_argument(text, argument);
    SetDlgItemTextA(page_, IDC_FLUID_INFO, text.c_str());
}

int CFluidPage::Init(HWND page, const std::string& tables_folder, bool fresh, double highest_level, double lowest_level)
{
    page_ = page;
    folder_ = tables_folder;
    SetDlgItemTextA(page_, IDC_FLUID_STATUS, GetLanguage().GetStdString(437).c_str());

    // Built once for the program; a build the start-up thread is still running is waited for.
    CFluid scratch;
    ListInstalledFluidTables(scratch, folder_, 1, highest_level, lowest_level);
    const std::string list = GetInstalledFluidTableList();
    const HWND tables = GetDlgItem(page_, IDC_FLUID_TABLES);
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find('\t', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) {
            const std::string name = list.substr(start, end - start);
            SendMessageA(tables, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
        start = end + 1;
    }
    SetDlgItemTextA(page_, IDC_FLUID_STATUS, GetLanguage().GetStdString(624).c_str());

    if (fresh) fluid_ = std::make_unique<CFluid>();
    for (int item : {IDC_FLUID_TEMPERATURE, IDC_FLUID_NAME, IDC_FLUID_PRESSURE})
        if (GetDlgItem(page_, item) != nullptr) SubclassDelayedEdit(page_, item, 1000, 0);
    LimitDlgItemText(page_, IDC_FLUID_NAME, 62);
    for (int item : {IDC_FLUID_TEMPERATURE, IDC_FLUID_PRESSURE, IDC_FLUID_VISCOSITY, IDC_FLUID_DENSITY,
                     IDC_FLUID_PROPERTY, IDC_FLUID_VAPOR_PRESSURE, IDC_FLUID_VALUE_C, IDC_FLUID_VALUE_A,
                     IDC_FLUID_VALUE_B})
        LimitDlgItemText(page_, item, 7);
    return 1;
}

int CFluidPage::selected_table() const
{
    return static_cast<int>(SendDlgItemMessageA(page_, IDC_FLUID_TABLES, LB_GETCURSEL, 0, 0));
}

void CFluidPage::clear_properties()
{
    for (int item : property_fields) ClearDlgItemText(page_, item);
}

bool CFluidPage::OnCommand(int item, int notification)
{
    switch (item) {
    case IDC_FLUID_TABLES:
        if (notification != LBN_SELCHANGE || selected_table() < 0) return false;
        table_selected();
        return true;
    case IDC_FLUID_TEMPERATURE:
    case IDC_FLUID_PRESSURE:
        if (notification == EN_CHANGE) {
            ClearDlgItemText(page_, IDC_FLUID_INFO);
            ValidateNumericEdit(page_, item, true, true, true);
            clear_properties();
            return true;
        }
        if (notification == EN_KILLFOCUS) {
            if (selected_table() >= 0 && filled(page_, IDC_FLUID_TEMPERATURE) && filled(page_, IDC_FLUID_PRESSURE))
                compute_table_properties();
            if (item == IDC_FLUID_PRESSURE && GetKeyState(VK_SHIFT) >= 0 && GetDlgItem(page_, IDOK) != nullptr)
                SetFocus(GetDlgItem(page_, IDOK));
            return true;
        }
        return false;
    case IDC_FLUID_NAME:
        if (notification == EN_CHANGE) {
            if (!item_text(page_, IDC_FLUID_NAME).empty()) {
                SendDlgItemMessageA(page_, IDC_FLUID_TABLES, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                ClearDlgItemText(page_, IDC_FLUID_INFO);
            }
            clear_properties();
            changed_ = true;
            return true;
        }
        if (notification == EN_KILLFOCUS) {
            std::string name = item_text(page_, IDC_FLUID_NAME);
            if (name.size() > 63) name.resize(63);
            if (name.empty()) return true;
            // The list's exact search ignores case: a table typed in any case is that table.
            const LRESULT found = SendDlgItemMessageA(page_, IDC_FLUID_TABLES, LB_FINDSTRINGEXACT,
                                                      static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
            if (found == LB_ERR) return true;
            SendDlgItemMessageA(page_, IDC_FLUID_TABLES, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
            ClearDlgItemText(page_, IDC_FLUID_NAME);
            SendMessageA(page_, WM_COMMAND, MAKEWPARAM(IDC_FLUID_TABLES, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(page_, IDC_FLUID_TABLES)));
            SetFocus(GetDlgItem(page_, IDC_FLUID_TEMPERATURE));
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CFluidPage::table_selected()
{
    ClearDlgItemText(page_, IDC_FLUID_NAME);
    const std::string name = list_box_text(GetDlgItem(page_, IDC_FLUID_TABLES), selected_table());
    const UnitValue<TEMPERATURE> temperature(units_->GetUserUnit(TEMPERATURE),
                                             GetDlgItemDouble(page_, IDC_FLUID_TEMPERATURE));
    if (fluid_->LoadTable(folder_, name, temperature) != 0)
        show_text(215, name.substr(0, 64));
    else
        show_table_info(name);
    clear_properties();
    changed_ = true;
    if (filled(page_, IDC_FLUID_TEMPERATURE) && filled(page_, IDC_FLUID_PRESSURE)) compute_table_properties();
}

void CFluidPage::show_table_info(const std::string& name)
{
    ShowTableFileInfo(folder_ + "\\" + name + ".FTBL", page_, IDC_FLUID_INFO);
}

void CFluidPage::compute_table_properties()
{
    const std::string name = list_box_text(GetDlgItem(page_, IDC_FLUID_TABLES), selected_table());
    const UnitValue<TEMPERATURE> temperature(units_->GetUserUnit(TEMPERATURE),
                                             GetDlgItemDouble(page_, IDC_FLUID_TEMPERATURE));
    changed_ = true;
    if (fluid_->LoadTable(folder_, name, temperature) != 0) {
        show_text(215, fluid_->GetName());
        return;
    }
    // Loading at a temperature where the table gives no liquid leaves the fluid without a state.
    if (fluid_->GetState() == Liquid) {
        show_values();
        // A changed temperature cleared the table's description; the table still holds.
        show_table_info(name);
        return;
    }
    clear_properties();
    show_text(344, "");
}

void CFluidPage::show_values()
{
    const int state = fluid_->GetState();
    double density = density_as_sg_ ? fluid_->GetSpecificGravity()
                                    : fluid_->GetDensity().value_in(units_->GetUserUnit(DENSITY));
    double vapor = fluid_->GetVaporPressure().value_in(units_->GetUserUnit(PRESSURE));
    if (state == Liquid) {
        density = RoundToSignificantDigits(density, 4);
        vapor = RoundToSignificantDigits(vapor, 4);
    }
    SetDlgItemDouble(page_, IDC_FLUID_DENSITY, density);
    double viscosity = fluid_->GetViscosity().value_in(ids::centipoise);
    if (state != User_Liquid) {
        std::string text;
        viscosity = FormatNumber(viscosity, text);
    }
    SetDlgItemDouble(page_, IDC_FLUID_VISCOSITY, viscosity);
    if (vapor != 0) SetDlgItemDouble(page_, IDC_FLUID_VAPOR_PRESSURE, vapor);
}

void CFluidPage::ShowFluidInfo(const std::string& name, double temperature)
{
    ClearDlgItemText(page_, IDC_FLUID_INFO);
    const LRESULT found = SendDlgItemMessageA(page_, IDC_FLUID_TABLES, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(name.c_str()));
    SendDlgItemMessageA(page_, IDC_FLUID_TABLES, LB_SETCURSEL, found == LB_ERR ? static_cast<WPARAM>(-1) : found, 0);
    SetDlgItemTextA(page_, IDC_FLUID_NAME_TEXT, name.c_str());
    SetDlgItemDouble(page_, IDC_FLUID_TEMPERATURE, temperature);
    const UnitValue<TEMPERATURE> at(units_->GetUserUnit(TEMPERATURE), temperature);
    if (fluid_->LoadTable(folder_, name, at) != 0)
        show_text(215, name);
    else if (fluid_->GetState() == Liquid)
        show_values();
    else
        show_text(344, "");
    changed_ = false;
}

void CFluidPage::ShowProperties(const std::string& name, int state, double temperature, double pressure,
                                double density, double viscosity, double vapor_pressure, double specific_gravity)
{
    if (GetDlgItem(page_, IDC_FLUID_NAME_TEXT) != nullptr)
        SetDlgItemTextA(page_, IDC_FLUID_NAME_TEXT, name.c_str());
    else
        SetDlgItemTextA(page_, IDC_FLUID_NAME, name.c_str());
    SetDlgItemDouble(page_, IDC_FLUID_TEMPERATURE, temperature);
    SetDlgItemDouble(page_, IDC_FLUID_PRESSURE, pressure);
    const Units& u = *units_;
    fluid_->SetUserFluidValues(name, state, UnitValue<TEMPERATURE>(u.GetUserUnit(TEMPERATURE), temperature),
                               UnitValue<PRESSURE>(u.GetUserUnit(PRESSURE), pressure),
                               UnitValue<DENSITY>(u.GetUserUnit(DENSITY), density),
                               UnitValue<VISCOSITY>(ids::centipoise, viscosity),
                               UnitValue<PRESSURE>(u.GetUserUnit(PRESSURE), vapor_pressure), specific_gravity);
    show_values();
    changed_ = false;
}

void CFluidPage::Apply()
{
    const Units& u = *units_;
    const double density = GetDlgItemDouble(page_, IDC_FLUID_DENSITY);
    const UnitValue<DENSITY> density_value(density_as_sg_ ? ids::kg_per_m3 : u.GetUserUnit(DENSITY),
                                           density_as_sg_ ? 0.0 : density);
    fluid_->SetUserFluid(item_text(page_, IDC_FLUID_NAME), User_Liquid,
                         UnitValue<TEMPERATURE>(u.GetUserUnit(TEMPERATURE), GetDlgItemDouble(page_, IDC_FLUID_TEMPERATURE)),
                         UnitValue<PRESSURE>(u.GetUserUnit(PRESSURE), GetDlgItemDouble(page_, IDC_FLUID_PRESSURE)),
                         density_value,
                         UnitValue<VISCOSITY>(u.GetUserUnit(VISCOSITY), GetDlgItemDouble(page_, IDC_FLUID_VISCOSITY)),
                         UnitValue<PRESSURE>(u.GetUserUnit(PRESSURE), GetDlgItemDouble(page_, IDC_FLUID_VAPOR_PRESSURE)),
                         density_as_sg_ ? density : 0.0, UnitValue<PRESSURE>(0, 0.0), UnitValue<TEMPERATURE>(0, 0.0), 0);
}
