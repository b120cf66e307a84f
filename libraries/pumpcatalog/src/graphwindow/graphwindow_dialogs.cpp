// The dialogs the graph window opens on its own objects, and its printing.
#include <tdr/pumpcatalog/graphwindow/graphwindow.h>

#include <tdr/gui/dialog_helpers.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/catalog/report_images.h>
#include <tdr/pumpcatalog/graphwindow/graph_window_ids.h>
#include <tdr/pumpcatalog/graphwindow/pump_analyzer.h>
#include <tdr/pumpcatalog/printing/data_sheet_printout.h>
#include <tdr/pumpcatalog/printing/pump_big_graph_printout.h>
#include <tdr/pumpcatalog/printing/pump_printout.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/ini_file.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>

#include <commdlg.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

// Nothing unwinds into the dialog manager.
template <class Body>
INT_PTR guarded_dialog(const char* what, Body body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        tdr::utility::log_error(std::string(what) + ": " + e.what(), __FILE__, __LINE__);
    } catch (...) {
        tdr::utility::log_error(std::string(what) + ": unknown exception", __FILE__, __LINE__);
    }
    return FALSE;
}

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

bool enabled(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr && IsWindowEnabled(control);
}

void enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

const CLanguage& current_language() { return GetLanguage(); }

// --- Graph Display ---

std::map<HWND, CGraphSpec*>& display_dialogs()
{
    static std::map<HWND, CGraphSpec*> map;
    return map;
}

// Shared by every open Graph Display dialog, refreshed at each opening.
std::array<COLORREF, kGraphColorItems>& colour_table()
{
    static std::array<COLORREF, kGraphColorItems> table{};
    return table;
}

void add_colour(HWND dialog, const CGraphSpec& spec, int item)
{
    HWND list = GetDlgItem(dialog, IDC_DISPLAY_COLORS);
    const std::string name = spec.GetColorName(item);
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), item);
}

// A check box and its two radio buttons: the first radio when `first`, else the second; both
// disabled while the box is off.
void set_choice(HWND dialog, int box, int first, int second, int value, bool choose_first)
{
    if (value != 0) {
        check(dialog, box, true);
        CheckRadioButton(dialog, first, second, choose_first ? first : second);
    } else {
        enable(dialog, first, false);
        enable(dialog, second, false);
        CheckRadioButton(dialog, first, second, first);
    }
}

void init_display(HWND dialog, CGraphSpec& spec)
{
    display_dialogs()[dialog] = &spec;
    CenterWindow(dialog, GetParent(dialog));
    for (int i = 0; i < kGraphColorItems; ++i) colour_table()[static_cast<std::size_t>(i)] = spec.GetColor(i);
    SendDlgItemMessageA(dialog, IDC_DISPLAY_COLORS, LB_RESETCONTENT, 0, 0);
    const auto& g = spec.graphspec_graph;

    check(dialog, IDC_DISPLAY_CATALOG, g.Env == 2);
    check(dialog, IDC_DISPLAY_ENVELOPE, g.Env == 1);
    check(dialog, IDC_DISPLAY_DESIGN_CURVE, g.Design != 0);
    check(dialog, IDC_DISPLAY_DESIGN_GUIDES, g.DG != 0);
    if (enabled(dialog, IDC_DISPLAY_DESIGN_POINT)) add_colour(dialog, spec, 0);
    check(dialog, IDC_DISPLAY_DESIGN_POINT, g.DP != 0);
    if (enabled(dialog, IDC_DISPLAY_SELECTION_WINDOW)) add_colour(dialog, spec, 1);
    check(dialog, IDC_DISPLAY_SELECTION_WINDOW, g.SWin != 0);

    if (enabled(dialog, IDC_DISPLAY_EFFICIENCY)) add_colour(dialog, spec, 2);
    set_choice(dialog, IDC_DISPLAY_EFFICIENCY, IDC_DISPLAY_EFFICIENCY_ISO, IDC_DISPLAY_EFFICIENCY_LINE, g.Eff, g.Eff != 1);

    if (enabled(dialog, IDC_DISPLAY_RESISTANCE)) add_colour(dialog, spec, 3);
    // The automatic system curve is what "Primary curve" stores, so it shows as that choice;
    // shown unchecked, the next OK would turn the curve off.
    set_choice(dialog, IDC_DISPLAY_RESISTANCE, IDC_DISPLAY_RESISTANCE_PRIMARY, IDC_DISPLAY_RESISTANCE_ALL,
               g.SRC != 0 || g.auto_src ? 1 : 0, g.SRC != 2);

    if (enabled(dialog, IDC_DISPLAY_NPSHR)) add_colour(dialog, spec, 4);
    check(dialog, IDC_DISPLAY_NPSHR, g.NPSH != 0);
    if (enabled(dialog, IDC_DISPLAY_POWER)) add_colour(dialog, spec, 5);
    set_choice(dialog, IDC_DISPLAY_POWER, IDC_DISPLAY_POWER_ISO, IDC_DISPLAY_POWER_LINE, g.BHP, g.BHP != 1);

    if (enabled(dialog, IDC_DISPLAY_GRID)) {
        add_colour(dialog, spec, 6);
        add_colour(dialog, spec, 7);
    }
    CheckRadioButton(dialog, IDC_DISPLAY_GRID_COARSE, IDC_DISPLAY_GRID_FINE,
                     g.Grid > 1 ? IDC_DISPLAY_GRID_FINE : IDC_DISPLAY_GRID_COARSE);
    if (g.Grid != 0) {
        check(dialog, IDC_DISPLAY_GRID, true);
    } else {
        enable(dialog, IDC_DISPLAY_GRID_COARSE, false);
        enable(dialog, IDC_DISPLAY_GRID_FINE, false);
    }

    SendDlgItemMessageA(dialog, IDC_DISPLAY_COLORS, LB_SETCURSEL, 0, 0);
    current_language().TranslateWindow(dialog);
}

void store_display(HWND dialog, CGraphSpec& spec)
{
    auto& g = spec.graphspec_graph;
    g.Env = checked(dialog, IDC_DISPLAY_CATALOG) ? 2 : checked(dialog, IDC_DISPLAY_ENVELOPE) ? 1 : 0;
    g.Design = checked(dialog, IDC_DISPLAY_DESIGN_CURVE);
    g.SWin = checked(dialog, IDC_DISPLAY_SELECTION_WINDOW);
    g.DP = checked(dialog, IDC_DISPLAY_DESIGN_POINT);
    g.DG = checked(dialog, IDC_DISPLAY_DESIGN_GUIDES);
    g.NPSH = checked(dialog, IDC_DISPLAY_NPSHR);
    g.BHP = !checked(dialog, IDC_DISPLAY_POWER) ? 0 : checked(dialog, IDC_DISPLAY_POWER_ISO) ? 2 : 1;
    g.Grid = !checked(dialog, IDC_DISPLAY_GRID) ? 0 : checked(dialog, IDC_DISPLAY_GRID_COARSE) ? 1 : 2;
    g.Eff = !checked(dialog, IDC_DISPLAY_EFFICIENCY) ? 0 : checked(dialog, IDC_DISPLAY_EFFICIENCY_LINE) ? 1 : 2;
    // "All curves" are the user's curves and the one through the design point: both choices
    // keep the automatic curve, or the first OK would take it away while "Resistance" stays on.
    const bool resistance = checked(dialog, IDC_DISPLAY_RESISTANCE);
    g.SRC = resistance && checked(dialog, IDC_DISPLAY_RESISTANCE_ALL) ? 2 : 0;
    g.auto_src = resistance;
    for (int i = 0; i < kGraphColorItems; ++i) spec.SetColor(i, colour_table()[static_cast<std::size_t>(i)]);
}

void change_colour(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_DISPLAY_COLORS);
    const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    const std::string ini = tdr::utility::GetIniFilePath("TDR", "Orva.ini");
    unsigned long custom[16] = {};
    ReadColors(custom, ini.c_str());
    if (selected < 0) return;
    const auto item = static_cast<std::size_t>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    if (item >= colour_table().size()) return;
    COLORREF chosen_custom[16];
    for (int i = 0; i < 16; ++i) chosen_custom[i] = custom[i];
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = dialog;
    choose.rgbResult = colour_table()[item];
    choose.lpCustColors = chosen_custom;
    choose.Flags = CC_RGBINIT;
    if (ChooseColorA(&choose)) {
        for (int i = 0; i < 16; ++i) custom[i] = chosen_custom[i];
        WriteColors(custom, ini.c_str());
        colour_table()[item] = choose.rgbResult;
    }
    InvalidateRect(list, nullptr, TRUE);
}

void draw_colour_item(const DRAWITEMSTRUCT& item)
{
    if (item.itemID == static_cast<UINT>(-1)) return;
    RECT r = item.rcItem;
    r.left += 2;
    r.top += 2;
    r.bottom -= 2;
    const int square = (item.rcItem.bottom - item.rcItem.top) - 4;
    // Colour names come from the language table: as long as it makes them.
    const LRESULT length = SendMessageA(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0);
    std::string name(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    SendMessageA(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(&name[0]));
    name.resize(std::strlen(name.c_str()));
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    SetBkColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ExtTextOutA(item.hDC, r.left + square + 3, r.top, ETO_OPAQUE, &item.rcItem, name.c_str(),
                static_cast<UINT>(name.size()), nullptr);
    const auto colour_item = static_cast<std::size_t>(item.itemData);
    if (colour_item < colour_table().size()) {
        RECT swatch{r.left, r.top, r.left + static_cast<int>(square * 0.75), r.top + square};
        const HBRUSH brush = CreateSolidBrush(GetNearestColor(item.hDC, colour_table()[colour_item]));
        FillRect(item.hDC, &swatch, brush);
        DeleteObject(brush);
    }
}

INT_PTR display_message(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_INITDIALOG) {
        init_display(dialog, *reinterpret_cast<CGraphSpec*>(lparam));
        return TRUE;
    }
    if (message == WM_DESTROY) {
        display_dialogs().erase(dialog);
        return FALSE;
    }
    if (message == WM_DRAWITEM && wparam == IDC_DISPLAY_COLORS) {
        draw_colour_item(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wparam);
    const int code = HIWORD(wparam);
    const auto found = display_dialogs().find(dialog);
    CGraphSpec* spec = found != display_dialogs().end() ? found->second : nullptr;
    switch (id) {
    case IDC_DISPLAY_EFFICIENCY:
    case IDC_DISPLAY_POWER:
    case IDC_DISPLAY_RESISTANCE:
    case IDC_DISPLAY_GRID:
        if (code == BN_CLICKED) {
            const bool on = checked(dialog, id);
            const int first = id == IDC_DISPLAY_EFFICIENCY ? IDC_DISPLAY_EFFICIENCY_ISO
                              : id == IDC_DISPLAY_POWER    ? IDC_DISPLAY_POWER_ISO
                              : id == IDC_DISPLAY_RESISTANCE ? IDC_DISPLAY_RESISTANCE_PRIMARY
                                                             : IDC_DISPLAY_GRID_COARSE;
            enable(dialog, first, on);
            enable(dialog, first + 1, on);
        }
        return TRUE;
    case IDC_DISPLAY_COLORS:
        if (code == LBN_SELCHANGE) enable(dialog, IDC_DISPLAY_CHANGE_COLOR, true);
        if (code == LBN_DBLCLK) change_colour(dialog);
        return TRUE;
    case IDC_DISPLAY_CHANGE_COLOR:
        change_colour(dialog);
        return TRUE;
    case IDM_GRAPH_HELP:
        SendMessageA(GetParent(dialog), WM_GRAPH_HELP, 0,
                     GetDlgItem(dialog, IDC_DISPLAY_NPSHR) != nullptr ? IDD_GRAPH_DISPLAY : IDD_GRAPH_DISPLAY_AIR);
        return TRUE;
    case IDOK:
        if (spec != nullptr) store_display(dialog, *spec);
        EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// --- Design Guides ---

CPumpSelection* guides_record = nullptr;

// Edit, then the guide of the criteria it shows: the flow guides are the third and fourth.
constexpr std::pair<int, std::size_t> guide_fields[] = {
    {IDC_GUIDE_FLOW1, 2}, {IDC_GUIDE_FLOW2, 3}, {IDC_GUIDE_HEAD1, 0}, {IDC_GUIDE_HEAD2, 1}, {IDC_GUIDE_EFFICIENCY, 4}};

INT_PTR guides_message(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_INITDIALOG) {
        guides_record = reinterpret_cast<CPumpSelection*>(lparam);
        CenterWindow(dialog, GetParent(dialog));
        auto& guides = guides_record->get_design_guides();
        for (const auto& f : guide_fields) {
            SendDlgItemMessageA(dialog, f.first, EM_LIMITTEXT, 3, 0);
            const int percent = guides[f.second].GetPercent();
            if (percent != 0) SetDlgItemInt(dialog, f.first, static_cast<UINT>(percent), FALSE);
        }
        current_language().TranslateWindow(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wparam);
    if (id >= IDC_GUIDE_FLOW1 && id <= IDC_GUIDE_EFFICIENCY) {
        if (HIWORD(wparam) == EN_CHANGE) ValidateNumericEdit(dialog, id, false, true, false);
        return TRUE;
    }
    switch (id) {
    case IDOK: {
        // A percentage the field cannot hold (a minus typed before it) is named, never read as 0.
        std::vector<int> items;
        for (const auto& f : guide_fields)
            if (GetDlgItem(dialog, f.first) != nullptr) items.push_back(f.first);
        std::vector<char> caption(static_cast<std::size_t>(GetWindowTextLengthA(dialog)) + 1, '\0');
        GetWindowTextA(dialog, caption.data(), static_cast<int>(caption.size()));
        if (!DlgItemNumbersFit(dialog, items, caption.data())) return TRUE;
        bool changed = false;
        auto& guides = guides_record->get_design_guides();
        for (const auto& f : guide_fields) {
            if (GetDlgItem(dialog, f.first) == nullptr) continue;
            BOOL valid = FALSE;
            const UINT read = GetDlgItemWholeInt(dialog, f.first, &valid);
            const int percent = valid ? static_cast<int>(read) : 0;
            if (guides[f.second].GetPercent() != percent) {
                guides[f.second].SetPercent(percent);
                changed = true;
            }
        }
        // A lone second guide of a pair moves into the first place.
        for (const auto& pair : {std::make_pair(2u, 3u), std::make_pair(0u, 1u)}) {
            if (guides[pair.first].GetPercent() == 0) {
                guides[pair.first].SetPercent(guides[pair.second].GetPercent());
                guides[pair.second].SetPercent(0);
            }
        }
        EndDialog(dialog, changed ? 1 : 0);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    case IDC_ACCESS_HELP:
        SendMessageA(GetParent(dialog), WM_GRAPH_HELP, 0,
                     GetDlgItem(dialog, IDC_GUIDE_EFFICIENCY) != nullptr ? IDD_DESIGN_GUIDES : IDD_DESIGN_GUIDES_AIR);
        return TRUE;
    default:
        return FALSE;
    }
}

// --- print options ---

std::map<HWND, CGraphOwner*>& print_dialogs()
{
    static std::map<HWND, CGraphOwner*> map;
    return map;
}

std::string read_ini(const std::string& ini, const char* section, const char* key, std::size_t limit)
{
    std::string value(limit + 1, '\0');
    GetPrivateProfileStringA(section, key, "", &value[0], static_cast<DWORD>(value.size()), ini.c_str());
    value.resize(std::strlen(value.c_str()));
    return value;
}

std::string item_text(HWND dialog, int id, std::size_t limit)
{
    std::string text(limit + 1, '\0');
    GetDlgItemTextA(dialog, id, &text[0], static_cast<int>(text.size()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

} // namespace

INT_PTR CALLBACK DisplayDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    return guarded_dialog("Graph Display", [&] { return display_message(dialog, message, wparam, lparam); });
}

INT_PTR CALLBACK DesignGuidesDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    return guarded_dialog("Design Guides", [&] { return guides_message(dialog, message, wparam, lparam); });
}

INT_PTR CALLBACK PrintOptionsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    return guarded_dialog("Print options", [&]() -> INT_PTR {
        if (message == WM_INITDIALOG) {
            auto* owner = reinterpret_cast<CGraphOwner*>(lparam);
            print_dialogs()[dialog] = owner;
            CenterWindow(dialog, GetParent(dialog));
            CPumpReport& printer = owner->printer;
            const int type = owner->printout_type;
            const CLanguage& language =
                owner->criteria && owner->criteria->get_language() ? *owner->criteria->get_language() : current_language();
            const std::string caption = language.GetStdString(type == 3 ? 363 : 282);
            if (!caption.empty()) SetWindowTextA(dialog, caption.c_str());
            const std::string& ini = owner->ini_path;
            printer.company = read_ini(ini, "ID", "Company", 40);
            printer.name = read_ini(ini, "ID", "Name", 40);
            for (const int id : {IDC_PRINT_COMPANY, IDC_PRINT_NAME}) SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, 40, 0);
            SetDlgItemTextA(dialog, IDC_PRINT_COMPANY, printer.company.c_str());
            SetDlgItemTextA(dialog, IDC_PRINT_NAME, printer.name.c_str());
            check(dialog, IDC_PRINT_PDF, printer.print_to_pdf != 0);
            if (owner->hide_pdf_choice) ShowWindow(GetDlgItem(dialog, IDC_PRINT_PDF), SW_HIDE);
            check(dialog, IDC_PRINT_COLOR, printer.colour != 0);
            if (type == 3) {
                const std::string orientation = read_ini(ini, owner->spec.GetSectionName(), "Graph", 19);
                check(dialog, IDC_PRINT_LANDSCAPE, orientation.empty() || orientation[0] != 'P');
            } else {
                check(dialog, IDC_PRINT_LANDSCAPE, false);
                enable(dialog, IDC_PRINT_LANDSCAPE, false);
            }
            current_language().TranslateWindow(dialog);
            if (type != 3) {
                SetFocus(GetDlgItem(dialog, IDC_PRINT_COMPANY));
                return FALSE;
            }
            SetFocus(GetDlgItem(dialog, IDOK));
            return FALSE;
        }
        if (message == WM_DESTROY) {
            print_dialogs().erase(dialog);
            return FALSE;
        }
        if (message != WM_COMMAND) return FALSE;
        const auto found = print_dialogs().find(dialog);
        if (found == print_dialogs().end()) return FALSE;
        CGraphOwner& owner = *found->second;
        CPumpReport& printer = owner.printer;
        switch (LOWORD(wparam)) {
        case IDC_PRINT_SETUP:
            printer.landscape = checked(dialog, IDC_PRINT_LANDSCAPE);
            printer.LoadPageSetup(dialog, false, "DEF");
            check(dialog, IDC_PRINT_LANDSCAPE, printer.landscape != 0);
            return TRUE;
        case IDOK: {
            printer.company = item_text(dialog, IDC_PRINT_COMPANY, 40);
            printer.name = item_text(dialog, IDC_PRINT_NAME, 40);
            printer.print_to_pdf = checked(dialog, IDC_PRINT_PDF);
            const int type = owner.printout_type;
            if (type == 1 || type == 3) {
                printer.colour = checked(dialog, IDC_PRINT_COLOR);
                const bool landscape = checked(dialog, IDC_PRINT_LANDSCAPE);
                printer.landscape = landscape;
                // The orientation belongs to the enlarged graph; a data sheet, always
                // upright, must not overwrite it.
                if (type == 3)
                    tdr::utility::ini::write(owner.spec.GetSectionName(), "Graph", landscape ? "Landscape" : "Portrait",
                                             owner.ini_path.c_str());
            }
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 2);
            return TRUE;
        case IDC_ACCESS_HELP:
            SendMessageA(GetParent(dialog), WM_GRAPH_HELP, reinterpret_cast<WPARAM>(dialog), 0);
            return TRUE;
        default:
            return FALSE;
        }
    });
}

// --- printing ---

void CGraphOwner::PageSetup(HWND parent) { printer.LoadPageSetup(parent, false, "DEF"); }

int CGraphOwner::Print(HWND parent, int command, LPARAM, PumpAnalyzer* view)
{
    hide_pdf_choice = false;
    printout_type = command == IDM_GRAPH_PRINT_SHEET || command == IDM_GRAPH_MAIL_SHEET ? 1 : 3;
    printer.report_kind = printout_type;
    if (RunDialogOrReport(instance, parent, PrintOptionsDlgProc, IDD_PRINT_OPTIONS, reinterpret_cast<LPARAM>(this)) != 1)
        return 0;
    // Prepared once the user has confirmed, so that a cancelled mailing leaves no mail pending
    // for the next printout.
    if (command == IDM_GRAPH_MAIL_SHEET || command == IDM_GRAPH_MAIL_GRAPH) {
        const auto& hydraulics = view != nullptr ? view->get_configured_hydraulics() : GetSingleHydraulics();
        printer.MakeMailFile(make_pdf_file_name(*pump, hydraulics, current_language(), command == IDM_GRAPH_MAIL_SHEET));
    }
    if (!printer.BeginDocumentNamed("Pump Report")) return 0;
    print_document_guard guard(printer);
    int result = 0;
    if (auto printout = CreatePrintout(printout_type, view)) {
        CGraphSpec copy(spec);
        result = printout->print(copy, parent, nullptr, nullptr, "");
    } else {
        tdr::utility::log_error("For some reason there is no printout.", __FILE__, __LINE__);
    }
    guard.end(result);
    return 1;
}

std::unique_ptr<PumpPrintout> CGraphOwner::CreatePrintout(int type, PumpAnalyzer* view)
{
    if (type != 1 && type != 3) {
        tdr::utility::log_error("Need to handle the new printout type.", __FILE__, __LINE__);
        return nullptr;
    }
    const tdr::pump_catalog::configured_pump configured = pump->make_configured_pump(*GetCurrentOptions());
    std::vector<unsigned char> logo = catalog->get_logo_paths();
    if (logo.empty()) logo = get_default_logo();
    const criteria_ptr view_criteria = view != nullptr ? view->get_selection() : criteria;
    if (type == 1)
        return std::make_unique<PumpDataSheetPrintout>(&printer, pump, view_criteria, catalog, view, configured,
                                                       nullptr, std::move(logo), GetCritics().factories);
    return std::make_unique<PumpBigGraphPrintout>(&printer, pump, view_criteria, catalog, view, logo, configured);
}
