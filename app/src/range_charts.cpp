// The Range Charts dialog: one chart per pump type of the current catalog, each as high as the
// list, with the type's note and document.
#include "catalog_browsing.h"
#include "catalog_ids.h"
#include "dialog_texts.h"
#include "program.h"

#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/rendering/range_chart.h>
#include <tdr/utility/file_names.h>
#include <tdr/utility/shell.h>
#include <tdr/utility/text_utils.h>

#include <vector>

namespace {

constexpr unsigned CHART_DPI = 96;
constexpr const char* TYPE_FONT = "VortanoRangeTypeFont";
constexpr const char* DOCUMENT_PICTURE = "VortanoRangeDocument";

std::string full_path(const std::string& path)
{
    // The first call, without a buffer, only returns the size needed; the second fills the buffer.
    // A failure of either gives an empty text, which acceptable_document turns into a refusal.
    const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return {};
    std::vector<char> full(needed + 1, '\0');
    if (GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr) == 0) return {};
    return full.data();
}

std::string catalog_folder(const tdr::pump_catalog::CPumpCatalog& catalog)
{
    // The catalog path goes before the file name. A bare name without a folder gives an empty text
    // here instead of the current folder, and acceptable_document then accepts no file at all,
    // only web addresses.
    const std::string& path = catalog.catalog_path.empty() ? catalog.file_name : catalog.catalog_path;
    return tdr::utility::folder_of(path).empty() ? std::string() : full_path(tdr::utility::folder_without_separator(path));
}

// Web addresses and documents inside the catalog's own folder: a catalog names nothing else.
bool acceptable_document(const std::string& path, const tdr::pump_catalog::CPumpCatalog& catalog)
{
    if (IsHttpAddress(path)) return true;
    if (!IsOpenableTarget(path)) return false;
    const std::string folder = catalog_folder(catalog);
    const std::string file = full_path(path);
    // The file must be longer than the folder and its separator together: with "C:\cat", six
    // characters, a path of eight or more can pass. This also keeps the index into the file name
    // below within the text.
    if (folder.empty() || file.size() <= folder.size() + 1) return false;
    // Compares just the folder's length, ignoring case, and then wants a separator right after it.
    // Without that last test "C:\cat2\a.pdf" would pass for the folder "C:\cat"; here character 6
    // is "2", so it is refused. Both paths were made full first, so "C:\cat\..\a.pdf" is compared
    // as "C:\a.pdf".
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, file.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                          static_cast<int>(folder.size())) == CSTR_EQUAL &&
           (file[folder.size()] == '\\' || file[folder.size()] == '/');
}

// The document of the pump type in the user's language; empty when there is none to open.
std::string type_document(const std::string& type)
{
    const auto& catalog = program().catalog;
    if (!catalog || catalog->get_document_provider() == nullptr) return {};
    const std::string path =
        catalog->get_document_provider()->type_document(GetLanguage().GetCurrentLanguageCode(), "", type).path;
    return acceptable_document(path, *catalog) ? path : std::string();
}

// The note and the document button follow the pump type shown.
void show_type(HWND dialog, const std::string& type)
{
    const auto& catalog = program().catalog;
    const std::string note = catalog ? catalog->get_pump_type_note(GetLanguage().GetCurrentLanguageCode(), type) : "";
    // A static text takes a single ampersand as the mark of an underlined letter, so the note's
    // own ampersands are escaped.
    SetDlgItemTextA(dialog, IDC_RANGE_NOTE, EscapeAmpersands(note).c_str());
    ShowWindow(GetDlgItem(dialog, IDC_RANGE_DOCUMENT), type_document(type).empty() ? SW_HIDE : SW_SHOW);
}

void init_range_charts(HWND dialog)
{
    const HANDLE picture = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_DOCUMENT), IMAGE_BITMAP, 24, 24,
                                      LR_LOADMAP3DCOLORS);
    // The dialog has no state object: the picture and the font hang on the window as properties
    // until WM_DESTROY takes them off and deletes them.
    SetPropA(dialog, DOCUMENT_PICTURE, picture);
    SendDlgItemMessageA(dialog, IDC_RANGE_DOCUMENT, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
    const HFONT font = CreateFontA(15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, "Arial");
    SetPropA(dialog, TYPE_FONT, font);
    SendDlgItemMessageA(dialog, IDC_RANGE_TYPE, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    const HWND list = GetDlgItem(dialog, IDC_RANGE_LIST);
    RECT client{};
    GetClientRect(list, &client);
    // One item fills the whole list, so the list's top index is the pump type on show. The
    // document button and the combo box rely on this.
    SendMessageA(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(client.bottom - client.top, 0));
    const std::vector<std::string> types =
        program().catalog ? program().catalog->get_pump_types() : std::vector<std::string>();
    // The combo box and the list get the types in the same order, and an index from one is used
    // directly in the other. Neither control may sort its items, or the chart and the chosen name
    // would part.
    for (const std::string& type : types) {
        SendDlgItemMessageA(dialog, IDC_RANGE_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.c_str()));
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.c_str()));
    }
    show_type(dialog, types.empty() ? std::string() : types.front());
    GetLanguage().TranslateWindow(dialog);
    SetFocus(list);
}

void draw_chart(HWND dialog, const DRAWITEMSTRUCT& draw)
{
    // An empty list asks for item -1, which has no text to draw. Changes of focus or selection
    // alone are passed over, so they do not render the chart again.
    if (draw.itemID == static_cast<UINT>(-1) || !(draw.itemAction & ODA_DRAWENTIRE)) return;
    const std::string type = list_box_text(draw.hwndItem, static_cast<int>(draw.itemID));
    const ProgramState& state = program();
    // Without a catalog or criteria the chart stays blank, but the note and the combo box below
    // are still brought up to date.
    if (state.catalog && state.criteria) {
        const PixelRect rect{draw.rcItem.left, draw.rcItem.top, draw.rcItem.right, draw.rcItem.bottom};
        tdr::pump_catalog::rendering::render_range_chart_item(type, draw.hDC, rect, *state.criteria, *state.catalog,
                                                              CHART_DPI);
    }
    // Drawing also serves as the signal that another type came into view, by scrolling or by
    // choice. CB_SETCURSEL sends no CBN_SELCHANGE, so setting the combo box here does not scroll
    // the list again.
    show_type(dialog, type);
    SendDlgItemMessageA(dialog, IDC_RANGE_TYPE, CB_SETCURSEL, draw.itemID, 0);
}

LRESULT handle(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_range_charts(dialog);
        return FALSE;  // the focus is set
    case WM_MEASUREITEM: {
        auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
        RECT client{};
        GetClientRect(GetDlgItem(dialog, IDC_RANGE_LIST), &client);
        measure.itemWidth = static_cast<UINT>(client.right - client.left);
        measure.itemHeight = static_cast<UINT>(client.bottom - client.top);
        return TRUE;
    }
    case WM_DRAWITEM:
        if (wparam == IDC_RANGE_LIST) draw_chart(dialog, *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_RANGE_TYPE:
            if (HIWORD(wparam) == CBN_SELCHANGE) {
                const LRESULT chosen = SendDlgItemMessageA(dialog, IDC_RANGE_TYPE, CB_GETCURSEL, 0, 0);
                // Only scrolls the list; the repaint that follows reaches draw_chart, which
                // updates the note and the document button.
                if (chosen >= 0) SendDlgItemMessageA(dialog, IDC_RANGE_LIST, LB_SETTOPINDEX, static_cast<WPARAM>(chosen), 0);
            }
            return TRUE;
        case IDC_RANGE_DOCUMENT:
            if (HIWORD(wparam) == BN_CLICKED) {
                const HWND list = GetDlgItem(dialog, IDC_RANGE_LIST);
                const auto top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
                // The document is looked up and checked again at the click, by the same function
                // that decides whether the button shows.
                const std::string document = type_document(list_box_text(list, top));
                if (!document.empty()) OpenCatalogDocument(dialog, program().title, document);
            }
            return TRUE;
        case IDC_DIALOG_HELP:
            help_system().ShowContext("Dialog", IDD_RANGE_CHARTS);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, LOWORD(wparam));
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        // RemovePropA hands back the handle and detaches it, so each object is deleted once; one
        // that could not be made comes back null and is skipped.
        if (const HANDLE font = RemovePropA(dialog, TYPE_FONT)) DeleteObject(font);
        if (const HANDLE picture = RemovePropA(dialog, DOCUMENT_PICTURE)) DeleteObject(picture);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK RangeChartsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    // After an exception the guard returns 0, which the dialog manager reads as a message not
    // handled.
    return guarded_message("range charts dialog", handle, dialog, message, wparam, lparam);
}
