#pragma once
// A device context of the run's PDF printer, in portrait or landscape, without a document: a
// metafile made on it draws a page of the printer's resolution and paper, and nothing is printed.

#include <tdr/utility/print_job.h>
#include <tdr/utility/testing/page_check.h>
#include <tdr/utility/testing/print_queue.h>

#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

namespace tdr {
namespace testing {

class printer_device {
public:
    // Null when the run has no print server.
    explicit printer_device(bool landscape)
    {
        std::string name = pdf_queue();
        if (name.empty()) return;
        HANDLE printer = nullptr;
        if (!OpenPrinterA(&name[0], &printer, nullptr)) return;
        const LONG size = DocumentPropertiesA(nullptr, printer, &name[0], nullptr, nullptr, 0);
        if (size > 0) {
            std::vector<char> block(static_cast<std::size_t>(size));
            auto* mode = reinterpret_cast<DEVMODEA*>(block.data());
            if (DocumentPropertiesA(nullptr, printer, &name[0], mode, nullptr, DM_OUT_BUFFER) == IDOK) {
                mode->dmFields |= DM_ORIENTATION;
                mode->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
                DocumentPropertiesA(nullptr, printer, &name[0], mode, mode, DM_IN_BUFFER | DM_OUT_BUFFER);
                dc_ = CreateDCA("WINSPOOL", name.c_str(), nullptr, mode);
            }
        }
        ClosePrinter(printer);
    }
    ~printer_device()
    {
        if (dc_ != nullptr) DeleteDC(dc_);
    }
    printer_device(const printer_device&) = delete;
    printer_device& operator=(const printer_device&) = delete;

    HDC dc() const { return dc_; }

private:
    HDC dc_ = nullptr;
};

// Page margins as Page Setup keeps them, in thousandths of an inch from the paper's edges.
struct page_margins {
    const char* name;
    int left, right, top, bottom;
};

// None (the printer's own edge), Page Setup's first ones, a wider left than right as a user sets
// them, and wide ones all round.
inline const std::vector<page_margins>& margin_cases()
{
    static const std::vector<page_margins> cases = {{"none", 0, 0, 0, 0},
                                                    {"Page Setup's first", 150, 150, 150, 150},
                                                    {"left 1 in, right 0.5 in", 1000, 500, 500, 500},
                                                    {"1.5 in all round", 1500, 1500, 1500, 1500}};
    return cases;
}

// The job draws on the page (a metafile made on a printer) with the margins; false when its
// fonts cannot be made.
inline bool use_margins(CPrintJob& job, HDC page, const page_margins& m)
{
    job.margin_left = m.left;
    job.margin_right = m.right;
    job.margin_top = m.top;
    job.margin_bottom = m.bottom;
    if (!job.AttachPage(page)) return false;
    SelectObject(page, job.normal_font);
    return true;
}

// What a reader of the job's page would find wrong (layout_faults), a line each; empty for a
// page in order. Ends the recording.
inline std::string page_faults(emf_recorder& emf, const CPrintJob& job)
{
    std::string all;
    for (const auto& f : layout_faults(drawn_boxes(emf), job.PageArea())) all += f + "\n";
    return all;
}

} // namespace testing
} // namespace tdr
