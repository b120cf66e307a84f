#include <tdr/pumpcatalog/printing/pump_report.h>

#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/configuration/options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include <cstring>

CPumpReport::CPumpReport(bool skip_setup) : CPrintJob(skip_setup) {}

std::string make_pdf_file_name(const tdr::pump_catalog::CPump& pump,
                               const tdr::pump_catalog::calcs::configured_hydraulics& hydraulics,
                               const CLanguage& language, bool data_sheet)
{
    std::string name = pump.props.mfg_type + "  " + pump.props.size;
    const int stages = hydraulics.options ? hydraulics.options->stage_count() : 1;
    if (stages > 1) name += "-" + std::to_string(stages);
    name += "  " + std::to_string(tdr::pump_catalog::speed_to_rpm(hydraulics.curve.get_speed()));
    if (!pump.props.vendor_id.empty()) name += " " + language.GetStdString(278) + ": " + pump.props.vendor_id;
    name += data_sheet ? " DATA SHEET.PDF" : " GRAPH.PDF";
    // The texts come from catalogs; a name that holds a path or stream separator must not
    // reach the file system as one.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 32 || std::strchr("\\/:*?\"<>|", c) != nullptr) c = '_';
    return name;
}
