#include "print_report.h"

#include "custom_header_values.h"
#include "motor_size_dialog.h"
#include "print_report_ids.h"
#include "program.h"
#include "resource.h"
#include "selection_file.h"
#include "selection_list.h"

#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphwindow/pump_analyzer.h>
#include <tdr/pumpcatalog/printing/custom_pump_printout.h>
#include <tdr/pumpcatalog/printing/data_sheet_printout.h>
#include <tdr/pumpcatalog/printing/pump_big_graph_printout.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/file_names.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/save_file.h>

#include <commdlg.h>

#include <cstring>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

constexpr const char* document_name = "Pump Report";
constexpr const char* custom_print_source = "DSN=VORTANO_CUSTOM_PRINT;";
constexpr int TEXT_FILE_NOT_WRITTEN = 120;
constexpr int TEXT_REPORT_FAILED = 121;
constexpr int TEXT_PRINT_REPORT = 536;

// What a command prints. The job's report_kind field keeps the number, which the printouts read.
enum class report { selection_list = 0, data_sheet = 1, none = 2, graph = 3 };

std::optional<report> report_of(int command)
{
    switch (command) {
    case IDM_PRINT_LIST:
        return report::selection_list;
    case IDM_PRINT_DATA_SHEET:
    case IDM_MAIL_DATA_SHEET:
        return report::data_sheet;
    case IDM_REPORT_NONE:
        return report::none;
    case IDM_PRINT_GRAPH:
    case IDM_MAIL_GRAPH:
        return report::graph;
    default:
        return std::nullopt;
    }
}

report report_of(const CPumpReport& job) { return static_cast<report>(job.report_kind); }

// The graph has a dialog of its own, without the additional information.
int dialog_of(report kind) { return kind == report::graph ? IDD_PRINT_REPORT_GRAPH : IDD_PRINT_REPORT; }

std::string item_text(HWND dialog, int id, std::size_t limit)
{
    std::vector<char> text(limit + 1, '\0');
    GetDlgItemTextA(dialog, id, text.data(), static_cast<int>(text.size()));
    return text.data();
}

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// A multi-line edit breaks lines only at CR LF; the header keeps whatever the user or a file gave.
std::string with_crlf(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// The current selection file's name, empty for a list without file.
std::string selection_name()
{
    const SelectionFileState& file = selection_file();
    return file.no_file || file.file_name == "---" ? std::string() : file.file_name;
}

std::string catalog_file_without_folder(const tdr::pump_catalog::CPumpCatalog& catalog)
{
    const std::string path = catalog.catalog_path.empty() ? catalog.get_file_name() : catalog.catalog_path;
    return tdr::utility::file_name_of(path);
}

void init_dialog(HWND dialog)
{
    CPumpReport& job = print_job();
    const report kind = report_of(job);
    CenterWindow(dialog, GetParent(dialog));
    SetWindowTextA(dialog, GetLanguage().GetStdString(TEXT_PRINT_REPORT).c_str());
    for (const int id : {IDC_REPORT_COMPANY, IDC_REPORT_NAME}) SendDlgItemMessageA(dialog, id, EM_LIMITTEXT, 40, 0);
    SetDlgItemTextA(dialog, IDC_REPORT_COMPANY, job.company.substr(0, 40).c_str());
    SetDlgItemTextA(dialog, IDC_REPORT_NAME, job.name.substr(0, 40).c_str());
    if (kind != report::graph) {
        SendDlgItemMessageA(dialog, IDC_REPORT_INFORMATION, EM_LIMITTEXT, 240, 0);
        SetDlgItemTextA(dialog, IDC_REPORT_INFORMATION, with_crlf(job.additional_information).c_str());
    }
    check(dialog, IDC_REPORT_LIFE_CYCLE_COST, job.dialog_option);
    check(dialog, IDC_REPORT_PUMP_GRAPH, !job.dialog_option);
    check(dialog, IDC_REPORT_PDF, job.print_to_pdf != 0);
    // A mailed report is always a PDF.
    if (job.mail_after_printing) EnableWindow(GetDlgItem(dialog, IDC_REPORT_PDF), FALSE);
    if (kind == report::selection_list || kind == report::none)
        ShowWindow(GetDlgItem(dialog, IDC_REPORT_COLOR), SW_HIDE);
    else
        check(dialog, IDC_REPORT_COLOR, job.colour != 0);
    if (kind == report::graph) {
        const std::string orientation = program_setting("Graph", "", 19);
        check(dialog, IDC_REPORT_LANDSCAPE, orientation.empty() || orientation[0] != 'P');
    }
    if (kind != report::data_sheet) {
        EnableWindow(GetDlgItem(dialog, IDC_REPORT_PUMP_GRAPH), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_REPORT_LIFE_CYCLE_COST), FALSE);
    }
    GetLanguage().TranslateWindow(dialog);
}

void take_choices(HWND dialog)
{
    CPumpReport& job = print_job();
    const report kind = report_of(job);
    job.company = item_text(dialog, IDC_REPORT_COMPANY, 40);
    job.name = item_text(dialog, IDC_REPORT_NAME, 40);
    job.print_to_pdf = checked(dialog, IDC_REPORT_PDF) ? 1 : 0;
    if (kind != report::graph) job.additional_information = item_text(dialog, IDC_REPORT_INFORMATION, 240);
    if (kind == report::data_sheet || kind == report::graph) job.colour = checked(dialog, IDC_REPORT_COLOR) ? 1 : 0;
    if (kind == report::graph) {
        const bool landscape = checked(dialog, IDC_REPORT_LANDSCAPE);
        job.landscape = landscape ? 1 : 0;
        write_program_setting("Graph", landscape ? "Landscape" : "Portrait");
    }
    job.dialog_option = checked(dialog, IDC_REPORT_LIFE_CYCLE_COST);
}

bool is_pdf(const std::vector<unsigned char>& output)
{
    return output.size() >= 4 && std::memcmp(output.data(), "%PDF", 4) == 0;
}

std::string as_text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Asks for a file until the output is written there or the user cancels.
bool save_report_output(HWND owner, const std::vector<unsigned char>& output)
{
    char file[260] = "Pump Report.pdf";
    for (;;) {
        OPENFILENAMEA dialog = {};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = tdr::utility::acting_window(owner);
        dialog.lpstrFilter = "PDF (*.pdf)\0*.pdf\0";
        dialog.lpstrFile = file;
        dialog.nMaxFile = sizeof file - 1;
        dialog.lpstrTitle = "Save PDF file";
        dialog.lpstrDefExt = "pdf";
        dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
        if (!GetSaveFileNameA(&dialog)) return false;
        // Written beside the target and then moved over it: a failed write leaves an older file whole.
        if (tdr::utility::save_file_atomically(tdr::utility::widen_path(file), as_text(output))) return true;
        ShowMessageBoxText(program().title, owner, TEXT_FILE_NOT_WRITTEN, MB_OK | MB_ICONERROR, file);
    }
}

// The report program's PDF goes out as the job's mail file; the file is gone afterwards.
int mail_report_output(HWND owner, CPumpReport& job, const std::vector<unsigned char>& output)
{
    struct discard {
        CPumpReport& job;
        ~discard() { job.DiscardMailFile(); }
    } cleanup{job};
    const std::string file = job.get_pdf_file();
    if (file.empty()) throw std::runtime_error("There is no temporary file for the mailed report.");
    if (!tdr::utility::save_file_atomically(tdr::utility::widen_path(file), as_text(output)))
        throw std::runtime_error("The report could not be written to " + file + ".");
    return CPrintJob::MailReport(owner, file.c_str(), job.get_attachment_name().c_str(), nullptr, nullptr, nullptr,
                                 nullptr);
}

// Sets a flag for as long as the object lives.
class flag_override {
public:
    flag_override(unsigned char& flag, unsigned char value) : flag_(flag), saved_(flag) { flag_ = value; }
    ~flag_override() { flag_ = saved_; }
    flag_override(const flag_override&) = delete;
    flag_override& operator=(const flag_override&) = delete;

private:
    unsigned char& flag_;
    unsigned char saved_;
};

int print_built_in(HWND owner, report kind, PumpAnalyzer* analyzer, const std::string& catalog_file)
{
    ProgramState& state = program();
    CPumpReport& job = print_job();
    if (job.BeginDocument(owner, document_name) == nullptr) {
        job.DiscardMailFile();
        return 0;
    }
    int result = 0;
    {
        // A printout that throws still leaves no open document, progress box or disabled owner.
        print_document_guard guard(job);
        if (kind == report::selection_list) {
            result = SelectionList().PrintList(selection_name());
        } else if (kind == report::data_sheet) {
            const auto pump = analyzer->get_pump();
            if (state.life_cycle_cost)
                state.life_cycle_cost->set_selection(pump, state.criteria, analyzer->clone_options().get());
            const auto configured = pump->make_configured_pump(*analyzer->clone_options());
            PumpDataSheetPrintout printout(&job, pump, state.criteria, state.catalog, analyzer,
                                           configured, state.life_cycle_cost.get(), state.catalog->get_logo_paths(),
                                           state.catalog->critic_factories.factories);
            const std::string program_text = state.title + " " + state.version_text;
            const std::string selection = selection_name();
            result = printout.print(analyzer->get_graph_spec(), owner, program_text.c_str(), selection.c_str(),
                                    catalog_file.c_str());
        } else {
            const auto pump = analyzer->get_pump();
            const auto configured = pump->make_configured_pump(*analyzer->clone_options());
            PumpBigGraphPrintout printout(&job, pump, state.criteria, state.catalog, analyzer,
                                          state.catalog->get_logo_paths(), configured);
            const std::string selection = selection_name();
            result = printout.print(analyzer->get_graph_spec(), owner, state.title.c_str(),
                                    selection.empty() ? nullptr : selection.c_str(), catalog_file.c_str());
        }
        if (owner != nullptr) EnableWindow(owner, TRUE);
        guard.end(result);
    }
    return 1;
}

} // namespace

int PrintPumpReport(HWND owner, int command, LPARAM, PumpAnalyzer* analyzer)
{
    ProgramState& state = program();
    CPumpReport& job = print_job();
    job.mail_after_printing = 0;
    const std::optional<report> asked = report_of(command);
    if (!asked) {
        tdr::utility::log_error("No report is printed for command " + std::to_string(command), __FILE__, __LINE__);
        return 0;
    }
    const report kind = *asked;
    const bool of_pump = kind == report::data_sheet || kind == report::graph;
    if (!state.catalog || !state.criteria || (of_pump && (analyzer == nullptr || !analyzer->get_pump()))) {
        tdr::utility::log_error("A report needs a catalog, criteria and, for a pump's report, its analyzer", __FILE__,
                                __LINE__);
        return 0;
    }
    const bool mail = command == IDM_MAIL_DATA_SHEET || command == IDM_MAIL_GRAPH;
    // Set before the dialog, which disables "print to PDF" for a mailed report; the mail file
    // itself is made once the user has confirmed.
    if (mail) job.mail_after_printing = 1;
    if (kind != report::graph) job.landscape = kind == report::selection_list ? 1 : 0;
    job.report_kind = static_cast<std::int32_t>(kind);
    job.AttachDC(nullptr);
    const std::string catalog_file = catalog_file_without_folder(*state.catalog);

    try {
        if (ShowDialog(owner, PrintReportDlgProc, dialog_of(kind), static_cast<LPARAM>(kind)) != IDOK) {
            job.mail_after_printing = 0;
            return 0;
        }
        if (kind == report::none) return 1;
        if (mail) {
            const CLanguage* language = state.criteria->get_language();
            job.MakeMailFile(make_pdf_file_name(*analyzer->get_pump(), analyzer->get_configured_hydraulics(),
                                                language != nullptr ? *language : GetLanguage(),
                                                kind == report::data_sheet));
        }
        if (of_pump) {
            const auto& print_data = state.catalog->print_data;
            const std::string& program_name =
                kind == report::data_sheet ? print_data.print_config_datasheet.exe_name : print_data.print_config_big_graph.exe_name;
            if (!program_name.empty()) {
                const std::string program_text =
                    kind == report::data_sheet ? state.title + " " + state.version_text : state.title;
                return RunCustomPrintout(owner, selection_name(), program_text, analyzer);
            }
        }
        return print_built_in(owner, kind, analyzer, catalog_file);
    } catch (const std::exception& e) {
        job.DiscardMailFile();
        tdr::utility::log_error(std::string("The report was not printed: ") + e.what(), __FILE__, __LINE__);
        ShowMessageBoxText(state.title, owner, TEXT_REPORT_FAILED, MB_OK | MB_ICONERROR, e.what());
        return 0;
    }
}

INT_PTR CALLBACK PrintReportDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    try {
        if (message == WM_INITDIALOG) {
            init_dialog(dialog);
            return TRUE;
        }
        if (message != WM_COMMAND) return FALSE;
        switch (LOWORD(wparam)) {
        case IDC_REPORT_SETUP:
            print_job().LoadPageSetup(dialog, false, "DEF");
            return TRUE;
        case IDOK:
            take_choices(dialog);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        case IDC_REPORT_HELP:
            help_system().ShowContext("Dialog", dialog_of(report_of(print_job())));
            return TRUE;
        default:
            return FALSE;
        }
    } catch (const std::exception& e) {
        tdr::utility::log_error(std::string("Print Report dialog: ") + e.what(), __FILE__, __LINE__);
        return FALSE;
    }
}

int RunCustomPrintout(HWND owner, const std::string& selection, const std::string& program_text,
                      PumpAnalyzer* analyzer)
{
    ProgramState& state = program();
    CPumpReport& job = print_job();
    int result = 0;
    try {
        if (analyzer == nullptr || !state.catalog || !state.criteria || !state.units)
            throw std::runtime_error("The custom printout needs a pump, a catalog and criteria.");
        custom_pump_printout printout(&job, analyzer->get_pump(), state.criteria, state.catalog, analyzer,
                                      analyzer->get_configured_pump(), *state.units, custom_print_source);
        const header_pairs pairs = GetCustomHeaderValues(*state.catalog, selection, owner);
        if (is_cancel_mark(pairs)) {
            job.DiscardMailFile();
            return 0;
        }
        printout.set_custom_headers(pairs);
        // A mailed report needs the program's PDF, whatever the box said before.
        const bool mail = job.mail_after_printing != 0;
        const bool pdf = mail || job.print_to_pdf != 0;
        {
            flag_override as_pdf(job.print_to_pdf, pdf ? 1 : 0);
            result = printout.print(analyzer->get_graph_spec(), owner, program_text.c_str(), selection.c_str(), nullptr);
        }
        if (result != 1) throw std::runtime_error("The catalog's report program was not found in the catalog's folder.");
        if (!pdf) return result;
        // Only a finished program's PDF is kept: anything else would be saved or mailed as a report.
        if (!is_pdf(printout.get_report_output()))
            throw std::runtime_error("The catalog's report program wrote no PDF document.");
        if (mail) return mail_report_output(owner, job, printout.get_report_output()) == 1 ? result : 0;
        return save_report_output(owner, printout.get_report_output()) ? result : 0;
    } catch (const std::exception& e) {
        job.DiscardMailFile();
        tdr::utility::log_error(std::string("Custom printout: ") + e.what(), __FILE__, __LINE__);
        ShowMessageBoxText(state.title, owner, TEXT_REPORT_FAILED, MB_OK | MB_ICONERROR, e.what());
        return result;
    }
}
