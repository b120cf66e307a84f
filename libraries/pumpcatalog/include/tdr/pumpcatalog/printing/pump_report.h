#pragma once
// The print job of every pump report page: the print job with the texts of the report header,
// and the name under which a PDF printout of one pump is saved or mailed.

#include <tdr/utility/print_job.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLanguage;
class CPumpSelection;

namespace tdr {
namespace pump_catalog {
class CPump;
namespace calcs {
class configured_hydraulics;
}
} // namespace pump_catalog
} // namespace tdr

class CPumpReport : public CPrintJob {
public:
    // The flag skips the page set-up and the PDF printer's lookup, as for the print job.
    explicit CPumpReport(bool skip_setup = false);

    // The header block at the top of the current page: logo, title band, company, name, date,
    // subject and the information lines. Returns its height, 9 line heights; content starts
    // at row 10. An empty or unrecognised logo prints no logo.
    double PrintHeader(const std::shared_ptr<CPumpSelection>& selection, const std::string& subject,
                       const std::string& title, const std::vector<unsigned char>& logo);
    // The footer on the last line: the left text, and the catalog's name and version at the
    // right edge. Returns the last line.
    int PrintHeaderLines(const std::string& left_text, const std::string& catalog_name,
                         const std::string& catalog_version, const CLanguage& language);

    // Which report prints: 0 the selection list, 1 the data sheet, others the Print Report
    // command's own; the header only tells 0 from the rest.
    std::int32_t report_kind = 0;
    std::string company;
    std::string name;
    // Several lines, separated by CR, LF or CR LF.
    std::string additional_information;
    // Remembered by the Print Report dialog between its runs.
    bool dialog_option = false;
};

// "<type>  <size>[-<stages>]  <rpm>[ <vendor label>: <vendor id>] GRAPH.PDF" (or " DATA SHEET.PDF"),
// with the characters a file name cannot hold replaced by '_'.
std::string make_pdf_file_name(const tdr::pump_catalog::CPump& pump,
                               const tdr::pump_catalog::calcs::configured_hydraulics& hydraulics,
                               const CLanguage& language, bool data_sheet);
