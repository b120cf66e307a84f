#pragma once
// The print job every printout goes through: the printer of the next document (default,
// chosen in page set-up, or the PDF printer), the margins kept in the user ini file, and while a
// document prints its device context, fonts and usable area, the progress box and the abort
// handling. A job can also mail the PDF it printed through the user's mail program.
//
// Calling order of one document: optionally MakeMailFile or SetPdfFile, BeginDocument, the pages
// (StartPage/EndPage of the job), then ReportError with the printout's result, always.

#include <windows.h>

#include <string>
#include <vector>

// Module whose resources hold the progress box (dialog 104); the program itself until set.
void SetPrintInstance(HINSTANCE instance);

// Shows (nesting count up, box made at the first) or hides (count down, box gone at 0) the
// progress box. Returns the new count.
int ShowPrintProgress(HWND owner, bool show, const char* text);
BOOL CALLBACK PrintAbortProc(HDC dc, int error);
bool IsPrintAborted();
INT_PTR CALLBACK PrintProgressDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Centred, wrapped at blanks, at most nine lines 1.25 line heights apart. Returns the lines
// drawn, 10 when text was left over.
int DrawCenteredWrappedText(HDC dc, int left, int right, float y, int line_height, const std::string& text);
// Left-aligned, at most three lines a step apart. Returns the lines drawn, 4 when text was left
// over. A word wider than the line is cut where it no longer fits.
int DrawWrappedText(HDC dc, int left, int right, float y, int step, const std::string& text);
// The lines the text takes in that width, wrapped as above, at most max_lines of them: the last
// one ends in dots where text was left over. None for a width of 0 or less.
std::vector<std::string> WrapText(HDC dc, int width, const std::string& text, int max_lines);

// A line of text with its top-left corner at (x, y), in the device context's font and colours.
// Between a job's StartPage and EndPage the texts of the page wait for its end, where each is
// fitted to the page: a text that the one before it on its line runs into moves right behind it
// where there is room; else the one before is shortened with dots, as is a text that would run
// past the right margin; a text that would lie over one placed before it, or outside the margins,
// is left out. Elsewhere (a preview, a device context that only measures) it is drawn at once.
void PageTextOut(HDC dc, int x, int y, const std::string& text);
// The same for a text with tabs, its pieces placed as TabbedTextOut places them. Returns where
// the text ends.
int PageTabbedTextOut(HDC dc, int x, int y, const std::string& text, const std::vector<int>& stops, int origin);
// The job's page calls these; a page drawn on another device context may call them itself.
void BeginPageTexts(HDC dc, const RECT& area);
void EndPageTexts(HDC dc);
void DiscardPageTexts(HDC dc);
// Draws the texts kept so far, before a drawing of another kind (a graph) goes on the page, so
// that the page is drawn in its order; later texts keep clear of them.
void FlushPageTexts(HDC dc);
// A picture of the page (a logo): its texts keep clear of it as of a text drawn already.
void ReservePageArea(HDC dc, const RECT& box);

// The device settings block (a wide DEVMODE) of a named printer as its driver fills it; false
// (null block) when the driver does not answer.
bool GetPrinterDevMode(const char* printer, HGLOBAL* devmode);

// The names under which the PDF printer is sought, in order: the ini key "PDF Printers" of
// section "ORVA PRINT", names split at '|'.
constexpr const char* default_pdf_printer_names = "PDF-XChange 3.0|PDF-XChange DE";

class CPrintJob;

// Ends a started document on every path: with the printout's result through end(), else, when
// an exception leaves the printout, by abandoning it.
class print_document_guard {
public:
    explicit print_document_guard(CPrintJob& job) : job_(job) {}
    ~print_document_guard();
    print_document_guard(const print_document_guard&) = delete;
    print_document_guard& operator=(const print_document_guard&) = delete;
    void end(int result);

private:
    CPrintJob& job_;
    bool ended_ = false;
};

class CPrintJob {
public:
    explicit CPrintJob(bool skip_setup = false);
    virtual ~CPrintJob();
    CPrintJob(const CPrintJob&) = delete;
    CPrintJob& operator=(const CPrintJob&) = delete;

    void ReleasePrinter();
    bool LoadPageSetup(HWND owner, bool use_default_printer, const char* setup_name);
    static int FindPrinter(const char* name, HGLOBAL* devnames, HGLOBAL* devmode);
    void UsePdfPrinter();
    bool SwitchToPdfPrinter();
    void SetPdfFile(const char* path);
    void MakeMailFile(const std::string& attachment_name);
    void RestorePrinter();
    // Deletes the mail file and forgets the PDF file and attachment names, printer unchanged: for
    // a report mailed from output the job did not print itself.
    void DiscardMailFile();

    HDC BeginDocument(HWND owner, const char* document_name);
    bool BeginDocumentNamed(const std::string& document_name);
    // Both run the abort procedure first for a document with an owner: the spooler does not
    // call it while pages go out, and a cancelled job must fail its next page call. The texts of
    // the page are fitted to its margins as the page ends (PageTextOut).
    int StartPage();
    int EndPage();
    // The area the margins leave: left to right, top to the bottom of the last line.
    RECT PageArea() const;
    void ReportError(int result);
    // For a printout that stopped with an exception: aborts the document without a message,
    // hides the progress box (enabling its owner) and puts the ordinary printer back.
    void AbandonDocument();

    HDC GetDC() const { return dc; }
    // Outside a document: the printouts draw on the caller's device context (a metafile, a
    // preview), which the job does not own; null detaches it.
    void AttachDC(HDC other) { dc = other; }
    // Draws the next pages on a device context of a printer's kind that the job does not own (a
    // metafile made on the printer): the job's fonts are made for it, and its page area and lines
    // follow that page and the margins, as for a document. Detach with AttachDC(nullptr).
    bool AttachPage(HDC page);
    int GetAverageCharWidth() const;
    int GetCenterX() const { return left + (right - left) / 2; }
    int GetLineGap() const { return 50; }
    // From one column to the next when a page is laid out in four columns.
    int GetColumnStep() const { return (right - left - 4 * GetLineGap()) / 4 + 50; }

    // 1 when the mail program took the message or the user cancelled it; 0 otherwise, with a
    // message to the owner.
    static int MailReport(HWND owner, const char* file, const char* attachment, const char* subject,
                          const char* note, const char* address, const char* recipient);

    HGLOBAL get_devnames() const { return devnames; }
    bool has_printer() const { return devnames != nullptr; }
    bool has_pdf_printer() const { return pdf_devnames != nullptr; }
    const char* get_document_name() const { return document_name; }
    const std::string& get_pdf_file() const { return pdf_file; }
    const std::string& get_attachment_name() const { return attachment_name; }
    // The printer name of the current device names block; empty without printer.
    std::string printer_name() const;

    unsigned char landscape = 0;
    unsigned char colour = 1;
    unsigned char mail_after_printing = 0;
    unsigned char print_to_pdf = 0;

    HFONT normal_font = nullptr;
    HFONT bold_font = nullptr;
    int top = 0;
    int line_height = 0;
    int left = 0;
    int right = 0;
    int last_line = 0;
    // Thousandths of an inch from the physical page edges.
    int margin_left = 0;
    int margin_top = 0;
    int margin_right = 0;
    int margin_bottom = 0;

private:
    void free_blocks();
    void put_back_saved_blocks();
    void end_fonts_and_dc();
    bool make_fonts(HDC page);
    void delete_fonts();
    bool collect_pdf_output();
    void set_geometry();

    HGLOBAL devnames = nullptr;
    HGLOBAL devmode = nullptr;
    HDC dc = nullptr;
    HWND owner = nullptr;
    DOCINFOW document_info{};
    char document_name[64] = {};
    HGLOBAL pdf_devnames = nullptr;
    HGLOBAL pdf_devmode = nullptr;
    HGLOBAL saved_devnames = nullptr;
    HGLOBAL saved_devmode = nullptr;
    std::string pdf_file;
    std::string attachment_name;
    // The temporary file the system made for the mail file's unique name.
    std::string mail_temp_file;
    // The PDF printer's output folder and the files it held when the document started.
    std::string pdf_folder;
    std::vector<std::string> pdf_files_before;
};
