#pragma once
// The Print Report command behind "Print List...", "Print Data Sheet...", "Print Graph...",
// "E-mail Data Sheet..." and "E-mail Graph...": the dialog for the header texts and options,
// then the list report, the data sheet, the full-page graph or the catalog's own report
// program, all on the program's print job.

#include <windows.h>

#include <string>

class PumpAnalyzer;

// 0 when the dialog was cancelled or the document did not start, 1 after a printout of the
// program's own, the custom printout's result after the catalog's report program. The analyzer
// is the graph window's (none for the list); the third argument is not read.
int PrintPumpReport(HWND owner, int command, LPARAM unused, PumpAnalyzer* analyzer);

INT_PTR CALLBACK PrintReportDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The catalog's report program for the current report kind: header values asked for, rows
// written, the program run, its PDF saved or mailed. The printout's result; 0 when the header
// dialog was cancelled, the PDF was not saved or mailed, or something failed (then said).
int RunCustomPrintout(HWND owner, const std::string& selection, const std::string& program_text,
                      PumpAnalyzer* analyzer);
