#pragma once
// The full-page graph of one selected pump: the performance graph framed on a whole page, the
// pump's note, the catalog logo and a title block of five rows at the bottom.

#include <tdr/pumpcatalog/printing/pump_printout.h>

#include <vector>

class PumpBigGraphPrintout : public PumpPrintout {
public:
    PumpBigGraphPrintout(CPumpReport* job, pump_ptr pump, criteria_ptr criteria, catalog_ptr catalog,
                         PumpAnalyzer* analyzer, const std::vector<unsigned char>& logo,
                         const tdr::pump_catalog::configured_pump& configured);
    ~PumpBigGraphPrintout() override;

    // One page on the job's started document. Of the texts only the selection file name (text
    // 2) is printed; the owner is not used.
    int print(const CGraphSpec& spec, HWND owner, const char* text1, const char* text2, const char* text3) override;

private:
    std::vector<unsigned char> logo;
};
