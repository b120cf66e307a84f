#include "tdr/gui/dialog_helpers.h"

#include "tdr/gui/language.h"
#include "boundary.h"

#include <tdr/utility/dialogs.h>
#include <tdr/utility/entry_filter.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/number_fits.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

static_assert(sizeof(void*) != 4 || sizeof(PropertySheetPage) == 56, "the page record of the 32-bit program has 56 bytes");

namespace {

constexpr UINT_PTR delay_timer = 5;
constexpr const char* old_procedure_property = "OLDPROC";
constexpr const char* delay_property = "DELAY";
constexpr const char* timer_property = "TIMER";

LRESULT CALLBACK delayed_edit_procedure(HWND edit, UINT message, WPARAM wparam, LPARAM lparam)
{
    const auto previous = reinterpret_cast<WNDPROC>(GetPropA(edit, old_procedure_property));
    tdr::gui::guarded("delayed edit", [&] {
        switch (message) {
        case WM_CHAR: {
            if (GetPropA(edit, timer_property) != nullptr) KillTimer(edit, delay_timer);
            const auto delay = static_cast<UINT>(reinterpret_cast<UINT_PTR>(GetPropA(edit, delay_property)));
            SetTimer(edit, delay_timer, delay, nullptr);
            SetPropA(edit, timer_property, edit);
            break;
        }
        case WM_TIMER:
            // Only the pause of its own timer; the edit and others may run timers too.
            if (wparam == delay_timer) {
                const auto timed = static_cast<HWND>(GetPropA(edit, timer_property));
                if (timed != nullptr) KillTimer(timed, delay_timer);
                SetPropA(edit, timer_property, nullptr);
                const WORD id = static_cast<WORD>(GetDlgCtrlID(edit));
                SendMessageA(GetParent(edit), WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
            }
            break;
        case WM_KILLFOCUS:
        case WM_DESTROY:
            if (GetPropA(edit, timer_property) != nullptr) KillTimer(edit, delay_timer);
            SetPropA(edit, timer_property, nullptr);
            if (message == WM_DESTROY) RemovePropA(edit, timer_property);
            break;
        case WM_NCDESTROY:
            // The last message: the edit gets its own procedure back and keeps no properties.
            SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
            RemovePropA(edit, old_procedure_property);
            RemovePropA(edit, delay_property);
            break;
        default:
            break;
        }
    });
    if (previous == nullptr) return DefWindowProcA(edit, message, wparam, lparam);
    return CallWindowProcA(previous, edit, message, wparam, lparam);
}

// The template font of each window and the procedure that it replaced.
struct template_font_table {
    std::map<HWND, WNDPROC> procedures;
    std::map<HWND, HFONT> fonts;
};

template_font_table& template_fonts()
{
    static template_font_table table;
    return table;
}

LRESULT CALLBACK template_font_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    template_font_table& table = template_fonts();
    if (message == WM_TOOLKIT_SUBCLASS) {
        table.procedures[window] = reinterpret_cast<WNDPROC>(wparam);
        table.fonts[window] = reinterpret_cast<HFONT>(lparam);
    }
    const auto found = table.procedures.find(window);
    if (found == table.procedures.end()) return 0;
    const WNDPROC previous = found->second;
    if (message == WM_DESTROY) {
        const auto font = table.fonts.find(window);
        if (font != table.fonts.end()) {
            DeleteObject(font->second);
            table.fonts.erase(font);
        }
        table.procedures.erase(found);
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    }
    return CallWindowProcA(previous, window, message, wparam, lparam);
}

// Each property sheet's own dialog procedure, while the toolkit's stands in front of it.
std::map<HWND, WNDPROC>& property_sheets()
{
    static std::map<HWND, WNDPROC> sheets;
    return sheets;
}

INT_PTR CALLBACK property_sheet_procedure(HWND sheet, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto& sheets = property_sheets();
    if (message == WM_TOOLKIT_SUBCLASS) {
        sheets[sheet] = reinterpret_cast<WNDPROC>(wparam);
        tdr::gui::guarded("property sheet translation", [&] { GetLanguage().TranslateWindow(sheet); });
    }
    const auto found = sheets.find(sheet);
    if (found == sheets.end()) return FALSE;
    const WNDPROC previous = found->second;
    if (message == WM_DESTROY) {
        sheets.erase(found);
        SetWindowLongPtrA(sheet, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(previous));
    }
    // The sheet's procedure may be a handle of another character set: called through Windows.
    return CallWindowProcA(previous, sheet, message, wparam, lparam);
}

// A reader of the packed little-endian fields of a dialog template.
class template_reader {
public:
    explicit template_reader(const unsigned char* start) : start_(start), at_(start) {}

    const unsigned char* at() const { return at_; }
    void seek(std::size_t offset) { at_ = start_ + offset; }
    void skip(std::size_t bytes) { at_ += bytes; }
    void align4()
    {
        const std::size_t offset = static_cast<std::size_t>(at_ - start_);
        at_ = start_ + ((offset + 3) & ~std::size_t(3));
    }
    unsigned short word()
    {
        const unsigned short value = static_cast<unsigned short>(at_[0] | (at_[1] << 8));
        at_ += 2;
        return value;
    }
    short signed_word() { return static_cast<short>(word()); }
    unsigned long dword()
    {
        const unsigned long low = word();
        return low | (static_cast<unsigned long>(word()) << 16);
    }
    // An empty text, an ordinal (0xFFFF and a number, given back in `ordinal`), or UTF-16 text
    // narrowed by dropping each character's high byte.
    std::string text(unsigned short* ordinal = nullptr)
    {
        if (ordinal != nullptr) *ordinal = 0;
        const unsigned short first = word();
        if (first == 0) return {};
        if (first == 0xFFFF) {
            const unsigned short number = word();
            if (ordinal != nullptr) *ordinal = number;
            return {};
        }
        std::string narrow(1, static_cast<char>(first & 0xFF));
        for (unsigned short c = word(); c != 0; c = word()) narrow += static_cast<char>(c & 0xFF);
        return narrow;
    }

private:
    const unsigned char* start_;
    const unsigned char* at_;
};

const char* class_of_ordinal(unsigned short ordinal)
{
    static const char* const classes[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    if (ordinal >= 0x80 && ordinal <= 0x85) return classes[ordinal - 0x80];
    return "";
}

struct dc_releaser {
    HWND window;
    HDC dc;
    ~dc_releaser() { ReleaseDC(window, dc); }
};

} // namespace

BOOL SetDlgItemDouble(HWND dialog, int item, double value)
{
    if (GetDlgItem(dialog, item) == nullptr) return 0;
    char text[20] = {};
    std::snprintf(text, sizeof text, "%1.9g", value);
    GetLanguage().LocalizeDecimal(text);
    return SetDlgItemTextA(dialog, item, text);
}

double GetDlgItemDouble(HWND dialog, int item)
{
    if (GetDlgItem(dialog, item) == nullptr) return 0;
    char text[20] = {};
    if (GetDlgItemTextA(dialog, item, text, sizeof text) == 0) return 0;
    GetLanguage().DelocalizeDecimal(text);
    double value = 0;
    if (std::sscanf(text, "%lf", &value) != 1) return 0;
    return value;
}

namespace {

std::string dialog_item_text(HWND edit)
{
    const int length = GetWindowTextLengthA(edit);
    if (length <= 0) return std::string();
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    GetWindowTextA(edit, text.data(), length + 1);
    return text.data();
}

} // namespace

bool DlgItemNumberFits(HWND dialog, int item)
{
    const HWND edit = GetDlgItem(dialog, item);
    if (edit == nullptr) return true;
    // A field the number rule serves knows whether it takes a sign; any other takes what fits.
    tdr::utility::number_rule rule;
    rule.separator = GetLanguage().DecimalSeparator();
    rule.sign = true;
    tdr::utility::number_field_rule(edit, rule);
    return tdr::utility::number_text_fits(dialog_item_text(edit), rule);
}

void RefuseDlgItemNumber(HWND dialog, int item, const char* caption)
{
    const HWND edit = GetDlgItem(dialog, item);
    ShowMessageBox(nullptr, caption, dialog, 753, MB_ICONWARNING | MB_OK, dialog_item_text(edit).c_str());
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

bool DlgItemNumbersFit(HWND dialog, const std::vector<int>& items, const char* caption)
{
    for (const int item : items) {
        // A field the window hides is none the user can type into or mend: its text is the window's.
        const HWND edit = GetDlgItem(dialog, item);
        if (edit != nullptr && (GetWindowLongA(edit, GWL_STYLE) & WS_VISIBLE) == 0) continue;
        if (DlgItemNumberFits(dialog, item)) continue;
        RefuseDlgItemNumber(dialog, item, caption);
        return false;
    }
    return true;
}

bool NumberFieldsFit(HWND dialog, const char* caption)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        tdr::utility::number_rule rule;
        if (!IsWindowVisible(child) || !tdr::utility::number_field_rule(child, rule)) continue;
        const int item = GetDlgCtrlID(child);
        if (DlgItemNumberFits(dialog, item)) continue;
        RefuseDlgItemNumber(dialog, item, caption);
        return false;
    }
    return true;
}

double GetDlgItemWhole(HWND dialog, int item) { return std::round(GetDlgItemDouble(dialog, item)); }

UINT GetDlgItemWholeInt(HWND dialog, int item, BOOL* translated)
{
    if (translated != nullptr) *translated = FALSE;
    const HWND edit = GetDlgItem(dialog, item);
    if (edit == nullptr) return 0;
    double value = 0;
    bool fits = true;
    if (!tdr::utility::read_field_number(dialog_item_text(edit), GetLanguage().DecimalSeparator(), value, fits)) return 0;
    value = std::round(value);
    if (!(value >= 0 && value <= static_cast<double>(UINT_MAX))) return 0;
    if (translated != nullptr) *translated = TRUE;
    return static_cast<UINT>(value);
}

void LimitDlgItemText(HWND dialog, int item, int count)
{
    const HWND edit = GetDlgItem(dialog, item);
    if (edit != nullptr) SendMessageA(edit, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
}

BOOL ClearDlgItemText(HWND dialog, int item)
{
    if (GetDlgItem(dialog, item) == nullptr) return 0;
    return SetDlgItemTextA(dialog, item, "");
}

void SubclassDelayedEdit(HWND dialog, int item, int delay, int)
{
    const HWND edit = GetDlgItem(dialog, item);
    if (edit == nullptr) return;
    const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(edit, GWLP_WNDPROC));
    if (current == delayed_edit_procedure) {
        tdr::utility::log_error("An edit is made a delayed edit twice; the second time is refused.", __FILE__, __LINE__);
        return;
    }
    SetPropA(edit, old_procedure_property, reinterpret_cast<HANDLE>(current));
    SetPropA(edit, delay_property, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(delay)));
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(delayed_edit_procedure));
}

void ReleaseDelayedEdit(HWND, int) {}

bool CreateControlsFromTemplate(HWND window, int template_id, HINSTANCE instance, int, int)
{
    if (template_fonts().procedures.count(window) != 0) {
        tdr::utility::log_error("A window gets the controls of a template twice; the second time is refused.", __FILE__, __LINE__);
        return false;
    }
    const HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(template_id), MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    if (found == nullptr) return false;
    const HGLOBAL loaded = LoadResource(instance, found);
    const auto* bytes = static_cast<const unsigned char*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    if (bytes == nullptr) return false;

    template_reader reader(bytes);
    reader.skip(2);
    const bool extended = reader.word() == 0xFFFF;
    reader.seek(extended ? 12 : 0);
    const unsigned long style = reader.dword();
    reader.seek(extended ? 16 : 8);
    const unsigned short count = reader.word();
    reader.seek(extended ? 26 : 18);
    reader.text();  // menu
    reader.text();  // window class
    reader.text();  // title

    const HDC dc = GetDC(window);
    const dc_releaser release{window, dc};
    HFONT font = nullptr;
    if ((style & DS_SETFONT) != 0) {
        const int points = reader.word();
        int weight = 0;
        if (extended) {
            weight = reader.word();
            reader.skip(2);  // italic, character set
        }
        const std::string face = reader.text();
        const int height = -(points * GetDeviceCaps(dc, LOGPIXELSY) / 72);
        font = CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
        SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }

    // Dialog units from the window's own text metrics, not the template font's.
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const int unit_x = metrics.tmAveCharWidth - 1;
    const int unit_y = metrics.tmHeight - 3;

    for (unsigned short i = 0; i < count; ++i) {
        reader.align4();
        const unsigned char* item = reader.at();
        template_reader fields(item);
        fields.seek(extended ? 8 : 0);
        const unsigned long item_style = fields.dword();
        fields.seek(4);
        const unsigned long item_ex_style = fields.dword();
        fields.seek(extended ? 12 : 8);
        const int x = fields.signed_word();
        const int y = fields.signed_word();
        const int cx = fields.signed_word();
        const int cy = fields.signed_word();
        const unsigned short id = extended ? static_cast<unsigned short>(fields.dword() & 0xFFFF) : fields.word();
        unsigned short ordinal = 0;
        std::string type = fields.text(&ordinal);
        if (type.empty()) type = class_of_ordinal(ordinal);
        const std::string title = fields.text();
        const unsigned short extra = fields.word();
        fields.skip(extra);
        reader.seek(static_cast<std::size_t>(fields.at() - bytes));

        if (type.empty()) continue;
        const HWND control = CreateWindowExA(item_ex_style, type.c_str(), title.c_str(), item_style, MulDiv(x, unit_x, 4),
                                             MulDiv(y, unit_y, 8), MulDiv(cx, unit_x, 4), MulDiv(cy, unit_y, 8), window,
                                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, nullptr);
        if (control != nullptr && font != nullptr) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }

    if (font != nullptr) {
        const LONG_PTR current = GetWindowLongPtrA(window, GWLP_WNDPROC);
        template_font_procedure(window, WM_TOOLKIT_SUBCLASS, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(font));
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(template_font_procedure));
    }
    return true;
}

DWORD InitPropertySheetPage(HINSTANCE instance, PropertySheetPage* page, int template_id, DLGPROC procedure,
                            LPARAM lparam, bool premature, const char* title)
{
    std::memset(page, 0, sizeof *page);
    page->dwSize = sizeof *page;
    page->dwFlags = PSP_HASHELP;
    if (premature) page->dwFlags |= PSP_PREMATURE;
    if (title != nullptr) page->dwFlags |= PSP_USETITLE;
    page->hInstance = instance;
    page->pszTemplate = MAKEINTRESOURCEA(template_id);
    page->pszTitle = title;
    page->pfnDlgProc = procedure;
    page->lParam = lparam;
    return page->dwFlags;
}

int CALLBACK PropertySheetCallback(HWND sheet, UINT message, LPARAM lparam)
{
    if (message == PSCB_PRECREATE && lparam != 0) {
        auto* bytes = reinterpret_cast<unsigned char*>(lparam);
        const bool extended = bytes[2] == 0xFF && bytes[3] == 0xFF;
        unsigned char* style = bytes + (extended ? 12 : 0);
        DWORD value = 0;
        std::memcpy(&value, style, sizeof value);
        value &= ~static_cast<DWORD>(DS_CONTEXTHELP);
        // The sheet's own erasing would otherwise paint over its tab strip and pages until
        // they repaint, and whenever the sheet alone is redrawn they stay blank.
        value |= WS_CLIPCHILDREN;
        std::memcpy(style, &value, sizeof value);
    } else if (message == PSCB_INITIALIZED) {
        const LONG_PTR current = GetWindowLongPtrA(sheet, DWLP_DLGPROC);
        property_sheet_procedure(sheet, WM_TOOLKIT_SUBCLASS, static_cast<WPARAM>(current), 0);
        SetWindowLongPtrA(sheet, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(property_sheet_procedure));
    }
    return 1;
}
