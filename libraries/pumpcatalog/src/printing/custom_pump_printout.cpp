/*
 * Prints a custom report by writing its data to a database and starting a separate report program
 * on it. The print method picks a configuration by report kind, then writes the selection's rows,
 * the graph image and the header text. The ids of what was written gather in one object, which is
 * handed to the program at the end. A guard deletes the rows when the method ends, so they exist
 * only until it returns.
 */
#include <tdr/pumpcatalog/printing/custom_pump_printout.h>

#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/rendering/graph_to_image.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>
#include <tdr/utility/logging.h>

#include <locale>
#include <sstream>

using tdr::pump_catalog::serialization::custom_print_db;
using tdr::pump_catalog::serialization::custom_print_ids;

namespace {

// Deletes the printout's rows when it leaves, whatever ended it.
class row_deletion {
public:
    row_deletion(const custom_print_db& database, const custom_print_ids& ids) : database_(database), ids_(ids) {}
    ~row_deletion()
    {
        // An exception leaving a destructor would end the process, so a failed deletion is logged
        // and the printout's own result or error stands.
        try {
            database_.delete_rows(ids_);
        } catch (const std::exception& e) {
            tdr::utility::log_error(std::string("The custom printout's rows could not be deleted: ") + e.what(),
                                    __FILE__, __LINE__);
        }
    }
    row_deletion(const row_deletion&) = delete;
    row_deletion& operator=(const row_deletion&) = delete;

private:
    const custom_print_db& database_;
    // A reference, not a copy: ids filled in after the guard was made are deleted too.
    const custom_print_ids& ids_;
};

} // namespace

std::string viscosity_correction_text(const tdr::pump_catalog::calcs::configured_hydraulics& hydraulics)
{
    const auto& factors = hydraulics.viscosity_corrections;
    std::ostringstream text;
    // The classic locale keeps a decimal point whatever the global locale is. Precision 3 means
    // significant digits, so 0.98765 prints as 0.988; an unset factor prints as 1.
    text.imbue(std::locale::classic());
    text.precision(3);
    text << "Flow x " << factors.flow_factor.value_or(1.0) << " Head x " << factors.head_factor.value_or(1.0)
         << " Eff x " << factors.efficiency_factor.value_or(1.0);
    return text.str();
}

custom_pump_printout::custom_pump_printout(CPumpReport* job, pump_ptr pump, criteria_ptr criteria, catalog_ptr catalog,
                                           const tdr::pump_catalog::rendering::analysis_view* analyzer,
                                           const tdr::pump_catalog::configured_pump& configured, const Units& units,
                                           const std::string& connect_string)
    : PumpPrintout(job, std::move(pump), std::move(criteria), std::move(catalog), analyzer, configured),
      database(std::make_shared<custom_print_db>(units, connect_string))
{
}

custom_pump_printout::~custom_pump_printout() = default;

int custom_pump_printout::print(const CGraphSpec& graph_spec, HWND owner, const char* text1, const char*, const char*)
{
    const auto& config = job->report_kind == 1 ? catalog->print_data.print_config_datasheet
                                               : catalog->print_data.print_config_big_graph;
    const tdr::pump_catalog::custom_pump_print_config definition = config;

    custom_headers.emplace_back("ProgramVersion", text1 != nullptr ? text1 : "VORTANO");
    custom_headers.emplace_back("ViscosityCorrection", viscosity_correction_text(*hydraulics));

    const ::Motor motor = configured.motor ? *configured.motor : ::Motor();
    // Whatever is written goes again, however the printout ends.
    custom_print_ids ids;
    // Declared after the ids, so it is destroyed before them and can still read them.
    const row_deletion deletion(*database, ids);
    database->write_database(ids, criteria, criteria->get_fluid(), motor, pump, custom_headers, configured,
                             catalog->flags);

    CGraphSpec spec(graph_spec);
    spec.SetDpi(definition.dpi, true);
    // Pixels are inches times dpi with the fraction cut off: 6.5 inches at 300 dpi give 1950.
    const unsigned width = static_cast<unsigned>(definition.dpi * definition.graph_x_inches);
    const unsigned height = static_cast<unsigned>(definition.dpi * definition.graph_y_inches);
    try {
        ids.graph = database->write_graph(tdr::pump_catalog::rendering::render_graph_to_image(
            *pump, *criteria, configured, analyzer, spec, width, height, 0));
    } catch (const std::invalid_argument& e) {
        // Adds context for the caller. The rows written so far are deleted while this exception
        // unwinds.
        throw std::runtime_error(std::string("The graph of the custom printout cannot be made: ") + e.what());
    }
    ids.header = database->write_header(job->company + "\n" + job->name + "\n" + job->additional_information);

    std::string printer = job->printer_name();
    // At most 255 bytes of the printer name reach the report program.
    if (printer.size() > 255) printer.resize(255);
    return database->run_report_program(ids, *catalog, definition.exe_name, report_output, job->print_to_pdf != 0,
                                        printer, owner);
}
