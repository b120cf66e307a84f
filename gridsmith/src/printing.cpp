/*
 * Lets the user choose a printer and prints laid-out pages on it through GDI. One shared
 * printer_object holds the names and device settings of the current printer, filled from the
 * default printer on first use and updated from the print dialog. PrintTable shows that dialog
 * first, opens a device context with the resulting settings, has the layout callback build pages
 * from measurements taken on that context, shortens texts that do not fit, and then draws page by
 * page. Layout positions are in twips, 1440 to the inch, and printer_page converts them to device
 * pixels.
 */
#include <gridsmith/printing.h>

#include <gridsmith/program.h>

#include "diagnostics.h"

#include <commdlg.h>
#include <winspool.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

namespace gridsmith {

namespace {

std::string upper(std::string text)
{
    if (!text.empty()) CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// Handles of the spooler, GDI and global memory, released however the printout ends.
template <typename Handle, typename Result, Result(WINAPI* release)(Handle)>
struct handle_release {
    // The parameter is a plain pointer so that one template serves all these handle kinds; the
    // cast restores the type the release function expects.
    void operator()(void* handle) const
    {
        if (handle) release(static_cast<Handle>(handle));
    }
};
using printer_handle = std::unique_ptr<void, handle_release<HANDLE, BOOL, ClosePrinter>>;
using global_block = std::unique_ptr<void, handle_release<HGLOBAL, HGLOBAL, GlobalFree>>;
using dc_holder = std::unique_ptr<HDC__, handle_release<HDC, BOOL, DeleteDC>>;
using font_holder = std::unique_ptr<HFONT__, handle_release<HGDIOBJ, BOOL, DeleteObject>>;

// The print dialog takes its records as movable global memory. The caller owns the returned block
// and has to free it.
HGLOBAL copy_to_global(const void* data, std::size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) throw std::runtime_error("no memory for the print dialog");
    void* target = GlobalLock(block);
    if (!target) {
        // No holder owns the block yet, so it is freed by hand before the throw.
        GlobalFree(block);
        throw std::runtime_error("the print dialog's memory cannot be locked");
    }
    std::memcpy(target, data, size);
    GlobalUnlock(block);
    return block;
}

// A null or unlockable block gives an empty result. GlobalSize may exceed the size asked for at
// allocation, so extra bytes can follow the record.
std::vector<unsigned char> copy_from_global(HGLOBAL block)
{
    std::vector<unsigned char> bytes;
    if (!block) return bytes;
    const SIZE_T size = GlobalSize(block);
    const void* source = GlobalLock(block);
    if (!source) return bytes;
    bytes.assign(static_cast<const unsigned char*>(source), static_cast<const unsigned char*>(source) + size);
    GlobalUnlock(block);
    return bytes;
}

// The standard DEVNAMES record: four offsets in characters, then the driver, device and port names.
std::vector<unsigned char> printer_names(const std::string& driver, const std::string& device, const std::string& port)
{
    // The names follow the record one after the other, each with a terminator. With the 8-byte
    // record, an 8-character driver and 5-character device and port, the names start at 8, 17 and
    // 23 and the block is 29 bytes long.
    const std::size_t driver_at = sizeof(DEVNAMES), device_at = driver_at + driver.size() + 1,
                      port_at = device_at + device.size() + 1, size = port_at + port.size() + 1;
    // The offsets are stored in 16 bits.
    if (size > 0xFFFF) throw std::runtime_error("the printer's names are too long");
    // The zero fill supplies the terminators, as only the characters are copied in.
    std::vector<unsigned char> bytes(size, 0);
    DEVNAMES names{};
    names.wDriverOffset = static_cast<WORD>(driver_at);
    names.wDeviceOffset = static_cast<WORD>(device_at);
    names.wOutputOffset = static_cast<WORD>(port_at);
    names.wDefault = 0;
    std::memcpy(bytes.data(), &names, sizeof names);
    std::memcpy(bytes.data() + driver_at, driver.c_str(), driver.size());
    std::memcpy(bytes.data() + device_at, device.c_str(), device.size());
    std::memcpy(bytes.data() + port_at, port.c_str(), port.size());
    return bytes;
}

// The name at an offset of a returned DEVNAMES block, bounded by the block.
std::string name_at(const std::vector<unsigned char>& names, WORD offset)
{
    if (offset >= names.size()) return {};
    const auto* start = reinterpret_cast<const char*>(names.data()) + offset;
    // strnlen stops at the end of the block if the name has no terminator.
    return std::string(start, strnlen(start, names.size() - offset));
}

std::vector<std::string> installed_printers()
{
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, count = 0;
    // The first call has no buffer and serves to learn the size needed; its failure is expected.
    EnumPrintersA(flags, nullptr, 4, nullptr, 0, &needed, &count);
    std::vector<std::string> names;
    if (!needed) return names;
    std::vector<unsigned char> buffer(needed);
    if (!EnumPrintersA(flags, nullptr, 4, buffer.data(), needed, &needed, &count))
        throw std::runtime_error("the installed printers cannot be listed: " + error_text(GetLastError()));
    // The strings these records point to lie in the same buffer, so they are copied out before it
    // is freed.
    const auto* info = reinterpret_cast<const PRINTER_INFO_4A*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
        if (info[i].pPrinterName) names.push_back(info[i].pPrinterName);
    return names;
}

// Asks once for the count and once for the values. The capability must be one that returns WORD
// entries, because the buffer is sized for those. An empty result means the driver gave no list,
// which printer_object::set takes as no restriction.
std::vector<WORD> capability_list(const std::string& device, const std::string& port, WORD which, const DEVMODEA* mode)
{
    const int n = DeviceCapabilitiesA(device.c_str(), port.c_str(), which, nullptr, mode);
    if (n <= 0) return {};
    std::vector<WORD> values(static_cast<std::size_t>(n));
    if (DeviceCapabilitiesA(device.c_str(), port.c_str(), which, reinterpret_cast<char*>(values.data()), mode) <= 0)
        return {};
    return values;
}

// A DEVMODE member and the dmFields bit that marks it as in use. The two belong together: a driver
// goes by the bits to tell which members were set.
struct setting_field {
    short DEVMODEA::*member;
    DWORD flag;
};

setting_field field_of(printer_object::setting which)
{
    switch (which) {
    case printer_object::copies: return {&DEVMODEA::dmCopies, DM_COPIES};
    case printer_object::duplex: return {&DEVMODEA::dmDuplex, DM_DUPLEX};
    case printer_object::orientation: return {&DEVMODEA::dmOrientation, DM_ORIENTATION};
    case printer_object::paper_size: return {&DEVMODEA::dmPaperSize, DM_PAPERSIZE};
    case printer_object::print_quality: return {&DEVMODEA::dmPrintQuality, DM_PRINTQUALITY};
    case printer_object::color: return {&DEVMODEA::dmColor, DM_COLOR};
    case printer_object::paper_bin: return {&DEVMODEA::dmDefaultSource, DM_DEFAULTSOURCE};
    }
    throw std::logic_error("unknown printer setting");
}

}  // namespace

// The object is made on the first call and shared by the whole program, so a choice made in one
// printout carries over to the next.
printer_object& Printer()
{
    static printer_object printer;
    return printer;
}

// The next access loads the default printer again.
void printer_object::reset()
{
    loaded_ = false;
    device_.clear();
    driver_.clear();
    port_.clear();
    settings_.clear();
}

void printer_object::ensure_loaded()
{
    if (loaded_) return;
    // Set before the attempt, so a missing or failing default printer is not looked up again at
    // each access. A later make_current or reset still changes the state.
    loaded_ = true;
    DWORD size = 0;
    // With no buffer the call just reports the length needed, terminator included.
    GetDefaultPrinterA(nullptr, &size);
    std::string name;
    if (size > 0) {
        std::vector<char> buffer(size + 1, '\0');
        if (GetDefaultPrinterA(buffer.data(), &size)) name = buffer.data();
    }
    if (!name.empty()) load(name);
}

// Collects everything in locals and assigns the members at the end, so a throw leaves the previous
// printer in place. Driver and port stay empty when the spooler does not give them.
void printer_object::load(const std::string& device)
{
    // Opening the printer also loads the spooler, which a printer DC needs under Wine.
    HANDLE opened = nullptr;
    if (!OpenPrinterA(const_cast<char*>(device.c_str()), &opened, nullptr))
        throw std::runtime_error("the printer " + device + " cannot be opened: " + error_text(GetLastError()));
    // Closes the printer on every way out from here on.
    const printer_handle printer(opened);
    std::string driver, port;
    DWORD needed = 0;
    GetPrinterA(opened, 2, nullptr, 0, &needed);
    if (needed) {
        std::vector<unsigned char> buffer(needed);
        if (GetPrinterA(opened, 2, buffer.data(), needed, &needed)) {
            const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
            if (info->pDriverName) driver = info->pDriverName;
            if (info->pPortName) port = info->pPortName;
        }
    }
    std::vector<unsigned char> settings;
    char* name = const_cast<char*>(device.c_str());
    // The size covers the driver's private data behind the public DEVMODE, which is why the
    // settings are kept as raw bytes and not as a plain struct.
    const LONG size = DocumentPropertiesA(nullptr, opened, name, nullptr, nullptr, 0);
    if (size > 0) {
        settings.assign(static_cast<std::size_t>(size), 0);
        if (DocumentPropertiesA(nullptr, opened, name, reinterpret_cast<DEVMODEA*>(settings.data()), nullptr,
                                DM_OUT_BUFFER) < 0)
            settings.clear();
    }
    // Nothing below can fail, so names and settings change together.
    device_ = device;
    driver_ = driver;
    port_ = port;
    settings_ = std::move(settings);
    loaded_ = true;
}

// The reference points into settings_, so it must not be kept across a call to load or reset.
DEVMODEA& printer_object::mode()
{
    ensure_loaded();
    if (settings_.size() < sizeof(DEVMODEA)) {
        // No settings from the driver: a bare record of the standard size.
        settings_.assign(sizeof(DEVMODEA), 0);
        auto* m = reinterpret_cast<DEVMODEA*>(settings_.data());
        lstrcpynA(reinterpret_cast<char*>(m->dmDeviceName), device_.c_str(), CCHDEVICENAME);
        m->dmSpecVersion = DM_SPECVERSION;
        m->dmSize = sizeof(DEVMODEA);
    }
    return *reinterpret_cast<DEVMODEA*>(settings_.data());
}

const std::string& printer_object::device_name()
{
    ensure_loaded();
    return device_;
}

const std::string& printer_object::driver_name()
{
    ensure_loaded();
    return driver_;
}

const std::string& printer_object::port()
{
    ensure_loaded();
    return port_;
}

// On failure the problem is logged and the earlier printer stays current, since load changes the
// members last.
bool printer_object::make_current(const std::string& device)
{
    try {
        load(device);
        return true;
    } catch (const std::exception& e) {
        log_problem(e.what());
        return false;
    }
}

const DEVMODEA* printer_object::settings() { return &mode(); }

// Reads the member without looking at its dmFields bit, so the result can be 0 where the driver
// filled nothing in.
short printer_object::get(setting which) { return mode().*field_of(which).member; }

// Checks the value against what the device reports before storing it. On false the settings are
// unchanged.
bool printer_object::set(setting which, short value)
{
    DEVMODEA& m = mode();
    auto listed = [&](WORD capability) {
        const std::vector<WORD> values = capability_list(device_, port_, capability, &m);
        return values.empty() || std::find(values.begin(), values.end(), static_cast<WORD>(value)) != values.end();
    };
    bool valid = false;
    switch (which) {
    case copies: {
        // A result of zero or less means the driver gives no limit; then any count from 1 up is
        // accepted.
        const int most = DeviceCapabilitiesA(device_.c_str(), port_.c_str(), DC_COPIES, nullptr, &m);
        valid = value >= 1 && (most <= 0 || value <= most);
        break;
    }
    case duplex:
        // One-sided printing needs no support from the device; both two-sided modes do.
        valid = value == DMDUP_SIMPLEX ||
                ((value == DMDUP_VERTICAL || value == DMDUP_HORIZONTAL) &&
                 DeviceCapabilitiesA(device_.c_str(), port_.c_str(), DC_DUPLEX, nullptr, &m) == 1);
        break;
    case orientation: valid = value == DMORIENT_PORTRAIT || value == DMORIENT_LANDSCAPE; break;
    case paper_size: valid = value > 0 && listed(DC_PAPERS); break;
    // Positive values are a resolution in dots per inch. The negative ones from DMRES_HIGH (-4) to
    // DMRES_DRAFT (-1) are the standard quality levels.
    case print_quality: valid = value > 0 || (value >= DMRES_HIGH && value <= DMRES_DRAFT); break;
    case color: valid = value == DMCOLOR_MONOCHROME || value == DMCOLOR_COLOR; break;
    case paper_bin: valid = value > 0 && listed(DC_BINS); break;
    }
    if (!valid) return false;
    const setting_field f = field_of(which);
    m.*f.member = value;
    // Without its bit the driver may ignore the new value.
    m.dmFields |= f.flag;
    return true;
}

// Shows the print dialog and copies a confirmed choice into the shared printer_object. Returns
// false on cancel or dialog failure, and the printer is then left as it was.
bool PrinterSetup::ShowPrinter(HWND owner, DWORD flags)
{
    printer_object& printer = Printer();
    // The dialog is preset with the printer's name, portrait and its duplex setting only.
    DEVMODEA preset{};
    lstrcpynA(reinterpret_cast<char*>(preset.dmDeviceName), printer.device_name().c_str(), CCHDEVICENAME);
    preset.dmSpecVersion = DM_SPECVERSION;
    preset.dmSize = sizeof(DEVMODEA);
    preset.dmFields = DM_ORIENTATION | DM_DUPLEX;
    preset.dmOrientation = DMORIENT_PORTRAIT;
    preset.dmDuplex = printer.get(printer_object::duplex);
    // 0 is not a duplex mode; the valid values start at DMDUP_SIMPLEX, which is 1.
    if (preset.dmDuplex == 0) preset.dmDuplex = DMDUP_SIMPLEX;

    global_block mode(copy_to_global(&preset, sizeof preset));
    const std::vector<unsigned char> names_record =
        printer_names(printer.driver_name(), printer.device_name(), printer.port());
    global_block names(copy_to_global(names_record.data(), names_record.size()));

    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hDevMode = mode.get();
    dialog.hDevNames = names.get();
    dialog.Flags = flags;
    const BOOL confirmed = PrintDlgA(&dialog);
    // The dialog may have replaced either block: its handles are the ones to read and free.
    mode.release();
    // The release before this matters: reset alone would free the old handle, which is the very
    // same block when the dialog did not replace it.
    mode.reset(dialog.hDevMode);
    names.release();
    names.reset(dialog.hDevNames);
    if (!confirmed) {
        // The code is zero when the user just cancelled, so a plain cancel is not logged.
        if (const DWORD problem = CommDlgExtendedError())
            log_problem("the print dialog failed: code " + std::to_string(problem));
        return false;
    }

    std::vector<unsigned char> chosen = copy_from_global(mode.get());
    // Padding with zeros makes a short block large enough to be read as a DEVMODEA.
    if (chosen.size() < sizeof(DEVMODEA)) chosen.resize(sizeof(DEVMODEA), 0);
    const auto& settings = *reinterpret_cast<const DEVMODEA*>(chosen.data());

    // The device-settings record holds at most 31 characters of the name; the printer-names
    // block holds it whole.
    std::string device;
    const std::vector<unsigned char> chosen_names = copy_from_global(names.get());
    if (chosen_names.size() >= sizeof(DEVNAMES)) {
        DEVNAMES offsets{};
        std::memcpy(&offsets, chosen_names.data(), sizeof offsets);
        device = name_at(chosen_names, offsets.wDeviceOffset);
    }
    // The shortened name is a fallback for when the names block is missing or holds no device
    // name.
    if (device.empty())
        device = std::string(reinterpret_cast<const char*>(settings.dmDeviceName),
                             strnlen(reinterpret_cast<const char*>(settings.dmDeviceName), CCHDEVICENAME));

    const std::string wanted = upper(device);
    // The printer is switched before the settings are stored, because loading replaces all
    // settings and set checks values against the current device. The same printer is not loaded
    // again. A name that matches no installed printer leaves the current one in place.
    if (wanted != upper(printer.device_name()))
        for (const auto& installed : installed_printers())
            if (upper(installed) == wanted) printer.make_current(installed);

    const std::pair<printer_object::setting, short> chosen_settings[] = {
        {printer_object::copies, settings.dmCopies},
        {printer_object::duplex, settings.dmDuplex},
        {printer_object::orientation, settings.dmOrientation},
        {printer_object::paper_size, settings.dmPaperSize},
        {printer_object::print_quality, settings.dmPrintQuality},
        {printer_object::color, settings.dmColor},
        {printer_object::paper_bin, settings.dmDefaultSource},
    };
    // Results are ignored on purpose of the loop: a value that set refuses, such as paper size 0,
    // leaves the current setting as it is and the rest still apply.
    for (const auto& s : chosen_settings) printer.set(s.first, s.second);
    return true;
}

// Returns true when the dialog was confirmed. Exceptions are logged and end as false, so to the
// caller they look like a cancel.
bool CheckOrientation(HWND owner)
{
    try {
        Printer().set(printer_object::orientation, DMORIENT_PORTRAIT);
        // No selection and no page range to offer: the printouts print whole tables.
        PrinterSetup setup;
        // PD_USEDEVMODECOPIESANDCOLLATE leaves the number of copies in the device settings for the
        // driver to carry out, so PrintTable draws each page once.
        return setup.ShowPrinter(owner, PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE);
    } catch (const std::exception& e) {
        log_problem(std::string("printer choice: ") + e.what());
        return false;
    }
}

namespace {

// The printer's page as the layouts see it: twips from the top-left corner of the printable area.
class printer_page {
public:
    // Resolutions are raised to at least 1 so that the conversions never divide by zero.
    explicit printer_page(HDC dc)
        : dc_(dc), dpi_x_(std::max(1, GetDeviceCaps(dc, LOGPIXELSX))), dpi_y_(std::max(1, GetDeviceCaps(dc, LOGPIXELSY)))
    {
    }

    // At 600 dots per inch, 720 twips become 300 pixels. The two axes are converted apart because
    // their resolutions can differ.
    int to_x(int twips) const { return MulDiv(twips, dpi_x_, 1440); }
    int to_y(int twips) const { return MulDiv(twips, dpi_y_, 1440); }
    // VERTRES is the printable height in pixels: 6600 at 600 dots per inch gives 15840 twips.
    int printable_height() const { return MulDiv(GetDeviceCaps(dc_, VERTRES), 1440, dpi_y_); }
    int printable_width() const { return MulDiv(GetDeviceCaps(dc_, HORZRES), 1440, dpi_x_); }

    HFONT font(double points, bool bold)
    {
        // The key is in hundredths of a point, so 9.5 becomes 950 and sizes are compared as whole
        // numbers. Each size and weight is created once and reused.
        const auto key = std::make_pair(static_cast<int>(std::lround(points * 100)), bold);
        auto& held = fonts_[key];
        if (!held) {
            // A negative height asks for the character height without internal leading, which is
            // how point sizes are meant. 10 points at 600 dots per inch give -83.
            const int height = -static_cast<int>(std::lround(points * dpi_y_ / 72.0));
            held.reset(CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                                   "Arial"));
            if (!held) throw std::runtime_error("the printer font cannot be made");
        }
        return held.get();
    }

    int line_height(double points, bool bold)
    {
        HGDIOBJ old = SelectObject(dc_, font(points, bold));
        TEXTMETRICA metrics{};
        const BOOL measured = GetTextMetricsA(dc_, &metrics);
        // The earlier font is put back before the result is checked, so a throw does not leave the
        // context changed.
        SelectObject(dc_, old);
        if (!measured) throw std::runtime_error("the printer font cannot be measured");
        return MulDiv(metrics.tmHeight + metrics.tmExternalLeading, 1440, dpi_y_);
    }

    int text_width(const std::string& text, double points, bool bold)
    {
        HGDIOBJ old = SelectObject(dc_, font(points, bold));
        SIZE size{};
        const BOOL measured = GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc_, old);
        if (!measured) throw std::runtime_error("the printer font cannot be measured");
        return MulDiv(size.cx, 1440, dpi_x_);
    }

    bool draw(const printed_text& t)
    {
        SelectObject(dc_, font(t.points, t.bold));
        // Tabs (the fluid table's version line) go to stops half an inch apart: the font's
        // default stops are narrower than "ProgCtrl", which then ran into the "7" after it.
        int stops = to_x(720);
        // The last argument makes the tab stops count from the start of the text rather than from
        // the page edge. An empty text has no height to return, so it is accepted separately.
        return TabbedTextOutA(dc_, to_x(t.x), to_y(t.y), t.text.c_str(), static_cast<int>(t.text.size()), 1, &stops,
                              to_x(t.x)) != 0 ||
               t.text.empty();
    }

private:
    HDC dc_;
    int dpi_x_, dpi_y_;
    std::map<std::pair<int, bool>, font_holder> fonts_;
};

// Takes the error code from the caller, who has to read it before any other system call can
// replace it.
void report_failure(HWND owner, const std::string& what, DWORD code)
{
    log_problem("printing: " + what + ": " + error_text(code));
    ProgramMessage(owner, "The table could not be printed: " + what + ".\n\n" + error_text(code), MB_OK | MB_ICONERROR);
}

}  // namespace

void FitToPage(std::vector<printed_page>& pages, const page_metrics& page)
{
    // Without a page width or a way to measure, the texts stay as they are.
    if (page.printable_width <= 0 || !page.text_width) return;
    for (auto& p : pages) {
        auto& texts = p.texts;
        for (auto& t : texts) {
            // Texts with TABs are skipped, since the plain width measured here does not include
            // the tab stops used in drawing.
            if (t.text.empty() || t.text.find('\t') != std::string::npos) continue;
            // The layouts set their columns close: a text may end where the next begins.
            int end = page.printable_width;
            // The limit is the nearest text to the right on the same line, in whatever order the
            // texts were added. On a page 10000 wide, a text at 1000 with a neighbour at 3000 must
            // end by 3000.
            for (const auto& other : texts)
                if (&other != &t && other.y == t.y && other.x > t.x && !other.text.empty())
                    end = std::min(end, other.x);
            const auto width = [&](const std::string& text) { return page.text_width(text, t.points, t.bold); };
            if (t.x + width(t.text) <= end) continue;
            // Characters go one at a time from the end, measured together with the dots, until
            // both fit. Blanks before the dots are then removed. If no character fits, the text
            // becomes empty instead of bare dots.
            std::string head = t.text;
            while (!head.empty() && t.x + width(head + "...") > end) head.pop_back();
            while (!head.empty() && head.back() == ' ') head.pop_back();
            t.text = head.empty() ? std::string() : head + "...";
        }
    }
}

// Returns true once the whole document was handed over, and false after a cancel or a reported
// failure. Font problems, and whatever the layout callback throws, reach the caller as exceptions.
bool PrintTable(HWND owner, const std::string& document_name, const page_layout& layout)
{
    if (!CheckOrientation(owner)) return false;
    printer_object& printer = Printer();
    const dc_holder dc(CreateDCA("WINSPOOL", printer.device_name().c_str(), nullptr, printer.settings()));
    if (!dc) {
        report_failure(owner, "the printer " + printer.device_name() + " cannot be used", GetLastError());
        return false;
    }
    printer_page page(dc.get());
    page_metrics metrics;
    metrics.printable_height = page.printable_height();
    metrics.printable_width = page.printable_width();
    // These functions refer to the local page, so the layout must not keep them after it returns.
    metrics.line_height = [&page](double points, bool bold) { return page.line_height(points, bold); };
    metrics.text_width = [&page](const std::string& text, double points, bool bold) {
        return page.text_width(text, points, bold);
    };
    std::vector<printed_page> pages = layout(metrics);
    FitToPage(pages, metrics);
    // Every font is made before the document starts, so a failure cannot leave it half printed.
    for (const auto& p : pages)
        for (const auto& t : p.texts) page.font(t.points, t.bold);

    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    // Must outlive StartDocA, because the document record just points to its characters.
    const std::string name = document_name.empty() ? "Gridsmith" : document_name;
    doc.lpszDocName = name.c_str();
    if (StartDocA(dc.get(), &doc) <= 0) {
        report_failure(owner, "the document could not be started", GetLastError());
        return false;
    }
    for (const auto& p : pages) {
        bool drawn = StartPage(dc.get()) > 0;
        // A new page may come with the device context's defaults again.
        SetBkMode(dc.get(), TRANSPARENT);
        // printer_page::draw gives the top-left corner of each text, which relies on this
        // alignment.
        SetTextAlign(dc.get(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
        for (std::size_t i = 0; drawn && i < p.texts.size(); ++i) drawn = page.draw(p.texts[i]);
        if (!drawn || EndPage(dc.get()) <= 0) {
            // The code is read before AbortDoc, which could replace it. AbortDoc drops the whole
            // document, including pages already drawn.
            const DWORD code = GetLastError();
            AbortDoc(dc.get());
            report_failure(owner, "the printer stopped", code);
            return false;
        }
    }
    if (EndDoc(dc.get()) <= 0) {
        const DWORD code = GetLastError();
        AbortDoc(dc.get());
        report_failure(owner, "the document could not be finished", code);
        return false;
    }
    return true;
}

}  // namespace gridsmith
