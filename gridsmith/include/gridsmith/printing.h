#pragma once
// Gridsmith's printing: the program's printer with the settings the print dialog chose, the
// dialog itself, and printed pages laid out in twips from the top-left corner of the printable
// area.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace gridsmith {

// The printer the next printout goes to. It outlives each printout, so a choice made in the
// print dialog holds for every editor until the next choice.
class printer_object {
public:
    // The device, driver and port names; empty while no printer is installed.
    const std::string& device_name();
    const std::string& driver_name();
    const std::string& port();
    // Makes the installed printer of that name current, with its own default settings.
    bool make_current(const std::string& device);

    // The settings the print dialog hands over.
    enum setting { copies, duplex, orientation, paper_size, print_quality, color, paper_bin };
    short get(setting which);
    // A value the printer cannot take leaves the setting as it was and returns false.
    bool set(setting which, short value);

    // The device settings a printer DC is made with.
    const DEVMODEA* settings();

    // Forgets the printer; the next use takes the system's default printer again.
    void reset();

private:
    void ensure_loaded();
    void load(const std::string& device);
    DEVMODEA& mode();

    bool loaded_ = false;
    std::string device_, driver_, port_;
    std::vector<unsigned char> settings_;  // DEVMODEA and the driver's private part
};

printer_object& Printer();

// The Windows print dialog, preset from the program's printer. When the user confirms, the
// chosen printer becomes current with the chosen settings and the result is true; false when
// the dialog was cancelled or failed, leaving the printer as it was. Throws when the exchange
// with the dialog fails.
class PrinterSetup {
public:
    bool ShowPrinter(HWND owner, DWORD flags);
};

// Every printout starts here: portrait preset, then the print dialog modal to the editor that
// prints. false: print nothing and say nothing.
bool CheckOrientation(HWND owner);

// One text on a page: its top-left corner in twips.
struct printed_text {
    int x = 0, y = 0;
    std::string text;
    double points = 10;
    bool bold = false;
};

struct printed_page {
    std::vector<printed_text> texts;
};

// What the layout of a printout needs to know of the chosen printer and paper.
struct page_metrics {
    int printable_height = 0;  // twips
    int printable_width = 0;   // twips; 0 where unknown
    // The height of one text line in that font, twips.
    std::function<int(double points, bool bold)> line_height;
    // The width of a text in that font, twips; empty where nothing measures.
    std::function<int(const std::string& text, double points, bool bold)> text_width;
};

// The pages of one printout, laid out for the printer's page.
using page_layout = std::function<std::vector<printed_page>(const page_metrics&)>;

// The layouts place their texts at fixed positions, which a narrow paper or a long name leaves
// too close: each text is shortened with dots where it would run past the printable width or
// into the next text of its line, and left out where it would start beyond the width. Texts
// with tabs are placed by their tab stops and stay as they are.
void FitToPage(std::vector<printed_page>& pages, const page_metrics& page);

// Prints the pages on the program's printer as one document of that name, in "Arial". The
// printer is chosen first (CheckOrientation); a printer fault during the job aborts the
// document and is reported to the user. true when the document reached the spooler.
bool PrintTable(HWND owner, const std::string& document_name, const page_layout& layout);

}  // namespace gridsmith
