// Prints two pages of text on the printer the test run set up (VORTANO_PDF_QUEUE), as any
// Windows program prints: a printer DC, a document, pages. The document name is the argument.

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const char* queue = std::getenv("VORTANO_PDF_QUEUE");
    if (argc < 2 || !queue) {
        std::fprintf(stderr, "usage: print_smoke DOCUMENT-NAME, with VORTANO_PDF_QUEUE set\n");
        return 2;
    }
    // As a program finds a printer: through the spooler, which also lists the host's queues.
    HANDLE printer = nullptr;
    if (!OpenPrinterA(const_cast<char*>(queue), &printer, nullptr)) {
        std::fprintf(stderr, "the spooler does not know %s: error %lu\n", queue, GetLastError());
        return 1;
    }
    ClosePrinter(printer);
    HDC dc = CreateDCA("WINSPOOL", queue, nullptr, nullptr);
    if (!dc) {
        std::fprintf(stderr, "no printer DC for %s: error %lu\n", queue, GetLastError());
        return 1;
    }
    DOCINFOA doc = {};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = argv[1];
    int failed = StartDocA(dc, &doc) <= 0;
    for (int page = 1; page <= 2 && !failed; ++page) {
        const std::string text = "Vortano print check, page " + std::to_string(page) + " of 2";
        failed = StartPage(dc) <= 0 ||
                 !TextOutA(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), text.c_str(),
                           static_cast<int>(text.size())) ||
                 EndPage(dc) <= 0;
    }
    if (failed) {
        std::fprintf(stderr, "printing failed: error %lu\n", GetLastError());
        AbortDoc(dc);
    } else if (EndDoc(dc) <= 0) {
        std::fprintf(stderr, "the document did not end: error %lu\n", GetLastError());
        failed = 1;
    }
    DeleteDC(dc);
    return failed;
}
