#pragma once
// The full-page graph of one selected pump: the performance graph framed on a whole page, the
// pump's note, the catalog logo and a title block of five rows at the bottom.

#include <tdr/pumpcatalog/printing/pump_printout.h>

#include <string>
#include <vector>

class Units;

class PumpBigGraphPrintout : public PumpPrintout {
public:
    PumpBigGraphPrintout(CPumpReport* job, pump_ptr pump, criteria_ptr criteria, catalog_ptr catalog,
                         const tdr::pump_catalog::rendering::analysis_view* analyzer, const std::vector<unsigned char>& logo,
                         const tdr::pump_catalog::configured_pump& configured);
    ~PumpBigGraphPrintout() override;

    // One page on the job's started document. Of the texts only the selection file name (text
    // 2) is printed; the owner is not used.
    int print(const CGraphSpec& spec, HWND owner, const char* text1, const char* text2, const char* text3) override;

private:
    // The five rows under the graph, in three columns beside the logo, with the pump's note above.
    void print_title_block(const CGraphSpec& spec, int char_width, int logo_width, const std::string& note,
                           double note_lines, const char* text2);
    // Row 2, right: the air consumption of an air-operated pump, else the speed or speed range.
    std::string speed_or_air_text(const CGraphSpec& spec, const Units& units) const;
    // Row 3, middle: the pump type with its synchronous speed, or "variable speed".
    std::string type_and_speed_text() const;

    std::vector<unsigned char> logo;
};
