#pragma once
// Helpers around dialog items and property sheets: numbers in the language's decimal format,
// an edit box that reports a finished entry after a pause in typing, the controls of a dialog
// template created inside an ordinary window, and translated property-sheet pages.
// CenterWindow lives with the common helpers (tdr/utility/dialogs.h).

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include <vector>

// The message with which a subclass procedure learns, before it is installed, what it replaces
// (wParam: the previous procedure; lParam: the template font, where there is one).
constexpr UINT WM_TOOLKIT_SUBCLASS = 2701;

// The number as "%1.9g" with the language's decimal separator. 0 when the item is missing.
BOOL SetDlgItemDouble(HWND dialog, int item, double value);
// The number in the item (its first 19 characters); 0 when the item is missing, empty or holds
// no number.
double GetDlgItemDouble(HWND dialog, int item);
// The number in a field that keeps whole numbers: the decimals a user typed are rounded, never
// read as more digits.
double GetDlgItemWhole(HWND dialog, int item);
// The same as GetDlgItemInt reads an unsigned number: `translated` is FALSE for a field without a
// number, or with one below 0 or beyond UINT once rounded.
UINT GetDlgItemWholeInt(HWND dialog, int item, BOOL* translated);
// False when the item's text is a number beyond what the program's fields hold
// (tdr/utility/number_fits.h): 3e49 (too large) or 1e-49 (not 0, yet read as 0) would become
// another number; so is a negative number in a field that takes no sign (the number rule leaves
// the minus typed there, tdr/utility/entry_filter.h). An empty item, or one holding no number,
// fits.
bool DlgItemNumberFits(HWND dialog, int item);
// The check every dialog makes before it takes its numbers: the first of the items whose number
// does not fit is named in message 753 (a box owned by the dialog, under the caption) and gets
// the focus with its text selected, the text left as typed; false then.
bool DlgItemNumbersFit(HWND dialog, const std::vector<int>& items, const char* caption);
// The same check over every field of the dialog that the number rule serves (those it has
// checked while they were typed into), in their order in the dialog: a field added later is
// checked without being listed.
bool NumberFieldsFit(HWND dialog, const char* caption);
// That refusal for an item whose number the program cannot keep for a reason of its own (a
// pressure that one of the units it is also kept in cannot hold).
void RefuseDlgItemNumber(HWND dialog, int item, const char* caption);
void LimitDlgItemText(HWND dialog, int item, int count);
BOOL ClearDlgItemText(HWND dialog, int item);

// After a pause of `delay` ms in typing, the edit's parent gets the WM_COMMAND with
// EN_KILLFOCUS that leaving the field would send, so a dialog that recomputes on leaving a
// field also recomputes when the user stops typing. The last argument is not used.
void SubclassDelayedEdit(HWND dialog, int item, int delay, int unused);
// Nothing to do: the edit clears its own state when it is destroyed.
void ReleaseDelayedEdit(HWND dialog, int item);

// Creates the controls of a dialog template as children of the window, in the template's font
// when it names one. The last two arguments are not used. False when the template is missing
// or the window has its template font already.
bool CreateControlsFromTemplate(HWND window, int template_id, HINSTANCE instance, int unused1, int unused2);

// A property-sheet page record in its latest form, with the header bitmap that the headers'
// own record leaves out (56 bytes in the 32-bit program). An array of them is walked by its
// records' size, so a sheet's pages are all of this type.
struct PropertySheetPage : PROPSHEETPAGEA {
    HBITMAP hbmHeader;
};

// Fills a page with help, the template and the procedure; premature pages are created with
// the sheet, and a title replaces the template's caption. Every other field is zero. Returns
// the page's flags.
DWORD InitPropertySheetPage(HINSTANCE instance, PropertySheetPage* page, int template_id, DLGPROC procedure,
                            LPARAM lparam, bool premature, const char* title);
// The callback every property sheet and wizard names: the sheet gets no "?" caption button, and
// its caption and texts are translated by the language object once it stands. Returns 1.
int CALLBACK PropertySheetCallback(HWND sheet, UINT message, LPARAM lparam);
