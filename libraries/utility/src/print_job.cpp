/*
 * Carries a document from the choice of printer through its pages to paper or to a PDF file, which
 * can be mailed afterwards. LoadPageSetup and FindPrinter describe printers as global memory
 * blocks, and BeginDocument makes a device context, fonts and page geometry from them. StartPage
 * and EndPage then enclose each page, and ReportError or AbandonDocument closes the document and
 * releases what it used. For a PDF the job's own printer blocks are set aside at the start and put
 * back at the end. The progress box and the abort flag are shared by the whole process, and the
 * page calls ask them whether the user has cancelled.
 */
#include "tdr/utility/print_job.h"

#include "tdr/utility/dialogs.h"
#include "tdr/utility/folders.h"
#include "tdr/utility/ini_file.h"
#include "tdr/utility/language_source.h"
#include "tdr/utility/logging.h"
#include "tdr/utility/win32_handles.h"
#include "text_format.h"

#include <commdlg.h>
#include <winspool.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

const char* const print_caption = "ORVA Print";
const char* const print_section = "ORVA PRINT";

// The process-wide print state; only the user-interface thread prints.
bool abort_flag = false;
HWND progress_box = nullptr;
// Nested requests share one box: the first creates it, and it is destroyed when the count is back
// at zero.
int progress_count = 0;
// The window the progress box disabled, remembered so that WM_DESTROY can enable the same one
// again.
HWND disabled_owner = nullptr;
HINSTANCE print_instance = nullptr;

// A locked movable block for as long as the object lives.
template <class T>
class locked_block {
public:
    // For a null block or a failed lock get() gives null and the destructor unlocks nothing.
    explicit locked_block(HGLOBAL block) : block_(block), data_(block ? static_cast<T*>(GlobalLock(block)) : nullptr) {}
    ~locked_block()
    {
        if (data_ != nullptr) GlobalUnlock(block_);
    }
    // A copy would unlock the same block a second time.
    locked_block(const locked_block&) = delete;
    locked_block& operator=(const locked_block&) = delete;
    T* get() const { return data_; }

private:
    HGLOBAL block_;
    T* data_;
};

struct printer_closer {
    void operator()(HANDLE printer) const { ClosePrinter(printer); }
};
using printer_handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, printer_closer>;

// The first call measures and the second converts. Empty text returns early because the conversion
// reports a length of zero as an error.
std::wstring wide(const std::string& text)
{
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &result[0], n);
    return result;
}

std::string narrow(const wchar_t* text)
{
    if (text == nullptr || *text == L'\0') return {};
    // With -1 as length the count includes the final zero, which the resize below cuts off again.
    const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &result[0], n, nullptr, nullptr);
    result.resize(std::strlen(result.c_str()));
    return result;
}

// The device blocks are kept in their wide forms: the ANSI page set-up dialog of the platform
// mixes up its heaps.
printer_handle open_printer(const std::wstring& name)
{
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &printer, nullptr)) return nullptr;
    return printer_handle(printer);
}

void free_block(HGLOBAL& block)
{
    if (block != nullptr) GlobalFree(block);
    block = nullptr;
}

// Without an owner window this does nothing, so callers must also report a failure by their return
// value or in the log.
void show_text(HWND owner, int number, UINT icon)
{
    if (owner != nullptr) ShowMessageBox(nullptr, print_caption, owner, number, icon, nullptr);
}

std::string ini_path() { return GetIniFilePath(); }

// Splits at bars and drops empty pieces: "A||B|" gives "A" and "B". The start may equal the length
// after a final bar, which yields one empty piece and ends the loop.
std::vector<std::string> split_names(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t bar = text.find('|', start);
        const std::string name = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!name.empty()) names.push_back(name);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return names;
}

// The PDF printer's names, and the folder where it writes its documents (empty: it writes to the
// output file a document names).
std::vector<std::string> pdf_printer_names()
{
    return split_names(tdr::utility::ini::read(print_section, "PDF Printers", ini_path().c_str(),
                                               default_pdf_printer_names));
}

std::string pdf_output_folder()
{
    return tdr::utility::ini::read(print_section, "PDF Folder", ini_path().c_str(), "");
}

std::vector<std::string> pdf_files_in(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    auto search = tdr::utility::find_first_file((folder + "\\*.pdf").c_str(), found);
    if (!search) return names;
    // The search has already filled in its first hit, so the name is taken before the next one is
    // asked for.
    do names.push_back(found.cFileName);
    while (FindNextFileA(search.get(), &found));
    return names;
}

// The PDF printer names its file after the document, with characters a file name cannot hold
// replaced; any character but a letter or digit is taken as matching.
bool named_after(const std::string& file, const char* document)
{
    // Only the head of the file's name is compared, so an extension or an added counter does not
    // matter. The document "Plan: A/1" matches "plan_ A-1.pdf": colon and slash accept whatever
    // stands in their place, and letters are compared without case.
    const std::size_t n = std::strlen(document);
    if (file.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char d = static_cast<unsigned char>(document[i]);
        if (std::isalnum(d) && std::tolower(d) != std::tolower(static_cast<unsigned char>(file[i]))) return false;
    }
    return true;
}

// Whole when it starts as a PDF and its last kilobyte holds the end-of-file mark.
bool complete_pdf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char head[4] = {};
    if (!in.read(head, 4) || std::memcmp(head, "%PDF", 4) != 0) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A file shorter than a kilobyte is read whole: for 300 bytes the tail is 300 and the reading
    // starts at 0, not before the file.
    const std::streamoff tail = std::min<std::streamoff>(size, 1024);
    in.seekg(size - tail);
    std::string end(static_cast<std::size_t>(tail), '\0');
    if (!in.read(&end[0], tail)) return false;
    return end.find("%%EOF") != std::string::npos;
}

// Together these give 301 looks at the output, at 0, 200 and so on up to 60000 milliseconds,
// before collect_pdf_output gives up.
constexpr DWORD pdf_wait_ms = 60000;
constexpr DWORD pdf_poll_ms = 200;

} // namespace

void SetPrintInstance(HINSTANCE instance) { print_instance = instance; }

// A cancel stays visible here until the next progress box opens or the next document has started.
bool IsPrintAborted() { return abort_flag; }

// Returns how many requests are still open, and 0 when no box could be made. Each successful show
// needs one hide, except that the Cancel button does the hide itself.
int ShowPrintProgress(HWND owner, bool show, const char* text)
{
    if (show) {
        // Only the first request uses the owner and the text; later ones just raise the count.
        if (progress_count++ == 0) {
            const HINSTANCE instance = print_instance != nullptr ? print_instance : GetModuleHandleA(nullptr);
            progress_box = CreateDialogParamA(instance, MAKEINTRESOURCEA(104), owner, PrintProgressDlgProc,
                                              reinterpret_cast<LPARAM>(text));
            // A box that could not be made is not counted, so that the next document tries again.
            if (progress_box == nullptr) progress_count = 0;
            // The printing that follows pumps no paint messages: the box paints itself now or shows empty.
            else UpdateWindow(progress_box);
        }
        return progress_count;
    }
    if (progress_count == 0) return 0;
    if (--progress_count == 0 && progress_box != nullptr) {
        // The global handle is cleared before the window goes, so that nothing running during its
        // destruction, such as PrintAbortProc, still passes messages to it.
        const HWND box = progress_box;
        progress_box = nullptr;
        DestroyWindow(box);
    }
    return progress_count;
}

INT_PTR CALLBACK PrintProgressDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    // An exception must not pass through the window system's frames that called this procedure, so
    // it is logged here.
    try {
        switch (message) {
        case WM_INITDIALOG: {
            disabled_owner = GetParent(dialog);
            if (disabled_owner != nullptr) {
                EnableWindow(disabled_owner, FALSE);
                RECT client, box;
                GetClientRect(disabled_owner, &client);
                GetWindowRect(dialog, &box);
                // Centred across the owner and a twentieth of its height down: for a client area
                // of 1000 by 800 and a box 400 wide this is (300, 40). The lower limit of 0 keeps
                // a box wider than its owner from starting left of it. The point is then turned
                // into screen coordinates.
                POINT at = {std::max(0L, (client.right - (box.right - box.left)) / 2), std::max(0L, client.bottom / 20)};
                ClientToScreen(disabled_owner, &at);
                SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            // A cancel left over from an earlier document must not stop this one.
            abort_flag = false;
            if (lparam != 0) SetDlgItemTextA(dialog, 501, reinterpret_cast<const char*>(lparam));
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wparam) == 504) {
                // The flag is set before the box is closed. ReportError and AbandonDocument see it
                // and skip their own hide, which would otherwise lower the count twice.
                abort_flag = true;
                ShowPrintProgress(nullptr, false, nullptr);
                return TRUE;
            }
            break;
        // Every way of closing the box passes here, so the owner cannot stay disabled after it.
        case WM_DESTROY:
            if (disabled_owner != nullptr) EnableWindow(disabled_owner, TRUE);
            disabled_owner = nullptr;
            break;
        }
    } catch (const std::exception& e) {
        tdr::utility::log_error(e.what(), __FILE__, __LINE__);
    }
    return FALSE;
}

// Called by GDI once BeginDocument has registered it, and directly by StartPage and EndPage. FALSE
// means that the printing should stop.
BOOL CALLBACK PrintAbortProc(HDC, int)
{
    if (abort_flag) return FALSE;
    // Only the user's input: the Cancel button must answer, nothing else may run meanwhile.
    static const UINT ranges[][2] = {{WM_KEYFIRST, WM_KEYLAST},
                                     {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
                                     {WM_INPUT, WM_INPUT},
                                     {WM_MOUSEFIRST, WM_MOUSELAST},
                                     {0x0240 /* touch */, 0x0257 /* pointer */}};
    for (;;) {
        MSG msg;
        bool any = false;
        // After each message handled the search starts again at the first range, so waiting keys
        // go before mouse input. The loop ends when a full pass finds nothing.
        for (const auto& range : ranges) {
            if (PeekMessageA(&msg, nullptr, range[0], range[1], PM_REMOVE)) {
                any = true;
                break;
            }
        }
        if (!any) return TRUE;
        // The dialog gets the first chance, so that keys such as Tab and Escape work in it. The
        // handle is tested for each message because the one before may have closed the box.
        if (progress_box == nullptr || !IsDialogMessageA(progress_box, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // The message just handled may have been the click on Cancel, so the answer comes at once
        // and not at the next call.
        if (abort_flag) return FALSE;
    }
}

namespace {

// A failed measurement leaves the width at 0, which callers then take as fitting.
int text_extent(HDC dc, const std::string& text)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The longest head of the text that fits: cut at the last blank that leaves a fitting piece,
// else, for a word wider than the line, after the last character that fits (at least one).
// Returns the piece and where the rest starts.
std::pair<std::string, std::size_t> fitting_piece(HDC dc, const std::string& text, int width)
{
    // Searched from the end, so the first piece that fits is the longest. If "red green blue" has
    // room for "red green", the blank at 9 is the cut and the rest starts at 10, without the
    // blank. A blank at position 0 is passed over, since it would give an empty piece.
    std::size_t blank = text.rfind(' ');
    while (blank != std::string::npos && blank > 0) {
        const std::string piece = text.substr(0, blank);
        if (text_extent(dc, piece) <= width) return {piece, blank + 1};
        blank = text.rfind(' ', blank - 1);
    }
    const std::size_t first_blank = text.find(' ');
    const std::size_t word_end = first_blank == std::string::npos ? text.size() : first_blank;
    // Starting at one character guarantees progress: callers erase what is returned here, and an
    // empty piece would leave their text as it was. No blank is skipped in this case, so the rest
    // starts at n itself.
    std::size_t n = 1;
    while (n < word_end && text_extent(dc, text.substr(0, n + 1)) <= width) ++n;
    return {text.substr(0, n), n};
}

// Returns the number of lines used, or max_lines + 1 when text was left over, which is then not
// drawn. With a limit of 3, text that fits on two lines returns 2 and text that needs four returns
// 4.
int draw_wrapped(HDC dc, int left, int right, float y, float step, const std::string& text, int max_lines,
                 bool centred)
{
    const int width = right - left;
    const float centre = left + width * 0.5f;
    std::string rest = text;
    auto draw = [&](const std::string& piece) {
        const int extent = text_extent(dc, piece);
        // Each line is centred by its own width: between 100 and 500 a piece 100 wide starts at
        // 250.
        const int x = centred ? static_cast<int>(centre - extent * 0.5f) : left;
        PageTextOut(dc, x, static_cast<int>(y), piece);
    };
    for (int line = 1; line <= max_lines; ++line) {
        if (text_extent(dc, rest) <= width) {
            draw(rest);
            return line;
        }
        const auto piece = fitting_piece(dc, rest, width);
        draw(piece.first);
        rest.erase(0, piece.second);
        y += step;
    }
    return max_lines + 1;
}

} // namespace

// Only measures and returns the lines; drawing them is up to the caller. Unlike draw_wrapped it
// marks text that did not fit with dots at the end of the last line. An empty text or a width of 0
// or less gives no lines.
std::vector<std::string> WrapText(HDC dc, int width, const std::string& text, int max_lines)
{
    std::vector<std::string> lines;
    if (width <= 0) return lines;
    std::string rest = text;
    while (static_cast<int>(lines.size()) < max_lines && !rest.empty()) {
        if (text_extent(dc, rest) <= width) {
            lines.push_back(rest);
            return lines;
        }
        const auto piece = fitting_piece(dc, rest, width);
        lines.push_back(piece.first);
        rest.erase(0, piece.second);
    }
    if (!rest.empty() && !lines.empty()) {
        // The rest is joined to the last line again, so that the dots can follow as much of the
        // text as the width allows and not only what the word wrap had left there.
        const std::string whole = lines.back() + " " + rest;
        const std::string dots = "...";
        std::string last = whole;
        while (!last.empty() && text_extent(dc, last + dots) > width) last.pop_back();
        // At the end of a word where the line holds one.
        const std::size_t blank = last.rfind(' ');
        // A cut inside a word goes back to the blank before it: "red gre" out of "red green blue"
        // becomes "red", while "red green" stays because a blank follows it. A single word without
        // a blank keeps its cut.
        if (last.size() < whole.size() && whole[last.size()] != ' ' && blank != std::string::npos && blank > 0)
            last.erase(blank);
        while (!last.empty() && last.back() == ' ') last.pop_back();
        lines.back() = last + dots;
    }
    return lines;
}

int DrawCenteredWrappedText(HDC dc, int left, int right, float y, int line_height, const std::string& text)
{
    // Lines are a quarter more than the line height apart, cut to whole units: 17 gives 21.25 and
    // so 21. At most nine lines are drawn, and 10 is returned when that was not enough.
    return draw_wrapped(dc, left, right, y, static_cast<float>(static_cast<int>(line_height * 1.25)), text, 9, true);
}

int DrawWrappedText(HDC dc, int left, int right, float y, int step, const std::string& text)
{
    // At most three lines, so a result of 4 tells the caller that the text was cut off.
    return draw_wrapped(dc, left, right, y, static_cast<float>(step), text, 3, false);
}

// On success the caller owns the block and must free it; on failure the result is null.
bool GetPrinterDevMode(const char* printer_name, HGLOBAL* devmode)
{
    *devmode = nullptr;
    std::wstring name = wide(printer_name != nullptr ? printer_name : "");
    auto printer = open_printer(name);
    if (!printer) return false;
    // With mode 0 the call only tells the size needed. It must be asked for, since a driver may
    // keep private data behind the public structure.
    const LONG size = DocumentPropertiesW(nullptr, printer.get(), &name[0], nullptr, nullptr, 0);
    if (size <= 0) return false;
    HGLOBAL block = GlobalAlloc(GHND, static_cast<SIZE_T>(size));
    if (block == nullptr) return false;
    // Set to a failure beforehand, so that a block that could not be locked is treated like a
    // refusal by the driver.
    LONG answer = -1;
    {
        // The lock lives only in this inner scope, so the block is unlocked before it is freed or
        // handed out.
        locked_block<DEVMODEW> mode(block);
        if (mode.get() != nullptr)
            answer = DocumentPropertiesW(nullptr, printer.get(), &name[0], mode.get(), nullptr, DM_OUT_BUFFER);
    }
    if (answer != IDOK) {
        GlobalFree(block);
        return false;
    }
    *devmode = block;
    return true;
}

// Returns 1 with a names block the caller owns, or 0 with both blocks null. The mode block may be
// null even when 1 is returned, because the last step's result is not passed on; BeginDocument
// refuses a document without one.
int CPrintJob::FindPrinter(const char* name, HGLOBAL* names_block, HGLOBAL* mode_block)
{
    *names_block = nullptr;
    *mode_block = nullptr;
    auto printer = open_printer(wide(name != nullptr ? name : ""));
    if (!printer) return 0;
    DWORD needed = 0;
    // This first call is meant to fail: it has no buffer and only tells how many bytes are needed.
    GetPrinterW(printer.get(), 2, nullptr, 0, &needed);
    if (needed == 0) return 0;
    std::vector<BYTE> buffer(needed);
    if (!GetPrinterW(printer.get(), 2, buffer.data(), needed, &needed)) return 0;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    // The strings lie in the same buffer as the structure and are copied out of it, with a missing
    // one taken as empty.
    const std::wstring driver = info->pDriverName ? info->pDriverName : L"";
    const std::wstring device = info->pPrinterName ? info->pPrinterName : L"";
    const std::wstring port = info->pPortName ? info->pPortName : L"";
    // Offsets count characters: the driver name begins right behind the 8-byte header.
    const std::size_t chars = sizeof(DEVNAMES) / sizeof(wchar_t) + driver.size() + device.size() + port.size() + 3;
    HGLOBAL block = GlobalAlloc(GHND, chars * sizeof(wchar_t));
    if (block == nullptr) return 0;
    {
        locked_block<wchar_t> text(block);
        auto* names = reinterpret_cast<DEVNAMES*>(text.get());
        // The header takes four characters' room. With names of 8, 2 and 2 characters the offsets
        // are 4, 13 and 16, each name being followed by its zero, and the block holds 19
        // characters.
        WORD at = sizeof(DEVNAMES) / sizeof(wchar_t);
        for (const std::wstring* part : {&driver, &device, &port}) {
            if (part == &driver) names->wDriverOffset = at;
            if (part == &device) names->wDeviceOffset = at;
            if (part == &port) names->wOutputOffset = at;
            std::memcpy(text.get() + at, part->c_str(), (part->size() + 1) * sizeof(wchar_t));
            at = static_cast<WORD>(at + part->size() + 1);
        }
        names->wDefault = 0;
    }
    *names_block = block;
    GetPrinterDevMode(narrow(device.c_str()).c_str(), mode_block);
    return 1;
}

// A normal job begins with the default printer and the "DEF" margins and also looks for a PDF
// printer. As no owner is passed, a failure here shows no message.
CPrintJob::CPrintJob(bool skip_setup)
{
    if (skip_setup) return;
    document_name[0] = '\0';
    pdf_file.clear();
    LoadPageSetup(nullptr, true, "DEF");
    UsePdfPrinter();
}

CPrintJob::~CPrintJob()
{
    // An open document goes first: abandoning it may put back the saved printer blocks, which are
    // then freed below with the others.
    if (dc != nullptr) AbandonDocument();
    // Fonts made for an attached page the job did not own.
    delete_fonts();
    ReleasePrinter();
    free_block(devnames);
    free_block(devmode);
    free_block(saved_devnames);
    free_block(saved_devmode);
}

// Forgets the PDF printer, so documents for a PDF are refused until UsePdfPrinter has found one
// again.
void CPrintJob::ReleasePrinter()
{
    free_block(pdf_devnames);
    free_block(pdf_devmode);
    attachment_name.clear();
}

void CPrintJob::free_blocks()
{
    free_block(devnames);
    free_block(devmode);
}

// Either takes the default printer without showing anything or lets the user choose in the page
// set-up dialog. Both read the margins stored under the setup's name, and both replace the job's
// printer blocks. When it returns false the margins and blocks of the job have not been replaced.
bool CPrintJob::LoadPageSetup(HWND owner_window, bool use_default_printer, const char* setup_name)
{
    const std::string key = std::string("Margins-") + (setup_name ? setup_name : "");
    const std::string text = tdr::utility::ini::read(print_section, key.c_str(), ini_path().c_str(), "150,150,150,150")
                                 .substr(0, 63);
    // Thousandths of an inch, so the default of 150 is 0.15 inch. Values missing from the setting
    // stay 0: "200,200" sets left and right only.
    int margins[4] = {0, 0, 0, 0}; // left, right, top, bottom
    std::sscanf(text.c_str(), "%d,%d,%d,%d", &margins[0], &margins[1], &margins[2], &margins[3]);

    HGLOBAL new_names = nullptr;
    HGLOBAL new_mode = nullptr;
    if (use_default_printer) {
        PRINTDLGW dialog = {};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = owner_window;
        // This flag makes the call return the default printer's blocks without opening a dialog.
        // If it fails for a job without an owner, the method goes on with null blocks and still
        // sets the margins; BeginDocument then refuses the document.
        dialog.Flags = PD_RETURNDEFAULT;
        if (PrintDlgW(&dialog)) {
            new_names = dialog.hDevNames;
            new_mode = dialog.hDevMode;
        } else if (owner_window != nullptr) {
            show_text(owner_window, 350, MB_ICONINFORMATION);
            return false;
        }
    } else {
        if (devmode != nullptr) {
            locked_block<DEVMODEW> mode(devmode);
            if (mode.get() != nullptr) {
                // The job's orientation is put into the block so that the dialog opens with it.
                // The bit in dmFields marks the value as set; without it a driver may ignore the
                // orientation.
                mode.get()->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
                mode.get()->dmFields |= DM_ORIENTATION;
            }
        }
        PAGESETUPDLGW dialog = {};
        dialog.lStructSize = sizeof dialog;
        // A window's Page Setup passes the main window, which that window keeps disabled.
        dialog.hwndOwner = tdr::utility::acting_window(owner_window);
        dialog.hDevNames = devnames;
        dialog.hDevMode = devmode;
        dialog.Flags = PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES;
        // A RECT runs left, top, right, bottom while the stored order is left, right, top, bottom,
        // hence the indexes 0, 2, 1, 3.
        dialog.rtMargin = {margins[0], margins[2], margins[1], margins[3]};
        if (!PageSetupDlgW(&dialog)) {
            // An error code of 0 means that the user closed the dialog with Cancel, which needs no
            // message.
            if (CommDlgExtendedError() != 0) show_text(owner_window, 355, MB_ICONERROR);
            return false;
        }
        margins[0] = dialog.rtMargin.left;
        margins[1] = dialog.rtMargin.right;
        margins[2] = dialog.rtMargin.top;
        margins[3] = dialog.rtMargin.bottom;
        new_names = dialog.hDevNames;
        new_mode = dialog.hDevMode;
    }
    margin_left = margins[0];
    margin_right = margins[1];
    margin_top = margins[2];
    margin_bottom = margins[3];
    // The page set-up dialog frees the blocks it replaces itself; those the default printer
    // replaces are ours to free.
    if (use_default_printer) free_blocks();
    devnames = new_names;
    devmode = new_mode;
    // Only margins the user has confirmed are stored; taking the default printer leaves the
    // setting as it was.
    if (!use_default_printer) {
        char value[64];
        std::snprintf(value, sizeof value, "%d,%d,%d,%d", margin_left, margin_right, margin_top, margin_bottom);
        tdr::utility::ini::write(print_section, key.c_str(), value, ini_path().c_str());
    }
    if (devmode != nullptr) {
        locked_block<DEVMODEW> mode(devmode);
        // The block now holds what the user or the default printer chose, and BeginDocument later
        // writes this member back into it.
        if (mode.get() != nullptr) landscape = mode.get()->dmOrientation == DMORIENT_LANDSCAPE;
    }
    return true;
}

void CPrintJob::UsePdfPrinter()
{
    for (const auto& name : pdf_printer_names()) {
        HGLOBAL names = nullptr;
        HGLOBAL mode = nullptr;
        // The first name of the setting that can be opened wins, so their order is an order of
        // preference. When none is found, blocks from an earlier search stay.
        if (FindPrinter(name.c_str(), &names, &mode)) {
            free_block(pdf_devnames);
            free_block(pdf_devmode);
            pdf_devnames = names;
            pdf_devmode = mode;
            return;
        }
    }
}

// Sets the job's own blocks aside and makes copies of the PDF printer's blocks current. Each
// switch needs one put_back_saved_blocks before the next, because a second switch frees the blocks
// saved by the first.
bool CPrintJob::SwitchToPdfPrinter()
{
    if (pdf_devnames == nullptr) return false;
    // The PDF printer's own blocks stay with it; the document works on copies.
    auto copy = [](HGLOBAL block) -> HGLOBAL {
        if (block == nullptr) return nullptr;
        const SIZE_T size = GlobalSize(block);
        HGLOBAL result = GlobalAlloc(GHND, size);
        if (result == nullptr) return nullptr;
        // Both locks end when the lambda returns, so the copy is handed on unlocked. GlobalSize
        // may be larger than what was asked for, and the copy takes that full size.
        locked_block<char> from(block), to(result);
        if (from.get() && to.get()) std::memcpy(to.get(), from.get(), size);
        return result;
    };
    free_block(saved_devnames);
    free_block(saved_devmode);
    saved_devnames = devnames;
    saved_devmode = devmode;
    devnames = copy(pdf_devnames);
    devmode = copy(pdf_devmode);
    return true;
}

// Frees the current blocks and moves the saved ones back. The saved members are then cleared
// because ownership has moved; otherwise the destructor would free the same blocks twice.
void CPrintJob::put_back_saved_blocks()
{
    free_blocks();
    devnames = saved_devnames;
    devmode = saved_devmode;
    saved_devnames = nullptr;
    saved_devmode = nullptr;
}

void CPrintJob::SetPdfFile(const char* path)
{
    // The next document goes to the PDF printer even if the path is empty, but then no output file
    // is named and none is waited for.
    print_to_pdf = 1;
    pdf_file = path != nullptr ? path : "";
}

void CPrintJob::RestorePrinter()
{
    put_back_saved_blocks();
    DiscardMailFile();
}

// A PDF made for mailing is temporary and is deleted together with its companion file. One printed
// with SetPdfFile alone stays on disk, and only its path is forgotten.
void CPrintJob::DiscardMailFile()
{
    if (mail_after_printing) {
        if (!pdf_file.empty()) DeleteFileA(pdf_file.c_str());
        if (!mail_temp_file.empty()) DeleteFileA(mail_temp_file.c_str());
        mail_temp_file.clear();
    }
    pdf_file.clear();
    attachment_name.clear();
}

std::string CPrintJob::printer_name() const
{
    if (devnames == nullptr) return {};
    locked_block<wchar_t> text(devnames);
    if (text.get() == nullptr) return {};
    // The offset counts characters from the start of the block, so it is added to the wide pointer
    // and not to a byte pointer.
    return narrow(text.get() + reinterpret_cast<const DEVNAMES*>(text.get())->wDeviceOffset);
}

bool CPrintJob::BeginDocumentNamed(const std::string& name) { return BeginDocument(nullptr, name.c_str()) != nullptr; }

// Returns the device context, or null after undoing what had been begun. The steps build on each
// other: the printer blocks, the document description, the device context, the start in the
// spooler, the progress box, the fonts and at last the geometry.
HDC CPrintJob::BeginDocument(HWND owner_window, const char* name)
{
    const bool to_pdf = mail_after_printing || print_to_pdf;
    if (devnames == nullptr && !to_pdf) {
        if (!LoadPageSetup(owner_window, true, "DEF")) return nullptr;
    }
    // Without an owner nothing is shown, so the log is the only trace of why a document failed.
    const std::string named = name != nullptr ? name : "";
    if (to_pdf) {
        if (pdf_devnames == nullptr) {
            tdr::utility::log_error("No PDF printer for " + named + ": none of the names of the \"PDF Printers\" setting was found", __FILE__, __LINE__);
            show_text(owner_window, 353, MB_ICONINFORMATION);
            return nullptr;
        }
        SwitchToPdfPrinter();
    }
    // A document that does not start must not leave the PDF printer current.
    auto fail = [&](int number, UINT icon) -> HDC {
        // The log entry comes before the saved blocks are put back, so that it names the printer
        // that was tried and not the one restored.
        tdr::utility::log_error("The document " + named + " did not start on " + printer_name() + " (text " + std::to_string(number) +
                                    ", error " + std::to_string(GetLastError()) + ")",
                                __FILE__, __LINE__);
        if (number != 0) show_text(owner_window, number, icon);
        if (to_pdf) put_back_saved_blocks();
        return nullptr;
    };

    dc = nullptr;
    owner = owner_window;
    // The bounded copy is the name used from here on: the spooler gets it, and collect_pdf_output
    // compares file names with it, so both see the same shortened text.
    tdr::utility::copy_bounded(document_name, sizeof document_name, name != nullptr ? name : "");
    std::wstring wide_name = wide(document_name);
    std::wstring wide_output;
    document_info = {};
    document_info.cbSize = sizeof document_info;
    document_info.lpszDocName = wide_name.c_str();

    pdf_folder.clear();
    pdf_files_before.clear();
    // An old file has to go in the one case and be listed in the other, since a complete PDF from
    // an earlier run would otherwise be taken for this document's.
    if (to_pdf && !pdf_file.empty()) {
        pdf_folder = pdf_output_folder();
        if (pdf_folder.empty()) {
            // A PDF printer that writes where the document says.
            DeleteFileA(pdf_file.c_str());
            wide_output = wide(pdf_file);
            document_info.lpszOutput = wide_output.c_str();
        } else {
            pdf_files_before = pdf_files_in(pdf_folder);
        }
    }

    HDC new_dc = nullptr;
    {
        locked_block<DEVMODEW> mode(devmode);
        if (mode.get() == nullptr) return fail(353, MB_ICONINFORMATION);
        DEVMODEW* settings = mode.get();
        // The driver heeds the fields marked here, so copies, colour and orientation are marked
        // together with the values set below.
        settings->dmFields |= DM_COPIES | DM_COLOR | DM_ORIENTATION;
        settings->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        if (settings->dmCopies == 0) settings->dmCopies = 1;
        settings->dmColor = colour ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
        locked_block<wchar_t> names(devnames);
        if (names.get() != nullptr) {
            const auto* header = reinterpret_cast<const DEVNAMES*>(names.get());
            const wchar_t* device = names.get() + header->wDeviceOffset;
            // The spooler must know the printer before a device context of it can be made.
            open_printer(device);
            new_dc = CreateDCW(names.get() + header->wDriverOffset, device, nullptr, settings);
        }
    }
    if (new_dc == nullptr) return fail(355, MB_ICONERROR);

    const int started = StartDocW(new_dc, &document_info);
    // The two pointers lead into strings local to this method, and document_info outlives them.
    document_info.lpszDocName = nullptr;
    document_info.lpszOutput = nullptr;
    if (started <= 0) {
        // The spooler has no document yet, so deleting the context is enough; the later failures
        // must call AbortDoc first.
        DeleteDC(new_dc);
        return fail(started == SP_OUTOFDISK ? 354 : started == SP_OUTOFMEMORY ? 356 : 355, MB_ICONERROR);
    }
    if (owner_window != nullptr) {
        ShowPrintProgress(owner_window, true, document_name);
        // A box that could not be made was not counted, so this way out needs no hide, unlike the
        // one for failed fonts.
        if (progress_box == nullptr) {
            AbortDoc(new_dc);
            DeleteDC(new_dc);
            return fail(356, MB_ICONERROR);
        }
    }
    if (!make_fonts(new_dc)) {
        AbortDoc(new_dc);
        // end_fonts_and_dc works on the member, so the context is handed to it here. It also
        // deletes the one font that may have been made.
        dc = new_dc;
        end_fonts_and_dc();
        if (owner_window != nullptr) ShowPrintProgress(nullptr, false, nullptr);
        return fail(355, MB_ICONERROR);
    }
    dc = new_dc;
    // Needs both the device context and the normal font, whose height sets the number of lines on
    // the page.
    set_geometry();
    if (owner_window != nullptr) SetAbortProc(dc, PrintAbortProc);
    abort_flag = false;
    return dc;
}

// Both fonts are an eighth of an inch high, which is 9 points: at 600 dots per inch the height is
// 75. If only one can be made, the result is false and its handle stays for delete_fonts.
bool CPrintJob::make_fonts(HDC page)
{
    LOGFONTA font = {};
    font.lfHeight = GetDeviceCaps(page, LOGPIXELSY) / 8;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = FF_SWISS;
    std::strcpy(font.lfFaceName, "Arial");
    normal_font = CreateFontIndirectA(&font);
    font.lfWeight = FW_SEMIBOLD;
    bold_font = CreateFontIndirectA(&font);
    return normal_font != nullptr && bold_font != nullptr;
}

// Prepares a device context given by the caller, with fonts and geometry but without starting a
// document. No collecting of page texts begins here. On false the member already holds the new
// page.
bool CPrintJob::AttachPage(HDC page)
{
    DiscardPageTexts(dc);
    // The old fonts go first, since make_fonts overwrites their handles.
    delete_fonts();
    dc = page;
    if (page == nullptr || !make_fonts(page)) return false;
    set_geometry();
    return true;
}

void CPrintJob::delete_fonts()
{
    if (normal_font != nullptr) DeleteObject(normal_font);
    if (bold_font != nullptr) DeleteObject(bold_font);
    normal_font = nullptr;
    bold_font = nullptr;
}

// Margins count from the edge of the paper, but device positions start at the printable area, so
// the strip the printer cannot reach is subtracted on each side. At 600 dots per inch a margin of
// 500 is 300 dots; with an offset of 100 the left edge is 200. A margin narrower than the strip
// gives 0.
void CPrintJob::set_geometry()
{
    const int page_width = GetDeviceCaps(dc, PHYSICALWIDTH);
    const int page_height = GetDeviceCaps(dc, PHYSICALHEIGHT);
    const int offset_x = GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int offset_y = GetDeviceCaps(dc, PHYSICALOFFSETY);
    const int width = GetDeviceCaps(dc, HORZRES);
    const int height = GetDeviceCaps(dc, VERTRES);
    const int dpi_x = GetDeviceCaps(dc, LOGPIXELSX);
    const int dpi_y = GetDeviceCaps(dc, LOGPIXELSY);
    const int strip_right = page_width - width - offset_x;
    const int strip_bottom = page_height - height - offset_y;
    auto device = [](int margin, int dpi) { return static_cast<int>(static_cast<float>(margin) * dpi / 1000.0f); };
    left = std::max(0, device(margin_left, dpi_x) - offset_x);
    top = std::max(0, device(margin_top, dpi_y) - offset_y);
    const int right_inset = std::max(0, device(margin_right, dpi_x) - strip_right);
    const int bottom_inset = std::max(0, device(margin_bottom, dpi_y) - strip_bottom);
    // The last column inside the margin: with a width of 4900 and an inset of 200 it is 4699.
    right = width - right_inset - 1;
    TEXTMETRICA metrics = {};
    {
        tdr::utility::selection font(dc, normal_font);
        GetTextMetricsA(dc, &metrics);
    }
    // A failed measurement must not leave 0 here, as the next line divides by it.
    line_height = metrics.tmHeight > 0 ? metrics.tmHeight : 1;
    // Lines count from 0, and only whole ones are taken: 6000 dots at 75 each hold 80 lines, so
    // the last is 79.
    last_line = (height - bottom_inset - top) / line_height - 1;
}

// Measures whichever font is selected at the moment, so the result changes when the caller selects
// another.
int CPrintJob::GetAverageCharWidth() const
{
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    return metrics.tmAveCharWidth;
}

int CPrintJob::StartPage()
{
    // A cancelled job starts no further page. The negative result is meant to be passed on to
    // ReportError, like those of the spooler.
    if (owner != nullptr && !PrintAbortProc(dc, 0)) return SP_APPABORT;
    const int started = ::StartPage(dc);
    if (started > 0) BeginPageTexts(dc, PageArea());
    return started;
}

// The right and bottom edges of a RECT lie just outside it, hence the added 1 on the last column
// and the last line.
RECT CPrintJob::PageArea() const { return {left, top, right + 1, top + (last_line + 1) * line_height}; }

int CPrintJob::EndPage()
{
    // The waiting texts are drawn now because they must reach the device before the page is
    // closed.
    EndPageTexts(dc);
    const int result = ::EndPage(dc);
    if (owner != nullptr && !PrintAbortProc(dc, 0)) return SP_APPABORT;
    return result;
}

void CPrintJob::end_fonts_and_dc()
{
    DiscardPageTexts(dc);
    // The context goes before the fonts, because a font still selected into a context cannot be
    // deleted.
    if (dc != nullptr) DeleteDC(dc);
    dc = nullptr;
    delete_fonts();
}

bool CPrintJob::collect_pdf_output()
{
    // The printer may go on writing after EndDoc has returned, so the output is polled. The thread
    // sleeps between looks and the method returns as soon as a complete file is there.
    for (DWORD waited = 0; waited <= pdf_wait_ms; waited += pdf_poll_ms) {
        if (pdf_folder.empty()) {
            if (complete_pdf(pdf_file)) return true;
        } else {
            for (const auto& name : pdf_files_in(pdf_folder)) {
                // A file counts only if it was not in the folder before the document began and its
                // name fits the document. An incomplete one is passed over and looked at again in
                // the next round.
                if (std::find(pdf_files_before.begin(), pdf_files_before.end(), name) != pdf_files_before.end()) continue;
                if (!named_after(name, document_name)) continue;
                const std::string path = pdf_folder + "\\" + name;
                if (!complete_pdf(path)) continue;
                // The copy flag lets the target lie on another drive. A failed move ends the wait
                // at once, since the file was complete and more time would not help.
                if (MoveFileExA(path.c_str(), pdf_file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) return true;
                tdr::utility::log_error("The PDF printer's file " + path + " could not be moved to " + pdf_file, __FILE__, __LINE__);
                return false;
            }
        }
        Sleep(pdf_poll_ms);
    }
    tdr::utility::log_error("The PDF printer delivered no complete file for " + std::string(document_name), __FILE__, __LINE__);
    return false;
}

// Closes good documents as well as failed ones: a positive result leads to EndDoc, anything else
// or a cancel to AbortDoc. After that the order is fixed: release the context, collect the PDF,
// mail it, restore the printer, close the box.
void CPrintJob::ReportError(int result)
{
    auto tell = [this](int failure) {
        std::string text;
        // A cancel may reach this point as some other spooler code, so the flag is asked too and
        // the user is told of the cancel.
        if (failure == SP_APPABORT || failure == SP_USERABORT || abort_flag)
            text = tdr::utility::load_language_text(357);
        else if (failure == SP_OUTOFDISK)
            text = tdr::utility::load_language_text(354);
        else if (failure == SP_OUTOFMEMORY)
            text = tdr::utility::load_language_text(356);
        else
            text = tdr::utility::load_language_text(355) + ", code: " + std::to_string(failure);
        if (text.size() > 259) text.resize(259);
        if (owner != nullptr) MessageBoxA(tdr::utility::acting_window(owner), text.c_str(), print_caption, MB_OK);
    };
    bool ended_well = false;
    if (result > 0 && !abort_flag) {
        // The spooler may still refuse the whole document at its end; that is told like a failed page.
        const int ended = EndDoc(dc);
        ended_well = ended > 0;
        if (!ended_well) tell(ended);
    } else {
        tell(result);
        AbortDoc(dc);
    }
    end_fonts_and_dc();
    const bool to_pdf = mail_after_printing || print_to_pdf;
    // Done before RestorePrinter, which clears the path. A PDF that never arrives turns a good end
    // into a failure, and this also stops the mailing.
    if (ended_well && to_pdf && !pdf_file.empty() && !collect_pdf_output()) {
        ended_well = false;
        if (owner != nullptr) ShowMessageBox(nullptr, print_caption, owner, 355, MB_ICONERROR, pdf_file.c_str());
    }
    // Only a document that came out whole is mailed; a cancelled one would go without its report.
    if (mail_after_printing && ended_well) MailReport(owner, pdf_file.c_str(), attachment_name.c_str(), nullptr, nullptr, nullptr, nullptr);
    // Comes after the mailing because it deletes the mailed file and empties the attachment's
    // name.
    if (to_pdf) RestorePrinter();
    // After a cancel the button has already closed the box and enabled the owner.
    if (!abort_flag && owner != nullptr) ShowPrintProgress(nullptr, false, nullptr);
    owner = nullptr;
}

// Ends a document without EndDoc, mail or message, for callers that leave before they have a
// result to report.
void CPrintJob::AbandonDocument()
{
    if (dc != nullptr) AbortDoc(dc);
    end_fonts_and_dc();
    if (mail_after_printing || print_to_pdf) RestorePrinter();
    if (!abort_flag && owner != nullptr) ShowPrintProgress(nullptr, false, nullptr);
    owner = nullptr;
}

print_document_guard::~print_document_guard()
{
    // An early return or an exception between the start and end() leads here, so the spooler is
    // not left with an open document.
    if (!ended_) job_.AbandonDocument();
}

void print_document_guard::end(int result)
{
    // Set before the report, so that an exception thrown by it does not make the destructor
    // abandon the same document again.
    ended_ = true;
    job_.ReportError(result);
}
