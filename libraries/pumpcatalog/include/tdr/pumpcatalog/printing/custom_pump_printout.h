#pragma once
// A printout the catalog's own report program makes: the selection goes into the custom-print
// database as rows, the program prints from them, and the rows go again.

#include <tdr/pumpcatalog/printing/pump_printout.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class Units;

namespace tdr {
namespace pump_catalog {
namespace serialization {
class custom_print_db;
}
} // namespace pump_catalog
} // namespace tdr

class custom_pump_printout : public PumpPrintout {
public:
    using header_pairs = std::vector<std::pair<std::string, std::string>>;

    custom_pump_printout(CPumpReport* job, pump_ptr pump, criteria_ptr criteria, catalog_ptr catalog,
                         const tdr::pump_catalog::rendering::analysis_view* analyzer, const tdr::pump_catalog::configured_pump& configured,
                         const Units& units, const std::string& connect_string);
    ~custom_pump_printout() override;

    void set_custom_headers(const header_pairs& pairs) { custom_headers = pairs; }
    const header_pairs& get_custom_headers() const { return custom_headers; }

    // 1 when the report program ran, 0 when the catalog's folder has no such program. Text 1
    // is the program's name and version. The rows written are deleted on every path once the
    // first is in; failures throw std::exception.
    int print(const CGraphSpec& spec, HWND owner, const char* text1, const char* text2, const char* text3) override;

    // What the report program wrote to its standard output (the PDF when printing to PDF).
    const std::vector<unsigned char>& get_report_output() const { return report_output; }

private:
    std::vector<unsigned char> report_output;
    std::shared_ptr<tdr::pump_catalog::serialization::custom_print_db> database;
    header_pairs custom_headers;
};

// "Flow x Q Head x H Eff x E", each factor to 3 significant digits, 1 when not corrected.
std::string viscosity_correction_text(const tdr::pump_catalog::calcs::configured_hydraulics& hydraulics);
